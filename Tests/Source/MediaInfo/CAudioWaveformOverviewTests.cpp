// The waveform overview: blocks from integer and float samples against
// references computed independently (here and by python3 over audio made by
// ffmpeg), the min/max query, the dictionary form and damaged documents.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CAudioWaveformOverview.h"
#include "CLogFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioWaveformOverviewTests {

namespace {

// Warnings logged since the last call of sTakeWarnings.
std::vector<std::string>& sWarnings() {
	// A function-local static, so the list exists before the first warning arrives and is shared
	// by every test in the run.
	static std::vector<std::string> sTheWarnings;
	return sTheWarnings;
}
// Converts each logged warning to UTF-8 and keeps it; the second argument is the pointer given at
// registration, nullptr here, and is not read.
void sRecordWarning(const CString& text, void*) {
	sWarnings().push_back(text.getCString(CString::kEncodingUTF8).getChars());
}
std::vector<std::string> sTakeWarnings() {
	static std::once_flag sOnce;
	// The recorder is registered only on the first call, so warnings logged before any test has
	// called sTakeWarnings are not kept; tests that count warnings call it once beforehand to
	// register and to clear.
	std::call_once(sOnce, [] { sAddWarningProc(sRecordWarning, nullptr); });
	std::vector<std::string> warnings;
	// Swapping hands back everything recorded and leaves the shared list empty, so each call
	// reports only what was logged since the previous one.
	warnings.swap(sWarnings());
	return warnings;
}

// A vector of the bytes lets gtest compare and print overview data element by element.
std::vector<UInt8> sBytes(const CData& data) {
	return std::vector<UInt8>(data.getBytes(), data.getBytes() + data.getLength());
}

// Lowercase, two digits per byte with the high nibble first, the same form as Python's
// bytes.hex(), so the overview can be compared with the script's output as text.
std::string sHex(const CData& data) {
	static const char kDigits[] = "0123456789abcdef";
	std::string hex;
	for (UInt8 byte : sBytes(data)) {
		hex += kDigits[byte >> 4];
		hex += kDigits[byte & 0xF];
	}
	return hex;
}

// Feeds frames of packed bytes into the overview in buffers of framesPerBuffer
// frames, so that blocks straddle buffers.
void sAddBytes(CAudioWaveformOverview& overview, const std::string& bytes, UInt32 bytesPerFrame, UInt32 framesPerBuffer,
               bool isFloat, UInt8 bitDepth, UInt16 channels, bool bigEndian) {
	// Trailing bytes that do not fill a whole frame are dropped by the integer division.
	UInt32 frameCount = UInt32(bytes.size() / bytesPerFrame);
	for (UInt32 first = 0; first < frameCount; first += framesPerBuffer) {
		// The last buffer may be shorter: 777 frames in buffers of 333 go in as 333, 333 and 111.
		UInt32 frames = std::min(framesPerBuffer, frameCount - first);
		CAudioData audioData(frames * bytesPerFrame);
		// The offset is computed in 64 bits so that first * bytesPerFrame cannot wrap.
		std::memcpy(audioData.getData(), bytes.data() + UInt64(first) * bytesPerFrame, frames * bytesPerFrame);
		// Used bytes, frames and packets all match the bytes copied, so the overview sees a
		// consistent buffer.
		audioData.setUsedByteCount(frames * bytesPerFrame);
		audioData.setFrameCount(frames);
		audioData.setPacketCount(frames);
		// The float path is given only the channel count; bit depth and byte order go to the
		// integer path alone.
		if (isFloat)
			overview.addFloatSamples(audioData, channels);
		else
			overview.addIntegerSamples(audioData, bitDepth, channels, bigEndian);
	}
}

// The reference for integer samples: each container's sign-extended value
// shifted down to its top 8 bits; blocks of samplesPerBlock frames, the last
// one partial.
std::vector<UInt8> sReferenceBlocks(const std::vector<SInt32>& values, UInt32 channels, UInt32 samplesPerBlock) {
	std::vector<UInt8> blocks;
	// All channels of a block's frames are pooled, so each block yields one minimum and one
	// maximum, whatever the channel count.
	UInt64 valuesPerBlock = UInt64(samplesPerBlock) * channels;
	for (UInt64 first = 0; first < values.size(); first += valuesPerBlock) {
		auto begin = values.begin() + long(first);
		auto end = values.begin() + long(std::min<UInt64>(values.size(), first + valuesPerBlock));
		// Going through SInt8 gives the two's complement byte: -128 becomes 0x80 and 127 stays
		// 0x7F.
		blocks.push_back(UInt8(SInt8(*std::min_element(begin, end))));
		blocks.push_back(UInt8(SInt8(*std::max_element(begin, end))));
	}
	return blocks;
}

} // namespace

