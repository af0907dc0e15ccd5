/*
 * Converts between the linear gain and the knob's position through a piecewise decibel scale, and
 * draws the track, a normal or mute knob, and the gain text with the shared playback geometry.
 * Clicks and drags set the gain through setGainFromX, which tells the listener each time. The
 * owner's setGain only repaints. Unlike the position slider, there is no will-change or did-change
 * notice around a drag.
 */
#include "HVPlaybackVolumeView.h"
#include "QtStrings.h"

#include "CAudioTrackMediaInfo.h"
#include "CString.h"
#include "SPlaybackControlGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using Geometry = SPlaybackControlGeometry;

namespace {

// Levels are decibels against a full scale of 1.0.
constexpr Float32 kFullScale = 1.0f;

} // namespace

HVPlaybackVolumeView::HVPlaybackVolumeView(QWidget* parent)
    : QWidget(parent), mBGImage(Geometry::sPicture(QStringLiteral("VolumeControlBG"))),
      mKnobImage(Geometry::sPicture(QStringLiteral("VolumeControlKnob"))),
      mKnobMuteImage(Geometry::sPicture(QStringLiteral("VolumeControlKnobMute"))) {
	setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void HVPlaybackVolumeView::setGain(Float32 gain) {
	mGain = gain;
	update();
}

Float64 HVPlaybackVolumeView::pixelsRatioFromGain() const {
	return sPixelsRatioFromGain(mGain);
}

Float64 HVPlaybackVolumeView::sPixelsRatioFromGain(Float32 gain) {
	// The decibels are taken against kFullScale, so a gain of 1.0 is 0 dB.
	Float64 d = CAudioTrackMediaInfo::amplitudeToDecibels(gain, kFullScale);
	// A gain of 0 (or a NaN) has no decibels to place: it is muted.
	if (!(d >= -200.0))
		return 0.0;
	// Each stretch is linear in decibels. Example: -50 dB gives (-50 + 60) * 0.12 / 20 + 0.04 =
	// 0.10, and 0 dB gives 10 * 0.48 / 20 + 0.52 = 0.76.
	if (d < -60.0)
		return (d + 200.0) * 0.04 / 140.0;
	if (d < -40.0)
		return (d + 60.0) * 0.12 / 20.0 + 0.04;
	if (d < -10.0)
		return (d + 40.0) * 0.36 / 30.0 + 0.16;
	if (d < 10.0)
		return (d + 10.0) * 0.48 / 20.0 + 0.52;
	return 1.0;
}

Float32 HVPlaybackVolumeView::sGainFromPixelsRatio(Float64 ratio) {
	Float64 d;
	// The inverse, stretch by stretch. Example: 0.76 gives 0.24 * 20 / 0.48 - 10 = 0 dB, a gain of
	// 1.0; ratio 1 gives +10 dB and ratio 0 gives -200 dB.
	if (ratio < 0.04)
		d = ratio * 140.0 / 0.04 - 200.0;
	else if (ratio < 0.16)
		d = (ratio - 0.04) * 20.0 / 0.12 - 60.0;
	else if (ratio < 0.52)
		d = (ratio - 0.16) * 30.0 / 0.36 - 40.0;
	else
		d = (ratio - 0.52) * 20.0 / 0.48 - 10.0;
	return CAudioTrackMediaInfo::decibelsToAmplitude(Float32(d), kFullScale);
}

QString HVPlaybackVolumeView::gainText() const {
	// Testing the ratio rather than the gain keeps the text in step with the mute knob, which
	// paintEvent picks by the same ratio.
	if (pixelsRatioFromGain() == 0.0)
		return QStringLiteral("-∞dB");
	QString text = sQString(CAudioTrackMediaInfo::getLevelDecibelString(mGain, kFullScale));
	// Only gains above 1.0, that is above 0 dB, get the added "+".
	return (mGain > 1.0f) ? QStringLiteral("+") + text : text;
}

QSize HVPlaybackVolumeView::sizeHint() const {
	return Geometry::sViewSize();
}

void HVPlaybackVolumeView::paintEvent(QPaintEvent*) {
	QPainter painter(this);
	painter.drawImage(Geometry::sPictureRect(Geometry::kTrackPictureX, mBGImage, height()), mBGImage);
	Float64 ratio = pixelsRatioFromGain();
	// The mute knob is drawn exactly when the ratio is 0.
	const QImage& knob = (ratio == 0.0) ? mKnobMuteImage : mKnobImage;
	// The mute knob takes the normal knob's place and size.
	QRect knobRect = Geometry::sPictureRect(Geometry::sKnobX(ratio, mKnobImage.width()), mKnobImage, height());
	painter.drawImage(knobRect, knob);
	Geometry::sDrawText(painter, gainText(), height());
}

void HVPlaybackVolumeView::mousePressEvent(QMouseEvent* event) {
	if (event->button() != Qt::LeftButton) {
		QWidget::mousePressEvent(event);
		return;
	}
	// With Option the gain resets when the mouse goes up; nothing is dragged.
	if (event->modifiers() & Qt::AltModifier) {
		// Clearing the flag makes the moves that follow leave the gain alone.
		mIsDraggingKnob = false;
		return;
	}
	QRect knob =
	    Geometry::sPictureRect(Geometry::sKnobX(pixelsRatioFromGain(), mKnobImage.width()), mKnobImage, height());
	// As in the position slider, a press on the knob only grabs it, and a press elsewhere jumps
	// there without starting a drag.
	mIsDraggingKnob = knob.contains(event->position().toPoint());
	if (!mIsDraggingKnob)
		setGainFromX(event->position().x());
}

void HVPlaybackVolumeView::mouseMoveEvent(QMouseEvent* event) {
	if (mIsDraggingKnob)
		setGainFromX(event->position().x());
}

void HVPlaybackVolumeView::mouseReleaseEvent(QMouseEvent* event) {
	if (event->button() != Qt::LeftButton) {
		QWidget::mouseReleaseEvent(event);
		return;
	}
	mIsDraggingKnob = false;
	// Alt is checked again at the release, so the reset needs Alt held when the button goes up. A
	// plain press followed by an Alt release also resets.
	if (event->modifiers() & Qt::AltModifier) {
		// 1.0 is 0 dB against the full scale of 1.0.
		mGain = 1.0f;
		if (mListener != nullptr)
			mListener->playbackVolumeViewGainChangedTo(*this, mGain);
		update();
	}
}

void HVPlaybackVolumeView::setGainFromX(double x) {
	// Clamping to 0..1 keeps the ratio on the track; past either end the gain stops at -200 dB or
	// +10 dB.
	mGain = sGainFromPixelsRatio(std::clamp(Geometry::sRatioForX(x), 0.0, 1.0));
	if (mListener != nullptr)
		mListener->playbackVolumeViewGainChangedTo(*this, mGain);
	update();
}
