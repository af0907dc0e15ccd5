// CHVGainAudioPluginChannelInfo: the gain of one channel of the gain plug-in,
// a linear factor (1.0 leaves the channel as it is).
#pragma once

#include "PlatformDefinitions.h"

class CHVGainAudioPluginChannelInfo {
public:
	explicit CHVGainAudioPluginChannelInfo(Float32 gain = 1.0f) : mGain(gain) {}

	Float32 getGain() const { return mGain; }
	void setGain(Float32 gain) { mGain = gain; }

private:
	Float32 mGain;
};