TEST(CAudioWaveformOverview, IntegerBlocksEqualAnIndependentReference) {
	struct SCase {
		const char* mName;
		UInt8 mBitDepth;
		UInt16 mChannels;
		bool mBigEndian;
		UInt32 mFrames;
		UInt32 mFramesPerBuffer;
	};
	// Buffer sizes mostly do not divide 256, so blocks start and end inside buffers; 1024 frames
	// in one buffer gives four complete blocks and no partial one.
	const SCase kCases[] = {
	    {"8-bit mono", 8, 1, false, 1000, 100},
	    {"16-bit stereo little-endian", 16, 2, false, 600, 256},
	    {"16-bit stereo big-endian", 16, 2, true, 777, 333},
	    {"24-bit 3 channels little-endian", 24, 3, false, 1024, 1024},
	    {"24-bit 6 channels big-endian", 24, 6, true, 300, 7},
	    {"32-bit stereo little-endian", 32, 2, false, 513, 200},
	    // Depths between whole bytes sit in the next larger container; with
	    // bits / 8 they used to be read one byte short.
	    {"12-bit stereo little-endian", 12, 2, false, 700, 128},
	    {"20-bit mono big-endian", 20, 1, true, 400, 99},
	};
	// A fixed seed makes the samples, and so any failure, the same on every run.
	std::mt19937 random(1234);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		UInt32 containerBytes = CAudioData::getBytesPerSample(testCase.mBitDepth);
		UInt32 containerBits = containerBytes * 8;
		std::vector<SInt32> values;
		std::string bytes;
		for (UInt32 i = 0; i < testCase.mFrames * testCase.mChannels; i++) {
			// Full-scale values, with the extremes sprinkled in.
			UInt32 raw = UInt32(random());
			if (i % 97 == 5)
				raw = 0x80000000u;
			if (i % 89 == 7)
				raw = 0x7FFFFFFFu;
			// The arithmetic shift keeps the top containerBits of the random word, sign-extended;
			// for a 2-byte container 0x80000000 becomes -32768.
			SInt32 value = SInt32(raw) >> (32 - containerBits);
			// Only the top 8 bits enter the reference: -32768 >> 8 is -128, and 0x7FFF >> 8 is
			// 127.
			values.push_back(value >> (containerBits - 8));
			for (UInt32 b = 0; b < containerBytes; b++) {
				// Big-endian writes the most significant byte first, little-endian the least.
				UInt32 shift = testCase.mBigEndian ? 8 * (containerBytes - 1 - b) : 8 * b;
				bytes += char(UInt8(UInt32(value) >> shift));
			}
		}

		CAudioWaveformOverview overview;
		sAddBytes(overview, bytes, containerBytes * testCase.mChannels, testCase.mFramesPerBuffer, false,
		          testCase.mBitDepth, testCase.mChannels, testCase.mBigEndian);
		// Before the data is read, only complete blocks count: 1000 frames give 1000 / 256 = 3.
		EXPECT_EQ(overview.getNumBlocks(), testCase.mFrames / 256);
		// Reading the data completes the pending partial block, so the reference's last, shorter
		// block must be present.
		EXPECT_EQ(sBytes(overview.getData()), sReferenceBlocks(values, testCase.mChannels, 256));
		// After the read, the count is rounded up: 1000 frames now give 4 blocks, while 1024
		// frames still give 4.
		EXPECT_EQ(overview.getNumBlocks(), (testCase.mFrames + 255) / 256);
	}
}

