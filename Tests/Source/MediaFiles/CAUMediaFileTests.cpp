// AU files: files written by sox and ffmpeg in every encoding the reader
// takes, to a file and through a pipe (unknown data size), identify with the
// right track and decode to exactly what ffmpeg decodes; floating-point and
// damaged headers are refused with their log line; a size past the end is
// cut to the file. Files we write decode identically in sox and ffmpeg, have
// the header the tools report and read back here without a word in the log;
// the settings record reads in both versions.
#include "CAUMediaFile.h"
#include "CAUMediaFileSettings.h"
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CErrors.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"
#include "SWriteMediaFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAUMediaFileTests {

namespace {

constexpr OSType kAU = CAUMediaFile::kFileType;
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kALaw = sFourCharCode("alaw");
constexpr OSType kULaw = sFourCharCode("ulaw");

// Resolves a fixture name inside the AU folder of the test fixtures, so each table below names
// only the file.
std::string sFixture(const std::string& name) {
	return sTestFixturePath("AU", name);
}

// SetUpTestSuite runs once, before the first test of this suite and of each suite derived from it
// below. The folder base class supplies path() and the log accessors that every test checks.
class CAUMediaFileTest : public SMediaFileFolderTest {
public:
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

// Chooses which ffmpeg decode a fixture is compared with. The choice reaches
// sExpectDecodedAsFFmpeg as a bool that is true only for kFFmpegFloat, and the table gives that to
// the A-law and μ-law rows alone.
enum class EReference { kFFmpegInteger, kFFmpegFloat };

// One fixture written by sox or ffmpeg. The fields hold the track the reader must report: mFrames
// is the duration in sample frames, and mBitDepth is 16 for the companded codecs even though they
// store a byte per sample.
struct SToolFileCase {
	const char* mName;
	const char* mFile;
	OSType mCodec;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mFrames;
	EReference mReference;
};

// Frame counts are short, whole durations. For example, 160 frames at 8000 Hz and 882 at 44100 Hz
// are both 20 ms, and 400 at 8000 Hz is 50 ms. The "Pipe" rows were written to a pipe, so their
// header carries the unknown data size.
const SToolFileCase kToolFileCases[] = {
    {"SoxPCM8Mono", "sox-pcm8-mono.au", kPCM, 8, 8000, 1, 160, EReference::kFFmpegInteger},
    {"SoxPCM16Stereo", "sox-pcm16-stereo.au", kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
    {"SoxPCM24Mono", "sox-pcm24-mono.au", kPCM, 24, 48000, 1, 960, EReference::kFFmpegInteger},
    {"SoxPCM32Stereo", "sox-pcm32-stereo.au", kPCM, 32, 96000, 2, 960, EReference::kFFmpegInteger},
    {"SoxULawMono", "sox-ulaw-mono.au", kULaw, 16, 8000, 1, 160, EReference::kFFmpegFloat},
    {"SoxALawStereo", "sox-alaw-stereo.au", kALaw, 16, 22050, 2, 441, EReference::kFFmpegFloat},
    {"SoxPipePCM16Mono", "sox-pipe-pcm16-mono.au", kPCM, 16, 16000, 1, 320, EReference::kFFmpegInteger},
    {"SoxPipeULawStereo", "sox-pipe-ulaw-stereo.au", kULaw, 16, 8000, 2, 160, EReference::kFFmpegFloat},
    {"FFmpegPCM8Mono", "ff-pcm8-mono.au", kPCM, 8, 8000, 1, 400, EReference::kFFmpegInteger},
    {"FFmpegPCM16Stereo", "ff-pcm16-stereo.au", kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
    {"FFmpegPCM24Stereo", "ff-pcm24-stereo.au", kPCM, 24, 44100, 2, 882, EReference::kFFmpegInteger},
    {"FFmpegPCM32Mono", "ff-pcm32-mono.au", kPCM, 32, 8000, 1, 400, EReference::kFFmpegInteger},
    {"FFmpegALawMono", "ff-alaw-mono.au", kALaw, 16, 8000, 1, 400, EReference::kFFmpegFloat},
    {"FFmpegULawStereo", "ff-ulaw-stereo.au", kULaw, 16, 44100, 2, 882, EReference::kFFmpegFloat},
    {"FFmpegPipePCM16Stereo", "ff-pipe-pcm16-stereo.au", kPCM, 16, 44100, 2, 882, EReference::kFFmpegInteger},
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SToolFileCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAUToolFile : public CAUMediaFileTest, public testing::WithParamInterface<SToolFileCase> {};

// Performs a full read, not just identification, so the track fields, the decoded bytes and the
// final read error can all be checked.
TEST_P(CAUToolFile, IdentifiesAndDecodesAsFFmpegDoes) {
	const SToolFileCase& row = GetParam();
	SReadMediaFile file;
	std::string fixture = sFixture(row.mFile);
	sReadMediaFile(fixture, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), kAU);
	ASSERT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), row.mCodec);
	EXPECT_EQ(track.getBitDepth(), row.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(track.getChannels(), row.mChannels);
	// Every fixture is big-endian, whatever its encoding.
	EXPECT_TRUE(track.getDataIsBigEndian());
	// 8-bit linear samples are signed.
	EXPECT_FALSE(track.getDataIsOffsetBinary());
	EXPECT_EQ(track.getDuration().getSampleCount(), row.mFrames);
	EXPECT_GT(track.getBitRate(), 0u);
	// The read must stop at the end of the audio, not with any other error.
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);

	sExpectDecodedAsFFmpeg(fixture, file, row.mFrames, row.mChannels, row.mReference == EReference::kFFmpegFloat);
	// Files the tools wrote read without a warning, the unknown size of a
	// pipe included.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	// The streamed front() runs only when the expectation fails, that is when the list is not
	// empty, so it never reads an empty list.
	EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CAUToolFile, testing::ValuesIn(kToolFileCases),
                         [](const testing::TestParamInfo<SToolFileCase>& info) { return info.param.mName; });

// A file the reader must refuse. mLogLine is the exact text that must appear in the log.
struct SRefusedCase {
	const char* mName;
	const char* mFile;
	const char* mLogLine;
};

// Encodings 6 and 7 are the floating-point ones, reported with their width, and an unknown
// encoding is reported by number alone. The channel limit is 255. An 8-byte offset falls inside
// the 24-byte fixed header and is refused.
const SRefusedCase kRefusedCases[] = {
    {"SoxFloat32", "sox-float32-mono.au", "AU Media File - Unsupported encoding: 6 (32-bit floating point)"},
    {"FFmpegFloat32", "ff-float32-mono.au", "AU Media File - Unsupported encoding: 6 (32-bit floating point)"},
    {"FFmpegFloat64", "ff-float64-mono.au", "AU Media File - Unsupported encoding: 7 (64-bit floating point)"},
    {"UnknownEncoding", "damaged-unknown-encoding.au", "AU Media File - Unsupported encoding: 23"},
    {"ZeroChannels", "damaged-zero-channels.au", "AU Media File - the file has no channels"},
    {"TooManyChannels", "damaged-too-many-channels.au",
     "AU Media File - 300 channels are more than are supported (255)"},
    {"ZeroRate", "damaged-zero-rate.au", "AU Media File - a sample rate of 0 Hz is not supported"},
    {"AbsurdRate", "damaged-absurd-rate.au", "AU Media File - a sample rate of 4000000000 Hz is not supported"},
    {"DataOffsetInHeader", "damaged-data-offset-in-header.au",
     "AU Media File - the data offset of 8 bytes lies inside the header of 24 bytes"},
};

void PrintTo(const SRefusedCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAURefusedFile : public CAUMediaFileTest, public testing::WithParamInterface<SRefusedCase> {};

// Only identification is attempted, because each refusal happens while the header is examined.
TEST_P(CAURefusedFile, IsNotIdentifiedAndSaysWhy) {
	const SRefusedCase& row = GetParam();
	SReadMediaFile file;
	sIdentifyMediaFile(sFixture(row.mFile), file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(logHas(row.mLogLine)) << row.mLogLine;
}

INSTANTIATE_TEST_SUITE_P(Cases, CAURefusedFile, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<SRefusedCase>& info) { return info.param.mName; });

// Unlike the refused cases, a header too short to read is passed over without a single log
// message.
TEST_F(CAUMediaFileTest, TruncatedHeaderIsNotAnAUFile) {
	SReadMediaFile file;
	sIdentifyMediaFile(sFixture("damaged-truncated-header.au"), file);
	EXPECT_FALSE(file.mIdentified);
	EXPECT_TRUE(messages().empty());
}

// 200 bytes holding 50 frames means this fixture has 4 bytes per frame.
TEST_F(CAUMediaFileTest, DeclaredSizePastTheEndIsCutToTheFile) {
	// The header declares 1000 bytes; 200 follow the header of 32 bytes.
	// Reads near the end used to fail with the file's read error instead of
	// ending the audio.
	SReadMediaFile file;
	sReadMediaFile(sFixture("damaged-size-past-end.au"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 50u);
	EXPECT_EQ(file.mDecoded.size(), 200u);
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);
	ASSERT_EQ(warnings().size(), 1u);
	// Exactly one warning is allowed, and it names both the declared size and the size actually
	// present.
	EXPECT_NE(warnings().front().find("AU Media File - the header declares 1000 bytes of audio but the file holds "
	                                  "200; the audio is cut there"),
	          std::string::npos)
	    << warnings().front();
}

// A data offset beyond the file still identifies. It yields a track of zero frames, and the first
// read ends the audio.
TEST_F(CAUMediaFileTest, DataOffsetPastTheEndHasNoAudio) {
	SReadMediaFile file;
	sReadMediaFile(sFixture("damaged-data-offset-past-end.au"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 0u);
	EXPECT_TRUE(file.mDecoded.empty());
	EXPECT_EQ(file.mReadError, CAudioCodec::kEndOfDataError);
}

// A file opened for writing must not also be prepared for reading.
TEST_F(CAUMediaFileTest, ReadingWhileWritingIsRefused) {
	std::string file = path("busy.au");
	CFileMediaInfo destination(nullptr);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(kPCM);
	track.setBitDepth(16);
	track.setSampleRate(8000.0f);
	track.setChannels(1);
	// The factory returns an owning pointer. Resetting it before completeWriting() is what the
	// final check relies on.
	std::unique_ptr<CMediaFile> mediaFile(CAUMediaFile::createWriteMediaFile(sMediaFileAt(file), destination));
	ASSERT_NE(mediaFile, nullptr);
	ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
	// The catcher is created after prepareForWrite(), so it counts only the check tripped by
	// prepareForRead().
	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile->prepareForRead(), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	// Abandoned before completing: nothing is left behind.
	mediaFile.reset();
	EXPECT_FALSE(sMediaFileAt(file).exists());
}

// What to write: the destination track.
using SWriteRequest = SMediaFileWriteRequest;

// Deterministic samples in the encoder's input format (noise for PCM, a sine
// for the companded codecs), in buffers of an awkward size; the bytes given
// come back in outSamples.
UInt64 sWriteAU(const std::string& path, const SWriteRequest& request, std::string* outSamples = nullptr) {
	// Passes kAU to the shared writer. A return of 0 means success, and any other value is the
	// error that ended the write.
	return sWriteMediaFile(kAU, path, request, outSamples);
}

// mEncoding is the AU encoding number expected at header offset 12, and mFFprobeCodec is the codec
// name ffprobe must report.
struct SWrittenCase {
	const char* mName;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mFrameCount;
	UInt32 mEncoding;
	const char* mFFprobeCodec;
};

// The linear encodings follow the bit depth: 2 for 8 bits, 3 for 16, 4 for 24 and 5 for 32. Frame
// counts such as 1001 and 999 fill no buffer evenly.
const SWrittenCase kWrittenCases[] = {
    {"PCM8Mono8000", 8, 8000, 1, 1001, 2, "pcm_s8"},       {"PCM16Stereo44100", 16, 44100, 2, 1000, 3, "pcm_s16be"},
    {"PCM24Mono48000", 24, 48000, 1, 999, 4, "pcm_s24be"}, {"PCM32Stereo96000", 32, 96000, 2, 700, 5, "pcm_s32be"},
    {"PCM16Mono22050", 16, 22050, 1, 300, 3, "pcm_s16be"},
};

void PrintTo(const SWrittenCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAUWrittenFile : public CAUMediaFileTest, public testing::WithParamInterface<SWrittenCase> {};

TEST_P(CAUWrittenFile, DecodesIdenticallyInSoxAndFFmpegAndHere) {
	const SWrittenCase& row = GetParam();
	std::string file = path("out.au");
	SWriteRequest request;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = row.mSampleRate;
	request.mChannels = row.mChannels;
	request.mFrameCount = row.mFrameCount;
	std::string samples;
	// samples receives exactly the bytes handed to the writer, so the header size and the data
	// area can be checked against them.
	ASSERT_EQ(sWriteAU(file, request, &samples), 0u);

	std::string bytes = sReadFile(file);
	// The header is 28 bytes: the magic ".snd", the data offset 28, the data size, the encoding,
	// the rate, the channel count and a zero annotation word. For PCM16Stereo44100, 1000 frames ×
	// 2 channels × 2 bytes gives a data size of 4000.
	EXPECT_EQ(bytes.substr(0, 28), ".snd" + sBE(28, 4) + sBE(samples.size(), 4) + sBE(row.mEncoding, 4) +
	                                   sBE(UInt32(row.mSampleRate), 4) + sBE(row.mChannels, 4) + sBE(0, 4));
	// The audio starts right at the offset of 28 and is the given bytes unchanged.
	EXPECT_TRUE(bytes.substr(28) == samples);

	// Describes the written samples as big-endian at the case's bit depth, so sToS32 can widen
	// them to the signed 32-bit bytes both tools are asked to output.
	CAudioTrackMediaInfo format(nullptr);
	format.setBitDepth(row.mBitDepth);
	format.setDataIsBigEndian(true);
	std::string expected = sToS32(samples, format);
	EXPECT_TRUE(sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s32le", "-"}) == expected);
	EXPECT_TRUE(sToolOutput({"sox", file, "-t", "s32", "-"}) == expected);
	// In the flat format, string values are quoted, which is why codec and rate are searched with
	// quotes and the channel count without.
	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
	EXPECT_NE(probe.find("codec_name=\"" + std::string(row.mFFprobeCodec) + "\""), std::string::npos) << probe;
	EXPECT_NE(probe.find("sample_rate=\"" + std::to_string(UInt32(row.mSampleRate)) + "\""), std::string::npos)
	    << probe;
	EXPECT_NE(probe.find("channels=" + std::to_string(row.mChannels)), std::string::npos) << probe;
	// sox --i reports the frame count as "N samples" and names the encoding. Signed Integer PCM
	// must appear for every bit depth, 8 bits included.
	std::string info = sToolOutput({"sox", "--i", file});
	EXPECT_NE(info.find(std::to_string(row.mFrameCount) + " samples"), std::string::npos) << info;
	EXPECT_NE(info.find("Signed Integer PCM"), std::string::npos) << info;

	// And here, without a word in the log.
	clearLog();
	SReadMediaFile readBack;
	sReadMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_EQ(readBack.track().getBitDepth(), row.mBitDepth);
	EXPECT_EQ(readBack.track().getSampleRate(false), row.mSampleRate);
	EXPECT_EQ(readBack.track().getDuration().getSampleCount(), row.mFrameCount);
	EXPECT_TRUE(sToS32(readBack.mDecoded, readBack.mDecodedFormat) == expected);
	EXPECT_TRUE(messages().empty()) << messages().front();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, CAUWrittenFile, testing::ValuesIn(kWrittenCases),
                         [](const testing::TestParamInfo<SWrittenCase>& info) { return info.param.mName; });

// The header must carry encoding 27 for A-law and 1 for μ-law.
TEST_F(CAUMediaFileTest, CompandedCodecsRoundTripWhenTheirEncoderIsServed) {
	for (const auto& [codec, encoding] : {std::pair{kALaw, 27u}, std::pair{kULaw, 1u}}) {
		SCOPED_TRACE(sMediaFileUTF8(CString(codec, true, CString::kOSType)));
		std::string file = path("companded.au");
		SWriteRequest request;
		request.mCodec = codec;
		request.mSampleRate = 8000.0f;
		UInt64 error = sWriteAU(file, request);
		// With no encoder, the write fails with kUnimplementedError and leaves no file, and the
		// loop goes on to the other codec.
		if (error == kUnimplementedError) {
			// Encoding through the platform converter is not served in this
			// build: the output is removed, nothing is left half-written.
			EXPECT_FALSE(sMediaFileAt(file).exists());
			continue;
		}
		ASSERT_EQ(error, 0u);
		std::string bytes = sReadFile(file);
		// Bytes 8 to 15 hold the data size and the encoding. The request's default 1000 frames × 2
		// channels × 1 byte each gives 2000.
		EXPECT_EQ(bytes.substr(8, 8), sBE(2000, 4) + sBE(encoding, 4));
		// Both tools decode to 32-bit float, and the reader's decoded bytes must equal ffmpeg's
		// byte for byte.
		std::string fromFFmpeg = sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "f32le", "-"});
		std::string fromSox = sToolOutput({"sox", file, "-t", "f32", "-"});
		clearLog();
		SReadMediaFile readBack;
		sReadMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		EXPECT_EQ(readBack.track().getCodecTypeID(), codec);
		EXPECT_EQ(readBack.track().getDuration().getSampleCount(), 1000u);
		EXPECT_TRUE(readBack.mDecoded == fromFFmpeg);
		EXPECT_TRUE(fromSox == fromFFmpeg);
		EXPECT_TRUE(warnings().empty()) << warnings().front();
	}
}

// With only bit depth and frame count set, the message shows the request's defaults: codec None,
// 44100 Hz and 2 channels.
TEST_F(CAUMediaFileTest, CreatingLogsTheFormat) {
	SWriteRequest request;
	request.mBitDepth = 24;
	request.mFrameCount = 10;
	ASSERT_EQ(sWriteAU(path("log.au"), request), 0u);
	ASSERT_EQ(messages().size(), 1u);
	EXPECT_EQ(messages().front(), "AU Media File - Creating (None, 24 bits,      44100 Hz, 2 channels)");
	// A 24-bit file has encoding 4.
	EXPECT_EQ(sReadFile(path("log.au")).substr(12, 4), sBE(4, 4));
}

// The rate is rounded, not truncated: 44099.6 becomes 44100 at offset 16, where truncation would
// give 44099.
TEST_F(CAUMediaFileTest, RateIsRoundedToWholeHertz) {
	SWriteRequest request;
	request.mSampleRate = 44099.6f;
	request.mFrameCount = 4;
	ASSERT_EQ(sWriteAU(path("rate.au"), request), 0u);
	EXPECT_EQ(sReadFile(path("rate.au")).substr(16, 4), sBE(44100, 4));
}

// Each size up to 0xFFFFFFFF is written as it is. From 2^32 on, the field is 0xFFFFFFFF, the
// unknown-size value, so 0x100000010 does not become 0x10. A size of exactly 0xFFFFFFFF is
// therefore written the same as an unknown one.
TEST_F(CAUMediaFileTest, DataSizeThatPassesThirtyTwoBitsIsWrittenAsUnknown) {
	// Sizes of 4 GiB and more used to be written as their low 32 bits, which
	// a reader takes for a short file.
	EXPECT_EQ(CAUMediaFile::getHeaderDataSize(0), 0u);
	EXPECT_EQ(CAUMediaFile::getHeaderDataSize(0xFFFFFFFEull), 0xFFFFFFFEu);
	EXPECT_EQ(CAUMediaFile::getHeaderDataSize(0xFFFFFFFFull), 0xFFFFFFFFu);
	EXPECT_EQ(CAUMediaFile::getHeaderDataSize(0x100000000ull), 0xFFFFFFFFu);
	EXPECT_EQ(CAUMediaFile::getHeaderDataSize(0x100000010ull), 0xFFFFFFFFu);
}

// Each row gives a codec, a bit depth and whether the factory must accept it. Linear PCM of 0 or
// 64 bits, 32-bit float and IMA 4:1 are all refused.
TEST_F(CAUMediaFileTest, WriteFactorySetsTheFlagsAndRefusesOtherCodecs) {
	sExpectBigEndianWriteFactory(CAUMediaFile::createWriteMediaFile, path("factory.au"),
	                             {
	                                 {kPCM, 8, true},
	                                 {kPCM, 16, true},
	                                 {kPCM, 32, true},
	                                 {kALaw, 16, true},
	                                 {kULaw, 16, true},
	                                 {kPCM, 0, false},
	                                 {kPCM, 64, false},
	                                 {sFourCharCode("fl32"), 32, false},
	                                 {sFourCharCode("ima4"), 16, false},
	                             });
}

// The writer offers linear PCM as its default codec, accepts a forced sample rate, and serves
// A-law and μ-law as well.
TEST_F(CAUMediaFileTest, RegistrationOffersItsCodecsAndExtension) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kAU);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sMediaFileUTF8(writeInfo->getName()), "AU");
	EXPECT_TRUE(writeInfo->getAcceptsForcedSampleRate());
	EXPECT_EQ(writeInfo->getSettingsUIProc(), &runAUMediaFileUI);
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), kPCM);
	EXPECT_NE(writeInfo->getAudioCodecEncodingSettings(kALaw), nullptr);
	EXPECT_NE(writeInfo->getAudioCodecEncodingSettings(kULaw), nullptr);
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(kAU)), "AU");

	CFileMediaInfo destination(nullptr);
	TNArray<CString> extensions = writeInfo->getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMediaFileUTF8(extensions.getAt(0)), "au");
	// Extension choice 1 with a custom text replaces "au" with that text, and there is still
	// exactly one extension.
	CAUMediaFileSettings settings;
	settings.mExtensionChoice = 1;
	settings.mCustomExtension = CString("snd");
	destination.setFileSettings(settings.getData());
	extensions = writeInfo->getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMediaFileUTF8(extensions.getAt(0)), "snd");
}

