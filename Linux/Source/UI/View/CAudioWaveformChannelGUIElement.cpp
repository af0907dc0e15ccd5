/*
 * Draws one audio channel: an amplitude scale at the left, a time ruler at the bottom, the
 * waveform picture of a CAudioWaveformBitmap, and over it fades, loops, markers, regions, the
 * selection, the play head and view-window shading. The element's state lives in an internals
 * object, which also observes colour changes and rebuilds the picture when the waveform colour
 * changes. Times are turned into sample counts through the source's sample rate, and those into
 * columns through the bitmap, so hit testing and snapping read the same geometry as drawing.
 * Colours come from a shared registry set up once by setupColorGroup, or from the first factory
 * look when there is none.
 */
#include "CAudioWaveformChannelGUIElement.h"
#include "QtStrings.h"

#include "BitmapImage.h"
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformBitmap.h"
#include "CColor.h"
#include "CColorGroup.h"
#include "CColorRegistry.h"
#include "CColorSet.h"
#include "CEditMediaFile.h"
#include "CEvent.h"
#include "CMediaFileMetadata.h"
#include "CNotificationCenter.h"
#include "CTimeInfo.h"
#include "ColorConversion.h"
#include "HVNotificationObserver.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The group's colours in listing order, with the first, second and third
// factory look (red, green, blue, alpha).
struct SFactoryColor {
	OSType mColorID;
	// Indexed as [look][component]: look 0 to 2 are the three colour sets, component 0 to 3 red,
	// green, blue, alpha.
	Float32 mColors[3][4];
};

// setupColorGroup adds the IDs to the group in the order of these rows.
constexpr SFactoryColor kFactoryColors[] = {
    {sFourCharCode("Back"), {{0.864f, 0.864f, 0.864f, 1}, {0.455f, 0.455f, 0.455f, 1}, {1, 1, 1, 1}}},
    {sFourCharCode("Fade"), {{1, 0, 0, 0.7f}, {0.235f, 0, 0, 0.5f}, {0.992f, 0.952f, 0.952f, 0.5f}}},
    {sFourCharCode("FadL"), {{0.8f, 0, 0, 1}, {0.8f, 0, 0, 1}, {0.8f, 0, 0, 1}}},
    {sFourCharCode("FadN"), {{1, 1, 1, 1}, {1, 0.686f, 0.686f, 1}, {0, 0, 0, 1}}},
    {sFourCharCode("Grid"), {{0.833f, 0.829f, 0.818f, 1}, {0.404f, 0.404f, 0.404f, 1}, {0.968f, 0.968f, 0.968f, 1}}},
    {sFourCharCode("Lege"), {{0.4f, 0.4f, 0.4f, 1}, {1, 1, 1, 1}, {0.208f, 0.208f, 0.208f, 1}}},
    {sFourCharCode("Loop"), {{0.992f, 1, 0.022f, 0.7f}, {0.235f, 0, 0.235f, 0.5f}, {0.959f, 0.997f, 0.952f, 0.5f}}},
    {sFourCharCode("LooL"), {{0.2f, 0.2f, 0, 1}, {1, 0, 1, 1}, {0.171f, 0.652f, 0.182f, 1}}},
    {sFourCharCode("LooN"), {{1, 1, 1, 1}, {1, 0.686f, 1, 1}, {0, 0, 0, 1}}},
    {sFourCharCode("Mark"), {{0, 0, 0, 1}, {0.235f, 0.235f, 0.235f, 1}, {0.235f, 0.235f, 0.235f, 1}}},
    {sFourCharCode("MarN"), {{1, 1, 1, 1}, {0.686f, 0.686f, 0.686f, 1}, {0.686f, 0.686f, 0.686f, 1}}},
    {sFourCharCode("Play"), {{0, 0, 0, 1}, {0, 0, 0, 1}, {0.26f, 0.909f, 0, 1}}},
    {sFourCharCode("Regn"), {{0.175f, 0.239f, 1, 0.7f}, {0, 0, 0.235f, 0.5f}, {0.997f, 0.978f, 0.952f, 0.5f}}},
    {sFourCharCode("RegL"), {{0, 0, 0.2f, 1}, {0, 0, 1, 1}, {1, 0.603f, 0.117f, 1}}},
    {sFourCharCode("RegN"), {{1, 1, 1, 1}, {0.686f, 0.686f, 1, 1}, {0, 0, 0, 1}}},
    {sFourCharCode("Sele"), {{0.387f, 0.765f, 0.43f, 0.7f}, {1, 1, 0, 0.5f}, {0.809f, 0.831f, 0.808f, 0.5f}}},
    {sFourCharCode("View"),
     {{0.251f, 0.251f, 0.251f, 0.8f}, {0.251f, 0.251f, 0.251f, 0.8f}, {0.251f, 0.251f, 0.251f, 0.8f}}},
    {sFourCharCode("Wave"), {{0, 0, 0.52f, 1}, {0.698f, 0.698f, 0.698f, 1}, {0.193f, 0.366f, 0.529f, 1}}},
};
// Adding or removing a row means updating this count too.
static_assert(std::size(kFactoryColors) == 18, "the group has 18 colours");

// The ruler's tick intervals in seconds, the first that exceeds the seconds
// covered by 7 points being taken.
constexpr Float64 kTickIntervals[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5,
                                      1,     2,     5,     10,   20,   30,   60,  120};

// Labels of the ruler come every tenth tick.
constexpr UInt32 kTicksPerLabel = 10;

