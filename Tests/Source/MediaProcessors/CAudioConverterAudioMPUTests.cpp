// The platform converter unit: 44.1 kHz to 48 kHz delivers the source's
// frames times the rate ratio and matches sox's "rate -v" away from the
// edges, positions and read infos follow the reads, reset pulls the source
// again, failures of the source come back whole and win over the end of the
// data, and a pair without a converter logs both stream descriptions.
#include "CAudioConverterAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioConverterAudioMPUTests {

namespace {

class CAudioConverterAudioMPUTest : public SProcessorTest {};

// A source feeding a converter unit.
struct SUnitChain {
	// Builds both formats from their shapes, a test source over the given bytes, and the
	// converter. The setup result goes into mSetupError for each test to check, rather than being
	// asserted here.
	SUnitChain(const SFormatShape& in, const SFormatShape& out, std::vector<std::vector<UInt8>> bytes)
	    : mInput(sMakeFormat(in)), mOutput(sMakeFormat(out)), mSource(new CPCMTestSourceMPU(*mInput, std::move(bytes))),
	      mConverter(new CAudioConverterAudioMPU) {
		mSetupError = mConverter->setup(*mInput, *mOutput);
		mConverter->setAudioTrackInSource(0, mSource, 0);
		// The source counts its own destruction into mSourceDestroyed. Members outlive the
		// destructor body, so the pointer stays valid while the converter is deleted.
		mSource->mDestroyedCount = &mSourceDestroyed;
	}
	// Only the converter is deleted here; mSource is never deleted by the chain itself.
	~SUnitChain() { delete mConverter; }

	// Declared before mSource and mConverter because members are built in declaration order and
	// the initializer list dereferences mInput when it makes the source.
	std::unique_ptr<CAudioTrackMediaInfo> mInput;
	std::unique_ptr<CAudioTrackMediaInfo> mOutput;
	CPCMTestSourceMPU* mSource;
	CAudioConverterAudioMPU* mConverter;
	UInt64 mSetupError = 0;
	int mSourceDestroyed = 0;
};

// Test signal of a 440 Hz tone at 0.5 plus a 5000 Hz tone at 0.25 with phase 0.3, so peaks stay
// under 0.75. frameCount counts values, not frames: callers pass frames times channels, so
// interleaved channels take consecutive points of one wave.
std::vector<Float32> sSine(std::size_t frameCount, double sampleRate) {
	std::vector<Float32> frames(frameCount);
	for (std::size_t i = 0; i < frameCount; i++)
		frames[i] = Float32((0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / sampleRate)) +
		                    (0.25 * std::sin((2.0 * M_PI * 5000.0 * double(i) / sampleRate) + 0.3)));
	return frames;
}

// Pipes the samples through sox as raw little-endian 32-bit float at 44100 Hz and reads raw 48000
// Hz output back through the very high quality rate effect. A nonzero exit fails the test, but
// whatever sox wrote is still returned.
std::vector<Float32> sSoxRateV(const std::vector<Float32>& input, UInt32 channels) {
	std::vector<UInt8> bytes = sFloatBytes(input);
	std::string output;
	EXPECT_EQ(sRunTool({"sox", "-t",    "raw", "-e",   "floating-point",
	                    "-b",  "32",    "-L",  "-c",   std::to_string(channels),
	                    "-r",  "44100", "-",   "-t",   "raw",
	                    "-r",  "48000", "-",   "rate", "-v"},
	                   std::string(bytes.begin(), bytes.end()), &output),
	          0);
	return sFloats(std::vector<UInt8>(output.begin(), output.end()));
}

