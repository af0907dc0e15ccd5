// The AIFF reader through the media file registry: files written by sox and
// ffmpeg in every compression they make identify with the right track and
// decode to exactly what ffmpeg decodes; refused forms (floating-point
// samples) and damaged files give their log line and never a crash; markers,
// loops, regions, layouts, production chunks and tags of crafted files read
// back.
#include "AIFFCommonChunk.h"
#include "BextChunk.h"
#include "CAIFFMediaFile.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CErrors.h"
#include "ProductionChunks.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAIFFMediaFileTests {

namespace {

// File type the registry must report for every file in these tests.
constexpr OSType kAIFF = CAIFFMediaFile::kFileTypeAIFF;
// Every uncompressed form maps to this codec; 'twos', 'sowt' and 'raw ' differ only in the
// byte-order and offset-binary flags of the track.
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kALaw = sFourCharCode("alaw");
constexpr OSType kULaw = sFourCharCode("ulaw");
constexpr OSType kIMA4 = sFourCharCode("ima4");

// gtest runs this once before each suite derived from this fixture, ahead of its first test.
class CAIFFMediaFileTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

// Which ffmpeg decoding the samples are compared with; the table uses the float one for the a-law,
// mu-law and IMA4 files.
enum class EReference { kFFmpegInteger, kFFmpegFloat };

// mChannels is the channel word getChannels gives, which may carry a layout; the plain count is
// taken from it with getChannelCount.
struct SToolFileCase {
	const char* mName;
	const char* mFile;
	OSType mCodec;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mFrames;
	bool mBigEndian;
	bool mOffsetBinary;
	EReference mReference;
};

// IMA4 frames round up to whole 64-frame packets: 400 frames need 7 packets, so 448; 882 frames
// need 14, so 896.
const SToolFileCase kToolFileCases[] = {
    {"SoxPCM8Mono", "sox-pcm8-mono.aiff", kPCM, 8, 8000, 1, 160, true, false, EReference::kFFmpegInteger},
    {"SoxPCM16Stereo", "sox-pcm16-stereo.aiff", kPCM, 16, 44100, 2, 882, true, false, EReference::kFFmpegInteger},
    {"SoxPCM24Mono", "sox-pcm24-mono.aiff", kPCM, 24, 48000, 1, 960, true, false, EReference::kFFmpegInteger},
    {"SoxPCM32Stereo", "sox-pcm32-stereo.aiff", kPCM, 32, 96000, 2, 960, true, false, EReference::kFFmpegInteger},
    {"SoxNONE16Mono", "sox-none16-mono.aifc", kPCM, 16, 22050, 1, 441, true, false, EReference::kFFmpegInteger},
    {"SoxNONE8Stereo", "sox-none8-stereo.aifc", kPCM, 8, 11025, 2, 220, true, false, EReference::kFFmpegInteger},
    {"FFmpegPCM8Mono", "ff-pcm8-mono.aiff", kPCM, 8, 8000, 1, 400, true, false, EReference::kFFmpegInteger},
    {"FFmpegPCM16Stereo", "ff-pcm16-stereo.aiff", kPCM, 16, 44100, 2, 882, true, false, EReference::kFFmpegInteger},
    {"FFmpegPCM24Stereo", "ff-pcm24-stereo.aiff", kPCM, 24, 44100, 2, 882, true, false, EReference::kFFmpegInteger},
    {"FFmpegPCM32Mono", "ff-pcm32-mono.aiff", kPCM, 32, 8000, 1, 400, true, false, EReference::kFFmpegInteger},
    {"FFmpegRaw8Mono", "ff-raw8-mono.aifc", kPCM, 8, 8000, 1, 400, true, true, EReference::kFFmpegInteger},
    {"FFmpegSowt16Stereo", "ff-sowt16-stereo.aifc", kPCM, 16, 44100, 2, 882, false, false, EReference::kFFmpegInteger},
    {"FFmpegTwos16Mono", "ff-twos16-mono.aifc", kPCM, 16, 8000, 1, 400, true, false, EReference::kFFmpegInteger},
    {"FFmpeg51Layout", "ff-pcm16-51.aiff", kPCM, 16, 48000, 0x106, 960, true, false, EReference::kFFmpegInteger},
    {"FFmpegID3", "ff-id3.aiff", kPCM, 16, 44100, 2, 882, true, false, EReference::kFFmpegInteger},
    {"FFmpegALawMono", "ff-alaw-mono.aifc", kALaw, 16, 8000, 1, 400, true, false, EReference::kFFmpegFloat},
    {"FFmpegULawStereo", "ff-ulaw-stereo.aifc", kULaw, 16, 44100, 2, 882, true, false, EReference::kFFmpegFloat},
    // IMA4 packets hold 64 frames: the tail of the last one is silence.
    {"FFmpegIMA4Mono", "ff-ima4-mono.aifc", kIMA4, 16, 8000, 1, 448, true, false, EReference::kFFmpegFloat},
    {"FFmpegIMA4Stereo", "ff-ima4-stereo.aifc", kIMA4, 16, 44100, 2, 896, true, false, EReference::kFFmpegFloat},
    {"IMA4WithCodecConfiguration", "crafted-ima4-wave.aifc", kIMA4, 16, 8000, 1, 448, true, false,
     EReference::kFFmpegFloat},
};

void PrintTo(const SToolFileCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFToolFile : public CAIFFMediaFileTest, public testing::WithParamInterface<SToolFileCase> {};

// Checks first that a decoder exists for the codec, so a missing one fails with its four-character
// name rather than as a decode mismatch later.
TEST_P(CAIFFToolFile, IdentifiesAndDecodesAsFFmpegDoes) {
	const SToolFileCase& row = GetParam();
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(row.mCodec));
	ASSERT_NE(decoder, nullptr) << "no decoder of " << sWAVEUTF8(CString(row.mCodec, true, CString::kOSType));
	// The decoder was only needed to prove it exists.
	decoder.reset();

	SReadMediaFile file;
	std::string path = sAIFFFixturePath(row.mFile);
	// Identifies the file and decodes all of it into mDecoded.
	sReadMediaFile(path, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), kAIFF);
	ASSERT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), row.mCodec);
	EXPECT_EQ(track.getBitDepth(), row.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(track.getChannels(), row.mChannels);
	EXPECT_EQ(track.getDataIsBigEndian(), row.mBigEndian);
	EXPECT_EQ(track.getDataIsOffsetBinary(), row.mOffsetBinary);
	EXPECT_EQ(track.getDuration().getSampleCount(), row.mFrames);
	EXPECT_EQ(track.getDuration().getSampleRate(), row.mSampleRate);
	EXPECT_GT(track.getBitRate(), 0u);
	// The last read must end with the end-of-data code, not succeed and not stop with another
	// error.
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);

	sExpectDecodedAsFFmpeg(path, file, row.mFrames, CAudioTrackMediaInfo::getChannelCount(row.mChannels),
	                       row.mReference == EReference::kFFmpegFloat);
	// Files the tools wrote read without a warning.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFToolFile, testing::ValuesIn(kToolFileCases),
                         [](const testing::TestParamInfo<SToolFileCase>& info) { return info.param.mName; });

