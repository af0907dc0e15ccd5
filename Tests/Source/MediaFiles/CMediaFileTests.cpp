// The media file base class: codecs made per track through the codec
// registry, the order of the per-track steps, positions handed to decoders
// at the track's rate, the writing state, codec settings, the metadata copy
// and the base operations a format does not implement.
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaInfo.h"
#include "CURLX.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaFileTests {

namespace {

// kTestCodecID is the only id registered, in sRegisterTestCodec; kUnknownCodecID is never
// registered, so a track carrying it gets no codec from the registry.
const OSType kTestCodecID = sFourCharCode("tMF1");
const OSType kUnknownCodecID = sFourCharCode("tMF?");

// Records what the media file hands it.
class CMediaFileTestCodec : public CAudioCodec {
public:
	// The factory handed to the registry. It builds a new codec on every call, which is why two
	// tracks of the same codec id get distinct objects in
	// ReadingMakesOneDecoderPerTrackThenRunsTheSteps.
	static CAudioCodec* create(OSType) { return new CMediaFileTestCodec; }

	// Records the request and ends the read at once with kEndOfDataError, so the test sees exactly
	// what the media file passed. mPosition is dereferenced for every request, sequential ones
	// included, and the rate test expects one entry per read.
	UInt64 decode(CAudioData&, const SMediaReadRequest& request) override {
		mRequestModes.push_back(request.mMode);
		mPositions.emplace_back(request.mPosition->getSampleCount(), request.mPosition->getSampleRate());
		return kEndOfDataError;
	}
	// Reports a single encoding format, the codec's own mAudioTrackMediaInfo. That is why
	// getEncodingAudioTrackMediaInfos(0) counts one in the writing test.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) override {
		return TPtrArray<CAudioTrackMediaInfo*>(&mAudioTrackMediaInfo, false);
	}
	// Keeps one entry per call so tests can check both the bytes handed on and that a track with
	// empty settings gets no call.
	void setCodecSettings(const CData& codecSettings) override { mCodecSettings.push_back(codecSettings); }

	// One entry per decode, in call order. Entries are the request mode followed by the converted
	// position as (sample count, sample rate).
	std::vector<UInt32> mRequestModes;
	std::vector<std::pair<UInt64, Float32>> mPositions;
	std::vector<CData> mCodecSettings;

protected:
	// Produces nothing and reports success; the format's own writeAudioData override stands in for
	// encoding in these tests.
	UInt64 performEncode(const CAudioData&, const CTimeInfo&, CTimeInfo&) override { return 0; }
};

// Encoding-settings setup hook for the registry that leaves the settings as they are.
void sSetUpNothing(CAudioCodecEncodingSettings&) {}

// Every test's SetUp calls this, but the codec must be registered and the error texts set up only
// once per process. call_once gives that, even if tests run on several threads.
void sRegisterTestCodec() {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		CMediaFile::registerErrorDescriptions();
		CAudioCodecRegistry::registerCodec(kTestCodecID, CString("Media File Test Codec"), CMediaFileTestCodec::create,
		                                   nullptr, sSetUpNothing);
	});
}

// A format whose per-track steps record their calls ("read 0", "write 1",
// ...) and return the error set for them.
class CMediaFileTestFormat : public CMediaFile {
public:
	using CMediaFile::completeWriting;
	using CMediaFile::prepareForRead;
	using CMediaFile::prepareForWrite;
	using CMediaFile::writeAudioData;

	// Passes the file and information straight to the base, which keeps its own copy of the
	// information (see TheFileInformationIsADeepCopy).
	CMediaFileTestFormat(const CFileX& file, const CFileMediaInfo& fileMediaInfo) : CMediaFile(file, fileMediaInfo) {}

	// Null both before prepareForRead or prepareForWrite has made the track's codec and for a
	// track index with no codec. Tests use it for presence and for identity between tracks.
	CMediaFileTestCodec* codec(UInt32 trackIndex) const {
		return dynamic_cast<CMediaFileTestCodec*>(getAudioCodec(trackIndex));
	}

