// Sound Designer II files: files written by libsndfile in every sample size
// identify with the right track and decode to the PCM of their data fork;
// crafted forks give their regions, time stamps and production data; forks
// whose description this reader refuses are not identified. Files we write
// carry the 'STR ' description and, with the media-file-metadata option, the
// production resources; libsndfile reads them with the samples given; they
// read back here without a word in the log; their "._<name>" store is valid
// AppleDouble; and an output replaces or removes the fork of its path with
// the data fork.
#include "BextChunk.h"
#include "CAppleResourceFork.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioWaveformOverview.h"
#include "CErrors.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "CSD2MediaFile.h"
#include "CSD2MediaFileSettings.h"
#include "ProductionChunks.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"
#include "SWriteMediaFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSD2MediaFileTests {

namespace {

constexpr OSType kSD2 = CSD2MediaFile::kFileType;
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kSTR = sFourCharCode("STR ");

// Resolves a fixture name inside the SD2 fixture folder through sTestFixturePath.
std::string sFixture(const std::string& name) {
	return sTestFixturePath("SD2", name);
}

// Puts "._" in front of the last path component: "/tmp/a/out.sd2" gives "/tmp/a/._out.sd2". With
// no slash, rfind gives npos, npos + 1 wraps to 0, and "x.sd2" gives "._x.sd2".
std::string sForkPathOf(const std::string& path) {
	size_t slash = path.rfind('/');
	return path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
}

std::string sBody(const TOptional<CData>& body) {
	return body.hasValue() ? sWAVEBytes(*body) : std::string("<none>");
}

// Runs sStartWAVEMediaFiles once, before the suite's first test. The folder base supplies path()
// and the log accessors the tests use.
class CSD2MediaFileTest : public SMediaFileFolderTest {
public:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

// One libsndfile-written fixture. mRawFormat is the ffmpeg raw format that reads its data fork,
// and mFrames is its length in frames.
struct SToolFileCase {
	const char* mName;
	const char* mFile;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mFrames;
	const char* mRawFormat;
};

// The 8-bit row is read by ffmpeg as signed "s8", matching the reader's claim that the data is not
// offset binary. The wider rows are big-endian.
const SToolFileCase kToolFileCases[] = {
    {"SndfilePCM8Mono", "sndfile-pcm8-mono.sd2", 8, 8000, 1, 160, "s8"},
    {"SndfilePCM16Stereo", "sndfile-pcm16-stereo.sd2", 16, 44100, 2, 882, "s16be"},
    {"SndfilePCM24Mono", "sndfile-pcm24-mono.sd2", 24, 48000, 1, 960, "s24be"},
    {"SndfilePCM32Stereo", "sndfile-pcm32-stereo.sd2", 32, 96000, 2, 960, "s32be"},
};

// Makes gtest print a row by its name instead of its raw bytes.
void PrintTo(const SToolFileCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CSD2ToolFile : public CSD2MediaFileTest, public testing::WithParamInterface<SToolFileCase> {};

TEST_P(CSD2ToolFile, IdentifiesAndDecodesItsDataFork) {
	const SToolFileCase& row = GetParam();
	SReadMediaFile file;
	std::string fixture = sFixture(row.mFile);
	sReadMediaFile(fixture, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), kSD2);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), kPCM);
	EXPECT_EQ(track.getBitDepth(), row.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(track.getChannels(), row.mChannels);
	EXPECT_TRUE(track.getDataIsBigEndian());
	EXPECT_FALSE(track.getDataIsOffsetBinary());
	EXPECT_EQ(track.getDuration().getSampleCount(), row.mFrames);
	// Bit rate is rate × channels × bits: the stereo 16-bit row gives 44100 × 2 × 16 = 1411200.
	EXPECT_EQ(track.getBitRate(), UInt32(row.mSampleRate) * row.mChannels * row.mBitDepth);
	// The read stops with the codec's end-of-data code: decoding ran to the end of the fork rather
	// than failing earlier.
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);

