// The analyzer engine: levels and overviews stored per track and per channel
// file, tracks that need no analysis, assets removed while they are analysed,
// and the events around a run. Levels are checked against sox's own
// measurement of the same files.
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CEventBroadcastRegistry.h"
#include "CMediaAssetAnalyzer.h"
#include "SImportTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetAnalyzerTests {

namespace {

using Lines = std::vector<std::string>;

// Records the analyzer's events as lines ("start <files>", "progress <files>",
// "done") and the fractions of the progress events.
class SAnalyzerRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		auto* asset = event->hasParameter(CMediaAssetAnalyzer::kAssetParameter)
		                  ? static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetAnalyzer::kAssetParameter))
		                  : nullptr;
		switch (event->getKind()) {
		case CMediaAssetAnalyzer::kStartedEventKind:
			mLines.push_back("start " + sAssetText(*asset));
			break;
		case CMediaAssetAnalyzer::kProgressEventKind: {
			Float32 fraction = 0.0f;
			event->getParameter(CMediaAssetAnalyzer::kProgressParameter, kEventParameterTypeFloat32, sizeof(fraction),
			                    &fraction);
			mFractions.push_back(fraction);
			auto* status =
			    static_cast<const CString*>(event->getObjectParameter(CMediaAssetAnalyzer::kStatusParameter));
			mLastStatus = (status != nullptr) ? sImportUTF8(*status) : "";
			// The last buffer's progress may already read 1.0 before the
			// forced end of the track repeats it.
			std::string end = "end " + sAssetText(*asset);
			if ((fraction == 1.0f) && (mLines.empty() || (mLines.back() != end)))
				mLines.push_back(end);
			break;
		}
		case CMediaAssetAnalyzer::kFinishedEventKind:
			mLines.push_back("done");
			mDoneCount++;
			break;
		default:
			return kEventNotHandledError;
		}
		return 0;
	}

	void clear() {
		mLines.clear();
		mFractions.clear();
		mLastStatus.clear();
		mDoneCount = 0;
	}

	Lines mLines;
	std::vector<Float32> mFractions;
	std::string mLastStatus;
	UInt32 mDoneCount = 0;
};

// Counts the assets-updated broadcasts and remembers their sender.
class SUpdateListener : public CEventHandler {
public:
	SUpdateListener() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	UInt64 handleEvent(CEvent* event) override {
		mCount++;
		mSender = event->getObjectParameter(sFourCharCode("NCES"));
		return 0;
	}
	UInt32 mCount = 0;
	const void* mSender = nullptr;
};

// sox's peak and RMS of the whole file (all channels together).
void sSoxLevels(const std::string& file, double& peak, double& rms) {
	std::string output;
	ASSERT_EQ(sRunTool({"sh", "-c", "sox \"" + file + "\" -n stat 2>&1"}, "", &output), 0);
	auto value = [&](const std::string& label) {
		std::string::size_type at = output.find(label);
		EXPECT_NE(at, std::string::npos) << label << " missing in: " << output;
		return (at == std::string::npos) ? -1.0 : std::strtod(output.c_str() + output.find(':', at) + 1, nullptr);
	};
	peak = value("Maximum amplitude");
	rms = value("RMS     amplitude");
}

