/*
 * Supplies the 'ARte' item's sample rate in Hz as a number for sorting and searching, and as text
 * for display. getNumericValue asks an asset for its kOnlyTrack rate and a track for its stored
 * rate, and gives every other provider kSampleRateNoTrack. getValueString filters providers first,
 * then blanks the sentinel and formats the rest.
 */
#include "CAudioTrackMediaInfoSampleRateMetadataItem.h"

#include "CAudioTrackMediaInfo.h"
#include "CMediaAsset.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// The number's text form is never shown: the value text has its own.
constexpr UInt32 kNumberWidth = 0;
constexpr UInt32 kNumberFractionDigits = 0;

} // namespace

CAudioTrackMediaInfoSampleRateMetadataItem::CAudioTrackMediaInfoSampleRateMetadataItem()
    : TFloatMetadataItem<Float32>(kItemID, getAudioInfoMetadataItemName(kItemID, false),
                                  getAudioInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags,
                                  kNumberWidth, kNumberFractionDigits) {}

CAudioTrackMediaInfoSampleRateMetadataItem::CAudioTrackMediaInfoSampleRateMetadataItem(
    const CAudioTrackMediaInfoSampleRateMetadataItem& other) = default;

CAudioTrackMediaInfoSampleRateMetadataItem::~CAudioTrackMediaInfoSampleRateMetadataItem() = default;

CMetadataItem* CAudioTrackMediaInfoSampleRateMetadataItem::clone() const {
	return new CAudioTrackMediaInfoSampleRateMetadataItem(*this);
}

CString CAudioTrackMediaInfoSampleRateMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// Providers that are neither an asset nor a track get empty text without calling
	// getNumericValue.
	if ((sGetMediaAsset(provider) == nullptr) && (sGetAudioTrackMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	// Without an audio track there is no rate to show: -40 only sorts such
	// assets together.
	Float32 sampleRate = getNumericValue(provider);
	// This is an exact float comparison, so it matches only when the sentinel constant itself
	// comes back. Any real rate falls through to formatting.
	if (sampleRate == CAudioTrackMediaInfo::kSampleRateNoTrack)
		return CString::mEmpty;
	return CAudioTrackMediaInfo::getSampleRateString(sampleRate, true);
}

Float32 CAudioTrackMediaInfoSampleRateMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// The asset is checked before the track, so a provider that yields both reads as an asset.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getAudioSampleRate(CMultiFileMediaInfo::kOnlyTrack);
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return track->getSampleRate(false);
	return CAudioTrackMediaInfo::kSampleRateNoTrack;
}
