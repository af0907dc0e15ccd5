/*
 * A Qt widget that draws an overview of audio through a CAudioWaveformChannelGUIElement displaying
 * the whole duration, shading the part outside the view window. The element is rebuilt whenever an
 * audio track or an edit media file is set. The view repaints on sample changes and on colour
 * changes in the element's colour group. Mouse presses are counted as single, double or triple
 * clicks and become selection changes, view-window changes, or moves and resizes of fades, loops,
 * markers and regions, reported to the delegate. The mMouseDrag fields are set by singleClick and
 * read by drag and mouseReleaseEvent.
 */
#include "HVAudioWaveformOverviewView.h"

#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformBitmap.h"
#include "CAudioWaveformChannelGUIElement.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CEditMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CNotificationCenter.h"
#include "CTimeInfo.h"
#include "ColorConversion.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace {

// Shared by every overview view. It must be set by setColorRegistry before a view is constructed,
// because the constructor reads it only once.
CColorRegistry* sOverviewColorRegistry = nullptr;

const QColor kDarkGrey = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
const QColor kMidGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);

// How far (in points) the press of a triple click may lie from the double
// click before it.
constexpr qreal kClickSlop = 4.0;

// Whether [start, start + duration] holds the sample.
bool sSpanContains(UInt64 start, UInt64 duration, UInt64 sample) {
	// Both ends are included: start 100 with duration 50 holds samples 100 through 150.
	return (sample >= start) && (sample <= start + duration);
}

} // namespace

void HVAudioWaveformOverviewView::setColorRegistry(CColorRegistry* colorRegistry) {
	sOverviewColorRegistry = colorRegistry;
}

HVAudioWaveformOverviewView::HVAudioWaveformOverviewView(QWidget* parent) : QWidget(parent) {
	// Pointer moves change the cursor over items' tabs and edges.
	setMouseTracking(true);
	// With a registry, the observer is registered with that registry as the sender; without one,
	// it is registered with no sender given.
	if (sOverviewColorRegistry != nullptr)
		registerNotificationObserverForNotificationCenter(
		    CNotificationCenter::mStandard, CColorRegistry::getColorChangedNotificationName(), sOverviewColorRegistry);
	else
		registerNotificationObserverForNotificationCenter(CNotificationCenter::mStandard,
		                                                  CColorRegistry::getColorChangedNotificationName());
}

HVAudioWaveformOverviewView::~HVAudioWaveformOverviewView() {
	// Stops notifications before the element they would repaint is deleted.
	unregisterNotificationObserverForNotificationCenter(CNotificationCenter::mStandard);
	delete mAudioWaveformChannelGUIElement;
}

void HVAudioWaveformOverviewView::setupWithAudioDisplaySettings(CAudioDisplaySettings* displaySettings,
                                                                CMediaFileMetadata* mediaFileMetadata,
                                                                Float32 extraSpacingLeft) {
	mAudioDisplaySettings = displaySettings;
	mMediaFileMetadata = mediaFileMetadata;
	// The added point leaves room for the left border line that paintEvent draws at x 0.5.
	mGUISpacingLeft = extraSpacingLeft + 1.0f;
}

void HVAudioWaveformOverviewView::makeElement() {
	// The old element is deleted even when no source is set. The view is then left without an
	// element, and paintEvent draws nothing.
	delete mAudioWaveformChannelGUIElement;
	mAudioWaveformChannelGUIElement = nullptr;
	// The element gets the view less the left spacing and a one-point right border, and less one
	// point at the top and bottom. A 300 by 60 view with spacing 5 gives 294 by 58.
	Float64 width = Float64(this->width()) - Float64(mGUISpacingLeft) - 1.0;
	Float64 height = Float64(this->height()) - 2.0;
	// The two setters each clear the other source, so at most one is set. When both are somehow
	// present, the audio track is used.
	if (mAudioTrackMediaInfo != nullptr)
		mAudioWaveformChannelGUIElement = new CAudioWaveformChannelGUIElement(
		    mAudioTrackMediaInfo, mAudioDisplaySettings, mMediaFileMetadata,
		    CAudioWaveformChannelGUIElement::kOptionShadeOutsideViewWindow, width, height, 1.0);
	else if (mEditMediaFile != nullptr)
		mAudioWaveformChannelGUIElement = new CAudioWaveformChannelGUIElement(
		    mEditMediaFile, mAudioDisplaySettings, mMediaFileMetadata, -1,
		    CAudioWaveformChannelGUIElement::kOptionShadeOutsideViewWindow, width, height, 1.0);
	// The whole media from zero to its duration is displayed, which makes this an overview.
	if (mAudioWaveformChannelGUIElement != nullptr)
		mAudioWaveformChannelGUIElement->setDisplayRange(CTimeInfo::kZero, duration());
	update();
}

