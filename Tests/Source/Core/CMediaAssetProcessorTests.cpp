// The batch processor, run headless on the main loop over sox-made sources:
// the outputs it writes, the messages of silent mode, the events in order
// with totals that add up, and questions answered by a scripted window.
#include "AudioCodecRegistrations.h"
#include "CApplication.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CNormalizeSettings.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferences.h"
#include "CSD2MediaFile.h"
#include "CSplitAudioFileRegistry.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "ID3MetadataItems.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SDamagedSources.h"
#include "SFifoSwapReadType.h"
#include "SFifoWatchdog.h"
#include "STextTestSupport.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetProcessorTests {

namespace {

void sStartEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterID3MetadataItems();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// The errors logged since the test began: the message inside the report's
// quotes, and the function named by the report.
struct SReport {
	std::string mMessage;
	std::string mFunction;
};

std::vector<SReport>& sReports() {
	static std::vector<SReport>* sList = [] {
		auto* list = new std::vector<SReport>;
		sAddErrorProc(
		    [](const CString& text, void* userData) {
			    std::string line = sUTF8(text);
			    SReport report;
			    size_t open = line.find(" - error \"");
			    size_t close = line.rfind("\", in ");
			    if ((open != std::string::npos) && (close != std::string::npos) && (close > open))
				    report.mMessage = line.substr(open + 10, close - open - 10);
			    size_t in = line.rfind(", in ");
			    size_t parens = line.rfind("()");
			    if ((in != std::string::npos) && (parens != std::string::npos) && (parens > in))
				    report.mFunction = line.substr(in + 5, parens - in - 5);
			    static_cast<std::vector<SReport>*>(userData)->push_back(report);
		    },
		    list);
		return list;
	}();
	return *sList;
}

// The warnings logged since the test began, whole.
std::vector<std::string>& sWarnings() {
	static std::vector<std::string>* sList = [] {
		auto* list = new std::vector<std::string>;
		sAddWarningProc(
		    [](const CString& text, void* userData) {
			    static_cast<std::vector<std::string>*>(userData)->push_back(sUTF8(text));
		    },
		    list);
		return list;
	}();
	return *sList;
}

// sox's overall peak level in dB.
Float64 sSoxPeakDecibels(const std::string& file) {
	std::string output;
	EXPECT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n stats 2>&1", file}, "", &output), 0);
	size_t at = output.find("Pk lev dB");
	EXPECT_NE(at, std::string::npos) << output;
	return (at == std::string::npos) ? 0.0 : std::stod(output.substr(at + 9));
}

// Records the processor's events as lines ("Pro1 Processing 2 assets",
// "Pro2", "Pro4 <asset>", "Pro5"; progress events are kept apart) and the
// reporting mode seen during each.
class SProcessorRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		mReportingModes.push_back(gErrorReportingMode);
		OSType kind = OSType(event->getID() & 0xFFFFFFFF);
		switch (kind) {
		case CMediaAssetProcessor::kStartedEventKind:
			mLines.push_back("Pro1 " + sUTF8(*static_cast<const CString*>(
			                               event->getObjectParameter(CMediaAssetProcessor::kStartTextParameter))));
			break;
		case CMediaAssetProcessor::kItemReadyEventKind:
			mLines.push_back("Pro2");
			break;
		case CMediaAssetProcessor::kProgressEventKind: {
			auto time = [event](OSType key) {
				return static_cast<const CTimeInfo*>(event->getObjectParameter(key))->getSecondCount();
			};
			mLastItemPosition = time(CMediaAssetProcessor::kItemPositionParameter);
			mLastItemDuration = time(CMediaAssetProcessor::kItemDurationParameter);
			mLastTotalPosition = time(CMediaAssetProcessor::kTotalPositionParameter);
			mLastTotalDuration = time(CMediaAssetProcessor::kTotalDurationParameter);
			mLastStatus = sUTF8(
			    *static_cast<const CString*>(event->getObjectParameter(CMediaAssetProcessor::kStatusTextParameter)));
			std::string description = sUTF8(*static_cast<const CString*>(
			    event->getObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter)));
			if (mDescriptions.empty() || (mDescriptions.back() != description))
				mDescriptions.push_back(description);
			mProgressCount++;
			break;
		}
		case CMediaAssetProcessor::kItemDoneEventKind: {
			auto* asset = static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetProcessor::kAssetParameter));
			// At the end of an item the forced progress shows it whole.
			EXPECT_NEAR(mLastItemPosition, mLastItemDuration, 0.01);
			mLines.push_back("Pro4 " + sUTF8(asset->getFilenamesString()));
			break;
		}
		case CMediaAssetProcessor::kFinishedEventKind:
			mLines.push_back("Pro5");
			mFinished = true;
			break;
		default:
			break;
		}
		return 0;
	}

	void reset() {
		mLines.clear();
		mReportingModes.clear();
		mProgressCount = 0;
		mFinished = false;
		mDescriptions.clear();
	}

	std::vector<std::string> mLines;
	std::vector<UInt32> mReportingModes;
	Float32 mLastItemPosition = 0.0f;
	Float32 mLastItemDuration = 0.0f;
	Float32 mLastTotalPosition = 0.0f;
	Float32 mLastTotalDuration = 0.0f;
	std::string mLastStatus;
	// The items the progress events named, each once in a row.
	std::vector<std::string> mDescriptions;
	UInt32 mProgressCount = 0;
	bool mFinished = false;
};

class CMediaAssetProcessorTest : public testing::Test {
public:
	void SetUp() override {
		sStartEngine();
		sReports().clear();
		sWarnings().clear();
		mFolder = sFreshTestFolder();
		mkdir(path("src").c_str(), 0755);
		mkdir(path("out").c_str(), 0755);
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(folder("src"));
		mSettings.mFileMediaInfo.removeAllTrackMediaInfos();
		mSettings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		CAudioTrackMediaInfo* track = mSettings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track->setBitDepth(16);
		track->setSampleRate(0.0f);
		track->setChannels(0);
		track->setDataIsInterleaved(true);
		mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		mSettings.mDestFolder = folder("out");
		mSettings.mOpenWithEnabled = false;
		mSettings.mOpenWithApp = nullptr;
	}
	void TearDown() override {
		// The assets belong to their library.
		mProcessor.reset();
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString(path(name).c_str()), true, CURLX::kPathStylePOSIX));
	}

	void sox(const std::vector<std::string>& arguments) {
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make and judge the audio of these tests";
		std::vector<std::string> command = {"sox"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		ASSERT_EQ(sRunTool(command, ""), 0) << "sox failed";
	}

	// A sox-made source in src/ and its asset, identified as the importer
	// identifies files.
	CMediaAsset* addSource(const std::string& name, const std::string& channels, const std::string& seconds) {
		sox({"-n", "-b", "16", "-r", "44100", "-c", channels, path("src/" + name), "synth", seconds, "sine", "440"});
		return addIdentifiedAsset(mLibrary.get(), "src/" + name, name);
	}

	// An asset of the library for the file at the path (in the test's
	// folder), identified as the importer identifies files and named as a
	// document names it; it joins the run's assets.
	CMediaAsset* addIdentifiedAsset(CMediaAssetLibrary* library, const std::string& file, const std::string& name) {
		auto* asset = new CMediaAsset(library);
		CFileX source(CURLX(CString(path(file).c_str()), false, CURLX::kPathStylePOSIX));
		auto* info = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(source, *info, metadata)) << file;
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		asset->updateAvailability();
		mAssets.add(asset);
		return asset;
	}

	// An asset whose file holds no audio track.
	void addSilentFile(const std::string& name) {
		sWriteFile(path("src/" + name), "not audio");
		auto* asset = new CMediaAsset(mLibrary.get());
		auto* info = new CFileMediaInfo(nullptr);
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		mAssets.add(asset);
	}

	// Runs the processor until 'Pro5' (or the time runs out).
	void run(bool silent) {
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, silent ? 1u : 0u);
		mProcessor = std::make_unique<CMediaAssetProcessor>();
		mProcessor->setup(mUIInfo, &mRecorder, &mSettings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
		ASSERT_EQ(mProcessor->start(), 0u);
		Platform::MainLoop::runUntil([this] { return mRecorder.mFinished; }, 60.0);
		ASSERT_TRUE(mRecorder.mFinished) << "the run did not end";
		EXPECT_EQ(mProcessor->getState(), 21u);
	}

	std::vector<std::string> reportMessages() const {
		std::vector<std::string> messages;
		for (const SReport& report : sReports())
			messages.push_back(report.mMessage);
		return messages;
	}

	std::string soxInfo(const std::string& file, const char* option) {
		std::string output;
		EXPECT_EQ(sRunTool({"sox", "--i", option, file}, "", &output), 0);
		while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
			output.pop_back();
		return output;
	}

	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	CMediaAssetArray mAssets;
	CMediaAssetProcessSettings mSettings;
	SMediaAssetProcessorUIInfo mUIInfo;
	SProcessorRecorder mRecorder;
	std::unique_ptr<CMediaAssetProcessor> mProcessor;
};

TEST_F(CMediaAssetProcessorTest, ASilentRunWritesTheOutputsAndLogsEachSkippedAsset) {
	addSource("a.wav", "2", "0.3");
	addSilentFile("n.wav");
	addSource("b.wav", "1", "0.2");
	addSource("c.wav", "1", "0.1");
	sWriteFile(path("out/c.wav"), "keep me");
	run(true);

	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 4 assets", "Pro2", "Pro4 a.wav", "Pro2",
	                                                      "Pro4 b.wav", "Pro5"}));
	EXPECT_EQ(reportMessages(), (std::vector<std::string>{"Asset \"n.wav\" has no audio, skipping",
	                                                      "Destination file \"c.wav\" exists, skipping"}));
	ASSERT_EQ(sReports().size(), 2u);
	EXPECT_EQ(sReports()[0].mFunction, "sDoPreflightAsset");
	EXPECT_EQ(sReports()[1].mFunction, "sDoSetupAssetCheckIfOutputExists");
	// Every event after the start came inside a step, with warnings and
	// errors going to the log window.
	ASSERT_GT(mRecorder.mReportingModes.size(), 1u);
	for (size_t i = 1; i < mRecorder.mReportingModes.size(); i++)
		EXPECT_EQ(mRecorder.mReportingModes[i], 1u) << i;

	EXPECT_EQ(soxInfo(path("out/a.wav"), "-c"), "2");
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-b"), "16");
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "13230");
	EXPECT_EQ(soxInfo(path("out/b.wav"), "-c"), "1");
	EXPECT_EQ(soxInfo(path("out/b.wav"), "-s"), "8820");
	EXPECT_EQ(sReadFile(path("out/c.wav")), "keep me");

	// The totals add up: the skipped assets left the total duration, and the
	// last progress shows all of it done.
	EXPECT_NEAR(mRecorder.mLastTotalDuration, 0.5, 0.01);
	EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
	EXPECT_EQ(mRecorder.mLastStatus, "Processing...");
}

