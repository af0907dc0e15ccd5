// The WAVE reader through the media file registry: files written by sox and
// ffmpeg in every accepted form identify with the right type and track and
// decode to exactly what ffmpeg (IMA ADPCM: sox) decodes; refused forms and
// damaged files give their log line and never a crash; markers, regions,
// loops, production chunks and tags of crafted files read back.
#include "BextChunk.h"
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CHVMetadataRegistry.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "ID3MetadataItems.h"
#include "ProductionChunks.h"
#include "SMediaFileTestSupport.h"
#include "SReadMediaFile.h"
#include "SWAVETestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CWAVEMediaFileTests {

namespace {

// File-type IDs the reader reports: plain WAVE, or Broadcast WAVE when a broadcast description is
// found, as the bext tests below expect.
constexpr OSType kWAVE = CWAVEMediaFile::kFileTypeWAVE;
constexpr OSType kBWF = CWAVEMediaFile::kFileTypeBroadcastWAVE;
// Codec IDs a track reports: integer PCM has the ID "NONE", and 32-bit float has its own ID.
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kFloat = sFourCharCode("fl32");
constexpr OSType kALaw = sFourCharCode("alaw");
constexpr OSType kMuLaw = sFourCharCode("ulaw");
// The IMA ADPCM codec ID comes from the codec registry for WAVE format tag 0x0011 rather than
// being spelled as four characters, so it matches whatever ID the registry gives that tag.
constexpr OSType kIMAADPCM = CAudioCodecRegistry::getWAVEFormatCodecID(0x0011);

// Opens a fixture from the WAVE fixture folder as a file object, its path read in POSIX style;
// used where a test builds a media file itself instead of going through the read helpers.
CFileX sFixture(const std::string& name) {
	return CFileX(CURLX(CString(sTestFixturePath("WAVE", name).c_str()), false, CURLX::kPathStylePOSIX));
}

using SReadFile = SReadMediaFile;

// Identifies only: the file info, track and metadata are filled, but no audio is decoded, so
// mDecoded stays empty.
void sIdentify(const std::string& name, SReadFile& file) {
	sIdentifyMediaFile(sTestFixturePath("WAVE", name), file);
}

// Identifies and reads the whole track of a fixture.
void sRead(const std::string& name, SReadFile& file) {
	sReadMediaFile(sTestFixturePath("WAVE", name), file);
}

// The full path of a fixture, handed to the external tools that produce the reference decodes.
std::string sFixturePath(const std::string& name) {
	return sTestFixturePath("WAVE", name);
}

// The shared fixture of every WAVE reader test; its log accessors (messages, warnings, errors,
// logHas) come from SMediaFileTest.
class CWAVEMediaFileTest : public SMediaFileTest {
public:
	// Google Test runs SetUpTestSuite once before the first test of each suite, and the
	// parameterised fixtures below inherit it, so each of them starts the WAVE media files before
	// its tests use the registry.
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

// Which tool decodes the reference, and in what sample form: ffmpeg to 32-bit integers or 32-bit
// floats, ffmpeg to the companding decoder's own form, or sox to 16-bit integers for IMA ADPCM.
enum class EReference { kFFmpegInteger, kFFmpegFloat, kFFmpeg16, kSox16 };

// One fixture written by a tool, with the type, codec, depth, rate, channels and frame count the
// reader must report, and the reference its decode is compared with.
struct SToolFileCase {
	const char* mName;
	const char* mFile;
	OSType mFileType;
	OSType mCodec;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	// The track's channels value as getChannels returns it; in the 0x106 rows it is not a plain
	// count, and getChannelCount derives the number of interleaved channels from it.
	UInt16 mChannels;
	UInt64 mFrames;
	EReference mReference;
};

// Each mName becomes part of a test name, so it must be unique and a valid identifier.
const SToolFileCase kToolFileCases[] = {
    {"SoxPCM8Mono", "sox-pcm8-mono.wav", kWAVE, kPCM, 8, 8000, 1, 160, EReference::kFFmpegInteger},
    {"SoxPCM16Stereo", "sox-pcm16-stereo.wav", kWAVE, kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
    {"SoxPCM24MonoExtensible", "sox-pcm24-mono.wav", kWAVE, kPCM, 24, 48000, 1, 960, EReference::kFFmpegInteger},
    {"SoxPCM32StereoExtensible", "sox-pcm32-stereo.wav", kWAVE, kPCM, 32, 96000, 2, 960, EReference::kFFmpegInteger},
    {"SoxFloat32Stereo", "sox-float32-stereo.wav", kWAVE, kFloat, 32, 44100, 2, 882, EReference::kFFmpegFloat},
    {"Sox6ChannelsMask3F", "sox-pcm16-6ch.wav", kWAVE, kPCM, 16, 48000, 0x106, 480, EReference::kFFmpegInteger},
    {"SoxALawMono", "sox-alaw-mono.wav", kWAVE, kALaw, 16, 8000, 1, 400, EReference::kFFmpeg16},
    {"SoxMuLawStereo", "sox-ulaw-stereo.wav", kWAVE, kMuLaw, 16, 44100, 2, 882, EReference::kFFmpeg16},
    {"SoxIMAADPCMMono", "sox-ima-mono.wav", kWAVE, kIMAADPCM, 16, 8000, 1, 505, EReference::kSox16},
    {"SoxIMAADPCMStereo", "sox-ima-stereo.wav", kWAVE, kIMAADPCM, 16, 44100, 2, 1010, EReference::kSox16},
    {"FFmpegPCM8Mono", "ff-pcm8-mono.wav", kWAVE, kPCM, 8, 8000, 1, 400, EReference::kFFmpegInteger},
    {"FFmpegPCM16Stereo", "ff-pcm16-stereo.wav", kWAVE, kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
    {"FFmpegPCM24StereoExtensible", "ff-pcm24-stereo.wav", kWAVE, kPCM, 24, 44100, 2, 882, EReference::kFFmpegInteger},
    {"FFmpegPCM32MonoExtensible", "ff-pcm32-mono.wav", kWAVE, kPCM, 32, 8000, 1, 400, EReference::kFFmpegInteger},
    {"FFmpegALawMono", "ff-alaw-mono.wav", kWAVE, kALaw, 16, 8000, 1, 400, EReference::kFFmpeg16},
    {"FFmpegMuLawStereo", "ff-ulaw-stereo.wav", kWAVE, kMuLaw, 16, 44100, 2, 882, EReference::kFFmpeg16},
    // ffmpeg's blocks are 1024 bytes: 2041 mono or 1017 stereo frames.
    {"FFmpegIMAADPCMMono", "ff-ima-mono.wav", kWAVE, kIMAADPCM, 16, 8000, 1, 2041, EReference::kSox16},
    {"FFmpegIMAADPCMStereo", "ff-ima-stereo.wav", kWAVE, kIMAADPCM, 16, 44100, 2, 1017, EReference::kSox16},
    {"FFmpeg51BackIsALayout", "ff-pcm16-51back.wav", kWAVE, kPCM, 16, 48000, 0x106, 960, EReference::kFFmpegInteger},
    {"FFmpeg51SideIsACount", "ff-pcm16-51side.wav", kWAVE, kPCM, 16, 48000, 6, 960, EReference::kFFmpegInteger},
    {"FFmpegBroadcastWAVE", "ff-bext.wav", kBWF, kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
    {"FFmpegINFO", "ff-info.wav", kWAVE, kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
};

// Google Test prints a parameter with this when a case fails, so the row shows as its name instead
// of raw bytes.
void PrintTo(const SToolFileCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVEToolFile : public CWAVEMediaFileTest, public testing::WithParamInterface<SToolFileCase> {};

TEST_P(CWAVEToolFile, IdentifiesAndDecodesAsTheToolsDo) {
	const SToolFileCase& row = GetParam();
	// A codec may be missing from some builds. The decoder is created only to learn whether one is
	// registered, and it is released at once, before the file is read.
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(row.mCodec));
	if (!decoder)
		GTEST_SKIP() << "no decoder of " << sWAVEUTF8(CString(row.mCodec, true, CString::kOSType))
		             << " is registered in this build";
	decoder.reset();

	SReadFile file;
	sRead(row.mFile, file);
	// ASSERT stops the test here, because every check below reads the track, and an unidentified
	// file has none.
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), row.mFileType);
	ASSERT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), row.mCodec);
	EXPECT_EQ(track.getBitDepth(), row.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(track.getChannels(), row.mChannels);
	// The duration is counted in frames at the file's own rate; the next line checks that rate.
	EXPECT_EQ(track.getDuration().getSampleCount(), row.mFrames);
	EXPECT_EQ(track.getDuration().getSampleRate(), row.mSampleRate);
	EXPECT_GT(track.getBitRate(), 0u);
	// The read loop stops on the codec's end-of-data error, so this shows the whole track was
	// decoded rather than cut short by another error.
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);

	// For SoxPCM16Stereo, 882 frames of 2 channels make 882 × 4 × 2 = 7056 bytes of s32le
	// reference.
	UInt32 channelCount = CAudioTrackMediaInfo::getChannelCount(row.mChannels);
	std::string path = sFixturePath(row.mFile);
	switch (row.mReference) {
	case EReference::kFFmpegInteger: {
		std::string reference = sToolOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "s32le", "-"});
		EXPECT_EQ(reference.size(), row.mFrames * 4 * channelCount);
		// The decoded samples keep their own depth; sToS32 widens them to the 32-bit little-endian
		// form ffmpeg gives, using the decoded format's offset-binary flag so that 8-bit samples
		// compare too.
		EXPECT_TRUE(sToS32(file.mDecoded, file.mDecodedFormat.getBitDepth(), false,
		                   file.mDecodedFormat.getDataIsOffsetBinary()) == reference);
		break;
	}
	case EReference::kFFmpegFloat: {
		std::string reference = sToolOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"});
		EXPECT_EQ(reference.size(), row.mFrames * 4 * channelCount);
		// Float samples are compared byte for byte with ffmpeg's f32le output, with no conversion.
		EXPECT_TRUE(file.mDecoded == reference);
		break;
	}
	case EReference::kFFmpeg16: {
		// The companding decoder delivers 16-bit integers or floats; ffmpeg
		// gives the same samples in the same form.
		bool isFloat = (file.mDecodedFormat.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		std::string reference =
		    sToolOutput({"ffmpeg", "-v", "error", "-i", path, "-f", isFloat ? "f32le" : "s16le", "-"});
		// For SoxALawMono as 16-bit integers: 400 frames × 2 bytes × 1 channel = 800 bytes.
		EXPECT_EQ(reference.size(), row.mFrames * (isFloat ? 4 : 2) * channelCount);
		EXPECT_TRUE(file.mDecoded == reference);
		break;
	}
	case EReference::kSox16: {
		// sox, not ffmpeg, is the IMA ADPCM reference; for SoxIMAADPCMMono its output is 505 × 2 ×
		// 1 = 1010 bytes.
		std::string reference = sToolOutput({"sox", path, "-t", "s16", "-"});
		EXPECT_EQ(reference.size(), row.mFrames * 2 * channelCount);
		EXPECT_TRUE(file.mDecoded == reference);
		break;
	}
	}
	// Files the tools wrote read without a warning.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

// The lambda names each instance after its row, giving test names such as
// Cases/CWAVEToolFile.IdentifiesAndDecodesAsTheToolsDo/SoxPCM8Mono.
INSTANTIATE_TEST_SUITE_P(Cases, CWAVEToolFile, testing::ValuesIn(kToolFileCases),
                         [](const testing::TestParamInfo<SToolFileCase>& info) { return info.param.mName; });

// A file the reader must refuse, with the exact line it must log to say why.
struct SRefusedCase {
	const char* mName;
	const char* mFile;
	const char* mLogLine;
};

// Covers formats the reader declines, container variants it does not read, and damaged headers
// whose values are zero, too large or missing.
const SRefusedCase kRefusedCases[] = {
    {"Float64", "sox-float64-mono.wav",
     "WAVE Media File - floating-point samples of 64 bits are not supported (only 32-bit float is read)"},
    {"ExtensibleFloat", "ff-float32-extensible.wav",
     "WAVE Media File - extensible floating-point samples are not supported"},
    {"RF64", "ff-rf64.wav", "WAVE Media File - RF64 files are not read"},
    {"Wave64", "sox-wave64.w64", "WAVE Media File - Wave64 files are not read"},
    {"TruncatedHeader", "damaged-truncated-header.wav", "WAVE Media File - the file is too short (30 bytes)"},
    {"ZeroChannels", "damaged-zero-channels.wav", "WAVE Media File - the format has no channels"},
    {"ZeroRate", "damaged-zero-rate.wav", "WAVE Media File - a sample rate of 0 Hz is not supported"},
    {"AbsurdRate", "damaged-absurd-rate.wav", "WAVE Media File - a sample rate of 4294967295 Hz is not supported"},
    {"FortyBitPCM", "damaged-pcm-40-bits.wav", "WAVE Media File - PCM samples of 40 bits are not supported"},
    {"TooManyChannels", "damaged-too-many-channels.wav",
     "WAVE Media File - 300 channels are more than are supported (255)"},
    {"ShortFormat", "damaged-format-short.wav",
     "WAVE Media File - the format chunk of 14 bytes is too short to describe the audio"},
    {"NoFormat", "damaged-no-format.wav", "WAVE Media File - the file has no format chunk"},
    {"NoData", "damaged-no-data.wav", "WAVE Media File - the file holds no audio data"},
    {"UnknownFormat", "damaged-unknown-format.wav", "WAVE Media File - Unknown data format: 4660"},
    {"IMAADPCMGeometry", "damaged-ima-geometry.wav",
     "WAVE Media File - an IMA ADPCM block size of 3 bytes does not suit 1 channel(s)"},
};

void PrintTo(const SRefusedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVERefusedFile : public CWAVEMediaFileTest, public testing::WithParamInterface<SRefusedCase> {};

// Only identification is tried, since a refused file has no track to read.
TEST_P(CWAVERefusedFile, IsNotIdentifiedAndSaysWhy) {
	const SRefusedCase& row = GetParam();
	SReadFile file;
	sIdentify(row.mFile, file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
	// A refused file leaves no markers or regions behind in the metadata.
	EXPECT_EQ(file.mMetadata.mMarkers.getCount() + file.mMetadata.mRegions.getCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVERefusedFile, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<SRefusedCase>& info) { return info.param.mName; });

// A damaged file the reader still takes, with the frames it must yield and the log line that
// reports the damage.
struct SDamagedCase {
	const char* mName;
	const char* mFile;
	UInt64 mFrames;
	// The frames are the first ones of this file, or the given offset into
	// the crafted ramp.
	const char* mSource;
	const char* mLogLine;
};

// HugeList keeps all 882 frames of its source, because only its oversized LIST chunk is cut, not
// the audio. The odd-chunk case has no source, so only its size is checked.
const SDamagedCase kDamagedCases[] = {
    // Cut inside a frame: the file plays to its last whole frame.
    {"TruncatedData", "damaged-truncated-data.wav", 100, "sox-pcm16-stereo.wav",
     "chunk 'data' declares 3528 bytes but the file holds 403"},
    {"SizePastTheEnd", "damaged-size-past-end.wav", 100, "sox-pcm16-stereo.wav",
     "chunk 'data' declares 2147483632 bytes but the file holds 400"},
    {"HugeList", "damaged-huge-list.wav", 882, "sox-pcm16-stereo.wav", "chunk 'LIST' declares 4294967280 bytes"},
    {"OddChunkKeepsTheWalkAligned", "crafted-odd-chunk.wav", 1000, nullptr, "Unknown chunk: 'abcd'"},
};

void PrintTo(const SDamagedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CWAVEDamagedFile : public CWAVEMediaFileTest, public testing::WithParamInterface<SDamagedCase> {};

TEST_P(CWAVEDamagedFile, ReadsWhatIsWhole) {
	const SDamagedCase& row = GetParam();
	SReadFile file;
	sRead(row.mFile, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
	EXPECT_EQ(file.track().getDuration().getSampleCount(), row.mFrames);
	// Every damaged fixture decodes to 16-bit samples, so a frame is 2 bytes per channel;
	// TruncatedData's 403 bytes give 100 whole frames of 4 bytes and drop the last 3.
	UInt32 frameSize = 2 * CAudioTrackMediaInfo::getChannelCount(file.track().getChannels());
	ASSERT_EQ(file.mDecoded.size(), row.mFrames * frameSize);
	if (row.mSource != nullptr) {
		SReadFile source;
		sRead(row.mSource, source);
		// The frames read must be the first ones of the undamaged source, compared against the
		// prefix of the source's decode of the same length.
		EXPECT_TRUE(source.mDecoded.substr(0, file.mDecoded.size()) == file.mDecoded);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CWAVEDamagedFile, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<SDamagedCase>& info) { return info.param.mName; });

// Uses the same damaged fixture as the HugeList case: the oversized LIST is cut at the file's end,
// and the INFO text inside it is still read.
TEST_F(CWAVEMediaFileTest, HugeListIsCutAndRead) {
	SReadFile file;
	sIdentify("damaged-huge-list.wav", file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(sWAVEUTF8(file.mFileMediaInfo.getString(sFourCharCode("INAM"))), "cut");
}

TEST_F(CWAVEMediaFileTest, ManyUnknownChunksDoNotFloodTheLog) {
	// A 16-byte format body: PCM tag 1, one channel, 8000 Hz, 16000 bytes a second, block align 2,
	// 16 bits.
	std::string format = sLE(1, 2) + sLE(1, 2) + sLE(8000, 4) + sLE(16000, 4) + sLE(2, 2) + sLE(16, 2);
	std::string chunks = "fmt " + sLE(format.size(), 4) + format;
	// Fifty chunks with two-byte bodies, so no pad byte is needed; their IDs run from 'zzAa' to
	// 'zzZa', then start again at 'zzAb' from i = 26.
	for (int i = 0; i < 50; i++)
		chunks += "zz" + std::string(1, char('A' + (i % 26))) + std::string(1, char('a' + (i / 26))) + sLE(2, 4) + "xx";
	// Four bytes of silence, two 16-bit mono frames, are enough for the file to be identified.
	chunks += "data" + sLE(4, 4) + std::string(4, '\0');
	std::string path = sFreshTestFolder() + "/unknown-chunks.wav";
	// The RIFF length counts the four bytes of "WAVE" plus every chunk after it.
	sWriteFile(path, "RIFF" + sLE(chunks.size() + 4, 4) + "WAVE" + chunks);

	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(file, info, metadata));
	// Ten unknown-chunk lines plus one summary line: the remaining 40 of the 50 chunks are
	// counted, not logged.
	ASSERT_EQ(messages().size(), 11u);
	EXPECT_EQ(messages().front(), "WAVE Media File - Unknown chunk: 'zzAa'");
	EXPECT_EQ(messages().back(), "WAVE Media File - 40 more messages about this file were not logged");
}

TEST_F(CWAVEMediaFileTest, LaterDataChunkReplacesTheEarlierOne) {
	SReadFile file;
	// The fixture holds two data chunks; the reader keeps only the later one's 300 frames, which
	// decode to 2 bytes a frame.
	sRead("crafted-two-data.wav", file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 300u);
	EXPECT_EQ(file.mDecoded.size(), 600u);
}

// A broadcast description the reader finds too short is ignored entirely: the type stays plain
// WAVE and no description item is set.
TEST_F(CWAVEMediaFileTest, ShortBroadcastDescriptionLeavesPlainWAVE) {
	SReadFile file;
	sIdentify("crafted-bext-601.wav", file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), CWAVEMediaFile::kFileTypeWAVE);
	EXPECT_FALSE(file.mFileMediaInfo.hasValue(kBextDescriptionItemID));
}

// The bext fields ffmpeg wrote come back as metadata items, and the time reference is given both
// in samples and in seconds at the track's rate.
TEST_F(CWAVEMediaFileTest, BroadcastDescriptionOfFFmpeg) {
	SReadFile file;
	sIdentify("ff-bext.wav", file);
	ASSERT_TRUE(file.mIdentified);
	CFileMediaInfo& info = file.mFileMediaInfo;
	EXPECT_EQ(info.getFileTypeID(), CWAVEMediaFile::kFileTypeBroadcastWAVE);
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextDescriptionItemID)), "A test tone");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginatorItemID)), "Fixture Maker");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginationDateItemID)), "2024-05-06");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginationTimeItemID)), "07:08:09");
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 123456u);
	// 123456 samples at 44100 Hz are about 2.7995 seconds.
	EXPECT_DOUBLE_EQ(info.getFloat64(kBextTimeReferenceSecondsItemID), 123456.0 / 44100.0);
}

