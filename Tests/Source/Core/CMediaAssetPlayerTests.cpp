// The player against the fake output device: assets play one after another
// with the current-asset and stopped events in order; the loop modes; next
// and previous; a missing file asks, is skipped and playback goes on; an
// asset with video cannot be played and is skipped after the question; an
// output that cannot start ends the request;
// normalising asks before it would clip, with the levels written out, and
// plays every item with its gain; a level analysis measures what sox made;
// assets removed while the player works on them are let go.
#include "CAudioTrackMediaInfo.h"
#include "CEventBroadcastRegistry.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetProcessSettings.h"
#include "CNormalizeSettings.h"
#include "CPlayerItem.h"
#include "CWAVEMediaFile.h"
#include "SPlayerTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetPlayerTests {

namespace {

class CMediaAssetPlayerTests : public SPlayerTest {
public:
	void SetUp() override {
		SPlayerTest::SetUp();
		mPlayer = std::make_unique<CMediaAssetPlayer>();
		mPlayer->setUIInfo(mUI.mInfo, &mRecorder);
	}
	void TearDown() override {
		mPlayer.reset();
		SPlayerTest::TearDown();
	}

	// Assets a.wav, b.wav, ... of one file each, handed to the player.
	void useAssets(const std::vector<std::string>& names) {
		CMediaAssetArray assets;
		for (const std::string& name : names) {
			makeSine(name);
			assets.add(makeAsset({name}));
		}
		mPlayer->setMediaAssets(assets);
		mRecorder.mLines.clear();
	}

	// The largest magnitude that reached the device (32-bit float samples).
	Float32 playedPeak() const {
		Float32 peak = 0.0f;
		for (const std::vector<std::uint8_t>& buffer : mRecording->getBytes()) {
			for (size_t i = 0; i + 4 <= buffer.size(); i += 4) {
				Float32 sample;
				std::memcpy(&sample, buffer.data() + i, 4);
				peak = std::max(peak, std::fabs(sample));
			}
		}
		return peak;
	}

	bool runUntilLines(size_t count, double seconds = 30.0) {
		return sRunUntil([&] { return mRecorder.mLines.size() >= count; }, seconds);
	}

	CScriptedPlayerUI mUI;
	CPlayerEventRecorder mRecorder;
	std::unique_ptr<CMediaAssetPlayer> mPlayer;
};

using Lines = std::vector<std::string>;

TEST_F(CMediaAssetPlayerTests, ThreeAssetsPlayInOrderThenTheFirstBecomesCurrentAndPlaybackStops) {
	useAssets({"a.wav", "b.wav", "c.wav"});
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(4));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset c.wav", "asset a.wav", "stopped"}));
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateCheckFiles));
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
	EXPECT_GT(mRecorder.mProgressCount, 0u);
	EXPECT_FALSE(mRecording->getBytes().empty()) << "nothing reached the device";
	EXPECT_TRUE(mUI.mQuestions.empty());

	// A second start plays the list again from its first item.
	mRecorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(4));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset c.wav", "asset a.wav", "stopped"}));
}

// Without an output device every item of a request failed to start in turn,
// each failure reported (an alert per file), and a second start then did
// nothing, every item marked unplayable. The first failure to start ends
// the request at the first item; the next request tries again.
TEST_F(CMediaAssetPlayerTests, AnOutputThatCannotStartEndsTheRequestAndTheNextRequestTriesAgain) {
	Platform::FakeAudioOutputDevice::Options options;
	options.mHasDevice = false;
	auto fake = Platform::FakeAudioOutputDevice::sFactory(options, mRecording);
	auto made = std::make_shared<int>(0);
	Platform::AudioOutput::setDeviceFactory([fake, made] {
		++*made;
		return fake();
	});
	useAssets({"a.wav", "b.wav", "c.wav"});
	for (const char* request : {"first request", "second request"}) {
		SCOPED_TRACE(request);
		mRecorder.mLines.clear();
		*made = 0;
		ASSERT_EQ(mPlayer->start(), 0u);
		ASSERT_TRUE(sRunUntil([&] {
			return std::find(mRecorder.mLines.begin(), mRecorder.mLines.end(), "stopped") != mRecorder.mLines.end();
		}));
		EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "stopped"}));
		EXPECT_EQ(*made, 1) << "outputs made";
		EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateCheckFiles));
		EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
		EXPECT_TRUE(mUI.mQuestions.empty());
	}
}

