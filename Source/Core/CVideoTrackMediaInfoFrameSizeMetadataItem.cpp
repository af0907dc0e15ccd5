/*
 * Supplies the frame size text. An asset's text comes from its getVideoFrameSizeString for
 * kOnlyTrack, a video track's from getFrameSizeString(false), and any other provider gets empty
 * text. Those objects build the whole string; this item only picks the source, asset first.
 */
#include "CVideoTrackMediaInfoFrameSizeMetadataItem.h"

#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CVideoTrackMediaInfoFrameSizeMetadataItem::CVideoTrackMediaInfoFrameSizeMetadataItem()
    : CStringMetadataItem(kItemID, getVideoInfoMetadataItemName(kItemID, false),
                          getVideoInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CVideoTrackMediaInfoFrameSizeMetadataItem::CVideoTrackMediaInfoFrameSizeMetadataItem(
    const CVideoTrackMediaInfoFrameSizeMetadataItem& other) = default;

CVideoTrackMediaInfoFrameSizeMetadataItem::~CVideoTrackMediaInfoFrameSizeMetadataItem() = default;

CMetadataItem* CVideoTrackMediaInfoFrameSizeMetadataItem::clone() const {
	return new CVideoTrackMediaInfoFrameSizeMetadataItem(*this);
}

CString CVideoTrackMediaInfoFrameSizeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getVideoFrameSizeString(CMultiFileMediaInfo::kOnlyTrack);
	// The track is tried only when the provider holds no asset.
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return track->getFrameSizeString(false);
	return CString::mEmpty;
}
