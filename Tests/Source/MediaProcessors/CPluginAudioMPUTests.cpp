// The plug-in unit: the gain plug-in run through it applies its master gain
// or its per-channel gains to what the unit pulls from upstream; formats are
// negotiated through the plug-in; the read info of the upstream read reaches
// the caller, also when the plug-in fails; the unit logs the plug-in's name,
// resets the plug-in when reset or destroyed and hands a loaded plug-in its
// stored settings once.
#include "CErrors.h"
#include "CHVGainAudioPlugin.h"
#include "CPluginAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPluginAudioMPUTests {

namespace {

constexpr UInt32 kFrameCount = 3000;
constexpr Float32 kRate = 44100.0f;

// A plug-in whose calls can be watched: it passes the pulled audio on and
// then answers mFailure.
class CTestAudioPlugin : public CAudioPlugin {
public:
	explicit CTestAudioPlugin(const CDictionaryX& settings) : CAudioPlugin(settings) {}

	OSType getFamilyType() const override { return sFourCharCode("TsPl"); }
	CString getName() const override { return CString("Watched"); }
	const CImageX* getImage() const override { return nullptr; }
	void reset() override { mResetCount++; }
	UInt64 getHostValue() const override { return 0; }
	void getAudioInFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override { formats.add(&mFormat); }
	void getAudioOutFormats(TPtrArray<CAudioTrackMediaInfo*>& formats) override { formats.add(&mFormat); }
	Float32 getSampleRate() const override { return 96000.0f; }