// Shared by every element; null until setupColorGroup runs, and set back to null when it is given
// no registry.
CColorRegistry* sColorRegistry = nullptr;

// A linear search that reads only the first look; an ID missing from the table gives a clear
// colour.
CColor sFactoryColor(OSType colorID) {
	for (const SFactoryColor& row : kFactoryColors)
		if (row.mColorID == colorID)
			return CColor(false, row.mColors[0][0], row.mColors[0][1], row.mColors[0][2], row.mColors[0][3]);
	return CColor::mClear;
}

QColor sQColor(OSType colorID) {
	return sQColorFromCColor(CAudioWaveformChannelGUIElement::getColor(colorID));
}

// The system font at the smallest control size.
const QFont& sLabelFont() {
	// Built once, on first use, from the application font of that moment; later changes of the
	// application font do not reach it.
	static const QFont sFont = [] {
		QFont font = QApplication::font();
		font.setPixelSize(9);
		return font;
	}();
	return sFont;
}

// A flat cap ends the stroke exactly at its end points, so short ticks keep their drawn length.
void sStrokeLine(QPainter& painter, const QColor& color, QPointF from, QPointF to, Float64 width = 1.0) {
	QPen pen(color, width);
	pen.setCapStyle(Qt::FlatCap);
	painter.setPen(pen);
	painter.drawLine(from, to);
}

} // namespace

// Holds the element's state. The element creates it in its constructors and deletes it in its
// destructor.
class CAudioWaveformChannelGUIElementInternals : public HVNotificationObserver {
public:
	explicit CAudioWaveformChannelGUIElementInternals(CAudioWaveformChannelGUIElement& owner) : mOwner(owner) {}

	// The picture takes the new waveform colour when it changes.
	void handleNotificationWithName(const CString&, const void*, const CDictionary& info) override {
		// Only the waveform colour is baked into the bitmap; every other colour is read through
		// getColor on each draw, so other changes need no rebuild.
		if ((info.getUInt32(CString("groupID")) == CAudioWaveformChannelGUIElement::kColorGroupID) &&
		    (info.getUInt32(CString("colorID")) == CAudioWaveformChannelGUIElement::kWaveformColorID))
			mOwner.makeBitmap();
	}

	CAudioWaveformChannelGUIElement& mOwner;
	// Owned; replaced by every makeBitmap and deleted in the element's destructor.
	CAudioWaveformBitmap* mBitmap = nullptr;
	// Multiplies the area's size to give the bitmap's size in pixels.
	Float64 mScale = 1.0;
	CAudioDisplaySettings* mDisplaySettings = nullptr;
	CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
	// The waveform area in element coordinates: right of the legend and above the ruler.
	QRectF mAreaRect;
	CEditMediaFile* mEditMediaFile = nullptr;
	CMediaFileMetadata* mMediaFileMetadata = nullptr;
	// Zero until a display range or a change of samples sets it; draw leaves out the grid and the
	// time ruler while it is zero.
	CTimeInfo mDisplayedDuration{0.0f};
	Float32 mVerticalZoom = 1.0f;
	// -1 in the track-media-info form: draw and hitTest then take every fade, and zero-crossing
	// snapping reads channel 0.
	SInt16 mChannel = -1;
	UInt32 mOptions = 0;
};

void CAudioWaveformChannelGUIElement::setupColorGroup(CColorRegistry* colorRegistry, UInt32 listingOrder,
                                                      CColorSet& firstColorSet, CColorSet& secondColorSet,
                                                      CColorSet& thirdColorSet) {
	// Stored even when null, so getColor falls back to the factory colours.
	sColorRegistry = colorRegistry;
	if (colorRegistry == nullptr)
		return;
	CColorGroup group = colorRegistry->addColorGroup(kColorGroupID, listingOrder);
	// The table's three looks go to the three sets in that order.
	CColorSet* sets[3] = {&firstColorSet, &secondColorSet, &thirdColorSet};
	for (const SFactoryColor& row : kFactoryColors) {
		group.addColorID(row.mColorID);
		for (int set = 0; set < 3; set++)
			sets[set]->setColor(
			    kColorGroupID, row.mColorID,
			    CColor(false, row.mColors[set][0], row.mColors[set][1], row.mColors[set][2], row.mColors[set][3]));
	}
}

CColorRegistry* CAudioWaveformChannelGUIElement::getColorRegistry() {
	return sColorRegistry;
}

CColor CAudioWaveformChannelGUIElement::getColor(OSType colorID) {
	// Without a registry (nobody set one up) the element still shows, in the
	// first factory look, rather than drawing nothing at all.
	if (sColorRegistry == nullptr)
		return sFactoryColor(colorID);
	// A colour the current set lacks draws nothing visible.
	return *sColorRegistry->getCurrentColorSet().getColor(kColorGroupID, colorID, CColor::mClear);
}

CAudioWaveformChannelGUIElement::CAudioWaveformChannelGUIElement(CAudioTrackMediaInfo* audioTrackMediaInfo,
                                                                 CAudioDisplaySettings* displaySettings,
                                                                 CMediaFileMetadata* mediaFileMetadata, UInt32 options,
                                                                 Float64 width, Float64 height, Float64 scale)
    : mInternals(new CAudioWaveformChannelGUIElementInternals(*this)) {
	mInternals->mScale = scale;
	mInternals->mDisplaySettings = displaySettings;
	mInternals->mAudioTrackMediaInfo = audioTrackMediaInfo;
	mInternals->mAreaRect = QRectF(kLegendWidth, 0.0, width - kLegendWidth, height - kRulerHeight);
	mInternals->mMediaFileMetadata = mediaFileMetadata;
	mInternals->mOptions = options;
	// From here on mBitmap is never null for the element's life, which every method that
	// dereferences it relies on.
	makeBitmap();
	mInternals->registerNotificationObserverForNotificationCenter(CNotificationCenter::mStandard,
	                                                              CColorRegistry::getColorChangedNotificationName());
}

