/*
 * Draws the track, the knob and the time text with the shared SPlaybackControlGeometry helpers,
 * and turns mouse input into play-head changes. A press tells the listener a change begins, then
 * either grabs the knob or jumps to the clicked spot. Moves reposition only while the knob is
 * grabbed, and a release ends the drag and tells the listener the change is over. Each reposition
 * stores mCurrentTime before telling the listener, so the view shows the new time without being
 * set again.
 */
#include "HVPlaybackSliderView.h"
#include "QtStrings.h"

#include "CAudioDisplaySettings.h"
#include "CString.h"
#include "SPlaybackControlGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using Geometry = SPlaybackControlGeometry;

HVPlaybackSliderView::HVPlaybackSliderView(QWidget* parent)
    : QWidget(parent), mBGImage(Geometry::sPicture(QStringLiteral("PlayControlBG"))),
      mTabActiveImage(Geometry::sPicture(QStringLiteral("PlayControlTabActive"))),
      mTabInactiveImage(Geometry::sPicture(QStringLiteral("PlayControlTabInactive"))) {
	setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HVPlaybackSliderView::setCurrentTime(const CTimeInfo& time) {
	// An equal time causes no repaint when it is set again.
	if (time == mCurrentTime)
		return;
	mCurrentTime = time;
	update();
}

void HVPlaybackSliderView::setTotalTime(const CTimeInfo& time) {
	if (time == mTotalTime)
		return;
	mTotalTime = time;
	update();
}

void HVPlaybackSliderView::setTimeInfoFlags(UInt32 flags) {
	mTimeInfoFlags = flags;
	// From now on the user's time reference units are no longer consulted for the text.
	mTimeInfoFlagsSet = true;
	update();
}

double HVPlaybackSliderView::knobRatio() const {
	// A total of zero would make the ratio infinite or undefined, and the
	// knob's position with it: the knob stays at the start.
	Float64 total = mTotalTime.getSecondCount();
	// Example: 30 s into a 120 s total gives 0.25.
	return (total > 0.0) ? Float64(mCurrentTime.getSecondCount()) / total : 0.0;
}

QString HVPlaybackSliderView::timeText() const {
	if (!isEnabled())
		return QString();
	UInt32 flags = mTimeInfoFlagsSet
	                   ? mTimeInfoFlags
	                   : CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
	return sQString(mCurrentTime.getTimeAsString(flags));
}

QSize HVPlaybackSliderView::sizeHint() const {
	return Geometry::sViewSize();
}

void HVPlaybackSliderView::paintEvent(QPaintEvent*) {
	QPainter painter(this);
	painter.drawImage(Geometry::sPictureRect(Geometry::kTrackPictureX, mBGImage, height()), mBGImage);
	const QImage& knob = isEnabled() ? mTabActiveImage : mTabInactiveImage;
	// The disabled knob stays at the start whatever the time.
	double ratio = isEnabled() ? knobRatio() : 0.0;
	painter.drawImage(Geometry::sPictureRect(Geometry::sKnobX(ratio, knob.width()), knob, height()), knob);
	if (isEnabled())
		Geometry::sDrawText(painter, timeText(), height());
}

void HVPlaybackSliderView::mousePressEvent(QMouseEvent* event) {
	if (!isEnabled() || (event->button() != Qt::LeftButton)) {
		QWidget::mousePressEvent(event);
		return;
	}
	// Sent before any position change of this press.
	if (mListener != nullptr)
		mListener->playbackSliderViewPlayheadWillChange(*this);
	// The hit test uses the active knob image, the one drawn while enabled.
	QRect knob =
	    Geometry::sPictureRect(Geometry::sKnobX(knobRatio(), mTabActiveImage.width()), mTabActiveImage, height());
	// A press on the knob only grabs it, so the position does not jump by the offset inside the
	// knob. A press elsewhere jumps there at once and starts no drag.
	mIsDraggingKnob = knob.contains(event->position().toPoint());
	if (!mIsDraggingKnob)
		setPositionFromX(event->position().x());
}

void HVPlaybackSliderView::mouseMoveEvent(QMouseEvent* event) {
	// Moves after a press off the knob do nothing, since mIsDraggingKnob stays false.
	if (isEnabled() && mIsDraggingKnob)
		setPositionFromX(event->position().x());
}

void HVPlaybackSliderView::mouseReleaseEvent(QMouseEvent* event) {
	if (!isEnabled() || (event->button() != Qt::LeftButton)) {
		QWidget::mouseReleaseEvent(event);
		return;
	}
	// Every enabled left release sends DidChange, matching the WillChange of its press.
	mIsDraggingKnob = false;
	if (mListener != nullptr)
		mListener->playbackSliderViewPlayheadDidChange(*this);
}

void HVPlaybackSliderView::setPositionFromX(double x) {
	// A negative total becomes 0, keeping the clamp range below valid, since std::clamp needs low
	// <= high.
	Float64 total = std::max(Float64(mTotalTime.getSecondCount()), 0.0);
	// Example: ratio 0.5 of a 120 s total gives 60 s; a spot past either end of the track clamps
	// to 0 or to the total.
	Float64 seconds = std::clamp(Geometry::sRatioForX(x) * total, 0.0, total);
	mCurrentTime = CTimeInfo(Float32(seconds));
	if (mListener != nullptr)
		mListener->playbackSliderViewChangePlaybackTimeTo(*this, mCurrentTime);
	update();
}