	int mResetCount = 0;
	int mInstallCount = 0;
	UInt64 mFailure = 0;
	CAudioTrackMediaInfo mFormat{nullptr};

protected:
	CPlugin* createCopy() const override { return new CTestAudioPlugin(CDictionaryX()); }
	UInt64 loadPlugin() override { return 0; }
	CDictionaryX retrieveSettings() override { return mInstalledSettings; }
	UInt64 installSettings(const CDictionaryX& settings) override {
		mInstallCount++;
		mInstalledSettings = settings;
		return 0;
	}
	UInt64 prepareForProcessing(void*) override { return 0; }
	void finishProcessing(void*, bool) override {}
	UInt64 readAndProcessAudioData(const CAudioTrackMediaInfo&, const CAudioTrackMediaInfo&, CAudioDataArray* data,
	                               const SMediaReadRequest* request, SMPUReadInfo* readInfo,
	                               CAudioPluginPullProc pullProc, void* userData) override {
		UInt64 error = pullProc(userData, data, request, readInfo);
		return (error != 0) ? error : mFailure;
	}

private:
	CDictionaryX mInstalledSettings;
};

// Planar float of the given channel count at kRate.
std::unique_ptr<CAudioTrackMediaInfo> sPlanarFloat(UInt32 channelCount, Float32 rate = kRate) {
	SFormatShape shape;
	shape.mRate = rate;
	shape.mChannels = UInt16(channelCount);
	shape.mInterleaved = false;
	return sMakeFormat(shape);
}

std::vector<Float32> sRamp(UInt32 channel) {
	std::vector<Float32> samples(kFrameCount);
	for (UInt32 i = 0; i < kFrameCount; i++)
		samples[i] = (Float32(i % 200) / 100.0f) - 1.0f + (Float32(channel) * 0.001f);
	return samples;
}

// A source of the channels' ramps.
CPCMTestSourceMPU* sNewSource(const CAudioTrackMediaInfo& format, UInt32 channelCount) {
	std::vector<std::vector<UInt8>> buffers;
	for (UInt32 channel = 0; channel < channelCount; channel++)
		buffers.push_back(sFloatBytes(sRamp(channel)));
	return new CPCMTestSourceMPU(format, buffers);
}

// Negotiates the unit's formats as the pipeline builder does (output first,
// then the input the plug-in asks for) and connects the source.
void sConnect(CPluginAudioMPU& unit, const CAudioTrackMediaInfo& format, CMPU* source) {
	unit.setAudioTrackOutFormat(0, format);
	TPtrArray<CAudioTrackMediaInfo*> inputFormats = unit.getAudioTrackInFormats(0);
	ASSERT_EQ(inputFormats.getCount(), 1u);
	unit.setAudioTrackInFormat(0, *inputFormats.getFirst());
	unit.setAudioTrackInSource(0, source, 0);
}

class CPluginAudioMPUTest : public SProcessorTest {};

// Gain settings and the factor each of two channels gets.
struct SGainCase {
	const char* mName;
	UInt8 mUseMaster;
	Float32 mMasterGain;
	std::vector<Float32> mChannelGains;
	Float32 mLeftFactor;
	Float32 mRightFactor;
};

const SGainCase kGainCases[] = {
    {"MasterHalvesEveryChannel", 1, 0.5f, {1.0f, 1.0f}, 0.5f, 0.5f},
    {"MasterWinsOverChannelGains", 1, 2.0f, {0.1f, 0.1f}, 2.0f, 2.0f},
    {"ChannelGainsPerChannel", 0, 0.5f, {0.25f, 3.0f}, 0.25f, 3.0f},
    {"ChannelWithoutAnEntryIsUnchanged", 0, 0.5f, {2.0f}, 2.0f, 1.0f},
};

TEST_F(CPluginAudioMPUTest, GainPluginAppliesMasterAndPerChannelGains) {
	for (const SGainCase& testCase : kGainCases) {
		SCOPED_TRACE(testCase.mName);
		SGainAudioPluginSettings settings;
		settings.mUseMaster = testCase.mUseMaster;
		settings.mMasterGain = testCase.mMasterGain;
		settings.mChannels.clear();
		for (Float32 gain : testCase.mChannelGains)
			settings.mChannels.emplace_back(gain);
		CHVGainAudioPlugin plugin(settings);
		std::unique_ptr<CAudioTrackMediaInfo> format = sPlanarFloat(2);
		auto* unit = new CPluginAudioMPU(&plugin);
		sConnect(*unit, *format, sNewSource(*format, 2));

		SPulled pulled = sPullAll(*unit, *format);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		// The upstream read's durations reach the caller.
		EXPECT_NEAR(pulled.mDurationSeconds, kFrameCount / kRate, 1e-6);
		ASSERT_EQ(pulled.mBuffers.size(), 2u);
		const Float32 factors[] = {testCase.mLeftFactor, testCase.mRightFactor};
		for (UInt32 channel = 0; channel < 2; channel++) {
			std::vector<Float32> samples = sFloats(pulled.mBuffers[channel]);
			std::vector<Float32> ramp = sRamp(channel);
			ASSERT_EQ(samples.size(), ramp.size());
			for (UInt32 i = 0; i < kFrameCount; i++)
				ASSERT_FLOAT_EQ(samples[i], ramp[i] * factors[channel]) << "channel " << channel << ", frame " << i;
		}
		delete unit;
	}
}

TEST_F(CPluginAudioMPUTest, LogsThePluginsName) {
	CHVGainAudioPlugin plugin{SGainAudioPluginSettings()};
	std::unique_ptr<CAudioTrackMediaInfo> format = sPlanarFloat(2);
	auto* unit = new CPluginAudioMPU(&plugin);
	sConnect(*unit, *format, sNewSource(*format, 2));
	unit->logInstance(CMPU::kTrackKindAudio, 0, 3);
	EXPECT_EQ(messages(), std::vector<std::string>{"\t\t\tAudio Plugin: Gain"});

	// In a pipeline's listing, between its source and its consumer.
	SUnitLives lives;
	CTestOutputMPU output(lives, "output", 1);
	output.setAudioTrackInSource(0, unit, 0);
	clearLog();
	output.logPipelines();
	EXPECT_EQ(messages(), (std::vector<std::string>{"\tAudio Pipeline 1:", "\t\tPCM source", "\t\tAudio Plugin: Gain",
	                                                "\t\toutput input 0"}));
}

TEST_F(CPluginAudioMPUTest, FormatsAreNegotiatedThroughThePlugin) {
	CHVGainAudioPlugin plugin{SGainAudioPluginSettings()};
	CPluginAudioMPU unit(&plugin);
	TPtrArray<CAudioTrackMediaInfo*> outputFormats = unit.getAudioTrackOutFormats(0);
	ASSERT_EQ(outputFormats.getCount(), 1u);
	EXPECT_EQ(outputFormats.getFirst(), &CHVGainAudioPlugin::getOutputFormat());

	// The input asks upstream for exactly the output chosen downstream.
	std::unique_ptr<CAudioTrackMediaInfo> chosen = sPlanarFloat(6, 48000.0f);
	unit.setAudioTrackOutFormat(0, *chosen);
	EXPECT_EQ(unit.getAudioTrackOutFormat(0)->getSampleRate(false), 48000.0f);
	TPtrArray<CAudioTrackMediaInfo*> inputFormats = unit.getAudioTrackInFormats(0);
	ASSERT_EQ(inputFormats.getCount(), 1u);
	const CAudioTrackMediaInfo& input = *inputFormats.getFirst();
	EXPECT_EQ(input.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(input.getSampleRate(false), 48000.0f);
	EXPECT_EQ(input.getChannelCount(), 6u);
	EXPECT_FALSE(input.getDataIsInterleaved());
	EXPECT_EQ(unit.getPluginSampleRate(), 192000.0f);
}

TEST_F(CPluginAudioMPUTest, PluginErrorComesBackWithTheUpstreamReadInfo) {
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), SInt32(9));
	CTestAudioPlugin plugin{CDictionaryX()};
	plugin.mFailure = kFailure;
	std::unique_ptr<CAudioTrackMediaInfo> format = sPlanarFloat(1);
	plugin.mFormat = *format;
	auto* unit = new CPluginAudioMPU(&plugin);
	CPCMTestSourceMPU* source = sNewSource(*format, 1);
	source->mFramesPerRead = 700;
	sConnect(*unit, *format, source);

	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*format));
	SMPUReadInfo readInfo;
	readInfo.mExtra = 5;
	EXPECT_EQ(unit->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kFailure);
	EXPECT_EQ(readInfo.mDuration.getSampleCount(), 700u);
	EXPECT_EQ(readInfo.mExtra, 5u);

	// End of data passes through as it is.
	source->mPosition = kFrameCount;
	plugin.mFailure = 0;
	EXPECT_EQ(unit->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), CMPU::kEndOfDataError);
	delete unit;
}