TEST(CAudioWaveformOverview, FloatBlocksEqualAnIndependentReference) {
	std::mt19937 random(99);
	// The range reaches past ±1 so that limiting to full scale is exercised.
	std::uniform_real_distribution<Float32> distribution(-1.6f, 1.6f);
	const Float32 kSpecial[] = {std::numeric_limits<Float32>::quiet_NaN(),
	                            std::numeric_limits<Float32>::infinity(),
	                            -std::numeric_limits<Float32>::infinity(),
	                            1.0f,
	                            -1.0f,
	                            0.999f,
	                            -0.0f};
	for (UInt16 channels : {UInt16(1), UInt16(2), UInt16(5)}) {
		SCOPED_TRACE(channels);
		const UInt32 kFrames = 1500;
		std::vector<SInt32> values;
		std::string bytes;
		for (UInt32 i = 0; i < kFrames * channels; i++) {
			// The first seven positions of every 41 samples take the special values in turn; the
			// rest are random.
			Float32 sample = (i % 41 < 7) ? kSpecial[i % 41] : distribution(random);
			// Reference: NaN and anything below -1 is -1, above 1 is 1, then
			// 127 times, towards zero.
			Float64 limited = std::isnan(sample) ? -1.0 : std::clamp(Float64(sample), -1.0, 1.0);
			// Truncation goes toward zero: 0.999 * 127 = 126.87 gives 126, and -0.0 gives 0.
			values.push_back(SInt32(std::trunc(limited * 127.0)));
			// The float's bytes are appended exactly as the host stores them.
			bytes.append(reinterpret_cast<const char*>(&sample), sizeof(sample));
		}
		CAudioWaveformOverview overview;
		// 1500 frames in buffers of 300 give five complete blocks and a sixth of 220 frames,
		// completed by getData.
		sAddBytes(overview, bytes, 4 * channels, 300, true, 32, channels, false);
		EXPECT_EQ(sBytes(overview.getData()), sReferenceBlocks(values, channels, 256));
	}
}

TEST(CAudioWaveformOverview, BlocksEqualWhatPythonComputesFromAudioMadeByFFmpeg) {
	// Missing tools fail the test rather than skip it.
	ASSERT_TRUE(sHasTool("ffmpeg")) << "ffmpeg is needed to make the test audio";
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to compute the reference";
	// The reference reads each sample whole and keeps its top 8 bits, or
	// limits and scales a float; blocks of 256 frames, the last partial.
	const std::string kScript = R"(
import struct, sys
fmt, channels = sys.argv[1], int(sys.argv[2])
data = sys.stdin.buffer.read()
if fmt == 'f32le':
    def scale(x):
        if x != x or x < -1.0: x = -1.0
        if x > 1.0: x = 1.0
        return int(x * 127.0)
    values = [scale(v) for v in struct.unpack('<%df' % (len(data) // 4), data)]
else:
    size = {'s8': 1, 's16le': 2, 's16be': 2, 's24le': 3, 's24be': 3, 's32le': 4}[fmt]
    order = 'big' if fmt.endswith('be') else 'little'
    values = [int.from_bytes(data[i:i + size], order, signed=True) >> (8 * size - 8)
              for i in range(0, len(data) - size + 1, size)]
per_block = 256 * channels
out = bytearray()
for first in range(0, len(values), per_block):
    block = values[first:first + per_block]
    out += bytes([min(block) & 0xFF, max(block) & 0xFF])
sys.stdout.write(out.hex())
)";
	struct SCase {
		const char* mFormat;
		bool mIsFloat;
		UInt8 mBitDepth;
		bool mBigEndian;
	};
	// The format names are ffmpeg raw sample formats; the bit depth and byte order beside each
	// must agree with its name.
	const SCase kCases[] = {
	    {"s8", false, 8, false},     {"s16le", false, 16, false}, {"s16be", false, 16, true},
	    {"s24le", false, 24, false}, {"s24be", false, 24, true},  {"s32le", false, 32, false},
	    {"f32le", true, 32, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFormat);
		// Two channels, one of them driven past full scale so that clipping
		// and the float limits are exercised.
		std::string audio;
		// Two channels separated by "|", at 8000 frames per second for 0.25 s, which is 2000
		// frames; the first channel's 1.3 amplitude passes full scale. The raw samples are written
		// to standard output.
		int status = sRunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
		                       "aevalsrc=1.3*sin(2*PI*440*t)|0.4*cos(2*PI*97*t)+0.1*sin(2*PI*3000*t):s=8000:d=0.25",
		                       "-f", testCase.mFormat, "-"},
		                      "", &audio);
		ASSERT_EQ(status, 0) << "ffmpeg failed";
		UInt32 bytesPerFrame = 2 * CAudioData::getBytesPerSample(testCase.mBitDepth);
		// For s24le a frame is 2 × 3 bytes, so 2000 frames are 12000 bytes.
		ASSERT_EQ(audio.size(), 2000u * bytesPerFrame);

		std::string reference;
		// The script gets the format and channel count as arguments and the audio on standard
		// input, and writes hex.
		status = sRunTool({"python3", "-c", kScript, testCase.mFormat, "2"}, audio, &reference);
		ASSERT_EQ(status, 0) << "python3 failed";

		CAudioWaveformOverview overview;
		// Buffers of 500 frames do not line up with blocks of 256; 2000 frames give seven complete
		// blocks and one of 208 frames.
		sAddBytes(overview, audio, bytesPerFrame, 500, testCase.mIsFloat, testCase.mBitDepth, 2, testCase.mBigEndian);
		EXPECT_EQ(sHex(overview.getData()), reference);
	}
}