	// The order of entries is what several tests assert, so each override appends before doing
	// anything else.
	std::vector<std::string> mSteps;
	// Returned by every step alike; 0 lets every step succeed. A test may change it after
	// preparing so that only the later steps fail.
	UInt64 mStepError = 0;

protected:
	UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec&) override { return step("read", trackIndex); }
	// The base per-track step runs only after the recorded step succeeds. A step error skips it
	// and goes back unchanged.
	UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override {
		UInt64 error = step("write", trackIndex);
		return (error != 0) ? error : CMediaFile::prepareForWrite(trackIndex, audioCodec);
	}
	UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec&, const CAudioData&) override {
		return step("buffer", trackIndex);
	}
	// outValue is dereferenced, so callers must pass a non-null pointer. Its value is logged as
	// seen at each track's call, and the writing test expects 0 for both tracks.
	UInt64 completeWriting(UInt32 trackIndex, CAudioCodec&, UInt32* outValue) override {
		mSteps.push_back("complete " + std::to_string(trackIndex) + " " + std::to_string(*outValue));
		return mStepError;
	}

private:
	// Logs "<name> <track>", for example "read 1", then returns the shared step error.
	UInt64 step(const char* name, UInt32 trackIndex) {
		mSteps.push_back(std::string(name) + " " + std::to_string(trackIndex));
		return mStepError;
	}
};

class CMediaFileTest : public SMediaFileTest {
protected:
	// The test codec and error texts are in place before any test body runs. mFolder is where each
	// test's output files go.
	void SetUp() override {
		sRegisterTestCodec();
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}

	// Builds a POSIX path under the test's folder.
	CFileX file(const std::string& name) const {
		return CFileX(CURLX(CString((mFolder + "/" + name).c_str()), false, CURLX::kPathStylePOSIX));
	}

	// A file information with one track per codec id, at the rate.
	static void addTracks(CFileMediaInfo& fileMediaInfo, const std::vector<OSType>& codecIDs, Float32 sampleRate) {
		// One track per id, in the given order. Only the codec id and sample rate are set; the
		// other fields keep their defaults.
		for (OSType codecID : codecIDs) {
			CAudioTrackMediaInfo* track = fileMediaInfo.newAudioTrackMediaInfo();
			track->setCodecTypeID(codecID);
			track->setSampleRate(sampleRate);
		}
	}

	std::string mFolder;
};

} // namespace

// Each media file error must belong to the "MFil" domain and carry its registered text. Both come
// from CMediaFile::registerErrorDescriptions, which sRegisterTestCodec calls.
TEST_F(CMediaFileTest, ErrorTextsAreRegistered) {
	const std::pair<UInt64, const char*> kTexts[] = {
	    {CMediaFile::kUnknownMediaFileTypeError, "Unknown Media File Type Error"},
	    {CMediaFile::kCouldNotCreateMediaFileError, "Could Not Create Media File Error"},
	    {CMediaFile::kMediaFileExceedsMaximumSizeError, "Media File Exceeds Maximum Size Error"},
	    {CMediaFile::kCouldNotReadAudioTrackError, "Media File Could Not Read Audio Track Error"},
	    {CMediaFile::kIllegalActionError, "Media File Illegal Action Error"},
	    {CMediaFile::kUnknownAudioCodecError, "Media File Unknown Audio Codec"},
	};
	for (const auto& [error, text] : kTexts) {
		SCOPED_TRACE(text);
		EXPECT_EQ(sGetErrorDomain(error), sFourCharCode("MFil"));
		EXPECT_EQ(sMediaFileUTF8(sGetErrorDescription(error)), text);
	}
}

// Codecs are made by prepareForRead, not by the constructor, so getAudioCodec(0) is null before
// it. Afterwards each track has its own decoder and the read steps ran in track order.
TEST_F(CMediaFileTest, ReadingMakesOneDecoderPerTrackThenRunsTheSteps) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID, kTestCodecID}, 44100.0f);
	CMediaFileTestFormat mediaFile(file("a.test"), fileMediaInfo);
	EXPECT_EQ(mediaFile.getAudioCodec(0), nullptr);

	ASSERT_EQ(mediaFile.prepareForRead(), 0u);
	EXPECT_EQ(mediaFile.mSteps, (std::vector<std::string>{"read 0", "read 1"}));
	EXPECT_NE(mediaFile.codec(0), nullptr);
	EXPECT_NE(mediaFile.codec(1), nullptr);
	EXPECT_NE(mediaFile.codec(0), mediaFile.codec(1));
	EXPECT_FALSE(mediaFile.isWriting());
}