TEST_F(CMediaAssetPlayerTests, SettingAssetsAnnouncesTheFirstAndNoAssetsStopAtOnce) {
	makeSine("a.wav");
	CMediaAssetArray assets;
	assets.add(makeAsset({"a.wav"}));
	mPlayer->setMediaAssets(assets);
	mPlayer->setMediaAssets(CMediaAssetArray());
	ASSERT_EQ(mPlayer->start(), 0u);
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "asset none", "stopped"}));
}

TEST_F(CMediaAssetPlayerTests, LoopingAllRestartsTheListAfterTheLastItem) {
	useAssets({"a.wav", "b.wav", "c.wav"});
	mPlayer->setLoopMode(CMediaAssetPlayer::kLoopModeAll);
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(5));
	mPlayer->pause();
	EXPECT_EQ(Lines(mRecorder.mLines.begin(), mRecorder.mLines.begin() + 5),
	          (Lines{"asset b.wav", "asset c.wav", "asset a.wav", "asset b.wav", "asset c.wav"}));
}

TEST_F(CMediaAssetPlayerTests, LoopingAllWithOneItemLoopsInTheOutputAndReportsNoEnd) {
	useAssets({"a.wav"});
	mPlayer->setLoopMode(CMediaAssetPlayer::kLoopModeAll);
	ASSERT_EQ(mPlayer->start(), 0u);
	// The 50 ms asset is played over and over: far more pulls than one pass
	// needs, and still the same item playing.
	ASSERT_TRUE(sRunUntil([&] { return mRecording->getPullCount() > 200; }));
	sRunUntil([] { return false; }, 0.3);
	EXPECT_TRUE(mRecorder.mLines.empty());
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStatePlaying));
	mPlayer->stop();
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav"}));
}

TEST_F(CMediaAssetPlayerTests, LoopingOneReplaysTheCurrentItemOnNextAndPrevious) {
	useAssets({"a.wav", "b.wav"});
	mPlayer->setLoopMode(CMediaAssetPlayer::kLoopModeOne);
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(sRunUntil([&] { return mPlayer->getState() == CMediaAssetPlayer::kStatePlaying; }));
	mPlayer->playNextItem();
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
	mPlayer->playPreviousItem();
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "asset a.wav"}));
	sRunUntil([] { return false; }, 0.3);
	EXPECT_EQ(mRecorder.mLines.size(), 2u) << "the item ended although it loops";
	mPlayer->pause();
}

TEST_F(CMediaAssetPlayerTests, NextAndPreviousWithoutLooping) {
	useAssets({"a.wav", "b.wav"});
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(sRunUntil([&] { return mPlayer->getState() == CMediaAssetPlayer::kStatePlaying; }));
	mPlayer->playNextItem();
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 1);
	mPlayer->playPreviousItem();
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
	// Before the first item: the list ends.
	mPlayer->playPreviousItem();
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset a.wav", "asset a.wav", "stopped"}));
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateCheckFiles));
}

TEST_F(CMediaAssetPlayerTests, MovingThePlayHeadPreparesTheCurrentItem) {
	useAssets({"a.wav", "b.wav"});
	EXPECT_NEAR(mPlayer->getCurrentItemDuration().getSecondCount(), 0.05f, 1e-4);
	ASSERT_EQ(mPlayer->startPlaybackHeadMove(), 0u);
	CTimeInfo time(CTimeInfo::kFormatSamples, 1000, 44100.0f);
	ASSERT_EQ(mPlayer->setPlaybackHead(time, true), 0u);
	EXPECT_EQ(mPlayer->getPlaybackHead(), time);
	ASSERT_EQ(mPlayer->finishPlaybackHeadMove(), 0u);
	EXPECT_TRUE(mUI.mQuestions.empty());
	// The primed slice from the new place reached the device.
	EXPECT_TRUE(sRunUntil([&] { return !mRecording->getBytes().empty(); }));
}

TEST_F(CMediaAssetPlayerTests, StopLeavesTheFirstItemReadyToPlay) {
	useAssets({"a.wav", "b.wav"});
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(sRunUntil([&] {
		return (mPlayer->getState() == CMediaAssetPlayer::kStatePlaying) && (mPlayer->getCurrentItemIndex() == 1);
	}));
	mPlayer->stop();
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateSetupPlay));
	EXPECT_EQ(mPlayer->getCurrentItemIndex(), 0);
	ASSERT_FALSE(mRecorder.mLines.empty());
	EXPECT_EQ(mRecorder.mLines.back(), "asset a.wav");
	mRecorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(3));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset a.wav", "stopped"}));
}