	// The data fork is the audio: ffmpeg reads it as raw PCM of the format.
	std::string reference =
	    sToolOutput({"ffmpeg", "-v", "error", "-f", row.mRawFormat, "-ar", std::to_string(UInt32(row.mSampleRate)),
	                 "-ac", std::to_string(row.mChannels), "-i", fixture, "-f", "s32le", "-"});
	// ffmpeg writes four bytes per s32le sample: 882 stereo frames give 882 × 4 × 2 = 7056 bytes.
	EXPECT_EQ(reference.size(), row.mFrames * 4 * row.mChannels);
	// sToS32 brings the decoded buffer to the same s32le form, so the two byte strings can be
	// compared directly.
	EXPECT_TRUE(sToS32(file.mDecoded, file.mDecodedFormat) == reference);
	// EXPECT_TRUE streams its message only when it fails, so front() is called only when the list
	// is not empty.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

// The generator names each instance after its row, as in
// Cases/CSD2ToolFile.IdentifiesAndDecodesItsDataFork/SndfilePCM8Mono.
INSTANTIATE_TEST_SUITE_P(Cases, CSD2ToolFile, testing::ValuesIn(kToolFileCases),
                         [](const testing::TestParamInfo<SToolFileCase>& info) { return info.param.mName; });

TEST_F(CSD2MediaFileTest, ProductionResourcesReadIntoTheInformation) {
	SReadMediaFile file;
	sReadMediaFile(sFixture("crafted-production.sd2"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 480u);
	CFileMediaInfo& info = file.mFileMediaInfo;
	std::string umid;
	// The crafted UMID is the 24 bytes 1 through 24, in order.
	for (int i = 1; i <= 24; i++)
		umid += char(i);
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), umid);
	// UTF-8 without a count byte, as other writers leave it.
	EXPECT_EQ(sMediaFileUTF8(info.getString(kProductionAnnotationItemID)), "Take 3 \xE2\x80\x94 caf\xC3\xA9");
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "\x01\x02opaque");
	// The whole-file entry: user time stamp 96000, original 48000 samples.
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 96000u);
	EXPECT_EQ(info.getUInt64(kProductionUserTimeStampSamplesItemID), 96000u);
	EXPECT_EQ(info.getUInt64(kProductionOriginalTimeStampSamplesItemID), 48000u);
	// Seconds are samples over the 48000 Hz rate: 96000 gives 2.0 and 48000 gives 1.0.
	EXPECT_FLOAT_EQ(info.getFloat32(kProductionUserTimeStampSecondsItemID), 2.0f);
	EXPECT_DOUBLE_EQ(info.getFloat64(kProductionOriginalTimeStampSecondsItemID), 1.0);

	// Regions: the whole-file entry is none; one reaching past the audio is
	// cut to it; one ending before it starts is dropped.
	struct SRegion {
		std::string mName;
		UInt64 mStart;
		UInt64 mDuration;
		UInt64 mSynchPoint;
		UInt64 mUserTimeStamp;
		UInt64 mOriginalTimeStamp;
	};
	// The fork holds 480 samples. "Tail" starts at 400, so it is cut to 80 samples and ends
	// exactly at 480.
	const SRegion expected[] = {
	    {"Intro", 0, 100, 0, 0, 0},
	    {"Verse \xC3\xA9", 200, 100, 210, 5, 6},
	    {"Tail", 400, 80, 0, 0, 0},
	};
	ASSERT_EQ(file.mMetadata.mRegions.getCount(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		const CRegion& region = *file.mMetadata.mRegions.getAt(UInt32(i));
		SCOPED_TRACE(expected[i].mName);
		EXPECT_EQ(sMediaFileUTF8(region.mName), expected[i].mName);
		EXPECT_EQ(region.mStartTime.getSampleCount(), expected[i].mStart);
		EXPECT_EQ(region.mDuration.getSampleCount(), expected[i].mDuration);
		EXPECT_EQ(region.mSynchPoint.getSampleCount(), expected[i].mSynchPoint);
		EXPECT_EQ(region.mUserTimeStamp.getSampleCount(), expected[i].mUserTimeStamp);
		EXPECT_EQ(region.mOrigTimeStamp.getSampleCount(), expected[i].mOriginalTimeStamp);
		// Region times carry the track's rate, not a default one.
		EXPECT_EQ(region.mStartTime.getSampleRate(), 48000.0f);
	}
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(CSD2MediaFileTest, LaterTypeListAndDescriptionAtId999Count) {
	SReadMediaFile file;
	// Only identification runs here, so the check is on the track's rate and the description
	// string, not on decoded samples.
	sIdentifyMediaFile(sFixture("crafted-type-twice.sd2"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getSampleRate(false), 48000.0f);
	// A string resource: the count byte is not part of the text.
	EXPECT_EQ(sMediaFileUTF8(file.mFileMediaInfo.getString(kProductionAnnotationItemID)), "Caf\xC3\xA9 take");
}

// A partial trailing frame is left out of both the duration and the decoded bytes: 2 frames give 8
// bytes.
TEST_F(CSD2MediaFileTest, PartialLastFrameIsNotRead) {
	SReadMediaFile file;
	sReadMediaFile(sFixture("crafted-partial-frame.sd2"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 2u);
	EXPECT_EQ(file.mDecoded.size(), 8u);
}

// mLogLine need only be a substring: logHas looks for it in the log.
struct SRefusedCase {
	const char* mName;
	const char* mFile;
	const char* mLogLine;
};

const SRefusedCase kRefusedCases[] = {
    {"SampleSize5", "damaged-sample-size-5.sd2", "SD2 Media File - a sample size of \"5\" bytes is not supported"},
    // 33 bytes used to be taken for 8 bits (264 cut to 8 bits), noise.
    {"SampleSize33", "damaged-sample-size-33.sd2", "SD2 Media File - a sample size of \"33\" bytes is not supported"},
    {"ZeroRate", "damaged-zero-rate.sd2", "SD2 Media File - a sample rate of \"0\" Hz is not supported"},
    {"ZeroChannels", "damaged-zero-channels.sd2", "SD2 Media File - a channel count of \"0\" is not supported"},
    // 258 used to be taken for a layout variant of 2 channels.
    {"TooManyChannels", "damaged-258-channels.sd2", "SD2 Media File - a channel count of \"258\" is not supported"},
    {"NoChannels", "damaged-no-channels.sd2",
     "SD2 Media File - the resource fork of damaged-no-channels.sd2 has no sample rate or no channel count"},
    {"BodyPastTheEnd", "damaged-body-past-end.sd2", "a body of 'STR ' 1002 lies past its end"},
    {"StoreEntryPastTheEnd", "damaged-store-entry-past-end.sd2", "is damaged"},
};

void PrintTo(const SRefusedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CSD2RefusedFile : public CSD2MediaFileTest, public testing::WithParamInterface<SRefusedCase> {};

TEST_P(CSD2RefusedFile, IsNotIdentifiedAndSaysWhy) {
	const SRefusedCase& row = GetParam();
	SReadMediaFile file;
	sIdentifyMediaFile(sFixture(row.mFile), file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, CSD2RefusedFile, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<SRefusedCase>& info) { return info.param.mName; });

// A data file with no "._" store beside it is not identified and leaves nothing in either the
// messages or the warnings.
TEST_F(CSD2MediaFileTest, FilesWithoutForkAreQuietlyNotThisFormat) {
	sWriteFile(path("plain.sd2"), std::string(100, '\0'));
	SReadMediaFile file;
	sIdentifyMediaFile(path("plain.sd2"), file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(messages().empty()) << messages().front();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// What to write: the destination track, the source asset, the metadata to
// write and the write options.
using SWriteRequest = SMediaFileWriteRequest;

// Deterministic noise samples, in buffers of an awkward size; the bytes given
// come back in outSamples.
UInt64 sWriteSD2(const std::string& path, const SWriteRequest& request, std::string* outSamples = nullptr) {
	// Returns the writer's error code; the tests treat 0 as success.
	return sWriteMediaFile(kSD2, path, request, outSamples);
}

// The entries of an AppleDouble store: (id, bytes); none when it is not one.
std::vector<std::pair<UInt32, std::string>> sEntriesOf(const std::string& store) {
	std::vector<std::pair<UInt32, std::string>> entries;
	// Reads the big-endian 32-bit number at a byte offset of the store.
	auto number = [&store](size_t offset) {
		UInt32 value = 0;
		for (size_t i = 0; i < 4; i++)
			value = (value << 8) | UInt8(store[offset + i]);
		return value;
	};
	// The AppleDouble header needs 26 bytes: the magic, the version, 16 filler bytes and a 16-bit
	// entry count. Anything shorter or with another magic or version gives no entries.
	if ((store.size() < 26) || (number(0) != 0x00051607) || (number(4) != 0x00020000))
		return entries;
	size_t count = (size_t(UInt8(store[24])) << 8) | UInt8(store[25]);
	for (size_t i = 0; i < count; i++) {
		// Each entry descriptor is 12 bytes: id, offset and length, all big-endian.
		size_t entry = 26 + (12 * i);
		// An entry whose bytes reach past the store is skipped, so the count of entries returned
		// can be below the header's count.
		if (number(entry + 4) + number(entry + 8) <= store.size())
			entries.emplace_back(number(entry), store.substr(number(entry + 4), number(entry + 8)));
	}
	return entries;
}

// mSampleSize and mSampleRateText are the texts expected in the 'STR ' resources 1000 and 1001.
struct SWrittenCase {
	const char* mName;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mFrameCount;
	const char* mSampleSize;
	const char* mSampleRateText;
	const char* mSndfileFormat;
};

const SWrittenCase kWrittenCases[] = {
    {"PCM16Stereo44100", 16, 44100, 2, 1000, "2", "44100.000000", "Signed 16 bit"},
    {"PCM8Mono8000", 8, 8000, 1, 1001, "1", "8000.000000", "Signed 8 bit"},
    {"PCM24Mono48000", 24, 48000, 1, 999, "3", "48000.000000", "Signed 24 bit"},
    {"PCM32Stereo96000", 32, 96000, 2, 700, "4", "96000.000000", "Signed 32 bit"},
};

void PrintTo(const SWrittenCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CSD2WrittenFile : public CSD2MediaFileTest, public testing::WithParamInterface<SWrittenCase> {};

TEST_P(CSD2WrittenFile, ReadsInLibsndfileAndHereWithItsSamples) {
	const SWrittenCase& row = GetParam();
	std::string file = path("out.sd2");
	SWriteRequest request;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = row.mSampleRate;
	request.mChannels = row.mChannels;
	request.mFrameCount = row.mFrameCount;
	std::string samples;
	ASSERT_EQ(sWriteSD2(file, request, &samples), 0u);
	// A write logs exactly one message, the "Creating" line.
	ASSERT_EQ(messages().size(), 1u);
	// The rate is right-aligned in ten columns: "44100" gets 5 leading spaces and "8000" gets 6.
	EXPECT_EQ(messages().front(), "SD2 Media File - Creating (None, " + std::to_string(row.mBitDepth) + " bits, " +
	                                  std::string(10 - std::to_string(UInt32(row.mSampleRate)).size(), ' ') +
	                                  std::to_string(UInt32(row.mSampleRate)) + " Hz, " +
	                                  std::to_string(row.mChannels) + " channels)");

	// The data fork holds the samples and nothing else.
	EXPECT_TRUE(sReadFile(file) == samples);
	// The store: AppleDouble, Finder information, then the fork at 82.
	std::string store = sReadFile(sForkPathOf(file));
	// The store starts with the AppleDouble magic and version 2.
	EXPECT_EQ(store.substr(0, 8), sBE(0x00051607, 4) + sBE(0x00020000, 4));
	std::vector<std::pair<UInt32, std::string>> entries = sEntriesOf(store);
	// Two entries, in this order: id 9 (Finder information) and id 2 (the resource fork).
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].first, 9u);
	EXPECT_EQ(entries[1].first, 2u);
	// The second descriptor starts at 26 + 12 = 38, and its offset field is 4 bytes in. The fork
	// starts at 82, leaving 32 bytes between the end of the two descriptors (50) and the fork.
	EXPECT_EQ(store.substr(26 + 12 + 4, 4), sBE(82, 4));

	// Without the media-file-metadata option the fork holds the three
	// 'STR ' resources only.
	CAppleResourceFork fork(sMediaFileAt(file));
	// Each 'STR ' body is a count byte followed by its text. For 16 bits the sample size is "\x01"
	// "2", i.e. 2 bytes per sample.
	EXPECT_EQ(sBody(fork.getResource(kSTR, 1000)), std::string(1, '\x01') + row.mSampleSize);
	EXPECT_EQ(sBody(fork.getResource(kSTR, 1001)),
	          std::string(1, char(std::strlen(row.mSampleRateText))) + row.mSampleRateText);
	EXPECT_EQ(sBody(fork.getResource(kSTR, 1002)), std::string(1, '\x01') + std::to_string(row.mChannels));
	// None of the production resource types exist at id 1000.
	for (const char* type : {"umid", "ddOV", "ddRL", "omfi", "mTDs"})
		EXPECT_EQ(sBody(fork.getResource(CString(type).getOSType(), 1000)), "<none>") << type;

	// libsndfile reads the file as written.
	std::string info = sToolOutput({"sndfile-info", file});
	EXPECT_NE(info.find("Sample Rate : " + std::to_string(UInt32(row.mSampleRate))), std::string::npos) << info;
	EXPECT_NE(info.find("Frames      : " + std::to_string(row.mFrameCount)), std::string::npos) << info;
	EXPECT_NE(info.find("Channels    : " + std::to_string(row.mChannels)), std::string::npos) << info;
	// libsndfile converts the file to 32-bit WAV, which ffmpeg then turns into s32le for
	// comparison with the given samples.
	ASSERT_EQ(sRunTool({"sndfile-convert", "-pcm32", file, path("check.wav")}, ""), 0);
	// Describes the written samples as big-endian at the row's bit depth. sToS32 then turns the
	// writer's bytes into the reference that both libsndfile's conversion and this reader must
	// match.
	CAudioTrackMediaInfo format(nullptr);
	format.setBitDepth(row.mBitDepth);
	format.setDataIsBigEndian(true);
	std::string expected = sToS32(samples, format);
	EXPECT_TRUE(sToolOutput({"ffmpeg", "-v", "error", "-i", path("check.wav"), "-f", "s32le", "-"}) == expected);

	// And here, without a word in the log.
	clearLog();
	SReadMediaFile readBack;
	sReadMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_EQ(readBack.mFileMediaInfo.getFileTypeID(), kSD2);
	EXPECT_EQ(readBack.track().getBitDepth(), row.mBitDepth);
	EXPECT_EQ(readBack.track().getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(readBack.track().getChannels(), row.mChannels);
	EXPECT_EQ(readBack.track().getDuration().getSampleCount(), row.mFrameCount);
	EXPECT_TRUE(sToS32(readBack.mDecoded, readBack.mDecodedFormat) == expected);
	EXPECT_TRUE(messages().empty()) << messages().front();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CSD2WrittenFile, testing::ValuesIn(kWrittenCases),
                         [](const testing::TestParamInfo<SWrittenCase>& info) { return info.param.mName; });

// A source asset of one file with regions.
class CSource {
public:
	CSource() {
		auto* file = new CFileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = *file->newAudioTrackMediaInfo();
		track.setCodecTypeID(kPCM);
		track.setChannels(2);
		track.setSampleRate(48000.0f);
		mSource.addFileMediaInfo(file);
	}
	// Start and duration are in seconds. Every region gets a synch point of 0.5 s.
	void addRegion(const char* name, Float32 start, Float32 duration) {
		auto* region = new CRegion;
		region->mName = CString(name);
		region->mStartTime = CTimeInfo(start);
		region->mDuration = CTimeInfo(duration);
		region->mSynchPoint = CTimeInfo(0.5f);
		mSource.getMediaFileMetadata().mRegions.add(region);
	}

	CMultiFileMediaInfo mSource;
};

TEST_F(CSD2MediaFileTest, ProductionResourcesRoundTrip) {
	CSource source;
	source.addRegion("Chorus", 2.0f, 1.0f);
	source.addRegion("A name far longer than thirty-one characters", 0.25f, 0.5f);
	CMetadataObject metadata;
	std::string umid = "0123456789abcdefghijklmn";
	metadata.setData(kProductionUMIDItemID, CData(umid.data(), 24));
	metadata.setData(kProductionOMFIItemID, CData("omf bytes", 9));
	metadata.setString(kProductionAnnotationItemID, CString("Take 5, caf\xC3\xA9"));
	SWriteRequest request;
	request.mSampleRate = 48000.0f;
	// Four seconds of audio at 48000 Hz, i.e. 192000 frames.
	request.mFrameCount = 48000 * 4;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	std::string file = path("production.sd2");
	ASSERT_EQ(sWriteSD2(file, request), 0u);

	CAppleResourceFork fork(sMediaFileAt(file));
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("umid"), 1000)), umid);
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("omfi"), 1000)), "omf bytes");
	// The description is written with a count byte, 12 for "Take 5, café", and the é in the Mac
	// Roman byte 0x8E.
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("mTDs"), 1000)), "\x0C"
	                                                                "Take 5, caf\x8E");
	// 1 s at 2 s at 48000 Hz: start 96000, end 144000, time stamps 0.
	std::string regions = sBody(fork.getResource(sFourCharCode("ddRL"), 1000));
	// An 18-byte header followed by one 56-byte record per region.
	ASSERT_EQ(regions.size(), 18u + (2 * 56));
	// The third header field, 56, matches the size of each region record.
	EXPECT_EQ(regions.substr(0, 18), sBE(1, 2) + sBE(12, 4) + sBE(56, 4) + sBE(0, 4) + sBE(3, 4));
	// Each record is laid out as index, start sample, end sample, 12 zero bytes, then a count byte
	// and the name padded to 31 characters: 4 + 4 + 4 + 12 + 1 + 31 = 56. "Chorus" uses 6 of the
	// 31 characters and 25 are padding.
	EXPECT_EQ(regions.substr(18, 56), sBE(1, 4) + sBE(96000, 4) + sBE(144000, 4) + std::string(12, '\0') +
	                                      "\x06"
	                                      "Chorus" +
	                                      std::string(25, '\0'));
	// The second region runs from 0.25 s to 0.75 s, giving 12000 to 36000. Its 44-character name
	// is cut to 31 characters, count 0x1F.
	EXPECT_EQ(regions.substr(18 + 56, 25 + 31), sBE(2, 4) + sBE(12000, 4) + sBE(36000, 4) + std::string(12, '\0') +
	                                                "\x1F"
	                                                "A name far longer than thirty-o");
	std::string overview = sBody(fork.getResource(sFourCharCode("ddOV"), 1000));
	ASSERT_GT(overview.size(), 14u);
	EXPECT_EQ(overview.substr(0, 6), sBE(1, 2) + sBE(14, 4));
	// The value at offset 10 is 768000, which is the 192000 frames times 4.
	EXPECT_EQ(overview.substr(10, 4), sBE(48000 * 4 * 4, 4));

	clearLog();
	SReadMediaFile readBack;
	sIdentifyMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	CFileMediaInfo& info = readBack.mFileMediaInfo;
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), umid);
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "omf bytes");
	// The description used to read back with its count byte in front.
	EXPECT_EQ(sMediaFileUTF8(info.getString(kProductionAnnotationItemID)), "Take 5, caf\xC3\xA9");
	ASSERT_EQ(readBack.mMetadata.mRegions.getCount(), 2u);
	const CRegion& chorus = *readBack.mMetadata.mRegions.getAt(0);
	EXPECT_EQ(sMediaFileUTF8(chorus.mName), "Chorus");
	EXPECT_EQ(chorus.mStartTime.getSampleCount(), 96000u);
	EXPECT_EQ(chorus.mDuration.getSampleCount(), 48000u);
	// The 0.5 s synch point given to the source reads back as 0.
	EXPECT_EQ(chorus.mSynchPoint.getSampleCount(), 0u);
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(CSD2MediaFileTest, OwnFixturesReadBack) {
	// Files of our own writer, which also seed the fuzz entry: with
	// ORVALIS_SD2_FIXTURES naming a folder they are copied there as well
	// (Tests/Fixtures/SD2/make-fixtures.sh).
	CSource source;
	source.addRegion("Verse", 0.01f, 0.02f);
	source.addRegion("Chorus", 0.04f, 0.03f);
	CMetadataObject metadata;
	metadata.setData(kProductionOMFIItemID, CData("omfi", 4));
	metadata.setString(kProductionAnnotationItemID, CString("Written here"));
	struct SFixture {
		const char* mName;
		UInt8 mBitDepth;
		Float32 mSampleRate;
		UInt16 mChannels;
		UInt32 mWriteOptions;
	};
	const SFixture fixtures[] = {
	    {"orvalis-pcm16-stereo.sd2", 16, 44100, 2, 0},
	    {"orvalis-pcm24-mono.sd2", 24, 96000, 1, 0},
	    {"orvalis-production.sd2", 16, 48000, 2, CMediaFile::kWriteOptionMediaFileMetadata},
	};
	const char* exportFolder = std::getenv("ORVALIS_SD2_FIXTURES");
	for (const SFixture& fixture : fixtures) {
		SCOPED_TRACE(fixture.mName);
		// Resetting the counter before each write makes the generated identifiers the same on
		// every run, so exported fixtures stay byte-stable.
		CSD2MediaFile::setUniqueIDCounter(0x5D2);
		SWriteRequest request;
		request.mBitDepth = fixture.mBitDepth;
		request.mSampleRate = fixture.mSampleRate;
		request.mChannels = fixture.mChannels;
		request.mFrameCount = 480;
		request.mSource = &source.mSource;
		request.mMetadata = &metadata;
		request.mWriteOptions = fixture.mWriteOptions;
		std::string file = path(fixture.mName);
		ASSERT_EQ(sWriteSD2(file, request), 0u);
		SReadMediaFile readBack;
		sReadMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		// Decoded bytes are 480 frames × channels × bytes per sample: 16-bit stereo gives 1920.
		EXPECT_EQ(readBack.mDecoded.size(), 480u * fixture.mChannels * fixture.mBitDepth / 8);
		// Regions are written only with the media-file-metadata option, which only the third
		// fixture sets.
		EXPECT_EQ(readBack.mMetadata.mRegions.getCount(), (fixture.mWriteOptions != 0) ? 2u : 0u);
		// Both the data file and its "._" store are copied, since the fork lives only in the
		// store.
		if (exportFolder != nullptr) {
			std::string name = fixture.mName;
			sWriteFile(std::string(exportFolder) + "/" + name, sReadFile(file));
			sWriteFile(std::string(exportFolder) + "/._" + name, sReadFile(sForkPathOf(file)));
		}
	}
}