// Every track's codec is looked up before any per-track step runs. A missing codec on track 1
// therefore leaves the step log empty while track 0's codec is already made. One error is logged,
// naming the error text and the quoted id.
TEST_F(CMediaFileTest, AnUnknownCodecStopsReadingBeforeAnyStep) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID, kUnknownCodecID}, 44100.0f);
	CMediaFileTestFormat mediaFile(file("a.test"), fileMediaInfo);

	EXPECT_EQ(mediaFile.prepareForRead(), CMediaFile::kUnknownAudioCodecError);
	EXPECT_TRUE(mediaFile.mSteps.empty());
	// The codec made so far stays.
	EXPECT_NE(mediaFile.codec(0), nullptr);
	EXPECT_EQ(mediaFile.getAudioCodec(1), nullptr);
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("Media File Unknown Audio Codec"), std::string::npos) << errors()[0];
	EXPECT_NE(errors()[0].find("'tMF?'"), std::string::npos) << errors()[0];
}

// The error from track 0's step is returned exactly, and track 1's step never runs.
TEST_F(CMediaFileTest, AStepErrorStopsTheLoopUnchanged) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID, kTestCodecID}, 44100.0f);
	CMediaFileTestFormat mediaFile(file("a.test"), fileMediaInfo);
	mediaFile.mStepError = sMakePOSIXError(5);
	EXPECT_EQ(mediaFile.prepareForRead(), sMakePOSIXError(5));
	EXPECT_EQ(mediaFile.mSteps, (std::vector<std::string>{"read 0"}));
}

// One second is passed in as 48000 samples at 48000 Hz. The decoder gets it at the track's 44100
// Hz as 44100 samples. After the delivered rate is set to 22050 Hz, the same second arrives as
// 22050 samples.
TEST_F(CMediaFileTest, APositionReachesTheDecoderAtTheTracksRate) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID}, 44100.0f);
	CMediaFileTestFormat mediaFile(file("a.test"), fileMediaInfo);
	ASSERT_EQ(mediaFile.prepareForRead(), 0u);
	CAudioData buffer(64);

	// One second given in samples at 48000 Hz.
	CTimeInfo position(CTimeInfo::kFormatSamples, 48000, 48000.0f);
	SMediaReadRequest fromPosition{SMediaReadRequest::kModeFromPosition, &position};
	// The decoder's end-of-data result comes back through readAudioData unchanged.
	EXPECT_EQ(mediaFile.readAudioData(0, buffer, fromPosition), CAudioCodec::kEndOfDataError);

	// The decoder told to deliver another rate counts in that rate.
	CAudioTrackMediaInfo delivered(nullptr);
	delivered.setSampleRate(22050.0f);
	// Changes the rate that later positions are converted to, as the second recorded entry shows.
	mediaFile.setDecodingAudioTrackMediaInfo(0, delivered);
	EXPECT_EQ(mediaFile.readAudioData(0, buffer, fromPosition), CAudioCodec::kEndOfDataError);

	// A sequential read passes its request on.
	EXPECT_EQ(mediaFile.readAudioData(0, buffer, kMediaReadRequestNext), CAudioCodec::kEndOfDataError);

	CMediaFileTestCodec* codec = mediaFile.codec(0);
	ASSERT_NE(codec, nullptr);
	// Mode 0 is the from-position request used twice, and mode 1 is the sequential request.
	EXPECT_EQ(codec->mRequestModes, (std::vector<UInt32>{0, 0, 1}));
	ASSERT_EQ(codec->mPositions.size(), 3u);
	EXPECT_EQ(codec->mPositions[0], (std::pair<UInt64, Float32>(44100, 44100.0f)));
	EXPECT_EQ(codec->mPositions[1], (std::pair<UInt64, Float32>(22050, 22050.0f)));
	// The caller's time is not changed.
	EXPECT_EQ(position.getSampleCount(), 48000u);
	EXPECT_EQ(position.getSampleRate(), 48000.0f);
}

// Each misuse returns kParamError and counts as one check, four in all. The misuses are a read
// before any codec exists, a read of a track with no codec, a from-position request with a null
// position, and the decoding formats of a missing track, which come back empty.
TEST_F(CMediaFileTest, ReadingATrackWithoutACodecIsACallerError) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID}, 44100.0f);
	CMediaFileTestFormat mediaFile(file("a.test"), fileMediaInfo);
	CAudioData buffer(64);
	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile.readAudioData(0, buffer, kMediaReadRequestNext), kParamError);
	ASSERT_EQ(mediaFile.prepareForRead(), 0u);
	EXPECT_EQ(mediaFile.readAudioData(1, buffer, kMediaReadRequestNext), kParamError);
	SMediaReadRequest noPosition{SMediaReadRequest::kModeFromPosition, nullptr};
	EXPECT_EQ(mediaFile.readAudioData(0, buffer, noPosition), kParamError);
	EXPECT_EQ(mediaFile.getDecodingAudioTrackMediaInfos(1).getCount(), 0u);
	EXPECT_EQ(catcher.getCheckCount(), 4);
}