struct SSettingsCase {
	const char* mName;
	std::string mRecord;
	UInt8 mChoice;
	const char* mExtension;
};

// Builds a version 1 record: the version byte 1, the choice byte, a 2-byte little-endian unit
// count and the UTF-16LE units. It is zero-padded up to size but never cut, so sVersion1(2,
// u"snd", 514) is 10 bytes of content in a 514-byte record.
std::string sVersion1(UInt8 choice, const std::u16string& text, size_t size) {
	std::string record = std::string(1, '\x01') + char(choice) + sLE(text.size(), 2);
	for (char16_t unit : text)
		record += sLE(unit, 2);
	record.resize(std::max(size, record.size()), '\0');
	return record;
}

// Version 2 is the byte 2, the choice byte, a 4-byte little-endian length and UTF-8 text. A length
// past the record keeps only the bytes present, "ul" here. A short record, an unknown version or
// an empty record read as choice 0 with no text. Version 1 needs all 514 bytes. A rejected
// extension such as "../au" is emptied but its choice of 1 is kept. An unpaired surrogate is read
// as U+FFFD, bytes EF BF BD.
const SSettingsCase kSettingsCases[] = {
    {"Version2Standard", std::string("\x02\x00", 2) + sLE(0, 4), 0, ""},
    {"Version2Custom", std::string("\x02\x05", 2) + sLE(3, 4) + "snd", 5, "snd"},
    {"Version2LengthPastTheRecord", std::string("\x02\x01", 2) + sLE(99, 4) + "ul", 1, "ul"},
    {"Version2Short", std::string("\x02\x01\x00", 3), 0, ""},
    {"Version1Custom", sVersion1(2, u"snd", 514), 2, "snd"},
    {"Version1Short", sVersion1(2, u"snd", 100), 0, ""},
    // The old text field is zero-filled: a NUL used to stay in the text,
    // which was then dropped whole as no usable name part.
    {"Version1CutAtNUL", sVersion1(1, std::u16string(u"sn\0d", 4), 514), 1, "sn"},
    // Half a surrogate pair used to stay in the text, which then could not
    // be stored as UTF-8 and read back empty.
    {"Version1UnpairedSurrogate",
     sVersion1(1,
               u"s\xD800"
               u"d",
               514),
     1,
     "s\xEF\xBF\xBD"
     "d"},
    {"UnsafeExtension", std::string("\x02\x01", 2) + sLE(5, 4) + "../au", 1, ""},
    {"OtherVersion", std::string("\x03\x01", 2) + sLE(0, 4), 0, ""},
    {"Empty", std::string(), 0, ""},
};