// An output that was the source of another asset of the run used to be
// taken for an existing output, so that a replace answer deleted that source.
TEST_F(CMediaAssetProcessorTest, AnOutputThatIsASourceOfTheRunIsNeverAnExistingOutput) {
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/Song.aif"), "synth", "0.1", "sine", "440"});
	addIdentifiedAsset(mLibrary.get(), "src/Song.aif", "Song.aif");
	addSource("Other.wav", "1", "0.1");
	addSource("Song.wav", "1", "0.1");
	std::string before = sReadFile(path("src/Song.wav"));
	mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;

	// A window that would replace every existing output.
	UInt32 existingQuestions = 0;
	std::vector<std::string> sameQuestions;
	mUIInfo.mShowFileAlreadyExists = [&](CMediaAssetProcessor& processor, const CString&) {
		existingQuestions++;
		Platform::MainLoop::post(
		    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, true); });
	};
	mUIInfo.mShowOverwritingSourceFile = [&](CMediaAssetProcessor& processor, const CString& names) {
		sameQuestions.push_back(sUTF8(names));
		Platform::MainLoop::post([&processor] { processor.respondSkipOrStop(CMediaAssetProcessor::kAnswerSkip); });
	};
	mUIInfo.mShowOverwritingSourceFiles = mUIInfo.mShowOverwritingSourceFile;
	run(false);

	EXPECT_EQ(existingQuestions, 0u);
	EXPECT_EQ(sameQuestions, (std::vector<std::string>{"Song.wav", "Other.wav", "Song.wav"}));
	EXPECT_EQ(sReadFile(path("src/Song.wav")), before);
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 3 assets", "Pro5"}));

	// Silent mode names the same files.
	sReports().clear();
	mRecorder.reset();
	run(true);
	EXPECT_EQ(reportMessages(),
	          (std::vector<std::string>{"Destination file same as source file: \"Song.wav\", skipping",
	                                    "Destination file same as source file: \"Other.wav\", skipping",
	                                    "Destination file same as source file: \"Song.wav\", skipping"}));
	EXPECT_EQ(sReadFile(path("src/Song.wav")), before);
}

TEST_F(CMediaAssetProcessorTest, ReplaceForAllAnsweredOnceDeletesLaterExistingOutputsWithoutAsking) {
	addSource("a.wav", "1", "0.1");
	addSource("b.wav", "1", "0.1");
	sWriteFile(path("out/a.wav"), "old");
	sWriteFile(path("out/b.wav"), "old");
	UInt32 questions = 0;
	mUIInfo.mShowFileAlreadyExists = [&](CMediaAssetProcessor& processor, const CString& names) {
		questions++;
		EXPECT_EQ(sUTF8(names), "a.wav");
		Platform::MainLoop::post(
		    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, true); });
	};
	run(false);
	EXPECT_EQ(questions, 1u);
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
	EXPECT_EQ(soxInfo(path("out/b.wav"), "-s"), "4410");
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2",
	                                                      "Pro4 b.wav", "Pro5"}));
}

TEST_F(CMediaAssetProcessorTest, AStopAnswerEndsTheRunAndAQuestionNobodyCanAnswerToo) {
	addSource("a.wav", "1", "0.1");
	sWriteFile(path("out/a.wav"), "old");
	mUIInfo.mShowFileAlreadyExists = [](CMediaAssetProcessor& processor, const CString&) {
		Platform::MainLoop::post(
		    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerStop, false); });
	};
	run(false);
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
	EXPECT_EQ(sReadFile(path("out/a.wav")), "old");

	// Without a window procedure for the question the run ends instead of
	// waiting for ever.
	mRecorder.reset();
	mUIInfo = SMediaAssetProcessorUIInfo();
	run(false);
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
	EXPECT_EQ(sReadFile(path("out/a.wav")), "old");
}

TEST_F(CMediaAssetProcessorTest, StartWithoutAssetsEndsAtOnceAndWithoutSetupIsRefused) {
	CMediaAssetProcessor processor;
	EXPECT_EQ(processor.start(), kParamError);
	processor.setup(mUIInfo, &mRecorder, &mSettings, CMediaAssetArray(),
	                CHVMetadataRegistry::getSharedMetadataRegistry());
	EXPECT_EQ(processor.start(), 0u);
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro5"}));
	EXPECT_EQ(processor.getState(), 21u);
	EXPECT_FALSE(processor.isRunning());
}

// Opening with the option on but no application chosen used to hand the
// outputs to a missing application; then it opened nothing without a word,
// as it did for an application uninstalled since it was chosen. What keeps
// the outputs from their application is now the run's to tell.
TEST_F(CMediaAssetProcessorTest, OpenWithThatCannotBeginOpensNothingAndTheRunSaysWhy) {
	std::string applications = Platform::Workspace::getUserDataFolder() + "/applications/";
	std::filesystem::create_directories(applications);
	sWriteFile(applications + "org.orvalis.Opener.desktop",
	           "[Desktop Entry]\nType=Application\nName=Opener\nExec=true %F\n");
	struct SCase {
		const char* mName;
		bool mEnabled;
		// The application's desktop-entry id; empty for none.
		std::string mApplication;
		// Whether the source has audio, so that there is an output to open.
		bool mHasOutput;
		// The run's open-with failure: the application's name and the
		// reason; no reason for none.
		std::string mFailedApplication;
		std::string mReason;
		std::vector<std::string> mReports;
	};
	const SCase kCases[] = {
	    {"off", false, "", true, "", "", {}},
	    {"an installed application", true, "org.orvalis.Opener.desktop", true, "", "", {}},
	    {"no application",
	     true,
	     "",
	     true,
	     "",
	     "no application is chosen to open them",
	     {"Open with is on, but no application is chosen to open the outputs"}},
	    {"an application no longer installed",
	     true,
	     "org.orvalis.Gone.desktop",
	     true,
	     "org.orvalis.Gone.desktop",
	     "it is not installed",
	     {"Application \"org.orvalis.Gone.desktop\" is not installed; the outputs are not opened"}},
	    {"no output to open",
	     true,
	     "org.orvalis.Gone.desktop",
	     false,
	     "",
	     "",
	     {"Asset \"n.wav\" has no audio, skipping"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::remove_all(path("src"));
		std::filesystem::remove_all(path("out"));
		std::filesystem::create_directories(path("src"));
		std::filesystem::create_directories(path("out"));
		mAssets = CMediaAssetArray();
		if (testCase.mHasOutput)
			addSource("a.wav", "1", "0.1");
		else
			addSilentFile("n.wav");
		CFolderX application =
		    COpenWithApplicationsRegistry::makeApplicationFolder(CString(testCase.mApplication.c_str()));
		mSettings.mOpenWithEnabled = testCase.mEnabled;
		mSettings.mOpenWithApp = testCase.mApplication.empty() ? nullptr : &application;
		sReports().clear();
		mRecorder.reset();
		run(true);
		EXPECT_EQ(reportMessages(), testCase.mReports);
		const std::optional<CMediaAssetProcessor::SOpenWithFailure>& failure = mProcessor->getOpenWithFailure();
		if (testCase.mReason.empty()) {
			EXPECT_FALSE(failure.has_value()) << sUTF8(failure->mPlainReason);
		} else {
			ASSERT_TRUE(failure.has_value());
			EXPECT_EQ(sUTF8(failure->mApplicationName), testCase.mFailedApplication);
			EXPECT_EQ(sUTF8(failure->mPlainReason), testCase.mReason);
			ASSERT_EQ(failure->mReportTexts.size(), 1u);
			EXPECT_NE(sUTF8(failure->mReportTexts[0]).find(testCase.mReports[0]), std::string::npos);
		}
		if (testCase.mHasOutput) {
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
		}
		mProcessor.reset();
	}
}

TEST_F(CMediaAssetProcessorTest, SharedOutputPathsStopASilentRun) {
	addSource("a.wav", "1", "0.1");
	mkdir(path("src/sub").c_str(), 0755);
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/sub/a.wav"), "synth", "0.1", "sine", "440"});
	CMediaAssetLibrary subLibrary(nullptr, CDictionaryX(), 2);
	subLibrary.setLocation(folder("src/sub"));
	addIdentifiedAsset(&subLibrary, "src/sub/a.wav", "a.wav");
	run(true);
	EXPECT_EQ(reportMessages(), (std::vector<std::string>{"Multiple destination files will have the same name: " +
	                                                      path("out/a.wav") + ", stopping"}));
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro5"}));
	EXPECT_FALSE(CFileX(CURLX(CString(path("out/a.wav").c_str()), false, CURLX::kPathStylePOSIX)).exists());
	mProcessor.reset();
}

TEST_F(CMediaAssetProcessorTest, NormalisingAboveFullScaleIsLoggedAndHeldAtFullScaleInSilentMode) {
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/a.wav"), "synth", "0.3", "sine", "440", "vol", "0.25"});
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/b.wav"), "synth", "0.2", "sine", "660", "vol", "0.5"});
	for (const char* name : {"a.wav", "b.wav"})
		addIdentifiedAsset(mLibrary.get(), std::string("src/") + name, name);
	mSettings.mNormalizeEnabled = true;
	mSettings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	mSettings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	mSettings.mNormalizeSettings.mTargetLevel = 1.2f;
	run(true);

	ASSERT_EQ(sWarnings().size(), 1u);
	EXPECT_NE(sWarnings()[0].find("Normalizing will produce clipping, preventing clipping          Current Setting: "),
	          std::string::npos)
	    << sWarnings()[0];
	EXPECT_NE(sWarnings()[0].find("sDoAnalyzeItemDone"), std::string::npos);
	EXPECT_TRUE(sReports().empty());
	EXPECT_NEAR(sSoxPeakDecibels(path("out/a.wav")), 0.0, 0.1);
	EXPECT_NEAR(sSoxPeakDecibels(path("out/b.wav")), 0.0, 0.1);
	// The analysis counts as a pass of its own.
	EXPECT_NEAR(mRecorder.mLastTotalDuration, 1.0, 0.01);
	EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
	// The whole assets were measured without plug-ins: they keep the levels.
	EXPECT_NEAR(mAssets[0]->getAudioPeakValue(0), 0.25, 0.01);
}

TEST_F(CMediaAssetProcessorTest, TheClippingAnswerChoosesTheLevelOrStopsTheRun) {
	struct SCase {
		UInt32 mAnswer;
		bool mWritten;
		Float64 mPeakDecibels;
	};
	static const SCase kCases[] = {
	    {CMediaAssetProcessor::kClipAnswerUseClipFreeLevel, true, 0.0},
	    {CMediaAssetProcessor::kClipAnswerStop, false, 0.0},
	    // An answer the question does not offer stops the run too.
	    {7, false, 0.0},
	};
	addSource("a.wav", "1", "0.2");
	mSettings.mNormalizeEnabled = true;
	mSettings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	mSettings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	mSettings.mNormalizeSettings.mTargetLevel = 1.5f;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAnswer);
		(void)std::remove(path("out/a.wav").c_str());
		mRecorder.reset();
		std::vector<std::string> asked;
		UInt32 answer = testCase.mAnswer;
		mUIInfo.mShowNormalizeWillClip = [&asked, answer](CMediaAssetProcessor& processor, const CString& current,
		                                                  const CString& clipFree) {
			asked.push_back(sUTF8(current) + " -> " + sUTF8(clipFree));
			Platform::MainLoop::post([&processor, answer] { processor.respondToNormalizeWillClip(answer); });
		};
		run(false);
		EXPECT_EQ(asked.size(), 1u);
		bool written = CFileX(CURLX(CString(path("out/a.wav").c_str()), false, CURLX::kPathStylePOSIX)).exists();
		EXPECT_EQ(written, testCase.mWritten);
		if (written) {
			EXPECT_NEAR(sSoxPeakDecibels(path("out/a.wav")), testCase.mPeakDecibels, 0.1);
		}
		EXPECT_EQ(mRecorder.mLines.back(), "Pro5");
	}
}

TEST_F(CMediaAssetProcessorTest, APeakTargetBelowFullScaleSetsTheOutputPeak) {
	addSource("a.wav", "2", "0.2");
	mSettings.mNormalizeEnabled = true;
	mSettings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodPeak;
	mSettings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	mSettings.mNormalizeSettings.mTargetLevel = 0.5f;
	run(true);
	EXPECT_TRUE(sWarnings().empty());
	EXPECT_NEAR(sSoxPeakDecibels(path("out/a.wav")), 20.0 * std::log10(0.5), 0.1);
}

