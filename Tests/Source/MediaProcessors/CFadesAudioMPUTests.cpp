// The fade unit: fades land on the right frames whatever the read sizes,
// every curve computes its gain, only the channels of a fade's bitmap change
// (channels past 31 included), fades given at another rate or in seconds are
// taken to the working rate without touching the caller's records, several
// fades multiply, and errors of the source pass through.
#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFade.h"
#include "CFadesAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFadesAudioMPUTests {

namespace {

constexpr Float32 kRate = 44100.0f;

CFade sMakeFade(UInt32 type, const CTimeInfo& start, const CTimeInfo& duration, UInt64 channelBitmap = 1) {
	CFade fade;
	fade.mType = type;
	fade.mStartTime = start;
	fade.mDuration = duration;
	fade.mChannelBitmap = channelBitmap;
	return fade;
}

CTimeInfo sSamples(UInt64 count, Float32 rate = kRate) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, rate);
}

// The setup of one run: planar float channels of 1.0 read through a fade
// unit in reads of framesPerRead frames.
struct SFadeRun {
	UInt32 mChannelCount = 1;
	UInt32 mFrameCount = 200;
	UInt32 mFramesPerRead = 200;
	Float32 mRate = kRate;
	// Output formats set before the last one (the last is mRate).
	std::vector<Float32> mEarlierRates;
	// Where the first read starts.
	UInt64 mStartFrame = 0;
};

// The samples of each channel that came out, and how the reads ended.
struct SFadeResult {
	std::vector<std::vector<Float32>> mChannels;
	UInt64 mEnd = 0;
};

SFadeResult sRunFades(const std::vector<CFade>& fades, const SFadeRun& run) {
	SFormatShape shape;
	shape.mRate = run.mRate;
	shape.mChannels = UInt16(run.mChannelCount);
	shape.mInterleaved = false;
	std::unique_ptr<CAudioTrackMediaInfo> format = sMakeFormat(shape);
	std::vector<std::vector<UInt8>> buffers(run.mChannelCount,
	                                        sFloatBytes(std::vector<Float32>(run.mFrameCount, 1.0f)));
	auto* source = new CPCMTestSourceMPU(*format, buffers);
	source->mFramesPerRead = run.mFramesPerRead;

	TPtrArray<CFade*> fadeArray(true);
	for (const CFade& fade : fades)
		fadeArray.add(new CFade(fade));
	CFadesAudioMPU unit(fadeArray);
	for (Float32 rate : run.mEarlierRates) {
		SFormatShape earlier = shape;
		earlier.mRate = rate;
		unit.setAudioTrackOutFormat(0, *sMakeFormat(earlier));
	}
	unit.setAudioTrackOutFormat(0, *format);
	unit.setAudioTrackInFormat(0, *format);
	unit.setAudioTrackInSource(0, source, 0);

	CTimeInfo startTime = sSamples(run.mStartFrame, run.mRate);
	SMPUReadRequest firstRequest{SMPUReadRequest::kModeFromPosition, &startTime};
	SPulled pulled = sPullAll(unit, *format, firstRequest);
	SFadeResult result;
	result.mEnd = pulled.mEnd;
	for (const std::vector<UInt8>& bytes : pulled.mBuffers)
		result.mChannels.push_back(sFloats(bytes));
	return result;
}

// The Part's own example: frames 0 to 49 unchanged, 50 times 0, 149 times
// 0.99, from 150 on unchanged.
void sExpectLinearFadeInFrom50(const std::vector<Float32>& samples, UInt32 offset = 0) {
	ASSERT_GE(samples.size(), 200u - offset);
	for (UInt32 frame = offset; frame < 200; frame++) {
		Float32 expected = ((frame >= 50) && (frame < 150)) ? Float32(frame - 50) / 100.0f : 1.0f;
		ASSERT_FLOAT_EQ(samples[frame - offset], expected) << "frame " << frame;
	}
}

class CFadesAudioMPUTest : public SProcessorTest {};