CAudioWaveformChannelGUIElement::CAudioWaveformChannelGUIElement(CEditMediaFile* editMediaFile,
                                                                 CAudioDisplaySettings* displaySettings,
                                                                 CMediaFileMetadata* mediaFileMetadata, SInt16 channel,
                                                                 UInt32 options, Float64 width, Float64 height,
                                                                 Float64 scale)
    : mInternals(new CAudioWaveformChannelGUIElementInternals(*this)) {
	mInternals->mScale = scale;
	mInternals->mDisplaySettings = displaySettings;
	mInternals->mAreaRect = QRectF(kLegendWidth, 0.0, width - kLegendWidth, height - kRulerHeight);
	mInternals->mEditMediaFile = editMediaFile;
	mInternals->mMediaFileMetadata = mediaFileMetadata;
	mInternals->mChannel = channel;
	mInternals->mOptions = options;
	makeBitmap();
	mInternals->registerNotificationObserverForNotificationCenter(CNotificationCenter::mStandard,
	                                                              CColorRegistry::getColorChangedNotificationName());
}

CAudioWaveformChannelGUIElement::~CAudioWaveformChannelGUIElement() {
	// Unregistered first, so no colour notification reaches internals that are being deleted.
	mInternals->unregisterNotificationObserverForNotificationCenter(CNotificationCenter::mStandard);
	delete mInternals->mBitmap;
	delete mInternals;
}

// Rebuilds the picture at the area's current size and colour, carrying over the shown sample range
// and vertical zoom; the first build has no old bitmap and starts at range 0, 0.
void CAudioWaveformChannelGUIElement::makeBitmap() {
	CAudioWaveformChannelGUIElementInternals& internals = *mInternals;
	UInt64 start = 0, count = 0;
	if (internals.mBitmap != nullptr) {
		start = internals.mBitmap->getDisplayStartSample();
		count = internals.mBitmap->getDisplaySampleCount();
		delete internals.mBitmap;
		internals.mBitmap = nullptr;
	}
	// Example: an area 455.6 wide at scale 1 gives (455.6 + 0.5) * 1 = 456.1, truncated to 456
	// columns.
	SSize size{SInt32((internals.mAreaRect.width() + 0.5) * internals.mScale),
	           SInt32((internals.mAreaRect.height() + 0.5) * internals.mScale)};
	CColor waveColor = getColor(kWaveformColorID);
	// Each constructor sets only one source, so this picks the edit-media-file form whenever it
	// was given one.
	if (internals.mEditMediaFile != nullptr)
		internals.mBitmap =
		    new CAudioWaveformBitmap(size, CColor::mClear, waveColor, internals.mEditMediaFile, internals.mChannel);
	else
		internals.mBitmap = new CAudioWaveformBitmap(size, CColor::mClear, waveColor, internals.mAudioTrackMediaInfo);
	// The zoom lives in the internals so that it survives each rebuild.
	internals.mBitmap->setVerticalZoom(internals.mVerticalZoom);
	internals.mBitmap->setDisplaySamples(start, count);
}

UInt64 CAudioWaveformChannelGUIElement::handleEvent(CEvent*) {
	// Handles no events; every caller sees them as not handled.
	return kEventNotHandledError;
}

void CAudioWaveformChannelGUIElement::getSize(Float64& width, Float64& height) const {
	// Adds the legend and ruler back, undoing the subtraction made by the constructors.
	width = mInternals->mAreaRect.width() + kLegendWidth;
	height = mInternals->mAreaRect.height() + kRulerHeight;
}

void CAudioWaveformChannelGUIElement::resizeBy(Float64 deltaWidth, Float64 deltaHeight) {
	QRectF& area = mInternals->mAreaRect;
	area.setWidth(area.width() + deltaWidth);
	area.setHeight(area.height() + deltaHeight);
	// The bitmap is rebuilt at the new size; negative deltas shrink the area and nothing clamps
	// them.
	makeBitmap();
}

Float32 CAudioWaveformChannelGUIElement::getSampleRate() const {
	if (mInternals->mAudioTrackMediaInfo != nullptr)
		return mInternals->mAudioTrackMediaInfo->getSampleRate(true);
	if (mInternals->mEditMediaFile != nullptr)
		return mInternals->mEditMediaFile->getSampleRate();
	// With neither source set, the default rate keeps the conversions below working.
	return CAudioTrackMediaInfo::kDefaultSampleRate;
}

UInt64 CAudioWaveformChannelGUIElement::getDurationSampleCount() const {
	return mInternals->mBitmap->getSourceSampleCount();
}

UInt64 CAudioWaveformChannelGUIElement::getSampleCount(const CTimeInfo& time) const {
	// The copy takes the source's rate and converts to samples; a rate of zero or less maps every
	// time to sample 0.
	CTimeInfo samples = time;
	Float32 rate = getSampleRate();
	if (rate <= 0.0f)
		return 0;
	samples.setSampleRate(rate);
	return samples.getSampleCount();
}

