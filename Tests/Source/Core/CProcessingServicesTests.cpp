// Building pipelines: the processing bit depth, rate and channel count; the
// connection of two units, directly or through a converter, and the log of
// a pair that cannot be connected; the plug-in chain; the output unit; the
// processing chain of an item from sox-made sources to a written file in the
// order the chain is listed in the log; the analysis chain, whose peak and
// RMS match sox's own measures.
#include "AudioCodecRegistrations.h"
#include "CAudioAnalyzerOutputUnit.h"
#include "CAudioDataArray.h"
#include "CAudioMPU.h"
#include "CFileReaderInputUnit.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFileWriterOutputUnit.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVGainAudioPlugin.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CNotFoundAudioPlugin.h"
#include "CPreferences.h"
#include "CProcessingServices.h"
#include "CSplitFileWriterOutputUnit.h"
#include "CString.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "ID3MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SRecordedLog.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CProcessingServicesTests {

namespace {

// The log lines, warnings and errors written since a test began.
using SServicesLog = SRecordedLog;

// Builds a file reference from a POSIX path string. The second CURLX argument is false here and
// true in sFolderAt; that is the only difference between the two helpers.
CFileX sFileAt(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

CFolderX sFolderAt(const std::string& path) {
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// The lambda initialises a function-local static, so the registrations run once per process, for
// whichever test calls first. C++ makes that first initialisation thread-safe. Later calls only
// touch the flag. The registry's startUp comes after the codec, metadata-item and file-type
// registrations.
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

// A format in one call.
struct SFormat {
	// The defaults describe 32-bit float, interleaved stereo at 44100 Hz. A designated initializer
	// in a case changes only the fields it names. For example, {.mBits = 24} is 24-bit float
	// stereo at 44.1 kHz, and {} is the default format itself.
	OSType mCodec = CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt8 mBits = 32;
	Float32 mRate = 44100.0f;
	UInt16 mChannels = CAudioTrackMediaInfo::kChannelsStereo;
	bool mInterleaved = true;
};

// Copies all five fields as given, with no checking. Values that the tests' own comments call
// wildcards, such as a -10 Hz rate, 255 bits or 0xFFFF channels, therefore reach the unit
// unchanged.
void sSetFormat(CAudioTrackMediaInfo& format, const SFormat& shape) {
	format.setCodecTypeID(shape.mCodec);
	format.setBitDepth(shape.mBits);
	format.setSampleRate(shape.mRate);
	format.setChannels(shape.mChannels);
	format.setDataIsInterleaved(shape.mInterleaved);
}

// A unit that offers fixed formats: an input when it is given input formats,
// an output when it is given output formats. Its reads end at once.
class CFormatsMPU : public CAudioMPU {
public:
	// The base unit gets one audio input track only when input formats are given, and one output
	// track only when output formats are given. Two empty lists make a unit with no tracks at all,
	// like "Silent" and "Deaf" below. The unit owns every format it creates through the unique_ptr
	// vectors.
	CFormatsMPU(const char* name, std::vector<SFormat> inFormats, std::vector<SFormat> outFormats)
	    : CAudioMPU(inFormats.empty() ? 0 : 1, outFormats.empty() ? 0 : 1), mName(name) {
		for (const SFormat& shape : inFormats) {
			mInFormats.push_back(std::make_unique<CAudioTrackMediaInfo>(nullptr));
			sSetFormat(*mInFormats.back(), shape);
		}
		for (const SFormat& shape : outFormats) {
			mOutFormats.push_back(std::make_unique<CAudioTrackMediaInfo>(nullptr));
			sSetFormat(*mOutFormats.back(), shape);
		}
	}

	// Both getters ignore the track index and return the same list on every call. The list holds
	// raw pointers that stay owned by the vectors, so it is only valid while this unit exists.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32) override { return sList(mInFormats); }
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32) override { return sList(mOutFormats); }
	// Logs only the unit's name at the given indent. The chain checks compare against exactly
	// this, for example "\t\tUpstream" at indent 2.
	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString(mName.c_str())); }
	// Every read reports end of data at once, so a chain fed by this unit never produces samples.
	UInt64 readAudioData(UInt32, CAudioDataArray*, SMPUReadInfo*, const SMPUReadRequest*) override {
		return CMPU::kEndOfDataError;
	}
	void resetInstance() override {}

private:
	// Builds a non-owning view: the TPtrArray receives the raw pointers, and the vectors keep
	// ownership.
	static TPtrArray<CAudioTrackMediaInfo*> sList(const std::vector<std::unique_ptr<CAudioTrackMediaInfo>>& formats) {
		TPtrArray<CAudioTrackMediaInfo*> list;
		for (const auto& format : formats)
			list.add(format.get());
		return list;
	}

	std::string mName;
	std::vector<std::unique_ptr<CAudioTrackMediaInfo>> mInFormats;
	std::vector<std::unique_ptr<CAudioTrackMediaInfo>> mOutFormats;
};

// The gain plug-in under a name of its own, usable or not, so that the chain
// shows which plug-in sits where.
class CNamedGainPlugin : public CHVGainAudioPlugin {
public:
	// The base gain plug-in is built with default gain settings. Only the reported name and
	// usability differ between instances.
	CNamedGainPlugin(const char* name, bool usable)
	    : CHVGainAudioPlugin(SGainAudioPluginSettings()), mName(name), mUsable(usable) {}
	CString getName() const override { return CString(mName.c_str()); }
	// A false answer here is how P2 is marked unusable. The chain tests then expect P2 to be
	// absent while P1 and P3 keep their order.
	bool isUsable() const override { return mUsable; }

private:
	std::string mName;
	bool mUsable;
};

// Each test gets a fresh folder and library. Tests read back what the services logged through the
// shared recorded log.
class CProcessingServicesTest : public testing::Test {
public:
	// The engine starts before anything else so that sox-made files can be identified. The log is
	// cleared so each test sees only its own lines. The library is located at the fresh folder,
	// and assets later store bare file names in it.
	void SetUp() override {
		sStartEngine();
		SServicesLog::shared().clear();
		mFolder = sFreshTestFolder();
		mLibrary.reset(new CMediaAssetLibrary(nullptr, CDictionaryX(), 2));
		mLibrary->setLocation(sFolderAt(mFolder));
	}
	// Tests that set these two preferences would otherwise leave them set for the next test in the
	// same process. Their results are ignored because a preference that was never set may fail to
	// remove.
	void TearDown() override {
		// The test binary may run every test in one process.
		(void)CPreferences::remove(CProcessingServices::kInternalProcessingSampleRatePref);
		(void)CPreferences::remove(CProcessingServices::kProcessingInfoInFinderCommentPref);
	}