// ffmpeg's INFO list reads back as items under their INFO IDs; only the first four characters of
// ISFT are compared, since the rest is not fixed.
TEST_F(CWAVEMediaFileTest, INFOTextsOfFFmpeg) {
	SReadFile file;
	sIdentify("ff-info.wav", file);
	ASSERT_TRUE(file.mIdentified);
	CFileMediaInfo& info = file.mFileMediaInfo;
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("INAM"))), "Tone Title");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("IART"))), "Fixture Artist");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("ICMT"))), "Caf\u00e9 comment");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("ISFT"))).substr(0, 4), "Lavf");
}

TEST_F(CWAVEMediaFileTest, MarkersRegionsAndLoopsOfCuePointsAndSampler) {
	SReadFile file;
	sIdentify("crafted-markers.wav", file);
	ASSERT_TRUE(file.mIdentified);
	const CMediaFileMetadata& metadata = file.mMetadata;

	struct SMarker {
		const char* mName;
		UInt64 mTime;
	};
	// Markers keep the order they have in the file, not the order of their times: 100, 0, 900.
	const SMarker markers[] = {{"Intro", 100}, {"Start", 0}, {"Caf\u00e9", 900}};
	ASSERT_EQ(metadata.mMarkers.getCount(), std::size(markers));
	for (UInt32 i = 0; i < std::size(markers); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(sWAVEUTF8(metadata.mMarkers.getAt(i)->mName), markers[i].mName);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleCount(), markers[i].mTime);
		// Marker times are in samples at the file's rate, 8000 Hz here.
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleRate(), 8000.0f);
	}

	// The 'rgn ' text at 0 spanning the file describes the file: no region.
	ASSERT_EQ(metadata.mRegions.getCount(), 1u);
	EXPECT_EQ(sWAVEUTF8(metadata.mRegions.getAt(0)->mName), "Verse");
	EXPECT_EQ(metadata.mRegions.getAt(0)->mStartTime.getSampleCount(), 200u);
	EXPECT_EQ(metadata.mRegions.getAt(0)->mDuration.getSampleCount(), 300u);

	struct SLoop {
		const char* mName;
		SInt32 mType;
		UInt64 mStart;
		UInt64 mDuration;
		UInt32 mPlayCount;
	};
	// The fifth loop ends before it starts and is dropped.
	const SLoop loops[] = {{"Loop ID 1", CLoop::kTypeForward, 10, 100, 0},
	                       {"Loop ID 2", CLoop::kTypeForwardBackward, 200, 200, 3},
	                       {"Loop ID 3", CLoop::kTypeBackward, 500, 100, 1},
	                       {"Loop ID 4", CLoop::kTypeNoLoop, 700, 100, 0}};
	// Each remaining loop is named after its ID in the sampler data and keeps its type, start,
	// length in frames and play count.
	ASSERT_EQ(metadata.mLoops.getCount(), std::size(loops));
	for (UInt32 i = 0; i < std::size(loops); i++) {
		SCOPED_TRACE(i);
		const CLoop& loop = *metadata.mLoops.getAt(i);
		EXPECT_EQ(sWAVEUTF8(loop.mName), loops[i].mName);
		EXPECT_EQ(loop.mType, loops[i].mType);
		EXPECT_EQ(loop.mStartTime.getSampleCount(), loops[i].mStart);
		EXPECT_EQ(loop.mDuration.getSampleCount(), loops[i].mDuration);
		EXPECT_EQ(loop.mDuration.getSampleRate(), 8000.0f);
		EXPECT_EQ(loop.mPlayCount, loops[i].mPlayCount);
	}
}