void CAudioWaveformChannelGUIElement::setDisplayRange(const CTimeInfo& startTime, const CTimeInfo& duration) {
	mInternals->mBitmap->setDisplaySamples(getSampleCount(startTime), getSampleCount(duration));
	// The duration kept here decides in draw whether the ruler and grid appear.
	mInternals->mDisplayedDuration = duration;
}

void CAudioWaveformChannelGUIElement::samplesAdded(const CTimeInfo& changedStart, const CTimeInfo& changedDuration,
                                                   const CTimeInfo& newStart, const CTimeInfo& newDuration) {
	mInternals->mBitmap->samplesAdded(getSampleCount(changedStart), getSampleCount(changedDuration),
	                                  getSampleCount(newStart), getSampleCount(newDuration));
	// Times are converted with the current rate before the bitmap updates its picture.
	mInternals->mDisplayedDuration = newDuration;
}

void CAudioWaveformChannelGUIElement::samplesRemoved(const CTimeInfo& changedStart, const CTimeInfo& changedDuration,
                                                     const CTimeInfo& newStart, const CTimeInfo& newDuration) {
	mInternals->mBitmap->samplesRemoved(getSampleCount(changedStart), getSampleCount(changedDuration),
	                                    getSampleCount(newStart), getSampleCount(newDuration));
	mInternals->mDisplayedDuration = newDuration;
}

void CAudioWaveformChannelGUIElement::samplesChanged(const CTimeInfo& changedStart, const CTimeInfo& changedDuration) {
	mInternals->mBitmap->samplesChanged(getSampleCount(changedStart), getSampleCount(changedDuration));
}

void CAudioWaveformChannelGUIElement::setVerticalZoom(Float32 verticalZoom) {
	mInternals->mVerticalZoom = verticalZoom;
	// Kept in the internals too, so a later makeBitmap reapplies it.
	mInternals->mBitmap->setVerticalZoom(verticalZoom);
}

SInt16 CAudioWaveformChannelGUIElement::getChannel() const {
	return mInternals->mChannel;
}

QRectF CAudioWaveformChannelGUIElement::getAreaRect() const {
	return mInternals->mAreaRect;
}

const CAudioWaveformBitmap& CAudioWaveformChannelGUIElement::getBitmap() const {
	return *mInternals->mBitmap;
}

Float32 CAudioWaveformChannelGUIElement::getXForSample(UInt64 sample) const {
	// Uses the unrounded column (false) and adds the legend width, giving an x in element
	// coordinates.
	return Float32(mInternals->mBitmap->getPixelAtSample(sample, false)) + Float32(kLegendWidth);
}

UInt32 CAudioWaveformChannelGUIElement::getScaleLabelCount(Float64 areaHeight) {
	// The count is always odd and at least 3. Example: an area 200 high gives floor(199 * 0.5 *
	// 0.0625) = 6 steps, so 2 * 5 + 3 = 13 labels; one 20 high gives 0 steps and 3 labels.
	SInt64 steps = SInt64(std::floor((areaHeight - 1.0) * 0.5 * 0.0625));
	return UInt32(2 * std::max<SInt64>(0, steps - 1) + 3);
}

Float64 CAudioWaveformChannelGUIElement::getRulerTickInterval(Float64 secondsPerSevenPoints) {
	// The first interval larger than the argument wins. Example: 0.015 seconds gives 0.02; 150
	// seconds passes the table and gives 300; 400 gives 600.
	for (Float64 interval : kTickIntervals)
		if (interval > secondsPerSevenPoints)
			return interval;
	return (secondsPerSevenPoints < 300.0) ? 300.0 : 600.0;
}

CString CAudioWaveformChannelGUIElement::getScaleLabel(Float32 value, SInt32 verticalUnits) {
	// Units 0 show decibels of the absolute value, 1 a percentage, any other the signed value.
	// Example: -0.5 gives " 50%" with units 1 and "-0.50" with units 2.
	switch (verticalUnits) {
	case 0:
		return CAudioTrackMediaInfo::getLevelDecibelString(std::fabs(value), 1.0f);
	case 1:
		return CString::format("%3.0f%%", std::fabs(value) * 100.0);
	default:
		return CString::format("%4.2f", Float64(value));
	}
}

void CAudioWaveformChannelGUIElement::columnRange(UInt64 start, UInt64 end, Float64 areaX, Float64& outX,
                                                  Float64& outWidth) const {
	// Uses rounded columns (true). The width is at least 1, so a marker, whose start equals its
	// end, still gets one column.
	SInt32 startX = mInternals->mBitmap->getPixelAtSample(start, true);
	SInt32 endX = mInternals->mBitmap->getPixelAtSample(end, true);
	outX = Float64(startX) + areaX;
	outWidth = std::max(1, endX - startX);
}