void PrintTo(const SSettingsCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAUSettingsRecord : public CAUMediaFileTest, public testing::WithParamInterface<SSettingsCase> {};

// Each record is read, stored again and read back. The stored record must give the same values and
// always start with the version byte 2.
TEST_P(CAUSettingsRecord, ReadsTheChoiceAndExtension) {
	const SSettingsCase& row = GetParam();
	CAUMediaFileSettings settings(CData(row.mRecord.data(), UInt32(row.mRecord.size())));
	EXPECT_EQ(settings.mExtensionChoice, row.mChoice);
	EXPECT_EQ(sMediaFileUTF8(settings.mCustomExtension), row.mExtension);
	// Stored back in version 2.
	CAUMediaFileSettings again(settings.getData());
	EXPECT_EQ(again.mExtensionChoice, row.mChoice);
	EXPECT_EQ(sMediaFileUTF8(again.mCustomExtension), row.mExtension);
	EXPECT_EQ(settings.getData().getBytes()[0], 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAUSettingsRecord, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

// Even the None mode stores a complete 6-byte record: version 2, choice 0 and a zero-length
// extension.
TEST_F(CAUMediaFileTest, SettingsDialogStoresTheCompleteRecord) {
	CFileMediaInfo destination(nullptr);
	runAUMediaFileUI(SMediaFileSettingsUIInfo{&destination}, CAudioCodecEncodingSettings::kSettingsUIModeNone);
	CData stored = destination.getFileSettings();
	EXPECT_EQ(sWAVEBytes(stored), std::string("\x02\x00", 2) + sLE(0, 4));
}

} // namespace
} // namespace CAUMediaFileTests
