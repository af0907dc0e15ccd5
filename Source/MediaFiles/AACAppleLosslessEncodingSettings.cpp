#include "AACAppleLosslessEncodingSettings.h"

#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"

namespace {

constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");
constexpr OSType kCodecIDAppleLossless = sFourCharCode("alac");

// The choice flags of the encoding settings, in their order.
struct SChoices {
	bool mUnchangedSampleRate;
	bool mOtherSampleRate;
	bool mPullUpPullDownSampleRates;
	bool mSampleRatesAbove64k;
	bool mUnchangedBits;
	bool mUnchangedChannels;
};

void sSetChoices(CAudioCodecEncodingSettings& settings, const SChoices& choices) {
	settings.mSupportsUnchangedSampleRate = choices.mUnchangedSampleRate;
	settings.mSupportsOtherSampleRate = choices.mOtherSampleRate;
	settings.mSupportsPullUpPullDownSampleRates = choices.mPullUpPullDownSampleRates;
	settings.mSupportsSampleRatesAbove64k = choices.mSampleRatesAbove64k;
	settings.mSupportsUnchangedBits = choices.mUnchangedBits;
	settings.mSupportsUnchangedChannels = choices.mUnchangedChannels;
}

// The AAC encoders take neither another rate nor a bit depth: the converter
// encodes float samples at one of its rates.
constexpr SChoices kAACChoices = {true, false, false, false, false, true};
constexpr UInt32 kAACLowComplexitySampleRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
// Low Delay has scalefactor bands of its 512-line frames from 22050 Hz up
// only: no decoder takes it at a lower rate, so the encoder writes these and
// no other.
constexpr UInt32 kAACLowDelaySampleRates[] = {22050, 24000, 32000, 44100, 48000};
constexpr UInt16 kAACLowComplexityChannelMaps[] = {0x0001, 0x0002, 0x0303, 0x0504, 0x0704, 0x0805,
                                                   0x0406, 0x0606, 0x0207, 0x0507, 0x0208, 0x0708};
constexpr UInt16 kAACLowDelayChannelMaps[] = {0x0001, 0x0002, 0x0406, 0x0208};
// Every bit of a mask of channel counts.
constexpr UInt32 kEveryChannelCount = 0xFFFFFFFF;
// The bit-depth menu of AAC shows this one entry.
constexpr UInt8 kAACPlaceholderBits = 16;
constexpr const char* kAACPlaceholderBitsText = "n/a";

constexpr SChoices kAppleLosslessChoices = {true, true, true, true, true, true};
constexpr UInt8 kAppleLosslessBits[] = {16, 24, 32};

} // namespace

void sSetupAACEncodingSettings(CAudioCodecEncodingSettings& settings) {
	bool lowComplexity = settings.getCodecID() == kCodecIDAACLowComplexity;
	if (!lowComplexity && (settings.getCodecID() != kCodecIDAACLowDelay))
		return;
	settings.mSettingsUIProc = runAACAudioCodecUI;
	sSetChoices(settings, kAACChoices);
	if (lowComplexity) {
		for (UInt32 sampleRate : kAACLowComplexitySampleRates)
			settings.addSampleRate(Float32(sampleRate));
	} else {
		for (UInt32 sampleRate : kAACLowDelaySampleRates)
			settings.addSampleRate(Float32(sampleRate));
	}
	// The encoders take no other rate and no other channel count: a source's
	// rate becomes one they write, a count they do not write is refused.
	settings.mWritesListedSampleRatesOnly = true;
	settings.mWritesListedChannelCountsOnly = true;
	settings.addBits(kAACPlaceholderBits, CString(kAACPlaceholderBitsText));
	settings.mChannelOrder = EChannelOrder::kAAC;
	// AAC codes the LFE channel in an element of its own that carries only
	// low frequencies, whatever the count.
	settings.mLowFrequencyOnlyCounts = kEveryChannelCount;
	if (lowComplexity) {
		// Other layouts go into a stream that describes its channels
		// itself; Low Delay has no such stream.
		settings.mChannelPlacement = CAudioCodecEncodingSettings::EChannelPlacement::kFixedOrderOrProgram;
		for (UInt16 channelMap : kAACLowComplexityChannelMaps)
			settings.addChannelMap(channelMap);
	} else {
		for (UInt16 channelMap : kAACLowDelayChannelMaps)
			settings.addChannelMap(channelMap);
	}
}

void sSetupAppleLosslessEncodingSettings(CAudioCodecEncodingSettings& settings) {
	if (settings.getCodecID() != kCodecIDAppleLossless)
		return;
	sSetChoices(settings, kAppleLosslessChoices);
	settings.addStandardSampleRates(true);
	for (UInt8 bits : kAppleLosslessBits)
		settings.addBits(bits);
	settings.addStandardChannelMaps();
	settings.mChannelOrder = EChannelOrder::kAppleLossless;
}

void runAACAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode) {
	if ((mode == CAudioCodecEncodingSettings::kSettingsUIModeNone) || (info.mAudioTrackMediaInfo == nullptr))
		return;
	CAudioTrackMediaInfo& track = *info.mAudioTrackMediaInfo;
	switch (track.getCodecTypeID()) {
	case kCodecIDAACLowComplexity:
		track.setCodecSettings(CAACLCAudioCodecEncodingSettings(track.getCodecSettings()).getData());
		break;
	case kCodecIDAACLowDelay:
		track.setCodecSettings(CAACLDAudioCodecEncodingSettings(track.getCodecSettings()).getData());
		break;
	default:
		break;
	}
}