void HVAudioWaveformOverviewView::setAudioTrackMediaInfo(CAudioTrackMediaInfo* audioTrackMediaInfo) {
	mAudioTrackMediaInfo = audioTrackMediaInfo;
	mEditMediaFile = nullptr;
	makeElement();
}

void HVAudioWaveformOverviewView::setEditMediaFile(CEditMediaFile* editMediaFile) {
	mEditMediaFile = editMediaFile;
	mAudioTrackMediaInfo = nullptr;
	makeElement();
}

void HVAudioWaveformOverviewView::updateSamplesAdded(const CTimeInfo& startTime, const CTimeInfo& duration) {
	if (mAudioWaveformChannelGUIElement != nullptr)
		mAudioWaveformChannelGUIElement->samplesAdded(startTime, duration, CTimeInfo::kZero, this->duration());
	update();
}

void HVAudioWaveformOverviewView::updateSamplesRemoved(const CTimeInfo& startTime, const CTimeInfo& duration) {
	if (mAudioWaveformChannelGUIElement != nullptr)
		mAudioWaveformChannelGUIElement->samplesRemoved(startTime, duration, CTimeInfo::kZero, this->duration());
	update();
}

void HVAudioWaveformOverviewView::updateSamplesChanged(const CTimeInfo& startTime, const CTimeInfo& duration) {
	if (mAudioWaveformChannelGUIElement != nullptr)
		mAudioWaveformChannelGUIElement->samplesChanged(startTime, duration);
	update();
}

// A metadata change needs only a repaint.
void HVAudioWaveformOverviewView::updateMediaFileMetadataChanged(const CTimeInfo&, const CTimeInfo*) {
	update();
}

// Returns 0 when neither source is set.
Float32 HVAudioWaveformOverviewView::sampleRate() const {
	if (mAudioTrackMediaInfo != nullptr)
		return mAudioTrackMediaInfo->getSampleRate(false);
	if (mEditMediaFile != nullptr)
		return mEditMediaFile->getSampleRate();
	return 0.0f;
}

CTimeInfo HVAudioWaveformOverviewView::duration() const {
	if (mAudioTrackMediaInfo != nullptr)
		return mAudioTrackMediaInfo->getDuration();
	if (mEditMediaFile != nullptr)
		return CTimeInfo(CTimeInfo::kFormatSamples, mEditMediaFile->getDuration(), mEditMediaFile->getSampleRate());
	return CTimeInfo::kZero;
}

void HVAudioWaveformOverviewView::handleNotificationWithName(const CString&, const void*, const CDictionary& info) {
	// Repaints only for colour changes in the element's group; the group id comes from the info
	// the registry posts.
	if (info.getUInt32(CString("groupID")) == CAudioWaveformChannelGUIElement::kColorGroupID)
		update();
}

void HVAudioWaveformOverviewView::resizeEvent(QResizeEvent* event) {
	if (mAudioWaveformChannelGUIElement != nullptr) {
		// The element keeps its own size: it grows by what the view grew
		// since the element was last fitted.
		Float64 width = 0.0, height = 0.0;
		mAudioWaveformChannelGUIElement->getSize(width, height);
		// Uses the same margins as makeElement. With spacing 5, a view grown from 300 to 400 wide
		// with a 294-wide element gives resizeBy(100, 0).
		Float64 wantedWidth = Float64(event->size().width()) - Float64(mGUISpacingLeft) - 1.0;
		Float64 wantedHeight = Float64(event->size().height()) - 2.0;
		if ((wantedWidth != width) || (wantedHeight != height))
			mAudioWaveformChannelGUIElement->resizeBy(wantedWidth - width, wantedHeight - height);
	}
	QWidget::resizeEvent(event);
}