class CMediaAssetAnalyzerTest : public SImportTest {
public:
	void SetUp() override {
		SImportTest::SetUp();
		ASSERT_TRUE(sHasTool("sox")) << "the analyzer tests make their audio files with sox";
		mAnalyzer.setEventHandler(&mRecorder);
		// The analyzer starts by itself; let its first, empty run end.
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return mRecorder.mDoneCount > 0; }, 10.0));
		mRecorder.clear();
	}

	// A sox-made 16-bit WAVE file at 8 kHz: seconds of a 440 Hz sine per
	// channel at the given volumes. Without dither (sox dithers at random
	// by default), so files made alike hold the same samples.
	void makeFile(const std::string& name, const std::vector<double>& volumes, double seconds = 0.25) {
		std::vector<std::string> arguments = {"sox",
		                                      "-D",
		                                      "-n",
		                                      "-r",
		                                      "8000",
		                                      "-b",
		                                      "16",
		                                      "-c",
		                                      std::to_string(volumes.size()),
		                                      path("audio/" + name),
		                                      "synth",
		                                      std::to_string(seconds)};
		for (size_t i = 0; i < volumes.size(); i++) {
			arguments.push_back("sine");
			arguments.push_back("440");
		}
		// One remix stage gives each channel its own volume.
		arguments.push_back("remix");
		for (size_t i = 0; i < volumes.size(); i++)
			arguments.push_back(std::to_string(i + 1) + "v" + std::to_string(volumes[i]));
		std::filesystem::create_directories(path("audio"));
		ASSERT_EQ(sRunTool(arguments, ""), 0) << "sox could not make " << name;
	}

	// Imports the folder "audio" into a new root library.
	void importAudioFolder() {
		mLibrary = sNewRootLibrary(path("audio"));
		CMediaAssetImporter importer;
		SImportRecorder recorder;
		importer.setEventTarget(&recorder, 0);
		importer.addLibrary(mLibrary.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
		(void)importer.start();
		ASSERT_TRUE(sRunImport(recorder));
	}

	CMediaAsset* asset(const std::string& text) const {
		for (CMediaAsset* asset : mLibrary->getAllMediaAssets())
			if (sAssetText(*asset) == text)
				return asset;
		ADD_FAILURE() << "no asset " << text;
		return nullptr;
	}

	// Adds the assets, wakes the analyzer and runs until its list is done.
	void analyze(const CMediaAssetArray& assets) {
		UInt32 doneCount = mRecorder.mDoneCount;
		mAnalyzer.addMediaAssets(assets);
		mAnalyzer.sleep(0.0);
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return mRecorder.mDoneCount > doneCount; }, 30.0))
		    << "the analyzer did not finish";
	}

	SAnalyzerRecorder mRecorder;
	CMediaAssetAnalyzer mAnalyzer;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
};

CAudioTrackMediaInfo& sTrack(CMediaAsset& asset, UInt32 file, UInt32 track = 0) {
	return *asset.getFileMediaInfoAtIndex(file)->getAudioTrackMediaInfoAtIndex(track);
}

} // namespace

TEST_F(CMediaAssetAnalyzerTest, StoresTheLevelsThatSoxMeasuresAndAnOverview) {
	makeFile("stereo.wav", {0.5, 0.25});
	importAudioFolder();
	CMediaAsset* stereo = asset("stereo.wav");
	ASSERT_NE(stereo, nullptr);
	EXPECT_EQ(sTrack(*stereo, 0).getPeakValue(), -1.0f);
	SUpdateListener updates;

	analyze(CMediaAssetArray(stereo, false));

	double peak = 0.0, rms = 0.0;
	sSoxLevels(path("audio/stereo.wav"), peak, rms);
	CAudioTrackMediaInfo& track = sTrack(*stereo, 0);
	EXPECT_NEAR(track.getPeakValue(), peak, 1e-3);
	EXPECT_NEAR(track.getRMSValue(), rms, 1e-3);
	EXPECT_GT(track.getAudioWaveformOverview().getNumBlocks(), 0u);
	EXPECT_EQ(mRecorder.mLines, Lines({"start stereo.wav", "end stereo.wav", "done"}));
	EXPECT_EQ(mRecorder.mLastStatus, "Analyzing stereo.wav");
	EXPECT_EQ(mRecorder.mFractions.back(), 1.0f);
	EXPECT_EQ(updates.mCount, 1u);
	EXPECT_EQ(updates.mSender, &mAnalyzer);
	EXPECT_TRUE(mLibrary->isModified());
	EXPECT_FALSE(mAnalyzer.isAnalyzing());
}

TEST_F(CMediaAssetAnalyzerTest, SplitAssetStoresEachChannelInItsOwnFile) {
	makeFile("Take.L.wav", {0.5});
	makeFile("Take.R.wav", {0.25});
	importAudioFolder();
	CMediaAsset* take = asset("Take.L.wav+Take.R.wav@0002");
	ASSERT_NE(take, nullptr);

	analyze(CMediaAssetArray(take, false));

	const char* files[] = {"audio/Take.L.wav", "audio/Take.R.wav"};
	for (UInt32 i = 0; i < 2; i++) {
		SCOPED_TRACE(files[i]);
		double peak = 0.0, rms = 0.0;
		sSoxLevels(path(files[i]), peak, rms);
		EXPECT_NEAR(sTrack(*take, i).getPeakValue(), peak, 1e-3);
		EXPECT_NEAR(sTrack(*take, i).getRMSValue(), rms, 1e-3);
	}
	// Both files show the overview of the whole asset.
	CAudioWaveformOverview& left = sTrack(*take, 0).getAudioWaveformOverview();
	CAudioWaveformOverview& right = sTrack(*take, 1).getAudioWaveformOverview();
	EXPECT_GT(left.getNumBlocks(), 0u);
	EXPECT_EQ(left.getNumBlocks(), right.getNumBlocks());
	EXPECT_TRUE(left.getData() == right.getData());
}