TEST_F(CSD2MediaFileTest, UMIDOfAnotherSizeIsReplacedByANewIdentifier) {
	// 23 and 32 bytes are both sizes other than 24, so the given UMID is not kept for either.
	for (size_t size : {23, 32}) {
		SCOPED_TRACE(size);
		CMetadataObject metadata;
		metadata.setData(kProductionUMIDItemID, CData(std::string(size, 'u').data(), UInt32(size)));
		CSD2MediaFile::setUniqueIDCounter(0x01020300);
		SWriteRequest request;
		request.mFrameCount = 10;
		request.mMetadata = &metadata;
		request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
		std::string file = path("umid.sd2");
		ASSERT_EQ(sWriteSD2(file, request), 0u);
		std::string identifier;
		// The new identifier takes one byte from each of 16 successive counter values: byte i is
		// byte i % 4 of counter + i. That gives 00 03 02 01 for the first four.
		for (UInt32 i = 0; i < 16; i++)
			identifier += char(((0x01020300u + i) >> (8 * (i % 4))) & 0xFF);
		// The written UMID is 8 zero bytes followed by the 16 identifier bytes, 24 in all.
		EXPECT_EQ(sBody(CAppleResourceFork(sMediaFileAt(file)).getResource(sFourCharCode("umid"), 1000)),
		          std::string(8, '\0') + identifier);
		// Producing the identifier advances the counter by 16, to 0x01020310.
		EXPECT_EQ(CSD2MediaFile::getUniqueIDCounter(), 0x01020310u);
	}
}

