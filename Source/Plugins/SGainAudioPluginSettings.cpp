/*
 * Converts the gain plug-in's settings to and from a dictionary and picks the gain applied to a
 * channel. The dictionary constructor starts with no channel entries and appends one per array
 * element. getDictionary writes the channel array only when entries exist, so an empty list reads
 * back as empty.
 */
#include "SGainAudioPluginSettings.h"

#include "CArrayX.h"

#include <algorithm>

namespace {

const CString kUseMasterKey("useMaster");
const CString kMasterGainKey("masterGain");
const CString kChannelArrayKey("channelArray");

// The largest channel list read from a dictionary: a channel word holds at
// most 255 channels.
constexpr UInt32 kMaxChannelCount = 255;

} // namespace

SGainAudioPluginSettings::SGainAudioPluginSettings() : mChannels(2, CHVGainAudioPluginChannelInfo(1.0f)) {}

SGainAudioPluginSettings::SGainAudioPluginSettings(const CDictionaryX& dictionary)
    : mUseMaster(dictionary.getBool(kUseMasterKey, true) ? 1 : 0),
      mMasterGain(dictionary.getFloat32(kMasterGainKey, 1.0f)) {
	// A missing or non-array value leaves no channel entries.
	if (dictionary.getValueType(kChannelArrayKey) != CDictionaryX::kValueTypeArray)
		return;
	CArrayX channels = dictionary.getArray(kChannelArrayKey);
	// Caps the read, e.g. an array of 300 entries yields 255 channel gains.
	UInt32 count = std::min(channels.getCount(), kMaxChannelCount);
	// The element type is checked for the whole array: when the elements are not numbers, each
	// entry reads as 1.0.
	for (UInt32 i = 0; i < count; i++)
		mChannels.emplace_back((channels.getElementType() == CArrayX::kElementTypeNumber)
		                           ? channels.getNumberAtIndex(i).getFloat32()
		                           : 1.0f);
}

CDictionaryX SGainAudioPluginSettings::getDictionary() const {
	CDictionaryX dictionary;
	// Any value of mUseMaster other than 1 is written as false.
	dictionary.set(kUseMasterKey, mUseMaster == 1);
	dictionary.set(kMasterGainKey, mMasterGain);
	if (!mChannels.empty()) {
		CArrayX channels;
		for (const CHVGainAudioPluginChannelInfo& channel : mChannels)
			channels += CNumber(channel.getGain());
		dictionary.set(kChannelArrayKey, channels);
	}

	return dictionary;
}

Float32 SGainAudioPluginSettings::getGainForChannel(UInt32 channel) const {
	if (mUseMaster == 1)
		return mMasterGain;

	// With two entries, channel 5 falls back to 1.0.
	return (channel < mChannels.size()) ? mChannels[channel].getGain() : 1.0f;
}
