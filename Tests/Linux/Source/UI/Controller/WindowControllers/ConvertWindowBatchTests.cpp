// A batch conversion in the convert session window, as a user works with it:
// Pause holds the output where it is until Resume (and the analysis of a
// preview with normalisation likewise), Stop while paused removes the
// unfinished output, and the window's menus and its close box stay usable
// while the processing sheet is up. Closing the window or the processing
// sheet asks whether to stop the conversion; stopping removes the
// unfinished output, continuing lets the run go on.
#include "SConvertWindowTestSupport.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMP3MediaFile.h"
#include "CWAVEMediaFile.h"
#include "MediaAssetPlayerAnalysisProgressWindow.h"
#include "PlaybackControlsUIHelper.h"
#include "SWidgetClicks.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ConvertWindowBatchTests {

namespace {

class ConvertWindowBatchTests : public SConvertWindowTest {
protected:
	// A window showing one source long enough to be caught in the middle of
	// its conversion (made by sox), processing into "out" without questions.
	AudioConvertWindowController& windowWithLongSource() {
		EXPECT_TRUE(sHasTool("sox")) << "the tests need sox";
		EXPECT_EQ(sRunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path("Media/long.wav"), "synth", "40",
		                    "sine", "440", "sine", "660"},
		                   ""),
		          0);
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		importFiles(controller, {"long.wav"});
		std::filesystem::create_directories(path("out"));
		setDestinationFolder(controller, "out");
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
		return controller;
	}
	void TearDown() override {
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
		SConvertWindowTest::TearDown();
	}

	// The files of the folder, by name.
	std::vector<std::string> filesIn(const std::string& relativePath) const {
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(path(relativePath)))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	}
	// The unfinished output being written into "out", empty when none.
	std::string unfinishedOutput() const {
		for (const std::string& name : filesIn("out"))
			if (name.ends_with(".unfinished"))
				return path("out/" + name);
		return std::string();
	}

	// Starts the run with the convert button and waits until its output is
	// being written.
	void startAndCatchTheOutput(AudioConvertWindowController& controller) {
		QTest::mouseClick(controller.processButton(), Qt::LeftButton);
		ASSERT_TRUE(Platform::MainLoop::runUntil(
		    [&] {
			    std::string output = unfinishedOutput();
			    return !output.empty() && (std::filesystem::file_size(output) > 0);
		    },
		    60.0))
		    << "no output was started";
		ASSERT_TRUE(controller.audioConvertSession()->isProcessing());
	}

	// Pauses the run with the sheet's button as soon as its output is
	// written, checks that nothing is written while paused, resumes, and
	// compares the result with that of a run without pause.
	void pauseAndResume(AudioConvertWindowController& controller);

	// The file's samples as ffmpeg decodes them (16-bit, interleaved).
	std::string samplesOf(const std::string& relativePath) const {
		EXPECT_TRUE(sHasTool("ffmpeg")) << "the tests need ffmpeg";
		std::string samples;
		EXPECT_EQ(sRunTool({"ffmpeg", "-v", "error", "-i", path(relativePath), "-f", "s16le", "-"}, "", &samples), 0);
		return samples;
	}

	// The window-modal question shown on the window, once it is up.
	static QMessageBox* questionOn(QWidget& window) {
		QMessageBox* found = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    for (QMessageBox* box : window.findChildren<QMessageBox*>())
				    if (box->isVisible())
					    found = box;
			    return found != nullptr;
		    },
		    30000);
		return found;
	}
};

} // namespace

