// The waveform overview view: gestures made with real mouse events and what
// the delegate hears (selection, view window, item moves and resizes,
// double and triple clicks), and screenshots of the view.
#include "CAudioDisplaySettings.h"
#include "CAudioWaveformChannelGUIElement.h"
#include "CMediaFileMetadata.h"
#include "HVAudioWaveformOverviewView.h"
#include "QtTestSupport.h"
#include "WaveformTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioWaveformOverviewViewTests {

namespace {

// Writes each report as a line; times as samples at 100 Hz.
class SRecordingDelegate : public HVAudioWaveformOverviewViewDelegate {
public:
	static std::string sSamples(const CTimeInfo& time) {
		CTimeInfo copy = time;
		copy.setSampleRate(100.0f);
		return std::to_string(copy.getSampleCount());
	}

	void audioWaveformOverviewViewSelectionChanged(HVAudioWaveformOverviewView&, const CTimeInfo& startTime,
	                                               const CTimeInfo& duration) override {
		mLines.push_back("selection " + sSamples(startTime) + " " + sSamples(duration));
	}
	void audioWaveformOverviewViewMediaFileMetadataChanged(HVAudioWaveformOverviewView&) override {
		mLines.push_back("metadata");
	}
	void audioWaveformOverviewViewSelectionWillChange(HVAudioWaveformOverviewView&) override {
		mLines.push_back("will");
	}
	void audioWaveformOverviewViewSelectionDidFinishChanging(HVAudioWaveformOverviewView&) override {
		mLines.push_back("did");
	}
	bool respondsToViewWindowChanged() const override { return mTakesViewWindow; }
	void audioWaveformOverviewViewViewWindowChanged(HVAudioWaveformOverviewView&, const CTimeInfo& startTime,
	                                                const CTimeInfo& duration) override {
		mLines.push_back("window " + sSamples(startTime) + " " + sSamples(duration));
	}
	void audioWaveformOverviewViewLoopMoveStarted(HVAudioWaveformOverviewView&) override {
		mLines.push_back("loop move");
	}
	void audioWaveformOverviewViewRegionResizeStarted(HVAudioWaveformOverviewView&) override {
		mLines.push_back("region resize");
	}
	void audioWaveformOverviewViewShowRegionProperties(HVAudioWaveformOverviewView&, CRegion& region) override {
		mLines.push_back("region properties " + std::string(region.mName.getCString(CString::kEncodingUTF8)));
	}
	void audioWaveformOverviewViewShowMarkerContextualMenu(HVAudioWaveformOverviewView&, CMarker& marker,
	                                                       QMouseEvent&) override {
		mLines.push_back("marker menu " + std::string(marker.mName.getCString(CString::kEncodingUTF8)));
	}

	bool mTakesViewWindow = false;
	std::vector<std::string> mLines;
};

using Lines = std::vector<std::string>;

// A view 846 × 111 points: its element's area is 800 columns wide and shows
// 801 samples at 100 Hz (8 s), so the sample under view x is x − 45.
class AudioWaveformOverviewViewTest : public SWaveformColorTest {
protected:
	void SetUp() override {
		SWaveformColorTest::SetUp();
		mTrack = sWaveformTrack(801, 100.0f, [](Float64 t) { return sSwellingSine(t, 8.0); });
		mView.resize(846, 111);
		mView.setupWithAudioDisplaySettings(&mSettings, &mMetadata, 0.0f);
		mView.setAudioTrackMediaInfo(mTrack.get());
		mView.setDelegate(&mDelegate);
		mView.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&mView));
	}

	static QPoint at(UInt64 sample, int y = 60) { return QPoint(45 + int(sample), y); }
	CTimeInfo samples(UInt64 count) const { return CTimeInfo(CTimeInfo::kFormatSamples, count, 100.0f); }

	void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
		QTest::mousePress(&mView, Qt::LeftButton, modifiers, from);
		QTest::mouseMove(&mView, to);
		QTest::mouseRelease(&mView, Qt::LeftButton, modifiers, to);
	}

	std::unique_ptr<CAudioTrackMediaInfo> mTrack;
	CAudioDisplaySettings mSettings;
	CMediaFileMetadata mMetadata;
	SRecordingDelegate mDelegate;
	HVAudioWaveformOverviewView mView;
};

} // namespace

TEST_F(AudioWaveformOverviewViewTest, ElementFillsTheViewInsideItsFrame) {
	ASSERT_NE(mView.element(), nullptr);
	EXPECT_EQ(mView.guiSpacingLeft(), 1.0f);
	EXPECT_EQ(mView.element()->getAreaRect(), QRectF(44, 0, 800, 100));
	EXPECT_EQ(mView.sampleRate(), 100.0f);
	EXPECT_EQ(mView.element()->getSnappedSampleAtX(44.0f + 100.0f, false, nullptr, nullptr, nullptr, nullptr), 100u);

	// A resized view resizes its element's area by as much.
	mView.resize(646, 131);
	EXPECT_EQ(mView.element()->getAreaRect(), QRectF(44, 0, 600, 120));
	mView.setAudioTrackMediaInfo(nullptr);
	EXPECT_EQ(mView.element(), nullptr);
}