TEST_F(CAudioConverterAudioMPUTest, From44100To48000DeliversTheRatioOfFramesAndMatchesSoxRateV) {
	// Without sox the test fails instead of being skipped.
	ASSERT_TRUE(sHasTool("sox")) << "the rate conversion tests need sox";
	struct SCase {
		const char* mName;
		UInt32 mFrames;
		UInt16 mChannels;
		bool mPlanarOutput;
		UInt32 mFramesPerRead;
	};
	// Cases cover large reads, an odd frame count read in odd chunks so reads end mid-way, and
	// interleaved stereo input to planar output.
	const SCase cases[] = {
	    {"MonoInLargeReads", 30000, 1, false, 4096},
	    {"MonoInOddReads", 22051, 1, false, 333},
	    {"StereoToPlanar", 12345, 2, true, 1000},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<Float32> input = sSine(std::size_t(testCase.mFrames) * testCase.mChannels, 44100.0);
		SFormatShape in{.mChannels = testCase.mChannels};
		SFormatShape out{.mRate = 48000.0f, .mChannels = testCase.mChannels, .mInterleaved = !testCase.mPlanarOutput};
		SUnitChain chain(in, out, {sFloatBytes(input)});
		ASSERT_EQ(chain.mSetupError, 0u);
		chain.mSource->mFramesPerRead = testCase.mFramesPerRead;
		SPulled pulled = sPullAll(*chain.mConverter, *chain.mOutput);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);

		// Rounds frames times 48000/44100 to the nearest frame. For example, 30000 gives 32653.06,
		// so 32653, and 12345 gives 13436.73, so 13437.
		UInt64 expectedFrames = UInt64(double(testCase.mFrames) * 48000.0 / 44100.0 + 0.5);
		std::vector<std::vector<Float32>> channels;
		for (const std::vector<UInt8>& buffer : pulled.mBuffers)
			channels.push_back(sFloats(buffer));
		// Planar output has one buffer per channel holding only frames. Interleaved output has one
		// buffer holding frames times channels values.
		UInt64 frames = channels[0].size() / (testCase.mPlanarOutput ? 1 : testCase.mChannels);
		EXPECT_EQ(frames, expectedFrames);

		std::vector<Float32> expected = sSoxRateV(input, testCase.mChannels);
		ASSERT_EQ(expected.size(), expectedFrames * testCase.mChannels);
		double largest = 0.0;
		// Skips 1000 frames at each end, where the two resamplers' start-up and flush are allowed
		// to differ.
		for (UInt64 frame = 1000; frame + 1000 < expectedFrames; frame++) {
			for (UInt32 channel = 0; channel < testCase.mChannels; channel++) {
				// sox output is always interleaved, so the expected index is frame times channels
				// plus channel whatever layout the converter produced.
				Float32 value = testCase.mPlanarOutput ? channels[channel][frame]
				                                       : channels[0][(frame * testCase.mChannels) + channel];
				largest =
				    std::max(largest, std::fabs(double(value) - expected[(frame * testCase.mChannels) + channel]));
			}
		}
		EXPECT_LT(largest, 1e-6);
		// The read infos add up to the whole source.
		EXPECT_NEAR(pulled.mDurationSeconds, double(testCase.mFrames) / 44100.0, 1e-4);
	}
}

TEST_F(CAudioConverterAudioMPUTest, TimesFollowAModeZeroReadAndTheFramesDelivered) {
	std::vector<Float32> input(20000, 0.25f);
	// Float input becomes 16-bit PCM at the same rate, so frames delivered equal frames read and
	// positions can be counted exactly.
	SUnitChain chain({}, {.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 16}, {sFloatBytes(input)});
	ASSERT_EQ(chain.mSetupError, 0u);
	// Starts at sample 1000. Each time must equal the previous one plus the frames delivered, and
	// the total must reach 20000, the remaining 19000 frames.
	CTimeInfo position(CTimeInfo::kFormatSamples, 1000, 44100.0f);
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &position};
	SPulled pulled = sPullAll(*chain.mConverter, *chain.mOutput, seek);
	ASSERT_GE(pulled.mTimes.size(), 2u);
	UInt64 expectedPosition = 1000;
	for (std::size_t i = 0; i < pulled.mTimes.size(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(pulled.mTimes[i].getSampleCount(), expectedPosition);
		EXPECT_EQ(pulled.mTimes[i].getSampleRate(), 44100.0f);
		expectedPosition += pulled.mFrameCounts[i];
	}
	EXPECT_EQ(expectedPosition, 20000u);
	// Only the first pull seeks.
	ASSERT_FALSE(chain.mSource->mModes.empty());
	EXPECT_EQ(chain.mSource->mModes[0], UInt32(SMPUReadRequest::kModeFromPosition));
	for (std::size_t i = 1; i < chain.mSource->mModes.size(); i++)
		EXPECT_EQ(chain.mSource->mModes[i], UInt32(SMPUReadRequest::kModeNext));
}

