// The gain plug-in: master and per-channel gains on planar float audio pulled
// from upstream, its settings record and dictionary form, the argument
// checks, the end of the audio, bypassing and duplicates.
#include "CHVGainAudioPlugin.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CHVGainAudioPluginTests {

namespace {

// The error the upstream answers in the end-of-audio test; the plug-in has to hand it back as it
// is.
constexpr UInt64 kEndOfData = sMakeOSStatusError(-39);
constexpr UInt32 kFrames = 4;

// Upstream: fills every buffer with its samples, or answers the error.
struct SUpstream {
	// One sample vector per channel: sPull copies entry i into buffer i, so it needs an entry for
	// each buffer of the array it fills.
	std::vector<std::vector<Float32>> mChannels;
	// When nonzero, sPull returns it before writing any buffer, so every frame count stays at what
	// the new array started with.
	UInt64 mError = 0;
	// Counted even on calls that fail, so a test can tell that the plug-in refused its arguments
	// before it pulled.
	int mPullCount = 0;

	// userData is the SUpstream given as the last argument of process. Each channel is copied
	// whole, and its used byte count and frame count follow from the sample count: four samples
	// give 16 bytes and 4 frames.
	static UInt64 sPull(void* userData, CAudioDataArray* data, const SMediaReadRequest*, SMPUReadInfo*) {
		auto* upstream = static_cast<SUpstream*>(userData);
		upstream->mPullCount++;
		if (upstream->mError != 0)
			return upstream->mError;
		for (UInt32 i = 0; i < data->getCount(); i++) {
			CAudioData* audioData = data->getAudioData(i);
			const std::vector<Float32>& samples = upstream->mChannels[i];
			std::memcpy(audioData->getData(), samples.data(), samples.size() * sizeof(Float32));
			audioData->setUsedByteCount(UInt32(samples.size() * sizeof(Float32)));
			audioData->setFrameCount(UInt32(samples.size()));
		}
		return 0;
	}
};

// Reads only as many Float32 values as the buffer's frame count, so the comparison sees exactly
// the frames that were produced.
std::vector<Float32> sSamples(const CAudioDataArray& data, UInt32 channel) {
	const auto* samples = reinterpret_cast<const Float32*>(data.getAudioData(channel)->getData());
	return std::vector<Float32>(samples, samples + data.getAudioData(channel)->getFrameCount());
}

// Planar float audio of the channel count.
class SFormat : public CAudioTrackMediaInfo {
public:
	// Only the channel count and the planar layout are set; every other field keeps what the base
	// constructor gives it.
	explicit SFormat(UInt16 channels) : CAudioTrackMediaInfo(nullptr) {
		setChannels(channels);
		setDataIsInterleaved(false);
	}
};

// Each test gets a fresh fixture, so the upstream's error, pull count and channel samples never
// carry over from another test.
class CHVGainAudioPluginTest : public testing::Test {
protected:
	// Runs the plug-in over stereo (or mono) audio of known samples.
	UInt64 process(CAudioPlugin& plugin, UInt16 channels = 2, UInt16 outChannels = 0) {
		// A new array on each call, so each case starts from buffers that no earlier run has
		// written.
		mData = std::make_unique<CAudioDataArray>(channels, 16384);
		mUpstream.mChannels = {{0.5f, -0.25f, 1.0f, 0.0f}, {-1.0f, 0.75f, 0.125f, 0.5f}};
		// For mono this drops the second channel; for more channels it adds empty vectors, which
		// sPull copies as zero frames.
		mUpstream.mChannels.resize(channels);
		SFormat inFormat(channels);
		// An outChannels of 0 means the same count as the input; any other value builds the
		// mismatch the plug-in refuses.
		SFormat outFormat((outChannels != 0) ? outChannels : channels);
		// The read request and the null read info are passed through to sPull, which ignores both.
		return plugin.process(inFormat, outFormat, mData.get(), &kMediaReadRequestNext, nullptr, SUpstream::sPull,
		                      &mUpstream);
	}

	std::unique_ptr<CAudioDataArray> mData;
	SUpstream mUpstream;
};

} // namespace