TEST_F(CSD2MediaFileTest, AnOutputReplacesTheForkOfItsPath) {
	// A file written where an older one stood used to take over the older
	// fork's resources, such as regions of other audio.
	std::string file = path("replaced.sd2");
	CSource source;
	source.addRegion("Old region", 0.0f, 0.01f);
	SWriteRequest request;
	request.mSampleRate = 48000.0f;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	ASSERT_EQ(sWriteSD2(file, request), 0u);
	{
		CAppleResourceFork fork(sMediaFileAt(file));
		// Adds a resource by hand, so the check below shows that even resources the writer never
		// makes are gone after the rewrite.
		fork.setResource(sFourCharCode("xtra"), 1, CString(), CData("x", 1));
		ASSERT_EQ(fork.write(), 0u);
	}

	SWriteRequest plain;
	plain.mFrameCount = 10;
	ASSERT_EQ(sWriteSD2(file, plain), 0u);
	CAppleResourceFork fork(sMediaFileAt(file));
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("ddRL"), 1000)), "<none>");
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("umid"), 1000)), "<none>");
	EXPECT_EQ(sBody(fork.getResource(sFourCharCode("xtra"), 1)), "<none>");
	// The plain request sets no rate, and the rewrite carries 44100.
	EXPECT_EQ(sBody(fork.getResource(kSTR, 1001)), "\x0C"
	                                               "44100.000000");
	SReadMediaFile readBack;
	sIdentifyMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_EQ(readBack.mMetadata.mRegions.getCount(), 0u);
}