void HVAudioWaveformOverviewView::paintEvent(QPaintEvent*) {
	if (mAudioWaveformChannelGUIElement == nullptr)
		return;
	QPainter painter(this);
	// Dark grey borders go on the left and top, mid grey on the right and bottom. Each line sits
	// on half-point coordinates so a one-point line covers whole pixels.
	const qreal maxX = width();
	const qreal maxY = height();
	painter.setPen(QPen(kDarkGrey, 1.0));
	painter.drawLine(QPointF(0.5, maxY + 0.5), QPointF(0.5, 0.5));
	painter.drawLine(QPointF(0.5, 0.5), QPointF(maxX + 0.5, 0.5));
	painter.setPen(QPen(kMidGrey, 1.0));
	painter.drawLine(QPointF(maxX - 0.5, 0.0), QPointF(maxX - 0.5, maxY));
	painter.drawLine(QPointF(maxX, maxY - 0.5), QPointF(0.0, maxY - 0.5));
	// The inside is filled with the element's background colour before the element draws over it.
	painter.fillRect(QRectF(1.0, 1.0, maxX - 2.0, maxY - 2.0),
	                 sQColorFromCColor(CAudioWaveformChannelGUIElement::getColor(
	                     CAudioWaveformChannelGUIElement::kBackgroundColorID)));
	// The element's rectangle starts after the left spacing and one point down, the same offset
	// elementPoint removes from mouse positions.
	mAudioWaveformChannelGUIElement->draw(painter,
	                                      QRectF(mGUISpacingLeft, 1.0, maxX - 1.0 - mGUISpacingLeft, maxY - 2.0));
}

QPointF HVAudioWaveformOverviewView::elementPoint(const QPointF& position) const {
	// Converts a widget position into element coordinates by undoing the offset of the rectangle
	// given to draw.
	return QPointF(position.x() - mGUISpacingLeft, position.y() - 1.0);
}

CTimeInfo HVAudioWaveformOverviewView::timeOfSamples(UInt64 samples) const {
	// Without an element, the default sample rate of CAudioTrackMediaInfo is used.
	Float32 rate = (mAudioWaveformChannelGUIElement != nullptr) ? mAudioWaveformChannelGUIElement->getSampleRate()
	                                                            : CAudioTrackMediaInfo::kDefaultSampleRate;
	return CTimeInfo(CTimeInfo::kFormatSamples, samples, rate);
}

bool HVAudioWaveformOverviewView::isSelectionMode(const QMouseEvent& event) const {
	// A press acts on the selection when Alt is held, or when there is no delegate able to take
	// view-window changes; otherwise it moves the view window.
	return ((event.modifiers() & Qt::AltModifier) != 0) || (mDelegate == nullptr) ||
	       !mDelegate->respondsToViewWindowChanged();
}

void HVAudioWaveformOverviewView::sendViewWindow(UInt64 start, UInt64 duration) {
	// The window is dropped when no delegate can take it.
	if ((mDelegate != nullptr) && mDelegate->respondsToViewWindowChanged())
		mDelegate->audioWaveformOverviewViewViewWindowChanged(*this, timeOfSamples(start), timeOfSamples(duration));
}

void HVAudioWaveformOverviewView::sendWidenedViewWindow(UInt64 start, UInt64 duration) {
	// A view window a little wider than the range: 15% before it, 15% after.
	UInt64 total = mAudioWaveformChannelGUIElement->getDurationSampleCount();
	// Start 1000 with duration 1000 in a 10000-sample file gives a widened start of 850 and an end
	// of 850 + 1300 = 2150. Near the end, the end is cut to the total without moving the start.
	Float64 widenedStart = std::max(0.0, Float64(start) - 0.15 * Float64(duration));
	Float64 widenedEnd = std::min(Float64(total), widenedStart + 1.3 * Float64(duration));
	UInt64 first = UInt64(std::llround(widenedStart));
	// The end is never below the start, so the count sent is never negative when wrapped to an
	// unsigned value.
	UInt64 end = std::max<UInt64>(first, UInt64(std::llround(widenedEnd)));
	sendViewWindow(first, end - first);
}