	// These return references into the shared log. A later clear() empties what a caller still
	// holds unless it copied the vector, as the pipeline test does with lines.
	const std::vector<std::string>& messages() const { return SServicesLog::shared().mMessages; }
	const std::vector<std::string>& warnings() const { return SServicesLog::shared().mWarnings; }
	const std::vector<std::string>& errors() const { return SServicesLog::shared().mErrors; }

	// Joins with "/" because every path here is POSIX style.
	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// Runs sox with the arguments; the test fails when it cannot.
	void sox(const std::vector<std::string>& arguments) {
		// An ASSERT inside a helper returns only from the helper. The calling test goes on after a
		// failure, and its later steps then fail on the missing file.
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make and judge the audio of these tests";
		std::vector<std::string> command = {"sox"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		// sox gets empty standard input. Any non-zero exit status counts as failure.
		ASSERT_EQ(sRunTool(command, ""), 0) << "sox failed";
	}

	// An asset of the library for the files of its folder, identified as
	// the importer identifies them.
	CMediaAsset* makeAsset(const std::vector<std::string>& names) {
		// The registry identifies each file from its full path and fills in the media info. The
		// metadata it returns is discarded. Only the bare name is then stored on the info, which
		// is added to the asset in the order given.
		auto* asset = new CMediaAsset(mLibrary.get());
		for (const std::string& name : names) {
			CFileX file = sFileAt(path(name));
			auto* info = new CFileMediaInfo(nullptr);
			CMediaFileMetadata metadata;
			// EXPECT rather than ASSERT, so a file the registry cannot identify is still added.
			// The failure message names that file.
			EXPECT_TRUE(CMediaFileRegistry::canIDFile(file, *info, metadata)) << name;
			info->setFilename(CString(name.c_str()));
			asset->addFileMediaInfo(info);
		}
		return asset;
	}

	// A WAVE destination of uncompressed samples.
	static void sSetWAVEDestination(CFileMediaInfo& info, UInt8 bits, Float32 rate, UInt16 channels) {
		// Clearing the track infos first leaves exactly one audio track. This matters when the
		// same info, such as the settings' destination, already had tracks.
		info.removeAllTrackMediaInfos();
		info.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		// The destination is interleaved integer PCM at the given depth, rate and channels. The
		// chain log prints this codec as 'NONE'.
		sSetFormat(*info.newAudioTrackMediaInfo(), {CAudioTrackMediaInfo::kCodecTypeIDPCM, bits, rate, channels, true});
	}

	// An item writing the asset to the named outputs (one file each) with
	// the settings' destination.
	void setupItem(CProcessingServices::SItem& item, CMediaAsset* asset, const std::vector<std::string>& outputs) {
		// The destination is copied into a fixture member because the item keeps only a pointer to
		// it. That member outlives the item within the test. The output rate is read from the
		// copy's first audio track.
		mDestination = settings().mFileMediaInfo;
		item.mAsset = asset;
		item.mDestination = &mDestination;
		item.mOutputRate = mDestination.getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false);
		// Each name becomes its own file-writer info with one file. One name leads to a plain file
		// writer and two names to a split writer, as the output-unit test shows.
		mOutputFiles.setFolder(sFolderAt(mFolder));
		for (const std::string& name : outputs)
			mOutputFiles.addFileWriterFileInfo()->addFile(CString(name.c_str()));
		item.mOutputFiles = &mOutputFiles;
	}

	// Steps the item's output unit to its end; the last answer comes back.
	static UInt64 sRunProcessing(CProcessingServices::SItem& item, UInt32* stepCount = nullptr) {
		// Steps until the output unit answers with anything other than zero. A fresh read info and
		// a zero video duration are passed on each step. The count includes the final step that
		// returned the error: a chain that ends on its third call reports 3.
		UInt64 error = 0;
		UInt32 steps = 0;
		while (error == 0) {
			SMPUReadInfo readInfo;
			CTimeInfo videoDuration(0.0f);
			error = item.mOutputUnit->processNextStep(&readInfo, &videoDuration);
			steps++;
		}
		if (stepCount != nullptr)
			*stepCount = steps;
		return error;
	}

	// The lines of the units of the logged chain (two tabs), without the
	// converters.
	std::vector<std::string> chainUnits() const {
		// Each logged unit sits at two tabs, and a converter's format lines sit at three.
		std::vector<std::string> units;
		for (const std::string& line : messages()) {
			// rfind(prefix, 0) == 0 is a starts-with test. "\t\tMixer Audio MPU (2 to 1 channels)"
			// is kept as "Mixer Audio MPU (2 to 1 channels)". "\t\t\tInput Format: …" and the
			// "\t\tAudio Converter:" header are both dropped.
			if ((line.rfind("\t\t", 0) == 0) && (line.rfind("\t\t\t", 0) != 0) && (line != "\t\tAudio Converter:"))
				units.push_back(line.substr(2));
		}
		return units;
	}

	CMediaAssetProcessSettings& settings() { return mSettings; }

	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	// These settings are the ones setupItem copies its destination from, and the processing tests
	// change them before that call.
	CMediaAssetProcessSettings mSettings;
	// The item holds pointers to this and to mOutputFiles, so both live in the fixture rather than
	// in setupItem.
	CFileMediaInfo mDestination{nullptr};
	CFileWriterFileInfos mOutputFiles;
};

// sox's overall peak and RMS levels in dB ("Pk lev dB", "RMS lev dB").
struct SSoxLevels {
	// Both levels stay 0 dB when sox's output has no matching line.
	Float64 mPeakDecibels = 0.0;
	Float64 mRMSDecibels = 0.0;
};

SSoxLevels sSoxStats(const std::string& file) {
	SSoxLevels levels;
	std::string output;
	// sox writes stats to standard error, so sh merges it into the captured output. The file goes
	// in as $0, a positional argument, rather than being pasted into the command string, so its
	// path needs no quoting.
	EXPECT_EQ(sRunTool({"sh", "-c", "sox \"$0\" -n stats 2>&1", file}, "", &output), 0);
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line)) {
		// A line that starts with the label is parsed after the label. std::stod skips the spaces
		// and stops after the first number, which is sox's first column. A label that appears more
		// than once keeps its last value.
		auto readValue = [&line](const char* label, Float64& value) {
			if (line.rfind(label, 0) == 0)
				value = std::stod(line.substr(std::strlen(label)));
		};
		readValue("Pk lev dB", levels.mPeakDecibels);
		readValue("RMS lev dB", levels.mRMSDecibels);
	}
	return levels;
}

