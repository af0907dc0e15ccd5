// The analyzer output unit: per-channel peak and RMS of what it pulls, the
// all-channel values, the waveform overview it feeds, end of data and
// errors passed on without accumulating, the quiet flag set around each pull
// and put back as found, and its log lines.
#include "CApplication.h"
#include "CAudioAnalyzerOutputUnit.h"
#include "CAudioWaveformOverview.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioAnalyzerOutputUnitTests {

namespace {

class CAudioAnalyzerOutputUnitTest : public SProcessorTest {};

// Interleaves the channels' samples into the bytes of one buffer.
std::vector<UInt8> sInterleaved(const std::vector<std::vector<Float32>>& channels) {
	// Takes the frame count from the first channel, so there must be at least one channel and none
	// shorter than the first. For example, {{1, 2}, {3, 4}} becomes 1, 3, 2, 4.
	std::vector<Float32> samples;
	for (std::size_t frame = 0; frame < channels[0].size(); frame++) {
		for (const std::vector<Float32>& channel : channels)
			samples.push_back(channel[frame]);
	}
	return sFloatBytes(samples);
}

// An analyzer fed by a PCM source of the channels, connected as the
// pipeline construction would connect it.
struct SAnalyzerChain {
	// The source gets every frame in a single buffer. The analyzer is given the input format
	// before the source, the order that every test here follows.
	explicit SAnalyzerChain(const std::vector<std::vector<Float32>>& channels) {
		mFormat = sMakeFormat({.mChannels = UInt16(channels.size()), .mInterleaved = true});
		mSource = new CPCMTestSourceMPU(*mFormat, {sInterleaved(channels)});
		mAnalyzer.setAudioTrackInFormat(0, *mFormat);
		mAnalyzer.setAudioTrackInSource(0, mSource, 0);
	}

	// Steps until the analyzer answers something other than 0.
	UInt64 runToEnd(UInt32 maxSteps = 1000000) {
		// Returns the first non-zero answer, which is kEndOfDataError when a run ends normally. It
		// returns 0 only if maxSteps pass without one. mSeconds keeps adding each step's read
		// duration and is never reset, so a second call keeps adding to it.
		for (UInt32 step = 0; step < maxSteps; step++) {
			SMPUReadInfo readInfo;
			CTimeInfo videoDuration(0.0f);
			UInt64 error = mAnalyzer.processNextStep(&readInfo, &videoDuration);
			if (error != 0)
				return error;
			mSeconds += readInfo.mDuration.getSecondCount();
		}
		return 0;
	}

