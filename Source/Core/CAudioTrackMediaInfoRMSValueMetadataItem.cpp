/*
 * Supplies the 'APek'-style level for the RMS item: getNumericValue reads the RMS value of an
 * asset's kOnlyTrack or of a track. getValueString turns that value into decibel text against
 * kFullScale. Other providers get kLevelNotAnalysed as their number and empty text.
 */
#include "CAudioTrackMediaInfoRMSValueMetadataItem.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaAsset.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// Levels are linear, full scale 1.0.
constexpr Float32 kFullScale = 1.0f;
// The number's text form is never shown: the value text has its own.
constexpr UInt32 kNumberWidth = 0;
constexpr UInt32 kNumberFractionDigits = 0;

} // namespace

CAudioTrackMediaInfoRMSValueMetadataItem::CAudioTrackMediaInfoRMSValueMetadataItem()
    : TFloatMetadataItem<Float32>(kItemID, getAudioInfoMetadataItemName(kItemID, false),
                                  getAudioInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags,
                                  kNumberWidth, kNumberFractionDigits) {}

CAudioTrackMediaInfoRMSValueMetadataItem::CAudioTrackMediaInfoRMSValueMetadataItem(
    const CAudioTrackMediaInfoRMSValueMetadataItem& other) = default;

CAudioTrackMediaInfoRMSValueMetadataItem::~CAudioTrackMediaInfoRMSValueMetadataItem() = default;

CMetadataItem* CAudioTrackMediaInfoRMSValueMetadataItem::clone() const {
	return new CAudioTrackMediaInfoRMSValueMetadataItem(*this);
}

CString CAudioTrackMediaInfoRMSValueMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Providers that are neither an asset nor a track return empty text before any level is read.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetAudioTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	// Unlike the bit, channel and rate items, no sentinel is blanked: every asset or track value,
	// including a not-analysed one, is passed to getLevelDecibelString.
	return CAudioTrackMediaInfo::getLevelDecibelString(getNumericValue(provider), kFullScale);
}

Float32 CAudioTrackMediaInfoRMSValueMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getAudioRMSValue(CMultiFileMediaInfo::kOnlyTrack);
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return track->getRMSValue();
	// getValueString has already returned empty text for these providers, so this value only
	// reaches sorting and searching.
	return CAudioTrackMediaInfo::kLevelNotAnalysed;
}