TEST(CAudioWaveformOverview, PendingBlockIsCompletedByReadingTheFormat) {
	// 600 frames of silent 16-bit stereo, 4 bytes per frame.
	std::string bytes(600 * 4, '\0');
	CAudioWaveformOverview overview;
	sAddBytes(overview, bytes, 4, 600, false, 16, 2, false);
	// 600 / 256 leaves two complete blocks and 88 frames pending.
	EXPECT_EQ(overview.getNumBlocks(), 2u);

	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	// getFormat also completes the pending block, so numBlocks counts three.
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	EXPECT_EQ(samplesPerBlock, 256u);
	// One signed byte per minimum and maximum, with the channels merged into a single pair.
	EXPECT_EQ(bitsPerBlock, 8u);
	EXPECT_EQ(channelsPerBlock, 1u);
	EXPECT_EQ(numBlocks, 3u);

	// Reading again without new samples adds nothing.
	CData data = overview.getData();
	// A second read with nothing pending must not append an empty block.
	EXPECT_EQ(overview.getData(), data);
	EXPECT_EQ(overview.getNumBlocks(), 3u);
	overview.completeBlock();
	EXPECT_EQ(overview.getNumBlocks(), 3u);

	// A later addition starts a new block.
	sAddBytes(overview, std::string(4, '\0'), 4, 1, false, 16, 2, false);
	EXPECT_EQ(overview.getData().getLength(), 8u);
}

TEST(CAudioWaveformOverview, SingleSamplesContributeTheirTopByte) {
	struct SCase {
		const char* mName;
		std::vector<UInt8> mBytes;
		bool mIsFloat;
		bool mBigEndian;
		SInt8 mMinimum;
		SInt8 mMaximum;
	};
	auto floatBytes = [](Float32 value) {
		std::vector<UInt8> bytes(4);
		std::memcpy(bytes.data(), &value, 4);
		return bytes;
	};
	// 0x7FFF keeps its top byte 0x7F; 0x00FF keeps 0 in either byte order, because the top byte is
	// the one that counts. A float limited at -1 gives -127, never -128.
	const SCase kCases[] = {
	    {"0x7FFF", {0xFF, 0x7F}, false, false, 127, 127},
	    // A pending block's maximum starts at -127, so a lone -128 leaves it
	    // there.
	    {"0x8000", {0x00, 0x80}, false, false, -128, -127},
	    {"0x00FF", {0xFF, 0x00}, false, false, 0, 0},
	    {"0x00FF big-endian", {0x00, 0xFF}, false, true, 0, 0},
	    {"1.5", floatBytes(1.5f), true, false, 127, 127},
	    {"-2.0", floatBytes(-2.0f), true, false, -127, -127},
	    {"0.999", floatBytes(0.999f), true, false, 126, 126},
	    {"-0.999", floatBytes(-0.999f), true, false, -126, -126},
	    {"NaN", floatBytes(std::numeric_limits<Float32>::quiet_NaN()), true, false, -127, -127},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string bytes(testCase.mBytes.begin(), testCase.mBytes.end());
		CAudioWaveformOverview overview;
		// Each case is a single frame of one channel, its size being that of the bytes; the bit
		// depth of 16 affects only the integer cases.
		sAddBytes(overview, bytes, UInt32(bytes.size()), 1, testCase.mIsFloat, 16, 1, testCase.mBigEndian);
		// The minimum comes first, then the maximum.
		EXPECT_EQ(sBytes(overview.getData()), (std::vector<UInt8>{UInt8(testCase.mMinimum), UInt8(testCase.mMaximum)}));
	}
}