void HVAudioWaveformOverviewView::mousePressEvent(QMouseEvent* event) {
	int clickCount = 1;
	// Qt reports the second press as a double click. A further press within the double-click
	// interval, and within kClickSlop points (Manhattan distance) of that double click, is counted
	// here as a triple click.
	if (mHasDoubleClick &&
	    (event->timestamp() - mLastDoubleClickTimestamp <=
	     quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())) &&
	    ((event->position() - mLastDoubleClickPosition).manhattanLength() <= kClickSlop))
		clickCount = 3;
	// Cleared on every press, so each triple click needs a fresh double click before it.
	mHasDoubleClick = false;
	handlePress(*event, clickCount);
}

void HVAudioWaveformOverviewView::mouseDoubleClickEvent(QMouseEvent* event) {
	mHasDoubleClick = true;
	mLastDoubleClickTimestamp = event->timestamp();
	mLastDoubleClickPosition = event->position();
	// The double click is handled as the second click of a gesture whose first press came through
	// mousePressEvent.
	handlePress(*event, 2);
}

void HVAudioWaveformOverviewView::handlePress(QMouseEvent& event, int clickCount) {
	// Each press ends any earlier drag. Only a single left click inside the element's area starts
	// a new one.
	mMouseDragActive = false;
	if (mAudioWaveformChannelGUIElement == nullptr)
		return;
	QPointF point = elementPoint(event.position());
	// Presses outside the element's area, such as on the left spacing, are ignored.
	if (!mAudioWaveformChannelGUIElement->getAreaRect().contains(point))
		return;
	if (event.button() == Qt::RightButton) {
		rightClick(event, point);
		return;
	}
	if (event.button() != Qt::LeftButton)
		return;
	switch (clickCount) {
	case 1:
		singleClick(event, point);
		mMouseDragActive = true;
		break;
	case 2:
		doubleClick(point, isSelectionMode(event));
		break;
	case 3:
		tripleClick(isSelectionMode(event));
		break;
	default:
		break;
	}
}