TEST_F(CMediaAssetAnalyzerTest, AnalysedTracksAreSkippedAndHalfKnownLevelsAreMeasuredAgain) {
	makeFile("a.wav", {0.5});
	makeFile("b.wav", {0.5});
	importAudioFolder();
	CMediaAsset* a = asset("a.wav");
	CMediaAsset* b = asset("b.wav");
	analyze(CMediaAssetArray(a, false));
	Float32 measuredPeak = sTrack(*a, 0).getPeakValue();

	// a is complete; b has its peak but no RMS.
	mRecorder.clear();
	sTrack(*b, 0).setPeakValue(0.9f);
	CMediaAssetArray both;
	both.add(a);
	both.add(b);
	analyze(both);

	EXPECT_EQ(mRecorder.mLines, Lines({"start b.wav", "end b.wav", "done"}));
	EXPECT_EQ(sTrack(*a, 0).getPeakValue(), measuredPeak);
	EXPECT_NEAR(sTrack(*b, 0).getPeakValue(), measuredPeak, 1e-6);
	EXPECT_NE(sTrack(*b, 0).getRMSValue(), -1.0f);
}

TEST_F(CMediaAssetAnalyzerTest, AssetsWithMissingFilesOrProtectedTracksAreNotAnalysed) {
	makeFile("gone.wav", {0.5});
	makeFile("locked.wav", {0.5});
	importAudioFolder();
	CMediaAsset* gone = asset("gone.wav");
	CMediaAsset* locked = asset("locked.wav");
	std::filesystem::remove(path("audio/gone.wav"));
	gone->updateAvailability();
	sTrack(*locked, 0).setCodecTypeID(sFourCharCode("drms"));
	CMediaAssetArray both;
	both.add(gone);
	both.add(locked);

	analyze(both);

	EXPECT_EQ(mRecorder.mLines, Lines({"done"}));
	EXPECT_EQ(sTrack(*gone, 0).getPeakValue(), -1.0f);
	EXPECT_EQ(sTrack(*locked, 0).getPeakValue(), -1.0f);
}

TEST_F(CMediaAssetAnalyzerTest, RemovingTheAssetBeingAnalysedDropsItsPipelineAndGoesOn) {
	makeFile("long.wav", {0.5}, 5.0);
	makeFile("short.wav", {0.5});
	importAudioFolder();
	CMediaAsset* longAsset = asset("long.wav");
	CMediaAsset* shortAsset = asset("short.wav");
	CMediaAssetArray both;
	both.add(longAsset);
	both.add(shortAsset);
	mAnalyzer.addMediaAssets(both);
	mAnalyzer.sleep(0.0);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return mAnalyzer.isAnalyzing(); }, 10.0));

	CEvent removed(kEventClassCustom, sFourCharCode("AsRm"));
	CMediaAssetArray removedAssets(longAsset, false);
	removed.setObjectParameter(kMediaAssetArrayEventParameter, &removedAssets);
	sendEventToRegisteredHandlers(removed, nullptr);
	EXPECT_FALSE(mAnalyzer.isAnalyzing());

	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return mRecorder.mDoneCount > 0; }, 30.0));
	EXPECT_EQ(mRecorder.mLines, Lines({"start long.wav", "start short.wav", "end short.wav", "done"}));
	EXPECT_EQ(sTrack(*longAsset, 0).getPeakValue(), -1.0f);
	EXPECT_NE(sTrack(*shortAsset, 0).getPeakValue(), -1.0f);
}