TEST_F(CSD2MediaFileTest, AbandonedOutputLeavesNeitherFork) {
	std::string file = path("abandoned.sd2");
	SWriteRequest first;
	first.mFrameCount = 10;
	ASSERT_EQ(sWriteSD2(file, first), 0u);
	// The first write leaves a store, so the abandoned write below must remove an existing one.
	ASSERT_TRUE(sMediaFileAt(sForkPathOf(file)).exists());

	SWriteRequest request;
	request.mAbandon = true;
	ASSERT_EQ(sWriteSD2(file, request), 0u);
	EXPECT_FALSE(sMediaFileAt(file).exists());
	EXPECT_FALSE(sMediaFileAt(sForkPathOf(file)).exists());
}

TEST_F(CSD2MediaFileTest, FailedForkRemovesTheOutput) {
	std::string file = path("failed.sd2");
	// A folder where the fork's store is written first.
	ASSERT_EQ(mkdir((sForkPathOf(file) + ".tempSave").c_str(), 0755), 0);
	SWriteRequest request;
	request.mFrameCount = 10;
	EXPECT_NE(sWriteSD2(file, request), 0u);
	EXPECT_FALSE(sMediaFileAt(file).exists());
	EXPECT_FALSE(sMediaFileAt(sForkPathOf(file)).exists());
}

