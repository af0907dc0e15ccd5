// The format converter as the pipelines use it: every pair of the pipelines'
// PCM formats converts to the exact values, 8-bit offset binary comes back
// bit for bit through every format, one channel goes to both of two, and the
// wrapper stands aside for the unit it wraps in the log, the reset walk and
// the release cascade.
#include "CAudioConverterAudioMPU.h"
#include "CConverterAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CConverterAudioMPUTests {

namespace {

// Checks the converter by building the expected bytes independently and comparing them with what
// it produces. SKind describes how a sample kind lays out its bytes, and sShape turns that into a
// format. sHeldValue first cuts each 32-bit test sample down to what the input kind can hold
// exactly. sEncode, through sAppendSample, then writes those values as input bytes and also as the
// expected output bytes. SConverterChain links a byte source to a converter set up between the two
// formats, and sPullAll drains it. The later tests cover the round trip, mono duplication,
// identical formats, logging, reset, release and failed setup.
class CConverterAudioMPUTest : public SProcessorTest {};

struct SKind {
	const char* mName;
	OSType mCodec;
	UInt8 mBits;
	bool mBigEndian;
	bool mOffsetBinary;
};

// The later tests pick entries by index (0 is U8, 2 is S16LE, 8 is F32LE), so the order here must
// stay as it is.
const SKind kKinds[] = {
    {"U8", CAudioTrackMediaInfo::kCodecTypeIDPCM, 8, false, true},
    {"S8", CAudioTrackMediaInfo::kCodecTypeIDPCM, 8, false, false},
    {"S16LE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, false, false},
    {"S16BE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, true, false},
    {"S24LE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 24, false, false},
    {"S24BE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 24, true, false},
    {"S32LE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 32, false, false},
    {"S32BE", CAudioTrackMediaInfo::kCodecTypeIDPCM, 32, true, false},
    {"F32LE", CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, 32, false, false},
    {"F32BE", CAudioTrackMediaInfo::kCodecTypeIDFloatPCM, 32, true, false},
};

SFormatShape sShape(const SKind& kind, UInt16 channels, bool planar, Float32 rate = 44100.0f) {
	SFormatShape shape;
	shape.mCodec = kind.mCodec;
	shape.mBits = kind.mBits;
	shape.mRate = rate;
	shape.mChannels = channels;
	shape.mInterleaved = !planar;
	shape.mBigEndian = kind.mBigEndian;
	shape.mOffsetBinary = kind.mOffsetBinary;
	return shape;
}

// The test's own model of a sample's bytes: the value x (full scale ±1.0)
// held exactly, or rounded to the nearest integer (ties to even) and
// clipped.
void sAppendSample(const SKind& kind, double x, std::vector<UInt8>& bytes) {
	// The word is 64 bits wide, so a negative integer keeps its two's-complement low bytes, and
	// only those bytes are written.
	UInt64 word = 0;
	if (kind.mCodec == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM) {
		word = std::bit_cast<UInt32>(float(x));
	} else {
		// The scale is 2^(bits-1), so 16 bits gives 32768. An input of 1.0 clamps to 32767 and an
		// input of -1.0 gives -32768.
		double scale = std::ldexp(1.0, kind.mBits - 1);
		word = UInt64(SInt64(std::clamp(std::nearbyint(x * scale), -scale, scale - 1.0)));
		// Flipping bit 7 of the single written byte maps signed -128..127 onto 0..255, so 0 is
		// stored as 0x80.
		if (kind.mOffsetBinary)
			word ^= 0x80;
	}
	// Big-endian kinds write the most significant byte first. For 24 bits the shifts are 16, 8 and
	// 0 instead of 0, 8 and 16.
	UInt32 byteCount = kind.mBits / 8;
	for (UInt32 i = 0; i < byteCount; i++)
		bytes.push_back(UInt8(word >> (kind.mBigEndian ? 8 * (byteCount - 1 - i) : 8 * i)));
}

// The value the kind keeps of a 32-bit sample (full scale 2^31).
double sHeldValue(const SKind& kind, SInt32 sample) {
	// Maps the sample into [-1, 1), with 2^31 as full scale.
	double x = std::ldexp(double(sample), -31);
	if (kind.mCodec == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
		return double(float(x));
	// Flooring keeps only bits-1 fraction bits, so the input bytes stay exact. For example,
	// 0x00818000 at 16 bits scales to 129.5 and is floored to 129. A narrower output then rounds
	// that value in sAppendSample, where ties go to even.
	return std::ldexp(std::floor(std::ldexp(x, kind.mBits - 1)), 1 - kind.mBits);
}

std::vector<std::vector<UInt8>> sEncode(const SKind& kind, const std::vector<double>& samples, UInt32 channels,
                                        bool planar) {
	// Planar output gives one buffer per channel and sends sample i to buffer i % channels.
	// Interleaved output keeps every sample, in order, in a single buffer.
	std::vector<std::vector<UInt8>> buffers(planar ? channels : 1);
	for (std::size_t i = 0; i < samples.size(); i++)
		sAppendSample(kind, samples[i], buffers[planar ? (i % channels) : 0]);
	return buffers;
}

// A source of the bytes feeding a converter set up from the source's format
// to the output's.
struct SConverterChain {
	SConverterChain(const SFormatShape& in, const SFormatShape& out, std::vector<std::vector<UInt8>> bytes)
	    : mInput(sMakeFormat(in)), mOutput(sMakeFormat(out)), mSource(new CPCMTestSourceMPU(*mInput, std::move(bytes))),
	      mConverter(new CConverterAudioMPU) {
		// The source is connected only when setup succeeds, which decides who deletes it.
		mSetupError = mConverter->setup(*mInput, *mOutput);
		if (mSetupError == 0)
			mConverter->setAudioTrackInSource(0, mSource, 0);
	}
	~SConverterChain() {
		// The converter releases the source once it is connected.
		delete mConverter;
		if (mSetupError != 0)
			delete mSource;
	}

	// The declaration order matters: mSource's initializer dereferences mInput, so mInput must be
	// built first.
	std::unique_ptr<CAudioTrackMediaInfo> mInput;
	std::unique_ptr<CAudioTrackMediaInfo> mOutput;
	CPCMTestSourceMPU* mSource;
	CConverterAudioMPU* mConverter;
	UInt64 mSetupError = 0;
};

// The fixed values always come first, so fewer than nine are never returned. After them, a
// generator with a fixed seed fills in the rest, which keeps every run repeatable.
std::vector<SInt32> sTestSamples(std::size_t count) {
	std::vector<SInt32> samples = {std::numeric_limits<SInt32>::min(),
	                               std::numeric_limits<SInt32>::max(),
	                               0,
	                               -1,
	                               0x00808000,
	                               0x00818000,
	                               -0x00808000,
	                               0x7FFF8000,
	                               0x00000080};
	std::mt19937 generator(104);
	std::uniform_int_distribution<SInt32> distribution(std::numeric_limits<SInt32>::min(),
	                                                   std::numeric_limits<SInt32>::max());
	while (samples.size() < count)
		samples.push_back(distribution(generator));
	return samples;
}

// There are 10 × 10 kinds × 2 × 2 layouts, which makes 400 chains, each fed 1500 stereo frames.
// The held values depend on the input kind, so they are computed once per input kind.
TEST_F(CConverterAudioMPUTest, EveryPCMPairConvertsToTheExactValues) {
	std::vector<SInt32> samples = sTestSamples(2 * 1500);
	for (const SKind& in : kKinds) {
		std::vector<double> held(samples.size());
		for (std::size_t i = 0; i < samples.size(); i++)
			held[i] = sHeldValue(in, samples[i]);
		for (const SKind& out : kKinds) {
			for (bool inPlanar : {false, true}) {
				for (bool outPlanar : {false, true}) {
					SCOPED_TRACE(testing::Message() << in.mName << (inPlanar ? " planar" : "") << " to " << out.mName
					                                << (outPlanar ? " planar" : ""));
					SConverterChain chain(sShape(in, 2, inPlanar), sShape(out, 2, outPlanar),
					                      sEncode(in, held, 2, inPlanar));
					// An ASSERT here stops the whole test at the first pair that fails to set up.
					ASSERT_EQ(chain.mSetupError, 0u);
					SPulled pulled = sPullAll(*chain.mConverter, *chain.mOutput);
					EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
					EXPECT_TRUE(pulled.mBuffers == sEncode(out, held, 2, outPlanar));
				}
			}
		}
	}
	// Not one of the 400 conversions may log an error.
	EXPECT_TRUE(errors().empty());
}

TEST_F(CConverterAudioMPUTest, EightBitOffsetBinaryComesBackBitExactThroughEveryFormat) {
	std::vector<UInt8> every8BitValue(2 * 256);
	// Because 7 is odd, i * 7 mod 256 runs through all 256 byte values in each block of 256
	// indices. This means each byte value appears twice across the 512 bytes.
	for (std::size_t i = 0; i < every8BitValue.size(); i++)
		every8BitValue[i] = UInt8(i * 7);
	const SKind& u8 = kKinds[0];
	for (const SKind& between : kKinds) {
		for (bool planar : {false, true}) {
			SCOPED_TRACE(testing::Message() << "through " << between.mName << (planar ? " planar" : ""));
			SFormatShape original = sShape(u8, 2, false);
			SFormatShape middle = sShape(between, 2, planar);
			// The original shape is interleaved, so it takes a single buffer.
			SConverterChain there(original, middle, {every8BitValue});
			ASSERT_EQ(there.mSetupError, 0u);
			SPulled converted = sPullAll(*there.mConverter, *there.mOutput);
			// The middle stage's output buffers, one per channel when planar, become the return
			// chain's input.
			SConverterChain back(middle, original, converted.mBuffers);
			ASSERT_EQ(back.mSetupError, 0u);
			EXPECT_EQ(sPullAll(*back.mConverter, *back.mOutput).mBuffers[0], every8BitValue);
		}
	}
}

TEST_F(CConverterAudioMPUTest, MonoIsDuplicatedToBothStereoChannels) {
	std::vector<Float32> mono = {0.5f, -0.25f, 1.0f, -1.0f, 0.125f};
	const SKind& s16 = kKinds[2];
	const SKind& f32 = kKinds[8];
	for (bool planar : {false, true}) {
		SCOPED_TRACE(planar ? "planar" : "interleaved");
		SFormatShape in = sShape(f32, CAudioTrackMediaInfo::kChannelsMono, false);
		SConverterChain chain(in, sShape(s16, CAudioTrackMediaInfo::kChannelsStereo, planar), {sFloatBytes(mono)});
		ASSERT_EQ(chain.mSetupError, 0u);
		std::vector<double> stereo;
		for (Float32 sample : mono)
			stereo.insert(stereo.end(), {double(sample), double(sample)});
		// The expected bytes come from the same model, so 1.0 becomes 32767 and -1.0 becomes
		// -32768 on both channels.
		EXPECT_EQ(sPullAll(*chain.mConverter, *chain.mOutput).mBuffers, sEncode(s16, stereo, 2, planar));
	}
}

TEST_F(CConverterAudioMPUTest, EqualFormatsStillConvertAsAPlainCopy) {
	std::vector<Float32> samples = {0.5f, -0.25f, 0.75f, -1.0f};
	SFormatShape shape;
	// Both ends use the default shape, so setup is given equal formats and the samples must come
	// back unchanged.
	SConverterChain chain(shape, shape, {sFloatBytes(samples)});
	ASSERT_EQ(chain.mSetupError, 0u);
	EXPECT_EQ(sFloats(sPullAll(*chain.mConverter, *chain.mOutput).mBuffers[0]), samples);
}

TEST_F(CConverterAudioMPUTest, WrappedUnitStandsInItsPlaceInTheLog) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 1, 10);
	auto* converter = new CConverterAudioMPU;
	auto* output = new CTestOutputMPU(lives, "output", 1);
	std::unique_ptr<CAudioTrackMediaInfo> in = sMakeFormat({});
	SFormatShape outShape;
	outShape.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM;
	outShape.mBits = 16;
	outShape.mRate = 48000.0f;
	std::unique_ptr<CAudioTrackMediaInfo> out = sMakeFormat(outShape);
	ASSERT_EQ(converter->setup(*in, *out), 0u);
	converter->setAudioTrackInSource(0, source, 0);
	output->setAudioTrackInSource(0, converter, 0);
	// The log is cleared so that only the lines from logPipelines are compared.
	clearLog();
	output->logPipelines();
	std::vector<std::string> expected = {
	    "\tAudio Pipeline 1:",
	    "\t\tsource track 0",
	    "\t\tAudio Converter:",
	    "\t\t\tInput Format: " + sUTF8(in->getFormatDescription(true, true, true, true, true, true)),
	    "\t\t\tOutput Format: " + sUTF8(out->getFormatDescription(true, true, true, true, true, true)),
	    "\t\toutput input 0",
	};
	EXPECT_EQ(messages(), expected);
	// The formats the builder matched are the wrapper's own.
	EXPECT_EQ(converter->getAudioTrackInFormats(0).getFirst()->getSampleRate(false), 44100.0f);
	EXPECT_EQ(converter->getAudioTrackOutFormats(0).getFirst()->getSampleRate(false), 48000.0f);

	// Resetting the converter reaches the source: only "source" is recorded. The converter itself
	// and the unit it wraps are not tracked by lives.
	converter->resetPipeline();
	EXPECT_EQ(lives.mResets, (std::vector<std::string>{"source"}));
	// Deleting the output alone releases the whole chain. The output is destroyed first, then the
	// source.
	delete output;
	EXPECT_TRUE(lives.mAlive.empty());
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"output", "source"}));
}

TEST_F(CConverterAudioMPUTest, FailedSetupKeepsNoWrappedUnit) {
	// Two channels to one has no defined mix: the converter cannot be made,
	// and the builder reports that it does not know how to connect.
	std::unique_ptr<CAudioTrackMediaInfo> stereo = sMakeFormat({.mChannels = CAudioTrackMediaInfo::kChannelsStereo});
	std::unique_ptr<CAudioTrackMediaInfo> mono = sMakeFormat({});
	CConverterAudioMPU converter;
	EXPECT_EQ(converter.setup(*stereo, *mono), sMakeOSStatusError(SInt32(sFourCharCode("fmt!"))));
	// Reading with no wrapped unit fires exactly one check, which the catcher counts, and the read
	// answers kNilValueError.
	SProcessorCheckCatcher catcher;
	SMPUReadInfo readInfo;
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*mono));
	EXPECT_EQ(converter.readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kNilValueError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

} // namespace
} // namespace CConverterAudioMPUTests
