/*
 * Supplies the duration item's time from the provider's media information and its text format from
 * the time reference units as they stand at each call. getTimeInfo gives the time that conditions
 * and sorting compare. getValueString leaves the formatting to CTimeInfoMetadataItem once the
 * provider is known to have media information, and otherwise returns an empty text.
 */
#include "CMediaInfoDurationMetadataItem.h"

#include "CAudioDisplaySettings.h"
#include "CMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// Read-only, no value text: the time has its own display and editor.
constexpr UInt32 kDurationItemFlags = kMetadataItemFlagReadOnly;

} // namespace

CMediaInfoDurationMetadataItem::CMediaInfoDurationMetadataItem()
    : CTimeInfoMetadataItem(kItemID, getGeneralInfoMetadataItemName(kItemID, false),
                            getGeneralInfoMetadataItemName(kItemID, true), kDurationItemFlags) {}

CMediaInfoDurationMetadataItem::CMediaInfoDurationMetadataItem(const CMediaInfoDurationMetadataItem& other) = default;

CMediaInfoDurationMetadataItem::~CMediaInfoDurationMetadataItem() = default;

CMetadataItem* CMediaInfoDurationMetadataItem::clone() const {
	return new CMediaInfoDurationMetadataItem(*this);
}

CTimeInfo CMediaInfoDurationMetadataItem::getTimeInfo(const CMetadataValueProvider& provider) const {
	CMediaInfo* mediaInfo = sGetAnyMediaInfo(provider);
	// Missing media information reads as 0 seconds, so comparisons treat such a provider like
	// zero-length media.
	return (mediaInfo != nullptr) ? CTimeInfo(mediaInfo->getDuration()) : CTimeInfo(0.0f);
}

UInt32 CMediaInfoDurationMetadataItem::getTimeFormat() const {
	// The units are asked for on every call, so a change in the display settings shows in the next
	// text without rebuilding the item.
	return CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
}

CString CMediaInfoDurationMetadataItem::getValueString(const CMetadataValueProvider& provider, bool forEditing) const {
	if (sGetAnyMediaInfo(provider) == nullptr)
		return CString::mEmpty;
	return CTimeInfoMetadataItem::getValueString(provider, forEditing);
}