TEST_F(CMediaAssetPlayerTests, AMissingFileIsReportedAndSkippedAndPlaybackGoesOn) {
	useAssets({"a.wav", "b.wav", "c.wav"});
	ASSERT_EQ(std::remove(path("b.wav").c_str()), 0);
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(4));
	EXPECT_EQ(mUI.mQuestions, (Lines{"cantFindFile b.wav"}));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset c.wav", "asset a.wav", "stopped"}));
}

// A FIFO in a file's place blocked the player for good when it opened it:
// pipes and devices under an asset's file name are reported as files that
// cannot be found and skipped, never opened.
TEST_F(CMediaAssetPlayerTests, APipeInPlaceOfAFileIsReportedAndSkippedWithoutBeingOpened) {
	useAssets({"a.wav", "b.wav", "c.wav"});
	ASSERT_EQ(std::remove(path("b.wav").c_str()), 0);
	ASSERT_EQ(::mkfifo(path("b.wav").c_str(), 0600), 0);
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(4));
	EXPECT_EQ(mUI.mQuestions, (Lines{"cantFindFile b.wav"}));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset b.wav", "asset c.wav", "asset a.wav", "stopped"}));
}

TEST_F(CMediaAssetPlayerTests, AMissingLibraryFolderIsReportedForEveryAsset) {
	useAssets({"a.wav"});
	mLibrary->setLocation(CFolderX(CURLX(CString((mFolder + "/gone").c_str()), true, CURLX::kPathStylePOSIX)));
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(2));
	EXPECT_EQ(mUI.mQuestions, (Lines{"cantFindFile a.wav"}));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "stopped"}));
}

TEST_F(CMediaAssetPlayerTests, AnAssetWithVideoAsksAndIsSkipped) {
	makeSine("a.wav");
	makeSine("v.wav");
	CMediaAsset* video = makeAsset({"v.wav"});
	video->getFileMediaInfoAtIndex(0)->newVideoTrackMediaInfo();
	CMediaAssetArray assets;
	assets.add(video);
	assets.add(makeAsset({"a.wav"}));
	mPlayer->setMediaAssets(assets);
	mRecorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(3));
	EXPECT_EQ(mUI.mQuestions, (Lines{"cantPlayAsset v.wav"}));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "asset v.wav", "stopped"}));
}

// Normalising with known levels: the clipping question's texts and what
// each answer does.
struct SClipCase {
	const char* mName;
	SInt32 mMethod;
	Float32 mTarget;
	Float32 mPeak;
	Float32 mRMS;
	UInt32 mAnswer;
	const char* mQuestion;
	Float32 mGain;
};

const SClipCase kClipCases[] = {
    {"PeakAboveFullScaleUseMaximum", CNormalizeSettings::kMethodPeak, 1.2f, 0.5f, 0.1f,
     CMediaAssetPlayer::kClipAnswerUseMaximum, "normalizeWillClip 1.6dB/120.0% 0.0dB/100.0%", 2.0f},
    {"PeakAboveFullScaleKeep", CNormalizeSettings::kMethodPeak, 1.2f, 0.5f, 0.1f,
     CMediaAssetPlayer::kClipAnswerKeepLevel, "normalizeWillClip 1.6dB/120.0% 0.0dB/100.0%", 2.4f},
    {"RMSWouldClipUseMaximum", CNormalizeSettings::kMethodRMS, 0.2f, 0.9f, 0.1f,
     CMediaAssetPlayer::kClipAnswerUseMaximum, "normalizeWillClip -14.0dB/20.0% -19.1dB/11.1%", 1.0f / 0.9f},
    {"RMSWouldClipKeep", CNormalizeSettings::kMethodRMS, 0.2f, 0.9f, 0.1f, CMediaAssetPlayer::kClipAnswerKeepLevel,
     "normalizeWillClip -14.0dB/20.0% -19.1dB/11.1%", 2.0f},
    {"PeakBelowFullScaleAsksNothing", CNormalizeSettings::kMethodPeak, 0.8f, 0.5f, 0.1f, 0, nullptr, 1.6f},
};

class CMediaAssetPlayerClipTests : public CMediaAssetPlayerTests, public testing::WithParamInterface<SClipCase> {};

