// The two-to-one mixer: when it is needed, (left + right) × 0.5 in single
// precision, the input's time stamped on the caller's array, errors of the
// input passed on with the caller's array untouched, and its log line.
#include "CMixerAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMixerAudioMPUTests {

namespace {

// Fixture for the tests that read the log or build a chain.
class CMixerAudioMPUTest : public SProcessorTest {};

// The cases differ in their high byte, yet mixing is needed only for two channels in and one out;
// six to one and one to two are not the mixer's.
TEST(CMixerAudioMPU, MixingIsNeededFromTwoChannelsToOne) {
	struct SCase {
		UInt16 mSource;
		UInt16 mDestination;
		bool mNeeded;
	};
	const SCase cases[] = {
	    {0x0102, 0x0001, true},  {0x0002, 0x0002, false}, {0x0002, 0x0101, true},
	    {0x0106, 0x0001, false}, {0x0001, 0x0001, false}, {0x0001, 0x0002, false},
	};
	for (const SCase& testCase : cases) {
		// Prints the pair of codes in hex when a case fails.
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource << " to " << testCase.mDestination);
		EXPECT_EQ(CMixerAudioMPU::isMixingNeeded(testCase.mSource, testCase.mDestination), testCase.mNeeded);
	}
}

// Builds source to mixer using the mixer's own working formats with the rate fixed at 44100, so
// the formats match on both sides of the connection.
struct SMixerChain {
	SMixerChain(const std::vector<Float32>& left, const std::vector<Float32>& right) {
		mMixer = new CMixerAudioMPU;
		// The format lists point into the mixer's records, so a copy is taken before its rate is
		// changed.
		mInput = sMakeFormat(*mMixer->getAudioTrackInFormats(0).getFirst());
		mInput->setSampleRate(44100.0f);
		mOutput = sMakeFormat(*mMixer->getAudioTrackOutFormats(0).getFirst());
		mOutput->setSampleRate(44100.0f);
		mSource = new CPCMTestSourceMPU(*mInput, {sFloatBytes(left), sFloatBytes(right)});
		mMixer->setAudioTrackInFormat(0, *mInput);
		mMixer->setAudioTrackOutFormat(0, *mOutput);
		mMixer->setAudioTrackInSource(0, mSource, 0);
	}
	// The mixer owns the source through the connection, so deleting the mixer frees both.
	~SMixerChain() { delete mMixer; }

	static std::unique_ptr<CAudioTrackMediaInfo> sMakeFormat(const CAudioTrackMediaInfo& format) {
		auto copy = std::make_unique<CAudioTrackMediaInfo>(nullptr);
		*copy = format;
		return copy;
	}

	CMixerAudioMPU* mMixer;
	CPCMTestSourceMPU* mSource;
	std::unique_ptr<CAudioTrackMediaInfo> mInput;
	std::unique_ptr<CAudioTrackMediaInfo> mOutput;
};

// Expected values are computed in single precision like the mixer; the two asserts confirm that 1
// and -1 give 0 and that 1 and 1 give 1.
TEST_F(CMixerAudioMPUTest, OutputIsTheMeanOfLeftAndRight) {
	std::vector<Float32> left = {1.0f, 1.0f, 0.5f, -0.75f, 0.0f, 1e-8f};
	std::vector<Float32> right = {-1.0f, 1.0f, 0.25f, -0.25f, 0.0f, 3e-8f};
	std::vector<Float32> expected;
	for (std::size_t i = 0; i < left.size(); i++)
		expected.push_back((left[i] + right[i]) * 0.5f);
	ASSERT_EQ(expected[0], 0.0f);
	ASSERT_EQ(expected[1], 1.0f);
	SMixerChain chain(left, right);
	SPulled pulled = sPullAll(*chain.mMixer, *chain.mOutput);
	EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
	// Mono output, so everything arrives in one buffer.
	ASSERT_EQ(pulled.mBuffers.size(), 1u);
	EXPECT_EQ(sFloats(pulled.mBuffers[0]), expected);
}

TEST_F(CMixerAudioMPUTest, CallerArrayTakesTheInputsTime) {
	// The array kept whatever time it had before, and the fades placed by
	// that time landed in the wrong place.
	std::vector<Float32> samples(3000, 0.5f);
	SMixerChain chain(samples, samples);
	// From 100 of 3000 frames, 2900 remain: four reads of 700 and one of 100, stamped 100, 800,
	// 1500, 2200 and 2900.
	chain.mSource->mFramesPerRead = 700;
	CTimeInfo start(CTimeInfo::kFormatSamples, 100, 44100.0f);
	SPulled pulled = sPullAll(*chain.mMixer, *chain.mOutput, {SMPUReadRequest::kModeFromPosition, &start});
	ASSERT_EQ(pulled.mTimes.size(), 5u);
	for (std::size_t i = 0; i < pulled.mTimes.size(); i++)
		EXPECT_EQ(pulled.mTimes[i].getSampleCount(), 100u + (700u * i));
	EXPECT_EQ(pulled.mFrameCounts.back(), 100u);
}

TEST_F(CMixerAudioMPUTest, InputErrorsLeaveTheCallersArrayUntouched) {
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), 7);
	// mFailAt 0 fails the first read with kFailure, while UInt64(-1) never fails, so the empty
	// source answers end of data.
	for (UInt64 error : {CMPU::kEndOfDataError, kFailure}) {
		SCOPED_TRACE(error);
		SMixerChain chain({}, {});
		chain.mSource->mFailAt = (error == kFailure) ? 0 : UInt64(-1);
		chain.mSource->mFailure = kFailure;
		std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*chain.mOutput));
		// A preset of 2 frames in 8 bytes, which must survive either error.
		data->getMainAudioData()->setUsedByteCount(8);
		data->getMainAudioData()->setFrameCount(2);
		SMPUReadInfo readInfo;
		EXPECT_EQ(chain.mMixer->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), error);
		EXPECT_EQ(data->getMainAudioData()->getFrameCount(), 2u);
		EXPECT_EQ(data->getMainAudioData()->getUsedByteCount(), 8u);
	}
}

// The mixer works on 32-bit planar float stereo at any rate and gives mono; logging at indent 1
// puts one tab before its line.
TEST_F(CMixerAudioMPUTest, WorkingFormatsAndLogLine) {
	CMixerAudioMPU mixer;
	const CAudioTrackMediaInfo& in = *mixer.getAudioTrackInFormats(0).getFirst();
	const CAudioTrackMediaInfo& out = *mixer.getAudioTrackOutFormats(0).getFirst();
	EXPECT_EQ(in.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(in.getBitDepth(), 32);
	EXPECT_EQ(in.getSampleRate(false), CAudioTrackMediaInfo::kSampleRateAny);
	EXPECT_EQ(in.getChannels(), 2);
	EXPECT_FALSE(in.getDataIsInterleaved());
	EXPECT_EQ(out.getChannels(), 1);
	mixer.logInstance(CMPU::kTrackKindAudio, 0, 1);
	EXPECT_EQ(messages(), std::vector<std::string>{"\tMixer Audio MPU (2 to 1 channels)"});
}

} // namespace
} // namespace CMixerAudioMPUTests