// A handler that removed the asset being analysed from the analyzer's own
// events (as a window's delete does) left the analyzer holding it: after the
// forced end of a track it announced a null asset and reached the fatal
// internal check, and after the start of a track it read the freed asset.
// The removal goes as a session's does: the broadcast, then the deletion.
TEST_F(CMediaAssetAnalyzerTest, AHandlerThatRemovesTheAssetBeingAnalysedLeavesTheAnalyzerSound) {
	class SRemovingRecorder : public SAnalyzerRecorder {
	public:
		UInt64 handleEvent(CEvent* event) override {
			UInt64 result = SAnalyzerRecorder::handleEvent(event);
			if ((mTarget == nullptr) || (event->getKind() != mKind) ||
			    (event->getObjectParameter(CMediaAssetAnalyzer::kAssetParameter) != mTarget))
				return result;
			if (mKind == CMediaAssetAnalyzer::kProgressEventKind) {
				Float32 fraction = 0.0f;
				event->getParameter(CMediaAssetAnalyzer::kProgressParameter, kEventParameterTypeFloat32,
				                    sizeof(fraction), &fraction);
				// The forced end of the track comes after its pipeline went.
				if ((fraction != 1.0f) || mAnalyzer->isAnalyzing())
					return result;
			}
			CMediaAsset* target = mTarget;
			mTarget = nullptr;
			CEvent removed(kEventClassCustom, sFourCharCode("AsRm"));
			CMediaAssetArray removedAssets(target, false);
			removed.setObjectParameter(kMediaAssetArrayEventParameter, &removedAssets);
			sendEventToRegisteredHandlers(removed, nullptr);
			mLibrary->removeMediaAsset(target);
			return result;
		}
		OSType mKind = 0;
		CMediaAsset* mTarget = nullptr;
		CMediaAssetLibrary* mLibrary = nullptr;
		const CMediaAssetAnalyzer* mAnalyzer = nullptr;
	};
	struct SCase {
		const char* mName;
		OSType mKind;
		Lines mLines;
	};
	const SCase kCases[] = {
	    {"AtTheStart",
	     CMediaAssetAnalyzer::kStartedEventKind,
	     {"start first.wav", "start second.wav", "end second.wav", "done"}},
	    {"AtTheEnd",
	     CMediaAssetAnalyzer::kProgressEventKind,
	     {"start first.wav", "end first.wav", "start second.wav", "end second.wav", "done"}},
	};
	makeFile("first.wav", {0.5});
	makeFile("second.wav", {0.5});
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		importAudioFolder();
		SRemovingRecorder recorder;
		recorder.mKind = testCase.mKind;
		recorder.mTarget = asset("first.wav");
		recorder.mLibrary = mLibrary.get();
		recorder.mAnalyzer = &mAnalyzer;
		CMediaAsset* second = asset("second.wav");
		mAnalyzer.setEventHandler(&recorder);
		CMediaAssetArray both;
		both.add(recorder.mTarget);
		both.add(second);
		mAnalyzer.addMediaAssets(both);
		mAnalyzer.sleep(0.0);
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return recorder.mDoneCount > 0; }, 30.0));
		mAnalyzer.setEventHandler(&mRecorder);
		EXPECT_EQ(recorder.mTarget, nullptr);
		EXPECT_EQ(recorder.mLines, testCase.mLines);
		EXPECT_NE(sTrack(*second, 0).getPeakValue(), -1.0f);
		EXPECT_EQ(mLibrary->getAllMediaAssets().getCount(), 1u);
	}
}

TEST_F(CMediaAssetAnalyzerTest, EachWakeUpWithAnEmptyListSendsOneFinishedEvent) {
	for (UInt32 wake = 1; wake <= 3; wake++) {
		mAnalyzer.sleep(0.0);
		Platform::MainLoop::runFor(0.1);
		EXPECT_EQ(mRecorder.mDoneCount, wake);
	}
	EXPECT_EQ(mRecorder.mLines, Lines({"done", "done", "done"}));
}

TEST_F(CMediaAssetAnalyzerTest, AStepLeavesTheQuietFlagAsItFoundIt) {
	makeFile("a.wav", {0.5});
	importAudioFolder();
	setSuppressWarningAlerts(false);
	analyze(CMediaAssetArray(asset("a.wav"), false));
	EXPECT_FALSE(getSuppressWarningAlerts());
}
} // namespace CMediaAssetAnalyzerTests
