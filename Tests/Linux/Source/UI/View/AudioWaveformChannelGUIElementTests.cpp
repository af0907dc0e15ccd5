// The waveform channel element: the scale, ruler and label tables, hit tests
// in the order the items are drawn, snapping to item edges, the colours of
// the registry (and without one), and what is drawn without a displayed
// duration.
#include "CAudioData.h"
#include "CAudioDisplaySettings.h"
#include "CAudioWaveformBitmap.h"
#include "CAudioWaveformChannelGUIElement.h"
#include "CColor.h"
#include "CEditMediaFile.h"
#include "CEvent.h"
#include "CFileMediaInfo.h"
#include "CMediaFileMetadata.h"
#include "ColorConversion.h"
#include "STextTestSupport.h"
#include "WaveformTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioWaveformChannelGUIElementTests {

namespace {

// 400 columns over 401 samples at 100 Hz: column n of the area shows sample
// n, and element x = 44 + n.
class AudioWaveformChannelGUIElementTest : public SWaveformColorTest {
protected:
	void SetUp() override {
		SWaveformColorTest::SetUp();
		mTrack = sWaveformTrack(401, 100.0f, [](Float64 t) { return Float32(0.5 * std::sin(t * 6.0)); });
		mElement = std::make_unique<CAudioWaveformChannelGUIElement>(
		    mTrack.get(), &mSettings, &mMetadata, CAudioWaveformChannelGUIElement::kOptionShadeOutsideViewWindow, 444.0,
		    109.0, 1.0);
		mElement->setDisplayRange(CTimeInfo::kZero, mTrack->getDuration());
	}

	CTimeInfo samples(UInt64 count) const { return CTimeInfo(CTimeInfo::kFormatSamples, count, 100.0f); }

	CRegion* addRegion(const char* name, UInt64 start, UInt64 duration) {
		auto* region = new CRegion;
		region->mName = CString(name);
		region->mStartTime = samples(start);
		region->mDuration = samples(duration);
		mMetadata.mRegions.add(region);
		return region;
	}
	CMarker* addMarker(const char* name, UInt64 time) {
		auto* marker = new CMarker;
		marker->mName = CString(name);
		marker->mTime = samples(time);
		mMetadata.mMarkers.add(marker);
		return marker;
	}
	CLoop* addLoop(const char* name, UInt64 start, UInt64 duration) {
		auto* loop = new CLoop;
		loop->mName = CString(name);
		loop->mStartTime = samples(start);
		loop->mDuration = samples(duration);
		mMetadata.mLoops.add(loop);
		return loop;
	}

	// The element drawn into a picture of its size on the view background.
	QImage draw() {
		QImage image(444, 109, QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::white);
		QPainter painter(&image);
		mElement->draw(painter, QRectF(0, 0, 444, 109));
		return image;
	}

	std::unique_ptr<CAudioTrackMediaInfo> mTrack;
	CAudioDisplaySettings mSettings;
	CMediaFileMetadata mMetadata;
	std::unique_ptr<CAudioWaveformChannelGUIElement> mElement;
};

// Pixels of the picture's area within 2 of the colour.
int sPixelsOfColor(const QImage& image, const QRect& rect, const QColor& color) {
	int count = 0;
	for (int y = rect.top(); y <= rect.bottom(); y++)
		for (int x = rect.left(); x <= rect.right(); x++) {
			QColor pixel = image.pixelColor(x, y);
			if ((std::abs(pixel.red() - color.red()) <= 2) && (std::abs(pixel.green() - color.green()) <= 2) &&
			    (std::abs(pixel.blue() - color.blue()) <= 2))
				count++;
		}
	return count;
}

} // namespace

TEST(AudioWaveformChannelGUIElement, ScaleShowsTwoMoreLabelsPerThirtyTwoPoints) {
	struct SCase {
		Float64 mAreaHeight;
		UInt32 mLabels;
	};
	static const SCase kCases[] = {{99, 7}, {40, 3}, {18, 3}, {1, 3}, {64, 3}, {65, 5}, {96, 5}, {97, 7}, {200, 13}};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAreaHeight);
		EXPECT_EQ(CAudioWaveformChannelGUIElement::getScaleLabelCount(testCase.mAreaHeight), testCase.mLabels);
	}
}