TEST_F(CFadesAudioMPUTest, LinearFadeInOf100SamplesFromSample50) {
	std::vector<CFade> fades{sMakeFade(CFade::kTypeFadeInLinear, sSamples(50), sSamples(100))};
	SFadeResult result = sRunFades(fades, SFadeRun());
	EXPECT_EQ(result.mEnd, CMPU::kEndOfDataError);
	ASSERT_EQ(result.mChannels.size(), 1u);
	ASSERT_EQ(result.mChannels[0].size(), 200u);
	EXPECT_FLOAT_EQ(result.mChannels[0][50], 0.0f);
	EXPECT_FLOAT_EQ(result.mChannels[0][149], 0.99f);
	sExpectLinearFadeInFrom50(result.mChannels[0]);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CFadesAudioMPUTest, FadesArePlacedByTheArraysTimeWhateverTheReadSize) {
	std::vector<CFade> fades{sMakeFade(CFade::kTypeFadeInLinear, sSamples(50), sSamples(100))};
	for (UInt32 framesPerRead : {64u, 50u, 7u, 1u}) {
		SCOPED_TRACE(framesPerRead);
		SFadeRun run;
		run.mFramesPerRead = framesPerRead;
		SFadeResult result = sRunFades(fades, run);
		ASSERT_EQ(result.mChannels.size(), 1u);
		sExpectLinearFadeInFrom50(result.mChannels[0]);
	}
}

// Buffers that lie wholly before the start or at or after the end of a fade.
struct SOutsideCase {
	const char* mName;
	UInt64 mFadeStart;
	UInt64 mFadeDuration;
	UInt64 mReadStart;
};

const SOutsideCase kOutsideCases[] = {
    {"BufferBeforeTheStart", 250, 100, 0},
    {"BufferEndingAtTheStart", 200, 100, 0},
    {"BufferAtTheEnd", 0, 100, 100},
    {"BufferAfterTheEnd", 0, 50, 120},
};

TEST_F(CFadesAudioMPUTest, BuffersOutsideAFadeAreNotChanged) {
	for (const SOutsideCase& testCase : kOutsideCases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<CFade> fades{
		    sMakeFade(CFade::kTypeFadeInLinear, sSamples(testCase.mFadeStart), sSamples(testCase.mFadeDuration))};
		SFadeRun run;
		run.mStartFrame = testCase.mReadStart;
		SFadeResult result = sRunFades(fades, run);
		ASSERT_EQ(result.mChannels.size(), 1u);
		ASSERT_EQ(result.mChannels[0].size(), 200u - testCase.mReadStart);
		for (Float32 sample : result.mChannels[0])
			ASSERT_FLOAT_EQ(sample, 1.0f);
	}
}

// Each curve's gain at offset t of a fade of D samples.
struct SCurveCase {
	const char* mName;
	UInt32 mType;
	Float64 (*mGain)(Float64 t, Float64 d);
};

const SCurveCase kCurveCases[] = {
    {"InLogarithmic1", CFade::kTypeFadeInLogarithmic1,
     [](Float64 t, Float64 d) { return 1.0 - std::log10((d / 0.9) / (d / 9.0 + t)); }},
    {"InLinear", CFade::kTypeFadeInLinear, [](Float64 t, Float64 d) { return t / d; }},
    {"InLogarithmic2", CFade::kTypeFadeInLogarithmic2,
     [](Float64 t, Float64 d) { return std::log10((d / 0.9) / (d - t + d / 9.0)); }},
    {"OutLogarithmic1", CFade::kTypeFadeOutLogarithmic1,
     [](Float64 t, Float64 d) { return 1.0 - std::log10((d / 0.9) / (d - t + d / 9.0)); }},
    {"OutLinear", CFade::kTypeFadeOutLinear, [](Float64 t, Float64 d) { return 1.0 - t / d; }},
    {"OutLogarithmic2", CFade::kTypeFadeOutLogarithmic2,
     [](Float64 t, Float64 d) { return std::log10((d / 0.9) / (d / 9.0 + t)); }},
};

TEST_F(CFadesAudioMPUTest, EveryCurveRunsFromItsStartGainToItsEndGain) {
	for (const SCurveCase& testCase : kCurveCases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<CFade> fades{sMakeFade(testCase.mType, sSamples(20), sSamples(100))};
		SFadeResult result = sRunFades(fades, SFadeRun());
		ASSERT_EQ(result.mChannels.size(), 1u);
		const std::vector<Float32>& samples = result.mChannels[0];
		ASSERT_EQ(samples.size(), 200u);
		for (UInt32 t = 0; t < 100; t++)
			ASSERT_NEAR(samples[20 + t], testCase.mGain(t, 100.0), 1e-5) << "offset " << t;
		EXPECT_FLOAT_EQ(samples[19], 1.0f);
		EXPECT_FLOAT_EQ(samples[120], 1.0f);
		// A fade-in starts silent, a fade-out starts at full level.
		bool isFadeIn = (testCase.mType & CFade::kTypeFadeOutFlag) == 0;
		EXPECT_NEAR(samples[20], isFadeIn ? 0.0 : 1.0, 1e-6);
	}
}

