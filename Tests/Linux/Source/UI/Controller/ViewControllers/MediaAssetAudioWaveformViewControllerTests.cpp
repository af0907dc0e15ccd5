// The waveform view controller: what it shows for each kind of selection,
// the selection reports that a press and a drag in its view send to the
// listener, the play head, the preferences notification, and screenshots
// of its states. The controller's view is placed in a test window, as the
// session window would place it.
#include "CAudioData.h"
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformChannelGUIElement.h"
#include "CAudioWaveformOverview.h"
#include "CColorRegistry.h"
#include "CColorSet.h"
#include "CEvent.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetAnalyzer.h"
#include "CMediaAssetArray.h"
#include "HVAudioWaveformOverviewView.h"
#include "MediaAssetAudioWaveformViewController.h"
#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetAudioWaveformViewControllerTests {

namespace {

using Lines = std::vector<std::string>;

// Formats with two decimals so reports compare as plain text, e.g. a start of 1.0 s becomes "1.00"
// and 0.000125 s becomes "0.00".
std::string sSeconds(const CTimeInfo& time) {
	char text[32];
	std::snprintf(text, sizeof(text), "%.2f", time.getSecondCount());
	return text;
}

// Writes each report as a line, times in seconds.
class SRecordingListener : public MediaAssetAudioWaveformViewControllerListener {
public:
	void mediaAssetAudioWaveformViewControllerSelectionWillChange(MediaAssetAudioWaveformViewController&) override {
		mLines.push_back("will");
	}
	void mediaAssetAudioWaveformViewControllerSelectionChanged(MediaAssetAudioWaveformViewController&,
	                                                           const CTimeInfo& startTime, const CTimeInfo& duration,
	                                                           bool playPreview) override {
		// One line per report, e.g. "changed 1.00 0.00 preview" for a press that asks for a
		// preview; without the request the line simply ends after the duration.
		mLines.push_back("changed " + sSeconds(startTime) + " " + sSeconds(duration) + (playPreview ? " preview" : ""));
	}
	void
	mediaAssetAudioWaveformViewControllerSelectionDidFinishChanging(MediaAssetAudioWaveformViewController&) override {
		mLines.push_back("did");
	}

	// Reports in the order they arrived; tests clear it between steps and index into it, so its
	// length is checked before any index is read.
	Lines mLines;
};

// An asset of no library with one file whose one mono track lasts the
// seconds at 8 kHz; its overview is made from a swelling sine unless
// withOverview is false.
std::unique_ptr<CMediaAsset> sAsset(Float64 seconds, bool withOverview, UInt32 audioTracks = 1) {
	auto asset = std::make_unique<CMediaAsset>(static_cast<CMediaAssetLibrary*>(nullptr));
	auto* file = new CFileMediaInfo(nullptr);
	file->setFilename(CString("tone.wav"));
	// With audioTracks 0 the loop is skipped and the file has no audio track at all, which is what
	// the "noAudioTrack" case relies on.
	for (UInt32 i = 0; i < audioTracks; i++) {
		CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
		// Frames at 8 kHz, e.g. 2 s gives 16000 frames and 4 s gives 32000.
		UInt64 frameCount = UInt64(seconds * 8000.0);
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		track->setChannels(CAudioTrackMediaInfo::kChannelsMono);
		track->setSampleRate(8000.0f);
		track->setBitDepth(32);
		// Stored in samples at 8000 Hz, so 16000 samples reads back as 2 s; the play head later
		// takes its 8000 Hz rate from this track.
		track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, frameCount, 8000.0f);
		if (withOverview) {
			std::vector<Float32> samples(frameCount);
			for (UInt64 n = 0; n < frameCount; n++) {
				Float64 t = Float64(n) / 8000.0;
				// The first sine is an envelope that is 0 at the start and at the end and 1
				// halfway, e.g. at t = 2 of 4 s; the second swings 1.5 times a second; 0.9 keeps
				// every sample below full scale.
				samples[n] = Float32(0.9 * std::sin(M_PI * t / seconds) * std::sin(2.0 * M_PI * 1.5 * t));
			}
			// Four bytes per float frame, e.g. 32000 frames give 128000 bytes, passed as both byte
			// counts.
			UInt32 bytes = UInt32(frameCount * sizeof(Float32));
			CAudioData audioData(samples.data(), bytes, bytes, UInt32(frameCount), UInt32(frameCount));
			track->addSamplesToAudioWaveformOverview(audioData);
			track->getAudioWaveformOverview().completeBlock();
		}
	}
	asset->addFileMediaInfo(file);
	return asset;
}