// Track 0 carries four bytes of codec settings and track 1 none. prepareForWrite makes the
// encoders and runs each write step. One buffer goes to track 0, and completion then runs for both
// tracks in order before the writing state ends.
TEST_F(CMediaFileTest, WritingHandsOnCodecSettingsAndEndsWithCompleteWriting) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID, kTestCodecID}, 48000.0f);
	fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setCodecSettings(CData("\x02q=5", 4));
	CMediaFileTestFormat mediaFile(file("out.test"), fileMediaInfo);

	ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
	EXPECT_TRUE(mediaFile.isWriting());
	// A track with empty settings gets no settings call.
	ASSERT_EQ(mediaFile.codec(0)->mCodecSettings.size(), 1u);
	EXPECT_TRUE(mediaFile.codec(0)->mCodecSettings[0] == CData("\x02q=5", 4));
	EXPECT_TRUE(mediaFile.codec(1)->mCodecSettings.empty());
	EXPECT_EQ(mediaFile.getEncodingAudioTrackMediaInfos(0).getCount(), 1u);

	CAudioData buffer(16);
	EXPECT_EQ(mediaFile.writeAudioData(0, buffer), 0u);
	UInt32 outValue = 0;
	EXPECT_EQ(mediaFile.completeWriting(&outValue), 0u);
	EXPECT_FALSE(mediaFile.isWriting());
	EXPECT_EQ(mediaFile.mSteps,
	          (std::vector<std::string>{"write 0", "write 1", "buffer 0", "complete 0 0", "complete 1 0"}));
}

// A completion error is returned, and the file stays in the writing state rather than finishing.
TEST_F(CMediaFileTest, AFailedCompletionStaysInTheWritingState) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID}, 48000.0f);
	CMediaFileTestFormat mediaFile(file("out.test"), fileMediaInfo);
	ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
	mediaFile.mStepError = sMakePOSIXError(28);
	UInt32 outValue = 0;
	EXPECT_EQ(mediaFile.completeWriting(&outValue), sMakePOSIXError(28));
	EXPECT_TRUE(mediaFile.isWriting());
}

// Writing calls before prepareForWrite, and a write to track 1 after it, are each rejected with
// one check. None of them reach the format, whose log shows only the two prepare steps.
TEST_F(CMediaFileTest, WritingOutsideTheWritingStateIsACallerError) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID, kTestCodecID}, 48000.0f);
	CMediaFileTestFormat mediaFile(file("out.test"), fileMediaInfo);
	CAudioData buffer(16);
	UInt32 outValue = 0;

	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile.completeWriting(&outValue), kParamError);
	EXPECT_EQ(mediaFile.writeAudioData(0, buffer), kParamError);
	ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
	// Only track 0 is written.
	EXPECT_EQ(mediaFile.writeAudioData(1, buffer), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 3);
	EXPECT_EQ(mediaFile.mSteps, (std::vector<std::string>{"write 0", "write 1"}));
}

// An id with no registered codec fails writing before any step, with a single logged error.
TEST_F(CMediaFileTest, AnEncoderlessCodecStopsWriting) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kUnknownCodecID}, 48000.0f);
	CMediaFileTestFormat mediaFile(file("out.test"), fileMediaInfo);
	EXPECT_EQ(mediaFile.prepareForWrite(), CMediaFile::kUnknownAudioCodecError);
	EXPECT_TRUE(mediaFile.mSteps.empty());
	EXPECT_EQ(errors().size(), 1u);
}