// A portion used to be named and timed but read whole: its output held the
// entire source.
TEST_F(CMediaAssetProcessorTest, ASpecifiedPortionWritesOnlyThatPartOfTheSource) {
	addSource("a.wav", "1", "0.5");
	mSettings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionSpecifiedPortion;
	CExportSpecifiedPortionSettings& portion = mSettings.mExportSpecifiedPortionSettings;
	portion.mOptions = 2;
	portion.mStart = CTimeInfo(CTimeInfo::kFormatSamples, 4410, 44100.0f);
	portion.mDuration = CTimeInfo(CTimeInfo::kFormatSamples, 8820, 44100.0f);
	portion.mDoFadeIn = false;
	portion.mDoFadeOut = false;
	run(true);

	std::vector<std::string> outputs;
	for (const auto& entry : std::filesystem::directory_iterator(path("out")))
		outputs.push_back(entry.path().string());
	ASSERT_EQ(outputs.size(), 1u);
	EXPECT_EQ(soxInfo(outputs[0], "-s"), "8820");
	std::string written;
	std::string expected;
	ASSERT_EQ(sRunTool({"sox", outputs[0], "-t", "s16", "-"}, "", &written), 0);
	ASSERT_EQ(sRunTool({"sox", path("src/a.wav"), "-t", "s16", "-", "trim", "4410s", "8820s"}, "", &expected), 0);
	EXPECT_EQ(written.size(), expected.size());
	EXPECT_TRUE(written == expected);
}

// A portion with fades used to fail in a converter ('OSSt' 'pkd!') for 44.1
// and 48 kHz sources: the reader cut its last buffer at the portion's end in
// frames and bytes but not in packets, and the converter that the fades
// need took the packet count for the frames the bytes held. Then, for a
// portion that does not start at 0, the fade-out placed in seconds was cut
// down to whole frames and ended two frames before the portion, which kept
// them at full level. Each portion mode, on sources of both rates and of one
// and two channels, writes the portion whole, silent at its start and end and
// loud in its middle. A mono float source meets the fades without a converter
// between them: its fades must fall on the portion's audio as well.
TEST_F(CMediaAssetProcessorTest, APortionWithFadesIsWrittenWholeAtEveryRateAndMode) {
	struct SCase {
		const char* mRate;
		const char* mChannels;
		UInt32 mMode;
		bool mFloat = false;
	};
	const SCase kCases[] = {
	    {"44100", "1", 1}, {"44100", "2", 1}, {"44100", "2", 2}, {"48000", "1", 2},       {"48000", "2", 1},
	    {"48000", "2", 2}, {"44100", "1", 2}, {"48000", "1", 1}, {"44100", "1", 2, true}, {"48000", "1", 1, true},
	};
	mSettings.mExportPortionOption = CMediaAssetProcessSettings::kExportPortionSpecifiedPortion;
	CExportSpecifiedPortionSettings& portion = mSettings.mExportSpecifiedPortionSettings;
	portion.mStart = CTimeInfo(0.25f);
	portion.mDuration = CTimeInfo(0.5f);
	portion.mDoFadeIn = true;
	portion.mDoFadeOut = true;
	portion.mFadeInType = 1;
	portion.mFadeOutType = 0x10001;
	portion.mFadeInDur = CTimeInfo(0.1f);
	portion.mFadeOutDur = CTimeInfo(0.1f);
	for (const SCase& testCase : kCases) {
		std::string name = std::string("p") + testCase.mRate + "-" + testCase.mChannels + "-" +
		                   std::to_string(testCase.mMode) + (testCase.mFloat ? "-float" : "") + ".wav";
		SCOPED_TRACE(name);
		sox({"-n", "-b", testCase.mFloat ? "32" : "16", "-e", testCase.mFloat ? "floating-point" : "signed-integer",
		     "-r", testCase.mRate, "-c", testCase.mChannels, path("src/" + name), "synth", "1.3", "sine", "440", "vol",
		     "0.5"});
		mAssets = CMediaAssetArray();
		addIdentifiedAsset(mLibrary.get(), "src/" + name, name);
		portion.mOptions = testCase.mMode;
		sReports().clear();
		mRecorder.reset();
		run(true);

		EXPECT_EQ(reportMessages(), std::vector<std::string>());
		EXPECT_EQ(mRecorder.mLines,
		          (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro2", "Pro4 " + name, "Pro5"}));
		std::string output = path("out/" + name);
		ASSERT_TRUE(std::filesystem::exists(output));
		UInt32 rate = UInt32(std::stoul(testCase.mRate));
		EXPECT_EQ(soxInfo(output, "-s"), std::to_string(rate / 2));
		EXPECT_EQ(soxInfo(output, "-r"), testCase.mRate);
		// The fades take the ends to silence; the middle keeps the source's
		// level (half scale, -6 dB).
		std::string head;
		std::string middle;
		std::string tail;
		ASSERT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n trim 0 0.005 stats 2>&1", output}, "", &head), 0);
		ASSERT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n trim 0.15 0.2 stats 2>&1", output}, "", &middle), 0);
		ASSERT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n trim 0.495 stats 2>&1", output}, "", &tail), 0);
		auto peak = [](const std::string& stats) {
			size_t at = stats.find("Pk lev dB");
			return (at == std::string::npos) ? 0.0 : std::stod(stats.substr(at + 9));
		};
		EXPECT_LT(peak(head), -30.0) << head;
		EXPECT_NEAR(peak(middle), -6.0, 0.2) << middle;
		EXPECT_LT(peak(tail), -30.0) << tail;
		(void)std::remove(output.c_str());
	}
}

TEST_F(CMediaAssetProcessorTest, ALockedExistingOutputIsSkippedWithTheLockedMessage) {
	addSource("a.wav", "1", "0.1");
	sWriteFile(path("out/a.wav"), "old");
	chmod(path("out/a.wav").c_str(), 0444);
	run(true);
	EXPECT_EQ(reportMessages(),
	          (std::vector<std::string>{"Destination file \"a.wav\" exists and is locked, skipping"}));
	EXPECT_EQ(sReadFile(path("out/a.wav")), "old");
}

// "Replace all" given for locked outputs was remembered for unlocked ones
// too, so that later existing outputs were replaced without a question.
TEST_F(CMediaAssetProcessorTest, ApplyToAllIsRememberedForTheKindOfOutputAsked) {
	addSource("a.wav", "1", "0.1");
	addSource("b.wav", "1", "0.1");
	sWriteFile(path("out/a.wav"), "old");
	chmod(path("out/a.wav").c_str(), 0444);
	sWriteFile(path("out/b.wav"), "old");
	std::vector<std::string> questions;
	mUIInfo.mShowFileIsLocked = [&](CMediaAssetProcessor& processor, const CString& names) {
		questions.push_back("locked " + sUTF8(names));
		Platform::MainLoop::post(
		    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, true); });
	};
	mUIInfo.mShowFileAlreadyExists = [&](CMediaAssetProcessor& processor, const CString& names) {
		questions.push_back("exists " + sUTF8(names));
		Platform::MainLoop::post(
		    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerSkip, false); });
	};
	run(false);
	EXPECT_EQ(questions, (std::vector<std::string>{"locked a.wav", "exists b.wav"}));
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
	EXPECT_EQ(sReadFile(path("out/b.wav")), "old");
}

TEST_F(CMediaAssetProcessorTest, ADepthTheCodecRefusesIsReportedOrBroughtIntoRange) {
	addSource("a.wav", "1", "0.1");
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setBitDepth(40);
	(void)CPreferences::set(CMediaAssetProcessor::kAutoBoundOutputFormatPref, 0u);
	run(true);
	(void)CPreferences::remove(CMediaAssetProcessor::kAutoBoundOutputFormatPref);
	ASSERT_EQ(sReports().size(), 1u);
	EXPECT_EQ(
	    sReports()[0].mMessage.rfind("Output format not supported for a.wav, Skipping\n          Source Format: ", 0),
	    0u)
	    << sReports()[0].mMessage;
	EXPECT_NE(sReports()[0].mMessage.find("\n          Dest Format: "), std::string::npos);
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));

	sReports().clear();
	mRecorder.reset();
	run(true);
	EXPECT_TRUE(sReports().empty());
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
}

TEST_F(CMediaAssetProcessorTest, AMissingLibraryFolderNamesTheFirstFile) {
	addSource("a.wav", "1", "0.1");
	mLibrary->setLocation(folder("moved"));
	run(true);
	EXPECT_EQ(reportMessages(), (std::vector<std::string>{"Asset \"a.wav\" is missing or not online"}));
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
}

// An answer that came after the run was stopped used to move the finished
// machine on: a replace answer ran the remaining states and sent 'Pro5', a
// keep-level answer to the clipping question went to processing with no
// items and read past the empty item list. Every answer routine now does
// nothing unless its question is open.
TEST_F(CMediaAssetProcessorTest, AnAnswerAfterTheRunWasStoppedChangesNothing) {
	struct SCase {
		const char* mName;
		void (*mAnswer)(CMediaAssetProcessor& processor, const CFolderX& folder);
	};
	static const SCase kCases[] = {
	    {"continue after an asset alert",
	     [](CMediaAssetProcessor& processor, const CFolderX&) { processor.continueAfterAssetAlert(); }},
	    {"skip after the split-file alert",
	     [](CMediaAssetProcessor& processor, const CFolderX&) { processor.skipCurrentItemAfterAlert(); }},
	    {"skip the asset", [](CMediaAssetProcessor& processor,
	                          const CFolderX&) { processor.respondSkipOrStop(CMediaAssetProcessor::kAnswerSkip); }},
	    {"a chosen folder", [](CMediaAssetProcessor& processor,
	                           const CFolderX& folder) { processor.respondToChooseFolder(true, folder); }},
	    {"a cancelled folder panel", [](CMediaAssetProcessor& processor,
	                                    const CFolderX& folder) { processor.respondToChooseFolder(false, folder); }},
	    {"replace the outputs",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, true);
	     }},
	    {"skip the outputs",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerSkip, false);
	     }},
	    {"continue with shared paths",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToFilesAreIdentical(CMediaAssetProcessor::kAnswerContinue);
	     }},
	    {"continue with shared paths, as the alert answers",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToIdenticalDestinationsAlert(CMediaAssetProcessor::kAnswerContinue);
	     }},
	    {"accept the format",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToFormatNotSupported(CMediaAssetProcessor::kAnswerContinue);
	     }},
	    {"keep the clipping level",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToNormalizeWillClip(CMediaAssetProcessor::kClipAnswerKeepLevel);
	     }},
	    {"use the clip-free level",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToNormalizeWillClip(CMediaAssetProcessor::kClipAnswerUseClipFreeLevel);
	     }},
	    {"use the clip-free level, as the alert answers",
	     [](CMediaAssetProcessor& processor, const CFolderX&) {
		     processor.respondToNormalizeWillClipAlert(CMediaAssetProcessor::kClipAnswerUseClipFreeLevel);
	     }},
	};
	addSource("a.wav", "1", "0.1");
	sWriteFile(path("out/a.wav"), "old");
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 0u);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWarnings().clear();
		mRecorder.reset();
		bool answered = false;
		const SCase* current = &testCase;
		CFolderX out = folder("out");
		// The window stops the run while its question is open and answers it
		// afterwards.
		mUIInfo.mShowFileAlreadyExists = [&answered, current, out](CMediaAssetProcessor& processor, const CString&) {
			Platform::MainLoop::post([&answered, &processor, current, out] {
				processor.stopProcessing();
				current->mAnswer(processor, out);
				answered = true;
			});
		};
		mProcessor = std::make_unique<CMediaAssetProcessor>();
		mProcessor->setup(mUIInfo, &mRecorder, &mSettings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
		ASSERT_EQ(mProcessor->start(), 0u);
		ASSERT_TRUE(Platform::MainLoop::runUntil([&answered] { return answered; }, 30.0));
		// Time for steps that a wrongly woken task would take.
		(void)Platform::MainLoop::runUntil([] { return false; }, 0.3);

		EXPECT_EQ(mProcessor->getState(), 21u);
		EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset"}));
		EXPECT_TRUE(sReadFile(path("out/a.wav")) == "old") << "the output was replaced";
		EXPECT_TRUE(sReports().empty());
		ASSERT_EQ(sWarnings().size(), 1u);
		EXPECT_NE(sWarnings()[0].find("called while its question is not open, ignored"), std::string::npos)
		    << sWarnings()[0];
		mProcessor.reset();
	}
}

