// The AIFF writer: files it writes decode in sox and ffmpeg to exactly the
// samples it was given, with the header ffprobe and sox report; they read
// back here without a warning, with their markers, loops, regions,
// production chunks and tags; and the header layouts are byte-exact.
#include "AIFFMarkerChunks.h"
#include "BextChunk.h"
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioWaveformOverview.h"
#include "CErrors.h"
#include "CMetadataObject.h"
#include "CMultiFileMediaInfo.h"
#include "ProductionChunks.h"
#include "SAIFFTestSupport.h"
#include "SMediaFileTestSupport.h"
#include "SWriteMediaFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAIFFMediaFileWritingTests {

namespace {

// The file type every write here asks for; sWriteAIFF passes it to the shared writer, so each test
// produces an AIFF or AIFF-C file.
constexpr OSType kAIFF = CAIFFMediaFile::kFileTypeAIFF;
// Codec id of the tracks CSource builds. The same four characters are the compression type an
// uncompressed AIFF-C file carries, as the 'COMM' body in EightBitIsRawAIFFC shows.
constexpr OSType kPCM = sFourCharCode("NONE");

using SWriteRequest = SMediaFileWriteRequest;

// Deterministic samples in the encoder's input format, in buffers of an
// awkward size; the bytes given come back in outSamples.
UInt64 sWriteAIFF(const std::string& path, const SWriteRequest& request, std::string* outSamples = nullptr) {
	// Only the file type is fixed here. Sample generation, buffer sizes and the returned error
	// code come from sWriteMediaFile, and 0 means the write succeeded.
	return sWriteMediaFile(kAIFF, path, request, outSamples);
}

// The chunks of a written file: id and body.
std::vector<std::pair<std::string, std::string>> sChunksOf(const std::string& bytes) {
	std::vector<std::pair<std::string, std::string>> chunks;
	// Start past the 12-byte FORM header: the 'FORM' id, its 4-byte length and the 4-byte form
	// type.
	size_t offset = 12;
	// Only whole 8-byte chunk headers are read. Trailing bytes shorter than a header are ignored,
	// and a length running past the end is cut short by substr rather than failing.
	while (offset + 8 <= bytes.size()) {
		// Chunk lengths are big-endian, read from bytes 4 to 7 of the chunk header.
		UInt32 length = 0;
		for (int i = 0; i < 4; i++)
			length = (length << 8) | UInt8(bytes[offset + 4 + i]);
		chunks.emplace_back(bytes.substr(offset, 4), bytes.substr(offset + 8, length));
		// Skip the header, the body and the pad byte an odd length needs. An 'SSND' of length 19
		// (8 header bytes and 11 bytes of 8-bit audio) moves the offset by 8 + 19 + 1 = 28, so the
		// next chunk starts at an even offset.
		offset += 8 + length + (length & 1);
	}
	return chunks;
}

// Body of the first chunk with this id. A missing chunk gives an empty string, so comparing with
// "" asserts that a chunk was not written.
std::string sChunk(const std::string& bytes, const std::string& id) {
	for (const auto& [chunkID, body] : sChunksOf(bytes))
		if (chunkID == id)
			return body;
	return std::string();
}

// Chunk ids joined by single spaces in file order, so a test pins both which chunks exist and
// their order. An id such as "ID3 " keeps its trailing space.
std::string sChunkIDs(const std::string& bytes) {
	std::string ids;
	for (const auto& [chunkID, body] : sChunksOf(bytes))
		ids += (ids.empty() ? "" : " ") + chunkID;
	return ids;
}

// A source asset of one file whose track has the channels, and the given
// markers, loops and regions.
class CSource {
public:
	// Builds the source asset a write request points at: one file holding one uncompressed track
	// with the given channel value and rate. The add methods attach metadata to it, with times
	// given in seconds that the writer turns into frames at the written rate, so 1.0 s at 44100 Hz
	// becomes frame 44100.
	explicit CSource(UInt16 channels = 2, Float32 sampleRate = 44100.0f) {
		auto* file = new CFileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = *file->newAudioTrackMediaInfo();
		track.setCodecTypeID(kPCM);
		track.setChannels(channels);
		track.setSampleRate(sampleRate);
		mSource.addFileMediaInfo(file);
	}

	// Markers, loops and regions go to the asset's media file metadata. The writer only turns them
	// into chunks when the request sets kWriteOptionMediaFileMetadata.
	void addMarker(const char* name, Float32 seconds) {
		auto* marker = new CMarker;
		marker->mName = CString(name);
		marker->mTime = CTimeInfo(seconds);
		mSource.getMediaFileMetadata().mMarkers.add(marker);
	}
	// type takes the CLoop type constants. A duration is stored, not an end time, so the loop's
	// end marker lands at start plus duration.
	void addLoop(const char* name, SInt32 type, Float32 start, Float32 duration) {
		auto* loop = new CLoop;
		loop->mName = CString(name);
		loop->mType = type;
		loop->mStartTime = CTimeInfo(start);
		loop->mDuration = CTimeInfo(duration);
		mSource.getMediaFileMetadata().mLoops.add(loop);
	}
	void addRegion(const char* name, Float32 start, Float32 duration) {
		auto* region = new CRegion;
		region->mName = CString(name);
		region->mStartTime = CTimeInfo(start);
		region->mDuration = CTimeInfo(duration);
		mSource.getMediaFileMetadata().mRegions.add(region);
	}