void HVAudioWaveformOverviewView::singleClick(QMouseEvent& event, const QPointF& point) {
	CAudioWaveformChannelGUIElement& element = *mAudioWaveformChannelGUIElement;
	const bool selectionMode = isSelectionMode(event);
	// Treated as a selection drag until the hit test below finds an item part.
	mMouseDragUpdatingSelection = selectionMode;
	mMouseDragFade = nullptr;
	mMouseDragLoop = nullptr;
	mMouseDragMarker = nullptr;
	mMouseDragRegion = nullptr;
	mMouseDragMediaFileMetadataPart = CAudioWaveformChannelGUIElement::kPartNone;
	// The unsnapped sample under the press. A tab drag moves its item by the change from this
	// sample.
	mMouseDragStartSample = element.getSnappedSampleAtX(Float32(point.x()), false, nullptr, nullptr, nullptr, nullptr);
	mMouseDragAnchoredSample = 0;

	if ((event.modifiers() & Qt::ShiftModifier) != 0) {
		// Extends the current range from its far end.
		UInt64 start = 0, duration = 0;
		// Without display settings, the range is empty at sample 0.
		if (mAudioDisplaySettings != nullptr) {
			start = element.getSampleCount(selectionMode ? mAudioDisplaySettings->mSelectionStartTime
			                                             : mAudioDisplaySettings->mViewWindowStartTime);
			duration = element.getSampleCount(selectionMode ? mAudioDisplaySettings->mSelectionDuration
			                                                : mAudioDisplaySettings->mViewWindowDuration);
		}
		// The last sample of the range: start 100 with duration 50 gives 149; an empty range uses
		// its start.
		UInt64 end = (duration > 0) ? start + duration - 1 : start;
		// The anchor is the end farther from the click. With the range above, whose middle is 125,
		// a click before 125 anchors at 149 and a click after it anchors at 100.
		mMouseDragAnchoredSample =
		    (Float64(mMouseDragStartSample) < Float64(start) + Float64(duration) / 2.0) ? end : start;
	} else {
		// The hit test fills in the drag item pointers for the part under the press.
		mMouseDragMediaFileMetadataPart =
		    element.hitTest(point, mMouseDragFade, mMouseDragLoop, mMouseDragMarker, mMouseDragRegion);
		switch (mMouseDragMediaFileMetadataPart) {
		case CAudioWaveformChannelGUIElement::kPartStartEdge:
		case CAudioWaveformChannelGUIElement::kPartEndEdge:
			mMouseDragUpdatingSelection = false;
			if (mDelegate != nullptr) {
				if (mMouseDragFade != nullptr)
					mDelegate->audioWaveformOverviewViewFadeResizeStarted(*this);
				else if (mMouseDragLoop != nullptr)
					mDelegate->audioWaveformOverviewViewLoopResizeStarted(*this);
				else if (mMouseDragRegion != nullptr)
					mDelegate->audioWaveformOverviewViewRegionResizeStarted(*this);
			}
			// Edge and tab presses start an item drag and skip the selection and view-window
			// updates below.
			return;
		case CAudioWaveformChannelGUIElement::kPartTab:
			mMouseDragUpdatingSelection = false;
			setCursor(Qt::ClosedHandCursor);
			if (mDelegate != nullptr) {
				if (mMouseDragFade != nullptr)
					mDelegate->audioWaveformOverviewViewFadeMoveStarted(*this);
				else if (mMouseDragLoop != nullptr)
					mDelegate->audioWaveformOverviewViewLoopMoveStarted(*this);
				else if (mMouseDragMarker != nullptr)
					mDelegate->audioWaveformOverviewViewMarkerMoveStarted(*this);
				else if (mMouseDragRegion != nullptr)
					mDelegate->audioWaveformOverviewViewRegionMoveStarted(*this);
			}
			return;
		default:
			break;
		}
		// Snapped only in selection mode; a view-window press uses the raw sample.
		mMouseDragAnchoredSample =
		    element.getSnappedSampleAtX(Float32(point.x()), selectionMode, nullptr, nullptr, nullptr, nullptr);
		if (!selectionMode) {
			// The view window is centred on the click.
			UInt64 total = element.getDurationSampleCount();
			// Without display settings, the window duration is 0.
			UInt64 duration = (mAudioDisplaySettings != nullptr)
			                      ? element.getSampleCount(mAudioDisplaySettings->mViewWindowDuration)
			                      : 0;
			// With a window duration of 1000 in a 10000-sample file, sample 300 gives start 0, and
			// sample 9800 gives 9300, clamped to 9000 so the window stays inside the media.
			UInt64 half = duration / 2;
			UInt64 start = (mMouseDragAnchoredSample > half) ? mMouseDragAnchoredSample - half : 0;
			if (start + duration > total)
				start = (total > duration) ? total - duration : 0;
			sendViewWindow(start, duration);
		}
	}

	// In selection mode, a plain or shift press collapses the selection to the anchor sample with
	// zero duration; the drag then stretches it.
	if (selectionMode && (mDelegate != nullptr)) {
		mDelegate->audioWaveformOverviewViewSelectionWillChange(*this);
		mDelegate->audioWaveformOverviewViewSelectionChanged(*this, timeOfSamples(mMouseDragAnchoredSample),
		                                                     timeOfSamples(0));
	}
}

void HVAudioWaveformOverviewView::mouseMoveEvent(QMouseEvent* event) {
	if (mAudioWaveformChannelGUIElement == nullptr)
		return;
	QPointF point = elementPoint(event->position());
	// With the left button down, a move is a drag, but only when the press started one. Otherwise
	// the cursor shows the part under the pointer.
	if ((event->buttons() & Qt::LeftButton) != 0) {
		if (mMouseDragActive)
			drag(point);
		return;
	}
	CFade* fade = nullptr;
	CLoop* loop = nullptr;
	CMarker* marker = nullptr;
	CRegion* region = nullptr;
	switch (mAudioWaveformChannelGUIElement->hitTest(point, fade, loop, marker, region)) {
	case CAudioWaveformChannelGUIElement::kPartStartEdge:
	case CAudioWaveformChannelGUIElement::kPartEndEdge:
		setCursor(Qt::SizeHorCursor);
		break;
	case CAudioWaveformChannelGUIElement::kPartTab:
		setCursor(Qt::OpenHandCursor);
		break;
	default:
		setCursor(Qt::ArrowCursor);
		break;
	}
}