// Asks sox for one property, such as -c channels, -r rate, -b bits or -s samples. Trailing
// newlines and spaces are trimmed, so the result compares directly with strings like "48000".
std::string sSoxInfo(const std::string& file, const char* option) {
	std::string output;
	EXPECT_EQ(sRunTool({"sox", "--i", option, file}, "", &output), 0);
	while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
		output.pop_back();
	return output;
}

// A group of one file per track description.
std::unique_ptr<CMultiFileMediaInfo> sMediaInfo(const std::vector<SFormat>& files) {
	// An empty list yields a group with no files. The "no source track" cases use this.
	auto info = std::make_unique<CMultiFileMediaInfo>();
	for (const SFormat& shape : files) {
		auto* file = new CFileMediaInfo(nullptr);
		sSetFormat(*file->newAudioTrackMediaInfo(), shape);
		info->addFileMediaInfo(file);
	}
	return info;
}

// Unlike sSetWAVEDestination, this sets no file type. The calculation tests read only the track's
// format. Interleaving keeps SFormat's default of true.
std::unique_ptr<CFileMediaInfo> sDestination(UInt8 bits, Float32 rate, UInt16 channels) {
	auto info = std::make_unique<CFileMediaInfo>(nullptr);
	sSetFormat(*info->newAudioTrackMediaInfo(), {CAudioTrackMediaInfo::kCodecTypeIDPCM, bits, rate, channels});
	return info;
}

// The expected depth is the larger of source and destination. For example, a 24-bit source and a
// 16-bit destination process at 24 bits. Without a source track, the destination's depth is used.
TEST_F(CProcessingServicesTest, ProcessesAtTheDeeperOfSourceAndDestinationBits) {
	struct SCase {
		const char* mName;
		std::vector<SFormat> mSource;
		UInt8 mDestinationBits;
		UInt8 mBits;
	};
	const SCase cases[] = {
	    {"24 to 16 keeps 24", {{.mBits = 24}}, 16, 24},
	    {"16 to 24 takes 24", {{.mBits = 16}}, 24, 24},
	    {"equal", {{.mBits = 16}}, 16, 16},
	    {"no source track takes the destination's", {}, 16, 16},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMultiFileMediaInfo> source = sMediaInfo(testCase.mSource);
		std::unique_ptr<CFileMediaInfo> destination = sDestination(testCase.mDestinationBits, 44100.0f, 2);
		// Both zeros are track indexes, the first track of the source group and of the
		// destination.
		EXPECT_EQ(CProcessingServices::calculateProcessingBits(*source, 0, *destination, 0), testCase.mBits);
	}
}

// The source is 44.1 kHz and the destination 48 kHz. Without a preference, the rate is the larger
// of the source's rate and the given rate, or the destination's rate when the given rate is 0. So
// 0 gives 48000, 96000 gives 96000, and 22050 gives 44100. A valid preference wins even over a
// given rate, for example 8000 over 96000. A stored -20 means automatic without a warning.
TEST_F(CProcessingServicesTest, ProcessesAtTheHigherRateUnlessTheUserChoseOne) {
	struct SCase {
		const char* mName;
		bool mSetPreference;
		Float32 mPreference;
		Float32 mGivenRate;
		Float32 mRate;
		bool mWarned;
	};
	const Float32 kNaN = std::numeric_limits<Float32>::quiet_NaN();
	// A preference that is no usable rate used to be taken as it was: the
	// converters were then asked for 0 Hz, a negative rate or NaN. It now
	// means automatic, with a warning.
	const SCase cases[] = {
	    {"44.1 kHz written at 48 kHz", false, 0.0f, 0.0f, 48000.0f, false},
	    {"a given rate above the source's", false, 0.0f, 96000.0f, 96000.0f, false},
	    {"a given rate below the source's", false, 0.0f, 22050.0f, 44100.0f, false},
	    {"automatic stored", true, -20.0f, 0.0f, 48000.0f, false},
	    {"the user's rate", true, 96000.0f, 0.0f, 96000.0f, false},
	    {"the user's rate over a given one", true, 8000.0f, 96000.0f, 8000.0f, false},
	    {"zero", true, 0.0f, 0.0f, 48000.0f, true},
	    {"negative", true, -5.0f, 0.0f, 48000.0f, true},
	    {"not a number", true, kNaN, 0.0f, 48000.0f, true},
	    {"beyond any converter", true, 1.0e9f, 0.0f, 48000.0f, true},
	    // Rates between 1 Hz and 1,536,000 Hz were taken although the PCM
	    // converter refuses every rate outside 1 kHz to 768 kHz: each chain
	    // that needed a converter then failed to connect.
	    {"below the converter's range", true, 500.0f, 0.0f, 48000.0f, true},
	    {"just below the converter's range", true, 999.0f, 0.0f, 48000.0f, true},
	    {"the converter's lowest rate", true, 1000.0f, 0.0f, 1000.0f, false},
	    {"the converter's highest rate", true, 768000.0f, 0.0f, 768000.0f, false},
	    {"just above the converter's range", true, 768001.0f, 0.0f, 48000.0f, true},
	    {"above the converter's range", true, 1000000.0f, 0.0f, 48000.0f, true},
	};
	std::unique_ptr<CMultiFileMediaInfo> source = sMediaInfo({{.mRate = 44100.0f}});
	std::unique_ptr<CFileMediaInfo> destination = sDestination(16, 48000.0f, 2);
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// The log is cleared in each case so that the warning count covers only this case.
		SServicesLog::shared().clear();
		// Each case either sets or removes the preference, so no case inherits the previous case's
		// rate.
		if (testCase.mSetPreference)
			ASSERT_EQ(CPreferences::set(CProcessingServices::kInternalProcessingSampleRatePref, testCase.mPreference),
			          0u);
		else
			ASSERT_EQ(CPreferences::remove(CProcessingServices::kInternalProcessingSampleRatePref), 0u);
		EXPECT_EQ(CProcessingServices::calculateProcessingSampleRate(*source, 0, *destination, 0, testCase.mGivenRate),
		          testCase.mRate);
		// A rejected preference warns exactly once and falls back to the automatic rate. In-range
		// rates from 1000 to 768000 Hz and the stored automatic value warn never.
		EXPECT_EQ(warnings().size(), testCase.mWarned ? 1u : 0u);
	}
}