TEST(CAudioWaveformOverview, AddingReadsNothingOutsideTheBuffer) {
	// Frame counts and channel words that do not match the bytes (as the
	// special channel words 0xFFFE and 0xFFFF would) read only what the used
	// bytes hold whole; the address sanitizer watches the rest.
	CAudioData audioData(12);
	std::memset(audioData.getData(), 0x40, 12);
	audioData.setUsedByteCount(12);
	// The frame count claims 1000 frames, but 12 used bytes hold only three whole 16-bit stereo
	// frames.
	audioData.setFrameCount(1000);

	CAudioWaveformOverview overview;
	overview.addIntegerSamples(audioData, 16, 2, false);
	// Those three frames make one block, two bytes.
	EXPECT_EQ(overview.getData().getLength(), 2u);

	CAudioWaveformOverview wide;
	// With 0xFFFF channels of 3 bytes one frame would need far more than 12 bytes, so no whole
	// frame exists and no block starts.
	wide.addIntegerSamples(audioData, 24, 0xFFFF, true);
	wide.addFloatSamples(audioData, 0xFFFE);
	// A bit depth of 0, or 0 channels, adds nothing either; the total length of 0 shows that none
	// of these five calls leaves a pending block.
	wide.addIntegerSamples(audioData, 0, 2, false);
	wide.addIntegerSamples(audioData, 16, 0, false);
	wide.addFloatSamples(audioData, 0);
	EXPECT_EQ(wide.getData().getLength(), 0u);

	CAudioWaveformOverview floats;
	// 12 bytes hold three whole one-channel floats, enough for one block.
	floats.addFloatSamples(audioData, 1);
	EXPECT_EQ(floats.getData().getLength(), 2u);
}

