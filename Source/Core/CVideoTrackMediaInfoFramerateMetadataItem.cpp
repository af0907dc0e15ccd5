/*
 * Exposes the frames per second as a float metadata item. getNumericValue reads the rate from the
 * provider's asset (track kOnlyTrack) or video track, and getValueString formats that same number
 * through CVideoTrackMediaInfo::getFramerateString, so the sorted number and the shown text cannot
 * disagree. Providers that are neither get kNoValue and empty text.
 */
#include "CVideoTrackMediaInfoFramerateMetadataItem.h"

#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// The number's text form is never shown: the value text has its own.
constexpr UInt32 kNumberWidth = 0;
constexpr UInt32 kNumberFractionDigits = 0;

} // namespace

CVideoTrackMediaInfoFramerateMetadataItem::CVideoTrackMediaInfoFramerateMetadataItem()
    : TFloatMetadataItem<Float32>(kItemID, getVideoInfoMetadataItemName(kItemID, false),
                                  getVideoInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags,
                                  kNumberWidth, kNumberFractionDigits) {}

CVideoTrackMediaInfoFramerateMetadataItem::CVideoTrackMediaInfoFramerateMetadataItem(
    const CVideoTrackMediaInfoFramerateMetadataItem& other) = default;

CVideoTrackMediaInfoFramerateMetadataItem::~CVideoTrackMediaInfoFramerateMetadataItem() = default;

CMetadataItem* CVideoTrackMediaInfoFramerateMetadataItem::clone() const {
	return new CVideoTrackMediaInfoFramerateMetadataItem(*this);
}

CString CVideoTrackMediaInfoFramerateMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// The early return keeps kNoValue from ever being formatted; getNumericValue performs the same
	// lookups again.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetVideoTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	return CVideoTrackMediaInfo::getFramerateString(getNumericValue(provider), false);
}

Float32 CVideoTrackMediaInfoFramerateMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset is checked before a track, in the same order as the test in getValueString.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getVideoFramerate(CMultiFileMediaInfo::kOnlyTrack);
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return track->getFramerate();
	// Seen only by numeric callers such as sorting, since getValueString has returned empty text
	// before this point.
	return CVideoTrackMediaInfo::kNoValue;
}