// mLogLine is a text that must appear somewhere in the log, so a row may give only part of a line,
// as AbsurdRate does.
struct SRefusedCase {
	const char* mName;
	const char* mFile;
	const char* mLogLine;
};

// FormLengthTooSmall gives the same line as NoCOMM: a form too short to reach its 'COMM' chunk
// reads as a form without one.
const SRefusedCase kRefusedCases[] = {
    {"SoxFloat32", "sox-float32-mono.aifc", "AIFF Media File - Unsupported compression type: 'fl32'"},
    {"FFmpegFloat64", "ff-float64-mono.aifc", "AIFF Media File - Unsupported compression type: 'fl64'"},
    {"UnknownCompression", "damaged-unknown-compression.aifc",
     "AIFF Media File - Unsupported compression type: 'abcd'"},
    {"Raw16Bits", "damaged-raw-16-bits.aifc",
     "AIFF Media File - offset-binary samples of 16 bits are not supported (only 8-bit 'raw ' is read)"},
    {"FortyBitPCM", "damaged-pcm-40-bits.aiff", "AIFF Media File - samples of 40 bits are not supported"},
    {"ZeroChannels", "damaged-zero-channels.aiff", "AIFF Media File - the file has no channels"},
    {"TooManyChannels", "damaged-too-many-channels.aiff",
     "AIFF Media File - 300 channels are more than are supported (255)"},
    {"ZeroRate", "damaged-zero-rate.aiff", "AIFF Media File - a sample rate of 0 Hz is not supported"},
    {"InfiniteRate", "damaged-infinite-rate.aiff", "AIFF Media File - a sample rate of inf Hz is not supported"},
    {"NegativeRate", "damaged-negative-rate.aiff", "AIFF Media File - a sample rate of -44100 Hz is not supported"},
    {"AbsurdRate", "damaged-absurd-rate.aiff", "Hz is not supported"},
    {"ShortCOMM", "damaged-comm-short.aiff",
     "AIFF Media File - the 'COMM' chunk of 10 bytes is too short to describe the audio"},
    {"NoCOMM", "damaged-no-comm.aiff", "AIFF Media File - the file has no 'COMM' chunk"},
    {"FormLengthTooSmall", "damaged-form-length.aiff", "AIFF Media File - the file has no 'COMM' chunk"},
    {"NoSSND", "damaged-no-ssnd.aiff", "AIFF Media File - Did not find any audio data in file damaged-no-ssnd.aiff"},
    {"SSNDOffsetPastItsEnd", "damaged-ssnd-offset.aiff",
     "AIFF Media File - the 'SSND' offset of 1000 bytes passes its 400 bytes of audio"},
    {"SSNDTooShort", "damaged-ssnd-short.aiff",
     "AIFF Media File - the 'SSND' chunk of 4 bytes is too short for its header"},
    {"OtherAIFFCVersion", "damaged-fver.aifc", "AIFF Media File - AIFF-C version 0xa2805141 is not supported"},
};

