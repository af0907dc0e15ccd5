/*
 * Supplies the 'ABts' item's bit depth as a number for sorting and searching, and as text for
 * display. getNumericValue asks an asset for its kOnlyTrack bit depth and a track for its own, and
 * gives every other provider kBitDepthNoTrack. getValueString filters providers first, then
 * formats the number.
 */
#include "CAudioTrackMediaInfoBitsMetadataItem.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaAsset.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CAudioTrackMediaInfoBitsMetadataItem::CAudioTrackMediaInfoBitsMetadataItem()
    : TIntegerMetadataItem<UInt8>(kItemID, getAudioInfoMetadataItemName(kItemID, false),
                                  getAudioInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CAudioTrackMediaInfoBitsMetadataItem::CAudioTrackMediaInfoBitsMetadataItem(
    const CAudioTrackMediaInfoBitsMetadataItem& other) = default;

CAudioTrackMediaInfoBitsMetadataItem::~CAudioTrackMediaInfoBitsMetadataItem() = default;

CMetadataItem* CAudioTrackMediaInfoBitsMetadataItem::clone() const {
	return new CAudioTrackMediaInfoBitsMetadataItem(*this);
}

CString CAudioTrackMediaInfoBitsMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Providers that are neither an asset nor a track get empty text without calling
	// getNumericValue.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetAudioTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	// Without an audio track there is no bit depth to show: the number 253
	// only sorts such assets together.
	UInt8 bitDepth = getNumericValue(provider);
	// An asset without an audio track also reports kBitDepthNoTrack, and is blanked here rather
	// than formatted.
	if (bitDepth == CAudioTrackMediaInfo::kBitDepthNoTrack)
		return CString::mEmpty;
	return CAudioTrackMediaInfo::getBitDepthString(bitDepth, false);
}

UInt8 CAudioTrackMediaInfoBitsMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset is checked before the track, so a provider that yields both reads as an asset.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getAudioBitDepth(CMultiFileMediaInfo::kOnlyTrack);
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return track->getBitDepth();
	return CAudioTrackMediaInfo::kBitDepthNoTrack;
}