void CAudioWaveformChannelGUIElement::drawItem(QPainter& painter, const QRectF& area, Float64 x, Float64 width,
                                               const CString& name, const CColor& fillColor, const CColor& lineColor,
                                               const CColor& textColor, bool isMarker) {
	QString text = sQString(name);
	Float64 textWidth = QFontMetricsF(sLabelFont()).horizontalAdvance(text);
	// Skipped when it starts right of the area, or when both its band and its tab end left of it.
	if ((x > area.right()) || (((x + width) < area.x()) && ((x + textWidth + 5.0) < area.x())))
		return;
	QColor line = sQColorFromCColor(lineColor);
	QColor fill = sQColorFromCColor(fillColor);

	// The tab with the name, a gradient from the outline colour down to the
	// fill colour.
	QRectF tab(x + 0.5, area.y() + 0.5, std::max(width - 1.0, textWidth + 5.0), 13.0);
	QLinearGradient gradient(tab.topLeft(), tab.bottomLeft());
	gradient.setColorAt(0.0, line);
	gradient.setColorAt(1.0, fill);
	painter.fillRect(tab.adjusted(0.5, 0.5, -0.5, -0.5), gradient);
	painter.setPen(QPen(line, 1.0));
	painter.setBrush(Qt::NoBrush);
	painter.drawRect(tab);
	painter.setPen(sQColorFromCColor(textColor));
	painter.setFont(sLabelFont());
	painter.drawText(QRectF(x + 2.5, area.y(), tab.width(), 12.0), Qt::AlignLeft | Qt::AlignVCenter, text);

	// The band below it; a marker's is a line.
	if (isMarker) {
		// A marker has no band: a single line runs from below the tab to the area's bottom.
		sStrokeLine(painter, line, QPointF(x + 0.5, area.y() + 13.5), QPointF(x + 0.5, area.bottom()));
		return;
	}
	// The band starts just below the tab and fills the rest of the area's height.
	QRectF band(x + 0.5, area.y() + 13.5, width - 1.0, area.height() - 14.0);
	painter.fillRect(band.adjusted(0.5, 0.5, -0.5, -0.5), fill);
	painter.setPen(QPen(line, 1.0));
	painter.drawRect(band);
}