TEST_F(ConvertWindowBatchTests, PauseHoldsTheOutputAndResumeCompletesItAsAnUninterruptedRunWould) {
	struct SCase {
		const char* mName;
		OSType mFileType;
		OSType mCodec;
	};
	const SCase cases[] = {
	    {"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM},
	    {"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mControllers.clear();
		for (const char* folder : {"out", "paused"})
			std::filesystem::remove_all(path(folder));
		std::filesystem::remove(path("Media/long.wav"));
		// A new user's setting: the analysis goes on in the background while
		// nothing is converted, also while a run is paused.
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(1));
		AudioConvertWindowController& controller = windowWithLongSource();
		CFileMediaInfo& destination = controller.audioConvertSession()->getMediaAssetProcessSettings().mFileMediaInfo;
		destination.removeAllTrackMediaInfos();
		destination.setFileTypeID(test.mFileType);
		CAudioTrackMediaInfo* track = destination.newAudioTrackMediaInfo();
		track->setCodecTypeID(test.mCodec);
		track->setDataIsInterleaved(true);
		controller.updateUI();
		pauseAndResume(controller);
	}
}

void ConvertWindowBatchTests::pauseAndResume(AudioConvertWindowController& controller) {
	MediaAssetProcessorProgressWindow& sheet = *controller.mediaAssetProcessorProgressWindow();
	startAndCatchTheOutput(controller);
	std::string output = unfinishedOutput();

	// Pause used to turn the button into Resume while the output went on
	// growing to its end: the click, handled in the same turn of the main
	// loop as the processor's step, did not stop the step that followed.
	sClickButtonWhileTheLoopTurns(sheet.mPauseButton());
	EXPECT_TRUE(sheet.mPauseButton()->isHidden());
	EXPECT_FALSE(sheet.mResumeButton()->isHidden());
	auto size = std::filesystem::file_size(output);
	int itemProgress = sheet.mAssetProgressIndicator()->value();
	int overallProgress = sheet.mOverallProgressIndicator()->value();
	Platform::MainLoop::runFor(2.0);
	ASSERT_TRUE(std::filesystem::exists(output));
	EXPECT_EQ(std::filesystem::file_size(output), size) << "the output grew while paused";
	EXPECT_EQ(sheet.mAssetProgressIndicator()->value(), itemProgress) << "the progress moved while paused";
	EXPECT_EQ(sheet.mOverallProgressIndicator()->value(), overallProgress) << "the progress moved while paused";
	EXPECT_TRUE(controller.audioConvertSession()->isProcessing());

	sClickButtonWhileTheLoopTurns(sheet.mResumeButton());
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !controller.audioConvertSession()->isProcessing(); }, 120.0))
	    << "the run did not end after Resume";
	std::vector<std::string> paused = filesIn("out");
	ASSERT_EQ(paused.size(), 1u);
	std::string pausedSamples = samplesOf("out/" + paused[0]);
	ASSERT_FALSE(pausedSamples.empty());

	// The same run without a pause writes the same file.
	std::filesystem::rename(path("out"), path("paused"));
	std::filesystem::create_directories(path("out"));
	QTest::mouseClick(controller.processButton(), Qt::LeftButton);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !controller.audioConvertSession()->isProcessing(); }, 120.0));
	ASSERT_EQ(filesIn("out"), paused);
	EXPECT_TRUE(samplesOf("out/" + paused[0]) == pausedSamples) << "the paused run wrote other samples";
}

TEST_F(ConvertWindowBatchTests, StopWhilePausedEndsTheRunAndRemovesItsUnfinishedOutput) {
	AudioConvertWindowController& controller = windowWithLongSource();
	MediaAssetProcessorProgressWindow& sheet = *controller.mediaAssetProcessorProgressWindow();
	startAndCatchTheOutput(controller);
	sClickButtonWhileTheLoopTurns(sheet.mPauseButton());
	sClickButtonWhileTheLoopTurns(sheet.findChild<QPushButton*>(QStringLiteral("stopButton")));
	EXPECT_FALSE(controller.audioConvertSession()->isProcessing());
	EXPECT_TRUE(sheet.isHidden());
	Platform::MainLoop::runFor(0.2);
	EXPECT_TRUE(filesIn("out").empty()) << "the unfinished output stayed";
	EXPECT_TRUE(controller.processButton()->isEnabled());
}

// A preview with normalisation analyses its source first, under its own
// sheet: Pause there holds the analysis until Resume. The click, handled in
// the same turn of the main loop as the player's step, used to leave the
// analysis going.
TEST_F(ConvertWindowBatchTests, PauseHoldsThePreviewsAnalysisUntilResume) {
	AudioConvertWindowController& controller = windowWithLongSource();
	controller.audioConvertSession()->getMediaAssetProcessSettings().mNormalizeEnabled = true;
	controller.updateUI();
	MediaAssetPlayerAnalysisProgressWindow& sheet = *controller.mediaAssetPlayerAnalysisProgressWindow();
	QProgressBar& progress = *sheet.mAssetProgressIndicator();
	// Alt-Space previews with the settings.
	QTest::keyClick(controller.processButton(), Qt::Key_Space, Qt::AltModifier);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return sheet.isVisible() && (progress.value() > 0); }, 60.0))
	    << "no analysis showed its progress";

	sClickButtonWhileTheLoopTurns(sheet.mPauseButton());
	EXPECT_TRUE(sheet.mPauseButton()->isHidden());
	int held = progress.value();
	Platform::MainLoop::runFor(1.5);
	EXPECT_EQ(progress.value(), held) << "the analysis went on while paused";
	EXPECT_LT(held, progress.maximum()) << "the analysis ended before the pause";
	EXPECT_TRUE(sheet.isVisible());

	sClickButtonWhileTheLoopTurns(sheet.mResumeButton());
	EXPECT_TRUE(Platform::MainLoop::runUntil([&] { return !sheet.isVisible() || (progress.value() > held); }, 60.0))
	    << "the analysis did not go on after Resume";
	if (sheet.isVisible())
		sClickButtonWhileTheLoopTurns(sheet.findChild<QPushButton*>(QStringLiteral("stopButton")));
	controller.playbackControlsUIHelper()->stop();
}