class MediaAssetAudioWaveformViewControllerTest : public testing::Test {
protected:
	// The colour group and the view's registry are set on the classes, not on one controller, so
	// they are set before the controller is made and cleared again in TearDown, leaving no
	// registry behind for the next test.
	void SetUp() override {
		CColorSet first = mRegistry.addFactoryColorSet(1);
		CColorSet second = mRegistry.addFactoryColorSet(2);
		CColorSet third = mRegistry.addFactoryColorSet(3);
		CAudioWaveformChannelGUIElement::setupColorGroup(&mRegistry, 10, first, second, third);
		HVAudioWaveformOverviewView::setColorRegistry(&mRegistry);

		mController = std::make_unique<MediaAssetAudioWaveformViewController>();
		// The listener is attached before the view is loaded, so the first press in any test is
		// already reported.
		mController->setListener(&mListener);
		mController->loadView();
		// The layout is parented to the window, and adding the view to it puts the view inside the
		// window; the 660×150 window sets the area whose columns at() turns times into.
		auto* layout = new QVBoxLayout(&mWindow);
		layout->setContentsMargins(8, 8, 8, 8);
		layout->addWidget(mController->view());
		mWindow.resize(660, 150);
	}
	void TearDown() override {
		// The controller goes first, while the colour group and registry it was built with are
		// still set.
		mController.reset();
		// The zero colour sets only fill the arguments of the clearing call.
		CColorSet unused1(UInt32(0)), unused2(UInt32(0)), unused3(UInt32(0));
		CAudioWaveformChannelGUIElement::setupColorGroup(nullptr, 0, unused1, unused2, unused3);
		HVAudioWaveformOverviewView::setColorRegistry(nullptr);
	}

	// Dereferences the controller's view pointer, so only for tests that have not deleted the
	// view.
	HVAudioWaveformOverviewView& view() const { return *mController->audioWaveformOverviewView(); }

	// What the controller shows, by the name of the visible outlet.
	std::string shown() const {
		// Joins the names of the outlets visible within the window with "+", e.g.
		// "waveform+preparing" if two were visible; the cases expect exactly one name. isVisibleTo
		// works before the window is ever shown.
		std::string text;
		auto add = [&](QWidget* widget, const char* name) {
			if (widget->isVisibleTo(&mWindow))
				text += text.empty() ? name : std::string("+") + name;
		};
		add(mController->audioWaveformOverviewView(), "waveform");
		add(mController->noSelectionTextField(), "noSelection");
		add(mController->multipleSelectionTextField(), "multipleSelection");
		add(mController->needsToBeRippedFromCDTextField(), "needsToBeRippedFromCD");
		add(mController->noAudioTrackTextField(), "noAudioTrack");
		add(mController->preparingAudioWaveformView(), "preparing");
		return text;
	}

	// The view position of the time (seconds) in the middle of the area.
	QPoint at(Float64 seconds) const {
		// Converts seconds to a sample, e.g. 1.0 s gives sample 8000, asks the element for that
		// sample's x, moves it by the view's left spacing and one pixel more, and takes the
		// vertical middle of the area.
		CAudioWaveformChannelGUIElement* element = view().element();
		UInt64 sample = UInt64(std::llround(seconds * 8000.0));
		return QPoint(int(std::lround(element->getXForSample(sample) + view().guiSpacingLeft())) + 1,
		              int(element->getAreaRect().center().y()));
	}