TEST(CAudioWaveformOverview, MinMaxCoversTheBlocksOfTheFrameRange) {
	// Eight blocks of 4 frames, block n holding -(n + 1) and n + 1.
	CDictionaryX info;
	CData data;
	for (int n = 0; n < 8; n++) {
		// Block n's minimum byte is -(n + 1) and its maximum is n + 1, so the results show which
		// blocks a range touched.
		UInt8 block[2] = {UInt8(SInt8(-(n + 1))), UInt8(SInt8(n + 1))};
		data.appendBytes(block, 2);
	}
	info.set("data", data);
	info.set("numBlocks", UInt32(8));
	info.set("samplesPerBlock", UInt32(4));
	// Built straight from a dictionary, so the blocks come out exactly as given.
	CAudioWaveformOverview overview(info);

	struct SCase {
		const char* mName;
		UInt32 mFirst;
		UInt32 mCount;
		Float32 mMinimum;
		Float32 mMaximum;
	};
	// Frames 8 and 9 both lie in block 8 / 4 = 2; frames 5 to 12 span blocks 1 to 3, whose widest
	// is ±4. A range from frame 20 running past the end stops at block 7. Frame 32 is block 8,
	// beyond the last, and gives zeros. 8 + 0xFFFFFFFF wraps to 7 in 32 bits, below the start, and
	// is expected to give the inverted pair 1 and -1.
	const SCase kCases[] = {
	    {"within block 2", 8, 2, Float32(-3 / 127.0), Float32(3 / 127.0)},
	    {"blocks 1 to 3", 5, 8, Float32(-4 / 127.0), Float32(4 / 127.0)},
	    {"up to the last block", 20, 1000, Float32(-8 / 127.0), Float32(8 / 127.0)},
	    {"past the last block", 32, 10, 0.0f, 0.0f},
	    {"far past the last block", 4000000, 1, 0.0f, 0.0f},
	    {"end wraps below the start", 8, 0xFFFFFFFF, 1.0f, -1.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// 99 shows whether getMinMax wrote each output.
		Float32 minimum = 99.0f, maximum = 99.0f;
		overview.getMinMax(testCase.mFirst, testCase.mCount, minimum, maximum);
		EXPECT_EQ(minimum, testCase.mMinimum);
		EXPECT_EQ(maximum, testCase.mMaximum);
	}
}

TEST(CAudioWaveformOverview, DictionaryFormRoundTrips) {
	std::mt19937 random(7);
	std::string bytes;
	for (int i = 0; i < 1000 * 2; i++)
		bytes += char(random());
	// An empty dictionary with 100 frames per block as the default.
	CAudioWaveformOverview overview(CDictionaryX::mEmpty, 100);
	// 1000 mono 16-bit frames in buffers of 250 give exactly ten blocks of 100.
	sAddBytes(overview, bytes, 2, 250, false, 16, 1, false);

	CArchiveDocument document;
	CDictionaryX info = overview.getInfo(document);
	EXPECT_EQ(info.getUInt16("bitsPerBlock"), 8u);
	EXPECT_EQ(info.getUInt16("channelsPerBlock"), 1u);
	EXPECT_EQ(info.getUInt32("numBlocks"), 10u);
	EXPECT_EQ(info.getUInt32("samplesPerBlock"), 100u);
	// Two bytes per block: 10 blocks make 20 bytes.
	EXPECT_EQ(info.getData("data").getLength(), 20u);

	// Through a written and reread archive, as session documents store it.
	CData archiveBytes;
	{
		CArchive archive(archiveBytes, 0, 2);
		ASSERT_EQ(archive.openWriteArchive(), 0u);
		{
			CArchiveDocument archiveDocument(archive);
			archiveDocument.getRoot()->set("overview", overview.getInfo(archiveDocument));
		}
		ASSERT_EQ(archive.closeWriteArchive(), 0u);
	}
	CArchive reader(archiveBytes);
	ASSERT_EQ(reader.open(), 0u);
	// The overview is rebuilt from the dictionary read back out of the archive.
	CAudioWaveformOverview reread(reader.getRootDictionary().getDictionary("overview"));
	EXPECT_EQ(reread.getNumBlocks(), 10u);
	EXPECT_EQ(reread.getData(), overview.getData());
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	reread.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	EXPECT_EQ(samplesPerBlock, 100u);
	EXPECT_EQ(numBlocks, 10u);
	// A well-formed dictionary logs no warning.
	EXPECT_TRUE(sTakeWarnings().empty());
}

TEST(CAudioWaveformOverview, AbsentKeysTakeTheDefaults) {
	CAudioWaveformOverview empty;
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 99;
	// numBlocks starts at 99 to show that getFormat overwrites it.
	empty.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	EXPECT_EQ(samplesPerBlock, 256u);
	EXPECT_EQ(numBlocks, 0u);

	CDictionaryX info;
	info.set("numBlocks", UInt32(0));
	// With no samplesPerBlock key, the 1024 passed to the constructor is taken.
	CAudioWaveformOverview withDefault(info, 1024);
	withDefault.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	EXPECT_EQ(samplesPerBlock, 1024u);
	// Absent keys, and a count of zero without data, are not warned about.
	EXPECT_TRUE(sTakeWarnings().empty());
}

TEST(CAudioWaveformOverview, DamagedDocumentsAreCorrectedNotReadOutOfBounds) {
	struct SCase {
		const char* mName;
		UInt32 mDataLength; // 0xFFFFFFFF: no "data" key
		SInt64 mNumBlocks;  // -1: no "numBlocks" key
		SInt64 mSamplesPerBlock;
		UInt32 mExpectedBlocks;
		UInt32 mExpectedSamplesPerBlock;
		bool mWarns;
	};
	// Each bad document is cut back to what its data holds whole: 6 bytes give 3 pairs even if
	// 1000 blocks are claimed; 7 bytes drop the odd byte; a count below the data's 4 pairs keeps
	// 2. A block count with no data, or data with no count, leaves 0 blocks. Zero frames per block
	// falls back to 256. Each case logs exactly one warning.
	const SCase kCases[] = {
	    // A block count past the data used to send getMinMax and appends past
	    // its end; 0 frames per block used to divide by zero.
	    {"more blocks than the data holds", 6, 1000, 256, 3, 256, true},
	    {"zero frames per block", 6, 3, 0, 3, 256, true},
	    {"odd data length", 7, 3, 256, 3, 256, true},
	    {"fewer blocks than the data holds", 8, 2, 256, 2, 256, true},
	    {"blocks without data", 0xFFFFFFFF, 5, 256, 0, 256, true},
	    {"data without a block count", 4, -1, 256, 0, 256, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Clears warnings left by earlier cases, so the count below belongs to this case alone.
		sTakeWarnings();
		CDictionaryX info;
		if (testCase.mDataLength != 0xFFFFFFFF) {
			CData data(testCase.mDataLength);
			for (UInt32 i = 0; i < testCase.mDataLength; i++)
				data.getMutableBytes()[i] = UInt8((i % 2 == 0) ? 0xF0 : 0x10);
			info.set("data", data);
		}
		if (testCase.mNumBlocks >= 0)
			info.set("numBlocks", UInt32(testCase.mNumBlocks));
		info.set("samplesPerBlock", UInt32(testCase.mSamplesPerBlock));

		CAudioWaveformOverview overview(info);
		EXPECT_EQ(overview.getNumBlocks(), testCase.mExpectedBlocks);
		EXPECT_EQ(sTakeWarnings().size(), testCase.mWarns ? 1u : 0u);
		Float32 minimum = 0.0f, maximum = 0.0f;
		// The sweep runs ranges far past the kept blocks; only the absence of out-of-bounds reads
		// is checked, not the results.
		for (UInt32 first = 0; first < 2000; first += 100)
			overview.getMinMax(first, 700, minimum, maximum);
		UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
		overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
		EXPECT_EQ(samplesPerBlock, testCase.mExpectedSamplesPerBlock);
		EXPECT_EQ(overview.getData().getLength(), 2 * testCase.mExpectedBlocks);

		// New blocks follow the kept ones in step.
		sAddBytes(overview, std::string(2, '\x7F'), 2, 1, false, 16, 1, false);
		EXPECT_EQ(overview.getData().getLength(), 2 * testCase.mExpectedBlocks + 2);
		EXPECT_EQ(overview.getData().getBytes()[2 * testCase.mExpectedBlocks], 0x7F);
	}
}

TEST(CAudioWaveformOverview, ValuesOfTheWrongTypeReadAsAbsent) {
	sTakeWarnings();
	CDictionaryX info;
	// Strings where data and a count belong, and data where a count belongs: each wrong value is
	// read as absent and warned about, three warnings in all.
	info.set("data", "not data");
	info.set("numBlocks", "three");
	info.set("samplesPerBlock", CData(UInt8(1)));
	CAudioWaveformOverview overview(info, 512);
	EXPECT_EQ(overview.getNumBlocks(), 0u);
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	// samplesPerBlock falls back to the 512 given to the constructor.
	EXPECT_EQ(samplesPerBlock, 512u);
	EXPECT_EQ(sTakeWarnings().size(), 3u);
}

TEST(CAudioWaveformOverview, AssignmentCopiesThePendingBlock) {
	CAudioWaveformOverview source(CDictionaryX::mEmpty, 10);
	std::string bytes;
	for (int i = 0; i < 25; i++)
		bytes += char(i * 5);
	// 25 one-byte frames at 10 frames per block give two complete blocks and five frames pending.
	sAddBytes(source, bytes, 1, 25, false, 8, 1, false);
	EXPECT_EQ(source.getNumBlocks(), 2u);

	CAudioWaveformOverview copy;
	copy = source;
	// The copy counts only the two complete blocks; the pending frames are not yet a block.
	EXPECT_EQ(copy.getNumBlocks(), 2u);
	// The pending five frames came along: both complete the same third block.
	EXPECT_EQ(copy.getData(), source.getData());
	// Reading the data completed the copied pending block as the third.
	EXPECT_EQ(copy.getNumBlocks(), 3u);

	// Further samples change only the overview they are added to.
	sAddBytes(copy, std::string(1, '\x01'), 1, 1, false, 8, 1, false);
	// One more frame opens a fourth block in the copy alone: 8 bytes, while the source stays at 6.
	EXPECT_EQ(copy.getData().getLength(), 8u);
	EXPECT_EQ(source.getData().getLength(), 6u);
}
} // namespace CAudioWaveformOverviewTests