	CAudioAnalyzerOutputUnit mAnalyzer;
	CPCMTestSourceMPU* mSource;
	std::unique_ptr<CAudioTrackMediaInfo> mFormat;
	Float64 mSeconds = 0.0;
};

// The period is 100 frames: frames 0–49 hold level and frames 50–99 hold -level. Every sample has
// magnitude |level|, so the peak and the RMS are both exactly |level|.
std::vector<Float32> sSquareWave(std::size_t frameCount, Float32 level) {
	std::vector<Float32> samples(frameCount);
	for (std::size_t i = 0; i < frameCount; i++)
		samples[i] = ((i / 50) % 2 == 0) ? level : -level;
	return samples;
}

// 441 Hz at 44100 Hz gives 100 samples per cycle. So 44100 frames hold 441 whole cycles, and the
// RMS comes out close to level / √2.
std::vector<Float32> sSine(std::size_t frameCount, Float32 level) {
	std::vector<Float32> samples(frameCount);
	for (std::size_t i = 0; i < frameCount; i++)
		samples[i] = level * Float32(std::sin(2.0 * M_PI * 441.0 * Float64(i) / 44100.0));
	return samples;
}

struct SLevels {
	Float64 mPeak = 0.0;
	Float64 mRMS = 0.0;
};

// The levels worked out here in double precision, over the given channels.
SLevels sExpectedLevels(const std::vector<std::vector<Float32>>& channels) {
	// All samples of all the given channels are pooled into one count. The all-channel expectation
	// is therefore the RMS over every sample, and no input gives 0 rather than 0 / 0.
	SLevels levels;
	Float64 sum = 0.0;
	std::size_t count = 0;
	for (const std::vector<Float32>& channel : channels) {
		for (Float32 sample : channel) {
			levels.mPeak = std::max(levels.mPeak, Float64(std::fabs(sample)));
			sum += Float64(sample) * Float64(sample);
			count++;
		}
	}
	levels.mRMS = (count > 0) ? std::sqrt(sum / Float64(count)) : 0.0;
	return levels;
}

TEST_F(CAudioAnalyzerOutputUnitTest, MeasuresPeakAndRMSOfEachChannelAndOfAll) {
	struct SCase {
		const char* mName;
		std::vector<std::vector<Float32>> mChannels;
	};
	const SCase cases[] = {
	    {"StereoSilence", {std::vector<Float32>(5000, 0.0f), std::vector<Float32>(5000, 0.0f)}},
	    {"FullScaleSquareWave", {sSquareWave(7000, 1.0f), sSquareWave(7000, -1.0f)}},
	    {"MonoSine", {sSine(44100, 0.5f)}},
	    {"UnequalChannels", {sSine(9000, 0.25f), sSquareWave(9000, 0.75f), std::vector<Float32>(9000, -0.125f)}},
	    {"NegativePeak", {{0.1f, -0.9f, 0.3f, 0.0f}}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		SAnalyzerChain chain(testCase.mChannels);
		// Reads of 1024 frames split each case into several pulls. For example, 7000 frames are
		// six full reads plus one of 856, so the totals must hold across buffer boundaries.
		chain.mSource->mFramesPerRead = 1024;
		ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
		ASSERT_EQ(chain.mAnalyzer.getChannelCount(), testCase.mChannels.size());
		for (UInt16 channel = 0; channel < testCase.mChannels.size(); channel++) {
			SCOPED_TRACE(channel);
			SLevels expected = sExpectedLevels({testCase.mChannels[channel]});
			Float32 peak = -1.0f;
			Float32 rms = -1.0f;
			chain.mAnalyzer.getPeakRMSValues(channel, &peak, &rms);
			// The peak is compared exactly, because taking the largest magnitude of Float32
			// samples involves no rounding. Only the RMS needs a tolerance.
			EXPECT_EQ(peak, Float32(expected.mPeak));
			EXPECT_NEAR(rms, expected.mRMS, 1e-6);
		}
		SLevels expected = sExpectedLevels(testCase.mChannels);
		Float32 peak = -1.0f;
		Float32 rms = -1.0f;
		chain.mAnalyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &peak, &rms);
		EXPECT_EQ(peak, Float32(expected.mPeak));
		EXPECT_NEAR(rms, expected.mRMS, 1e-6);
		Float64 frames = Float64(testCase.mChannels[0].size());
		// The expected time is the first channel's frame count at 44100 frames per second.
		EXPECT_NEAR(chain.mSeconds, frames / 44100.0, 1e-6);
	}
}

TEST_F(CAudioAnalyzerOutputUnitTest, SilenceAndFullScaleSquareGiveTheirExactLevels) {
	struct SCase {
		const char* mName;
		Float32 mLevel;
	};
	for (const SCase& testCase : {SCase{"Silence", 0.0f}, SCase{"FullScale", 1.0f}}) {
		SCOPED_TRACE(testCase.mName);
		SAnalyzerChain chain({sSquareWave(4410, testCase.mLevel), sSquareWave(4410, testCase.mLevel)});
		ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
		Float32 peak = -1.0f;
		Float32 rms = -1.0f;
		chain.mAnalyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &peak, &rms);
		// Both RMS values are exact: every square is 0 or 1, and the square root of the mean of
		// equal squares gives back the level.
		EXPECT_EQ(peak, testCase.mLevel);
		EXPECT_EQ(rms, testCase.mLevel);
	}
}

TEST_F(CAudioAnalyzerOutputUnitTest, SmallSquaresStillCountOnceTheSumIsLarge) {
	// The sum of squares was kept in single precision: once the sum was large
	// each small square added to it was rounded away. Here a loud first
	// sample (2048, square 2^22) is followed by 2^18 samples of 0.5 (square
	// 0.25, half a unit of the sum's last place), which then added nothing,
	// and the RMS came out as 4.0 instead of 4.03. On a long file at a normal
	// level the same happens past 2^24 frames.
	constexpr UInt32 kQuietFrameCount = UInt32(1) << 18;
	std::vector<Float32> samples(kQuietFrameCount + 1, 0.5f);
	samples[0] = 2048.0f;
	SAnalyzerChain chain({samples});
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	// 4194304 is 2048². With 0.25 × 262144 = 65536, the expected value is √(4259840 / 262145) ≈
	// √16.25 ≈ 4.031.
	Float64 expected = std::sqrt((4194304.0 + (0.25 * kQuietFrameCount)) / (kQuietFrameCount + 1.0));
	Float32 peak = 0.0f;
	Float32 rms = 0.0f;
	chain.mAnalyzer.getPeakRMSValues(0, &peak, &rms);
	EXPECT_EQ(peak, 2048.0f);
	EXPECT_NEAR(rms, expected, 1e-5);
	// A null peak pointer is accepted when only the RMS is wanted. With one channel, the
	// all-channel RMS must equal channel 0's.
	chain.mAnalyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, nullptr, &rms);
	EXPECT_NEAR(rms, expected, 1e-5);
}