TEST_F(CFadesAudioMPUTest, OnlyTheChannelsOfTheBitmapChange) {
	std::vector<CFade> fades{sMakeFade(CFade::kTypeFadeInLinear, sSamples(50), sSamples(100), UInt64(1) << 1)};
	SFadeRun run;
	run.mChannelCount = 2;
	SFadeResult result = sRunFades(fades, run);
	ASSERT_EQ(result.mChannels.size(), 2u);
	ASSERT_EQ(result.mChannels[0].size(), 200u);
	for (Float32 sample : result.mChannels[0])
		ASSERT_FLOAT_EQ(sample, 1.0f);
	sExpectLinearFadeInFrom50(result.mChannels[1]);
}

TEST_F(CFadesAudioMPUTest, ChannelsPast31AreTestedWithTheirOwnBit) {
	// Channel bits used to be tested as 1 shifted by the channel modulo 32:
	// channel 32 then took channel 0's bit, and bit 32 reached no channel.
	constexpr UInt32 kChannelCount = 34;
	std::vector<CFade> fades{
	    sMakeFade(CFade::kTypeFadeInLinear, sSamples(50), sSamples(100), (UInt64(1) << 32) | (UInt64(1) << 1))};
	SFadeRun run;
	run.mChannelCount = kChannelCount;
	SFadeResult result = sRunFades(fades, run);
	ASSERT_EQ(result.mChannels.size(), kChannelCount);
	for (UInt32 channel = 0; channel < kChannelCount; channel++) {
		SCOPED_TRACE(channel);
		ASSERT_EQ(result.mChannels[channel].size(), 200u);
		if ((channel == 1) || (channel == 32))
			sExpectLinearFadeInFrom50(result.mChannels[channel]);
		else {
			for (Float32 sample : result.mChannels[channel])
				ASSERT_FLOAT_EQ(sample, 1.0f);
		}
	}
}

TEST_F(CFadesAudioMPUTest, FadesAtAnotherRateOrInSecondsTakeEffectAtTheWorkingRate) {
	// 25 and 50 samples at 22050 Hz are 50 and 100 samples at 44100 Hz.
	std::vector<CFade> atHalfRate{sMakeFade(CFade::kTypeFadeInLinear, sSamples(25, 22050.0f), sSamples(50, 22050.0f))};
	SFadeResult result = sRunFades(atHalfRate, SFadeRun());
	ASSERT_EQ(result.mChannels.size(), 1u);
	sExpectLinearFadeInFrom50(result.mChannels[0]);

	// 0.0625 s and 0.125 s are 500 and 1000 samples at 8000 Hz.
	std::vector<CFade> inSeconds{sMakeFade(CFade::kTypeFadeInLinear, CTimeInfo(0.0625f), CTimeInfo(0.125f))};
	SFadeRun run;
	run.mRate = 8000.0f;
	run.mFrameCount = 2000;
	run.mFramesPerRead = 300;
	result = sRunFades(inSeconds, run);
	ASSERT_EQ(result.mChannels.size(), 1u);
	const std::vector<Float32>& samples = result.mChannels[0];
	ASSERT_EQ(samples.size(), 2000u);
	EXPECT_FLOAT_EQ(samples[499], 1.0f);
	EXPECT_FLOAT_EQ(samples[500], 0.0f);
	EXPECT_FLOAT_EQ(samples[1499], 0.999f);
	EXPECT_FLOAT_EQ(samples[1500], 1.0f);
}

TEST_F(CFadesAudioMPUTest, TheCallersFadesAreNeverRescaled) {
	// The unit used to rescale the fades it was given, which belong to the
	// asset's media file metadata: processing changed the asset, and every
	// further output format rescaled the already rescaled times.
	TPtrArray<CFade*> assetFades(true);
	assetFades.add(new CFade(sMakeFade(CFade::kTypeFadeInLinear, sSamples(25, 22050.0f), sSamples(50, 22050.0f))));
	{
		CFadesAudioMPU unit(assetFades);
		SFormatShape shape;
		shape.mRate = 48000.0f;
		shape.mInterleaved = false;
		unit.setAudioTrackOutFormat(0, *sMakeFormat(shape));
		ASSERT_EQ(unit.getFades().getCount(), 1u);
		EXPECT_EQ(unit.getFades().getFirst()->mStartTime.getSampleRate(), 48000.0f);
		EXPECT_EQ(unit.getFades().getFirst()->mStartTime.getSampleCount(), 54u);
	}
	const CFade& assetFade = *assetFades.getFirst();
	EXPECT_EQ(assetFade.mStartTime.getSampleRate(), 22050.0f);
	EXPECT_EQ(assetFade.mStartTime.getSampleCount(), 25u);
	EXPECT_EQ(assetFade.mDuration.getSampleRate(), 22050.0f);
	EXPECT_EQ(assetFade.mDuration.getSampleCount(), 50u);

	// A second output format starts again from the given times: 48000 Hz
	// first would otherwise leave 49 and 99 samples at 44100 Hz.
	SFadeRun run;
	run.mEarlierRates = {48000.0f};
	SFadeResult result = sRunFades({assetFade}, run);
	ASSERT_EQ(result.mChannels.size(), 1u);
	sExpectLinearFadeInFrom50(result.mChannels[0]);
}