void HVAudioWaveformOverviewView::drag(const QPointF& point) {
	CAudioWaveformChannelGUIElement& element = *mAudioWaveformChannelGUIElement;
	const SInt32 part = mMouseDragMediaFileMetadataPart;
	// Snapping applies to item and selection drags; a view-window drag follows the raw pointer.
	const bool snap = (part != CAudioWaveformChannelGUIElement::kPartNone) || mMouseDragUpdatingSelection;
	const UInt64 s = element.getSnappedSampleAtX(Float32(point.x()), snap, mMouseDragFade, mMouseDragLoop,
	                                             mMouseDragMarker, mMouseDragRegion);
	const UInt64 total = element.getDurationSampleCount();
	const UInt64 anchor = mMouseDragAnchoredSample;

	if (part == CAudioWaveformChannelGUIElement::kPartNone) {
		if (mMouseDragUpdatingSelection) {
			// From anchor to pointer: anchor 500 with the pointer at 520 gives start 500 and 21
			// samples; the pointer at 480 gives start 480 and 20 samples.
			UInt64 start = (s < anchor) ? s : anchor;
			UInt64 duration = (s < anchor) ? anchor - s : s - anchor + 1;
			if (mDelegate != nullptr) {
				mDelegate->audioWaveformOverviewViewSelectionChanged(*this, timeOfSamples(start),
				                                                     timeOfSamples(duration));
				// The view window follows the selection, widened around it by
				// sendWidenedViewWindow.
				sendWidenedViewWindow(start, duration);
			}
		} else if (s != anchor) {
			// The window spans anchor to pointer, both included: 500 and 480 give start 480 and 21
			// samples. Nothing is sent while the pointer stays on the anchor.
			sendViewWindow(std::min(s, anchor), ((s > anchor) ? s - anchor : anchor - s) + 1);
		}
		return;
	}

	// The item being dragged, as start and duration in samples.
	CTimeInfo* startTime = nullptr;
	CTimeInfo* durationTime = nullptr;
	// Fades, loops and regions are tried before a marker. A marker has only a time, so its
	// duration stays 0.
	if (mMouseDragFade != nullptr) {
		startTime = &mMouseDragFade->mStartTime;
		durationTime = &mMouseDragFade->mDuration;
	} else if (mMouseDragLoop != nullptr) {
		startTime = &mMouseDragLoop->mStartTime;
		durationTime = &mMouseDragLoop->mDuration;
	} else if (mMouseDragRegion != nullptr) {
		startTime = &mMouseDragRegion->mStartTime;
		durationTime = &mMouseDragRegion->mDuration;
	} else if (mMouseDragMarker != nullptr) {
		startTime = &mMouseDragMarker->mTime;
	}
	if (startTime == nullptr)
		return;
	SInt64 start = SInt64(element.getSampleCount(*startTime));
	SInt64 duration = (durationTime != nullptr) ? SInt64(element.getSampleCount(*durationTime)) : 0;

	switch (part) {
	case CAudioWaveformChannelGUIElement::kPartTab:
		// Moves by the pointer's change since the previous move, then clamps. Start 1000 and
		// duration 200 in a 1100-sample file, moved by +50, gives 1050, clamped to 900 so the
		// whole item stays inside. A marker is clamped to [0, total].
		start += SInt64(s) - SInt64(mMouseDragStartSample);
		if (start < 0)
			start = 0;
		if (durationTime != nullptr) {
			if (start + duration > SInt64(total))
				start = std::max<SInt64>(0, SInt64(total) - duration);
		} else if (start > SInt64(total)) {
			start = SInt64(total);
		}
		mMouseDragStartSample = s;
		break;
	case CAudioWaveformChannelGUIElement::kPartStartEdge: {
		SInt64 end = start + duration;
		// The start edge keeps the end fixed and leaves at least one sample. With the end at 1200
		// and the pointer at 1500, the start becomes 1199 and the duration 1.
		start = std::min(SInt64(s), end - 1);
		duration = end - start;
		break;
	}
	case CAudioWaveformChannelGUIElement::kPartEndEdge:
		// The end edge keeps the start, and the pointer's sample becomes the last one. Start 1000
		// with the pointer at 1049 gives 50 samples; a pointer before the start gives 1.
		duration = std::max<SInt64>(1, SInt64(s) - start + 1);
		break;
	default:
		break;
	}
	*startTime = timeOfSamples(UInt64(std::max<SInt64>(0, start)));
	if (durationTime != nullptr)
		*durationTime = timeOfSamples(UInt64(std::max<SInt64>(0, duration)));
	// The item's own times have already been changed in place; the delegate is told afterwards.
	if (mDelegate != nullptr)
		mDelegate->audioWaveformOverviewViewMediaFileMetadataChanged(*this);
}

