/*
 * Exposes the frame height as a float metadata item. getNumericValue reads the height from the
 * provider's asset (track kOnlyTrack) or video track, and getValueString formats that same number
 * through CVideoTrackMediaInfo::getFrameHeightString, so the number used for sorting and the shown
 * text come from one source. A provider that is neither yields kNoValue as number and empty text.
 */
#include "CVideoTrackMediaInfoFrameHeightMetadataItem.h"

#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// The number's text form is never shown: the value text has its own.
constexpr UInt32 kNumberWidth = 0;
constexpr UInt32 kNumberFractionDigits = 0;

} // namespace

CVideoTrackMediaInfoFrameHeightMetadataItem::CVideoTrackMediaInfoFrameHeightMetadataItem()
    : TFloatMetadataItem<Float32>(kItemID, getVideoInfoMetadataItemName(kItemID, false),
                                  getVideoInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags,
                                  kNumberWidth, kNumberFractionDigits) {}

CVideoTrackMediaInfoFrameHeightMetadataItem::CVideoTrackMediaInfoFrameHeightMetadataItem(
    const CVideoTrackMediaInfoFrameHeightMetadataItem& other) = default;

CVideoTrackMediaInfoFrameHeightMetadataItem::~CVideoTrackMediaInfoFrameHeightMetadataItem() = default;

CMetadataItem* CVideoTrackMediaInfoFrameHeightMetadataItem::clone() const {
	return new CVideoTrackMediaInfoFrameHeightMetadataItem(*this);
}

CString CVideoTrackMediaInfoFrameHeightMetadataItem::getValueString(const CMetadataValueProvider& provider,
                                                                    bool) const {
	// The provider check comes first so that a provider with neither object gets empty text
	// instead of having kNoValue passed to the formatter; getNumericValue then repeats the same
	// lookup.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetVideoTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	return CVideoTrackMediaInfo::getFrameHeightString(getNumericValue(provider), true);
}

Float32 CVideoTrackMediaInfoFrameHeightMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset wins over a track when the provider could give both, matching the order used in
	// getValueString.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getVideoFrameHeight(CMultiFileMediaInfo::kOnlyTrack);
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return track->getFrameHeight();
	// getValueString never formats this value, because it returns early for such providers.
	return CVideoTrackMediaInfo::kNoValue;
}