TEST_F(CPluginAudioMPUTest, ResetAndDestructionResetThePluginWhichStaysAlive) {
	CTestAudioPlugin plugin{CDictionaryX()};
	auto* unit = new CPluginAudioMPU(&plugin);
	EXPECT_EQ(plugin.mResetCount, 1);
	unit->resetPipeline();
	EXPECT_EQ(plugin.mResetCount, 2);
	delete unit;
	EXPECT_EQ(plugin.mResetCount, 3);
	// Still usable after the unit is gone.
	EXPECT_EQ(plugin.getName(), CString("Watched"));
}

TEST_F(CPluginAudioMPUTest, ALoadedPluginReceivesItsStoredSettingsOnce) {
	CDictionaryX settings;
	settings.set(CString("level"), UInt32(7));

	CTestAudioPlugin notLoaded(settings);
	{ CPluginAudioMPU unit(&notLoaded); }
	EXPECT_EQ(notLoaded.mInstallCount, 0);

	CTestAudioPlugin loaded(settings);
	ASSERT_EQ(loaded.load(), 0u);
	{ CPluginAudioMPU unit(&loaded); }
	EXPECT_EQ(loaded.mInstallCount, 1);
	{ CPluginAudioMPU unit(&loaded); }
	EXPECT_EQ(loaded.mInstallCount, 1);
}

} // namespace
} // namespace CPluginAudioMPUTests