TEST_P(CMediaAssetPlayerClipTests, AsksWithTheLevelsWrittenOutAndAppliesTheAnswer) {
	const SClipCase& c = GetParam();
	makeSine("a.wav");
	CMediaAsset* asset = makeAsset({"a.wav"});
	CAudioTrackMediaInfo* track = asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	track->setPeakValue(c.mPeak);
	track->setRMSValue(c.mRMS);
	CMediaAssetArray assets;
	assets.add(asset);
	mPlayer->setMediaAssets(assets);

	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = c.mMethod;
	settings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	settings.mNormalizeSettings.mTargetLevel = c.mTarget;
	mPlayer->setMediaAssetProcessSettings(&settings);
	mUI.mClipAnswer = c.mAnswer;
	mRecorder.mLines.clear();

	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(2));
	if (c.mQuestion != nullptr)
		EXPECT_EQ(mUI.mQuestions, (Lines{c.mQuestion}));
	else
		EXPECT_TRUE(mUI.mQuestions.empty());
	EXPECT_NEAR(mPlayer->getItemGain(0), c.mGain, 1e-4);
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "stopped"}));
	// The sine's real peak is 0.5; the device heard it with the gain.
	EXPECT_NEAR(playedPeak(), 0.5f * c.mGain, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMediaAssetPlayerClipTests, testing::ValuesIn(kClipCases),
                         [](const testing::TestParamInfo<SClipCase>& info) { return info.param.mName; });

TEST_F(CMediaAssetPlayerTests, CancellingTheClippingQuestionStopsPlayback) {
	makeSine("a.wav");
	CMediaAsset* asset = makeAsset({"a.wav"});
	asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setPeakValue(0.5f);
	asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setRMSValue(0.1f);
	CMediaAssetArray assets;
	assets.add(asset);
	mPlayer->setMediaAssets(assets);
	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mTargetLevel = 1.2f;
	mPlayer->setMediaAssetProcessSettings(&settings);
	mUI.mClipAnswer = CMediaAssetPlayer::kClipAnswerCancel;
	mRecorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(1));
	EXPECT_EQ(mRecorder.mLines, (Lines{"stopped"}));
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateWaitingForAnswer));
}

// An asset without levels is measured first; the levels go into its tracks
// and its gain follows from them. sox made the sine at half scale.
TEST_F(CMediaAssetPlayerTests, NormalisingMeasuresAssetsWithoutLevels) {
	makeSine("a.wav", "0.2", "0.5");
	CMediaAsset* asset = makeAsset({"a.wav"});
	CAudioTrackMediaInfo* track = asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	ASSERT_EQ(track->getPeakValue(), -1.0f);
	CMediaAssetArray assets;
	assets.add(asset);
	mPlayer->setMediaAssets(assets);
	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = true;
	settings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	settings.mNormalizeSettings.mTargetLevel = 1.0f;
	mPlayer->setMediaAssetProcessSettings(&settings);
	mRecorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(runUntilLines(2));
	EXPECT_EQ(mRecorder.mLines, (Lines{"asset a.wav", "stopped"}));
	EXPECT_NEAR(track->getPeakValue(), 0.5f, 0.01f);
	EXPECT_NEAR(track->getRMSValue(), 0.5f / std::sqrt(2.0f), 0.01f);
	EXPECT_NEAR(mPlayer->getItemGain(0), 1.0f / track->getPeakValue(), 1e-4);
	EXPECT_TRUE(mUI.mQuestions.empty());
}

// Assets removed from the session while the player plays or holds them
// queued: the player used to keep its items on the freed assets (it did not
// listen for the assets-removed broadcast), so the next step read freed
// memory. Each removal is broadcast and the assets are then deleted, as the
// session does; the player stops, announces the first asset left and plays
// what is left when started again. A removal from within the handler of
// the player's own event waits for the end of the step that sent it.
struct SRemovalCase {
	const char* mName;
	std::vector<std::string> mRemoved;
	// When to remove: from the main loop once the player plays the item at
	// mIndex (or analyses it, with mNormalize), or, with mTrigger, inside the
	// handler of the event written as that line.
	SInt32 mIndex;
	const char* mTrigger;
	bool mNormalize;
	std::vector<std::string> mLines;
	std::vector<std::string> mReplayLines;
};

const SRemovalCase kRemovalCases[] = {
    {"the playing asset",
     {"a.wav"},
     0,
     nullptr,
     false,
     {"asset b.wav", "stopped"},
     {"asset c.wav", "asset b.wav", "stopped"}},
    {"a queued asset",
     {"c.wav"},
     0,
     nullptr,
     false,
     {"asset a.wav", "stopped"},
     {"asset b.wav", "asset a.wav", "stopped"}},
    {"every asset",
     {"a.wav", "b.wav", "c.wav"},
     1,
     nullptr,
     false,
     {"asset b.wav", "asset none", "stopped"},
     {"stopped"}},
    {"an asset the player does not hold",
     {"x.wav"},
     0,
     nullptr,
     false,
     {"asset b.wav", "asset c.wav", "asset a.wav", "stopped"},
     {"asset b.wav", "asset c.wav", "asset a.wav", "stopped"}},
    {"the asset its own event announces",
     {"b.wav"},
     0,
     "asset b.wav",
     false,
     {"asset b.wav", "asset a.wav", "stopped"},
     {"asset c.wav", "asset a.wav", "stopped"}},
    {"an asset while the list is analysed",
     {"b.wav"},
     1,
     nullptr,
     true,
     {"asset a.wav", "stopped"},
     {"asset c.wav", "asset a.wav", "stopped"}},
};

