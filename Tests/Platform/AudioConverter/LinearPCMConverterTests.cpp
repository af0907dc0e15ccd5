// The linear PCM converter: every pair of sample kinds, byte orders and
// layouts converts to the exact values (integers widened exactly, narrowed by
// rounding to the nearest value and clipping), the bytes of every kind are
// those sox writes, 8-bit audio comes back bit for bit through every other
// kind, one channel goes to two, channel maps, resampling judged by sox's
// "rate -v", and the failures of proc, buffers and descriptions.
#include "LinearPCMConverter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace LinearPCMConverterTests {
namespace {

// One row of the kind table: depth, float or integer, offset binary and byte order together decide
// both the stream description and the test's own byte encoding.
struct SKind {
	const char* mName;
	std::uint32_t mBits;
	bool mFloat;
	// Set only on the one-byte unsigned kinds. sAppendSample flips just bit 7, which turns a
	// two's-complement byte into offset binary only at 8 bits.
	bool mOffsetBinary;
	bool mBigEndian;
	// sox's names of the kind.
	const char* mSoxEncoding;
};

// Tests pick kinds by index: [0] U8, [1] S8, [2] S16LE, [4] S24LE, [8] F32LE, [10] F64LE. The last
// entry sets the big-endian flag on a one-byte kind, whose bytes are the same in either order, so
// it must convert exactly like U8.
const SKind kKinds[] = {
    {"U8", 8, false, true, false, "unsigned-integer"},
    {"S8", 8, false, false, false, "signed-integer"},
    {"S16LE", 16, false, false, false, "signed-integer"},
    {"S16BE", 16, false, false, true, "signed-integer"},
    {"S24LE", 24, false, false, false, "signed-integer"},
    {"S24BE", 24, false, false, true, "signed-integer"},
    {"S32LE", 32, false, false, false, "signed-integer"},
    {"S32BE", 32, false, false, true, "signed-integer"},
    {"F32LE", 32, true, false, false, "floating-point"},
    {"F32BE", 32, true, false, true, "floating-point"},
    {"F64LE", 64, true, false, false, "floating-point"},
    {"F64BE", 64, true, false, true, "floating-point"},
    {"U8BigEndianFlag", 8, false, true, true, "unsigned-integer"},
};

// Builds a packed linear PCM description from the kind. Bytes per frame, bytes per packet and
// frames per packet are left unset and are filled in by the converter, as DescriptionsAreCompleted
// checks.
AudioStreamDescription sDescription(const SKind& kind, std::uint32_t channelCount, bool planar,
                                    double sampleRate = 44100.0) {
	AudioStreamDescription description;
	description.mSampleRate = sampleRate;
	description.mFormatID = AudioFormat::kLinearPCM;
	description.mFormatFlags = AudioFormatFlags::kPacked;
	// Offset binary is told apart from signed integers only by having neither the float flag nor
	// the signed-integer flag.
	if (kind.mFloat)
		description.mFormatFlags |= AudioFormatFlags::kFloat;
	else if (!kind.mOffsetBinary)
		description.mFormatFlags |= AudioFormatFlags::kSignedInteger;
	if (kind.mBigEndian)
		description.mFormatFlags |= AudioFormatFlags::kBigEndian;
	if (planar)
		description.mFormatFlags |= AudioFormatFlags::kNonInterleaved;
	description.mChannelsPerFrame = channelCount;
	description.mBitsPerChannel = kind.mBits;
	return description;
}

// The test's own model of the bytes of one sample whose value x (full scale
// ±1.0) the kind holds exactly, or rounds to the nearest (ties to even) and
// clips.
void sAppendSample(const SKind& kind, double x, std::vector<std::uint8_t>& bytes) {
	std::uint64_t word = 0;
	if (kind.mFloat) {
		// Float kinds store x itself: 32-bit ones after rounding to float, 64-bit ones bit for
		// bit.
		word = (kind.mBits == 32) ? std::bit_cast<std::uint32_t>(float(x)) : std::bit_cast<std::uint64_t>(x);
	} else {
		// Integers scale by 2^(bits-1): for S16 the scale is 32768, so x = 0.5 gives 16384.
		// nearbyint in the default rounding mode breaks ties to even, and the clamp keeps +1.0
		// (32768) at 32767.
		double scale = std::ldexp(1.0, int(kind.mBits) - 1);
		double value = std::clamp(std::nearbyint(x * scale), -scale, scale - 1.0);
		// Negative values become two's-complement words and the byte loop keeps only their low
		// bytes, so 24-bit -1 is FF FF FF.
		word = std::uint64_t(std::int64_t(value));
		// Example: x = -0.5 in U8 gives -64, low byte 0xC0, flipped to 0x40, as the
		// FloatToOffsetBinary case expects.
		if (kind.mOffsetBinary)
			word ^= 0x80;
	}
	std::uint32_t byteCount = kind.mBits / 8;
	for (std::uint32_t i = 0; i < byteCount; i++) {
		// Little-endian writes the low byte first. Big-endian starts from the byte at shift
		// 8*(byteCount-1).
		std::uint32_t shift = kind.mBigEndian ? 8 * (byteCount - 1 - i) : 8 * i;
		bytes.push_back(std::uint8_t(word >> shift));
	}
}

// The value that the kind keeps of a 32-bit sample (full scale 2^31).
double sHeldValue(const SKind& kind, std::int32_t sample) {
	// Brings the sample to full scale ±1.0: INT32_MIN becomes exactly -1.0 and INT32_MAX just
	// under +1.0.
	double x = std::ldexp(double(sample), -31);
	if (kind.mFloat)
		return (kind.mBits == 32) ? double(float(x)) : x;
	// Integer kinds drop the bits below their own lowest bit, rounding toward minus infinity. For
	// S16, 0x00018000 is 1.5 steps and keeps 1 step (1/32768). The result is exact in the kind, so
	// encoding it in the input kind loses nothing and only the output kind can round.
	return std::ldexp(std::floor(std::ldexp(x, int(kind.mBits) - 1)), 1 - int(kind.mBits));
}

// Interleaved frames as the bytes of the kind, in one buffer or one per
// channel.
std::vector<std::vector<std::uint8_t>> sEncode(const SKind& kind, const std::vector<double>& samples,
                                               std::uint32_t channelCount, bool planar) {
	// Planar layout deals sample i to buffer i modulo channelCount. Interleaved layout keeps all
	// samples, in order, in one buffer.
	std::vector<std::vector<std::uint8_t>> buffers(planar ? channelCount : 1);
	for (std::size_t i = 0; i < samples.size(); i++)
		sAppendSample(kind, samples[i], buffers[planar ? (i % channelCount) : 0]);
	return buffers;
}

// Hands frames from caller bytes to the converter in runs of the given
// sizes (cycled), then ends the stream.
struct SFrameFeeder {
	// One byte vector per input buffer. The proc points the converter into these, so they must
	// stay alive until the fill returns.
	std::vector<std::vector<std::uint8_t>> mBuffers;
	// The bytes of one frame in one buffer, which for planar input is a single sample.
	std::uint32_t mBytesPerFrame = 0;
	// Run lengths are cycled call by call. 37, 1 and 500 make input runs that start and end off
	// the 100-frame boundaries sFillAll uses, and include a one-frame run.
	std::vector<std::uint32_t> mRuns = {37, 1, 500};
	// Next frame to hand out. Tests set it back to 0 to replay the stream.
	std::size_t mFrame = 0;
	std::size_t mRun = 0;
	// Counts proc calls, so a test can see whether an ended stream pulls again.
	std::uint32_t mCalls = 0;
	// Returned instead of frames from this frame on, when not 0.
	std::size_t mFailAt = std::numeric_limits<std::size_t>::max();
	// With the default 0, the proc reports no frames and success at mFailAt, which ends the stream
	// the same way running out of data does.
	LinearPCMConverter::Status mFailure = 0;