// Production chunks (umid, minf, omfi and the annotation), an ID3 tag and an INFO list are all
// read into the same file info.
TEST_F(CWAVEMediaFileTest, ProductionChunksRegionsAndTags) {
	SReadFile file;
	sIdentify("crafted-production.wav", file);
	ASSERT_TRUE(file.mIdentified);
	CFileMediaInfo& info = file.mFileMediaInfo;
	EXPECT_EQ(info.getFileTypeID(), CWAVEMediaFile::kFileTypeWAVE);

	std::string identifier;
	for (char i = 0; i < 16; i++)
		identifier += i;
	// The 16 identifier bytes run from 0 to 15 and are followed by eight bytes that come back in
	// big-endian order.
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), identifier + sBE(0x0102030405060708ull, 8));
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionMINFItemID)), sBE(0x1122334455667788ull, 8) + std::string(8, '\0'));
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "opaque production data");
	EXPECT_EQ(sWAVEUTF8(info.getString(kProductionAnnotationItemID)), "Annotation \u266b");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("TIT2"))), "ID3 Title");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("INAM"))), "Info Name");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("IART"))), "Joe");
	EXPECT_EQ(sWAVEUTF8(info.getString(sFourCharCode("ICMT"))), "Caf\u00e9");
	// An INFO ID the reader does not know is not stored.
	EXPECT_FALSE(info.hasValue(sFourCharCode("IXYZ")));

	// The whole-file record gives the time stamps.
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 4000u);
	// 4000 samples at 0.5 seconds puts the fixture's rate at 8000 Hz, so the original stamp of
	// 8000 samples is 1.0 second.
	EXPECT_DOUBLE_EQ(info.getFloat64(kBextTimeReferenceSecondsItemID), 0.5);
	EXPECT_EQ(info.getUInt64(kProductionUserTimeStampSamplesItemID), 4000u);
	EXPECT_EQ(info.getUInt64(kProductionOriginalTimeStampSamplesItemID), 8000u);
	EXPECT_DOUBLE_EQ(info.getFloat64(kProductionOriginalTimeStampSecondsItemID), 1.0);

	struct SRegion {
		const char* mName;
		UInt64 mStart;
		UInt64 mDuration;
	};
	// Cut to the track; the region that ends before it starts is dropped.
	const SRegion regions[] = {{"First region", 100, 300}, {"Starts early", 0, 50}, {"Runs long", 900, 100}};
	const CMediaFileMetadata& metadata = file.mMetadata;
	ASSERT_EQ(metadata.mRegions.getCount(), std::size(regions));
	for (UInt32 i = 0; i < std::size(regions); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(sWAVEUTF8(metadata.mRegions.getAt(i)->mName), regions[i].mName);
		EXPECT_EQ(metadata.mRegions.getAt(i)->mStartTime.getSampleCount(), regions[i].mStart);
		EXPECT_EQ(metadata.mRegions.getAt(i)->mDuration.getSampleCount(), regions[i].mDuration);
	}
	// The first region's sync point, 150, lies inside its span from 100 to 400.
	EXPECT_EQ(metadata.mRegions.getAt(0)->mSynchPoint.getSampleCount(), 150u);
}