// A destination channel value of 0 keeps the source's count. The split case adds up its two mono
// files to 2 channels. The layout case expects the count 2 from the two layout values the test's
// own name calls the same count.
TEST_F(CProcessingServicesTest, ProcessesWithTheDestinationsChannelsWhenTheyDiffer) {
	struct SCase {
		const char* mName;
		std::vector<SFormat> mSource;
		UInt16 mDestinationChannels;
		UInt16 mChannels;
	};
	const SCase cases[] = {
	    {"stereo to mono", {{.mChannels = 2}}, 1, 1},
	    {"stereo unchanged", {{.mChannels = 2}}, 0, 2},
	    {"stereo to stereo", {{.mChannels = 2}}, 2, 2},
	    {"a layout of the same count", {{.mChannels = 0x0102}}, 0x0202, 2},
	    {"no source track", {}, 2, 2},
	    {"split files count their files", {{.mChannels = 1}, {.mChannels = 1}}, 0, 2},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMultiFileMediaInfo> source = sMediaInfo(testCase.mSource);
		std::unique_ptr<CFileMediaInfo> destination = sDestination(16, 48000.0f, testCase.mDestinationChannels);
		EXPECT_EQ(CProcessingServices::calculateProcessingChannels(*source, 0, *destination, 0), testCase.mChannels);
	}
}

TEST_F(CProcessingServicesTest, UnitsThatShareAFormatAreConnectedDirectly) {
	// Any rate, any depth and any channels on the downstream side take the
	// processing rate, the upstream depth and the upstream's count.
	auto* upstream = new CFormatsMPU("Upstream", {}, {{.mBits = 32, .mRate = -10.0f, .mChannels = 2}});
	CFormatsMPU downstream("Downstream", {{.mBits = 255, .mRate = -10.0f, .mChannels = 0xFFFF}}, {});
	// The arguments after the track indexes are the processing depth 24, 2 channels and 48000 Hz,
	// then two zero rates. The second zero rate is the one the next comment calls the downstream
	// override.
	ASSERT_EQ(CProcessingServices::connectAudioMPUs(upstream, 0, &downstream, 0, 24, 2, 48000.0f, 0.0f, 0.0f), 0u);
	EXPECT_EQ(downstream.getAudioTrackInSource(0)->mSourceUnit, upstream);
	const CAudioTrackMediaInfo& format = *downstream.getAudioTrackInFormat(0);
	// The downstream's depth wildcard takes the upstream's 32 bits rather than the processing 24.
	EXPECT_EQ(format.getBitDepth(), 32);
	EXPECT_EQ(format.getSampleRate(false), 48000.0f);
	EXPECT_EQ(format.getChannels(), 2);
	// The upstream's wildcard rate is also resolved to the processing rate, so both ends of the
	// direct connection agree.
	EXPECT_EQ(upstream->getAudioTrackOutFormat(0)->getSampleRate(false), 48000.0f);

	// Both sides of any depth take the given bits; an upstream of any
	// channels takes the given channels; the downstream override meets the
	// upstream's own rate.
	CFormatsMPU matched(
	    "Any", {{.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 255, .mRate = -10.0f, .mChannels = 0xFFFF}},
	    {});
	auto* matchedUpstream = new CFormatsMPU(
	    "Any", {},
	    {{.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 255, .mRate = 44100.0f, .mChannels = 0xFFFF}});
	// The processing rate is 96 kHz, but the override of 44100 equals the upstream's own rate. The
	// pair is therefore joined without a converter at 44.1 kHz. The 0x0106 channel value is passed
	// through as given.
	ASSERT_EQ(
	    CProcessingServices::connectAudioMPUs(matchedUpstream, 0, &matched, 0, 24, 0x0106, 96000.0f, 0.0f, 44100.0f),
	    0u);
	EXPECT_EQ(matched.getAudioTrackInFormat(0)->getSampleRate(false), 44100.0f);
	EXPECT_EQ(matched.getAudioTrackInSource(0)->mSourceUnit, matchedUpstream);
	EXPECT_EQ(matched.getAudioTrackInFormat(0)->getBitDepth(), 24);
	EXPECT_EQ(matched.getAudioTrackInFormat(0)->getChannels(), 0x0106);
	EXPECT_TRUE(errors().empty());
}