	// Frames are counted from buffer 0; every buffer holds the same number of frames in these
	// tests.
	std::size_t getFrameCount() const { return mBuffers[0].size() / mBytesPerFrame; }

	static LinearPCMConverter::Status sProc(std::uint32_t& frameCount, AudioBuffer* buffers, std::uint32_t bufferCount,
	                                        void* userData) {
		SFrameFeeder& feeder = *static_cast<SFrameFeeder*>(userData);
		feeder.mCalls++;
		EXPECT_EQ(bufferCount, feeder.mBuffers.size());
		// Once mFailAt is reached, every call fails the same way and the position does not move,
		// until the test raises mFailAt again.
		if (feeder.mFrame >= feeder.mFailAt) {
			frameCount = 0;
			return feeder.mFailure;
		}
		// Gives the smallest of what the converter asks for, the current run and the frames left.
		// At the end of the data this is 0, which ends the stream with status 0.
		std::size_t count = std::min<std::size_t>(
		    {frameCount, feeder.mRuns[feeder.mRun % feeder.mRuns.size()], feeder.getFrameCount() - feeder.mFrame});
		feeder.mRun++;
		for (std::uint32_t i = 0; i < bufferCount; i++) {
			// The converter reads straight from the feeder's bytes.
			buffers[i].mData = feeder.mBuffers[i].data() + (feeder.mFrame * feeder.mBytesPerFrame);
			buffers[i].mByteSize = std::uint32_t(count * feeder.mBytesPerFrame);
		}
		frameCount = std::uint32_t(count);
		feeder.mFrame += count;
		return 0;
	}
};

SFrameFeeder sFeeder(const LinearPCMConverter& converter, std::vector<std::vector<std::uint8_t>> buffers) {
	SFrameFeeder feeder;
	feeder.mBuffers = std::move(buffers);
	// Taken from the converter's completed input description, since sDescription leaves it unset.
	// For planar S24 stereo it is 3, one sample per buffer.
	feeder.mBytesPerFrame = converter.getCurrentInputDescription().mBytesPerFrame;
	return feeder;
}

// Fills buffers of bufferFrames frames until the stream ends; the bytes of
// each output buffer, and the last status.
std::vector<std::vector<std::uint8_t>> sFillAll(LinearPCMConverter& converter, SFrameFeeder& feeder,
                                                LinearPCMConverter::Status* lastStatus = nullptr,
                                                std::uint32_t bufferFrames = 100) {
	// Output buffers are sized from the converter's completed output description, so the same loop
	// serves every layout.
	std::uint32_t bufferCount = converter.getOutputBufferCount();
	std::uint32_t bytesPerFrame = converter.getCurrentOutputDescription().mBytesPerFrame;
	std::vector<std::vector<std::uint8_t>> output(bufferCount);
	std::vector<std::vector<std::uint8_t>> memory(bufferCount,
	                                              std::vector<std::uint8_t>(std::size_t(bufferFrames) * bytesPerFrame));
	LinearPCMConverter::Status status = 0;
	// The guard only caps a converter that never ends; 100000 fills are far beyond what these
	// tests need.
	for (int guard = 0; guard < 100000; guard++) {
		std::vector<AudioBuffer> buffers;
		// The AudioBuffer array is rebuilt on each pass because fill rewrites each mByteSize to
		// the bytes it wrote.
		for (std::vector<std::uint8_t>& bytes : memory)
			buffers.push_back({1, std::uint32_t(bytes.size()), bytes.data()});
		std::uint32_t frameCount = bufferFrames;
		status = converter.fill(SFrameFeeder::sProc, &feeder, frameCount, buffers.data(), bufferCount);
		for (std::uint32_t i = 0; i < bufferCount; i++) {
			// Every output buffer must report exactly the bytes of the frames written, whatever
			// the layout.
			EXPECT_EQ(buffers[i].mByteSize, frameCount * bytesPerFrame);
			output[i].insert(output[i].end(), memory[i].begin(), memory[i].begin() + buffers[i].mByteSize);
		}
		// A short fill means the stream ended. A status other than 0 stops the loop too, keeping
		// the frames written before it.
		if ((status != 0) || (frameCount < bufferFrames))
			break;
	}
	if (lastStatus != nullptr)
		*lastStatus = status;
	return output;
}

// A failure is recorded with EXPECT and the null converter is still returned, so callers ASSERT on
// it before use.
std::unique_ptr<LinearPCMConverter> sMakeConverter(const AudioStreamDescription& input,
                                                   const AudioStreamDescription& output) {
	std::unique_ptr<LinearPCMConverter> converter;
	EXPECT_EQ(LinearPCMConverter::create(input, output, converter), 0);
	return converter;
}

// 32-bit samples: the extremes, values next to the rounding points of the
// narrower kinds, then noise.
std::vector<std::int32_t> sTestSamples(std::size_t count) {
	// Worked rounding points when taken from a 32-bit input. For S16, 0x00808000 is 128.5 steps
	// and ties down to 128, while 0x00818000 is 129.5 steps and ties up to 130. For S8, 0x00800000
	// is exactly half a step. 0x7FFF8000 is 32767.5 S16 steps: it rounds to 32768 and must clip to
	// 32767.
	std::vector<std::int32_t> samples = {std::numeric_limits<std::int32_t>::min(),
	                                     std::numeric_limits<std::int32_t>::max(),
	                                     0,
	                                     -1,
	                                     1,
	                                     0x00800000,
	                                     0x00808000,
	                                     0x00818000,
	                                     -0x00808000,
	                                     0x7FFF8000,
	                                     0x7F800000,
	                                     -0x7F800000,
	                                     0x00000080,
	                                     0x00000180};
	// A fixed seed keeps the noise, and so every failure, the same from run to run.
	std::mt19937 generator(45);
	std::uniform_int_distribution<std::int32_t> distribution(std::numeric_limits<std::int32_t>::min(),
	                                                         std::numeric_limits<std::int32_t>::max());
	while (samples.size() < count)
		samples.push_back(distribution(generator));
	return samples;
}

std::string sLayoutName(bool planar) {
	return planar ? "planar" : "interleaved";
}

// Each input kind's held values are encoded in the input kind and layout, converted, and compared
// with the test's own encoding of the same values in the output kind and layout. That is 13 kinds
// by 13 kinds by four layout pairs, 676 converters.
TEST(LinearPCMConverterTest, EveryPairOfKindsAndLayoutsConvertsToTheExactValues) {
	constexpr std::uint32_t kChannels = 2;
	// 602 samples make 301 stereo frames. With 100-frame fills that is three full fills and a
	// final one of a single frame.
	std::vector<std::int32_t> samples = sTestSamples(2 * 301);
	for (const SKind& in : kKinds) {
		std::vector<double> held(samples.size());
		for (std::size_t i = 0; i < samples.size(); i++)
			held[i] = sHeldValue(in, samples[i]);
		for (const SKind& out : kKinds) {
			for (bool inPlanar : {false, true}) {
				for (bool outPlanar : {false, true}) {
					SCOPED_TRACE(testing::Message() << in.mName << " " << sLayoutName(inPlanar) << " to " << out.mName
					                                << " " << sLayoutName(outPlanar));
					std::unique_ptr<LinearPCMConverter> converter =
					    sMakeConverter(sDescription(in, kChannels, inPlanar), sDescription(out, kChannels, outPlanar));
					ASSERT_TRUE(converter);
					// The feeder's 37, 1, 500 runs cut the input across the 100-frame output
					// fills.
					SFrameFeeder feeder = sFeeder(*converter, sEncode(in, held, kChannels, inPlanar));
					LinearPCMConverter::Status status = -1;
					std::vector<std::vector<std::uint8_t>> converted = sFillAll(*converter, feeder, &status);
					EXPECT_EQ(status, 0);
					// Whole byte vectors are compared buffer by buffer. A wrong channel order or
					// layout fails just as a wrong value does.
					EXPECT_TRUE(converted == sEncode(out, held, kChannels, outPlanar));
				}
			}
		}
	}
}

// Rounding and clipping, written out: narrowing rounds to the nearest value
// with ties to the even one, full scale +1.0 clips to the largest integer,
// and NaN becomes 0.
TEST(LinearPCMConverterTest, NarrowingRoundsToNearestAndClips) {
	// Indices into kKinds: S24LE, S16LE, F32LE and U8.
	const SKind& s24 = kKinds[4];
	const SKind& s16 = kKinds[2];
	const SKind& f32 = kKinds[8];
	const SKind& u8 = kKinds[0];
	// Depths between whole bytes, at the top of the bytes they take.
	const SKind s12 = {"S12LE", 12, false, false, false, "signed-integer"};
	// 20 bits in three big-endian bytes, read and written at the top of them like the 12-bit kind.
	const SKind s20BigEndian = {"S20BE", 20, false, false, true, "signed-integer"};
	struct SCase {
		const char* mName;
		const SKind& mIn;
		std::vector<std::uint8_t> mInBytes;
		const SKind& mOut;
		std::vector<std::uint8_t> mOutBytes;
	};
	// The little-endian bytes of a float, matching the F32LE kind.
	auto floatBytes = [](float value) {
		std::uint32_t word = std::bit_cast<std::uint32_t>(value);
		return std::vector<std::uint8_t>{std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
		                                 std::uint8_t(word >> 24)};
	};
	// Worked ties: S24 0x000080 is 128, half a 16-bit step of 256, and goes to the even 0.
	// 0x000180 is 1.5 steps and goes to 2 (02 00). For 12 bits in 16, a step is 16: 0x0008 is half
	// of one and goes to 0, while 0x0018 is 1.5 steps and goes to 2 steps, 0x0020.
	const SCase cases[] = {
	    {"TieRoundsDownToEven", s24, {0x80, 0x00, 0x00}, s16, {0x00, 0x00}},
	    {"TieRoundsUpToEven", s24, {0x80, 0x01, 0x00}, s16, {0x02, 0x00}},
	    {"AboveHalfRoundsUp", s24, {0x81, 0x00, 0x00}, s16, {0x01, 0x00}},
	    {"NegativeTie", s24, {0x80, 0xFF, 0xFF}, s16, {0x00, 0x00}},
	    {"LargestClips", s24, {0xFF, 0xFF, 0x7F}, s16, {0xFF, 0x7F}},
	    {"SmallestStays", s24, {0x00, 0x00, 0x80}, s16, {0x00, 0x80}},
	    {"FloatFullScaleClips", f32, floatBytes(1.0f), s16, {0xFF, 0x7F}},
	    {"FloatBeyondFullScaleClips", f32, floatBytes(-3.5f), s16, {0x00, 0x80}},
	    {"FloatInfinityClips", f32, floatBytes(std::numeric_limits<float>::infinity()), s16, {0xFF, 0x7F}},
	    {"FloatNegativeInfinityClips", f32, floatBytes(-std::numeric_limits<float>::infinity()), s16, {0x00, 0x80}},
	    {"FloatNaNIsSilence", f32, floatBytes(std::numeric_limits<float>::quiet_NaN()), s16, {0x00, 0x00}},
	    {"FloatToOffsetBinary", f32, floatBytes(-0.5f), u8, {0x40}},
	    {"OffsetBinaryMiddleIsZero", u8, {0x80}, f32, floatBytes(0.0f)},
	    // A 12-bit sample is read at the top of its two bytes: full scale is
	    // full scale. Used to be refused ("Don't know how to connect").
	    {"TwelveBitsSmallestWidens", s12, {0x00, 0x80}, s24, {0x00, 0x00, 0x80}},
	    {"TwelveBitsLargestWidens", s12, {0xF0, 0x7F}, s24, {0x00, 0xF0, 0x7F}},
	    {"TwelveBitsToFloat", s12, {0x00, 0xC0}, f32, floatBytes(-0.5f)},
	    // Written, it is rounded at its own lowest bit (16 in 16 bits), the
	    // bits below left 0.
	    {"ToTwelveBitsTieRoundsDownToEven", s16, {0x08, 0x00}, s12, {0x00, 0x00}},
	    {"ToTwelveBitsTieRoundsUpToEven", s16, {0x18, 0x00}, s12, {0x20, 0x00}},
	    {"ToTwelveBitsAboveHalfRoundsUp", s16, {0x09, 0x00}, s12, {0x10, 0x00}},
	    {"ToTwelveBitsLargestClips", s16, {0xFF, 0x7F}, s12, {0xF0, 0x7F}},
	    {"ToTwentyBitsBigEndianLargestClips", s24, {0xFF, 0xFF, 0x7F}, s20BigEndian, {0x7F, 0xFF, 0xF0}},
	    {"ToTwentyBitsBigEndianSmallestStays", s24, {0x00, 0x00, 0x80}, s20BigEndian, {0x80, 0x00, 0x00}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<LinearPCMConverter> converter =
		    sMakeConverter(sDescription(testCase.mIn, 1, false), sDescription(testCase.mOut, 1, false));
		ASSERT_TRUE(converter);
		// A single mono sample per case; the braces make one input buffer.
		SFrameFeeder feeder = sFeeder(*converter, {testCase.mInBytes});
		EXPECT_EQ(sFillAll(*converter, feeder)[0], testCase.mOutBytes);
	}
}

// What sox writes of the same 16-bit samples is what the converter writes:
// the byte orders, offset binary and the float layouts are the tools' own.
TEST(LinearPCMConverterTest, BytesOfEveryKindAreThoseSoxWrites) {
	// sox must be present: a missing tool fails the test rather than skipping it.
	ASSERT_TRUE(sHasTool("sox")) << "the linear PCM tests need sox";
	// Multiples of 2^-7 full scale are held exactly by every kind.
	std::vector<std::uint8_t> input;
	// value * 256 for value -128..127 gives every multiple of 2^-7 of full scale. U8 and S8 hold
	// these exactly, so neither side has to round and the bytes must match exactly.
	for (int value = -128; value < 128; value++) {
		std::int16_t sample = std::int16_t(value * 256);
		input.push_back(std::uint8_t(sample));
		input.push_back(std::uint8_t(std::uint16_t(sample) >> 8));
	}
	const SKind& s16 = kKinds[2];
	for (const SKind& out : kKinds) {
		SCOPED_TRACE(out.mName);
		std::string expected;
		// sox reads raw mono 16-bit little-endian audio from standard input and writes raw bytes
		// in the output kind's encoding, width and byte order. -D turns dither off, so sox does
		// not alter the values it narrows.
		ASSERT_EQ(sRunTool({"sox",
		                    "-D",
		                    "-t",
		                    "raw",
		                    "-r",
		                    "44100",
		                    "-c",
		                    "1",
		                    "-e",
		                    "signed-integer",
		                    "-b",
		                    "16",
		                    "-L",
		                    "-",
		                    "-t",
		                    "raw",
		                    "-e",
		                    out.mSoxEncoding,
		                    "-b",
		                    std::to_string(out.mBits),
		                    out.mBigEndian ? "-B" : "-L",
		                    "-"},
		                   std::string(input.begin(), input.end()), &expected),
		          0);
		// The converter makes the same conversion from S16LE mono, and its output must equal sox's
		// byte for byte.
		std::unique_ptr<LinearPCMConverter> converter =
		    sMakeConverter(sDescription(s16, 1, false), sDescription(out, 1, false));
		ASSERT_TRUE(converter);
		SFrameFeeder feeder = sFeeder(*converter, {input});
		std::vector<std::uint8_t> converted = sFillAll(*converter, feeder)[0];
		EXPECT_EQ(std::string(converted.begin(), converted.end()), expected);
	}
}

TEST(LinearPCMConverterTest, EightBitAudioComesBackBitExactThroughEveryKind) {
	// All 256 byte values, read below as 128 stereo frames.
	std::vector<std::uint8_t> every8BitValue(256);
	for (std::size_t i = 0; i < every8BitValue.size(); i++)
		every8BitValue[i] = std::uint8_t(i);
	// U8 and S8, the two 8-bit kinds. Every other kind holds any 8-bit value exactly, so widening
	// and then narrowing back must give the same bytes.
	for (const SKind* eightBit : {&kKinds[0], &kKinds[1]}) {
		for (const SKind& between : kKinds) {
			for (bool planar : {false, true}) {
				SCOPED_TRACE(testing::Message()
				             << eightBit->mName << " through " << between.mName << " " << sLayoutName(planar));
				std::unique_ptr<LinearPCMConverter> there =
				    sMakeConverter(sDescription(*eightBit, 2, false), sDescription(between, 2, planar));
				std::unique_ptr<LinearPCMConverter> back =
				    sMakeConverter(sDescription(between, 2, planar), sDescription(*eightBit, 2, false));
				ASSERT_TRUE(there && back);
				SFrameFeeder feeder = sFeeder(*there, {every8BitValue});
				// The output of the first converter becomes the input of the second, buffer for
				// buffer.
				SFrameFeeder backFeeder = sFeeder(*back, sFillAll(*there, feeder));
				EXPECT_EQ(sFillAll(*back, backFeeder)[0], every8BitValue);
			}
		}
	}
}

// A mono input fills every channel of a stereo output with the same sample, in both output
// layouts.
TEST(LinearPCMConverterTest, OneChannelGoesToBothChannels) {
	const SKind& s16 = kKinds[2];
	const SKind& f32 = kKinds[8];
	// These values are exact in both S16 and F32, so duplication is the only change. -1.0 is S16
	// -32768, which comes back as exactly -1.0.
	std::vector<double> mono = {0.5, -0.25, 0.125, -1.0};
	std::vector<double> stereo;
	for (double sample : mono)
		stereo.insert(stereo.end(), {sample, sample});
	for (bool planar : {false, true}) {
		SCOPED_TRACE(sLayoutName(planar));
		std::unique_ptr<LinearPCMConverter> converter =
		    sMakeConverter(sDescription(s16, 1, false), sDescription(f32, 2, planar));
		ASSERT_TRUE(converter);
		SFrameFeeder feeder = sFeeder(*converter, sEncode(s16, mono, 1, false));
		EXPECT_EQ(sFillAll(*converter, feeder), sEncode(f32, stereo, 2, planar));
	}
}

// Entry i of the map names the input channel for output channel i, and -1 gives silence there.
TEST(LinearPCMConverterTest, ChannelMapChoosesTheInputChannelOrSilence) {
	const SKind& f32 = kKinds[8];
	std::vector<double> frames = {0.5, -0.5, 0.25, -0.25};
	struct SCase {
		const char* mName;
		std::vector<std::int32_t> mMap;
		std::vector<double> mExpected;
	};
	const SCase cases[] = {
	    {"Swapped", {1, 0}, {-0.5, 0.5, -0.25, 0.25}},
	    {"FirstTwice", {0, 0}, {0.5, 0.5, 0.25, 0.25}},
	    {"SecondSilent", {0, -1}, {0.5, 0.0, 0.25, 0.0}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<LinearPCMConverter> converter =
		    sMakeConverter(sDescription(f32, 2, false), sDescription(f32, 2, false));
		ASSERT_TRUE(converter);
		// The map is set before the first fill.
		ASSERT_EQ(converter->setChannelMap(testCase.mMap.data(), std::uint32_t(testCase.mMap.size())), 0);
		SFrameFeeder feeder = sFeeder(*converter, sEncode(f32, frames, 2, false));
		EXPECT_EQ(sFillAll(*converter, feeder), sEncode(f32, testCase.mExpected, 2, false));
	}
	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(f32, 2, false), sDescription(f32, 2, false));
	ASSERT_TRUE(converter);
	// The refused maps, in order: an input channel index past the two channels, a value below -1,
	// a map shorter than the output channel count, and no map at all.
	const std::int32_t missingChannel[] = {0, 2};
	const std::int32_t belowSilence[] = {-2, 0};
	const std::int32_t oneEntry[] = {0};
	EXPECT_EQ(converter->setChannelMap(missingChannel, 2), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setChannelMap(belowSilence, 2), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setChannelMap(oneEntry, 1), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setChannelMap(nullptr, 2), AudioConverter::kStatusBadPropertyValue);
}

// Each description pair must be refused with kStatusFormatNotSupported and must leave the
// converter null.
TEST(LinearPCMConverterTest, PairsWithoutADefinedConversionAreRefused) {
	const SKind& s16 = kKinds[2];
	struct SCase {
		const char* mName;
		AudioStreamDescription mInput;
		AudioStreamDescription mOutput;
	};
	// Takes the description by value, so each case changes a copy and stereo stays as it is.
	auto changed = [](AudioStreamDescription description, auto change) {
		change(description);
		return description;
	};
	// S16LE stereo interleaved is the base that each case changes.
	AudioStreamDescription stereo = sDescription(s16, 2, false);
	const SCase cases[] = {
	    // Fewer channels would need a mix that is not defined here.
	    {"StereoToMono", stereo, sDescription(s16, 1, false)},
	    {"SixToTwo", sDescription(s16, 6, true), stereo},
	    {"TwoToSix", stereo, sDescription(s16, 6, true)},
	    {"NoChannels", stereo, changed(stereo, [](auto& d) { d.mChannelsPerFrame = 0; })},
	    {"SixteenBitOffsetBinary", stereo,
	     changed(stereo, [](auto& d) { d.mFormatFlags &= ~AudioFormatFlags::kSignedInteger; })},
	    // 12-bit samples take two whole bytes, not one.
	    {"TwelveBitsInOneByte",
	     changed(stereo,
	             [](auto& d) {
		             // With two channels, two bytes per frame leave one byte per 12-bit sample.
		             d.mBitsPerChannel = 12;
		             d.mBytesPerFrame = 2;
	             }),
	     stereo},
	    {"ThirtyThreeBits", changed(stereo, [](auto& d) { d.mBitsPerChannel = 33; }), stereo},
	    {"Float16", stereo,
	     changed(stereo,
	             [](auto& d) {
		             // Assigned with =, not |=, so the packed flag and the other flags are dropped
		             // too.
		             d.mFormatFlags = AudioFormatFlags::kFloat;
		             d.mBitsPerChannel = 16;
	             })},
	    {"NotPCM", changed(stereo, [](auto& d) { d.mFormatID = AudioFormat::kIMA4; }), stereo},
	    {"WrongBytesPerFrame", changed(stereo, [](auto& d) { d.mBytesPerFrame = 2; }), stereo},
	    {"PlanarBytesPerFrameOfAllChannels", changed(sDescription(s16, 2, true), [](auto& d) { d.mBytesPerFrame = 4; }),
	     stereo},
	    {"ZeroRate", changed(stereo, [](auto& d) { d.mSampleRate = 0.0; }), stereo},
	    {"NaNRate", stereo, changed(stereo, [](auto& d) { d.mSampleRate = std::nan(""); })},
	    {"HugeRate", stereo, changed(stereo, [](auto& d) { d.mSampleRate = 1e9; })},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<LinearPCMConverter> converter;
		// A refusal must not hand back a converter.
		EXPECT_EQ(LinearPCMConverter::create(testCase.mInput, testCase.mOutput, converter),
		          AudioConverter::kStatusFormatNotSupported);
		EXPECT_FALSE(converter);
	}
}

// Checks the fields the converter fills in, for S24 mono interleaved in and S24 stereo planar out.
TEST(LinearPCMConverterTest, DescriptionsAreCompleted) {
	const SKind& s24 = kKinds[4];
	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(s24, 1, false), sDescription(s24, 2, true));
	ASSERT_TRUE(converter);
	// A mono S24 frame is 3 bytes.
	EXPECT_EQ(converter->getCurrentInputDescription().mBytesPerFrame, 3u);
	EXPECT_EQ(converter->getCurrentInputDescription().mFramesPerPacket, 1u);
	// One buffer per channel: a frame of one buffer is one sample.
	EXPECT_EQ(converter->getCurrentOutputDescription().mBytesPerFrame, 3u);
	EXPECT_EQ(converter->getCurrentOutputDescription().mBytesPerPacket, 3u);
	// One input buffer for interleaved input, and one output buffer per channel for planar output.
	EXPECT_EQ(converter->getInputBufferCount(), 1u);
	EXPECT_EQ(converter->getOutputBufferCount(), 2u);
}

// A 440 Hz tone at half scale plus a 5000 Hz tone at quarter scale. The peak stays within 0.75, so
// nothing clips, and both tones lie below the Nyquist frequency of both rates.
std::vector<double> sSineFrames(std::size_t frameCount, double sampleRate) {
	std::vector<double> frames(frameCount);
	for (std::size_t i = 0; i < frameCount; i++)
		frames[i] = (0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / sampleRate)) +
		            (0.25 * std::sin((2.0 * M_PI * 5000.0 * double(i) / sampleRate) + 0.3));
	return frames;
}