// A second answer to one question used to override the first: the run went
// on with whichever came last.
TEST_F(CMediaAssetProcessorTest, OnlyTheFirstAnswerToAQuestionCounts) {
	struct SCase {
		const char* mName;
		void (*mAnswers)(CMediaAssetProcessor& processor);
		bool mReplaced;
		size_t mWarnings;
	};
	static const SCase kCases[] = {
	    {"skip, then replace",
	     [](CMediaAssetProcessor& processor) {
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerSkip, false);
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, false);
	     },
	     false, 1},
	    {"replace, then skip",
	     [](CMediaAssetProcessor& processor) {
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, false);
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerSkip, false);
	     },
	     true, 1},
	    {"replace, then stop",
	     [](CMediaAssetProcessor& processor) {
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, false);
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerStop, false);
	     },
	     true, 1},
	    // The routine of another question leaves this one open.
	    {"the clipping answer, then replace",
	     [](CMediaAssetProcessor& processor) {
		     processor.respondToNormalizeWillClip(CMediaAssetProcessor::kClipAnswerKeepLevel);
		     processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, false);
	     },
	     true, 1},
	};
	addSource("a.wav", "1", "0.1");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(path("out/a.wav"), "old");
		sWarnings().clear();
		mRecorder.reset();
		UInt32 questions = 0;
		auto answers = testCase.mAnswers;
		mUIInfo.mShowFileAlreadyExists = [&questions, answers](CMediaAssetProcessor& processor, const CString&) {
			questions++;
			Platform::MainLoop::post([&processor, answers] { answers(processor); });
		};
		run(false);
		EXPECT_EQ(questions, 1u);
		if (testCase.mReplaced) {
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
			EXPECT_EQ(mRecorder.mLines,
			          (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro2", "Pro4 a.wav", "Pro5"}));
		} else {
			EXPECT_TRUE(sReadFile(path("out/a.wav")) == "old") << "the output was replaced";
			EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
		}
		EXPECT_EQ(sWarnings().size(), testCase.mWarnings);
	}
}

// A file name from a document that is no plain name in the library's folder
// ("../x.wav", "sub/x.wav") never names a source outside that folder: the
// asset counts as missing, the report names that file, and nothing is read
// from or written for it.
TEST_F(CMediaAssetProcessorTest, AFileNameThatLeavesTheLibraryFolderIsAMissingFile) {
	struct SCase {
		const char* mName;
		const char* mFilename;
	};
	static const SCase kCases[] = {
	    {"parent folder", "../x.wav"},
	    {"subfolder", "sub/x.wav"},
	    {"the folder above as a name", ".."},
	};
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("x.wav"), "synth", "0.1", "sine", "440"});
	mkdir(path("src/sub").c_str(), 0755);
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/sub/x.wav"), "synth", "0.1", "sine", "440"});
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// An asset as a document describes it: the audio of a real file under
		// the name the document gives.
		mAssets = CMediaAssetArray();
		addIdentifiedAsset(mLibrary.get(), "x.wav", testCase.mFilename);

		sReports().clear();
		mRecorder.reset();
		mUIInfo = SMediaAssetProcessorUIInfo();
		run(true);
		EXPECT_EQ(reportMessages(), (std::vector<std::string>{std::string("Asset \"") + testCase.mFilename +
		                                                      "\" is missing or not online"}));
		ASSERT_EQ(sReports().size(), 1u);
		EXPECT_EQ(sReports()[0].mFunction, "sDoPreflightAsset");
		EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
		EXPECT_TRUE(std::filesystem::is_empty(path("out")));

		// Asked, the window hears of a file it cannot find, and its answer
		// skips the asset.
		std::vector<std::string> asked;
		mUIInfo.mShowCantFindFile = [&asked](CMediaAssetProcessor& processor, const CString& name) {
			asked.push_back(sUTF8(name));
			Platform::MainLoop::post([&processor] { processor.continueAfterAssetAlert(); });
		};
		mRecorder.reset();
		run(false);
		EXPECT_EQ(asked, (std::vector<std::string>{testCase.mFilename}));
		EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 1 asset", "Pro5"}));
		EXPECT_TRUE(std::filesystem::is_empty(path("out")));
	}
}

// The names of the files and folders in a folder of the test, sorted.
std::vector<std::string> sFolderEntries(const std::string& folderPath) {
	std::vector<std::string> names;
	if (!std::filesystem::exists(folderPath))
		return names;
	for (const auto& entry : std::filesystem::directory_iterator(folderPath))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// A source removed between the import and the conversion used to be
// reported as 'Asset "" is missing or not online': the one line that said
// what failed named no file. The report and the question name it now.
TEST_F(CMediaAssetProcessorTest, ASourceRemovedAfterTheImportIsNamed) {
	addSource("kept.wav", "1", "0.1");
	addSource("removed.wav", "1", "0.1");
	std::filesystem::remove(path("src/removed.wav"));
	run(true);
	EXPECT_EQ(reportMessages(), (std::vector<std::string>{"Asset \"removed.wav\" is missing or not online"}));
	EXPECT_EQ(sFolderEntries(path("out")), (std::vector<std::string>{"kept.wav"}));

	std::vector<std::string> asked;
	mUIInfo.mShowCantFindFile = [&asked](CMediaAssetProcessor& processor, const CString& name) {
		asked.push_back(sUTF8(name));
		Platform::MainLoop::post([&processor] { processor.continueAfterAssetAlert(); });
	};
	std::filesystem::remove(path("out/kept.wav"));
	mRecorder.reset();
	run(false);
	EXPECT_EQ(asked, (std::vector<std::string>{"removed.wav"}));
	EXPECT_EQ(sFolderEntries(path("out")), (std::vector<std::string>{"kept.wav"}));
}

// Asked whether to go on after an asset it cannot convert, the window answers
// and the asset is skipped: the next asset is still converted.
TEST_F(CMediaAssetProcessorTest, AnAnsweredAssetAlertSkipsTheAssetAndTheRunGoesOn) {
	enum EProblem { kNoAudio, kProtected, kMissing };
	struct SCase {
		const char* mName;
		EProblem mProblem;
		const char* mAsked;
	};
	static const SCase kCases[] = {
	    {"no audio", kNoAudio, "no audio: p.wav"},
	    {"protected", kProtected, "protected: p.wav"},
	    // The file went away after it was identified: the question names it
	    // (it used to name no file).
	    {"missing", kMissing, "missing: p.wav"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mAssets = CMediaAssetArray();
		(void)std::remove(path("out/b.wav").c_str());
		(void)std::remove(path("src/p.wav").c_str());
		switch (testCase.mProblem) {
		case kNoAudio:
			addSilentFile("p.wav");
			break;
		case kProtected:
			addSource("p.wav", "1", "0.1")
			    ->getFileMediaInfoAtIndex(0)
			    ->getAudioTrackMediaInfoAtIndex(0)
			    ->setCodecTypeID(sFourCharCode("drms"));
			break;
		case kMissing:
			addSource("p.wav", "1", "0.1");
			(void)std::remove(path("src/p.wav").c_str());
			break;
		}
		addSource("b.wav", "1", "0.1");

		std::vector<std::string> asked;
		auto window = [&asked](const char* kind) {
			return [&asked, kind](CMediaAssetProcessor& processor, const CString& names) {
				asked.push_back(std::string(kind) + ": " + sUTF8(names));
				EXPECT_EQ(processor.getState(), 20u);
				Platform::MainLoop::post([&processor] { processor.continueAfterAssetAlert(); });
			};
		};
		mUIInfo = SMediaAssetProcessorUIInfo();
		mUIInfo.mShowFileHasNoAudio = window("no audio");
		mUIInfo.mShowAssetIsProtected = window("protected");
		mUIInfo.mShowCantFindFile = window("missing");
		mRecorder.reset();
		run(false);

		EXPECT_EQ(asked, (std::vector<std::string>{testCase.mAsked}));
		EXPECT_EQ(mRecorder.mLines,
		          (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"}));
		EXPECT_EQ(sFolderEntries(path("out")), (std::vector<std::string>{"b.wav"}));
		EXPECT_EQ(soxInfo(path("out/b.wav"), "-s"), "4410");
		// The skipped asset left the total.
		EXPECT_NEAR(mRecorder.mLastTotalDuration, 0.1, 0.01);
		EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
	}
}

// A destination the codec refuses: the window may edit it and accept, and
// the asset is written as edited; any other answer skips the asset.
TEST_F(CMediaAssetProcessorTest, TheFormatAnswerGoesOnWithTheEditedDestinationOrSkipsTheAsset) {
	struct SCase {
		const char* mName;
		UInt32 mAnswer;
		// The depth the window sets before answering; 0 leaves it.
		UInt8 mEditedDepth;
		bool mWritten;
	};
	static const SCase kCases[] = {
	    {"accept an edited depth", CMediaAssetProcessor::kAnswerContinue, 24, true},
	    {"skip", CMediaAssetProcessor::kAnswerSkip, 24, false},
	    // An answer the question does not offer skips too.
	    {"stop", CMediaAssetProcessor::kAnswerStop, 0, false},
	    // Accepted as it is, the destination stays one the writer refuses: the
	    // item fails when its chain is built, and the run goes on.
	    {"accept unedited", CMediaAssetProcessor::kAnswerContinue, 0, false},
	};
	addSource("a.wav", "1", "0.1");
	addSource("b.wav", "1", "0.1");
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setBitDepth(40);
	(void)CPreferences::set(CMediaAssetProcessor::kAutoBoundOutputFormatPref, 0u);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		for (const char* name : {"out/a.wav", "out/b.wav"})
			(void)std::remove(path(name).c_str());
		// The first asset gets the answer of the case; the second is always
		// accepted at 16 bits.
		std::vector<std::string> asked;
		const SCase* current = &testCase;
		mUIInfo.mShowFormatNotSupported = [&asked, current](CMediaAssetProcessor& processor, CMediaAsset& asset,
		                                                    CFileMediaInfo& destination) {
			EXPECT_EQ(processor.getState(), 20u);
			bool first = asked.empty();
			asked.push_back(sUTF8(asset.getFilenamesString()) + " " +
			                std::to_string(destination.getAudioTrackMediaInfoAtIndex(0)->getBitDepth()));
			UInt8 depth = first ? current->mEditedDepth : 16;
			if (depth != 0)
				destination.getAudioTrackMediaInfoAtIndex(0)->setBitDepth(depth);
			UInt32 answer = first ? current->mAnswer : UInt32(CMediaAssetProcessor::kAnswerContinue);
			Platform::MainLoop::post([&processor, answer] { processor.respondToFormatNotSupported(answer); });
		};
		mRecorder.reset();
		run(false);

		EXPECT_EQ(asked, (std::vector<std::string>{"a.wav 40", "b.wav 40"}));
		if (testCase.mWritten) {
			EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav",
			                                                      "Pro2", "Pro4 b.wav", "Pro5"}));
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-b"), std::to_string(testCase.mEditedDepth));
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "4410");
		} else {
			EXPECT_EQ(mRecorder.mLines,
			          (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"}));
			EXPECT_FALSE(std::filesystem::exists(path("out/a.wav")));
		}
		EXPECT_EQ(soxInfo(path("out/b.wav"), "-b"), "16");
	}
	(void)CPreferences::remove(CMediaAssetProcessor::kAutoBoundOutputFormatPref);
}

// A destination folder that does not exist is asked for, in silent mode too:
// a chosen folder receives the asset's outputs, a cancelled panel skips the
// asset and its time counts as done.
TEST_F(CMediaAssetProcessorTest, TheChosenFolderReceivesTheOutputsAndACancelledPanelSkipsTheAsset) {
	struct SCase {
		const char* mName;
		bool mSilent;
		// The answers for the two assets: chosen or cancelled.
		bool mChosen[2];
		std::vector<std::string> mLines;
		std::vector<std::string> mWritten;
	};
	const SCase kCases[] = {
	    {"both chosen",
	     false,
	     {true, true},
	     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 b.wav", "Pro5"},
	     {"a.wav", "b.wav"}},
	    {"the first cancelled",
	     false,
	     {false, true},
	     {"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"},
	     {"b.wav"}},
	    {"both cancelled", false, {false, false}, {"Pro1 Processing 2 assets", "Pro5"}, {}},
	    {"silent, both chosen",
	     true,
	     {true, true},
	     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 b.wav", "Pro5"},
	     {"a.wav", "b.wav"}},
	};
	addSource("a.wav", "1", "0.1");
	addSource("b.wav", "1", "0.1");
	mSettings.mDestFolder = folder("gone");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::remove_all(path("picked"));
		mkdir(path("picked").c_str(), 0755);
		UInt32 questions = 0;
		const SCase* current = &testCase;
		CFolderX picked = folder("picked");
		mUIInfo.mShowChooseFolder = [&questions, current, picked](CMediaAssetProcessor& processor) {
			EXPECT_EQ(processor.getState(), 20u);
			bool chosen = (questions < 2) && current->mChosen[questions];
			questions++;
			Platform::MainLoop::post([&processor, chosen, picked] { processor.respondToChooseFolder(chosen, picked); });
		};
		mRecorder.reset();
		run(testCase.mSilent);

		EXPECT_EQ(questions, 2u);
		EXPECT_EQ(mRecorder.mLines, testCase.mLines);
		EXPECT_EQ(sFolderEntries(path("picked")), testCase.mWritten);
		EXPECT_TRUE(sFolderEntries(path("out")).empty());
		EXPECT_FALSE(std::filesystem::exists(path("gone")));
		if (!testCase.mWritten.empty()) {
			EXPECT_EQ(soxInfo(path("picked/b.wav"), "-s"), "4410");
			// A cancelled asset's time counts as done: the last progress
			// shows the whole run done.
			EXPECT_NEAR(mRecorder.mLastTotalDuration, 0.2, 0.01);
			EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
		}
	}
}

