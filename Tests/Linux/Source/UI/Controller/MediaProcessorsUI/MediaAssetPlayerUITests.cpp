// The player's questions as the user meets them: real playback (on the fake
// output device) of sox-made files provokes each alert, whose texts are
// checked and whose buttons are clicked; the answers move the player on,
// set its gain or stop it. Also the sheet requests and the movie view.
#include "SEngineFeedbackTestSupport.h"

#include "AlertAdditions.h"
#include "CApplication.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaAssetPlayer.h"
#include "CNormalizeSettings.h"
#include "Dates.h"
#include "FakeAudioOutputDevice.h"
#include "MainLoop.h"
#include "MediaAssetPlayerUI.h"
#include "SDateTime.h"
#include "SRecordedLog.h"

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetPlayerUITests {

namespace {

using Lines = std::vector<std::string>;

class SRecordingPlayerDelegate : public MediaAssetPlayerUIHandler {
public:
	void mediaAssetPlayerShowSheet() override { mLines.push_back("show"); }
	void mediaAssetPlayerHideSheet() override { mLines.push_back("hide"); }
	Lines mLines;
};

// The player's events: "asset <name>" or "asset none" for 'Ply5',
// "stopped" for 'Ply2'.
class SPlayerEventRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		switch (event->getKind()) {
		case CMediaAssetPlayer::kCurrentAssetChangedEventKind: {
			auto* asset = static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetPlayer::kAssetParameter));
			mLines.push_back((asset != nullptr) ? "asset " + sUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename())
			                                    : std::string("asset none"));
			break;
		}
		case CMediaAssetPlayer::kStoppedEventKind:
			mLines.push_back("stopped");
			break;
		default:
			break;
		}
		return 0;
	}
	Lines mLines;
};

class MediaAssetPlayerUITests : public testing::Test {
protected:
	void SetUp() override {
		sStartFeedbackEngine();
		HVWindow::setColorRegistry(&mRegistry);
		mWindow = std::make_unique<HVWindow>();
		mWindow->resize(600, 400);
		mMovieView = new QWidget(mWindow.get());
		mMovieView->setVisible(false);
		mWindow->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
		mObjects.mDelegate = &mDelegate;
		mObjects.mWindow = mWindow.get();
		mObjects.mMovieView = mMovieView;

		mFolder = sFreshTestFolder();
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
		mRecording = std::make_shared<Platform::FakeAudioOutputDevice::Recording>();
		Platform::AudioOutput::setDeviceFactory(
		    Platform::FakeAudioOutputDevice::sFactory(Platform::FakeAudioOutputDevice::Options(), mRecording));
		mPlayer = std::make_unique<CMediaAssetPlayer>();
		mPlayer->setUIInfo(makeMediaAssetPlayerUIInfo(mObjects), &mRecorder);
	}
	void TearDown() override {
		mPlayer.reset();
		Platform::AudioOutput::setDeviceFactory({});
		mWindow.reset();
		HVWindow::setColorRegistry(nullptr);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// A short sox-made sine and its asset.
	CMediaAsset* addAsset(const std::string& name) {
		EXPECT_TRUE(sHasTool("sox")) << "sox is needed to make the audio of these tests";
		EXPECT_EQ(sRunTool({"sox", "-R", "-n", "-b", "16", "-r", "44100", "-c", "2", path(name), "synth", "0.05",
		                    "sine", "440", "vol", "0.5"},
		                   ""),
		          0);
		auto* asset = new CMediaAsset(mLibrary.get());
		CFileX file(CURLX(CString(path(name).c_str()), false, CURLX::kPathStylePOSIX));
		auto* info = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(file, *info, metadata)) << name;
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		mAssets.add(asset);
		return asset;
	}

	void play() {
		mPlayer->setMediaAssets(mAssets);
		mRecorder.mLines.clear();
		ASSERT_EQ(mPlayer->start(), 0u);
	}