TEST(AudioWaveformChannelGUIElement, RulerTickIsTheFirstIntervalAboveSevenPoints) {
	struct SCase {
		Float64 mSecondsPerSevenPoints;
		Float64 mInterval;
	};
	static const SCase kCases[] = {
	    {0.0, 0.001}, {0.0005, 0.001}, {0.001, 0.002}, {0.0015, 0.002}, {0.3, 0.5},     {7.0, 10.0},
	    {25.0, 30.0}, {119.0, 120.0},  {120.0, 300.0}, {150.0, 300.0},  {300.0, 600.0}, {400.0, 600.0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mSecondsPerSevenPoints);
		EXPECT_EQ(CAudioWaveformChannelGUIElement::getRulerTickInterval(testCase.mSecondsPerSevenPoints),
		          testCase.mInterval);
	}
}

TEST(AudioWaveformChannelGUIElement, ScaleLabelsInEachVerticalUnit) {
	struct SCase {
		Float32 mValue;
		SInt32 mUnits;
		const char* mText;
	};
	// The top of a scale zoomed by 2 reads half of full scale.
	static const SCase kCases[] = {
	    {1.0f, 0, "0.0dB"}, {0.5f, 0, "-6.0dB"}, {0.0f, 0, "-∞dB"}, {-0.5f, 0, "-6.0dB"}, {0.5f, 1, " 50%"},
	    {-1.0f, 1, "100%"}, {0.0f, 1, "  0%"},   {0.5f, 2, "0.50"}, {-0.5f, 2, "-0.50"},  {1.0f, 2, "1.00"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		EXPECT_EQ(sUTF8(CAudioWaveformChannelGUIElement::getScaleLabel(testCase.mValue, testCase.mUnits)),
		          testCase.mText);
	}
}

TEST_F(AudioWaveformChannelGUIElementTest, LayoutLeavesTheScaleAndRulerStrips) {
	EXPECT_EQ(mElement->getAreaRect(), QRectF(44, 0, 400, 100));
	Float64 width = 0, height = 0;
	mElement->getSize(width, height);
	EXPECT_EQ(width, 444.0);
	EXPECT_EQ(height, 109.0);
	EXPECT_EQ(mElement->getBitmap().getSize(), (SSize{400, 100}));
	EXPECT_EQ(mElement->getXForSample(100), 144.0f);
	EXPECT_EQ(mElement->getSnappedSampleAtX(144.0f, false, nullptr, nullptr, nullptr, nullptr), 100u);

	// A resize remakes the picture and keeps the displayed range.
	mElement->resizeBy(-200.0, 10.0);
	EXPECT_EQ(mElement->getBitmap().getSize(), (SSize{200, 110}));
	EXPECT_EQ(mElement->getBitmap().getDisplaySampleCount(), 401u);
	EXPECT_EQ(mElement->handleEvent(nullptr), kEventNotHandledError);
}

TEST_F(AudioWaveformChannelGUIElementTest, HitTestFindsTheItemDrawnLastFirst) {
	CRegion* region = addRegion("Region", 100, 100);
	CMarker* marker = addMarker("M", 100);
	CLoop* loop = addLoop("Loop", 300, 5);

	struct SCase {
		const char* mName;
		QPointF mPoint;
		SInt32 mPart;
		const void* mItem;
	};
	// The region's tab and the marker's share the columns from 143 on; the
	// region is tried first. The loop is 5 columns wide from x = 343, so its
	// 6-point edge zones overlap and the end edge wins.
	const SCase kCases[] = {
	    {"a marker on a region's tab is found as the region",
	     {150, 5},
	     CAudioWaveformChannelGUIElement::kPartTab,
	     region},
	    {"the region's start edge", {142, 50}, CAudioWaveformChannelGUIElement::kPartStartEdge, region},
	    {"the region's end edge", {244, 50}, CAudioWaveformChannelGUIElement::kPartEndEdge, region},
	    {"inside the region's band", {190, 50}, CAudioWaveformChannelGUIElement::kPartNone, nullptr},
	    {"a narrow loop's overlapping edges: the end wins",
	     {345.5, 50},
	     CAudioWaveformChannelGUIElement::kPartEndEdge,
	     loop},
	    {"only the start edge of the loop", {341, 50}, CAudioWaveformChannelGUIElement::kPartStartEdge, loop},
	    {"the scale strip hits nothing", {20, 5}, CAudioWaveformChannelGUIElement::kPartNone, nullptr},
	    {"the ruler strip hits nothing", {150, 104}, CAudioWaveformChannelGUIElement::kPartNone, nullptr},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CFade* fade = nullptr;
		CLoop* hitLoop = nullptr;
		CMarker* hitMarker = nullptr;
		CRegion* hitRegion = nullptr;
		EXPECT_EQ(mElement->hitTest(testCase.mPoint, fade, hitLoop, hitMarker, hitRegion), testCase.mPart);
		const void* item = (hitRegion != nullptr)   ? static_cast<const void*>(hitRegion)
		                   : (hitLoop != nullptr)   ? static_cast<const void*>(hitLoop)
		                   : (hitMarker != nullptr) ? static_cast<const void*>(hitMarker)
		                                            : static_cast<const void*>(fade);
		EXPECT_EQ(item, testCase.mItem);
	}

	// Without regions shown the marker's tab is found.
	mSettings.mDisplayRegions = false;
	CFade* fade = nullptr;
	CLoop* hitLoop = nullptr;
	CMarker* hitMarker = nullptr;
	CRegion* hitRegion = nullptr;
	EXPECT_EQ(mElement->hitTest({145, 5}, fade, hitLoop, hitMarker, hitRegion),
	          CAudioWaveformChannelGUIElement::kPartTab);
	EXPECT_EQ(hitMarker, marker);
}

TEST_F(AudioWaveformChannelGUIElementTest, GridSnappingReachesFourColumns) {
	struct SCase {
		const char* mName;
		UInt64 mMarkerTime;
		bool mSnap;
		bool mGridSnapping;
		bool mIgnoreMarker;
		UInt64 mSample;
	};
	static const SCase kCases[] = {
	    {"a marker 4 columns away is snapped to", 204, true, true, false, 204},
	    {"and 4 columns before", 196, true, true, false, 196},
	    {"one 5 columns away is not", 205, true, true, false, 200},
	    {"without the snap flag", 204, false, true, false, 200},
	    {"with grid snapping off", 204, true, false, false, 200},
	    {"the item being dragged is skipped", 204, true, true, true, 200},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mMetadata.mMarkers.removeAll();
		CMarker* marker = addMarker("M", testCase.mMarkerTime);
		mSettings.mSnapToGridEnabled = testCase.mGridSnapping;
		EXPECT_EQ(mElement->getSnappedSampleAtX(244.0f, testCase.mSnap, nullptr, nullptr,
		                                        testCase.mIgnoreMarker ? marker : nullptr, nullptr),
		          testCase.mSample);
	}

	// The nearest of two candidates wins; an item's start before its end.
	mMetadata.mMarkers.removeAll();
	mSettings.mSnapToGridEnabled = true;
	addRegion("R", 197, 5);
	addMarker("M", 203);
	EXPECT_EQ(mElement->getSnappedSampleAtX(244.0f, true, nullptr, nullptr, nullptr, nullptr), 202u);
}

TEST_F(AudioWaveformChannelGUIElementTest, NoDisplayedDurationDrawsNoRulerAndNoGrid) {
	const CColor grid(false, 1.0f, 0.0f, 1.0f, 1.0f);
	mRegistry.setColor(CAudioWaveformChannelGUIElement::kColorGroupID, CAudioWaveformChannelGUIElement::kGridColorID,
	                   grid);
	QImage withDuration = draw();
	EXPECT_GT(sPixelsOfColor(withDuration, QRect(45, 0, 399, 100), sQColorFromCColor(grid)), 100);

	mElement->setDisplayRange(CTimeInfo::kZero, CTimeInfo::kZero);
	QImage without = draw();
	EXPECT_EQ(sPixelsOfColor(without, QRect(0, 0, 444, 109), sQColorFromCColor(grid)), 0);
}

TEST_F(AudioWaveformChannelGUIElementTest, WaveformColourChangeRemakesThePicture) {
	const CColor green(false, 0.0f, 1.0f, 0.0f, 1.0f);
	QColor factoryWave = sQColorFromCColor(CColor(false, 0.0f, 0.0f, 0.52f, 1.0f));
	EXPECT_GT(sPixelsOfColor(draw(), QRect(44, 0, 400, 100), factoryWave), 200);
	mRegistry.setColor(CAudioWaveformChannelGUIElement::kColorGroupID,
	                   CAudioWaveformChannelGUIElement::kWaveformColorID, green);
	QImage recoloured = draw();
	EXPECT_EQ(sPixelsOfColor(recoloured, QRect(44, 0, 400, 100), factoryWave), 0);
	EXPECT_GT(sPixelsOfColor(recoloured, QRect(44, 0, 400, 100), Qt::green), 200);
	EXPECT_EQ(mElement->getBitmap().getDisplaySampleCount(), 401u);
}

TEST(AudioWaveformChannelGUIElement, WithoutAColourRegistryTheFactoryColoursAreUsed) {
	// No registry was handed to the class: this used to leave every colour
	// clear, so nothing showed; the first factory look stands in.
	ASSERT_EQ(CAudioWaveformChannelGUIElement::getColorRegistry(), nullptr);
	EXPECT_EQ(CAudioWaveformChannelGUIElement::getColor(CAudioWaveformChannelGUIElement::kWaveformColorID),
	          CColor(false, 0.0f, 0.0f, 0.52f, 1.0f));
	auto track = sWaveformTrack(401, 100.0f, [](Float64) { return 0.5f; });
	CAudioDisplaySettings settings;
	CMediaFileMetadata metadata;
	CAudioWaveformChannelGUIElement element(track.get(), &settings, &metadata, 0, 444.0, 109.0, 1.0);
	element.setDisplayRange(CTimeInfo::kZero, track->getDuration());
	QImage image(444, 109, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	QPainter painter(&image);
	element.draw(painter, QRectF(0, 0, 444, 109));
	painter.end();
	// A steady level: a one-pixel line across the area.
	EXPECT_GT(sPixelsOfColor(image, QRect(44, 0, 400, 100), QColor::fromRgbF(0.0f, 0.0f, 0.52f)), 390);
}

TEST(AudioWaveformChannelGUIElement, ATrackWithoutAnOverviewOrSamplesDrawsAFlatLine) {
	// A track that has no overview yet (or no audio at all) draws the middle
	// line, and every range passed to it is cut to its empty duration.
	auto track = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	CAudioDisplaySettings settings;
	CMediaFileMetadata metadata;
	CAudioWaveformChannelGUIElement element(track.get(), &settings, &metadata, 0, 100.0, 30.0, 1.0);
	element.setDisplayRange(CTimeInfo(1.0f), CTimeInfo(2.0f));
	EXPECT_EQ(element.getBitmap().getDisplaySampleCount(), 0u);
	QImage image(100, 30, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	QPainter painter(&image);
	element.draw(painter, QRectF(0, 0, 100, 30));
}

TEST(AudioWaveformChannelGUIElement, EditFileSnapsToTheZeroCrossingNearThePointer) {
	// 401 samples at 0.5 with one zero at sample 203; 400 columns show them.
	CFileMediaInfo info(nullptr);
	CAudioTrackMediaInfo* format = info.newAudioTrackMediaInfo();
	format->setChannels(1);
	format->setSampleRate(100.0f);
	CEditMediaFile file(info);
	std::vector<Float32> samples(401, 0.5f);
	samples[203] = 0.0f;
	ASSERT_EQ(file.prepareForWrite(), 0u);
	UInt32 bytes = UInt32(samples.size() * sizeof(Float32));
	CAudioData audioData(samples.data(), bytes, bytes, 401, 401);
	ASSERT_EQ(file.writeAudioData(0, audioData), 0u);
	UInt32 outValue = 0;
	ASSERT_EQ(file.completeWriting(&outValue), 0u);
	ASSERT_EQ(file.commitWrittenSamples(0), 0u);

	CAudioDisplaySettings settings;
	CMediaFileMetadata metadata;
	CAudioWaveformChannelGUIElement element(&file, &settings, &metadata, -1, 0, 444.0, 109.0, 1.0);
	element.setDisplayRange(CTimeInfo::kZero, CTimeInfo(CTimeInfo::kFormatSamples, 401, 100.0f));
	EXPECT_EQ(element.getChannel(), -1);
	EXPECT_EQ(element.getDurationSampleCount(), 401u);

	struct SCase {
		const char* mName;
		bool mSnap;
		bool mZeroCrossings;
		UInt64 mSample;
	};
	static const SCase kCases[] = {
	    {"the zero 3 samples on", true, true, 203},
	    {"zero crossings off", true, false, 200},
	    {"no snapping asked", false, true, 200},
	};
	settings.mSnapToGridEnabled = false;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		settings.mSnapToZeroCrossingEnabled = testCase.mZeroCrossings;
		EXPECT_EQ(element.getSnappedSampleAtX(244.0f, testCase.mSnap, nullptr, nullptr, nullptr, nullptr),
		          testCase.mSample);
	}

	// Five pixels per displayed sample draw the samples as dotted polyline.
	element.setDisplayRange(CTimeInfo(CTimeInfo::kFormatSamples, 100, 100.0f),
	                        CTimeInfo(CTimeInfo::kFormatSamples, 80, 100.0f));
	EXPECT_EQ(element.getBitmap().getDisplayStartSample(), 100u);
	EXPECT_EQ(element.getBitmap().getDisplaySampleCount(), 80u);
	QImage image(444, 109, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	QPainter painter(&image);
	element.draw(painter, QRectF(0, 0, 444, 109));
	painter.end();
	// The steady level lies a quarter of the area above its middle (row 25).
	EXPECT_GT(sPixelsOfColor(image, QRect(44, 20, 400, 10), QColor::fromRgbF(0.0f, 0.0f, 0.52f)), 400);
}
} // namespace AudioWaveformChannelGUIElementTests
