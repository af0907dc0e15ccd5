/*
 * Gives the 'ACdc' item's text: the codec type ID of an asset's kOnlyTrack or of a track, turned
 * into a decoder name by the codec registry. There is no numeric form, so the text itself is the
 * value.
 */
#include "CAudioTrackMediaInfoCodecMetadataItem.h"

#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaAsset.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CAudioTrackMediaInfoCodecMetadataItem::CAudioTrackMediaInfoCodecMetadataItem()
    : CStringMetadataItem(kItemID, getAudioInfoMetadataItemName(kItemID, false),
                          getAudioInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CAudioTrackMediaInfoCodecMetadataItem::CAudioTrackMediaInfoCodecMetadataItem(
    const CAudioTrackMediaInfoCodecMetadataItem& other) = default;

CAudioTrackMediaInfoCodecMetadataItem::~CAudioTrackMediaInfoCodecMetadataItem() = default;

CMetadataItem* CAudioTrackMediaInfoCodecMetadataItem::clone() const {
	return new CAudioTrackMediaInfoCodecMetadataItem(*this);
}

CString CAudioTrackMediaInfoCodecMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// No check for a missing track here: whatever ID the asset reports goes to the registry for a
	// name.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return CAudioCodecRegistry::getDecoderName(asset->getAudioCodecTypeID(CMultiFileMediaInfo::kOnlyTrack));
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return CAudioCodecRegistry::getDecoderName(track->getCodecTypeID());
	// Neither an asset nor a track, so there is no codec to name.
	return CString::mEmpty;
}