// R is the element's whole rectangle and A the waveform area inside it. The layers are painted in
// order, each over the ones before, and hitTest checks them in reverse.
void CAudioWaveformChannelGUIElement::draw(QPainter& painter, const QRectF& R) {
	CAudioWaveformChannelGUIElementInternals& internals = *mInternals;
	const CAudioWaveformBitmap& bitmap = *internals.mBitmap;
	const Float64 h = R.height();
	const Float64 Hw = h - kRulerHeight;
	const QRectF A(R.x() + kLegendWidth, R.y(), R.width() - kLegendWidth, Hw);
	// Without a displayed duration, neither grid lines nor the ruler are drawn.
	const bool hasDuration = internals.mDisplayedDuration.getSecondCount() > 0.0f;
	const QColor legend = sQColor(kLegendColorID);
	const QColor grid = sQColor(kGridColorID);
	// Without settings the scale shows decibels and the ruler uses units 0.
	const SInt32 verticalUnits = (internals.mDisplaySettings != nullptr) ? internals.mDisplaySettings->mVUnits : 0;

	painter.save();
	painter.setRenderHint(QPainter::Antialiasing, true);
	painter.setFont(sLabelFont());

	// 1. The amplitude scale.
	UInt32 labelCount = getScaleLabelCount(Hw);
	// Labels run from top to bottom with values from +1 to -1 divided by the vertical zoom.
	// Example: 3 labels at zoom 2 show 0.5, 0 and -0.5. The count is at least 3, so labelCount - 1
	// is never zero.
	for (UInt32 k = 0; k < labelCount; k++) {
		Float64 y = R.y() + 0.5 + (Hw - 1.0) * Float64(k) / Float64(labelCount - 1);
		Float32 value = (1.0f - 2.0f * Float32(k) / Float32(labelCount - 1)) / internals.mVerticalZoom;
		QRectF box(R.x() - 2.0, y - 9.0, 40.0, 18.0);
		// The top label is moved down to the element's top edge so that it is not cut off above.
		if (k == 0)
			box.moveTop(R.y());
		painter.setPen(legend);
		painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, sQString(getScaleLabel(value, verticalUnits)));
		sStrokeLine(painter, legend, QPointF(R.x() + 41.0, y), QPointF(R.x() + 44.0, y));
		if (hasDuration)
			sStrokeLine(painter, grid, QPointF(R.x() + 44.0, y), QPointF(R.right(), y));
	}

	// 2. The base line.
	sStrokeLine(painter, legend, QPointF(R.x() + 44.0, R.y() + Hw - 0.5), QPointF(R.right(), R.y() + Hw - 0.5));

	// 3. The time ruler.
	const Float32 rate = getSampleRate();
	if (hasDuration && (A.width() > 0.0) && (rate > 0.0f)) {
		painter.save();
		// Clips off the legend, so ticks and labels left of the picture do not cover the scale.
		painter.setClipRect(QRectF(R.x() + 44.0, R.y(), R.right() - (R.x() + 44.0), h));
		// Example: 441000 shown samples over an area 700 wide at 44100 Hz give 441000 * 0.01 /
		// 44100 = 0.1 second, so ticks every 0.2 s and a label every 2 s.
		Float64 secondsPerSevenPoints = Float64(bitmap.getDisplaySampleCount()) * (7.0 / A.width()) / Float64(rate);
		Float64 interval = getRulerTickInterval(secondsPerSevenPoints);
		UInt16 flags = CAudioDisplaySettings::getTimeInfoFlags(
		    UInt32((internals.mDisplaySettings != nullptr) ? internals.mDisplaySettings->mHUnits : 0), false);
		auto columnOf = [&](Float64 seconds) {
			return bitmap.getPixelAtSample(UInt64(std::llround(seconds * Float64(rate))), false);
		};
		// Whole label periods that end left of the picture are skipped.
		UInt64 tick = 0;
		const UInt64 displayStart = bitmap.getDisplayStartSample();
		if (displayStart > 0) {
			// Starts at the last label period that begins before the view. Example: a view
			// starting at 25 s with 2 s periods gives floor(12.5) = 12, so tick 120 at 24 s, left
			// of the picture.
			UInt64 period = UInt64(std::floor(Float64(displayStart) / Float64(rate) / (interval * kTicksPerLabel)));
			tick = period * kTicksPerLabel;
		}
		QFontMetricsF metrics(sLabelFont());
		// Bounded: one tick per point of the widest screen is plenty.
		for (UInt32 guard = 0; guard < 100000; guard++, tick++) {
			Float64 t = Float64(tick) * interval;
			Float64 X = R.x() + 44.0 + columnOf(t);
			// Ticks are walked left to right, so the first one at or past the right edge ends the
			// ruler.
			if (X >= R.right())
				break;
			if ((tick % kTicksPerLabel) == 0) {
				// The label shows the tick's time rounded to a whole sample, in the ruler's units.
				CTimeInfo time(CTimeInfo::kFormatSamples, UInt64(std::llround(t * Float64(rate))), rate);
				QString text = sQString(time.getTimeAsString(flags));
				QSizeF size = metrics.size(Qt::TextSingleLine, text);
				QRectF box(X + 1.0, R.bottom() + 1.0 - size.height(), size.width(), size.height());
				// Ticks left of the picture still advance the loop, but text and grid lines that
				// lie wholly left of the view are not drawn.
				if (box.right() >= 0.0) {
					painter.setPen(legend);
					painter.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text);
				}
				sStrokeLine(painter, legend, QPointF(X + 0.5, R.y() + h - 9.0), QPointF(X + 0.5, R.y() + h - 6.0));
			}
			if (X + 0.5 >= 0.0)
				sStrokeLine(painter, grid, QPointF(X + 0.5, R.y()), QPointF(X + 0.5, R.y() + h - 10.0));
		}
		// The vertical axis beside the scale, drawn after the grid so that it lies over it.
		sStrokeLine(painter, legend, QPointF(R.x() + 44.5, R.y()), QPointF(R.x() + 44.5, R.y() + h - 9.0));
		painter.restore();
	}

	// 4. The picture, its row 0 at the top.
	QImage image = sQImageOverBitmap(bitmap);
	if (!image.isNull())
		painter.drawImage(A, image);

	// 5. The rest stays inside the area.
	painter.setClipRect(A);
	CAudioDisplaySettings* settings = internals.mDisplaySettings;
	CMediaFileMetadata* metadata = internals.mMediaFileMetadata;

	if ((metadata != nullptr) && (settings != nullptr)) {
		// 6. Fades with their gain curves.
		if (settings->mDisplayFades)
			for (CFade* fade : metadata->mFades) {
				// Bit n of the fade's channel bitmap stands for channel n. Example: channel 2
				// tests 0b100; a fade without that bit is not drawn for this channel.
				if ((internals.mChannel >= 0) && ((fade->mChannelBitmap & (UInt64(1) << internals.mChannel)) == 0))
					continue;
				UInt64 start = getSampleCount(fade->mStartTime);
				UInt64 duration = getSampleCount(fade->mDuration);
				Float64 x = 0.0, width = 0.0;
				columnRange(start, start + duration, A.x(), x, width);
				// The gain curve needs at least 2 samples and more than 2 columns; the tab and
				// band below are drawn either way.
				if ((duration >= 2) && (width > 2.0)) {
					QPainterPath path;
					T2DPath<float> curve = fade->getFadeCurve();
					// The curve's coordinates are scaled by the box's size, so 0 to 1 spans the
					// box below the tab, with one column left at each side.
					struct SCurve {
						QPainterPath* mPath;
						QRectF mBox;
					} target{&path, QRectF(x + 1.0, A.y() + 14.0, width - 2.0, A.height() - 15.0)};
					T2DPath<float>::Procs procs;
					procs.mUserData = &target;
					procs.mMoveToProc = [](void* userData, const T2DPoint<float>& point) {
						auto* curveTarget = static_cast<SCurve*>(userData);
						curveTarget->mPath->moveTo(curveTarget->mBox.x() + point.mX * curveTarget->mBox.width(),
						                           curveTarget->mBox.y() + point.mY * curveTarget->mBox.height());
					};
					procs.mLineToProc = [](void* userData, const T2DPoint<float>& point) {
						auto* curveTarget = static_cast<SCurve*>(userData);
						curveTarget->mPath->lineTo(curveTarget->mBox.x() + point.mX * curveTarget->mBox.width(),
						                           curveTarget->mBox.y() + point.mY * curveTarget->mBox.height());
					};
					curve.setProcs(procs);
					curve.iterate(false);
					painter.setPen(QPen(sQColor(kFadeLineColorID), 1.5));
					painter.setBrush(Qt::NoBrush);
					painter.drawPath(path);
				}
				// Fades have no names of their own; the tab shows whether it fades in or out.
				drawItem(painter, A, x, width, CString(fade->isFadeIn() ? "Fade In" : "Fade Out"),
				         getColor(kFadeColorID), getColor(kFadeLineColorID), getColor(kFadeNameColorID), false);
			}
		// 7. Loops.
		if (settings->mDisplayLoops)
			for (CLoop* loop : metadata->mLoops) {
				UInt64 start = getSampleCount(loop->mStartTime);
				Float64 x = 0.0, width = 0.0;
				columnRange(start, start + getSampleCount(loop->mDuration), A.x(), x, width);
				drawItem(painter, A, x, width, loop->mName, getColor(kLoopColorID), getColor(kLoopLineColorID),
				         getColor(kLoopNameColorID), false);
			}
		// 8. Markers.
		if (settings->mDisplayMarkers)
			for (CMarker* marker : metadata->mMarkers) {
				UInt64 time = getSampleCount(marker->mTime);
				Float64 x = 0.0, width = 0.0;
				// A marker is one moment, so its start and end are the same sample and the column
				// range is a single column.
				columnRange(time, time, A.x(), x, width);
				drawItem(painter, A, x, width, marker->mName, getColor(kMarkerColorID), getColor(kMarkerColorID),
				         getColor(kMarkerNameColorID), true);
			}
		// 9. Regions.
		if (settings->mDisplayRegions)
			for (CRegion* region : metadata->mRegions) {
				UInt64 start = getSampleCount(region->mStartTime);
				Float64 x = 0.0, width = 0.0;
				columnRange(start, start + getSampleCount(region->mDuration), A.x(), x, width);
				drawItem(painter, A, x, width, region->mName, getColor(kRegionColorID), getColor(kRegionLineColorID),
				         getColor(kRegionNameColorID), false);
			}
	}

	// The selection, play head and shading need only settings, not metadata.
	if (settings != nullptr) {
		// 10. The selection.
		if ((settings->mSelectionDuration.getSecondCount() > 0.0f) &&
		    ((internals.mChannel < 0) ||
		     ((settings->mSelectionChannelBitmap & (UInt64(1) << internals.mChannel)) != 0))) {
			UInt64 start = getSampleCount(settings->mSelectionStartTime);
			Float64 x = 0.0, width = 0.0;
			columnRange(start, start + getSampleCount(settings->mSelectionDuration), A.x(), x, width);
			painter.fillRect(QRectF(x, A.y(), width, A.height()), sQColor(kSelectionColorID));
		}
		// 11. The play head.
		Float64 playX = Float64(bitmap.getPixelAtSample(getSampleCount(settings->mPlayHeadCurrentTime), false)) + A.x();
		painter.fillRect(QRectF(playX, A.y(), 1.0, A.height()), sQColor(kPlayHeadColorID));
		// 12. The shading outside the view window.
		if (((internals.mOptions & kOptionShadeOutsideViewWindow) != 0) &&
		    (settings->mViewWindowDuration.getSecondCount() > 0.0f)) {
			UInt64 viewStart = getSampleCount(settings->mViewWindowStartTime);
			UInt64 viewEnd = viewStart + getSampleCount(settings->mViewWindowDuration);
			QColor shade = sQColor(kViewWindowColorID);
			Float64 x1 = R.x() + 44.0 + bitmap.getPixelAtSample(viewStart, false);
			// The area between A's left edge and the view's start is shaded only when it has some
			// width.
			if (x1 - A.x() > 0.0)
				painter.fillRect(QRectF(A.x(), A.y(), x1 - A.x(), A.height()), shade);
			Float64 x2 = R.x() + 44.0 + bitmap.getPixelAtSample(viewEnd, false);
			if (x2 == R.right())
				x2 += 1.0;
			if (R.right() - x2 > 0.0)
				painter.fillRect(QRectF(x2, A.y(), R.right() - x2, A.height()), shade);
		}
	}
	painter.restore();
}