	// Public so a test can point SWriteRequest::mSource at it, or replace its metadata with what
	// was read back.
	CMultiFileMediaInfo mSource;
};

class CAIFFWritingTest : public SMediaFileFolderTest {
public:
	// Runs once before the first test of each suite built on this fixture, so the media file
	// support is started before any write or read.
	static void SetUpTestSuite() { sStartWAVEMediaFiles(); }
};

// One written format and what the external tools must report for it. mSoxEncoding is empty for the
// 8-bit rows because the sox info check is skipped for them.
struct SToolCase {
	const char* mName;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mFrameCount;
	const char* mFormType;
	const char* mSoxEncoding;
	const char* mFFprobeCodec;
};

// Odd frame counts give an odd 'SSND' payload, for example 999 frames of 24-bit mono (2997 bytes)
// or 1001 frames of 8-bit mono, so the pad byte after the audio is exercised.
const SToolCase kToolCases[] = {
    {"PCM16Stereo44100", 16, 44100, 2, 1000, "AIFF", "Signed Integer PCM", "pcm_s16be"},
    {"PCM24Mono48000", 24, 48000, 1, 999, "AIFF", "Signed Integer PCM", "pcm_s24be"},
    {"PCM32Stereo96000", 32, 96000, 2, 700, "AIFF", "Signed Integer PCM", "pcm_s32be"},
    // 8-bit samples are offset binary in AIFF-C ('raw ').
    {"PCM8Mono8000OddLength", 8, 8000, 1, 1001, "AIFC", "", "pcm_u8"},
    {"PCM8Stereo22050", 8, 22050, 2, 500, "AIFC", "", "pcm_u8"},
    {"PCM16Mono11025", 16, 11025, 1, 300, "AIFF", "Signed Integer PCM", "pcm_s16be"},
    {"PCM16Stereo88200", 16, 88200, 2, 300, "AIFF", "Signed Integer PCM", "pcm_s16be"},
    {"PCM16Mono192000", 16, 192000, 1, 300, "AIFF", "Signed Integer PCM", "pcm_s16be"},
};

// gtest prints a parameter through PrintTo, so a failure names the row instead of dumping its
// bytes.
void PrintTo(const SToolCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFWrittenFile : public CAIFFWritingTest, public testing::WithParamInterface<SToolCase> {};

TEST_P(CAIFFWrittenFile, DecodesIdenticallyInSoxAndFFmpegAndHere) {
	const SToolCase& row = GetParam();
	std::string file = path("out.aif");
	SWriteRequest request;
	request.mBitDepth = row.mBitDepth;
	request.mSampleRate = row.mSampleRate;
	request.mChannels = row.mChannels;
	request.mFrameCount = row.mFrameCount;
	std::string samples;
	ASSERT_EQ(sWriteAIFF(file, request, &samples), 0u);

	std::string bytes = sReadFile(file);
	EXPECT_EQ(bytes.substr(0, 4), "FORM");
	// The FORM length counts everything after its own 8 bytes, so it must equal the file size
	// minus 8.
	EXPECT_EQ(bytes.substr(4, 4), sBE(bytes.size() - 8, 4));
	EXPECT_EQ(bytes.substr(8, 4), row.mFormType);
	std::string ssnd = sChunk(bytes, "SSND");
	// The 'SSND' body is an 8-byte offset and block size followed by exactly the samples given; a
	// pad byte is not counted in the length.
	EXPECT_EQ(ssnd.size(), 8 + samples.size());
	EXPECT_TRUE(ssnd.substr(8) == samples);
	// 'COMM' begins with a 2-byte channel count, so bytes 2 to 5 hold the big-endian frame count.
	EXPECT_EQ(sChunk(bytes, "COMM").substr(2, 4), sBE(row.mFrameCount, 4));

	// What was given, as 32-bit samples.
	CAudioTrackMediaInfo format(nullptr);
	// Describes the given bytes so sToS32 can widen them to 32-bit samples, the form that ffmpeg's
	// s32le and sox's s32 output take. All rows are big-endian; 8-bit data is offset binary and
	// the rest signed.
	format.setBitDepth(row.mBitDepth);
	format.setDataIsBigEndian(true);
	format.setDataIsOffsetBinary(row.mBitDepth == 8);
	std::string expected = sToS32(samples, format);
	std::string fromFFmpeg = sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s32le", "-"});
	EXPECT_TRUE(fromFFmpeg == expected);
	// Without sox the test stops here, since the checks that follow need it.
	ASSERT_TRUE(sHasTool("sox")) << "sox is needed to judge the samples";
	std::string fromSox;
	// When sox refuses the file, a second run captures its error text through a shell redirect so
	// the cause can be asserted. Only the 8-bit rows may take this path.
	if (sRunTool({"sox", file, "-t", "s32", "-"}, "", &fromSox) == 0)
		EXPECT_TRUE(fromSox == expected);
	else {
		std::string soxErrors;
		(void)sRunTool({"sh", "-c", "sox \"$1\" -n 2>&1", "sh", file}, "", &soxErrors);
		// sox 14.4 reads no 'raw ' compression; ffmpeg (above) and ffprobe
		// (below) judge these files.
		EXPECT_EQ(row.mBitDepth, 8) << soxErrors;
		EXPECT_NE(soxErrors.find("Unsupported AIFC compression type `raw '"), std::string::npos) << soxErrors;
	}

	std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
	EXPECT_NE(probe.find("codec_name=\"" + std::string(row.mFFprobeCodec) + "\""), std::string::npos) << probe;
	// Flat output quotes strings but not numbers, hence the quotes around codec_name and
	// sample_rate only.
	EXPECT_NE(probe.find("sample_rate=\"" + std::to_string(UInt32(row.mSampleRate)) + "\""), std::string::npos)
	    << probe;
	EXPECT_NE(probe.find("channels=" + std::to_string(row.mChannels)), std::string::npos) << probe;
	EXPECT_NE(probe.find("duration_ts=" + std::to_string(row.mFrameCount)), std::string::npos) << probe;
	// sox --i is only asked about files sox can read, which leaves out the 8-bit 'raw ' rows.
	if (row.mBitDepth != 8) {
		std::string info = sToolOutput({"sox", "--i", file});
		EXPECT_NE(info.find(row.mSoxEncoding), std::string::npos) << info;
		EXPECT_NE(info.find(std::to_string(row.mFrameCount) + " samples"), std::string::npos) << info;
		EXPECT_NE(info.find("Sample Rate    : " + std::to_string(UInt32(row.mSampleRate))), std::string::npos) << info;
	}

	// And here, without a word in the log.
	clearLog();
	SReadMediaFile readBack;
	sReadMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_EQ(readBack.track().getBitDepth(), row.mBitDepth);
	EXPECT_EQ(readBack.track().getSampleRate(false), row.mSampleRate);
	// The duration's sample count is in frames, so it must equal the frame count written into
	// 'COMM'.
	EXPECT_EQ(readBack.track().getDuration().getSampleCount(), row.mFrameCount);
	EXPECT_TRUE(sToS32(readBack.mDecoded, readBack.mDecodedFormat) == expected);
	// The streamed front() is only evaluated when the expectation fails, that is, when the list is
	// not empty.
	EXPECT_TRUE(messages().empty()) << messages().front();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

// The row names become test names, so they must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, CAIFFWrittenFile, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<SToolCase>& info) { return info.param.mName; });

// The request's defaults give 16-bit stereo at 44100 Hz; only the frame count is set.
TEST_F(CAIFFWritingTest, SixteenBitStereoHeader) {
	std::string file = path("header.aif");
	SWriteRequest request;
	request.mFrameCount = 10;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	std::string bytes = sReadFile(file);
	EXPECT_EQ(sChunkIDs(bytes), "COMM SSND");
	// A plain AIFF header: form type 'AIFF', no 'FVER', and an 18-byte 'COMM' straight after the
	// FORM header.
	EXPECT_EQ(bytes.substr(0, 20), "FORM" + sBE(bytes.size() - 8, 4) + "AIFFCOMM" + sBE(18, 4));
	// Channels, frames and bits, then the 10-byte extended rate. 44100 is 0xAC44, a 16-bit value,
	// so the exponent is 16383 + 15 = 0x400E, the mantissa's top 16 bits are 0xAC44, and zeros
	// follow.
	EXPECT_EQ(sChunk(bytes, "COMM"), sBE(2, 2) + sBE(10, 4) + sBE(16, 2) + sBE(0x400EAC44, 4) + std::string(6, '\0'));
	// The offset and block size of the sound data are both written as zero.
	EXPECT_EQ(sChunk(bytes, "SSND").substr(0, 8), std::string(8, '\0'));
	EXPECT_TRUE(messages().size() == 1) << messages().size();
	// The log text pads the rate to a fixed width, so the spaces are part of the expected message.
	EXPECT_EQ(messages().front(), "AIFF Media File - Creating (None, 16 bits,      44100 Hz, 2 channels)");
}

TEST_F(CAIFFWritingTest, EightBitIsRawAIFFC) {
	std::string file = path("raw.aif");
	SWriteRequest request;
	request.mBitDepth = 8;
	request.mChannels = 1;
	request.mFrameCount = 11;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	std::string bytes = sReadFile(file);
	// 8-bit samples make an AIFF-C file, and its 'FVER' chunk comes before 'COMM'.
	EXPECT_EQ(bytes.substr(8, 4), "AIFC");
	EXPECT_EQ(sChunkIDs(bytes), "FVER COMM SSND");
	EXPECT_EQ(sChunk(bytes, "FVER"), sBE(0xA2805140, 4));
	std::string common = sChunk(bytes, "COMM");
	// 18 classic bytes, 4 for the compression type, 5 for the counted name "None" and 1 pad byte
	// to keep the string even: 28.
	ASSERT_EQ(common.size(), 28u);
	EXPECT_EQ(common.substr(18), "raw \x04None" + std::string(1, '\0'));
	// 11 bytes of audio and a pad byte; the length counts the audio.
	EXPECT_EQ(sChunk(bytes, "SSND").size(), 8u + 11u);
	// The pad byte after the 11 audio bytes keeps the whole file even in length.
	EXPECT_EQ(bytes.size() % 2, 0u);
}

struct SRateBytesCase {
	const char* mName;
	Float32 mSampleRate;
	UInt32 mTop;
};

// Exponent and the top of the mantissa; the mantissa is always normalised.
const SRateBytesCase kRateBytesCases[] = {
    {"Rate44100", 44100.0f, 0x400EAC44}, {"Rate88200", 88200.0f, 0x400FAC44}, {"Rate96000", 96000.0f, 0x400FBB80},
    {"Rate8000", 8000.0f, 0x400BFA00},   {"Rate22050", 22050.0f, 0x400DAC44}, {"Rate192000", 192000.0f, 0x4010BB80},
    {"Rate1", 1.0f, 0x3FFF8000},         {"RoundedUp", 44099.6f, 0x400EAC44},
};

void PrintTo(const SRateBytesCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFWrittenRate : public CAIFFWritingTest, public testing::WithParamInterface<SRateBytesCase> {};

TEST_P(CAIFFWrittenRate, IsANormalExtendedNumber) {
	// Rates below 32768 used to be written with the mantissa's integer bit
	// clear (an unnormal, which x87 code takes for an invalid operand).
	const SRateBytesCase& row = GetParam();
	std::string file = path("rate.aif");
	SWriteRequest request;
	request.mSampleRate = row.mSampleRate;
	request.mFrameCount = 4;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	// Bytes 8 to 17 of 'COMM' are the rate; the top four are checked and the low six must be zero.
	// For 8000 (0x1F40, 13 bits) the mantissa is shifted left by 3 to set its top bit, giving
	// 0xFA00 and exponent 16383 + 12 = 0x400B. 44099.6 is rounded to 44100 first.
	EXPECT_EQ(sChunk(sReadFile(file), "COMM").substr(8, 10), sBE(row.mTop, 4) + std::string(6, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFWrittenRate, testing::ValuesIn(kRateBytesCases),
                         [](const testing::TestParamInfo<SRateBytesCase>& info) { return info.param.mName; });

TEST_F(CAIFFWritingTest, CompressedCodecsWriteAIFFCHeaders) {
	struct SCase {
		OSType mCodec;
		UInt32 mCommonLength;
		std::string mCompression;
	};
	// The 'COMM' length is 18 classic bytes, 4 for the type, then the counted name and any pad.
	// For ima4 that is 18 + 4 + 1 + 19 = 42; for alaw it is 18 + 4 + 1 + 8 + 1 = 32.
	const SCase cases[] = {
	    // 19 characters: count byte and name are of even length, no pad.
	    {sFourCharCode("ima4"), 42, "ima4" + std::string(1, 19) + "Apple IMA ADPCM 4:1"},
	    {sFourCharCode("alaw"), 32, "alaw" + std::string(1, 8) + "ALaw 2:1" + std::string(1, '\0')},
	    // The name's µ is Mac Roman 0xB5.
	    {sFourCharCode("ulaw"), 32, "ulaw" + std::string(1, 8) + "\xB5Law 2:1" + std::string(1, '\0')},
	};
	for (const SCase& row : cases) {
		SCOPED_TRACE(sWAVEUTF8(CString(row.mCodec, true, CString::kOSType)));
		// No audio: the header does not depend on the encoder.
		std::string file = path("compressed.aif");
		SWriteRequest request;
		request.mCodec = row.mCodec;
		request.mFrameCount = 0;
		ASSERT_EQ(sWriteAIFF(file, request), 0u);
		std::string bytes = sReadFile(file);
		EXPECT_EQ(bytes.substr(8, 4), "AIFC");
		// Only the 12-byte FORM header precedes 'FVER', so it starts at offset 12. Its 4-byte body
		// ends at 24, where 'COMM' starts, and the 'COMM' body begins at 32.
		EXPECT_EQ(bytes.substr(12, 12), "FVER" + sBE(4, 4) + sBE(0xA2805140, 4));
		EXPECT_EQ(bytes.substr(24, 8), "COMM" + sBE(row.mCommonLength, 4));
		EXPECT_EQ(bytes.substr(32 + 18, row.mCommonLength - 18), row.mCompression);
		// Both 'COMM' lengths are even, so 'SSND' follows with no pad byte.
		EXPECT_EQ(bytes.substr(32 + row.mCommonLength, 4), "SSND");
	}
}

TEST_F(CAIFFWritingTest, CompressedCodecsRoundTripWhenTheirEncoderIsServed) {
	for (OSType codec : {sFourCharCode("ima4"), sFourCharCode("alaw"), sFourCharCode("ulaw")}) {
		SCOPED_TRACE(sWAVEUTF8(CString(codec, true, CString::kOSType)));
		std::string file = path("compressed.aif");
		SWriteRequest request;
		request.mCodec = codec;
		request.mFrameCount = 1000;
		UInt64 error = sWriteAIFF(file, request);
		// Some builds lack the encoder. Then the write returns kUnimplementedError, and the only
		// check is that no partial file was left at the path.
		if (error == kUnimplementedError) {
			// Encoding through the platform converter is not served in this
			// build: the output is removed, nothing is left half-written.
			EXPECT_FALSE(sMediaFileAt(file).exists());
			continue;
		}
		ASSERT_EQ(error, 0u);
		std::string bytes = sReadFile(file);
		// For ima4, 'COMM' counts 64-frame packets rounded up: (1000 + 63) / 64 = 16. For the law
		// codecs one packet is one frame.
		UInt32 packets = (codec == sFourCharCode("ima4")) ? (1000 + 63) / 64 : 1000;
		// The sample frames of 'COMM' count the encoder's packets.
		EXPECT_EQ(sChunk(bytes, "COMM").substr(2, 4), sBE(packets, 4));
		std::string fromFFmpeg = sToolOutput({"ffmpeg", "-v", "error", "-i", file, "-f", "s16le", "-"});
		SReadMediaFile readBack;
		sReadMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		EXPECT_EQ(readBack.track().getCodecTypeID(), codec);
		// The read-back's decoded bytes are counted four to a sample and ffmpeg's s16le output two
		// to a sample, so both decoders must give the same number of samples.
		EXPECT_EQ(readBack.mDecoded.size() / 4, fromFFmpeg.size() / 2);
	}
}

TEST_F(CAIFFWritingTest, WriteFactorySetsTheFlagsAndRefusesOtherCodecs) {
	struct SCase {
		OSType mCodec;
		UInt8 mBitDepth;
		bool mMade;
		bool mOffsetBinary;
	};
	const SCase cases[] = {
	    {kPCM, 8, true, true},
	    {kPCM, 16, true, false},
	    {sFourCharCode("alaw"), 16, true, false},
	    {sFourCharCode("Qclp"), 16, true, false},
	    {sFourCharCode("fl32"), 32, false, false},
	    {sFourCharCode("mp4a"), 16, false, false},
	};
	for (const SCase& row : cases) {
		SCOPED_TRACE(sWAVEUTF8(CString(row.mCodec, true, CString::kOSType)));
		// Each case asks for little-endian data. A successful factory call must switch the
		// destination track to big-endian, and to offset binary only for 8-bit PCM.
		CFileMediaInfo destination(nullptr);
		CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
		track.setCodecTypeID(row.mCodec);
		track.setBitDepth(row.mBitDepth);
		track.setDataIsBigEndian(false);
		std::unique_ptr<CMediaFile> mediaFile(
		    CAIFFMediaFile::createWriteMediaFile(sMediaFileAt(path("f.aif")), destination));
		// Uncompressed PCM, alaw and Qclp are accepted, while fl32 and mp4a are refused. The
		// unique_ptr deletes each media file before the next case reuses the path.
		EXPECT_EQ(mediaFile != nullptr, row.mMade);
		if (!row.mMade)
			continue;
		EXPECT_TRUE(track.getDataIsBigEndian());
		EXPECT_EQ(track.getDataIsOffsetBinary(), row.mOffsetBinary);
	}
	CFileMediaInfo noTrack(nullptr);
	// A destination without an audio track gives no media file.
	EXPECT_EQ(CAIFFMediaFile::createWriteMediaFile(sMediaFileAt(path("f.aif")), noTrack), nullptr);
}

TEST_F(CAIFFWritingTest, ALoopWithoutMarkersGetsMarkersOfItsOwn) {
	CSource source;
	source.addLoop("Verse", CLoop::kTypeForward, 1.0f, 2.0f);
	std::string file = path("loop.aif");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	// Four seconds of audio, so both markers (at 1 s and 3 s) fall inside it.
	request.mFrameCount = 4 * 44100;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);

	std::string bytes = sReadFile(file);
	// The 8 leading bytes of 'INST' are zero here. The sustain loop follows with play mode 1
	// (forward), begin marker 1 and end marker 2, and the release loop's 6 bytes stay zero.
	EXPECT_EQ(sChunk(bytes, "INST"), std::string(8, '\0') + sBE(1, 2) + sBE(1, 2) + sBE(2, 2) + std::string(6, '\0'));
	// The loop's name yields two markers: id 1 at 1.0 s × 44100 and id 2 at (1.0 + 2.0) s × 44100.
	// Each counted name ("Verse Begin" is 11 characters, 0x0b) has an even total length, so there
	// is no pad byte.
	EXPECT_EQ(sChunk(bytes, "MARK"), sBE(2, 2) + sBE(1, 2) + sBE(44100, 4) + "\x0bVerse Begin" + sBE(2, 2) +
	                                     sBE(3 * 44100, 4) + "\x09Verse End");
}

TEST_F(CAIFFWritingTest, MarkersAndLoopsRoundTrip) {
	CSource source;
	source.addMarker("Intro", 0.5f);
	// At the second loop's start: reused as its begin marker.
	source.addMarker("Chorus", 2.0f);
	source.addLoop("Verse", CLoop::kTypeForward, 1.0f, 0.5f);
	source.addLoop("Chorus", CLoop::kTypeForwardBackward, 2.0f, 1.0f);
	// A third loop has no place in the instrument chunk.
	source.addLoop("Coda", CLoop::kTypeForward, 3.0f, 0.25f);
	std::string file = path("markers.aiff");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 4 * 48000;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	// The first two loops fill the sustain and release slots. Verse gets new markers 3 and 4;
	// Chorus reuses marker 2 as its begin and gets a new end marker 5. Play mode 2 is
	// forward-backward.
	EXPECT_EQ(sChunk(sReadFile(file), "INST").substr(8),
	          sBE(1, 2) + sBE(3, 2) + sBE(4, 2) + sBE(2, 2) + sBE(2, 2) + sBE(5, 2));

	clearLog();
	SReadMediaFile readBack;
	sReadMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_TRUE(warnings().empty()) << warnings().front();

	struct SMarker {
		const char* mName;
		UInt64 mTime;
	};
	// Markers come back in id order. At 48000 Hz, Intro is at 0.5 s = 24000, Verse ends at 1.5 s =
	// 72000 and Chorus End is at 3.0 s = 144000; the dropped Coda loop added no markers.
	const SMarker markers[] = {
	    {"Intro", 24000}, {"Chorus", 96000}, {"Verse Begin", 48000}, {"Verse End", 72000}, {"Chorus End", 144000},
	};
	const CMediaFileMetadata& metadata = readBack.mMetadata;
	ASSERT_EQ(metadata.mMarkers.getCount(), std::size(markers));
	for (UInt32 i = 0; i < std::size(markers); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(sWAVEUTF8(metadata.mMarkers.getAt(i)->mName), markers[i].mName);
		EXPECT_EQ(metadata.mMarkers.getAt(i)->mTime.getSampleCount(), markers[i].mTime);
	}

	struct SLoop {
		const char* mName;
		SInt32 mType;
		UInt64 mStart;
		UInt64 mDuration;
	};
	// Loops come back under the names of their 'INST' slots rather than the source names, with
	// times in frames at the file's rate.
	const SLoop loops[] = {{"Sustain Loop", CLoop::kTypeForward, 48000, 24000},
	                       {"Release Loop", CLoop::kTypeForwardBackward, 96000, 48000}};
	ASSERT_EQ(metadata.mLoops.getCount(), std::size(loops));
	for (UInt32 i = 0; i < std::size(loops); i++) {
		SCOPED_TRACE(i);
		const CLoop& loop = *metadata.mLoops.getAt(i);
		EXPECT_EQ(sWAVEUTF8(loop.mName), loops[i].mName);
		EXPECT_EQ(loop.mType, loops[i].mType);
		EXPECT_EQ(loop.mStartTime.getSampleCount(), loops[i].mStart);
		EXPECT_EQ(loop.mDuration.getSampleCount(), loops[i].mDuration);
		EXPECT_EQ(loop.mStartTime.getSampleRate(), 48000.0f);
	}

	// Writing what was read gives the same chunks again.
	CSource again(2, 48000.0f);
	// Replaces the fresh asset's metadata with what was read, so a second write from the read-back
	// state can be compared chunk for chunk.
	again.mSource.getMediaFileMetadata() = metadata;
	std::string second = path("again.aiff");
	request.mSource = &again.mSource;
	ASSERT_EQ(sWriteAIFF(second, request), 0u);
	EXPECT_EQ(sChunk(sReadFile(second), "MARK"), sChunk(sReadFile(file), "MARK"));
	EXPECT_EQ(sChunk(sReadFile(second), "INST"), sChunk(sReadFile(file), "INST"));
}

TEST_F(CAIFFWritingTest, LongAndForeignMarkerNames) {
	CSource source;
	// Names longer than a counted string can hold are shortened on writing.
	std::string longName(300, 'x');
	source.addMarker(longName.c_str(), 0.0f);
	source.addMarker("Caf\u00e9 \u266b", 0.1f);
	source.addMarker("", 0.2f);
	std::string file = path("names.aif");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	std::string mark = sChunk(sReadFile(file), "MARK");
	// 252 characters and "...": 255 bytes, odd, no pad.
	EXPECT_EQ(mark.substr(0, 8), sBE(3, 2) + sBE(1, 2) + sBE(0, 4));
	// The count byte 0xff is followed by 255 name bytes, 256 in all, so the first marker ends at
	// offset 264.
	EXPECT_EQ(mark.substr(8, 256), "\xff" + std::string(252, 'x') + "...");
	// Mac Roman: é is 0x8E; the note has no form and becomes "?".
	EXPECT_EQ(mark.substr(264 + 6, 8), "\x06"
	                                   "Caf\x8e ?" +
	                                       std::string(1, '\0'));
	// The second marker's header takes bytes 264 to 269, and its 7 name bytes plus a pad byte end
	// at 278. The third marker's 6-byte header starts there, and its empty name is a zero count
	// byte plus a pad byte, the two zeros that end the chunk.
	EXPECT_EQ(mark.substr(278 + 6), std::string(2, '\0'));

	SReadMediaFile readBack;
	// Identifying reads the metadata without decoding audio; the names come back as written,
	// shortened and substituted, not as given.
	sIdentifyMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	ASSERT_EQ(readBack.mMetadata.mMarkers.getCount(), 3u);
	EXPECT_EQ(sWAVEUTF8(readBack.mMetadata.mMarkers.getAt(0)->mName), std::string(252, 'x') + "...");
	EXPECT_EQ(sWAVEUTF8(readBack.mMetadata.mMarkers.getAt(1)->mName), "Caf\u00e9 ?");
	EXPECT_EQ(sWAVEUTF8(readBack.mMetadata.mMarkers.getAt(2)->mName), "");
}

TEST_F(CAIFFWritingTest, ProductionChunksRegionsAndDescriptionRoundTrip) {
	CSource source;
	// At 48000 Hz, Verse starts at 0.25 s = 12000 frames and lasts 0.5 s = 24000; Chorus starts at
	// 1.0 s = 48000.
	source.addRegion("Verse", 0.25f, 0.5f);
	source.addRegion("Chorus", 1.0f, 0.25f);
	CMetadataObject metadata;
	metadata.setString(kProductionAnnotationItemID, CString("An annotation"));
	metadata.setString(kBextOriginatorItemID, CString("Orvalis Tests"));
	// 2.5 s at 48000 Hz is the 120000-sample time reference checked in the 'bext' body and read
	// back.
	metadata.setFloat64(kBextTimeReferenceSecondsItemID, 2.5);
	std::string identifier(16, '\x07');
	// 16 identifier bytes followed by a big-endian 8-byte value, stored and read back unchanged.
	metadata.setData(kProductionUMIDItemID, sWAVEData(identifier + sBE(99, 8)));
	metadata.setData(kProductionOMFIItemID, sWAVEData("opaque"));
	std::string file = path("production.aif");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mSampleRate = 48000.0f;
	request.mFrameCount = 2 * 48000;
	ASSERT_EQ(sWriteAIFF(file, request), 0u);

	std::string bytes = sReadFile(file);
	// The default stereo source adds 'CHAN'. 'minf' and 'ovwf' are written though the request
	// gives no data for them.
	EXPECT_EQ(sChunkIDs(bytes), "COMM CHAN SSND bext umid minf ovwf regn omfi anno");
	EXPECT_EQ(sChunk(bytes, "bext").size(), 602u);
	// The time reference is big-endian.
	EXPECT_EQ(sChunk(bytes, "bext").substr(338, 8), sBE(120000, 8));
	EXPECT_EQ(sChunk(bytes, "anno"), "An annotation");
	EXPECT_EQ(sChunk(bytes, "regn").substr(0, 4), sBE(2, 4));

	clearLog();
	SReadMediaFile readBack;
	sReadMediaFile(file, readBack);
	ASSERT_TRUE(readBack.mIdentified);
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	CFileMediaInfo& info = readBack.mFileMediaInfo;
	// No description was set, yet it reads back as the annotation text.
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextDescriptionItemID)), "An annotation");
	EXPECT_EQ(sWAVEUTF8(info.getString(kBextOriginatorItemID)), "Orvalis Tests");
	EXPECT_EQ(info.getUInt64(kBextTimeReferenceSamplesItemID), 120000u);
	EXPECT_EQ(sWAVEUTF8(info.getString(kProductionAnnotationItemID)), "An annotation");
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionUMIDItemID)), identifier + sBE(99, 8));
	EXPECT_EQ(sWAVEBytes(info.getData(kProductionOMFIItemID)), "opaque");
	// The 'minf' data the writer produced reads back as 16 bytes.
	EXPECT_EQ(info.getData(kProductionMINFItemID).getLength(), 16u);
	ASSERT_EQ(readBack.mMetadata.mRegions.getCount(), 2u);
	EXPECT_EQ(sWAVEUTF8(readBack.mMetadata.mRegions.getAt(1)->mName), "Chorus");
	EXPECT_EQ(readBack.mMetadata.mRegions.getAt(0)->mStartTime.getSampleCount(), 12000u);
	EXPECT_EQ(readBack.mMetadata.mRegions.getAt(0)->mDuration.getSampleCount(), 24000u);
	EXPECT_EQ(readBack.mMetadata.mRegions.getAt(1)->mStartTime.getSampleCount(), 48000u);

	// The overview was fed with every written buffer.
	std::string ovwf = sChunk(bytes, "ovwf");
	ASSERT_GE(ovwf.size(), 28u);
	EXPECT_EQ(ovwf.substr(0, 4), sBE(1, 4));

	// The tools still read the file.
	std::string fromSox = sToolOutput({"sox", file, "-t", "s16", "-"});
	// 2 s × 48000 frames × 2 channels × 2 bytes of s16 output = 384000 bytes.
	EXPECT_EQ(fromSox.size(), 2u * 48000u * 2u * 2u);
}