TEST_F(CAudioAnalyzerOutputUnitTest, AllChannelRMSWeighsEveryChannelByTheFirstChannelsFrames) {
	// A first input of one channel, then the format widens to two channels:
	// the second channel has fewer frames, but counts as many as the first.
	SAnalyzerChain chain({std::vector<Float32>(100, 0.5f)});
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	std::unique_ptr<CAudioTrackMediaInfo> stereo = sMakeFormat({.mChannels = CAudioTrackMediaInfo::kChannelsStereo});
	auto* stereoSource = new CPCMTestSourceMPU(
	    *stereo, {sInterleaved({std::vector<Float32>(300, 0.5f), std::vector<Float32>(300, 1.0f)})});
	chain.mAnalyzer.setAudioTrackInFormat(0, *stereo);
	chain.mAnalyzer.setAudioTrackInSource(0, stereoSource, 0);
	// The first source is deleted only after the analyzer has been pointed at the stereo source.
	delete chain.mSource;
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	ASSERT_EQ(chain.mAnalyzer.getChannelCount(), 2u);
	Float32 rms = 0.0f;
	// Channel 1 has only ever seen samples of 1.0, so its RMS is exactly 1.
	chain.mAnalyzer.getPeakRMSValues(1, nullptr, &rms);
	EXPECT_EQ(rms, 1.0f);
	chain.mAnalyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, nullptr, &rms);
	// (400 × 0.25 + 300 × 1.0) / (2 × 400)
	EXPECT_NEAR(rms, std::sqrt(400.0 / 800.0), 1e-6);
}

TEST_F(CAudioAnalyzerOutputUnitTest, BeforeAnyAudioTheLevelsAreZero) {
	CAudioAnalyzerOutputUnit analyzer;
	Float32 peak = -1.0f;
	Float32 rms = -1.0f;
	// With nothing measured, both the all-channel query and a query for an arbitrary channel
	// answer 0 instead of leaving the -1 placed beforehand.
	analyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &peak, &rms);
	EXPECT_EQ(peak, 0.0f);
	EXPECT_EQ(rms, 0.0f);
	peak = rms = -1.0f;
	analyzer.getPeakRMSValues(3, &peak, &rms);
	EXPECT_EQ(peak, 0.0f);
	EXPECT_EQ(rms, 0.0f);
}

TEST_F(CAudioAnalyzerOutputUnitTest, AChannelPastTheMeasuredOnesFailsTheCheck) {
	SAnalyzerChain chain(std::vector<std::vector<Float32>>{{0.5f, 0.25f}});
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	SProcessorCheckCatcher catcher;
	Float32 peak = -1.0f;
	Float32 rms = -1.0f;
	// Only channel 0 exists. Asking for channel 1 must trip exactly one check caught by the
	// catcher and still write 0 to both outputs.
	chain.mAnalyzer.getPeakRMSValues(1, &peak, &rms);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(peak, 0.0f);
	EXPECT_EQ(rms, 0.0f);
}

TEST_F(CAudioAnalyzerOutputUnitTest, ErrorsComeBackAndAddNothing) {
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), 3);
	SAnalyzerChain chain({std::vector<Float32>(3000, 0.25f)});
	// The source serves 1000 frames, then fails at frame 1000. One successful read is counted:
	// 1000 / 44100 seconds and an RMS of exactly 0.25. The repeated runToEnd checks that the
	// failure comes back again without adding samples or time.
	chain.mSource->mFramesPerRead = 1000;
	chain.mSource->mFailAt = 1000;
	chain.mSource->mFailure = kFailure;
	EXPECT_EQ(chain.runToEnd(), kFailure);
	EXPECT_EQ(chain.runToEnd(), kFailure);
	Float32 rms = 0.0f;
	chain.mAnalyzer.getPeakRMSValues(0, nullptr, &rms);
	EXPECT_EQ(rms, 0.25f);
	EXPECT_NEAR(chain.mSeconds, 1000.0 / 44100.0, 1e-9);
}