// No split-file extension set for the channel count: the window is told the
// count, and its answer skips the asset while the run goes on.
TEST_F(CMediaAssetProcessorTest, SplitFilesWithoutAnExtensionSetSkipTheAssetAfterTheAlert) {
	ASSERT_EQ(CSplitAudioFileRegistry::getDefaultExtensionSet(3), nullptr);
	ASSERT_NE(CSplitAudioFileRegistry::getDefaultExtensionSet(2), nullptr);
	addSource("a.wav", "3", "0.1");
	addSource("b.wav", "2", "0.1");
	mSettings.mSplitAudioFileOption = CMediaAssetProcessSettings::kSplitAudioFileSplit;
	std::vector<std::string> asked;
	mUIInfo.mShowCantCreateSplitFiles = [&asked](CMediaAssetProcessor& processor, const CString& count) {
		asked.push_back(sUTF8(count));
		EXPECT_EQ(processor.getState(), 20u);
		Platform::MainLoop::post([&processor] { processor.skipCurrentItemAfterAlert(); });
	};
	run(false);

	EXPECT_EQ(asked, (std::vector<std::string>{"3"}));
	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"}));
	std::vector<std::string> written = sFolderEntries(path("out"));
	ASSERT_EQ(written.size(), 2u);
	for (const std::string& name : written) {
		EXPECT_EQ(name.rfind("b", 0), 0u) << name;
		EXPECT_EQ(soxInfo(path("out/" + name), "-c"), "1") << name;
	}
	EXPECT_NEAR(mRecorder.mLastTotalDuration, 0.1, 0.01);
	EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
}

// An output that would overwrite a source: skip drops only that asset; stop
// ends the run before anything is written, also the outputs of the assets
// already set up.
TEST_F(CMediaAssetProcessorTest, OverwritingASourceSkipsTheAssetOrStopsTheRun) {
	struct SCase {
		UInt32 mAnswer;
		std::vector<std::string> mLines;
		bool mOtherWritten;
	};
	const SCase kCases[] = {
	    {CMediaAssetProcessor::kAnswerSkip, {"Pro1 Processing 2 assets", "Pro2", "Pro4 x.aif", "Pro5"}, true},
	    {CMediaAssetProcessor::kAnswerStop, {"Pro1 Processing 2 assets", "Pro5"}, false},
	    // An answer the question does not offer stops the run.
	    {CMediaAssetProcessor::kAnswerReplace, {"Pro1 Processing 2 assets", "Pro5"}, false},
	};
	addSource("x.aif", "1", "0.1");
	addSource("a.wav", "1", "0.1");
	std::string before = sReadFile(path("src/a.wav"));
	mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAnswer);
		(void)std::remove(path("src/x.wav").c_str());
		std::vector<std::string> asked;
		UInt32 answer = testCase.mAnswer;
		mUIInfo.mShowOverwritingSourceFile = [&asked, answer](CMediaAssetProcessor& processor, const CString& names) {
			asked.push_back(sUTF8(names));
			EXPECT_EQ(processor.getState(), 20u);
			Platform::MainLoop::post([&processor, answer] { processor.respondSkipOrStop(answer); });
		};
		mRecorder.reset();
		run(false);

		EXPECT_EQ(asked, (std::vector<std::string>{"a.wav"}));
		EXPECT_EQ(mRecorder.mLines, testCase.mLines);
		EXPECT_TRUE(sReadFile(path("src/a.wav")) == before) << "the source was overwritten";
		EXPECT_EQ(std::filesystem::exists(path("src/x.wav")), testCase.mOtherWritten);
		EXPECT_EQ(sFolderEntries(path("src")).size(), testCase.mOtherWritten ? 3u : 2u);
	}
}

// An existing output that cannot be deleted (a folder of that name): after
// the replace answer the window hears of the file, and skip drops the asset
// while stop ends the run.
TEST_F(CMediaAssetProcessorTest, AnOutputThatCannotBeDeletedSkipsTheAssetOrStopsTheRun) {
	struct SCase {
		UInt32 mAnswer;
		std::vector<std::string> mLines;
		bool mOtherWritten;
	};
	const SCase kCases[] = {
	    {CMediaAssetProcessor::kAnswerSkip, {"Pro1 Processing 2 assets", "Pro2", "Pro4 b.wav", "Pro5"}, true},
	    {CMediaAssetProcessor::kAnswerStop, {"Pro1 Processing 2 assets", "Pro5"}, false},
	};
	addSource("a.wav", "1", "0.1");
	addSource("b.wav", "1", "0.1");
	mkdir(path("out/a.wav").c_str(), 0755);
	sWriteFile(path("out/a.wav/inside"), "keep me");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAnswer);
		(void)std::remove(path("out/b.wav").c_str());
		std::vector<std::string> asked;
		mUIInfo.mShowFileAlreadyExists = [&asked](CMediaAssetProcessor& processor, const CString& names) {
			asked.push_back("exists " + sUTF8(names));
			Platform::MainLoop::post(
			    [&processor] { processor.respondToExistingOutputAlert(CMediaAssetProcessor::kAnswerReplace, false); });
		};
		UInt32 answer = testCase.mAnswer;
		mUIInfo.mShowCantDeleteFile = [&asked, answer](CMediaAssetProcessor& processor, const CString& name) {
			asked.push_back("can't delete " + sUTF8(name));
			EXPECT_EQ(processor.getState(), 20u);
			Platform::MainLoop::post([&processor, answer] { processor.respondSkipOrStop(answer); });
		};
		mRecorder.reset();
		run(false);

		EXPECT_EQ(asked, (std::vector<std::string>{"exists a.wav", "can't delete a.wav"}));
		EXPECT_EQ(mRecorder.mLines, testCase.mLines);
		EXPECT_TRUE(std::filesystem::is_directory(path("out/a.wav")));
		EXPECT_EQ(sReadFile(path("out/a.wav/inside")), "keep me");
		EXPECT_EQ(std::filesystem::exists(path("out/b.wav")), testCase.mOtherWritten);
	}
}

// Two assets of one name from different folders write one path: the window
// is told the path once, and continue goes on to processing while stop ends
// the run before anything is written.
TEST_F(CMediaAssetProcessorTest, TheSharedPathAnswerContinuesOrStopsTheRun) {
	struct SCase {
		UInt32 mAnswer;
		std::vector<std::string> mLines;
		bool mWritten;
	};
	const SCase kCases[] = {
	    {CMediaAssetProcessor::kAnswerContinue,
	     {"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 a.wav", "Pro5"},
	     true},
	    {CMediaAssetProcessor::kAnswerStop, {"Pro1 Processing 2 assets", "Pro5"}, false},
	    // An answer the question does not offer stops the run.
	    {CMediaAssetProcessor::kAnswerSkip, {"Pro1 Processing 2 assets", "Pro5"}, false},
	};
	addSource("a.wav", "1", "0.1");
	mkdir(path("src/sub").c_str(), 0755);
	sox({"-n", "-b", "16", "-r", "44100", "-c", "2", path("src/sub/a.wav"), "synth", "0.2", "sine", "440"});
	CMediaAssetLibrary subLibrary(nullptr, CDictionaryX(), 2);
	subLibrary.setLocation(folder("src/sub"));
	addIdentifiedAsset(&subLibrary, "src/sub/a.wav", "a.wav");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAnswer);
		(void)std::remove(path("out/a.wav").c_str());
		std::vector<std::string> asked;
		UInt32 answer = testCase.mAnswer;
		mUIInfo.mShowFilesAreIdentical = [&asked, answer](CMediaAssetProcessor& processor, const CString& shared) {
			asked.push_back(sUTF8(shared));
			EXPECT_EQ(processor.getState(), 20u);
			Platform::MainLoop::post([&processor, answer] { processor.respondToFilesAreIdentical(answer); });
		};
		mRecorder.reset();
		run(false);

		EXPECT_EQ(asked, (std::vector<std::string>{path("out/a.wav")}));
		EXPECT_EQ(mRecorder.mLines, testCase.mLines);
		EXPECT_EQ(std::filesystem::exists(path("out/a.wav")), testCase.mWritten);
		if (testCase.mWritten) {
			// The later item wrote the path last.
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-c"), "2");
			EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "8820");
		}
	}
	mProcessor.reset();
}

// The names in the folder that start with "." (unfinished outputs).
std::vector<std::string> sHiddenNames(const std::string& folder) {
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		if (entry.path().filename().string()[0] == '.')
			names.push_back(entry.path().filename().string());
	return names;
}