// A plain CMediaFile leaves the format operations to the base, and each base operation returns
// kIllegalActionError. Each call logs exactly one error naming the operation, five in all, in call
// order as listed in kWhats.
TEST_F(CMediaFileTest, OperationsAFormatDoesNotImplementReportIllegalAction) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID}, 44100.0f);
	CMediaFile mediaFile(file("a.test"), fileMediaInfo);
	CData videoData;
	CAudioData buffer(16);
	UInt32 outValue = 0;

	EXPECT_EQ(mediaFile.prepareForRead(), CMediaFile::kIllegalActionError);
	EXPECT_EQ(mediaFile.readVideoData(0, videoData, kMediaReadRequestNext), CMediaFile::kIllegalActionError);
	EXPECT_EQ(mediaFile.writeVideoData(0, videoData), CMediaFile::kIllegalActionError);
	// A second file object is used for the writing calls. The base prepareForWrite succeeds, and
	// writeAudioData and completeWriting are refused outside the writing state.
	CMediaFile writing(file("out.test"), fileMediaInfo);
	ASSERT_EQ(writing.prepareForWrite(), 0u);
	EXPECT_EQ(writing.writeAudioData(0, buffer), CMediaFile::kIllegalActionError);
	EXPECT_EQ(writing.completeWriting(&outValue), CMediaFile::kIllegalActionError);

	const char* kWhats[] = {"preparing for read from track in generic media file",
	                        "reading data from generic media file", "writing data to track in generic media file",
	                        "writing audio data to track in generic media file",
	                        "complete writing to track in generic media file"};
	ASSERT_EQ(errors().size(), std::size(kWhats));
	for (size_t i = 0; i < std::size(kWhats); i++) {
		EXPECT_NE(errors()[i].find("Media File Illegal Action Error"), std::string::npos) << errors()[i];
		EXPECT_NE(errors()[i].find(kWhats[i]), std::string::npos) << errors()[i];
	}
}

// The media file keeps its own copy of the metadata source. The copy is still readable after the
// source is destroyed, and the two option flags combine to 3. Setting a null source clears the
// provider again.
TEST_F(CMediaFileTest, TheMetadataToWriteIsAnOwnedCopy) {
	CFileMediaInfo fileMediaInfo(nullptr);
	CMediaFile mediaFile(file("out.test"), fileMediaInfo);
	EXPECT_EQ(mediaFile.getMetadataProvider(), nullptr);
	EXPECT_EQ(mediaFile.getWriteOptions(), 0u);

	auto source = std::make_unique<CMediaInfo>();
	source->setBitRate(128000);
	mediaFile.setMetadataSource(nullptr, source.get(),
	                            CMediaFile::kWriteOptionTags | CMediaFile::kWriteOptionMediaFileMetadata);
	source.reset();
	const auto* copy = dynamic_cast<const CMediaInfo*>(mediaFile.getMetadataProvider());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(const_cast<CMediaInfo*>(copy)->getBitRate(), 128000u);
	EXPECT_EQ(mediaFile.getWriteOptions(), 3u);

	mediaFile.setMetadataSource(nullptr, nullptr, 0);
	EXPECT_EQ(mediaFile.getMetadataProvider(), nullptr);
}

// Changing the caller's track to 8000 Hz after construction leaves the file's copy at 44100 Hz.
// Video track infos are handed out as the file's own objects. Asking for a missing track's
// encoding video infos gives an empty array and one check.
TEST_F(CMediaFileTest, TheFileInformationIsADeepCopy) {
	CFileMediaInfo fileMediaInfo(nullptr);
	addTracks(fileMediaInfo, {kTestCodecID}, 44100.0f);
	fileMediaInfo.setFileTypeID(sFourCharCode("WAVE"));
	fileMediaInfo.newVideoTrackMediaInfo();
	CMediaFile mediaFile(file("a.test"), fileMediaInfo);
	fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setSampleRate(8000.0f);
	EXPECT_EQ(mediaFile.getFileMediaInfo().getFileTypeID(), sFourCharCode("WAVE"));
	EXPECT_EQ(mediaFile.getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 44100.0f);
	EXPECT_FALSE(mediaFile.isOpen());

	// Video tracks are the file's own.
	TPtrArray<CVideoTrackMediaInfo*> videoTracks = mediaFile.getDecodingVideoTrackMediaInfos(0);
	ASSERT_EQ(videoTracks.getCount(), 1u);
	EXPECT_EQ(videoTracks[0], mediaFile.getFileMediaInfo().getVideoTrackMediaInfoAtIndex(0));
	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile.getEncodingVideoTrackMediaInfos(1).getCount(), 0u);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

// The file is created on disk by open(5) and written. Leaving the scope destroys the media file
// without completeWriting, and the file is gone afterwards.
TEST_F(CMediaFileTest, AnOutputAbandonedInATemporaryModeIsRemoved) {
	CFileMediaInfo fileMediaInfo(nullptr);
	std::string path = mFolder + "/abandoned.test";
	{
		CMediaFile mediaFile(file("abandoned.test"), fileMediaInfo);
		ASSERT_EQ(mediaFile.open(5), 0u);
		ASSERT_EQ(mediaFile.write("RIFF", 4), 0u);
		EXPECT_TRUE(std::filesystem::exists(path));
	}
	EXPECT_FALSE(std::filesystem::exists(path));
}
} // namespace CMediaFileTests