TEST_F(CSD2MediaFileTest, ReadingWhileWritingIsRefused) {
	CFileMediaInfo destination(nullptr);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(kPCM);
	track.setBitDepth(16);
	track.setSampleRate(8000.0f);
	track.setChannels(1);
	std::unique_ptr<CMediaFile> mediaFile(
	    CSD2MediaFile::createWriteMediaFile(sMediaFileAt(path("busy.sd2")), destination));
	ASSERT_NE(mediaFile, nullptr);
	// Once writing is prepared, a read on the same object is refused with kParamError and trips
	// one check, counted by the catcher.
	ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile->prepareForRead(), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

TEST_F(CSD2MediaFileTest, WriteFactoryTakesUncompressedSamplesOnly) {
	// Each triple pairs a codec and bit depth with whether the factory is expected to accept it:
	// 8- and 24-bit PCM pass, while 0 bits, 64 bits and A-law do not.
	sExpectBigEndianWriteFactory(
	    CSD2MediaFile::createWriteMediaFile, path("factory.sd2"),
	    {{kPCM, 8, true}, {kPCM, 24, true}, {kPCM, 0, false}, {kPCM, 64, false}, {sFourCharCode("alaw"), 16, false}});
}

TEST_F(CSD2MediaFileTest, RegistrationOffersTheUncompressedCodec) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kSD2);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sMediaFileUTF8(writeInfo->getName()), "Sound Designer II");
	// The write registration accepts a forced sample rate, uses runSD2MediaFileUI for its
	// settings, and offers one codec setting whose default is PCM.
	EXPECT_TRUE(writeInfo->getAcceptsForcedSampleRate());
	EXPECT_EQ(writeInfo->getSettingsUIProc(), &runSD2MediaFileUI);
	EXPECT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 1u);
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), kPCM);
	CFileMediaInfo destination(nullptr);
	// With no stored settings, the first write extension is "sd2".
	EXPECT_EQ(sMediaFileUTF8(writeInfo->getWriteExtensions(destination).getAt(0)), "sd2");
}