TEST_F(CAudioConverterAudioMPUTest, ResetPullsTheSourceAgainAfterItEnded) {
	std::vector<Float32> input = {0.5f, -0.5f, 0.25f};
	SUnitChain chain({}, {}, {sFloatBytes(input)});
	ASSERT_EQ(chain.mSetupError, 0u);
	SPulled first = sPullAll(*chain.mConverter, *chain.mOutput);
	EXPECT_EQ(sFloats(first.mBuffers[0]), input);
	// Taken at the end so a second pull can be shown not to read the source again.
	UInt32 readsAtEnd = chain.mSource->mReadCount;
	// Ended: further reads do not pull.
	EXPECT_EQ(sPullAll(*chain.mConverter, *chain.mOutput).mEnd, CMPU::kEndOfDataError);
	EXPECT_EQ(chain.mSource->mReadCount, readsAtEnd);

	// After reset, a seek to 0 must replay the same three samples and restart the times at 0.
	chain.mConverter->resetPipeline();
	EXPECT_EQ(chain.mSource->mResetCount, 1u);
	CTimeInfo start(0.0f);
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &start};
	SPulled again = sPullAll(*chain.mConverter, *chain.mOutput, seek);
	EXPECT_GT(chain.mSource->mReadCount, readsAtEnd);
	EXPECT_EQ(sFloats(again.mBuffers[0]), input);
	EXPECT_EQ(again.mTimes[0].getSampleCount(), 0u);
}

TEST_F(CAudioConverterAudioMPUTest, SourceFailureComesBackWholeAndWinsOverTheEnd) {
	// The error carries a domain in its upper bits. It must come back unchanged whether the source
	// fails with mFailAt at 0 or at 700.
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), 0x00010002);
	// Failing at once left the converter without frames, and the end of the
	// data was returned in place of the failure, which lost its domain to a
	// 32-bit status besides.
	for (UInt64 failAt : {UInt64(0), UInt64(700)}) {
		SCOPED_TRACE(failAt);
		std::vector<Float32> input(2000, 0.5f);
		SUnitChain chain({}, {.mRate = 48000.0f}, {sFloatBytes(input)});
		ASSERT_EQ(chain.mSetupError, 0u);
		chain.mSource->mFailAt = failAt;
		chain.mSource->mFailure = kFailure;
		EXPECT_EQ(sPullAll(*chain.mConverter, *chain.mOutput).mEnd, kFailure);
	}
	// A failure whose low 32 bits are 0 still fails.
	constexpr UInt64 kDomainOnly = sMakeError(sFourCharCode("Test"), 0);
	std::vector<Float32> input(100, 0.5f);
	SUnitChain chain({}, {}, {sFloatBytes(input)});
	chain.mSource->mFailAt = 0;
	chain.mSource->mFailure = kDomainOnly;
	EXPECT_EQ(sPullAll(*chain.mConverter, *chain.mOutput).mEnd, kDomainOnly);
}

TEST_F(CAudioConverterAudioMPUTest, EndOfDataOfAnEmptySourcePassesUnchanged) {
	// An empty source must return end of data with no buffers' times and no logged errors.
	SUnitChain chain({}, {.mRate = 48000.0f}, {std::vector<UInt8>()});
	ASSERT_EQ(chain.mSetupError, 0u);
	SPulled pulled = sPullAll(*chain.mConverter, *chain.mOutput);
	EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
	EXPECT_TRUE(pulled.mTimes.empty());
	EXPECT_TRUE(errors().empty());
}