TEST_F(CProcessingServicesTest, ALaterPairIsTakenBeforeAConverter) {
	// The first upstream format, 16-bit integer PCM, matches no downstream format. Only the second
	// pair, non-interleaved float on both sides, can be joined without conversion.
	auto* upstream = new CFormatsMPU("Upstream", {},
	                                 {{.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 16, .mRate = 44100.0f},
	                                  {.mBits = 32, .mRate = 44100.0f, .mInterleaved = false}});
	CFormatsMPU downstream("Downstream",
	                       {{.mBits = 32, .mRate = 44100.0f, .mInterleaved = true},
	                        {.mBits = 32, .mRate = -10.0f, .mChannels = 0xFFFF, .mInterleaved = false}},
	                       {});
	// Success with the upstream as the direct source shows that a matching later pair is chosen
	// rather than inserting a converter for the first pair. The resulting input format is float
	// and non-interleaved.
	ASSERT_EQ(CProcessingServices::connectAudioMPUs(upstream, 0, &downstream, 0, 16, 2, 44100.0f, 0.0f, 0.0f), 0u);
	EXPECT_EQ(downstream.getAudioTrackInSource(0)->mSourceUnit, upstream);
	EXPECT_EQ(downstream.getAudioTrackInFormat(0)->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_FALSE(downstream.getAudioTrackInFormat(0)->getDataIsInterleaved());
}

// Only the rates differ, so a converter is placed between the two units. It reads at the
// upstream's 44.1 kHz and writes at 48 kHz.
TEST_F(CProcessingServicesTest, UnitsThatDifferInRateGetAConverter) {
	auto* upstream = new CFormatsMPU("Upstream", {}, {{.mRate = 44100.0f}});
	CFormatsMPU downstream("Downstream", {{.mRate = 48000.0f}}, {});
	ASSERT_EQ(CProcessingServices::connectAudioMPUs(upstream, 0, &downstream, 0, 32, 2, 48000.0f, 0.0f, 0.0f), 0u);
	CMPU* converter = downstream.getAudioTrackInSource(0)->mSourceUnit;
	ASSERT_NE(converter, nullptr);
	EXPECT_NE(converter, upstream);
	EXPECT_EQ(converter->getAudioTrackInFormat(0)->getSampleRate(false), 44100.0f);
	EXPECT_EQ(converter->getAudioTrackOutFormat(0)->getSampleRate(false), 48000.0f);
	// Logs the input chain of track 0 at indent 2. The upstream comes first, then the converter
	// header. The converter's format lines that follow are not compared here.
	downstream.logAudioInputChain(0, 2);
	std::vector<std::string> expected = {"\t\tUpstream", "\t\tAudio Converter:"};
	ASSERT_GE(messages().size(), 2u);
	EXPECT_EQ(std::vector<std::string>(messages().begin(), messages().begin() + 2), expected);
}

TEST_F(CProcessingServicesTest, AnImpossiblePairIsLoggedAndLeftUnconnected) {
	// Two channels into a unit that takes one: no converter folds channels.
	auto* upstream = new CFormatsMPU("Upstream", {}, {{.mRate = 44100.0f, .mChannels = 2}});
	CFormatsMPU downstream("Downstream", {{.mRate = 44100.0f, .mChannels = 1}}, {});
	// The depth and rate match, but 2 channels cannot become 1, so a non-zero error comes back and
	// no source is set.
	UInt64 error = CProcessingServices::connectAudioMPUs(upstream, 0, &downstream, 0, 32, 2, 44100.0f, 0.0f, 0.0f);
	EXPECT_NE(error, 0u);
	EXPECT_EQ(downstream.getAudioTrackInSource(0)->mSourceUnit, nullptr);
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("connecting Audio MPUs"), std::string::npos) << errors()[0];
	EXPECT_NE(errors()[0].find("connectAudioMPUs"), std::string::npos) << errors()[0];
	// The failure ends with three log lines: the header, then the upstream's offered format
	// (float, 32 bits, Stereo), then the downstream's format (Mono).
	ASSERT_GE(messages().size(), 3u);
	std::vector<std::string> last(messages().end() - 3, messages().end());
	EXPECT_EQ(last[0], "\tDon't know how to connect: ");
	EXPECT_EQ(last[1].rfind("\t'fPCM', 32", 0), 0u) << last[1];
	EXPECT_NE(last[1].find("Stereo"), std::string::npos) << last[1];
	EXPECT_NE(last[2].find("Mono"), std::string::npos) << last[2];
	// The builder deletes the unit that did not connect.
	delete upstream;

	// A unit that offers nothing cannot be connected either. Its report used
	// to describe the other side's wildcards ("255 bits, -0.010 kHz"); it
	// says what was asked, and the refusing unit's line follows.
	struct SRefusalCase {
		const char* mName;
		bool mUpstreamRefuses;
		const char* mReport;
		const char* mUnitLine;
	};
	// The same downstream, still unconnected and taking one channel, is reused for the
	// refusing-source case. Each report quotes the channels, bits and rate passed to
	// connectAudioMPUs.
	const SRefusalCase kRefusals[] = {
	    {"source offers nothing", true, "\"The source offers no output format for 2 channels, 32 bits, 44100 Hz\"",
	     "\tSilent"},
	    {"destination takes nothing", false,
	     "\"The destination takes no input format for 6 channels, 16 bits, 48000 Hz\"", "\tDeaf"},
	};
	for (const SRefusalCase& refusal : kRefusals) {
		SCOPED_TRACE(refusal.mName);
		SServicesLog::shared().clear();
		UInt64 result;
		if (refusal.mUpstreamRefuses) {
			// Built with no output track at all, because its format list is empty.
			auto* silent = new CFormatsMPU("Silent", {}, {});
			result = CProcessingServices::connectAudioMPUs(silent, 0, &downstream, 0, 32, 2, 44100.0f, 0.0f, 0.0f);
			delete silent;
		} else {
			auto* source = new CFormatsMPU("Source", {}, {{.mRate = 48000.0f, .mChannels = 6}});
			// Built with no input track at all, because its format list is empty.
			CFormatsMPU deaf("Deaf", {}, {});
			result = CProcessingServices::connectAudioMPUs(source, 0, &deaf, 0, 16, 6, 48000.0f, 0.0f, 0.0f);
			delete source;
		}
		EXPECT_EQ(result, kParamError);
		ASSERT_EQ(errors().size(), 1u);
		EXPECT_NE(errors()[0].find(refusal.mReport), std::string::npos) << errors()[0];
		EXPECT_NE(errors()[0].find("when connecting Audio MPUs"), std::string::npos) << errors()[0];
		// The only message logged is the refusing unit's own line at indent 1.
		ASSERT_EQ(messages().size(), 1u);
		EXPECT_EQ(messages()[0], refusal.mUnitLine);
	}
}

// P2 reports itself unusable. The expected chain keeps P1 nearest the source and P3 next to the
// output, with P2 dropped.
TEST_F(CProcessingServicesTest, PluginsAreChainedWithTheFirstNearestTheInput) {
	CAudioPluginPipeline pipeline;
	pipeline.addPlugin(new CNamedGainPlugin("P1", true));
	pipeline.addPlugin(new CNamedGainPlugin("P2", false));
	pipeline.addPlugin(new CNamedGainPlugin("P3", true));
	CFormatsMPU output("Output", {{.mRate = -10.0f, .mChannels = 0xFFFF, .mInterleaved = false}}, {});
	CMPU* head = nullptr;
	ASSERT_EQ(CProcessingServices::connectPluginAudioMPUs(pipeline, true, CExtendAudioForTailsSettings(), &output, 0,
	                                                      32, 44100.0f, 0.0f, 0.0f, 2, head),
	          0u);
	// A head other than the output shows that at least one plug-in unit was placed in front of it.
	// The source is then connected to that head.
	ASSERT_NE(head, &output);
	auto* source = new CFormatsMPU("Source", {}, {{.mRate = 44100.0f, .mInterleaved = false}});
	ASSERT_EQ(CProcessingServices::connectAudioMPUs(source, 0, head, 0, 32, 2, 44100.0f, 0.0f, 0.0f), 0u);
	output.logAudioInputChain(0, 2);
	EXPECT_EQ(messages(), (std::vector<std::string>{"\t\tSource", "\t\tAudio Plugin: P1", "\t\tAudio Plugin: P3"}));

	// Nothing usable: the head stays.
	CAudioPluginPipeline unusable;
	// A plug-in that was not found counts as unusable here. With nothing to insert, the call still
	// succeeds and returns the output itself as the head.
	unusable.addPlugin(new CNotFoundAudioPlugin(sFourCharCode("Gone"), CString("Gone"), CDictionaryX()));
	CMPU* sameHead = nullptr;
	ASSERT_EQ(CProcessingServices::connectPluginAudioMPUs(unusable, false, CExtendAudioForTailsSettings(), &output, 0,
	                                                      32, 44100.0f, 0.0f, 0.0f, 2, sameHead),
	          0u);
	EXPECT_EQ(sameHead, &output);
}