TEST_F(CHVGainAudioPluginTest, GainsApplyPerChannelOrAsMaster) {
	struct SCase {
		const char* mName;
		// Returns a new plug-in that the loop takes into a unique_ptr.
		CHVGainAudioPlugin* (*mMake)();
		std::vector<Float32> mLeft;
		std::vector<Float32> mRight;
	};
	// Worked values: a master gain of 0.5 turns 0.5 into 0.25 and -1.0 into -0.5. With the master
	// off, one entry of 2.0 doubles only channel 0, because channel 1 has no entry and keeps a
	// gain of 1.0. The dictionary case turns the master off and gives no channel list, so its
	// master gain of 0 never applies. Since every gain is a power of two, exact float equality
	// holds.
	static const SCase kCases[] = {
	    {"master 0.5 halves every channel",
	     [] {
		     SGainAudioPluginSettings settings;
		     settings.mMasterGain = 0.5f;
		     return new CHVGainAudioPlugin(settings);
	     },
	     {0.25f, -0.125f, 0.5f, 0.0f},
	     {-0.5f, 0.375f, 0.0625f, 0.25f}},
	    {"one channel gain doubles the first channel only",
	     [] {
		     SGainAudioPluginSettings settings;
		     settings.mUseMaster = 0;
		     settings.mChannels = {CHVGainAudioPluginChannelInfo(2.0f)};
		     return new CHVGainAudioPlugin(settings);
	     },
	     {1.0f, -0.5f, 2.0f, 0.0f},
	     {-1.0f, 0.75f, 0.125f, 0.5f}},
	    {"a dictionary without channel gains and master changes nothing",
	     [] {
		     CDictionaryX dictionary;
		     dictionary.set(CString("useMaster"), false);
		     dictionary.set(CString("masterGain"), 0.0f);
		     return new CHVGainAudioPlugin(dictionary);
	     },
	     {0.5f, -0.25f, 1.0f, 0.0f},
	     {-1.0f, 0.75f, 0.125f, 0.5f}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CHVGainAudioPlugin> plugin(testCase.mMake());
		// ASSERT ends the whole test at the first case whose process fails, because the sample
		// checks after it would read buffers that were never filled.
		ASSERT_EQ(process(*plugin), 0u);
		EXPECT_EQ(sSamples(*mData, 0), testCase.mLeft);
		EXPECT_EQ(sSamples(*mData, 1), testCase.mRight);
	}
}

TEST_F(CHVGainAudioPluginTest, TheEndOfTheAudioAndPullErrorsPassUnchanged) {
	SGainAudioPluginSettings settings;
	// A master gain of 0 would zero every sample, so any frames written here would show up as
	// processed audio.
	settings.mMasterGain = 0.0f;
	CHVGainAudioPlugin plugin(settings);
	mUpstream.mError = kEndOfData;
	mData = std::make_unique<CAudioDataArray>(2, 16384);
	SFormat format(2);
	EXPECT_EQ(
	    plugin.process(format, format, mData.get(), &kMediaReadRequestNext, nullptr, SUpstream::sPull, &mUpstream),
	    kEndOfData);
	// Stays 0 because sPull returns its error before it writes a buffer.
	EXPECT_EQ(mData->getAudioData(0)->getFrameCount(), 0u);
}

TEST_F(CHVGainAudioPluginTest, DifferentChannelCountsOrNoPullAreParameterErrors) {
	CHVGainAudioPlugin plugin{SGainAudioPluginSettings()};
	// One input channel against two output channels is refused before any pull.
	EXPECT_EQ(process(plugin, 1, 2), kParamError);
	EXPECT_EQ(mUpstream.mPullCount, 0);

	SFormat format(2);
	CAudioDataArray data(2, 16384);
	// A null pull callback is refused with the same error.
	EXPECT_EQ(plugin.process(format, format, &data, &kMediaReadRequestNext, nullptr, nullptr, nullptr), kParamError);
}

TEST_F(CHVGainAudioPluginTest, ABypassedPluginPassesTheAudioThrough) {
	SGainAudioPluginSettings settings;
	settings.mMasterGain = 0.0f;
	CHVGainAudioPlugin plugin(settings);
	// The gain of 0 and the channel mismatch would otherwise zero the audio or refuse it;
	// bypassed, the result is 0 and the samples come through unchanged.
	plugin.setBypassed(true);
	EXPECT_TRUE(plugin.isBypassed());
	// Even formats the plug-in would refuse.
	ASSERT_EQ(process(plugin, 1, 2), 0u);
	EXPECT_EQ(sSamples(*mData, 0), (std::vector<Float32>{0.5f, -0.25f, 1.0f, 0.0f}));
}

TEST_F(CHVGainAudioPluginTest, SettingsAndTheirDictionaryForm) {
	SGainAudioPluginSettings defaults;
	// Defaults: the master gain is in use at 1.0, and there are two channel entries of 1.0.
	EXPECT_EQ(defaults.mUseMaster, 1);
	EXPECT_EQ(defaults.mMasterGain, 1.0f);
	ASSERT_EQ(defaults.mChannels.size(), 2u);
	EXPECT_EQ(defaults.mChannels[1].getGain(), 1.0f);

	// Read from a dictionary the list starts empty, and an empty list is not
	// written.
	SGainAudioPluginSettings read{CDictionaryX()};
	EXPECT_TRUE(read.mChannels.empty());
	EXPECT_EQ(read.mMasterGain, 1.0f);
	CDictionaryX written = read.getDictionary();
	EXPECT_FALSE(written.containsKey(CString("channelArray")));
	EXPECT_TRUE(written.getBool(CString("useMaster")));

	SGainAudioPluginSettings settings;
	settings.mUseMaster = 0;
	settings.mMasterGain = 0.75f;
	settings.mChannels = {CHVGainAudioPluginChannelInfo(0.5f), CHVGainAudioPluginChannelInfo(2.0f),
	                      CHVGainAudioPluginChannelInfo(0.0f)};
	SGainAudioPluginSettings back(settings.getDictionary());
	EXPECT_EQ(back.mUseMaster, 0);
	EXPECT_EQ(back.mMasterGain, 0.75f);
	ASSERT_EQ(back.mChannels.size(), 3u);
	EXPECT_EQ(back.mChannels[1].getGain(), 2.0f);
	// Index 2 reads the third entry, which is 0.0; index 3 lies past the list and answers 1.0.
	EXPECT_EQ(back.getGainForChannel(2), 0.0f);
	EXPECT_EQ(back.getGainForChannel(3), 1.0f);

	// Channel entries that are no numbers read as 1.0.
	std::string xml = "<plist><dict><key>channelArray</key><array><string>x</string></array>"
	                  "<key>masterGain</key><string>2</string></dict></plist>";
	// The channel entry is a string and masterGain is a string, so both fall back to 1.0.
	SGainAudioPluginSettings damaged{CDictionaryX(CData(xml.data(), UInt32(xml.size())))};
	ASSERT_EQ(damaged.mChannels.size(), 1u);
	EXPECT_EQ(damaged.mChannels[0].getGain(), 1.0f);
	EXPECT_EQ(damaged.mMasterGain, 1.0f);
}

TEST_F(CHVGainAudioPluginTest, IdentityFormatsAndDuplicates) {
	SGainAudioPluginSettings settings;
	settings.mMasterGain = 0.25f;
	CHVGainAudioPlugin plugin(settings);
	EXPECT_EQ(plugin.getFamilyType(), sFourCharCode("HaLv"));
	EXPECT_EQ(plugin.getName(), CString("Gain"));
	EXPECT_EQ(plugin.getImage(), nullptr);
	EXPECT_EQ(plugin.getSampleRate(), 192000.0f);
	EXPECT_EQ(plugin.getHostValue(), 0u);
	EXPECT_EQ(plugin.getLatency().getSecondCount(), 0.0f);
	EXPECT_TRUE(plugin.isUsable());
	// Before load the settings dictionary is empty; after load it carries the gains.
	EXPECT_EQ(plugin.getSettings().getCount(), 0u);

	TPtrArray<CAudioTrackMediaInfo*> outFormats;
	plugin.getAudioOutFormats(outFormats);
	ASSERT_EQ(outFormats.getCount(), 1u);
	EXPECT_EQ(outFormats[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(outFormats[0]->getBitDepth(), 32u);
	// The sample rate and channel count are checked against the exact values the plug-in
	// advertises.
	EXPECT_EQ(outFormats[0]->getSampleRate(false), -10.0f);
	EXPECT_EQ(outFormats[0]->getChannels(), 0xFFFFu);
	EXPECT_FALSE(outFormats[0]->getDataIsInterleaved());

	// The chosen output is what it asks of upstream.
	SFormat chosen(6);
	chosen.setSampleRate(48000.0f);
	// The in-formats mirror the chosen output format: 6 channels at 48000.
	plugin.setAudioOutFormat(chosen);
	TPtrArray<CAudioTrackMediaInfo*> inFormats;
	plugin.getAudioInFormats(inFormats);
	ASSERT_EQ(inFormats.getCount(), 1u);
	EXPECT_EQ(inFormats[0]->getChannels(), 6u);
	EXPECT_EQ(inFormats[0]->getSampleRate(false), 48000.0f);

	// The caller owns the duplicate. The cast confirms its type, and it carries the master gain of
	// 0.25 and the two default channel entries.
	std::unique_ptr<CPlugin> duplicate(plugin.duplicate());
	auto* gain = dynamic_cast<CHVGainAudioPlugin*>(duplicate.get());
	ASSERT_NE(gain, nullptr);
	EXPECT_EQ(gain->getGainSettings().mMasterGain, 0.25f);
	EXPECT_EQ(gain->getGainSettings().mChannels.size(), 2u);

	// Loaded, its settings are its gains; installing replaces them whole.
	ASSERT_EQ(plugin.load(), 0u);
	EXPECT_EQ(plugin.getSettings().getFloat32(CString("masterGain")), 0.25f);
	CDictionaryX newSettings;
	newSettings.set(CString("masterGain"), 3.0f);
	// Installing settings replaces them whole: the new dictionary has no channelArray, so the
	// channel list ends up empty instead of keeping the old entries.
	EXPECT_EQ(plugin.setSettings(newSettings), 0u);
	EXPECT_EQ(plugin.getGainSettings().mMasterGain, 3.0f);
	EXPECT_TRUE(plugin.getGainSettings().mChannels.empty());
	EXPECT_EQ(plugin.prepare(nullptr), kUnimplementedError);
}
} // namespace CHVGainAudioPluginTests