// A region list stored big-endian reads back to the same kinds of values: the region and both time
// stamps.
TEST_F(CWAVEMediaFileTest, BigEndianRegionList) {
	SReadFile file;
	sIdentify("crafted-regn-bigendian.wav", file);
	ASSERT_TRUE(file.mIdentified);
	ASSERT_EQ(file.mMetadata.mRegions.getCount(), 1u);
	EXPECT_EQ(sWAVEUTF8(file.mMetadata.mRegions.getAt(0)->mName), "Big");
	EXPECT_EQ(file.mMetadata.mRegions.getAt(0)->mStartTime.getSampleCount(), 250u);
	EXPECT_EQ(file.mMetadata.mRegions.getAt(0)->mDuration.getSampleCount(), 500u);
	EXPECT_EQ(file.mFileMediaInfo.getUInt64(kProductionUserTimeStampSamplesItemID), 2000u);
	EXPECT_EQ(file.mFileMediaInfo.getUInt64(kProductionOriginalTimeStampSamplesItemID), 3000u);
}

// A read from a position must start at that frame, not at the start of the file.
TEST_F(CWAVEMediaFileTest, ReadFromAPositionStartsThere) {
	SReadFile whole;
	sRead("sox-pcm16-stereo.wav", whole);
	ASSERT_TRUE(whole.mIdentified);

	CFileX fixture = sFixture("sox-pcm16-stereo.wav");
	// The media file is built from the file info that identification filled in.
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(fixture, whole.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	// prepareForRead must succeed before a decoding format is chosen and any read is made; the
	// first format offered is taken.
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	mediaFile->setDecodingAudioTrackMediaInfo(0, *mediaFile->getDecodingAudioTrackMediaInfos(0).getAt(0));
	// 400 bytes hold 100 frames of 16-bit stereo.
	CAudioData buffer(400);
	CTimeInfo position(CTimeInfo::kFormatSamples, 300, 44100.0f);
	SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
	// Frame 300 of 16-bit stereo is byte 300 × 4 = 1200 of the whole decode, so the buffer must
	// equal bytes 1200 to 1599 of it.
	ASSERT_EQ(mediaFile->readAudioData(0, buffer, request), 0u);
	ASSERT_EQ(buffer.getUsedByteCount(), 400u);
	EXPECT_TRUE(std::string(reinterpret_cast<const char*>(buffer.getData()), 400) == whole.mDecoded.substr(1200, 400));
}

// The read factory returns null for a codec it cannot decode and for info with no audio track.
TEST_F(CWAVEMediaFileTest, ReadFactoryTakesOnlyDecodableCodecs) {
	CFileX fixture = sFixture("sox-pcm16-stereo.wav");
	// The first ID comes from a WAVE format tag through the registry, and the second is a
	// four-character ID; both are refused.
	for (OSType codec : {CAudioCodecRegistry::getWAVEFormatCodecID(0x0031), sFourCharCode(".mp2")}) {
		CFileMediaInfo info(nullptr);
		info.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		info.newAudioTrackMediaInfo()->setCodecTypeID(codec);
		EXPECT_EQ(CWAVEMediaFile::createReadMediaFile(fixture, info), nullptr);
	}
	CFileMediaInfo noTrack(nullptr);
	EXPECT_EQ(CWAVEMediaFile::createReadMediaFile(fixture, noTrack), nullptr);
}

TEST_F(CWAVEMediaFileTest, PrepareForReadRefusesOtherTypes) {
	SReadFile file;
	sIdentify("sox-pcm16-stereo.wav", file);
	ASSERT_TRUE(file.mIdentified);
	// The factory still creates the media file for this type; the refusal comes later, from
	// prepareForRead.
	file.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeRF64);
	CFileX fixture = sFixture("sox-pcm16-stereo.wav");
	std::unique_ptr<CMediaFile> mediaFile(CWAVEMediaFile::createReadMediaFile(fixture, file.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	EXPECT_EQ(mediaFile->prepareForRead(), kParamError);
}

// After startup, the registry knows both Broadcast WAVE names and the codec error's text, and the
// shared metadata registry holds the INFO items, of which IKEY is checked.
TEST_F(CWAVEMediaFileTest, RegistersItsTypesAndTheINFOFamily) {
	EXPECT_EQ(sWAVEUTF8(CMediaFileRegistry::getFileTypeNameForID(CWAVEMediaFile::kFileTypeBroadcastWAVE)),
	          "Broadcast WAVE");
	EXPECT_EQ(sWAVEUTF8(CMediaFileRegistry::getFileTypeNameForID(CWAVEMediaFile::kFileTypeBroadcastWAVE64)),
	          "Broadcast WAVE64");
	EXPECT_EQ(sWAVEUTF8(sGetErrorDescription(CWAVEMediaFile::kCodecNotSupportedError)),
	          "WAVE file codec not supported");
	EXPECT_NE(CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(sFourCharCode("IKEY")), nullptr);
}

} // namespace
} // namespace CWAVEMediaFileTests
