/*
 * Supplies the 'AChn' item's channel count as a number for sorting and searching, and as text for
 * display. getNumericValue asks an asset for its kOnlyTrack count and a track for its own, and
 * gives every other provider kChannelsNoTrack. getValueString filters providers first, then
 * formats the number.
 */
#include "CAudioTrackMediaInfoChannelsMetadataItem.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaAsset.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CAudioTrackMediaInfoChannelsMetadataItem::CAudioTrackMediaInfoChannelsMetadataItem()
    : TIntegerMetadataItem<UInt16>(kItemID, getAudioInfoMetadataItemName(kItemID, false),
                                   getAudioInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CAudioTrackMediaInfoChannelsMetadataItem::CAudioTrackMediaInfoChannelsMetadataItem(
    const CAudioTrackMediaInfoChannelsMetadataItem& other) = default;

CAudioTrackMediaInfoChannelsMetadataItem::~CAudioTrackMediaInfoChannelsMetadataItem() = default;

CMetadataItem* CAudioTrackMediaInfoChannelsMetadataItem::clone() const {
	return new CAudioTrackMediaInfoChannelsMetadataItem(*this);
}

CString CAudioTrackMediaInfoChannelsMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Providers that are neither an asset nor a track get empty text without calling
	// getNumericValue.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetAudioTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	// Without an audio track there are no channels to show: 0xFFFD only sorts
	// such assets together.
	UInt16 channelCount = getNumericValue(provider);
	// An asset without an audio track also reports kChannelsNoTrack, and is blanked here rather
	// than named.
	if (channelCount == CAudioTrackMediaInfo::kChannelsNoTrack)
		return CString::mEmpty;
	return CAudioTrackMediaInfo::getChannelsString(channelCount, true);
}

UInt16 CAudioTrackMediaInfoChannelsMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset is checked before the track, so a provider that yields both reads as an asset.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getAudioChannelCount(CMultiFileMediaInfo::kOnlyTrack);
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return track->getChannelCount();
	return CAudioTrackMediaInfo::kChannelsNoTrack;
}