// A unit with one video input or one video output.
class CVideoMPU : public CMPU {
public:
	// No audio tracks, and only the given video input and output counts.
	CVideoMPU(UInt32 inputs, UInt32 outputs) : CMPU(0, 0, inputs, outputs) {}
	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString("Video")); }
	// Audio reads are refused because the unit has no audio tracks. Video reads end at once.
	UInt64 readAudioData(UInt32, CAudioDataArray*, SMPUReadInfo*, const SMPUReadRequest*) override {
		return kUnimplementedError;
	}
	UInt64 readVideoData(UInt32, CVideoData*, CTimeInfo*, const SMPUReadRequest*) override {
		return CMPU::kEndOfDataError;
	}
	void resetInstance() override {}
};

TEST_F(CProcessingServicesTest, VideoPassesFromReaderToWriterAtTheFrameRate) {
	auto* reader = new CVideoMPU(0, 1);
	CVideoMPU writer(1, 0);
	// The frame rate is written to both the reader's output format and the writer's input format,
	// as the checks below show.
	EXPECT_EQ(CProcessingServices::connectVideoMPUs(reader, 0, &writer, 0, 25.0f), 0u);
	EXPECT_EQ(writer.getVideoTrackInSource(0)->mSourceUnit, reader);
	EXPECT_EQ(writer.getVideoTrackInFormat(0)->getFramerate(), 25.0f);
	EXPECT_EQ(reader->getVideoTrackOutFormat(0)->getFramerate(), 25.0f);
}

TEST_F(CProcessingServicesTest, OneFileInfoMakesAFileWriterAndSeveralASplitWriter) {
	// One 0.1 s mono source, so the asset is identifiable. Only the output files vary between
	// cases.
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("src.wav"), "synth", "0.1", "sine", "440"});
	CMediaAsset* asset = makeAsset({"src.wav"});
	CHVMetadataRegistry registry;
	struct SCase {
		const char* mName;
		std::vector<std::string> mNames;
		bool mMade;
		bool mSplit;
	};
	const SCase cases[] = {
	    {"none", {}, false, false},
	    {"one", {"one.wav"}, true, false},
	    {"two", {"two.L.wav", "two.R.wav"}, true, true},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CFileMediaInfo destination(nullptr);
		sSetWAVEDestination(destination, 16, 44100.0f, 2);
		CFileWriterFileInfos fileInfos;
		fileInfos.setFolder(sFolderAt(mFolder));
		for (const std::string& name : testCase.mNames)
			fileInfos.addFileWriterFileInfo()->addFile(CString(name.c_str()));
		// Starts non-zero so that success shows the call wrote 0 into it. No file infos instead
		// writes kParamError and yields no unit.
		UInt64 error = 1;
		std::unique_ptr<COutputUnitMPU> unit(
		    CProcessingServices::createOutputUnit(destination, fileInfos, CString(), *asset, *asset,
		                                          CMediaAssetProcessSettings::kMetadataOptionsProduce, error));
		EXPECT_EQ(unit != nullptr, testCase.mMade);
		EXPECT_EQ(error, testCase.mMade ? 0u : kParamError);
		// A single file info gives a plain file writer. Two give a split writer that is not seen
		// as a plain file writer.
		EXPECT_EQ(dynamic_cast<CSplitFileWriterOutputUnit*>(unit.get()) != nullptr, testCase.mSplit);
		EXPECT_EQ(dynamic_cast<CFileWriterOutputUnit*>(unit.get()) != nullptr, testCase.mMade && !testCase.mSplit);
	}
}

TEST_F(CProcessingServicesTest, StereoSourceBecomesAMono48kWAVEThroughTheLoggedChain) {
	// -R makes sox's output repeatable. The source is one second of two 24-bit tones at 44.1 kHz,
	// scaled by 0.8.
	sox({"-R", "-n", "-b", "24", "-r", "44100", "-c", "2", path("src.wav"), "synth", "1", "sine", "440", "sine", "660",
	     "vol", "0.8"});
	CMediaAsset* asset = makeAsset({"src.wav"});
	sSetWAVEDestination(settings().mFileMediaInfo, 16, 48000.0f, 1);
	CProcessingServices::SItem item;
	setupItem(item, asset, {"out.wav"});

	ASSERT_EQ(CProcessingServices::setupItemProcessPipeline(item, settings(),
	                                                        *CHVMetadataRegistry::getSharedMetadataRegistry()),
	          0u);
	EXPECT_EQ(sUTF8(item.mOutputNames), "out.wav");
	std::vector<std::string> lines = messages();
	ASSERT_GE(lines.size(), 12u);
	EXPECT_EQ(lines[0], "Media Asset Processor - Setting up Process Pipeline(s) for: src.wav");
	// The last 11 lines are the logged chain. In it the rate is converted to 48 kHz in float
	// before the mixer folds 2 channels into 1. The second converter then turns the mono float
	// into 16-bit integer PCM for the writer.
	std::vector<std::string> chain(lines.end() - 11, lines.end());
	EXPECT_EQ(chain[0], "Media Asset Processor - Process Pipeline(s):");
	EXPECT_EQ(chain[1], "\tAudio Pipeline 1:");
	EXPECT_EQ(chain[2], "\t\tFile Reader Input Unit: src.wav, 44100 samples");
	EXPECT_EQ(chain[3], "\t\tAudio Converter:");
	EXPECT_EQ(chain[4].rfind("\t\t\tInput Format: ", 0), 0u) << chain[4];
	EXPECT_NE(chain[4].find("44.100 kHz"), std::string::npos) << chain[4];
	EXPECT_EQ(chain[5].rfind("\t\t\tOutput Format: 'fPCM', 32", 0), 0u) << chain[5];
	EXPECT_NE(chain[5].find("48.000 kHz"), std::string::npos) << chain[5];
	EXPECT_EQ(chain[6], "\t\tMixer Audio MPU (2 to 1 channels)");
	EXPECT_EQ(chain[7], "\t\tAudio Converter:");
	EXPECT_EQ(chain[8].rfind("\t\t\tInput Format: 'fPCM', 32", 0), 0u) << chain[8];
	EXPECT_EQ(chain[9].rfind("\t\t\tOutput Format: 'NONE', 16", 0), 0u) << chain[9];
	EXPECT_NE(chain[9].find("Mono"), std::string::npos) << chain[9];
	EXPECT_EQ(chain[10], "\t\tFile Writer Output Unit: out.wav");

	UInt32 steps = 0;
	// Any number of steps above two passes. The run must end with end of data and log no warning
	// or error.
	ASSERT_EQ(sRunProcessing(item, &steps), CMPU::kEndOfDataError);
	EXPECT_GT(steps, 2u);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
	CProcessingServices::releaseItemPipelines(item);

	EXPECT_EQ(sSoxInfo(path("out.wav"), "-c"), "1");
	EXPECT_EQ(sSoxInfo(path("out.wav"), "-r"), "48000");
	EXPECT_EQ(sSoxInfo(path("out.wav"), "-b"), "16");
	// One second at 48000 Hz gives 48000 samples.
	EXPECT_EQ(sSoxInfo(path("out.wav"), "-s"), "48000");
	// sox's own mix and rate change of the source, undithered, measures the
	// same.
	sox({path("src.wav"), "-D", "-b", "16", path("reference.wav"), "remix", "1v0.5,2v0.5", "rate", "-v", "48000"});
	SSoxLevels written = sSoxStats(path("out.wav"));
	SSoxLevels reference = sSoxStats(path("reference.wav"));
	// The tolerances are 0.05 dB for RMS and 0.1 dB for peak.
	EXPECT_NEAR(written.mRMSDecibels, reference.mRMSDecibels, 0.05);
	EXPECT_NEAR(written.mPeakDecibels, reference.mPeakDecibels, 0.1);
}