// Reads the bytes as doubles in memory order. Trailing bytes short of eight are dropped.
std::vector<double> sDoubles(const std::vector<std::uint8_t>& bytes) {
	std::vector<double> samples(bytes.size() / 8);
	std::memcpy(samples.data(), bytes.data(), samples.size() * 8);
	return samples;
}

// At its highest quality, the converter must agree with sox's rate -v to within 1e-7, away from
// the edges of the stream.
TEST(LinearPCMConverterTest, ResamplingAtTheHighestQualityMatchesSoxRateV) {
	ASSERT_TRUE(sHasTool("sox")) << "the linear PCM tests need sox";
	const SKind& f64 = kKinds[10];
	constexpr std::size_t kFrames = 20000;
	std::vector<double> input = sSineFrames(kFrames, 44100.0);
	std::vector<std::uint8_t> inputBytes = sEncode(f64, input, 1, false)[0];
	std::string soxOutput;
	// sox reads raw 64-bit float little-endian mono at 44100 Hz and writes raw audio at 48000 Hz.
	// No output encoding is given, so sox writes the input's, which sDoubles reads back.
	ASSERT_EQ(sRunTool({"sox", "-t", "raw", "-e", "floating-point", "-b", "64",   "-L", "-c", "1", "-r", "44100",
	                    "-",   "-t", "raw", "-r", "48000",          "-",  "rate", "-v"},
	                   std::string(inputBytes.begin(), inputBytes.end()), &soxOutput),
	          0);
	std::vector<double> expected = sDoubles(std::vector<std::uint8_t>(soxOutput.begin(), soxOutput.end()));

	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(f64, 1, false, 44100.0), sDescription(f64, 1, false, 48000.0));
	ASSERT_TRUE(converter);
	ASSERT_EQ(converter->setSampleRateConverterQuality(LinearPCMConverter::kQualityMax), 0);
	SFrameFeeder feeder = sFeeder(*converter, {inputBytes});
	LinearPCMConverter::Status status = -1;
	std::vector<double> resampled = sDoubles(sFillAll(*converter, feeder, &status, 1000)[0]);
	EXPECT_EQ(status, 0);
	// The whole filter tail is handed out at the end: as many frames as the
	// rate ratio makes.
	EXPECT_EQ(resampled.size(), std::size_t(double(kFrames) * 48000.0 / 44100.0 + 0.5));
	// Worked count: 20000 * 48000 / 44100 = 21768.7, which rounds to 21769. sox must produce the
	// same number of frames for the frame-by-frame comparison.
	ASSERT_EQ(resampled.size(), expected.size());
	double largest = 0.0;
	// The first and last 1000 frames are left out, where the filters meet the edges of the stream.
	for (std::size_t i = 1000; i + 1000 < resampled.size(); i++)
		largest = std::max(largest, std::fabs(resampled[i] - expected[i]));
	EXPECT_LT(largest, 1e-7);
	// The quality value just above kQualityMax is refused.
	EXPECT_EQ(converter->setSampleRateConverterQuality(LinearPCMConverter::kQualityMax + 1),
	          AudioConverter::kStatusBadPropertyValue);
}