// Returns the part under the point and sets at most one of the out pointers; all four are cleared
// first, so a miss leaves them all null.
SInt32 CAudioWaveformChannelGUIElement::hitTest(const QPointF& point, CFade*& outFade, CLoop*& outLoop,
                                                CMarker*& outMarker, CRegion*& outRegion) const {
	outFade = nullptr;
	outLoop = nullptr;
	outMarker = nullptr;
	outRegion = nullptr;
	const QRectF& A = mInternals->mAreaRect;
	CAudioDisplaySettings* settings = mInternals->mDisplaySettings;
	CMediaFileMetadata* metadata = mInternals->mMediaFileMetadata;
	// A point outside the area, or missing settings or metadata, hits nothing.
	if (!A.contains(point) || (settings == nullptr) || (metadata == nullptr))
		return kPartNone;
	const QFontMetricsF metrics(sLabelFont());

	// The part of an item spanning [start, end) under the point.
	auto partOf = [&](UInt64 start, UInt64 end, const CString& name, bool hasEdges) -> SInt32 {
		Float64 x = 0.0, width = 0.0;
		columnRange(start, end, A.x(), x, width);
		Float64 textWidth = metrics.horizontalAdvance(sQString(name));
		if (QRectF(x + 0.5, A.y() + 0.5, std::max(width - 1.0, textWidth + 5.0), 13.0).contains(point))
			return kPartTab;
		if (!hasEdges)
			return kPartNone;
		Float64 m = A.y() + 14.0;
		if (QRectF(x + width - 3.0, m, 6.0, A.y() + A.height() - m).contains(point))
			return kPartEndEdge;
		if (QRectF(x - 3.0, m, 6.0, A.y() + A.height() - m).contains(point))
			return kPartStartEdge;
		return kPartNone;
	};

	// Last drawn first: regions, markers, loops, fades.
	if (settings->mDisplayRegions)
		for (UInt32 i = metadata->mRegions.getCount(); i-- > 0;) {
			CRegion* region = metadata->mRegions[i];
			UInt64 start = getSampleCount(region->mStartTime);
			SInt32 part = partOf(start, start + getSampleCount(region->mDuration), region->mName, true);
			if (part != kPartNone) {
				outRegion = region;
				return part;
			}
		}
	if (settings->mDisplayMarkers)
		for (UInt32 i = metadata->mMarkers.getCount(); i-- > 0;) {
			CMarker* marker = metadata->mMarkers[i];
			UInt64 time = getSampleCount(marker->mTime);
			SInt32 part = partOf(time, time, marker->mName, false);
			if (part != kPartNone) {
				outMarker = marker;
				return part;
			}
		}
	if (settings->mDisplayLoops)
		for (UInt32 i = metadata->mLoops.getCount(); i-- > 0;) {
			CLoop* loop = metadata->mLoops[i];
			UInt64 start = getSampleCount(loop->mStartTime);
			SInt32 part = partOf(start, start + getSampleCount(loop->mDuration), loop->mName, true);
			if (part != kPartNone) {
				outLoop = loop;
				return part;
			}
		}
	if (settings->mDisplayFades)
		for (UInt32 i = metadata->mFades.getCount(); i-- > 0;) {
			CFade* fade = metadata->mFades[i];
			// Fades of other channels are skipped, the same test draw uses.
			if ((mInternals->mChannel >= 0) && ((fade->mChannelBitmap & (UInt64(1) << mInternals->mChannel)) == 0))
				continue;
			UInt64 start = getSampleCount(fade->mStartTime);
			SInt32 part = partOf(start, start + getSampleCount(fade->mDuration),
			                     CString(fade->isFadeIn() ? "Fade In" : "Fade Out"), true);
			if (part != kPartNone) {
				outFade = fade;
				return part;
			}
		}
	return kPartNone;
}