TEST_F(CAIFFWritingTest, ID3TagOfTheChosenVersion) {
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("A Title"));
	// The tag version travels in the settings blob passed as mFileSettings. Only the tags option
	// is set, so no marker or production chunks are expected.
	for (SInt32 version : {CAIFFMediaFileSettings::kID3TagVersion2_2, CAIFFMediaFileSettings::kID3TagVersion2_3}) {
		SCOPED_TRACE(version);
		CAIFFMediaFileSettings settings;
		settings.setID3TagVersion(version);
		std::string file = path("tags.aif");
		SWriteRequest request;
		request.mMetadata = &metadata;
		request.mWriteOptions = CMediaFile::kWriteOptionTags;
		request.mFileSettings = settings.getData();
		ASSERT_EQ(sWriteAIFF(file, request), 0u);
		std::string bytes = sReadFile(file);
		EXPECT_EQ(sChunkIDs(bytes), "COMM SSND ID3 ");
		// The ID3 header's fourth byte is the major version. The check takes kID3TagVersion2_2 to
		// be 0, giving 2, and the other version 3.
		EXPECT_EQ(sChunk(bytes, "ID3 ").substr(0, 4), std::string("ID3") + char((version == 0) ? 2 : 3));

		SReadMediaFile readBack;
		sIdentifyMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		EXPECT_EQ(sWAVEUTF8(readBack.mFileMediaInfo.getString(sFourCharCode("TIT2"))), "A Title");
		std::string probe =
		    sToolOutput({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of", "flat", file});
		EXPECT_NE(probe.find("A Title"), std::string::npos) << probe;
	}
}

TEST_F(CAIFFWritingTest, SourceChannelLayoutIsWritten) {
	struct SCase {
		UInt16 mSourceChannels;
		UInt16 mTrackChannels;
		std::string mLayout;
	};
	// A layout given by tag is a 32-byte body: a 4-byte tag, then a zero bitmap and a zero
	// description count, and the tag's low 16 bits give the channel count (6 and 2). 0x202 is
	// written as a description list instead: zero tag and bitmap, count 2, and two 20-byte
	// descriptions with labels 5 and 6.
	const SCase cases[] = {
	    {0x106, 6, sBE((121u << 16) | 6, 4) + std::string(28, '\0')},
	    {0x202, 2,
	     sBE(0, 4) + sBE(0, 4) + sBE(2, 4) + sBE(5, 4) + std::string(16, '\0') + sBE(6, 4) + std::string(16, '\0')},
	    {2, 2, sBE((101u << 16) | 2, 4) + std::string(28, '\0')},
	    // No layout in the table, or another channel count: no 'CHAN'.
	    {3, 3, ""},
	    {0x106, 2, ""},
	};
	for (const SCase& row : cases) {
		SCOPED_TRACE(row.mSourceChannels);
		CSource source(row.mSourceChannels);
		std::string file = path("layout.aif");
		SWriteRequest request;
		request.mSource = &source.mSource;
		// The track's channel count may differ from the source's; 0x106 written as 2 channels gets
		// no 'CHAN'.
		request.mChannels = row.mTrackChannels;
		request.mFrameCount = 100;
		ASSERT_EQ(sWriteAIFF(file, request), 0u);
		std::string bytes = sReadFile(file);
		EXPECT_EQ(sChunk(bytes, "CHAN"), row.mLayout);
		if (row.mLayout.empty())
			continue;
		SReadMediaFile readBack;
		sIdentifyMediaFile(file, readBack);
		ASSERT_TRUE(readBack.mIdentified);
		// The read-back channel value equals the source's, not the plain count, while ffprobe
		// still reports the plain count.
		EXPECT_EQ(readBack.track().getChannels(), row.mSourceChannels);
		std::string probe = sToolOutput({"ffprobe", "-v", "error", "-show_streams", "-of", "flat", file});
		EXPECT_NE(probe.find("channels=" + std::to_string(row.mTrackChannels)), std::string::npos) << probe;
	}
}

TEST_F(CAIFFWritingTest, WithoutWriteOptionsOnlyTheAudio) {
	CSource source;
	source.addMarker("Unwritten", 0.0f);
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("TIT2"), CString("Unwritten"));
	std::string file = path("plain.aif");
	SWriteRequest request;
	request.mSource = &source.mSource;
	request.mMetadata = &metadata;
	// No write option is set, so neither the source marker nor the TIT2 tag is written.
	ASSERT_EQ(sWriteAIFF(file, request), 0u);
	// The stereo layout of the source is part of the header.
	EXPECT_EQ(sChunkIDs(sReadFile(file)), "COMM CHAN SSND");
}