// After the stream ends, the converter stays ended until reset. reset drops whatever it held, so
// the stream plays again from the start.
TEST(LinearPCMConverterTest, ResetForgetsTheEndAndHeldFrames) {
	const SKind& s16 = kKinds[2];
	std::vector<double> frames = {0.5, -0.5, 0.25};
	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(s16, 1, false), sDescription(s16, 1, false));
	ASSERT_TRUE(converter);
	SFrameFeeder feeder = sFeeder(*converter, sEncode(s16, frames, 1, false));
	// Three mono S16 frames are six bytes.
	EXPECT_EQ(sFillAll(*converter, feeder)[0].size(), 6u);
	// Ended: no further pull until reset.
	std::uint32_t callsAtEnd = feeder.mCalls;
	// A fill after the end writes nothing and, as checked next, does not call the proc.
	EXPECT_TRUE(sFillAll(*converter, feeder)[0].empty());
	EXPECT_EQ(feeder.mCalls, callsAtEnd);
	converter->reset();
	// The feeder is rewound as well. Otherwise it would report no frames left and the replay would
	// end at once.
	feeder.mFrame = 0;
	EXPECT_EQ(sFillAll(*converter, feeder)[0], sEncode(s16, frames, 1, false)[0]);
}

// A failing proc status is returned from fill with the frames already converted kept in the
// output, and the stream carries on once the proc succeeds again.
TEST(LinearPCMConverterTest, ProcStatusEndsTheFillAndKeepsTheFramesWritten) {
	const SKind& s16 = kKinds[2];
	std::vector<double> frames(50, 0.25);
	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(s16, 1, false), sDescription(s16, 1, false));
	ASSERT_TRUE(converter);
	SFrameFeeder feeder = sFeeder(*converter, sEncode(s16, frames, 1, false));
	// Runs of 10 frames, failing at frame 20. The first fill gets 10 and 10 frames and then the
	// failure, so 20 frames, 40 bytes, are written.
	feeder.mRuns = {10};
	feeder.mFailAt = 20;
	feeder.mFailure = LinearPCMConverter::Status(sAudioCode("fail"));
	LinearPCMConverter::Status status = 0;
	std::vector<std::uint8_t> converted = sFillAll(*converter, feeder, &status)[0];
	EXPECT_EQ(status, LinearPCMConverter::Status(sAudioCode("fail")));
	EXPECT_EQ(converted.size(), 40u);
	// The stream did not end: once the proc gives frames again, they come.
	feeder.mFailAt = std::numeric_limits<std::size_t>::max();
	// The remaining 30 frames, 60 bytes, follow, and then the stream ends with status 0.
	EXPECT_EQ(sFillAll(*converter, feeder, &status)[0].size(), 60u);
	EXPECT_EQ(status, 0);
}