// A failed item's output used to stay open under its final name until the
// run ended and was then removed by its path: when a later item of the run
// wrote that path (shared paths answered "continue"), the finished output of
// the later item was deleted. The first source here is no audio any more
// when the run reads it, so its item fails once its output exists.
TEST_F(CMediaAssetProcessorTest, AFailedItemNeverRemovesALaterItemsOutputOfTheSamePath) {
	addSource("a.wav", "1", "0.1");
	mkdir(path("src/sub").c_str(), 0755);
	sox({"-n", "-b", "16", "-r", "44100", "-c", "2", path("src/sub/a.wav"), "synth", "0.2", "sine", "440"});
	CMediaAssetLibrary subLibrary(nullptr, CDictionaryX(), 2);
	subLibrary.setLocation(folder("src/sub"));
	addIdentifiedAsset(&subLibrary, "src/sub/a.wav", "a.wav");
	sWriteFile(path("src/a.wav"), "no longer audio");
	mUIInfo.mShowFilesAreIdentical = [](CMediaAssetProcessor& processor, const CString&) {
		Platform::MainLoop::post(
		    [&processor] { processor.respondToFilesAreIdentical(CMediaAssetProcessor::kAnswerContinue); });
	};
	run(false);
	mProcessor.reset();

	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 a.wav", "Pro5"}));
	ASSERT_TRUE(std::filesystem::exists(path("out/a.wav")));
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-c"), "2");
	EXPECT_EQ(soxInfo(path("out/a.wav"), "-s"), "8820");
	EXPECT_EQ(sHiddenNames(path("out")), std::vector<std::string>());
}

// Removing assets while the processor worked on them left it holding freed
// assets (it did not listen for the removal): the next step read them. The
// removal goes as a session's does, the broadcast and then the deletion,
// from the processor's own events and its progress sheet, at every point of
// a run; the run goes on with the other assets and leaves nothing
// unfinished behind.
TEST_F(CMediaAssetProcessorTest, AssetsRemovedDuringARunLeaveItAndTheRunGoesOn) {
	struct SCase {
		const char* mName;
		// The event line (or "sheet after <n> items" for the progress sheet
		// shown after n 'Pro2' events) after which, the given number of times
		// seen, the asset goes.
		std::string mTrigger;
		UInt32 mOccurrence;
		const char* mRemoved;
		bool mNormalize;
		std::vector<std::string> mLines;
		std::vector<std::string> mOutputs;
	};
	const SCase kCases[] = {
	    {"WhenItsChainIsReady",
	     "Pro2",
	     2,
	     "b.wav",
	     false,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro2", "Pro4 c.wav", "Pro5"},
	     {"a.wav", "c.wav"}},
	    {"WhileItIsWritten",
	     "sheet after 2 items",
	     1,
	     "b.wav",
	     false,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro2", "Pro4 c.wav", "Pro5"},
	     {"a.wav", "c.wav"}},
	    {"BeforeItsTurn",
	     "Pro4 a.wav",
	     1,
	     "c.wav",
	     false,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 b.wav", "Pro5"},
	     {"a.wav", "b.wav"}},
	    {"WhenItsOutputIsComplete",
	     "Pro4 b.wav",
	     1,
	     "b.wav",
	     false,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 a.wav", "Pro2", "Pro4 b.wav", "Pro2", "Pro4 c.wav", "Pro5"},
	     {"a.wav", "b.wav", "c.wav"}},
	    {"WhileItIsAnalysed",
	     "sheet after 0 items",
	     1,
	     "a.wav",
	     true,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 b.wav", "Pro2", "Pro4 c.wav", "Pro5"},
	     {"b.wav", "c.wav"}},
	    {"WhenItsFilesAreChecked",
	     "Pro1 Processing 3 assets",
	     1,
	     "a.wav",
	     false,
	     {"Pro1 Processing 3 assets", "Pro2", "Pro4 b.wav", "Pro2", "Pro4 c.wav", "Pro5"},
	     {"b.wav", "c.wav"}},
	};
	class SRemovingRecorder : public SProcessorRecorder {
	public:
		UInt64 handleEvent(CEvent* event) override {
			size_t lines = mLines.size();
			UInt64 result = SProcessorRecorder::handleEvent(event);
			if (mLines.size() > lines)
				seen(mLines.back());
			return result;
		}
		void seen(const std::string& line) {
			if ((line == mTrigger) && (++mSeen == mOccurrence) && !mRemoved) {
				mRemoved = true;
				mRemove();
			}
		}
		std::string mTrigger;
		UInt32 mOccurrence = 0;
		UInt32 mSeen = 0;
		bool mRemoved = false;
		std::function<void()> mRemove;
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::remove_all(path("out"));
		mkdir(path("out").c_str(), 0755);
		mAssets = CMediaAssetArray();
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(folder("src"));
		for (const char* name : {"a.wav", "b.wav", "c.wav"})
			addSource(name, "2", "0.3");
		mSettings.mNormalizeEnabled = testCase.mNormalize;
		SRemovingRecorder recorder;
		recorder.mTrigger = testCase.mTrigger;
		recorder.mOccurrence = testCase.mOccurrence;
		recorder.mRemove = [this, &testCase] {
			CMediaAsset* removed = nullptr;
			for (CMediaAsset* asset : mAssets)
				if (sUTF8(asset->getFilenamesString()) == testCase.mRemoved)
					removed = asset;
			ASSERT_NE(removed, nullptr);
			mAssets.remove(removed);
			CEvent event(kEventClassCustom, sFourCharCode("AsRm"));
			CMediaAssetArray removedAssets(removed, false);
			event.setObjectParameter(kMediaAssetArrayEventParameter, &removedAssets);
			sendEventToRegisteredHandlers(event, nullptr);
			mLibrary->removeMediaAsset(removed);
		};
		mUIInfo.mShowSheet = [&recorder](CMediaAssetProcessor&) {
			recorder.seen("sheet after " +
			              std::to_string(std::count(recorder.mLines.begin(), recorder.mLines.end(), "Pro2")) +
			              " items");
		};
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
		mProcessor = std::make_unique<CMediaAssetProcessor>();
		mProcessor->setup(mUIInfo, &recorder, &mSettings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
		ASSERT_EQ(mProcessor->start(), 0u);
		Platform::MainLoop::runUntil([&recorder] { return recorder.mFinished; }, 60.0);
		ASSERT_TRUE(recorder.mFinished);
		mProcessor.reset();

		EXPECT_TRUE(recorder.mRemoved) << "the asset was never removed";
		EXPECT_EQ(recorder.mLines, testCase.mLines);
		std::vector<std::string> outputs;
		for (const auto& entry : std::filesystem::directory_iterator(path("out")))
			outputs.push_back(entry.path().filename().string());
		std::sort(outputs.begin(), outputs.end());
		EXPECT_EQ(outputs, testCase.mOutputs);
		for (const std::string& output : outputs)
			EXPECT_EQ(soxInfo(path("out/" + output), "-s"), "13230") << output;
	}
	mUIInfo.mShowSheet = nullptr;
}

// RMS method: a sine (peak/RMS about 1.41) and a square (1.0) brought to RMS
// 0.8 would push the sine's peak past full scale. Keeping the level gives the
// square a peak of 0.8; the clip-free level (the sine's RMS/peak, about 0.707)
// gives it a peak of about 0.707. The square shows the level used without
// reaching full scale.
TEST_F(CMediaAssetProcessorTest, TheClippingAnswerKeepsTheLevelOrLowersItToTheClipFreeLevel) {
	struct SCase {
		UInt32 mAnswer;
		Float64 mSquarePeakDecibels;
	};
	static const SCase kCases[] = {
	    {CMediaAssetProcessor::kClipAnswerKeepLevel, 20.0 * std::log10(0.8)},
	    {CMediaAssetProcessor::kClipAnswerUseClipFreeLevel, 20.0 * std::log10(std::sqrt(0.5))},
	};
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src/sine.wav"), "synth", "0.2", "sine", "441", "vol",
	     "0.5"});
	// sox's square rings at its edges; this one is exact: 0.2 s of +-0.5 in
	// periods of 100 samples.
	std::string square;
	for (UInt32 i = 0; i < 8820; i++) {
		SInt16 sample = ((i / 50) % 2 == 0) ? 16384 : -16384;
		square.push_back(char(UInt16(sample) & 0xFF));
		square.push_back(char(UInt16(sample) >> 8));
	}
	sWriteFile(path("square.raw"), square);
	sox({"-t", "s16", "-r", "44100", "-c", "1", path("square.raw"), path("src/square.wav")});
	for (const char* name : {"sine.wav", "square.wav"})
		addIdentifiedAsset(mLibrary.get(), std::string("src/") + name, name);
	mSettings.mNormalizeEnabled = true;
	mSettings.mNormalizeSettings.mMethod = CNormalizeSettings::kMethodRMS;
	mSettings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceTargetLevel;
	mSettings.mNormalizeSettings.mTargetLevel = 0.8f;
	Float64 squarePeaks[2] = {};
	for (size_t i = 0; i < std::size(kCases); i++) {
		const SCase& testCase = kCases[i];
		SCOPED_TRACE(testCase.mAnswer);
		for (const char* name : {"out/sine.wav", "out/square.wav"})
			(void)std::remove(path(name).c_str());
		// Measured again in every run: the levels the first run kept would
		// spare the second its analysis.
		for (CMediaAsset* asset : mAssets) {
			asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setPeakValue(-1.0f);
			asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0)->setRMSValue(-1.0f);
		}
		UInt32 questions = 0;
		UInt32 answer = testCase.mAnswer;
		mUIInfo.mShowNormalizeWillClip = [&questions, answer](CMediaAssetProcessor& processor, const CString&,
		                                                      const CString&) {
			questions++;
			EXPECT_EQ(processor.getState(), 20u);
			Platform::MainLoop::post([&processor, answer] { processor.respondToNormalizeWillClip(answer); });
		};
		mRecorder.reset();
		run(false);

		EXPECT_EQ(questions, 1u);
		EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 sine.wav",
		                                                      "Pro2", "Pro4 square.wav", "Pro5"}));
		squarePeaks[i] = sSoxPeakDecibels(path("out/square.wav"));
		EXPECT_NEAR(squarePeaks[i], testCase.mSquarePeakDecibels, 0.1);
		// The sine reaches full scale either way.
		EXPECT_NEAR(sSoxPeakDecibels(path("out/sine.wav")), 0.0, 0.1);
	}
	// Keeping the level leaves the peaks above the clip-free ones.
	EXPECT_GT(squarePeaks[0], squarePeaks[1] + 0.5);
}

// The pipelines have no down-mix: a 5.1 source with a stereo destination
// used to pass the preflight and fail only when its turn came, with a
// converter's 'fmt!' from deep in the chain. It is refused now before any
// output exists, with a reason a user can read, and the run goes on.
struct SChannelsCase {
	const char* mName;
	const char* mSourceChannels;
	UInt16 mDestinationChannels;
	bool mConverted;
};

const SChannelsCase kChannelsCases[] = {
    {"MonoToStereo", "1", CAudioTrackMediaInfo::kChannelsStereo, true},
    {"StereoToMono", "2", CAudioTrackMediaInfo::kChannelsMono, true},
    {"StereoToStereo", "2", CAudioTrackMediaInfo::kChannelsStereo, true},
    {"SixToSix", "6", CAudioTrackMediaInfo::kChannelsUnchanged, true},
    {"SixToStereo", "6", CAudioTrackMediaInfo::kChannelsStereo, false},
    {"SixToMono", "6", CAudioTrackMediaInfo::kChannelsMono, false},
    {"FourToStereo", "4", CAudioTrackMediaInfo::kChannelsStereo, false},
};

class CMediaAssetProcessorChannelsCheck : public CMediaAssetProcessorTest,
                                          public testing::WithParamInterface<SChannelsCase> {};