TEST_F(CAIFFWritingTest, AnAbandonedOutputIsRemoved) {
	// The shared helper uses this factory to check that an output begun but abandoned leaves no
	// file behind.
	sExpectAbandonedOutputRemoved(CAIFFMediaFile::createWriteMediaFile, path("abandoned.aif"));
}

// One serialized settings blob and what reading it must give: the extension choice, the ID3 tag
// version, the custom extension as UTF-8, and the single extension getExtensions offers.
struct SSettingsCase {
	const char* mName;
	std::string mData;
	SInt32 mExtensionChoice;
	SInt32 mID3TagVersion;
	const char* mCustomExtension;
	const char* mExtension;
};

// Builds a record in the older layouts: a version byte, header bytes, a 2-byte little-endian unit
// count and the UTF-16LE units, zero-filled to at least size. Version1 with "snd" is 1 + 1 + 2 + 6
// = 10 bytes padded to 514.
std::string sUTF16Record(UInt8 version, const std::string& header, const std::u16string& text, size_t size) {
	std::string record = std::string(1, char(version)) + header + sLE(text.size(), 2);
	for (char16_t unit : text)
		record += sLE(unit, 2);
	// resize is given the larger of the two sizes, so it never shortens a record already longer
	// than size.
	record.resize(std::max(record.size(), size), '\0');
	return record;
}