void PrintTo(const SRefusedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFRefusedFile : public CAIFFMediaFileTest, public testing::WithParamInterface<SRefusedCase> {};

// Only identifies, without decoding, and checks that a refused file leaves no markers or loops
// behind.
TEST_P(CAIFFRefusedFile, IsNotIdentifiedAndSaysWhy) {
	const SRefusedCase& row = GetParam();
	SReadMediaFile file;
	sIdentifyMediaFile(sAIFFFixturePath(row.mFile), file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
	EXPECT_EQ(file.mMetadata.mMarkers.getCount() + file.mMetadata.mLoops.getCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFRefusedFile, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<SRefusedCase>& info) { return info.param.mName; });

// A header cut short is not identified; no particular log line is required.
TEST_F(CAIFFMediaFileTest, TruncatedHeaderIsNotAnAIFFFile) {
	SReadMediaFile file;
	sIdentifyMediaFile(sAIFFFixturePath("damaged-truncated-header.aiff"), file);
	EXPECT_FALSE(file.mIdentified);
}

struct SDamagedCase {
	const char* mName;
	const char* mFile;
	UInt64 mFrames;
	const char* mLogLine;
};

// A damaged copy of the stereo 16-bit sox file: 411 bytes less the 8-byte 'SSND' header are 403,
// which is 100 frames of 4 bytes and 3 bytes left over.
const SDamagedCase kDamagedCases[] = {
    // Cut inside a frame: the file plays to its last whole frame.
    {"TruncatedData", "damaged-truncated-data.aiff", 100, "chunk 'SSND' declares 3536 bytes but the file holds 411"},
    {"SizePastTheEnd", "damaged-size-past-end.aiff", 100,
     "chunk 'SSND' declares 2147483632 bytes but the file holds 408"},
    // A marker count and name, a description count and a region count that
    // do not fit their chunks, and a short 'INST', are ignored.
    {"ListsPastTheirChunks", "damaged-lists.aiff", 100,
     "the 'INST' chunk of 10 bytes is too short for its loops; it is ignored"},
    {"LayoutOfOtherChannels", "damaged-chan-count.aiff", 100,
     "the 'CHAN' layout of 6 channels does not fit the 2 channels of the audio; it is ignored"},
};

void PrintTo(const SDamagedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFDamagedFile : public CAIFFMediaFileTest, public testing::WithParamInterface<SDamagedCase> {};

// Every row must still yield 2 channels and its whole frames, identical to the start of the intact
// file.
TEST_P(CAIFFDamagedFile, ReadsWhatIsWhole) {
	const SDamagedCase& row = GetParam();
	SReadMediaFile file;
	sReadMediaFile(sAIFFFixturePath(row.mFile), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
	EXPECT_EQ(file.track().getChannels(), 2u);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), row.mFrames);
	// 4 bytes per frame: 2 channels of 16 bits.
	ASSERT_EQ(file.mDecoded.size(), row.mFrames * 4);
	EXPECT_EQ(
	    file.mMetadata.mMarkers.getCount() + file.mMetadata.mLoops.getCount() + file.mMetadata.mRegions.getCount(), 0u);

	SReadMediaFile source;
	sReadMediaFile(sAIFFFixturePath("sox-pcm16-stereo.aiff"), source);
	// Compares only as many bytes as the damaged file gave.
	EXPECT_TRUE(source.mDecoded.substr(0, file.mDecoded.size()) == file.mDecoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFDamagedFile, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<SDamagedCase>& info) { return info.param.mName; });

// Reads a crafted mono file at 8000 Hz that carries markers, an instrument chunk, regions, a
// broadcast-wave description and production chunks.
TEST_F(CAIFFMediaFileTest, MarkersLoopsRegionsAndProductionChunks) {
	SReadMediaFile file;
	sReadMediaFile(sAIFFFixturePath("crafted-markers.aiff"), file);
	ASSERT_TRUE(file.mIdentified);
	// The unknown chunk is logged and skipped; the file is still read.
	EXPECT_TRUE(logHas("AIFF Media File - Unknown chunk: 'abcd'"));
	// The odd chunk's pad byte keeps the walk aligned: the audio after it is
	// the crafted ramp.
	ASSERT_EQ(file.mDecoded.size(), 12000u);
	// 12000 bytes are 6000 mono 16-bit samples: 0 and 5999 are the ends, for example 2999 × 7 =
	// 20993, less 32768, gives -11775.
	for (UInt32 i : {0u, 1u, 2999u, 5999u}) {
		// The product is taken in UInt32 and moved into the signed range by subtracting 32768.
		SInt16 expected = SInt16(((i * 7) % 65536) - 32768);
		EXPECT_EQ(file.mDecoded.substr(2 * i, 2), sBE(UInt16(expected), 2)) << i;
	}
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getChannels(), 1u);
	const CMediaFileMetadata& metadata = file.mMetadata;

	struct SMarker {
		const char* mName;
		UInt64 mTime;
	};
	// Markers come back in the order they are stored in, with their times at the file's 8000 Hz.
	const SMarker markers[] = {{"Begin", 1000}, {"End!", 5000}, {"Caf\u00e9", 2500}};
	ASSERT_EQ(metadata.mMarkers.getCount(), std::size(markers));
	for (UInt32 i = 0; i < std::size(markers); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(sWAVEUTF8(metadata.mMarkers.getAt(i)->mName), markers[i].mName);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleCount(), markers[i].mTime);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleRate(), 8000.0f);
	}

	// The sustain loop runs from marker 1 to marker 2. The release loop's
	// play mode is "no looping": it is no loop. (Every file with an
	// instrument chunk used to come back with such an empty loop as well.)
	ASSERT_EQ(metadata.mLoops.getCount(), 1u);
	// From marker 1 at 1000 to marker 2 at 5000 is a duration of 4000 frames.
	const CLoop& loop = *metadata.mLoops.getAt(0);
	EXPECT_EQ(sWAVEUTF8(loop.mName), "Sustain Loop");
	EXPECT_EQ(loop.mType, CLoop::kTypeForward);
	EXPECT_EQ(loop.mStartTime.getSampleCount(), 1000u);
	EXPECT_EQ(loop.mDuration.getSampleCount(), 4000u);
	EXPECT_EQ(loop.mDuration.getSampleRate(), 8000.0f);
	EXPECT_EQ(loop.mPlayCount, 0u);

	// Big-endian region records; the whole-file record gives the time stamps.
	ASSERT_EQ(metadata.mRegions.getCount(), 1u);
	EXPECT_EQ(sWAVEUTF8(metadata.mRegions.getAt(0)->mName), "Verse");
	EXPECT_EQ(metadata.mRegions.getAt(0)->mStartTime.getSampleCount(), 100u);
	EXPECT_EQ(metadata.mRegions.getAt(0)->mDuration.getSampleCount(), 500u);
	EXPECT_EQ(metadata.mRegions.getAt(0)->mSynchPoint.getSampleCount(), 150u);
	CFileMediaInfo& info = file.mFileMediaInfo;
	// The time stamps are 1 and 2 seconds at the file's 8000 Hz.
	EXPECT_EQ(info.getUInt64(kProductionUserTimeStampSamplesItemID), 8000u);
	EXPECT_EQ(info.getUInt64(kProductionOriginalTimeStampSamplesItemID), 16000u);

	// The broadcast-wave description's big-endian time reference comes first.
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextDescriptionItemID)), "A crafted tone");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginatorItemID)), "Fixture Maker");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginationDateItemID)), "2024-05-06");
	// 16000 samples at 8000 Hz are the 2.0 seconds below.
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 16000u);
	EXPECT_DOUBLE_EQ(info.getFloat64(kBextTimeReferenceSecondsItemID), 2.0);

	// Bytes 0 to 15, followed by the big-endian value 42 in 8 bytes, make the 24 bytes of data
	// expected.
	std::string identifier;
	for (char i = 0; i < 16; i++)
		identifier += i;
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), identifier + sBE(42, 8));
	// An 8-byte big-endian value followed by 8 zero bytes.
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionMINFItemID)), sBE(0x0102030405060708ull, 8) + std::string(8, '\0'));
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "opaque");
	EXPECT_EQ(sWAVEUTF8(info.getString(kProductionAnnotationItemID)), "Annotated");
	// The unknown chunk went to the log as a message, not as a warning.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// The audio lies behind a non-zero 'SSND' offset, yet decodes to the sox file's samples; 0x202 is