void HVAudioWaveformOverviewView::mouseReleaseEvent(QMouseEvent*) {
	// Only a drag that changed the selection ends with a did-finish call. A double click clears
	// mMouseDragUpdatingSelection, so its own did-finish call is not repeated here.
	bool wasSelectionDrag = mMouseDragActive && mMouseDragUpdatingSelection &&
	                        (mMouseDragMediaFileMetadataPart == CAudioWaveformChannelGUIElement::kPartNone);
	if (wasSelectionDrag && (mDelegate != nullptr))
		mDelegate->audioWaveformOverviewViewSelectionDidFinishChanging(*this);
	mMouseDragUpdatingSelection = false;
	mMouseDragActive = false;
	// After a tab drag, the closed-hand cursor returns to the open hand.
	if (mMouseDragMediaFileMetadataPart == CAudioWaveformChannelGUIElement::kPartTab)
		setCursor(Qt::OpenHandCursor);
}

void HVAudioWaveformOverviewView::doubleClick(const QPointF& point, bool selectionMode) {
	CAudioWaveformChannelGUIElement& element = *mAudioWaveformChannelGUIElement;
	CFade* fade = nullptr;
	CLoop* loop = nullptr;
	CMarker* marker = nullptr;
	CRegion* region = nullptr;
	// A double click on a tab opens that item's properties instead of selecting.
	if (element.hitTest(point, fade, loop, marker, region) == CAudioWaveformChannelGUIElement::kPartTab) {
		if (mDelegate == nullptr)
			return;
		if (fade != nullptr)
			mDelegate->audioWaveformOverviewViewShowFadeProperties(*this, *fade);
		else if (loop != nullptr)
			mDelegate->audioWaveformOverviewViewShowLoopProperties(*this, *loop);
		else if (marker != nullptr)
			mDelegate->audioWaveformOverviewViewShowMarkerProperties(*this, *marker);
		else if (region != nullptr)
			mDelegate->audioWaveformOverviewViewShowRegionProperties(*this, *region);
		return;
	}

	const UInt64 t = element.getSnappedSampleAtX(Float32(point.x()), false, nullptr, nullptr, nullptr, nullptr);
	const UInt64 total = element.getDurationSampleCount();
	bool found = false;
	// Covers the whole media when no item holds the click.
	UInt64 start = 0, duration = total;
	// The first item holding the sample wins. Fades, loops and regions are tried in that order,
	// each only when displayed.
	auto tryItem = [&](const CTimeInfo& itemStart, const CTimeInfo& itemDuration) {
		if (found)
			return;
		UInt64 first = element.getSampleCount(itemStart);
		UInt64 length = element.getSampleCount(itemDuration);
		if (sSpanContains(first, length, t)) {
			start = first;
			duration = length;
			found = true;
		}
	};
	if ((mAudioDisplaySettings != nullptr) && (mMediaFileMetadata != nullptr)) {
		if (mAudioDisplaySettings->mDisplayFades)
			for (CFade* item : mMediaFileMetadata->mFades)
				tryItem(item->mStartTime, item->mDuration);
		if (mAudioDisplaySettings->mDisplayLoops)
			for (CLoop* item : mMediaFileMetadata->mLoops)
				tryItem(item->mStartTime, item->mDuration);
		if (mAudioDisplaySettings->mDisplayRegions)
			for (CRegion* item : mMediaFileMetadata->mRegions)
				tryItem(item->mStartTime, item->mDuration);
		// The marker span is used only when no fade, loop or region holds the click. Markers at
		// 1000 and 5000 with a click at 3000 give 1000 to 5000. With no marker after the click,
		// the span runs to the end.
		if (!found && mAudioDisplaySettings->mDisplayMarkers && (mMediaFileMetadata->mMarkers.getCount() > 0)) {
			// The span between the markers around the click.
			mMediaFileMetadata->sortMarkers();
			UInt64 before = 0, after = total;
			for (CMarker* item : mMediaFileMetadata->mMarkers) {
				UInt64 time = element.getSampleCount(item->mTime);
				if (time <= t)
					before = time;
				else {
					after = time;
					break;
				}
			}
			start = before;
			duration = (after > before) ? after - before : 0;
			found = true;
		}
	}

	// In selection mode, the span becomes the selection in one complete will-change, changed and
	// did-finish sequence, and the view window widens around it. Otherwise the span becomes the
	// view window exactly.
	if (selectionMode && (mDelegate != nullptr)) {
		mDelegate->audioWaveformOverviewViewSelectionWillChange(*this);
		mDelegate->audioWaveformOverviewViewSelectionChanged(*this, timeOfSamples(start), timeOfSamples(duration));
		mDelegate->audioWaveformOverviewViewSelectionDidFinishChanging(*this);
		sendWidenedViewWindow(start, duration);
	} else {
		sendViewWindow(start, duration);
	}
	// The double click ends the gesture its first press began.
	mMouseDragUpdatingSelection = false;
}