	QMessageBox* waitForAlert() {
		QMessageBox* found = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    for (QMessageBox* alert : mWindow->findChildren<QMessageBox*>())
				    if (alert->isVisible())
					    found = alert;
			    return found != nullptr;
		    },
		    20000);
		return found;
	}

	bool waitForStop() {
		(void)QTest::qWaitFor(
		    [&] {
			    return std::find(mRecorder.mLines.begin(), mRecorder.mLines.end(), "stopped") != mRecorder.mLines.end();
		    },
		    30000);
		return std::find(mRecorder.mLines.begin(), mRecorder.mLines.end(), "stopped") != mRecorder.mLines.end();
	}

	CColorRegistry mRegistry;
	std::unique_ptr<HVWindow> mWindow;
	QWidget* mMovieView = nullptr;
	SRecordingPlayerDelegate mDelegate;
	SMediaAssetPlayerUIObjects mObjects;
	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	CMediaAssetArray mAssets;
	std::shared_ptr<Platform::FakeAudioOutputDevice::Recording> mRecording;
	SPlayerEventRecorder mRecorder;
	std::unique_ptr<CMediaAssetPlayer> mPlayer;
};

TEST_F(MediaAssetPlayerUITests, AMissingFileIsToldAndPlaybackGoesOnWithTheNextAsset) {
	addAsset("a.wav");
	addAsset("b.wav");
	ASSERT_EQ(std::remove(path("a.wav").c_str()), 0);
	play();
	QMessageBox* alert = waitForAlert();
	ASSERT_NE(alert, nullptr);
	EXPECT_EQ(mDelegate.mLines.back(), "hide");
	EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
	EXPECT_EQ(alert->icon(), QMessageBox::Information);
	EXPECT_EQ(alert->text(), "The file \"a.wav\" cannot be found.");
	EXPECT_EQ(sShownAlert(*alert).mTitles, QStringList({"OK"}));
	EXPECT_EQ(alert->checkBox(), nullptr);
	sClickAlertButton(*alert, 0, false);
	ASSERT_TRUE(waitForStop());
	// b.wav played; at the end the player is back at the first asset.
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset a.wav", "stopped"}));
	EXPECT_FALSE(mRecording->getBytes().empty()) << "b.wav was not played";
}

// An asset with a video track would need a movie, which cannot be made.
TEST_F(MediaAssetPlayerUITests, AnAssetThatCannotBePlayedIsToldWithTheProgramsNameAndSkipped) {
	addAsset("v.wav")->getFileMediaInfoAtIndex(0)->newVideoTrackMediaInfo();
	play();
	QMessageBox* alert = waitForAlert();
	ASSERT_NE(alert, nullptr);
	QString appName = QString::fromStdString(sUTF8(CApplication::getName()));
	EXPECT_EQ(alert->text(), appName + " cannot play \"v.wav\".");
	EXPECT_FALSE(alert->informativeText().contains('<'));
	sClickAlertButton(*alert, 0, false);
	ASSERT_TRUE(waitForStop());
	EXPECT_EQ(mRecorder.mLines.back(), "stopped");
}

CString sLevelText(Float32 level) {
	return CAudioTrackMediaInfo::getLevelDecibelString(level, 1.0f) + CString("/") +
	       CAudioTrackMediaInfo::getLevelPercentString(level, 1.0f);
}