// fill refuses bad arguments with a status, and also refuses a proc that claims more frames than
// its buffers hold.
TEST(LinearPCMConverterTest, BadBuffersGiveStatuses) {
	const SKind& s16 = kKinds[2];
	std::unique_ptr<LinearPCMConverter> converter =
	    sMakeConverter(sDescription(s16, 2, true), sDescription(s16, 2, true));
	ASSERT_TRUE(converter);
	std::vector<std::uint8_t> memory(64);
	SFrameFeeder feeder = sFeeder(*converter, {std::vector<std::uint8_t>(40), std::vector<std::uint8_t>(40)});

	AudioBuffer one[] = {{1, 64, memory.data()}};
	std::uint32_t frameCount = 10;
	// Planar stereo needs two output buffers, so one is refused and frameCount comes back as 0.
	EXPECT_EQ(converter->fill(SFrameFeeder::sProc, &feeder, frameCount, one, 1), AudioConverter::kStatusBadParameter);
	EXPECT_EQ(frameCount, 0u);
	// One output buffer has no memory.
	AudioBuffer noMemory[] = {{1, 64, memory.data()}, {1, 64, nullptr}};
	frameCount = 10;
	EXPECT_EQ(converter->fill(SFrameFeeder::sProc, &feeder, frameCount, noMemory, 2),
	          AudioConverter::kStatusBadParameter);
	AudioBuffer two[] = {{1, 32, memory.data()}, {1, 32, memory.data() + 32}};
	frameCount = 10;
	// No proc at all.
	EXPECT_EQ(converter->fill(nullptr, &feeder, frameCount, two, 2), AudioConverter::kStatusBadParameter);

	// A proc whose buffers hold fewer bytes than the frames it claims.
	auto shortProc = [](std::uint32_t& count, AudioBuffer* buffers, std::uint32_t bufferCount, void* userData) {
		// The user data is the byte pointer itself. Each buffer gets 2 bytes, one S16 sample, but
		// the count claims 5 frames.
		auto* bytes = static_cast<std::uint8_t*>(userData);
		for (std::uint32_t i = 0; i < bufferCount; i++)
			buffers[i] = {1, 2, bytes};
		count = 5;
		return LinearPCMConverter::Status(0);
	};
	frameCount = 10;
	// The short input is refused with kStatusBadPacketDescription: nothing is written and the
	// output buffer's byte size is set to 0.
	EXPECT_EQ(converter->fill(shortProc, memory.data(), frameCount, two, 2),
	          AudioConverter::kStatusBadPacketDescription);
	EXPECT_EQ(frameCount, 0u);
	EXPECT_EQ(two[0].mByteSize, 0u);
}

} // namespace
} // namespace LinearPCMConverterTests

} // namespace Platform