TEST_F(CProcessingServicesTest, TheChainRunsGainPluginsFadesAndMixerInTheirOrder) {
	// Half a second at 44.1 kHz is 22050 samples, the count the reader logs and the file must
	// keep.
	sox({"-R", "-n", "-b", "16", "-r", "44100", "-c", "2", path("src.wav"), "synth", "0.5", "sine", "440", "sine",
	     "550"});
	CMediaAsset* asset = makeAsset({"src.wav"});
	// A 0.1 s linear fade-in is added to the asset's own metadata. The chain therefore gains a
	// fades unit without any extra setting.
	auto* fade = new CFade;
	fade->mType = CFade::kTypeFadeInLinear;
	fade->mDuration = CTimeInfo(0.1f);
	fade->mChannelBitmap = 3;
	asset->getMediaFileMetadata().mFades.add(fade);
	sSetWAVEDestination(settings().mFileMediaInfo, 16, 44100.0f, 1);
	settings().mNormalizeEnabled = true;
	settings().mAudioPipeline.addPlugin(new CNamedGainPlugin("P1", true));
	settings().mAudioPipeline.addPlugin(new CNamedGainPlugin("P2", false));
	settings().mAudioPipeline.addPlugin(new CNamedGainPlugin("P3", true));
	CProcessingServices::SItem item;
	setupItem(item, asset, {"out.wav"});
	// The item gain becomes the master gain of a "Gain" plug-in. The expected chain places it
	// after the user's plug-ins, just before the writer.
	item.mGain = 0.5f;

	ASSERT_EQ(CProcessingServices::setupItemProcessPipeline(item, settings(),
	                                                        *CHVMetadataRegistry::getSharedMetadataRegistry()),
	          0u);
	ASSERT_NE(item.mGainPlugin, nullptr);
	EXPECT_EQ(item.mGainPlugin->getGainSettings().mMasterGain, 0.5f);
	// In the expected order, the mixer comes before the fades, and the fades before P1 and P3. P2,
	// unusable, is absent.
	EXPECT_EQ(chainUnits(),
	          (std::vector<std::string>{"File Reader Input Unit: src.wav, 22050 samples",
	                                    "Mixer Audio MPU (2 to 1 channels)", "Fades Audio MPU", "Audio Plugin: P1",
	                                    "Audio Plugin: P3", "Audio Plugin: Gain", "File Writer Output Unit: out.wav"}));
	ASSERT_EQ(sRunProcessing(item), CMPU::kEndOfDataError);
	EXPECT_TRUE(errors().empty());
	CProcessingServices::releaseItemPipelines(item);
	// Releasing the pipelines also clears the item's pointer to its gain plug-in.
	EXPECT_EQ(item.mGainPlugin, nullptr);
	EXPECT_EQ(sSoxInfo(path("out.wav"), "-s"), "22050");
}

TEST_F(CProcessingServicesTest, SplitFilesAreReadTogetherAndWrittenApart) {
	// Two 0.25 s mono takes at 44.1 kHz, 11025 samples each. Their formats already match the
	// 16-bit stereo destination, so no converter or mixer should appear.
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("Take.L.wav"), "synth", "0.25", "sine", "300"});
	sox({"-n", "-b", "16", "-r", "44100", "-c", "1", path("Take.R.wav"), "synth", "0.25", "sine", "500"});
	CMediaAsset* asset = makeAsset({"Take.L.wav", "Take.R.wav"});
	sSetWAVEDestination(settings().mFileMediaInfo, 16, 44100.0f, 2);
	CProcessingServices::SItem item;
	setupItem(item, asset, {"Out.L.wav", "Out.R.wav"});

	ASSERT_EQ(CProcessingServices::setupItemProcessPipeline(item, settings(),
	                                                        *CHVMetadataRegistry::getSharedMetadataRegistry()),
	          0u);
	std::vector<std::string> units = chainUnits();
	ASSERT_EQ(units.size(), 2u);
	EXPECT_EQ(units[0].rfind("Split File Reader Input Unit (2 files): \"Take.L.wav, Take.R.wav\"", 0), 0u) << units[0];
	EXPECT_EQ(units[1], "Split File Writer Output Unit (2 files): \"Out.L.wav, Out.R.wav\"");
	// An audio-only asset gives the output unit no video input.
	EXPECT_EQ(item.mOutputUnit->getVideoTrackInCount(), 0u);
	ASSERT_EQ(sRunProcessing(item), CMPU::kEndOfDataError);
	CProcessingServices::releaseItemPipelines(item);
	for (const char* name : {"Out.L.wav", "Out.R.wav"}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(sSoxInfo(path(name), "-c"), "1");
		EXPECT_EQ(sSoxInfo(path(name), "-s"), "11025");
	}
	std::string left;
	std::string written;
	// Raw output drops the WAVE headers, so the comparison covers only the samples. Identical
	// bytes show that the left file passed through unchanged.
	ASSERT_EQ(sRunTool({"sox", path("Take.L.wav"), "-t", "raw", "-"}, "", &left), 0);
	ASSERT_EQ(sRunTool({"sox", path("Out.L.wav"), "-t", "raw", "-"}, "", &written), 0);
	EXPECT_TRUE(left == written) << "the left channel did not pass unchanged";
}