TEST_F(CFadesAudioMPUTest, FadesOnOneChannelMultiplyInOrder) {
	std::vector<CFade> fades{sMakeFade(CFade::kTypeFadeInLinear, sSamples(0), sSamples(100)),
	                         sMakeFade(CFade::kTypeFadeOutLinear, sSamples(50), sSamples(100))};
	SFadeResult result = sRunFades(fades, SFadeRun());
	ASSERT_EQ(result.mChannels.size(), 1u);
	const std::vector<Float32>& samples = result.mChannels[0];
	ASSERT_EQ(samples.size(), 200u);
	EXPECT_FLOAT_EQ(samples[25], 0.25f);
	EXPECT_FLOAT_EQ(samples[75], 0.75f * 0.75f);
	EXPECT_FLOAT_EQ(samples[125], 1.0f - 0.75f);
	EXPECT_FLOAT_EQ(samples[150], 1.0f);
}

TEST_F(CFadesAudioMPUTest, OffersPlanarFloatAtAnyRateAndLogsItsLine) {
	TPtrArray<CFade*> noFades;
	CFadesAudioMPU unit(noFades);
	for (TPtrArray<CAudioTrackMediaInfo*> formats : {unit.getAudioTrackInFormats(0), unit.getAudioTrackOutFormats(0)}) {
		ASSERT_EQ(formats.getCount(), 1u);
		const CAudioTrackMediaInfo& format = *formats.getFirst();
		EXPECT_EQ(format.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		EXPECT_EQ(format.getBitDepth(), 32);
		EXPECT_EQ(format.getSampleRate(false), CAudioTrackMediaInfo::kSampleRateAny);
		EXPECT_EQ(format.getChannels(), CAudioTrackMediaInfo::kChannelsAny);
		EXPECT_FALSE(format.getDataIsInterleaved());
	}
	// Once the output is chosen, the input is offered the same format.
	SFormatShape shape;
	shape.mRate = 48000.0f;
	shape.mChannels = CAudioTrackMediaInfo::kChannelsStereo;
	shape.mInterleaved = false;
	unit.setAudioTrackOutFormat(0, *sMakeFormat(shape));
	EXPECT_EQ(unit.getAudioTrackInFormats(0).getFirst()->getSampleRate(false), 48000.0f);
	EXPECT_EQ(unit.getAudioTrackInFormats(0).getFirst()->getChannelCount(), 2u);

	clearLog();
	unit.logInstance(CMPU::kTrackKindAudio, 0, 2);
	EXPECT_EQ(messages(), std::vector<std::string>{"\t\tFades Audio MPU"});
}

TEST_F(CFadesAudioMPUTest, ErrorsOfTheSourcePassThroughUnchanged) {
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), SInt32(3));
	SFormatShape shape;
	shape.mInterleaved = false;
	std::unique_ptr<CAudioTrackMediaInfo> format = sMakeFormat(shape);
	auto* source = new CPCMTestSourceMPU(*format, {sFloatBytes(std::vector<Float32>(300, 1.0f))});
	source->mFramesPerRead = 100;
	source->mFailAt = 100;
	source->mFailure = kFailure;
	TPtrArray<CFade*> fades(true);
	fades.add(new CFade(sMakeFade(CFade::kTypeFadeInLinear, sSamples(0), sSamples(1000))));
	CFadesAudioMPU unit(fades);
	unit.setAudioTrackOutFormat(0, *format);
	unit.setAudioTrackInFormat(0, *format);
	unit.setAudioTrackInSource(0, source, 0);
	SPulled pulled = sPullAll(unit, *format);
	EXPECT_EQ(pulled.mEnd, kFailure);
	ASSERT_EQ(pulled.mFrameCounts, std::vector<UInt32>{100});
}

} // namespace
} // namespace CFadesAudioMPUTests