// the same word that the DescribedStereo layout case gives.
TEST_F(CAIFFMediaFileTest, AudioBehindTheSoundDataOffsetAndADescribedLayout) {
	SReadMediaFile file;
	sReadMediaFile(sAIFFFixturePath("crafted-stereo-layout.aiff"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getChannels(), 0x202u);
	SReadMediaFile source;
	sReadMediaFile(sAIFFFixturePath("sox-pcm16-stereo.aiff"), source);
	EXPECT_TRUE(source.mDecoded == file.mDecoded);
}

// ID3 frames are stored under items named by their frame IDs.
TEST_F(CAIFFMediaFileTest, ID3TagOfFFmpeg) {
	SReadMediaFile file;
	sIdentifyMediaFile(sAIFFFixturePath("ff-id3.aiff"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(sWAVEUTF8(file.mFileMediaInfo.getString(sFourCharCode("TIT2"))), "Tone Title");
	EXPECT_EQ(sWAVEUTF8(file.mFileMediaInfo.getString(sFourCharCode("TPE1"))), "Fixture Artist");
}

// A file of crafted chunks: 'COMM' of a stereo 16-bit file with the given
// rate bytes (and compression), further chunks, and 400 bytes of audio.
std::string sCraftedFile(const std::string& rateBytes, const std::string& moreChunks = "",
                         const std::string& compression = "") {
	// 2 channels, 100 frames and 16 bits, then the 10 rate bytes: an 18-byte body; AIFF-C adds the
	// 4-byte type and 2 NUL bytes for an empty name with its pad.
	std::string common = sBE(2, 2) + sBE(100, 4) + sBE(16, 2) + rateBytes;
	std::string formType = "AIFF";
	std::string chunks;
	if (!compression.empty()) {
		formType = "AIFC";
		common += compression + std::string(2, '\0');
		// A version word the reader accepts, unlike the one of the OtherAIFFCVersion file.
		chunks += "FVER" + sBE(4, 4) + "\xA2\x80\x51\x40";
	}
	chunks += "COMM" + sBE(common.size(), 4) + common + moreChunks;
	// 408 bytes: an 8-byte header of zero offset and block size, then 100 frames × 2 channels × 2
	// bytes.
	chunks += "SSND" + sBE(408, 4) + std::string(8, '\0') + std::string(400, '\x11');
	// The form's size counts its 4-byte type as well as the chunks.
	return "FORM" + sBE(chunks.size() + 4, 4) + formType + chunks;
}

std::string sWriteCrafted(const std::string& name, const std::string& bytes) {
	std::string path = sFreshTestFolder() + "/" + name;
	sWriteFile(path, bytes);
	return path;
}

// Reads two hex digits per byte, so the text must hold an even number of digits.
std::string sHex(const char* hex) {
	std::string bytes;
	for (size_t i = 0; hex[i] != '\0'; i += 2)
		bytes += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
	return bytes;
}

struct SRateCase {
	const char* mName;
	const char* mRateBytes;
	Float32 mSampleRate;
};

// 80-bit extended floats: the first two bytes hold the exponent biased by 16383, so 400E is 2^15,
// and the mantissa's top bits AC44 are 44100, which is then scaled by 2^15 / 2^15 to give 44100.
const SRateCase kRateCases[] = {
    {"Rate44100", "400EAC44000000000000", 44100.0f},
    {"Rate96000", "400FBB80000000000000", 96000.0f},
    {"Rate8000Normalised", "400BFA00000000000000", 8000.0f},
    // The unnormalised form some writers use reads the same.
    {"Rate8000Unnormalised", "400E1F40000000000000", 8000.0f},
    {"Rate88200", "400FAC44000000000000", 88200.0f},
    // Only the top 16 bits of the mantissa count.
    {"Rate22254Point5", "400DADDD1745D1745D17", 22254.5f},
    {"Rate11025", "400CAC44000000000000", 11025.0f},
};

void PrintTo(const SRateCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFRate : public CAIFFMediaFileTest, public testing::WithParamInterface<SRateCase> {};

// The duration of 100 frames comes from the 'COMM' chunk, not from the size of the audio.
TEST_P(CAIFFRate, ComesFromTheTopOfTheMantissa) {
	const SRateCase& row = GetParam();
	SReadMediaFile file;
	sIdentifyMediaFile(sWriteCrafted("rate.aiff", sCraftedFile(sHex(row.mRateBytes))), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFRate, testing::ValuesIn(kRateCases),
                         [](const testing::TestParamInfo<SRateCase>& info) { return info.param.mName; });

struct SCompressionCase {
	const char* mName;
	const char* mCompression;
	OSType mCodec;
	bool mBigEndian;
};

// 'Qclp' and 'QDM2' are made by no tool at hand: crafted headers show how
// they are taken, before their decoder sees the data.
const SCompressionCase kCompressionCases[] = {
    {"None", "NONE", kPCM, true},
    {"Twos", "twos", kPCM, true},
    {"Sowt", "sowt", kPCM, false},
    {"ALaw", "alaw", kALaw, true},
    {"ULaw", "ulaw", kULaw, true},
    {"IMA4", "ima4", kIMA4, true},
    {"QCELP", "Qclp", sFourCharCode("Qclp"), true},
    {"QDesign2", "QDM2", sFourCharCode("QDM2"), true},
};

void PrintTo(const SCompressionCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFCompression : public CAIFFMediaFileTest, public testing::WithParamInterface<SCompressionCase> {};

// Reads a 'COMM' body directly; the true argument makes it read as AIFF-C, and the body stops
// after the type with no name.
TEST_P(CAIFFCompression, SetsTheTrack) {
	const SCompressionCase& row = GetParam();
	SAIFFCommonChunk common;
	std::string body = sBE(2, 2) + sBE(100, 4) + sBE(16, 2) + sHex("400EAC44000000000000") + row.mCompression;
	ASSERT_TRUE(sReadAIFFCommonChunkBody(sWAVEData(body), true, common));
	CAudioTrackMediaInfo track(nullptr);
	// An empty text means the chunk was accepted.
	EXPECT_EQ(sWAVEUTF8(sSetupAudioTrackForAIFFCommonChunk(common, track)), "");
	EXPECT_EQ(track.getCodecTypeID(), row.mCodec);
	EXPECT_EQ(track.getBitDepth(), 16);
	EXPECT_EQ(track.getSampleRate(false), 44100.0f);
	EXPECT_EQ(track.getChannels(), 2u);
	EXPECT_EQ(track.getDataIsBigEndian(), row.mBigEndian);

	// The same compression type in a plain AIFF file is not read.
	ASSERT_TRUE(sReadAIFFCommonChunkBody(sWAVEData(body), false, common));
	EXPECT_FALSE(common.mHasCompressionType);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFCompression, testing::ValuesIn(kCompressionCases),
                         [](const testing::TestParamInfo<SCompressionCase>& info) { return info.param.mName; });

// An AIFF-C 'COMM' of only 18 bytes leaves no room for a type; the file is read as big-endian
// uncompressed audio.
TEST_F(CAIFFMediaFileTest, AIFFCWithoutRoomForACompressionIsUncompressed) {
	SReadMediaFile file;
	std::string common = sBE(2, 2) + sBE(100, 4) + sBE(16, 2) + sHex("400EAC44000000000000");
	// 408 zero bytes: the 8-byte 'SSND' header and 400 bytes of audio.
	std::string chunks = "FVER" + sBE(4, 4) + sHex("A2805140") + "COMM" + sBE(common.size(), 4) + common + "SSND" +
	                     sBE(408, 4) + std::string(408, '\0');
	sIdentifyMediaFile(sWriteCrafted("short.aifc", "FORM" + sBE(chunks.size() + 4, 4) + "AIFC" + chunks), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getCodecTypeID(), kPCM);
	EXPECT_TRUE(file.track().getDataIsBigEndian());
}

// mTag is the layout tag; the kinds used put an identifier in the high 16 bits and the channel
// count in the low 16, while tag 0 means the layout is given by the labels; an mChannels of 0
// means the plain count is expected.
struct SLayoutCase {
	const char* mName;
	UInt32 mTag;
	std::vector<UInt32> mLabels;
	UInt16 mChannelCount;
	UInt16 mChannels;
	// The places of the channels, as the channel-role table writes them;
	// none given: not checked; empty: no places stated.
	const char* mRoles = nullptr;
};

// Tags of a count other than the file's, the bitmap tag and tags the table does not know all fall
// back to the plain count.
const SLayoutCase kLayoutCases[] = {
    {"Stereo", (101u << 16) | 2, {}, 2, 0x002},
    {"StereoByTheOtherTag", (102u << 16) | 2, {}, 2, 0x002},
    {"MatrixStereo", (103u << 16) | 2, {}, 2, 0x302},
    {"FiveOneBack", (121u << 16) | 6, {}, 6, 0x106},
    {"FiveOneOfTag139", (139u << 16) | 6, {}, 6, 0x506},
    {"InOrder", (147u << 16) | 6, {}, 6, 6, ""},
    {"Unknown", (65535u << 16) | 3, {}, 3, 3, ""},
    {"TagOfAnotherCount", (101u << 16) | 3, {}, 3, 0},
    {"Bitmap", 1u << 16, {}, 2, 0},
    {"NotInTheTable", (200u << 16) | 2, {}, 2, 0},
    {"DescribedStereo", 0, {5, 6}, 2, 0x202},
    {"DescribedSeven", 0, {1, 3, 2, 5, 9, 6, 4}, 7, 0x307},
    {"DescribedEight", 0, {1, 7, 3, 8, 2, 5, 6, 4}, 8, 0x608},
    {"DescribedOtherLabels", 0, {1, 2}, 2, 0},
    // Labels 1 to 18 are the speakers of WAVE's mask bits: the surround
    // direct pair (10, 11) plays at the sides, the surround pair (5, 6) at
    // the back. Used to go wrong: 10 and 11 were taken for the back pair and
    // 5 and 6 then for the side pair, so 7.1 came out with its pairs
    // exchanged.
    {"DescribedSevenOneWithTheSidePair", 0, {1, 2, 3, 4, 5, 6, 10, 11}, 8, 8, "L R C LFE Rls Rrs Ls Rs"},
    // With the rear surround pair (33, 34) at the back, the surround pair
    // plays at the sides.
    {"DescribedSevenOneWithTheRearPair", 0, {1, 2, 3, 4, 5, 6, 33, 34}, 8, 0x308, "L R C LFE Ls Rs Rls Rrs"},
    // A label of no place (discrete), or one place named twice, leaves the
    // channels' places unstated; they used to be taken in WAVE's order.
    {"DescribedDiscrete", 0, {1, 2, 3, 400}, 4, 4, ""},
    {"DescribedTwice", 0, {1, 2, 3, 3}, 4, 4, ""},
    {"NoLayoutOfFour", 0xFFFFFFFF, {}, 4, 4, ""},
};

void PrintTo(const SLayoutCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFChannelLayout : public CAIFFMediaFileTest, public testing::WithParamInterface<SLayoutCase> {};

TEST_P(CAIFFChannelLayout, GivesItsConfigurationWord) {
	const SLayoutCase& row = GetParam();
	// The 'CHAN' body: tag, bitmap, number of descriptions, then 20 bytes for each description,
	// the label and 16 zero bytes.
	std::string body = sBE(row.mTag, 4) + sBE(0, 4) + sBE(row.mLabels.size(), 4);
	for (UInt32 label : row.mLabels)
		body += sBE(label, 4) + std::string(16, '\0');
	// With no labels one zero description is appended anyway, while the count stays at 0.
	if (row.mLabels.empty())
		body += std::string(20, '\0');
	std::string common = sBE(row.mChannelCount, 2) + sBE(50, 4) + sBE(16, 2) + sHex("400EAC44000000000000");
	// A tag of all ones stands for a file without a layout chunk.
	std::string layout = (row.mTag == 0xFFFFFFFF) ? std::string() : "CHAN" + sBE(body.size(), 4) + body;
	std::string chunks = "COMM" + sBE(common.size(), 4) + common + layout + "SSND" +
	                     sBE(8 + (100 * row.mChannelCount), 4) + std::string(8 + (100 * row.mChannelCount), '\0');
	SReadMediaFile file;
	sIdentifyMediaFile(sWriteCrafted("layout.aiff", "FORM" + sBE(chunks.size() + 4, 4) + "AIFF" + chunks), file);
	ASSERT_TRUE(file.mIdentified);
	// A row with mChannels of 0 expects the file's bare channel count.
	EXPECT_EQ(file.track().getChannels(), (row.mChannels != 0) ? row.mChannels : row.mChannelCount);
	// Places are compared only for rows that state them.
	if (row.mRoles != nullptr) {
		EXPECT_EQ(sUTF8(sGetChannelRolesText(file.track().getChannelRoles())), row.mRoles);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFChannelLayout, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<SLayoutCase>& info) { return info.param.mName; });

// 50 unknown chunks, all with distinct IDs: i = 0 gives 'zzAa' and i = 26 gives 'zzAb'. The first
// 10 are logged, then one line counts the other 40, 11 messages in all.
TEST_F(CAIFFMediaFileTest, ManyUnknownChunksDoNotFloodTheLog) {
	std::string chunks;
	for (int i = 0; i < 50; i++)
		chunks += "zz" + std::string(1, char('A' + (i % 26))) + std::string(1, char('a' + (i / 26))) + sBE(2, 4) + "xx";
	SReadMediaFile file;
	sIdentifyMediaFile(sWriteCrafted("unknown-chunks.aiff", sCraftedFile(sHex("400EAC44000000000000"), chunks)), file);
	ASSERT_TRUE(file.mIdentified);
	ASSERT_EQ(messages().size(), 11u);
	EXPECT_EQ(messages().front(), "AIFF Media File - Unknown chunk: 'zzAa'");
	EXPECT_EQ(messages().back(), "AIFF Media File - 40 more messages about this file were not logged");
}

// Each of these chunks has an odd size of 3 and a NUL pad byte; none of them may leave a message.
TEST_F(CAIFFMediaFileTest, QuietlySkippedChunksAreNotLogged) {
	std::string chunks;
	for (const char* id : {"APPL", "FLLR", "SNDM", "elm1", "elmo", "ovwf"})
		chunks += std::string(id) + sBE(3, 4) + "abc" + std::string(1, '\0');
	SReadMediaFile file;
	sIdentifyMediaFile(sWriteCrafted("skipped.aiff", sCraftedFile(sHex("400EAC44000000000000"), chunks)), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_TRUE(messages().empty()) << messages().front();
}

TEST_F(CAIFFMediaFileTest, ReadFromAPositionStartsThere) {
	std::string path = sAIFFFixturePath("sox-pcm16-stereo.aiff");
	SReadMediaFile whole;
	sReadMediaFile(path, whole);
	ASSERT_TRUE(whole.mIdentified);

	CFileX fixture = sMediaFileAt(path);
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(fixture, whole.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	// A decoding track has to be chosen for track 0 before any read.
	mediaFile->setDecodingAudioTrackMediaInfo(0, *mediaFile->getDecodingAudioTrackMediaInfos(0).getAt(0));
	CAudioData buffer(400);
	// Frame 300 at 4 bytes a frame is byte 1200 of the decoded audio; 400 bytes are the next 100
	// frames.
	CTimeInfo position(CTimeInfo::kFormatSamples, 300, 44100.0f);
	SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
	ASSERT_EQ(mediaFile->readAudioData(0, buffer, request), 0u);
	ASSERT_EQ(buffer.getUsedByteCount(), 400u);
	EXPECT_TRUE(std::string(reinterpret_cast<const char*>(buffer.getData()), 400) == whole.mDecoded.substr(1200, 400));
}

// The factory returns null for codecs it has no decoder for, and for information without an audio
// track.
TEST_F(CAIFFMediaFileTest, ReadFactoryTakesOnlyDecodableCodecs) {
	CFileX fixture = sMediaFileAt(sAIFFFixturePath("sox-pcm16-stereo.aiff"));
	for (OSType codec : {sFourCharCode("fl32"), sFourCharCode("mp4a"), sFourCharCode("fPCM")}) {
		CFileMediaInfo info(nullptr);
		info.setFileTypeID(kAIFF);
		info.newAudioTrackMediaInfo()->setCodecTypeID(codec);
		EXPECT_EQ(CAIFFMediaFile::createReadMediaFile(fixture, info), nullptr);
	}
	CFileMediaInfo noTrack(nullptr);
	EXPECT_EQ(CAIFFMediaFile::createReadMediaFile(fixture, noTrack), nullptr);
}

// The information comes from an intact file but the data from one without 'SSND': the factory
// accepts it, and prepareForRead is where it fails.
TEST_F(CAIFFMediaFileTest, PrepareForReadOfAFileThatLostItsAudio) {
	SReadMediaFile file;
	sIdentifyMediaFile(sAIFFFixturePath("sox-pcm16-stereo.aiff"), file);
	ASSERT_TRUE(file.mIdentified);
	CFileX other = sMediaFileAt(sAIFFFixturePath("damaged-no-ssnd.aiff"));
	std::unique_ptr<CMediaFile> mediaFile(CAIFFMediaFile::createReadMediaFile(other, file.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	EXPECT_EQ(mediaFile->prepareForRead(), CMediaFile::kCouldNotReadAudioTrackError);
}

TEST_F(CAIFFMediaFileTest, RegistersItsTypes) {
	EXPECT_EQ(sWAVEUTF8(CMediaFileRegistry::getFileTypeNameForID(kAIFF)), "AIFF");
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kAIFF);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sWAVEUTF8(writeInfo->getName()), "AIFF");
	EXPECT_TRUE(writeInfo->getAcceptsForcedSampleRate());
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), kPCM);
	for (OSType codec : {kPCM, kALaw, kIMA4, kULaw})
		EXPECT_NE(writeInfo->getAudioCodecEncodingSettings(codec), nullptr);
	// Exactly the four codecs above can be written, PCM being the default.
	EXPECT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 4u);
}

} // namespace
} // namespace CAIFFMediaFileTests