TEST_P(CMediaAssetProcessorChannelsCheck, ChannelsNoPipelineConvertsAreRefusedBeforeAnyOutputAndTheRunGoesOn) {
	const SChannelsCase& testCase = GetParam();
	addSource("source.wav", testCase.mSourceChannels, "0.1");
	addSource("next.wav", "1", "0.1");
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setChannels(testCase.mDestinationChannels);
	// Asking mode, with no interface to ask: a question would end the run.
	run(false);

	EXPECT_TRUE(std::filesystem::exists(path("out/next.wav"))) << "the run went on after the refused asset";
	const std::vector<CMediaAssetProcessor::SFailure>& failures = mProcessor->getFailures();
	if (testCase.mConverted) {
		EXPECT_TRUE(failures.empty());
		EXPECT_EQ(mProcessor->getConvertedItemCount(), 2u);
		UInt16 expected = (testCase.mDestinationChannels == 0)
		                      ? UInt16(std::stoi(testCase.mSourceChannels))
		                      : CAudioTrackMediaInfo::getChannelCount(testCase.mDestinationChannels);
		EXPECT_EQ(soxInfo(path("out/source.wav"), "-c"), std::to_string(expected));
		return;
	}
	EXPECT_EQ(mProcessor->getConvertedItemCount(), 1u);
	ASSERT_EQ(failures.size(), 1u);
	std::string destination = std::to_string(CAudioTrackMediaInfo::getChannelCount(testCase.mDestinationChannels));
	EXPECT_EQ(sUTF8(failures[0].mFileNames), "source.wav");
	EXPECT_EQ(sUTF8(failures[0].mPlainReason), std::string("has ") + testCase.mSourceChannels +
	                                               " channels; it cannot be converted to " + destination + " channels");
	// The log has the report, and the failure carries it for its details.
	ASSERT_EQ(failures[0].mReportTexts.size(), 1u);
	EXPECT_NE(sUTF8(failures[0].mReportTexts[0]).find("sDoPreflightAsset"), std::string::npos);
	EXPECT_EQ(reportMessages(),
	          (std::vector<std::string>{std::string("Asset \"source.wav\" has ") + testCase.mSourceChannels +
	                                    " channels, which cannot be converted to " + destination + ", skipping"}));
	// Nothing of it was written, under its final name or any other.
	std::vector<std::string> outputs;
	for (const auto& entry : std::filesystem::directory_iterator(path("out")))
		outputs.push_back(entry.path().filename().string());
	EXPECT_EQ(outputs, (std::vector<std::string>{"next.wav"}));
	EXPECT_EQ(mRecorder.mLines,
	          (std::vector<std::string>{"Pro1 Processing 2 assets", "Pro2", "Pro4 next.wav", "Pro5"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CMediaAssetProcessorChannelsCheck, testing::ValuesIn(kChannelsCases),
                         [](const testing::TestParamInfo<SChannelsCase>& info) { return info.param.mName; });

// A source that was a regular file when the run checked it and a FIFO when
// its reader opened it used to hold the run in open for good (Quit and
// SIGTERM did nothing). Its item fails at once, naming the file and the
// reason, and the other assets are converted. Run in a process of its own:
// it registers a read type.
TEST_F(CMediaAssetProcessorTest, ASourceSwappedForAFifoBeforeItsOpenFailsItsItemAndTheRunGoesOn) {
	sRegisterFifoSwapReadType();
	addSource("a.wav", "2", "0.1");
	CMediaAsset* swapped = addSource("swapped.wav", "2", "0.1");
	swapped->getFileMediaInfoAtIndex(0)->setFileTypeID(kFifoSwapFileType);
	addSource("b.wav", "1", "0.1");
	SFifoWatchdog watchdog(path("src/swapped.wav"), 20);
	run(false);
	watchdog.stop();

	EXPECT_FALSE(watchdog.hasFired()) << "the run waited on the FIFO";
	EXPECT_EQ(mProcessor->getConvertedItemCount(), 2u);
	const std::vector<CMediaAssetProcessor::SFailure>& failures = mProcessor->getFailures();
	ASSERT_EQ(failures.size(), 1u);
	EXPECT_EQ(sUTF8(failures[0].mFileNames), "swapped.wav");
	EXPECT_NE(sUTF8(failures[0].mPlainReason).find("not a regular file"), std::string::npos)
	    << sUTF8(failures[0].mPlainReason);
	std::vector<std::string> outputs;
	for (const auto& entry : std::filesystem::directory_iterator(path("out")))
		outputs.push_back(entry.path().filename().string());
	std::sort(outputs.begin(), outputs.end());
	EXPECT_EQ(outputs, (std::vector<std::string>{"a.wav", "b.wav"}));
}

// A FLAC stream with damaged frames decodes on, its frames missing: the
// conversion used to complete as if nothing had happened, after a blocking
// alert in the developer's words. The item fails now, its output removed,
// with the damage in plain words and the decoder's report kept for the
// details; the other assets are converted.
TEST_F(CMediaAssetProcessorTest, ADamagedSourceFailsItsItemWithThePlaceOfTheDamageAndTheRunGoesOn) {
	addSource("a.wav", "2", "0.1");
	std::filesystem::copy_file(sTestFixturePath("FLAC", "damaged-frame-crc.flac"), path("src/damaged.flac"));
	addIdentifiedAsset(mLibrary.get(), "src/damaged.flac", "damaged.flac");
	addSource("b.wav", "1", "0.1");
	run(false);

	EXPECT_EQ(mRecorder.mLines, (std::vector<std::string>{"Pro1 Processing 3 assets", "Pro2", "Pro4 a.wav", "Pro2",
	                                                      "Pro2", "Pro4 b.wav", "Pro5"}));
	EXPECT_EQ(mProcessor->getConvertedItemCount(), 2u);
	const std::vector<CMediaAssetProcessor::SFailure>& failures = mProcessor->getFailures();
	ASSERT_EQ(failures.size(), 1u);
	EXPECT_EQ(sUTF8(failures[0].mFileNames), "damaged.flac");
	EXPECT_EQ(sUTF8(failures[0].mPlainReason).rfind("cannot be read: the FLAC stream is damaged at byte ", 0), 0u)
	    << sUTF8(failures[0].mPlainReason);
	bool decoderReport = false;
	for (const CString& text : failures[0].mReportTexts)
		decoderReport = decoderReport || (sUTF8(text).find("FLAC__STREAM_DECODER_ERROR_STATUS") != std::string::npos);
	EXPECT_TRUE(decoderReport) << "the decoder's own report is among the details";

	std::vector<std::string> outputs;
	for (const auto& entry : std::filesystem::directory_iterator(path("out")))
		outputs.push_back(entry.path().filename().string());
	std::sort(outputs.begin(), outputs.end());
	EXPECT_EQ(outputs, (std::vector<std::string>{"a.wav", "b.wav"}));
	// The progress counted the failed item as done, and named it while it
	// was in work: an item that fails at once used to leave the one before
	// it named.
	EXPECT_NEAR(mRecorder.mLastTotalPosition, mRecorder.mLastTotalDuration, 0.01);
	EXPECT_EQ(mRecorder.mDescriptions, (std::vector<std::string>{"a.wav", "damaged.flac", "b.wav"}));
}

class CMediaAssetProcessorDamagedSourceTest : public CMediaAssetProcessorTest,
                                              public testing::WithParamInterface<SDamagedSourceDestination> {};

// A FLAC whose damage lay at its end (cut inside a frame, a byte changed in
// its last frame) used to be reported as failed while its output stayed
// under its final name in every destination but MPEG-4 (whose completion
// takes steps of its own): the decoder reported the damage in the read that
// found the end, and the writer completed and renamed the output in that
// same step. The next run then stopped at "Destination file ... exists". A
// FLAC cut at a frame boundary converted without a word to a short output.
// Each damaged source now fails with plain words and leaves nothing under
// any name; the good files around them are converted whole.
TEST_P(CMediaAssetProcessorDamagedSourceTest, ADamagedFLACFailsAndLeavesNothingWhileTheGoodFilesAroundItConvert) {
	const SDamagedSourceDestination& destination = GetParam();
	sSetDamagedSourceDestination(mSettings.mFileMediaInfo, destination);
	mSettings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;

	auto addFixture = [this](const char* fixture, const std::string& name) {
		std::filesystem::copy_file(sTestFixturePath("FLAC", fixture), path("src/" + name));
		addIdentifiedAsset(mLibrary.get(), "src/" + name, name);
	};
	addFixture(kGoodFLAC, "0 good.flac");
	std::vector<std::string> damagedNames;
	for (const SDamagedFLAC& damaged : kDamagedFLACs) {
		damagedNames.push_back(std::to_string(damagedNames.size() + 1) + " " + damaged.mFixture);
		addFixture(damaged.mFixture, damagedNames.back());
	}
	addFixture(kGoodFLAC, "9 good.flac");
	run(false);

	std::vector<std::string> good = {std::string("0 good") + destination.mExtension,
	                                 std::string("9 good") + destination.mExtension};
	std::vector<std::string> expected = good;
	if (destination.mFileType == CSD2MediaFile::kFileType)
		expected = {"._" + good[0], "._" + good[1], good[0], good[1]};
	EXPECT_EQ(sFolderEntries(path("out")), expected) << "no output, unfinished file or fork of a damaged source stays";

	EXPECT_EQ(mProcessor->getConvertedItemCount(), 2u);
	const std::vector<CMediaAssetProcessor::SFailure>& failures = mProcessor->getFailures();
	ASSERT_EQ(failures.size(), std::size(kDamagedFLACs));
	for (size_t i = 0; i < failures.size(); i++) {
		SCOPED_TRACE(kDamagedFLACs[i].mFixture);
		EXPECT_EQ(sUTF8(failures[i].mFileNames), damagedNames[i]);
		EXPECT_EQ(sUTF8(failures[i].mPlainReason).rfind(kDamagedFLACs[i].mReason, 0), 0u)
		    << sUTF8(failures[i].mPlainReason);
	}
	for (const std::string& name : good)
		sExpectWholeOutput(path("out/" + name), destination);
}

INSTANTIATE_TEST_SUITE_P(Destinations, CMediaAssetProcessorDamagedSourceTest,
                         testing::ValuesIn(kDamagedSourceDestinations),
                         [](const testing::TestParamInfo<SDamagedSourceDestination>& info) {
	                         return info.param.mName;
                         });

// A run's counts and failures are its own: the next start forgets those of
// the run before.
TEST_F(CMediaAssetProcessorTest, ANewRunForgetsTheFailuresOfTheRunBefore) {
	addSource("six.wav", "6", "0.1");
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
	run(false);
	EXPECT_EQ(mProcessor->getFailures().size(), 1u);
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setChannels(CAudioTrackMediaInfo::kChannelsUnchanged);
	mRecorder.reset();
	mProcessor->setup(mUIInfo, &mRecorder, &mSettings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
	ASSERT_EQ(mProcessor->start(), 0u);
	Platform::MainLoop::runUntil([this] { return mRecorder.mFinished; }, 60.0);
	ASSERT_TRUE(mRecorder.mFinished);
	EXPECT_TRUE(mProcessor->getFailures().empty());
	EXPECT_EQ(mProcessor->getConvertedItemCount(), 1u);
}

// AAC is written at the rates its encoders list only (Low Delay from 22050
// Hz up). A Low Delay source below that with the rate "as source" used to
// reach the encoder at its own rate and fail ("could not be converted"),
// while a source above 48000 Hz was brought down to 48000 Hz; a Low
// Complexity source of a rate it does not list (12345 Hz, 64000 Hz) failed
// the same way, with 'fmt!'. Each source rate now comes out at the lowest
// rate the encoder writes at or above it (48000 Hz above them all), as
// ffprobe reads the file.
struct SAACRateCase {
	const char* mName;
	OSType mCodec;
	const char* mProfile;
	const char* mSourceRate;
	const char* mWrittenRate;
};

void PrintTo(const SAACRateCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

constexpr OSType kLowDelay = CMP4MediaFile::kCodecIDAACLowDelay;
constexpr OSType kLowComplexity = CMP4MediaFile::kCodecIDAACLowComplexity;

const SAACRateCase kAACRateCases[] = {
    {"LowDelayFrom8000", kLowDelay, "LD", "8000", "22050"},
    {"LowDelayFrom11025", kLowDelay, "LD", "11025", "22050"},
    {"LowDelayFrom16000", kLowDelay, "LD", "16000", "22050"},
    {"LowDelayFrom22050", kLowDelay, "LD", "22050", "22050"},
    {"LowDelayFrom44100", kLowDelay, "LD", "44100", "44100"},
    {"LowDelayFrom96000", kLowDelay, "LD", "96000", "48000"},
    {"LowComplexityFrom7000", kLowComplexity, "LC", "7000", "8000"},
    {"LowComplexityFrom12000", kLowComplexity, "LC", "12000", "12000"},
    {"LowComplexityFrom12345", kLowComplexity, "LC", "12345", "16000"},
    {"LowComplexityFrom44100", kLowComplexity, "LC", "44100", "44100"},
    {"LowComplexityFrom50000", kLowComplexity, "LC", "50000", "48000"},
    {"LowComplexityFrom64000", kLowComplexity, "LC", "64000", "48000"},
    {"LowComplexityFrom96000", kLowComplexity, "LC", "96000", "48000"},
};

// Runs into a destination codec of a chosen rate with sox-made sources of
// a chosen rate and channel count.
class CMediaAssetProcessorCodecLimitsTest : public CMediaAssetProcessorTest {
public:
	void setDestination(OSType fileType, OSType codec, Float32 sampleRate) {
		mSettings.mFileMediaInfo.setFileTypeID(fileType);
		CAudioTrackMediaInfo& track = *mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
		track.setCodecTypeID(codec);
		track.setSampleRate(sampleRate);
	}
	void setLowDelayDestination(Float32 sampleRate) { setDestination(CMP4MediaFile::kFileType, kLowDelay, sampleRate); }
	CMediaAsset* addSourceAt(const std::string& name, const std::string& rate, const std::string& channels = "2") {
		sox({"-n", "-b", "16", "-r", rate, "-c", channels, path("src/" + name), "synth", "0.2", "sine", "440"});
		return addIdentifiedAsset(mLibrary.get(), "src/" + name, name);
	}
	// The one output of the run in out/.
	std::string onlyOutput() {
		std::vector<std::string> outputs;
		for (const auto& entry : std::filesystem::directory_iterator(path("out")))
			outputs.push_back(entry.path().string());
		EXPECT_EQ(outputs.size(), 1u);
		return outputs.empty() ? std::string() : outputs[0];
	}
	std::string probe(const std::string& file, const std::string& entries) {
		std::string probed;
		EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entries,
		                    "-of", "default=noprint_wrappers=1", file},
		                   "", &probed),
		          0);
		return probed;
	}
	// Expects the run to have converted its one asset.
	void expectConverted() {
		EXPECT_TRUE(mProcessor->getFailures().empty())
		    << (mProcessor->getFailures().empty() ? std::string() : sUTF8(mProcessor->getFailures()[0].mPlainReason));
		EXPECT_EQ(mProcessor->getConvertedItemCount(), 1u);
	}
	// Expects the run's failures to be the assets named, each refused by the
	// preflight for the reason, and nothing written.
	void expectRefusedBeforeWriting(const std::vector<std::string>& names, const std::string& reason) {
		const std::vector<CMediaAssetProcessor::SFailure>& failures = mProcessor->getFailures();
		ASSERT_EQ(failures.size(), names.size()) << "the run goes on past the first";
		for (size_t i = 0; i < failures.size(); i++) {
			EXPECT_EQ(sUTF8(failures[i].mFileNames), names[i]);
			EXPECT_EQ(sUTF8(failures[i].mPlainReason), reason);
			ASSERT_EQ(failures[i].mReportTexts.size(), 1u);
			EXPECT_NE(sUTF8(failures[i].mReportTexts[0]).find("sDoPreflightAsset"), std::string::npos);
		}
		EXPECT_EQ(mProcessor->getConvertedItemCount(), 0u);
		EXPECT_TRUE(std::filesystem::is_empty(path("out"))) << "nothing of a refused asset is written";
	}
};

class CMediaAssetProcessorAACRates : public CMediaAssetProcessorCodecLimitsTest,
                                     public testing::WithParamInterface<SAACRateCase> {};

TEST_P(CMediaAssetProcessorAACRates, ASourceRateIsWrittenAtARateTheEncoderWrites) {
	const SAACRateCase& testCase = GetParam();
	ASSERT_TRUE(sHasTool("ffprobe")) << "ffprobe judges the written files";
	addSourceAt("source.wav", testCase.mSourceRate);
	setDestination(CMP4MediaFile::kFileType, testCase.mCodec, CAudioTrackMediaInfo::kSampleRateUnchanged);
	run(false);
	expectConverted();
	EXPECT_EQ(probe(onlyOutput(), "codec_name,profile,sample_rate"),
	          std::string("codec_name=aac\nprofile=") + testCase.mProfile + "\nsample_rate=" + testCase.mWrittenRate +
	              "\n");
}

INSTANTIATE_TEST_SUITE_P(Rates, CMediaAssetProcessorAACRates, testing::ValuesIn(kAACRateCases),
                         [](const testing::TestParamInfo<SAACRateCase>& info) { return info.param.mName; });

// Settings that name 16000 Hz for AAC Low Delay (kept from before the rate
// left its menu) used to fail each item only at the encoder, as "could not
// be converted", the reason in the converter's log lines. The asset is
// refused before any output exists, in words naming the rates AAC Low
// Delay is written at, whether the format is made legal or not, and the
// run goes on.
TEST_F(CMediaAssetProcessorCodecLimitsTest, ANamedRateTheEncoderNeverWritesFailsWithTheRatesItWrites) {
	for (UInt32 autoBound : {1u, 0u}) {
		SCOPED_TRACE(autoBound);
		(void)CPreferences::set(CMediaAssetProcessor::kAutoBoundOutputFormatPref, autoBound);
		mAssets = CMediaAssetArray();
		mRecorder.reset();
		std::string first = "first" + std::to_string(autoBound) + ".wav";
		std::string second = "second" + std::to_string(autoBound) + ".wav";
		addSourceAt(first, "44100");
		addSourceAt(second, "8000");
		setLowDelayDestination(16000.0f);
		run(false);
		expectRefusedBeforeWriting({first, second},
		                           "cannot be written as AAC Low Delay at 16000 Hz: AAC Low Delay is written at 22050, "
		                           "24000, 32000, 44100 and 48000 Hz only");
	}
	(void)CPreferences::remove(CMediaAssetProcessor::kAutoBoundOutputFormatPref);
}

// The channel counts each lossy encoder writes: MP3 mono and stereo, AAC Low
// Complexity one to eight channels, AAC Low Delay 1, 2, 6 and 8. A source of
// another count used to reach the encoder and fail there, each item in words
// of the machinery: MP3 with 'fmt!', AAC Low Delay "when connecting Audio
// MPUs". Such an asset is now refused before anything is written, in a
// sentence that names the codec and the counts it writes, and the failure
// summary lists it; every count the codec writes comes out with its
// channels, as ffprobe reads the file.
struct SChannelLimitCodec {
	const char* mName;
	OSType mFileType;
	OSType mCodec;
	const char* mFFprobeCodec;
	// What the sentence calls the codec, and what it says the codec writes.
	const char* mWrittenName;
	const char* mWrites;
	std::vector<int> mWrittenCounts;
	// Counts whose sox-made source (three, five and seven channels state no
	// places) the codec has no layout for.
	std::vector<int> mPlacelessCounts = {};
};

void PrintTo(const SChannelLimitCodec& codec, std::ostream* stream) {
	*stream << codec.mName;
}

const SChannelLimitCodec kChannelLimitCodecs[] = {
    {"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, "mp3", "MP3", "mono and stereo", {1, 2}},
    {"AACLowComplexity",
     CMP4MediaFile::kFileType,
     kLowComplexity,
     "aac",
     "AAC Low Complexity",
     "1, 2, 3, 4, 5, 6, 7 and 8 channels",
     {1, 2, 3, 4, 5, 6, 8},
     {7}},
    {"AACLowDelay",
     CMP4MediaFile::kFileType,
     kLowDelay,
     "aac",
     "AAC Low Delay",
     "1, 2, 6 (5.1) and 8 (7.1) channels",
     {1, 2, 6, 8}},
};

class CMediaAssetProcessorChannelLimits : public CMediaAssetProcessorCodecLimitsTest,
                                          public testing::WithParamInterface<std::tuple<SChannelLimitCodec, int>> {};

TEST_P(CMediaAssetProcessorChannelLimits, ACountTheCodecDoesNotWriteIsRefusedInASentence) {
	const auto& [codec, count] = GetParam();
	ASSERT_TRUE(sHasTool("ffprobe")) << "ffprobe judges the written files";
	addSourceAt("x.wav", "44100", std::to_string(count));
	setDestination(codec.mFileType, codec.mCodec, CAudioTrackMediaInfo::kSampleRateUnchanged);
	run(false);
	if (std::find(codec.mWrittenCounts.begin(), codec.mWrittenCounts.end(), count) != codec.mWrittenCounts.end()) {
		expectConverted();
		EXPECT_EQ(probe(onlyOutput(), "codec_name,channels"),
		          std::string("codec_name=") + codec.mFFprobeCodec + "\nchannels=" + std::to_string(count) + "\n");
		return;
	}
	std::string name = codec.mWrittenName;
	if (std::find(codec.mPlacelessCounts.begin(), codec.mPlacelessCounts.end(), count) !=
	    codec.mPlacelessCounts.end()) {
		// sox writes seven channels with mask 0: no places stated, which
		// AAC has no layout of seven channels to take in. They used to be
		// taken in WAVE's order (L R C LFE Ls Rs Lc) and five channels
		// (L R C LFE Ls) were refused alike; five of no place now go into
		// AAC's own five-channel layout.
		expectRefusedBeforeWriting({"x.wav"}, "cannot be written as " + name + ": it has " + std::to_string(count) +
		                                          " channels whose places are not stated, and " + name +
		                                          " has no layout of " + std::to_string(count) +
		                                          " channels to take them in; a layout chosen in its settings says "
		                                          "where they play");
		return;
	}
	expectRefusedBeforeWriting({"x.wav"}, "cannot be written as " + name + ": it has " + std::to_string(count) +
	                                          " channels, and " + name + " writes " + codec.mWrites + " only");
}

// Settings that name a count the codec does not write (a document's, since
// the menus offer none) are refused alike; the sentence says the count is
// the settings', not the source's.
TEST_F(CMediaAssetProcessorCodecLimitsTest, ANamedCountTheCodecDoesNotWriteIsRefusedInASentence) {
	addSourceAt("x.wav", "44100");
	setDestination(CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME,
	               CAudioTrackMediaInfo::kSampleRateUnchanged);
	mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setChannels(0x0106);
	run(false);
	expectRefusedBeforeWriting({"x.wav"}, "cannot be written as MP3: it is to have 6 channels, and MP3 writes mono and "
	                                      "stereo only");
}

INSTANTIATE_TEST_SUITE_P(Counts, CMediaAssetProcessorChannelLimits,
                         testing::Combine(testing::ValuesIn(kChannelLimitCodecs), testing::Range(1, 9)),
                         [](const testing::TestParamInfo<std::tuple<SChannelLimitCodec, int>>& info) {
	                         return std::string(std::get<0>(info.param).mName) + "_" +
	                                std::to_string(std::get<1>(info.param)) + "Channels";
                         });

} // namespace
} // namespace CMediaAssetProcessorTests