TEST_F(CAudioConverterAudioMPUTest, PairWithoutAConverterLogsBothDescriptions) {
	// Planar 16-bit PCM whose channel value is described as six channels per frame, against float
	// stereo. Setup returns the OSStatus form of the four-char code and logs the source
	// description, then the destination.
	std::unique_ptr<CAudioTrackMediaInfo> in = sMakeFormat(
	    {.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 16, .mChannels = 0x0106, .mInterleaved = false});
	std::unique_ptr<CAudioTrackMediaInfo> out = sMakeFormat({.mChannels = CAudioTrackMediaInfo::kChannelsStereo});
	CAudioConverterAudioMPU converter;
	EXPECT_EQ(converter.setup(*in, *out), sMakeOSStatusError(SInt32(sFourCharCode("fmt!"))));
	std::vector<std::string> expected = {
	    "Source ASBD:",
	    "\tSample Rate:        44100",
	    "\tFormat ID:          'lpcm'",
	    "\tFormat Flags:       0x2c",
	    "\tBytes per Packet:   2",
	    "\tFrames per Packet:  1",
	    "\tBytes per Frame:    2",
	    "\tChannels per Frame: 6",
	    "\tBits per Channel:   16",
	    "Destination ASBD:",
	    "\tSample Rate:        44100",
	    "\tFormat ID:          'lpcm'",
	    "\tFormat Flags:       0x9",
	    "\tBytes per Packet:   8",
	    "\tFrames per Packet:  1",
	    "\tBytes per Frame:    8",
	    "\tChannels per Frame: 2",
	    "\tBits per Channel:   32",
	};
	EXPECT_EQ(messages(), expected);
}

TEST_F(CAudioConverterAudioMPUTest, StreamDescriptionFollowsTheFormat) {
	struct SCase {
		const char* mName;
		SFormatShape mShape;
		UInt32 mFlags;
		UInt32 mBytesPerPacket;
	};
	// Each case gives expected flags and bytes per packet. Interleaved float stereo takes 2
	// channels of 4 bytes, planar 24-bit takes 3 bytes for one channel, and 8-bit stereo takes 2.
	const SCase cases[] = {
	    {"FloatStereo", {.mChannels = 2}, 0x9, 8},
	    {"BigEndianPlanar24",
	     {.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM,
	      .mBits = 24,
	      .mChannels = 2,
	      .mInterleaved = false,
	      .mBigEndian = true},
	     0x2E,
	     3},
	    // One channel counts as interleaved whatever the flag says.
	    {"MonoMarkedPlanar", {.mChannels = 1, .mInterleaved = false}, 0x9, 4},
	    // Offset binary is described as two's complement and flipped apart.
	    {"OffsetBinary8",
	     {.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM, .mBits = 8, .mChannels = 2, .mOffsetBinary = true},
	     0xC,
	     2},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		Platform::AudioStreamDescription description =
		    CAudioConverterAudioMPU::getStreamDescription(*sMakeFormat(testCase.mShape));
		EXPECT_EQ(description.mFormatID, Platform::AudioFormat::kLinearPCM);
		EXPECT_EQ(description.mFormatFlags, testCase.mFlags);
		EXPECT_EQ(description.mBytesPerPacket, testCase.mBytesPerPacket);
		// One frame per packet, so bytes per frame must equal bytes per packet in every case.
		EXPECT_EQ(description.mBytesPerFrame, testCase.mBytesPerPacket);
		EXPECT_EQ(description.mFramesPerPacket, 1u);
		// Bits per channel must follow the shape's bit depth exactly.
		EXPECT_EQ(description.mBitsPerChannel, testCase.mShape.mBits);
	}
}

} // namespace
} // namespace CAudioConverterAudioMPUTests