TEST_F(ConvertWindowBatchTests, DuringARunTheMenusAndTheCloseBoxStayReachableAndCloseAsksToStop) {
	AudioConvertWindowController& controller = windowWithLongSource();
	HVWindow& window = *controller.window();
	startAndCatchTheOutput(controller);

	// The processing sheet used to block its window: neither the menus
	// (where Quit is) nor the close box reached it.
	EXPECT_TRUE(controller.hasAttachedSheet());
	EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
	ASSERT_NE(controller.menuBar(), nullptr);
	EXPECT_TRUE(controller.menuBar()->isEnabled());
	EXPECT_TRUE(controller.menuBar()->isVisibleTo(&window));
	EXPECT_FALSE(controller.processButton()->isEnabled()) << "the contents wait for the sheet";

	struct SCase {
		const char* mName;
		int mButton;
		bool mStopped;
	};
	const SCase cases[] = {
	    {"continue conversion", 1, false},
	    {"stop conversion", 0, true},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		// The window's close box, as the window manager asks.
		QCloseEvent close;
		QApplication::sendEvent(&window, &close);
		QMessageBox* question = questionOn(window);
		ASSERT_NE(question, nullptr) << "closing did not ask";
		EXPECT_EQ(question->text().toStdString(),
		          "The session \"Untitled\" is converting files. Do you want to stop the conversion and close its "
		          "window?");
		QTest::mouseClick(question->buttons().at(test.mButton), Qt::LeftButton);
		QApplication::processEvents();
		EXPECT_EQ(controller.audioConvertSession()->isProcessing(), !test.mStopped);
		if (!test.mStopped) {
			EXPECT_FALSE(unfinishedOutput().empty());
			EXPECT_EQ(mDelegate.mCloseCount, 0);
			continue;
		}
		// Stopped: no output is left, finished or not, and the window goes
		// on closing: its session's changes (the import) are asked about.
		EXPECT_TRUE(filesIn("out").empty());
		QMessageBox* save = questionOn(window);
		ASSERT_NE(save, nullptr);
		EXPECT_EQ(save->text().toStdString(), "Do you want to save the changes you made in the session \"Untitled\"?");
		QTest::mouseClick(save->buttons().at(2), Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return mDelegate.mCloseCount == 1; }, 30000)) << "the window did not close";
	}
}

TEST_F(ConvertWindowBatchTests, TheProcessingSheetsCloseBoxAsksToStopTheConversion) {
	AudioConvertWindowController& controller = windowWithLongSource();
	MediaAssetProcessorProgressWindow& sheet = *controller.mediaAssetProcessorProgressWindow();
	startAndCatchTheOutput(controller);

	QCloseEvent close;
	QApplication::sendEvent(&sheet, &close);
	EXPECT_FALSE(close.isAccepted()) << "the sheet stays while the question is up";
	QMessageBox* question = questionOn(*controller.window());
	ASSERT_NE(question, nullptr);
	QTest::mouseClick(question->buttons().at(0), Qt::LeftButton);
	QApplication::processEvents();
	EXPECT_FALSE(controller.audioConvertSession()->isProcessing());
	EXPECT_TRUE(sheet.isHidden());
	EXPECT_TRUE(filesIn("out").empty()) << "the unfinished output stayed";
	EXPECT_TRUE(controller.processButton()->isEnabled()) << "the window's contents are usable again";
	EXPECT_EQ(mDelegate.mCloseCount, 0) << "only the conversion stopped";
}

} // namespace ConvertWindowBatchTests