	CColorRegistry mRegistry;
	SRecordingListener mListener;
	// The window holds the controller's view through its layout, which is why deleting that view
	// in one test leaves the window as it is.
	QWidget mWindow;
	std::unique_ptr<MediaAssetAudioWaveformViewController> mController;
};

} // namespace

TEST_F(MediaAssetAudioWaveformViewControllerTest, EachKindOfSelectionShowsItsOwnOutlet) {
	auto complete = sAsset(2.0, true);
	auto unanalysed = sAsset(2.0, false);
	auto noFiles = std::make_unique<CMediaAsset>(static_cast<CMediaAssetLibrary*>(nullptr));
	// Zero tracks make a file that exists but has no audio track.
	auto silentMovie = sAsset(2.0, true, 0);
	CMediaAssetArray two;
	two.add(complete.get());
	two.add(unanalysed.get());

	struct SCase {
		const char* mName;
		CMediaAssetArray mAssets;
		const char* mShown;
		bool mHasTrack;
		bool mAnalyzing;
	};
	// The cases run in this order on one controller, so each one also checks the change from the
	// case before; the last goes back to nothing selected.
	const SCase kCases[] = {
	    {"nothing selected", CMediaAssetArray(), "noSelection", false, false},
	    {"several assets", two, "multipleSelection", false, false},
	    {"an asset with its overview", CMediaAssetArray(complete.get(), false), "waveform", true, false},
	    {"an asset without an overview yet", CMediaAssetArray(unanalysed.get(), false), "preparing", false, true},
	    {"an asset without files", CMediaAssetArray(noFiles.get(), false), "needsToBeRippedFromCD", false, false},
	    // This used to ask the file for a track it does not have, a failed
	    // internal check.
	    {"an asset without an audio track", CMediaAssetArray(silentMovie.get(), false), "noAudioTrack", false, false},
	    {"nothing again", CMediaAssetArray(), "noSelection", false, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mController->setMediaAssets(testCase.mAssets);
		EXPECT_EQ(shown(), testCase.mShown);
		EXPECT_EQ(view().element() != nullptr, testCase.mHasTrack);
		// An analyzer exists only while an overview is being prepared, and the preparing case is
		// the only one with an analyzer.
		EXPECT_EQ(mController->mediaAssetAnalyzer() != nullptr, testCase.mAnalyzing);
		// A Qt progress bar with a maximum of 0 shows an indeterminate busy state, which is
		// expected only while preparing.
		EXPECT_EQ(mController->preparingAudioWaveformProgressIndicator()->maximum() == 0, testCase.mAnalyzing);
	}
	EXPECT_EQ(mController->noSelectionTextField()->text(), "No Selection");
	EXPECT_EQ(mController->needsToBeRippedFromCDTextField()->text(), "Needs to be ripped from CD");
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, AnAssetWithItsOverviewShowsNoSelectionAndThePlayHeadAtZero) {
	auto asset = sAsset(4.0, true);
	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	const CAudioDisplaySettings& settings = mController->audioDisplaySettings();
	EXPECT_EQ(settings.mSelectionStartTime.getSecondCount(), 0.0f);
	EXPECT_EQ(settings.mSelectionDuration.getSecondCount(), 0.0f);
	EXPECT_EQ(settings.mPlayHeadCurrentTime.getSecondCount(), 0.0f);
	// The play head's rate comes from the 8 kHz track, not from a default.
	EXPECT_EQ(settings.mPlayHeadCurrentTime.getSampleRate(), 8000.0f);
	EXPECT_FALSE(settings.mSnapToGridEnabled);
	EXPECT_FALSE(settings.mSnapToZeroCrossingEnabled);
	EXPECT_EQ(mController->mediaAsset(), asset.get());
	EXPECT_EQ(mController->UISettings().getCount(), 0u);
	// A null event is not handled, and the call still returns normally.
	EXPECT_EQ(mController->handleEvent(nullptr), kEventNotHandledError);
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, PressAndDragReportSelectionChangesToTheListener) {
	auto asset = sAsset(4.0, true);
	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	mWindow.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
	ASSERT_NE(view().element(), nullptr);

	// Every plain press and drag edits the selection: the controller takes
	// no view-window changes.
	QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, at(1.0));
	// The press alone gives a "will" and a zero-length selection at 1 s that asks for a preview.
	EXPECT_EQ(mListener.mLines, Lines({"will", "changed 1.00 0.00 preview"}));
	QTest::mouseMove(&view(), at(2.0));
	QTest::mouseMove(&view(), at(3.0));
	QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, at(3.0));
	// will, the press's change, one change per move (2 s and 3 s), and did from the release: five
	// lines, with no extra change at release.
	ASSERT_EQ(mListener.mLines.size(), 5u);
	// The sample under the pointer is included, so durations run one sample
	// long (0.000125 s at 8 kHz); the columns fall within a few samples.
	auto startAndDuration = [](const std::string& line, Float64& start, Float64& duration) {
		// Reads the two numbers back from a "changed" line; the two-decimal text plus the one
		// extra sample is why the checks below allow 0.01 and 0.02.
		std::sscanf(line.c_str(), "changed %lf %lf", &start, &duration);
	};
	Float64 start = 0, duration = 0;
	startAndDuration(mListener.mLines[2], start, duration);
	EXPECT_NEAR(start, 1.0, 0.01);
	EXPECT_NEAR(duration, 1.0, 0.02);
	EXPECT_EQ(mListener.mLines[2].find("preview"), std::string::npos);
	startAndDuration(mListener.mLines[3], start, duration);
	EXPECT_NEAR(start, 1.0, 0.01);
	EXPECT_NEAR(duration, 2.0, 0.02);
	EXPECT_EQ(mListener.mLines[3].find("preview"), std::string::npos);
	EXPECT_EQ(mListener.mLines[4], "did");

	// The settings hold the selection and the play head at its start.
	const CAudioDisplaySettings& settings = mController->audioDisplaySettings();
	EXPECT_NEAR(settings.mSelectionStartTime.getSecondCount(), 1.0, 0.01);
	EXPECT_NEAR(settings.mSelectionDuration.getSecondCount(), 2.0, 0.02);
	// After the drag the play head sits at the selection's start, the very same time value.
	EXPECT_EQ(settings.mPlayHeadCurrentTime, settings.mSelectionStartTime);

	// A press at the same start again plays no preview.
	mListener.mLines.clear();
	// A click is a press and a release; the second line is the press's change, which now ends
	// without " preview" because the start has not moved.
	QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, at(1.0));
	ASSERT_GE(mListener.mLines.size(), 2u);
	EXPECT_EQ(mListener.mLines[1], "changed 1.00 0.00");
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, PlayHeadMovesToTheGivenTime) {
	auto asset = sAsset(4.0, true);
	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	// A time given in seconds, held as 2.5 s in the settings.
	mController->playheadChangedToTime(CTimeInfo(2.5f));
	EXPECT_EQ(mController->audioDisplaySettings().mPlayHeadCurrentTime.getSecondCount(), 2.5f);
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, APreparedOverviewIsShownWhenTheAssetIsUpdated) {
	auto asset = sAsset(2.0, false);
	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	EXPECT_EQ(shown(), "preparing");

	// An update of another asset changes nothing.
	auto other = sAsset(1.0, true);
	// The update names only another asset, so the shown asset keeps its preparing state.
	mController->notifyMediaAssetsUpdated(CMediaAssetArray(other.get(), false));
	EXPECT_EQ(shown(), "preparing");

	// The overview now exists (as the analyzer would have made it).
	auto analysed = sAsset(2.0, true);
	// The track of the shown asset receives the finished overview of a same-length asset; only the
	// update notification below makes the controller read it again.
	CAudioTrackMediaInfo* track = asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	track->setAudioWaveformOverview(
	    analysed->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->getAudioWaveformOverview());
	mController->notifyMediaAssetsUpdated(CMediaAssetArray(asset.get(), false));
	EXPECT_EQ(shown(), "waveform");
	// Once the overview is shown, the analyzer is let go.
	EXPECT_EQ(mController->mediaAssetAnalyzer(), nullptr);
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, PreferencesNotificationRereadsTheTimeUnits) {
	// The time units are a shared setting, so the old value is kept and put back at the end; the
	// checks use EXPECT so that the restore always runs.
	UInt32 before = CAudioDisplaySettings::getTimeReferenceUnits();
	CAudioDisplaySettings::setTimeReferenceUnits(CAudioDisplaySettings::kTimeReferenceUnitsSamples);
	// Changing the shared units alone does not reach the controller; only the notification below
	// makes it read them again.
	EXPECT_NE(mController->audioDisplaySettings().mHUnits, SInt32(CAudioDisplaySettings::kTimeReferenceUnitsSamples));
	MediaAssetAudioWaveformViewController::preferencesWereUpdated();
	EXPECT_EQ(mController->audioDisplaySettings().mHUnits, SInt32(CAudioDisplaySettings::kTimeReferenceUnitsSamples));
	CAudioDisplaySettings::setTimeReferenceUnits(before);
}