void HVAudioWaveformOverviewView::tripleClick(bool selectionMode) {
	UInt64 total = mAudioWaveformChannelGUIElement->getDurationSampleCount();
	// Without a delegate, a triple click does nothing; otherwise it shows the whole media and also
	// selects it in selection mode.
	if (mDelegate == nullptr)
		return;
	if (selectionMode)
		mDelegate->audioWaveformOverviewViewSelectionChanged(*this, timeOfSamples(0), timeOfSamples(total));
	sendViewWindow(0, total);
}

void HVAudioWaveformOverviewView::rightClick(QMouseEvent& event, const QPointF& point) {
	CAudioWaveformChannelGUIElement& element = *mAudioWaveformChannelGUIElement;
	if ((mDelegate == nullptr) || (mAudioDisplaySettings == nullptr) || (mMediaFileMetadata == nullptr))
		return;
	// Items are checked as fades, loops, markers and then regions; the first hit opens its menu
	// and ends the search.
	const UInt64 t = element.getSnappedSampleAtX(Float32(point.x()), true, nullptr, nullptr, nullptr, nullptr);
	if (mAudioDisplaySettings->mDisplayFades)
		for (CFade* fade : mMediaFileMetadata->mFades)
			if (sSpanContains(element.getSampleCount(fade->mStartTime), element.getSampleCount(fade->mDuration), t)) {
				mDelegate->audioWaveformOverviewViewShowFadeContextualMenu(*this, *fade, event);
				return;
			}
	if (mAudioDisplaySettings->mDisplayLoops)
		for (CLoop* loop : mMediaFileMetadata->mLoops)
			if (sSpanContains(element.getSampleCount(loop->mStartTime), element.getSampleCount(loop->mDuration), t)) {
				mDelegate->audioWaveformOverviewViewShowLoopContextualMenu(*this, *loop, event);
				return;
			}
	if (mAudioDisplaySettings->mDisplayMarkers)
		for (CMarker* marker : mMediaFileMetadata->mMarkers)
			if (std::fabs(element.getXForSample(element.getSampleCount(marker->mTime)) - point.x()) <= 1.0) {
				mDelegate->audioWaveformOverviewViewShowMarkerContextualMenu(*this, *marker, event);
				return;
			}
	if (mAudioDisplaySettings->mDisplayRegions)
		for (CRegion* region : mMediaFileMetadata->mRegions)
			if (sSpanContains(element.getSampleCount(region->mStartTime), element.getSampleCount(region->mDuration),
			                  t)) {
				mDelegate->audioWaveformOverviewViewShowRegionContextualMenu(*this, *region, event);
				return;
			}
}

void HVAudioWaveformOverviewView::leaveEvent(QEvent* event) {
	// Leaving the view resets any hover or drag cursor to the arrow.
	setCursor(Qt::ArrowCursor);
	QWidget::leaveEvent(event);
}