// An empty blob, a later version and a record one byte too short all read as the defaults (choice
// 0, ID3 version 1, "aif"). Version 3 is a version byte, choice, ID3 version, 4-byte little-endian
// length and UTF-8 text. Choice 2 offers the custom text and choice 1 offers "aiff".
const SSettingsCase kSettingsCases[] = {
    {"Empty", "", 0, 1, "", "aif"},
    {"Version1", sUTF16Record(1, std::string(1, '\2'), u"snd", 514), 2, 1, "snd", "snd"},
    {"Version1Short", sUTF16Record(1, std::string(1, '\2'), u"snd", 513), 0, 1, "", "aif"},
    {"Version2", sUTF16Record(2, std::string("\1\0", 2), u"x", 515), 1, 0, "x", "aiff"},
    {"Version2Short", sUTF16Record(2, std::string("\1\0", 2), u"x", 514), 0, 1, "", "aif"},
    // UTF-16 text ends at a NUL (the old field is zero-filled), and half a
    // surrogate pair reads as U+FFFD: both used to stay in the text, which
    // then was no usable extension or could not be stored again as read.
    {"Version2CutAtNUL", sUTF16Record(2, std::string("\2\0", 2), std::u16string(u"ab\0c", 4), 515), 2, 0, "ab", "ab"},
    {"Version1UnpairedSurrogate",
     sUTF16Record(1, std::string(1, '\2'),
                  u"\xD800"
                  u"x",
                  514),
     2, 1,
     "\xEF\xBF\xBD"
     "x",
     "\xEF\xBF\xBD"
     "x"},
    {"Version3", std::string("\3\2\0", 3) + sLE(4, 4) + "aifc", 2, 0, "aifc", "aifc"},
    // A length past the record is cut to it.
    {"Version3LengthPastTheEnd", std::string("\3\2\1", 3) + sLE(400, 4) + "wav", 2, 1, "wav", "wav"},
    {"Version3Short", std::string("\3\2\0", 3) + sLE(0, 3), 0, 1, "", "aif"},
    // A leading byte-order mark stays in the text: one used to be taken off
    // on every reading, so that a text read back shorter than stored.
    {"Version3ByteOrderMarks", std::string("\3\2\1", 3) + sLE(7, 4) + "\xEF\xBB\xBF\xEF\xBB\xBFx", 2, 1,
     "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
    // Bytes that are not UTF-8 read as ISO Latin-1 (they used to give no
    // text at all), and the text ends at a NUL.
    {"Version3NotUTF8", std::string("\3\2\1", 3) + sLE(3, 4) + "a\xE9z", 2, 1, "a\xC3\xA9z", "a\xC3\xA9z"},
    {"Version3CutAtNUL", std::string("\3\2\1", 3) + sLE(4, 4) + std::string("ab\0c", 4), 2, 1, "ab", "ab"},
    {"LaterVersion", std::string("\4\1\0", 3) + sLE(0, 4), 0, 1, "", "aif"},
    // A custom extension that is no harmless name part is not used.
    {"UnsafeCustomExtension", std::string("\3\2\1", 3) + sLE(5, 4) + "../x", 2, 1, "../x", "aif"},
};

void PrintTo(const SSettingsCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class CAIFFSettings : public CAIFFWritingTest, public testing::WithParamInterface<SSettingsCase> {};

TEST_P(CAIFFSettings, ReadEveryVersionAndWriteTheNewest) {
	const SSettingsCase& row = GetParam();
	CAIFFMediaFileSettings settings(sWAVEData(row.mData));
	EXPECT_EQ(settings.getExtensionChoice(), row.mExtensionChoice);
	EXPECT_EQ(settings.getID3TagVersion(), row.mID3TagVersion);
	EXPECT_EQ(sWAVEUTF8(settings.getCustomExtension()), row.mCustomExtension);

	CFileMediaInfo destination(nullptr);
	destination.setFileSettings(sWAVEData(row.mData));
	TNArray<CString> extensions;
	// getExtensions reads the same blob from the destination's file settings and offers one
	// extension for each row.
	CAIFFMediaFile::getExtensions(destination, extensions);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sWAVEUTF8(extensions.getAt(0)), row.mExtension);

	std::string custom = row.mCustomExtension;
	// For each row, getData writes version 3 whatever version was read: the version byte, choice,
	// ID3 version, a 4-byte little-endian byte length and the UTF-8 custom text, so "a\xC3\xA9z"
	// is stored with length 4.
	EXPECT_EQ(sWAVEBytes(settings.getData()), std::string(1, '\3') + char(row.mExtensionChoice) +
	                                              char(row.mID3TagVersion) + sLE(custom.size(), 4) + custom);
	// Reading that output again must keep the choice and text, which the NUL, surrogate and
	// byte-order-mark rows depend on.
	CAIFFMediaFileSettings again(settings.getData());
	EXPECT_EQ(again.getExtensionChoice(), row.mExtensionChoice);
	EXPECT_EQ(sWAVEUTF8(again.getCustomExtension()), row.mCustomExtension);
}

INSTANTIATE_TEST_SUITE_P(Cases, CAIFFSettings, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

TEST_F(CAIFFWritingTest, SettingsKeepTheirChoicesWithinAByte) {
	CAIFFMediaFileSettings settings;
	// 1000 reads back as the custom choice and -3 as ID3 version 2.3, so these out-of-range values
	// are not stored as given.
	settings.setExtensionChoice(1000);
	settings.setID3TagVersion(-3);
	EXPECT_EQ(settings.getExtensionChoice(), CAIFFMediaFileSettings::kExtensionChoiceCustom);
	EXPECT_EQ(settings.getID3TagVersion(), CAIFFMediaFileSettings::kID3TagVersion2_3);
}

} // namespace
} // namespace CAIFFMediaFileWritingTests