TEST_F(AudioWaveformOverviewViewTest, SelectionDragsGiveStartAndDuration) {
	struct SCase {
		const char* mName;
		UInt64 mFrom;
		UInt64 mTo;
		Lines mLines;
	};
	// The view window reports follow each change only for a delegate that
	// takes them; this one does not.
	static const SCase kCases[] = {
	    {"left to right includes both ends", 100, 150, {"will", "selection 100 0", "selection 100 51", "did"}},
	    {"right to left ends before the anchor", 150, 100, {"will", "selection 150 0", "selection 100 50", "did"}},
	    {"a press without moving", 300, 300, {"will", "selection 300 0", "selection 300 1", "did"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mDelegate.mLines.clear();
		drag(at(testCase.mFrom), at(testCase.mTo));
		EXPECT_EQ(mDelegate.mLines, testCase.mLines);
	}
}

TEST_F(AudioWaveformOverviewViewTest, ViewWindowDelegateGetsDragsAndAltStillSelects) {
	mDelegate.mTakesViewWindow = true;
	mSettings.mViewWindowDuration = samples(100);

	// A press centres the view window on the click; a drag that ends where
	// it began sends nothing more.
	drag(at(100), at(100));
	EXPECT_EQ(mDelegate.mLines, Lines({"window 50 100"}));

	mDelegate.mLines.clear();
	drag(at(100), at(150));
	EXPECT_EQ(mDelegate.mLines, Lines({"window 50 100", "window 100 51"}));

	// Near the end the centred window is held inside the file.
	mDelegate.mLines.clear();
	drag(at(790), at(790));
	EXPECT_EQ(mDelegate.mLines, Lines({"window 701 100"}));

	// Alt edits the selection, and the view window follows it, widened by
	// 15% on each side.
	mDelegate.mLines.clear();
	drag(at(200), at(299), Qt::AltModifier);
	EXPECT_EQ(mDelegate.mLines, Lines({"will", "selection 200 0", "selection 200 100", "window 185 130", "did"}));
}

TEST_F(AudioWaveformOverviewViewTest, MovingALoopIsHeldInsideTheFile) {
	auto* loop = new CLoop;
	loop->mName = CString("Loop");
	loop->mStartTime = samples(50);
	loop->mDuration = samples(50);
	mMetadata.mLoops.add(loop);

	// The loop's tab starts at view x 94; grabbed at sample 56.
	drag(at(56, 6), at(0, 6));
	EXPECT_EQ(mDelegate.mLines, Lines({"loop move", "metadata"}));
	EXPECT_EQ(mView.element()->getSampleCount(loop->mStartTime), 0u);
	EXPECT_EQ(mView.element()->getSampleCount(loop->mDuration), 50u);

	drag(at(5, 6), at(800, 6));
	EXPECT_EQ(mView.element()->getSampleCount(loop->mStartTime), 801u - 50u);
	EXPECT_EQ(mView.element()->getSampleCount(loop->mDuration), 50u);
}

TEST_F(AudioWaveformOverviewViewTest, DraggingARegionStartOntoItsEndLeavesOneSample) {
	auto* region = new CRegion;
	region->mName = CString("Region");
	region->mStartTime = samples(100);
	region->mDuration = samples(50);
	mMetadata.mRegions.add(region);

	// The start edge lies around view x 144.
	drag(QPoint(143, 60), at(150));
	EXPECT_EQ(mDelegate.mLines, Lines({"region resize", "metadata"}));
	EXPECT_EQ(mView.element()->getSampleCount(region->mStartTime), 149u);
	EXPECT_EQ(mView.element()->getSampleCount(region->mDuration), 1u);

	// Its end edge dragged back left stops at one sample.
	mDelegate.mLines.clear();
	drag(QPoint(195, 60), at(10));
	EXPECT_EQ(mView.element()->getSampleCount(region->mStartTime), 149u);
	EXPECT_EQ(mView.element()->getSampleCount(region->mDuration), 1u);
}

TEST_F(AudioWaveformOverviewViewTest, DoubleClickSelectsBetweenMarkersOrTheWholeFile) {
	// No items: the whole file.
	QTest::mouseDClick(&mView, Qt::LeftButton, Qt::NoModifier, at(300));
	ASSERT_FALSE(mDelegate.mLines.empty());
	EXPECT_EQ(Lines(mDelegate.mLines.end() - 3, mDelegate.mLines.end()), Lines({"will", "selection 0 801", "did"}));

	// Markers at 2 s and 5 s (given out of order): the span between them.
	auto* late = new CMarker;
	late->mName = CString("five");
	late->mTime = CTimeInfo(5.0f);
	auto* early = new CMarker;
	early->mName = CString("two");
	early->mTime = CTimeInfo(2.0f);
	mMetadata.mMarkers.add(late);
	mMetadata.mMarkers.add(early);
	mDelegate.mLines.clear();
	QTest::mouseDClick(&mView, Qt::LeftButton, Qt::NoModifier, at(300));
	EXPECT_EQ(Lines(mDelegate.mLines.end() - 3, mDelegate.mLines.end()), Lines({"will", "selection 200 300", "did"}));
	// The markers were sorted by time.
	EXPECT_EQ(mMetadata.mMarkers[0], early);

	// Double-clicking a region's tab asks for its properties.
	auto* region = new CRegion;
	region->mName = CString("Verse");
	region->mStartTime = samples(600);
	region->mDuration = samples(100);
	mMetadata.mRegions.add(region);
	mDelegate.mLines.clear();
	QTest::mouseDClick(&mView, Qt::LeftButton, Qt::NoModifier, at(610, 6));
	EXPECT_EQ(mDelegate.mLines.back(), "region properties Verse");
}

TEST_F(AudioWaveformOverviewViewTest, RightClickNearAMarkerAsksForItsMenu) {
	auto* marker = new CMarker;
	marker->mName = CString("Cue");
	marker->mTime = samples(400);
	mMetadata.mMarkers.add(marker);
	QTest::mouseClick(&mView, Qt::RightButton, Qt::NoModifier, at(400, 60));
	EXPECT_EQ(mDelegate.mLines, Lines({"marker menu Cue"}));
	mDelegate.mLines.clear();
	QTest::mouseClick(&mView, Qt::RightButton, Qt::NoModifier, at(420, 60));
	EXPECT_TRUE(mDelegate.mLines.empty());
}

TEST_F(AudioWaveformOverviewViewTest, GesturesOutsideTheAreaDoNothing) {
	drag(QPoint(20, 60), at(100));
	drag(at(100, 106), at(200, 106));
	EXPECT_TRUE(mDelegate.mLines.empty());
}

namespace {

// A suite of its own: the sample window's screenshots use another fixture.
using ScreenshotsWaveformView = AudioWaveformOverviewViewTest;

} // namespace

TEST_F(ScreenshotsWaveformView, AudioWaveformOverviewViewShowsTheTrackItsItemsAndTheSelection) {
	// 8 s at 8 kHz: 250 overview blocks, finer than the gesture tests' track.
	auto track = sWaveformTrack(64000, 8000.0f, [](Float64 t) { return sSwellingSine(t, 8.0); });
	mView.setAudioTrackMediaInfo(track.get());
	auto* fade = new CFade;
	fade->mType = CFade::kTypeFadeInLinear;
	fade->mStartTime = samples(0);
	fade->mDuration = samples(80);
	mMetadata.mFades.add(fade);
	auto* loop = new CLoop;
	loop->mName = CString("Loop 1");
	loop->mStartTime = samples(150);
	loop->mDuration = samples(120);
	mMetadata.mLoops.add(loop);
	auto* marker = new CMarker;
	marker->mName = CString("Cue");
	marker->mTime = samples(330);
	mMetadata.mMarkers.add(marker);
	auto* region = new CRegion;
	region->mName = CString("Verse");
	region->mStartTime = samples(420);
	region->mDuration = samples(200);
	mMetadata.mRegions.add(region);
	mSettings.mSelectionStartTime = samples(650);
	mSettings.mSelectionDuration = samples(100);
	mSettings.mPlayHeadCurrentTime = samples(700);

	QWidget window;
	auto* layout = new QVBoxLayout(&window);
	layout->setContentsMargins(10, 10, 10, 10);
	mView.setParent(&window);
	mView.setMinimumSize(846, 131);
	layout->addWidget(&mView);
	QImage picture = sWriteScreenshot(window, "HVAudioWaveformOverviewView", "items");
	ASSERT_FALSE(picture.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// The background of the area, the waveform and the selection show.
	QRgb back = QColor::fromRgbF(0.864f, 0.864f, 0.864f).rgb();
	QRgb wave = QColor::fromRgbF(0.0f, 0.0f, 0.52f).rgb();
	EXPECT_GT(sShareOfPixelsNear(picture, back, 3), 0.1);
	EXPECT_GT(sShareOfPixelsNear(picture, wave, 3), 0.005);
	mView.setAudioTrackMediaInfo(nullptr);
	mView.setParent(nullptr);
}

TEST_F(ScreenshotsWaveformView, AudioWaveformOverviewViewInTheSecondLook) {
	CColorSet second = mRegistry.getColorSets(true)[1];
	mRegistry.setCurrentColorSet(second);
	auto track = sWaveformTrack(64000, 8000.0f, [](Float64 t) { return sSwellingSine(t, 8.0); });
	mView.setAudioTrackMediaInfo(track.get());
	mView.resize(846, 151);
	QImage picture = sWriteScreenshot(mView, "HVAudioWaveformOverviewView", "secondLook");
	ASSERT_FALSE(picture.isNull());
	QRgb back = QColor::fromRgbF(0.455f, 0.455f, 0.455f).rgb();
	EXPECT_GT(sShareOfPixelsNear(picture, back, 3), 0.2);
	mView.setAudioTrackMediaInfo(nullptr);
}
} // namespace AudioWaveformOverviewViewTests