TEST_F(CAudioAnalyzerOutputUnitTest, EmptyBuffersAddNothing) {
	// A source that delivers no frames at all left channels measured with 0
	// frames, and the RMS came out as 0 / 0.
	SAnalyzerChain chain({std::vector<Float32>(10, 0.5f)});
	chain.mSource->mFramesPerRead = 0;
	SMPUReadInfo readInfo;
	// A read that yields zero frames still answers 0, but it must not create a measured channel.
	EXPECT_EQ(chain.mAnalyzer.processNextAudioBuffer(&readInfo, nullptr), 0u);
	EXPECT_EQ(chain.mAnalyzer.getChannelCount(), 0u);
	Float32 rms = -1.0f;
	chain.mAnalyzer.getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, nullptr, &rms);
	EXPECT_EQ(rms, 0.0f);
}

TEST_F(CAudioAnalyzerOutputUnitTest, NaNSamplesDoNotSpoilTheLevels) {
	SAnalyzerChain chain(std::vector<std::vector<Float32>>{{0.5f, std::numeric_limits<Float32>::quiet_NaN(), -0.5f}});
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	Float32 peak = -1.0f;
	Float32 rms = -1.0f;
	chain.mAnalyzer.getPeakRMSValues(0, &peak, &rms);
	EXPECT_EQ(peak, 0.5f);
	// The NaN is left out of the sums but not out of the count. The RMS is √((0.25 + 0.25) / 3),
	// not √(0.5 / 2), and the peak stays 0.5.
	EXPECT_NEAR(rms, std::sqrt(0.5 / 3.0), 1e-7);
}

TEST_F(CAudioAnalyzerOutputUnitTest, AnInputWithoutAChannelCountIsRefused) {
	CAudioAnalyzerOutputUnit analyzer;
	std::unique_ptr<CAudioTrackMediaInfo> format = sMakeFormat({.mChannels = CAudioTrackMediaInfo::kChannelsAny});
	auto* source = new CPCMTestSourceMPU(*sMakeFormat({}), {sFloatBytes({0.5f})});
	// The input format has no channel count, so the unit must answer kParamError before the source
	// is read at all. It logs exactly one error.
	analyzer.setAudioTrackInFormat(0, *format);
	analyzer.setAudioTrackInSource(0, source, 0);
	SMPUReadInfo readInfo;
	EXPECT_EQ(analyzer.processNextAudioBuffer(&readInfo, nullptr), kParamError);
	EXPECT_EQ(source->mReadCount, 0u);
	EXPECT_EQ(errors().size(), 1u);
}

// Notes the quiet flag at every read.
class CQuietWatchingSourceMPU : public CPCMTestSourceMPU {
public:
	using CPCMTestSourceMPU::CPCMTestSourceMPU;

	UInt64 readAudioData(UInt32 track, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		// Records the flag as it stands during the pull, then reads normally.
		mQuietAtRead.push_back(getSuppressWarningAlerts());
		return CPCMTestSourceMPU::readAudioData(track, data, readInfo, request);
	}

	std::vector<bool> mQuietAtRead;
};

TEST_F(CAudioAnalyzerOutputUnitTest, PullsQuietlyAndPutsTheQuietFlagBack) {
	for (bool quietBefore : {false, true}) {
		SCOPED_TRACE(quietBefore);
		std::unique_ptr<CAudioTrackMediaInfo> format = sMakeFormat({});
		CAudioAnalyzerOutputUnit analyzer;
		auto* source = new CQuietWatchingSourceMPU(*format, {sFloatBytes(std::vector<Float32>(10, 0.5f))});
		analyzer.setAudioTrackInFormat(0, *format);
		analyzer.setAudioTrackInSource(0, source, 0);
		// Both starting states are tried. During every read the flag must be on, and after each
		// processNextAudioBuffer, including the one ending in kEndOfDataError, it must be back to
		// quietBefore.
		setSuppressWarningAlerts(quietBefore);
		SMPUReadInfo readInfo;
		EXPECT_EQ(analyzer.processNextAudioBuffer(&readInfo, nullptr), 0u);
		EXPECT_EQ(getSuppressWarningAlerts(), quietBefore);
		EXPECT_EQ(analyzer.processNextAudioBuffer(&readInfo, nullptr), CMPU::kEndOfDataError);
		EXPECT_EQ(getSuppressWarningAlerts(), quietBefore);
		EXPECT_EQ(source->mQuietAtRead, (std::vector<bool>{true, true}));
		EXPECT_EQ(source->mModes, (std::vector<UInt32>{SMPUReadRequest::kModeNext, SMPUReadRequest::kModeNext}));
		// Put back so that the following iteration and later tests start with alerts not
		// suppressed.
		setSuppressWarningAlerts(false);
	}
}