TEST_F(CSD2MediaFileTest, SettingsRecordReadsBothVersions) {
	// 02 05 03 00 00 00 "aif": choice 5, custom extension "aif".
	CSD2MediaFileSettings version2(CData("\x02\x05\x03\x00\x00\x00"
	                                     "aif",
	                                     9));
	EXPECT_EQ(version2.mExtensionChoice, 5);
	EXPECT_EQ(sMediaFileUTF8(version2.mCustomExtension), "aif");
	EXPECT_EQ(sMediaFileUTF8(version2.getExtension()), "aif");
	// Version 2 stores back the same nine bytes it was read from.
	EXPECT_EQ(sWAVEBytes(version2.getData()), std::string("\x02\x05\x03\x00\x00\x00", 6) + "aif");

	// Version 1 is a 514-byte record: version 1, choice 2, count 3, a zero byte, then the
	// extension as UTF-16LE characters.
	std::string record = std::string("\x01\x02\x03\x00", 4) + sLE('s', 2) + sLE('n', 2) + sLE('d', 2);
	record.resize(514, '\0');
	CSD2MediaFileSettings version1(CData(record.data(), UInt32(record.size())));
	EXPECT_EQ(version1.mExtensionChoice, 2);
	EXPECT_EQ(sMediaFileUTF8(version1.mCustomExtension), "snd");
	// At 513 bytes the version 1 record is not taken: the choice stays 0 and the extension falls
	// back to "sd2".
	record.resize(513);
	CSD2MediaFileSettings tooShort(CData(record.data(), UInt32(record.size())));
	EXPECT_EQ(tooShort.mExtensionChoice, 0);
	EXPECT_EQ(sMediaFileUTF8(tooShort.getExtension()), "sd2");

	CFileMediaInfo destination(nullptr);
	// Store mode on an empty destination writes the six-byte version 2 record with choice 0 and no
	// extension.
	runSD2MediaFileUI(SMediaFileSettingsUIInfo{&destination}, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(sWAVEBytes(destination.getFileSettings()), std::string("\x02\x00\x00\x00\x00\x00", 6));
}

} // namespace
} // namespace CSD2MediaFileTests