TEST_F(CProcessingServicesTest, AMissingSourceFailsTheSetUpAndTheChainIsReleased) {
	sox({"-n", "-b", "16", "-r", "44100", "-c", "2", path("src.wav"), "synth", "0.1", "sine", "440"});
	CMediaAsset* asset = makeAsset({"src.wav"});
	// The file is deleted after the asset has identified it, so only opening it during setup can
	// fail.
	ASSERT_EQ(std::remove(path("src.wav").c_str()), 0);
	sSetWAVEDestination(settings().mFileMediaInfo, 16, 44100.0f, 2);
	CProcessingServices::SItem item;
	setupItem(item, asset, {"out.wav"});
	UInt64 error = CProcessingServices::setupItemProcessPipeline(item, settings(),
	                                                             *CHVMetadataRegistry::getSharedMetadataRegistry());
	EXPECT_NE(error, 0u);
	// The output unit already exists when setup fails. The caller must still release the
	// pipelines, which also resets the pointer.
	ASSERT_NE(item.mOutputUnit, nullptr);
	CProcessingServices::releaseItemPipelines(item);
	EXPECT_EQ(item.mOutputUnit, nullptr);
}

TEST_F(CProcessingServicesTest, ProcessingInformationFollowsTheCommentOrStartsIt) {
	sox({"-n", "-b", "16", "-r", "44100", "-c", "2", path("src.wav"), "synth", "0.1", "sine", "440"});
	CMediaAsset* asset = makeAsset({"src.wav"});
	sSetWAVEDestination(settings().mFileMediaInfo, 16, 48000.0f, 1);
	CProcessingServices::SItem item;
	setupItem(item, asset, {"out.wav"});

	// With the preference unset, the comment is empty.
	EXPECT_EQ(sUTF8(CProcessingServices::getFinderComment(item, settings())), "");
	ASSERT_EQ(CPreferences::set(CProcessingServices::kProcessingInfoInFinderCommentPref, 1), 0u);
	std::string comment = sUTF8(CProcessingServices::getFinderComment(item, settings()));
	// Without a comment item in the metadata, the text must not start with the " - " separator. It
	// carries the destination's format description, and no plug-in list because no plug-in has
	// been added yet.
	EXPECT_NE(comment.rfind(" - ", 0), 0u) << comment;
	EXPECT_NE(comment.find(", WAVE, None, 16 bits, 48.000 kHz, Mono"), std::string::npos) << comment;
	EXPECT_EQ(comment.find("Plugins"), std::string::npos) << comment;

	// A metadata comment becomes the prefix before " - ". Adding a usable plug-in appends ",
	// Plugins: " with its name.
	settings().mMetadataSource.setString(CProcessingServices::kFinderCommentItemID, CString("Take one"));
	settings().mAudioPipeline.addPlugin(new CNamedGainPlugin("P1", true));
	comment = sUTF8(CProcessingServices::getFinderComment(item, settings()));
	EXPECT_EQ(comment.rfind("Take one - ", 0), 0u) << comment;
	EXPECT_NE(comment.find(", Plugins: P1"), std::string::npos) << comment;
}

TEST_F(CProcessingServicesTest, AnalysisMeasuresWhatSoxMeasures) {
	struct SCase {
		const char* mName;
		std::vector<std::string> mSynth;
	};
	const SCase cases[] = {
	    {"short stereo tones", {"synth", "0.5", "sine", "440", "sine", "1000", "vol", "0.7"}},
	    {"six seconds of noise", {"synth", "6", "pinknoise", "vol", "0.5"}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// &testCase - cases is the case's index, 0 or 1, so each case writes its own file.
		std::string name = std::string("analysed-") + std::to_string(&testCase - cases) + ".wav";
		std::vector<std::string> arguments = {"-R", "-n", "-b", "24", "-r", "44100", "-c", "2", path(name)};
		arguments.insert(arguments.end(), testCase.mSynth.begin(), testCase.mSynth.end());
		sox(arguments);
		CMediaAsset* asset = makeAsset({name});
		CFileMediaInfo destination(nullptr);
		sSetWAVEDestination(destination, 24, 44100.0f, 2);
		CProcessingServices::SItem item;
		// Analysis needs only the asset and a destination. The item has no output files.
		item.mAsset = asset;
		item.mDestination = &destination;
		SServicesLog::shared().clear();

		ASSERT_EQ(CProcessingServices::setupItemAnalysisPipeline(item, settings()), 0u);
		ASSERT_GE(messages().size(), 3u);
		EXPECT_EQ(messages()[0], "Asset Analysis Chain:");
		EXPECT_EQ(messages()[1], "\tAudio Pipeline 1:");
		EXPECT_EQ(messages().back(), "\t\tAudio Analyzer Output Unit");
		UInt64 error = 0;
		Float64 seconds = 0.0;
		// Step durations are summed only over successful steps. Their total must match the synth
		// length in mSynth[1], "0.5" or "6" seconds, within 0.1 ms.
		while (error == 0) {
			SMPUReadInfo readInfo;
			error = CProcessingServices::analyzeItemStep(item, &readInfo, nullptr);
			if (error == 0)
				seconds += readInfo.mDuration.getSecondCount();
		}
		ASSERT_EQ(error, CMPU::kEndOfDataError);
		EXPECT_NEAR(seconds, std::stod(testCase.mSynth[1]), 1e-4);
		SSoxLevels sox = sSoxStats(path(name));
		// The item's peak and RMS are linear amplitudes, so 20·log10 turns them into dB. For
		// example, a peak of 0.5 gives about -6.02 dB. Each must come within 0.01 dB of sox's
		// overall figure.
		EXPECT_NEAR(20.0 * std::log10(item.mPeak), sox.mPeakDecibels, 0.01);
		EXPECT_NEAR(20.0 * std::log10(item.mRMS), sox.mRMSDecibels, 0.01);
		EXPECT_TRUE(errors().empty());
	}
}

TEST_F(CProcessingServicesTest, AnalysingWithoutAChainIsRefused) {
	CProcessingServices::SItem item;
	SMPUReadInfo readInfo;
	// A default item has no analysis chain, so the step is refused with kNilValueError. The peak
	// reads -1.0 afterwards.
	EXPECT_EQ(CProcessingServices::analyzeItemStep(item, &readInfo, nullptr), kNilValueError);
	EXPECT_EQ(item.mPeak, -1.0f);
}

} // namespace
} // namespace CProcessingServicesTests
