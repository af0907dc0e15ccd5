/*
 * Exposes the frame width as a float metadata item. getNumericValue reads the width from the
 * provider's asset (track kOnlyTrack) or its video track, and getValueString formats that number
 * through CVideoTrackMediaInfo::getFrameWidthString, so sorting on the number and the shown text
 * agree. Providers that are neither get kNoValue as number and empty text.
 */
#include "CVideoTrackMediaInfoFrameWidthMetadataItem.h"

#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// The number's text form is never shown: the value text has its own.
constexpr UInt32 kNumberWidth = 0;
constexpr UInt32 kNumberFractionDigits = 0;

} // namespace

CVideoTrackMediaInfoFrameWidthMetadataItem::CVideoTrackMediaInfoFrameWidthMetadataItem()
    : TFloatMetadataItem<Float32>(kItemID, getVideoInfoMetadataItemName(kItemID, false),
                                  getVideoInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags,
                                  kNumberWidth, kNumberFractionDigits) {}

CVideoTrackMediaInfoFrameWidthMetadataItem::CVideoTrackMediaInfoFrameWidthMetadataItem(
    const CVideoTrackMediaInfoFrameWidthMetadataItem& other) = default;

CVideoTrackMediaInfoFrameWidthMetadataItem::~CVideoTrackMediaInfoFrameWidthMetadataItem() = default;

CMetadataItem* CVideoTrackMediaInfoFrameWidthMetadataItem::clone() const {
	return new CVideoTrackMediaInfoFrameWidthMetadataItem(*this);
}

CString CVideoTrackMediaInfoFrameWidthMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Returning here keeps kNoValue away from the formatter for providers without an asset or
	// track; getNumericValue performs the same two lookups again.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetVideoTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	return CVideoTrackMediaInfo::getFrameWidthString(getNumericValue(provider), true);
}

Float32 CVideoTrackMediaInfoFrameWidthMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset is preferred to a track, in the same order as the check in getValueString.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getVideoFrameWidth(CMultiFileMediaInfo::kOnlyTrack);
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return track->getFrameWidth();
	// Only reached for providers that getValueString has already turned into empty text.
	return CVideoTrackMediaInfo::kNoValue;
}