void PrintTo(const SRemovalCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMediaAssetPlayerRemovalTests : public CMediaAssetPlayerTests,
                                      public testing::WithParamInterface<SRemovalCase> {};

// The recorder that removes the assets when it writes the trigger line.
class CRemovingPlayerEventRecorder : public CPlayerEventRecorder {
public:
	UInt64 handleEvent(CEvent* event) override {
		size_t lineCount = mLines.size();
		UInt64 result = CPlayerEventRecorder::handleEvent(event);
		if ((mTrigger != nullptr) && (mLines.size() > lineCount) && (mLines.back() == mTrigger) && !mRemoved) {
			mRemoved = true;
			mRemove();
		}
		return result;
	}

	const char* mTrigger = nullptr;
	bool mRemoved = false;
	std::function<void()> mRemove;
};

TEST_P(CMediaAssetPlayerRemovalTests, ThePlayerLetsGoOfRemovedAssets) {
	const SRemovalCase& testCase = GetParam();
	CRemovingPlayerEventRecorder recorder;
	mPlayer->setUIInfo(mUI.mInfo, &recorder);
	std::map<std::string, CMediaAsset*> byName;
	CMediaAssetArray assets;
	for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
		makeSine(name, "0.3");
		byName[name] = makeAsset({name});
		assets.add(byName[name]);
	}
	makeSine("x.wav");
	byName["x.wav"] = makeAsset({"x.wav"});
	CMediaAssetProcessSettings settings;
	settings.mNormalizeEnabled = testCase.mNormalize;
	settings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	mPlayer->setMediaAssetProcessSettings(&settings);
	mPlayer->setMediaAssets(assets);
	recorder.mLines.clear();

	recorder.mRemove = [&] {
		CMediaAssetArray removed;
		for (const std::string& name : testCase.mRemoved)
			removed.add(byName.at(name));
		CEvent event(kEventClassCustom, sFourCharCode("AsRm"));
		event.setObjectParameter(kMediaAssetArrayEventParameter, &removed);
		sendEventToRegisteredHandlers(event, nullptr);
		for (CMediaAsset* asset : removed)
			mLibrary->removeMediaAsset(asset);
	};
	recorder.mTrigger = testCase.mTrigger;
	ASSERT_EQ(mPlayer->start(), 0u);
	if (testCase.mTrigger == nullptr) {
		UInt32 state =
		    testCase.mNormalize ? UInt32(CMediaAssetPlayer::kStateAnalyzing) : UInt32(CMediaAssetPlayer::kStatePlaying);
		ASSERT_TRUE(sRunUntil(
		    [&] { return (mPlayer->getState() == state) && (mPlayer->getCurrentItemIndex() == testCase.mIndex); }));
		recorder.mRemoved = true;
		recorder.mRemove();
	}
	ASSERT_TRUE(sRunUntil([&] { return recorder.mRemoved && (recorder.mLines.size() >= testCase.mLines.size()); }));
	// Nothing more happens on its own once the player has stopped.
	sRunUntil([] { return false; }, 0.2);
	EXPECT_EQ(recorder.mLines, testCase.mLines);
	EXPECT_EQ(mPlayer->getState(), UInt32(CMediaAssetPlayer::kStateCheckFiles));

	recorder.mLines.clear();
	ASSERT_EQ(mPlayer->start(), 0u);
	ASSERT_TRUE(sRunUntil([&] { return recorder.mLines.size() >= testCase.mReplayLines.size(); }));
	EXPECT_EQ(recorder.mLines, testCase.mReplayLines);
	EXPECT_TRUE(mUI.mQuestions.empty());
	mPlayer->setUIInfo(mUI.mInfo, &mRecorder);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMediaAssetPlayerRemovalTests, testing::ValuesIn(kRemovalCases),
                         [](const testing::TestParamInfo<SRemovalCase>& info) {
	                         std::string name;
	                         for (const char* c = info.param.mName; *c != 0; c++)
		                         name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
	                         return name;
                         });

} // namespace
} // namespace CMediaAssetPlayerTests