TEST_F(CAudioAnalyzerOutputUnitTest, FeedsEveryFrameToTheWaveformOverview) {
	// 1000 frames of a stereo square wave: three whole blocks of 256 frames
	// and a pending one.
	SAnalyzerChain chain({sSquareWave(1000, 0.5f), sSquareWave(1000, -0.25f)});
	// 1000 frames = 3 × 256 + 232. Reads of 300 frames do not line up with the 256-frame blocks.
	chain.mSource->mFramesPerRead = 300;
	ASSERT_EQ(chain.runToEnd(), CMPU::kEndOfDataError);
	CAudioWaveformOverview& overview = chain.mAnalyzer.getAudioWaveformOverview();
	EXPECT_EQ(overview.getNumBlocks(), 3u);
	Float32 minimum = 0.0f;
	Float32 maximum = 0.0f;
	// Over the three whole blocks, channel 0's ±0.5 square sets both bounds. Channel 1's ±0.25
	// lies inside them.
	overview.getMinMax(0, 768, minimum, maximum);
	EXPECT_NEAR(maximum, 0.5f, 0.01f);
	EXPECT_NEAR(minimum, -0.5f, 0.01f);
	UInt32 samplesPerBlock = 0;
	UInt32 bitsPerBlock = 0;
	UInt32 channelsPerBlock = 0;
	UInt32 blocks = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, blocks);
	EXPECT_EQ(samplesPerBlock, 256u);
	// getFormat reports 4 blocks against getNumBlocks' 3, because the 232 leftover frames are
	// included only in getFormat's count.
	EXPECT_EQ(blocks, 4u);
}

TEST_F(CAudioAnalyzerOutputUnitTest, OffersInterleavedFloatOfAnyRateAndChannelCount) {
	CAudioAnalyzerOutputUnit analyzer;
	// One audio input and no outputs of either kind: the unit is only ever the end of a pipeline.
	EXPECT_EQ(analyzer.getAudioTrackInCount(), 1u);
	EXPECT_EQ(analyzer.getAudioTrackOutCount(), 0u);
	EXPECT_EQ(analyzer.getVideoTrackInCount(), 0u);
	EXPECT_EQ(analyzer.getVideoTrackOutCount(), 0u);
	TPtrArray<CAudioTrackMediaInfo*> formats = analyzer.getAudioTrackInFormats(0);
	ASSERT_EQ(formats.getCount(), 1u);
	const CAudioTrackMediaInfo& format = *formats.getFirst();
	EXPECT_EQ(format.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(format.getBitDepth(), 32);
	EXPECT_EQ(format.getSampleRate(false), CAudioTrackMediaInfo::kSampleRateAny);
	EXPECT_EQ(format.getChannels(), CAudioTrackMediaInfo::kChannelsAny);
	EXPECT_TRUE(format.getDataIsInterleaved());
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	// Being the end of a pipeline, it cannot serve as a source: reading from it answers
	// kUnimplementedError.
	EXPECT_EQ(analyzer.readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kUnimplementedError);
}

TEST_F(CAudioAnalyzerOutputUnitTest, LogsItsPipelineFromTheHeadDown) {
	SAnalyzerChain chain(std::vector<std::vector<Float32>>{{0.5f}});
	// A depth of 3 gives three tabs before the unit's name.
	chain.mAnalyzer.logInstance(CMPU::kTrackKindAudio, 0, 3);
	chain.mAnalyzer.logPipelines();
	// logPipelines writes the pipeline header with one tab, then each unit with two, starting at
	// the PCM source and ending at the analyzer. Track 0 is numbered 1.
	EXPECT_EQ(messages(), (std::vector<std::string>{"\t\t\tAudio Analyzer Output Unit", "\tAudio Pipeline 1:",
	                                                "\t\tPCM source", "\t\tAudio Analyzer Output Unit"}));
}

} // namespace
} // namespace CAudioAnalyzerOutputUnitTests