// Turns an x into a sample. With snapping on, it first takes the nearest item edge or marker
// within 4 columns either side, and then a zero crossing, and otherwise keeps the sample under x.
UInt64 CAudioWaveformChannelGUIElement::getSnappedSampleAtX(Float32 x, bool snap, const CFade* ignoreFade,
                                                            const CLoop* ignoreLoop, const CMarker* ignoreMarker,
                                                            const CRegion* ignoreRegion) const {
	const CAudioWaveformBitmap& bitmap = *mInternals->mBitmap;
	// x is in element coordinates, so the legend's width comes off before the bitmap is asked.
	const Float32 column = x - Float32(kLegendWidth);
	UInt64 sample = bitmap.getSampleAtPixel(SInt32(column));
	CAudioDisplaySettings* settings = mInternals->mDisplaySettings;
	CMediaFileMetadata* metadata = mInternals->mMediaFileMetadata;
	// Without snapping or settings, the sample under the pointer is returned as it is.
	if (!snap || (settings == nullptr))
		return sample;

	if (settings->mSnapToGridEnabled && (metadata != nullptr)) {
		UInt64 low = bitmap.getSampleAtPixel(SInt32(column - 4.0f));
		UInt64 high = bitmap.getSampleAtPixel(SInt32(column + 4.0f));
		// Starts at the whole duration, so any candidate inside the window closer than that is
		// taken. With a strict less-than, a tie keeps the earlier candidate in the order fades,
		// markers, loops, regions.
		UInt64 bestDistance = getDurationSampleCount();
		bool found = false;
		UInt64 best = sample;
		auto consider = [&](UInt64 candidate) {
			// Only candidates inside the window of about 4 columns either side of x count.
			if ((candidate < low) || (candidate > high))
				return;
			UInt64 distance = (candidate > sample) ? candidate - sample : sample - candidate;
			if (distance < bestDistance) {
				bestDistance = distance;
				best = candidate;
				found = true;
			}
		};
		if (settings->mDisplayFades)
			for (CFade* fade : metadata->mFades)
				if (fade != ignoreFade) {
					UInt64 start = getSampleCount(fade->mStartTime);
					consider(start);
					consider(start + getSampleCount(fade->mDuration));
				}
		if (settings->mDisplayMarkers)
			for (CMarker* marker : metadata->mMarkers)
				if (marker != ignoreMarker)
					consider(getSampleCount(marker->mTime));
		if (settings->mDisplayLoops)
			for (CLoop* loop : metadata->mLoops)
				if (loop != ignoreLoop) {
					UInt64 start = getSampleCount(loop->mStartTime);
					consider(start);
					consider(start + getSampleCount(loop->mDuration));
				}
		if (settings->mDisplayRegions)
			for (CRegion* region : metadata->mRegions)
				if (region != ignoreRegion) {
					UInt64 start = getSampleCount(region->mStartTime);
					consider(start);
					consider(start + getSampleCount(region->mDuration));
				}
		if (found)
			return best;
	}

	// Zero-crossing snapping needs the edit-media-file source and a sample before its end.
	if (settings->mSnapToZeroCrossingEnabled && (mInternals->mEditMediaFile != nullptr) &&
	    (sample < mInternals->mEditMediaFile->getDuration())) {
		// Channel -1 searches channel 0.
		UInt16 channel = (mInternals->mChannel < 0) ? 0 : UInt16(mInternals->mChannel);
		UInt64 crossing = sample;
		// A crossing within the columns around the pointer.
		UInt64 reach = std::max<UInt64>(1, bitmap.getSampleAtPixel(SInt32(column + 4.0f)) - sample);
		// A result of 0 means a crossing was found and stored in crossing.
		if (mInternals->mEditMediaFile->findZeroCrossing(
		        sample, channel, CEditMediaFile::kSearchBackward | CEditMediaFile::kSearchForward, reach, crossing) ==
		    0)
			return crossing;
	}
	// With no snap target found, the pointer's own sample stands.
	return sample;
}