// The sine's peak (0.5) is measured first; 1.5 would clip. The first button
// plays at the largest level that does not clip, the second at the setting,
// the third stops.
TEST_F(MediaAssetPlayerUITests, TheClippingAlertAnswersByTheClickedButton) {
	struct SCase {
		int mButton;
		bool mPlays;
		Float32 mGain;
	};
	static const SCase kCases[] = {{0, true, 2.0f}, {1, true, 3.0f}, {2, false, 1.0f}};
	addAsset("a.wav");
	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	settings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	settings.mNormalizeSettings.mTargetLevel = 1.5f;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mButton);
		mPlayer = std::make_unique<CMediaAssetPlayer>();
		mPlayer->setUIInfo(makeMediaAssetPlayerUIInfo(mObjects), &mRecorder);
		mPlayer->setMediaAssetProcessSettings(&settings);
		mDelegate.mLines.clear();
		play();
		QMessageBox* alert = waitForAlert();
		ASSERT_NE(alert, nullptr);
		// The measuring pass asked for its sheet; the question hid it.
		EXPECT_EQ(mDelegate.mLines.front(), "show");
		EXPECT_EQ(mDelegate.mLines.back(), "hide");
		EXPECT_EQ(alert->text(),
		          "Playing normalized to " + QString::fromStdString(sUTF8(sLevelText(1.5f))) + " will clip.");
		EXPECT_EQ(alert->informativeText(),
		          "The largest level that does not clip is " + QString::fromStdString(sUTF8(sLevelText(1.0f))) + ".");
		EXPECT_EQ(sShownAlert(*alert).mTitles, QStringList({"Prevent Clipping", "Keep Setting", "Stop"}));
		sClickAlertButton(*alert, testCase.mButton, false);
		ASSERT_TRUE(waitForStop());
		if (testCase.mPlays) {
			EXPECT_NEAR(mPlayer->getItemGain(0), testCase.mGain, 0.01f);
			EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "stopped"}));
		} else
			EXPECT_EQ(mRecorder.mLines, (Lines{"stopped"}));
		// Measured once: the asset keeps its peak, so clear it for the next.
		mAssets[0]->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setPeakValue(-1.0f);
		mAssets[0]->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setRMSValue(-1.0f);
	}
}

// A response tag outside the clipping question's table used to call
// nothing, leaving the player waiting for good. Now it stops playback.
TEST_F(MediaAssetPlayerUITests, ATagOutsideTheClippingTableStopsPlayback) {
	addAsset("a.wav");
	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	settings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	settings.mNormalizeSettings.mTargetLevel = 1.5f;
	SMediaAssetPlayerUIInfo info = makeMediaAssetPlayerUIInfo(mObjects);
	info.mShowNormalizeWillClipProc = [](void*, CMediaAssetPlayer& player, const CString&, const CString&) {
		Platform::MainLoop::post(
		    [&player] { answerPlayerNormalizeWillClipAlert(player, kAlertFirstButtonReturn + 3); });
	};
	mPlayer->setUIInfo(info, &mRecorder);
	mPlayer->setMediaAssetProcessSettings(&settings);
	play();
	ASSERT_TRUE(waitForStop()) << "the player kept waiting";
	EXPECT_EQ(mRecorder.mLines, (Lines{"stopped"}));
}

TEST_F(MediaAssetPlayerUITests, ShowRequestsReachTheDelegateAtMostOncePerTenthOfASecond) {
	SMediaAssetPlayerUIInfo info = makeMediaAssetPlayerUIInfo(mObjects);
	struct SStep {
		Float64 mTime;
		size_t mShows;
	};
	// The clock set here keeps running, so on a loaded machine each request
	// reads a little later than set: the steps leave room for that either
	// side of the 0.1 s.
	static const SStep kSteps[] = {{500.0, 1}, {500.02, 1}, {500.5, 2}, {500.52, 2}, {501.0, 3}};
	for (const SStep& step : kSteps) {
		SCOPED_TRACE(step.mTime);
		sSetCurrentTime(step.mTime);
		showPlayerSheetUI(info);
		EXPECT_EQ(mDelegate.mLines.size(), step.mShows);
	}
	sSetCurrentTime(Platform::currentAbsoluteTime());
	hidePlayerSheetUI(info);
	EXPECT_EQ(mDelegate.mLines.back(), "hide");
}

TEST_F(MediaAssetPlayerUITests, AMovieRequestIsReportedOnceAndTheMovieViewShowsEitherWay) {
	SRecordedLog::shared().clear();
	setQuickTimeMovieUI(mObjects, false);
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty());
	EXPECT_TRUE(mMovieView->isVisible());

	mMovieView->setVisible(false);
	setQuickTimeMovieUI(mObjects, true);
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	const std::string& report = SRecordedLog::shared().mErrors[0];
	EXPECT_NE(report.find("when creating QTMovie"), std::string::npos) << report;
	EXPECT_NE(report.find("setQuickTimeMovieUI"), std::string::npos) << report;
	EXPECT_TRUE(mMovieView->isVisible());
}

} // namespace
} // namespace MediaAssetPlayerUITests