TEST_F(MediaAssetAudioWaveformViewControllerTest, TheViewOutlivedByItsWindowIsLeftSafely) {
	// The window deletes the view it holds before the controller goes; the
	// controller then must not reach for it.
	auto asset = sAsset(1.0, true);
	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	// The view is deleted from outside the controller, as its window would delete it.
	delete mController->view();
	// The controller now reports no view, and resetting it must not touch the deleted one.
	EXPECT_EQ(mController->audioWaveformOverviewView(), nullptr);
	mController.reset();
}

namespace {

using ScreenshotsWaveformController = MediaAssetAudioWaveformViewControllerTest;

} // namespace

TEST_F(ScreenshotsWaveformController, MediaAssetAudioWaveformViewControllerStates) {
	auto asset = sAsset(6.0, true);
	auto unanalysed = sAsset(6.0, false);

	mController->setMediaAssets(CMediaAssetArray(asset.get(), false));
	// The play head is placed at 1.5 s so the screenshot shows it inside the six-second waveform.
	mController->playheadChangedToTime(CTimeInfo(1.5f));
	QImage waveform = sWriteScreenshot(mWindow, "MediaAssetAudioWaveformViewController", "waveform");
	ASSERT_FALSE(waveform.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// More than 1% of the pixels are near this colour when the waveform is shown, and none are
	// when nothing is selected, so the colour comes from the waveform drawing; 3 is the tolerance
	// passed to the comparison.
	EXPECT_GT(sShareOfPixelsNear(waveform, QColor::fromRgbF(0.0f, 0.0f, 0.52f).rgb(), 3), 0.01);

	mController->setMediaAssets(CMediaAssetArray());
	QImage noSelection = sWriteScreenshot(mWindow, "MediaAssetAudioWaveformViewController", "noSelection");
	ASSERT_FALSE(noSelection.isNull());
	EXPECT_EQ(sShareOfPixelsNear(noSelection, QColor::fromRgbF(0.0f, 0.0f, 0.52f).rgb(), 3), 0.0);

	mController->setMediaAssets(CMediaAssetArray(unanalysed.get(), false));
	QImage preparing = sWriteScreenshot(mWindow, "MediaAssetAudioWaveformViewController", "preparing");
	ASSERT_FALSE(preparing.isNull());
	// Going back to nothing selected drops the analyzer made for the unanalysed asset, as the
	// first test checks, before the locals holding the assets are destroyed.
	mController->setMediaAssets(CMediaAssetArray());
}
} // namespace MediaAssetAudioWaveformViewControllerTests
