// SGainAudioPluginSettings: the settings of the gain plug-in: one master gain
// for every channel, or one gain per channel (channel i of the audio uses
// entry i; a channel without an entry is left as it is). Gains are linear
// factors.
//
// Dictionary form:
//   "useMaster"     bool, true when absent
//   "masterGain"    Float32, 1.0 when absent
//   "channelArray"  array of numbers (Float32), one per channel; written only
//                   when there are channel gains, no entries when absent
#pragma once

#include "CDictionaryX.h"
#include "CHVGainAudioPluginChannelInfo.h"
#include "PlatformDefinitions.h"

#include <vector>

struct SGainAudioPluginSettings {
	// The master gain 1.0 applied to every channel, and two channel gains of
	// 1.0.
	SGainAudioPluginSettings();
	// Reads the dictionary form, starting from the master gain 1.0 and no
	// channel gains. Values of another kind read as their defaults; a channel
	// entry that is not a number reads as 1.0.
	explicit SGainAudioPluginSettings(const CDictionaryX& dictionary);

	CDictionaryX getDictionary() const;
	// The gain of a channel: the master gain when it applies, else the
	// channel's entry, else 1.0.
	Float32 getGainForChannel(UInt32 channel) const;

	// 1 applies the master gain to every channel.
	UInt8 mUseMaster = 1;
	Float32 mMasterGain = 1.0f;
	std::vector<CHVGainAudioPluginChannelInfo> mChannels;
};
