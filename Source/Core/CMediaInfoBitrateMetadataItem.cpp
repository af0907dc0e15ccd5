/*
 * Supplies the bit rate item's number and its text from whatever media information
 * sGetAnyMediaInfo finds for the provider. Each method asks for it anew, so the text and the
 * number come from the same bit rate. A provider without media information gives 0 and an empty
 * text.
 */
#include "CMediaInfoBitrateMetadataItem.h"

#include "CMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CMediaInfoBitrateMetadataItem::CMediaInfoBitrateMetadataItem()
    : TIntegerMetadataItem<UInt32>(kItemID, getGeneralInfoMetadataItemName(kItemID, false),
                                   getGeneralInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CMediaInfoBitrateMetadataItem::CMediaInfoBitrateMetadataItem(const CMediaInfoBitrateMetadataItem& other) = default;

CMediaInfoBitrateMetadataItem::~CMediaInfoBitrateMetadataItem() = default;

CMetadataItem* CMediaInfoBitrateMetadataItem::clone() const {
	return new CMediaInfoBitrateMetadataItem(*this);
}

// The null check comes first so that a provider without media information shows nothing instead of
// a formatted zero rate.
CString CMediaInfoBitrateMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	if (sGetAnyMediaInfo(provider) == nullptr)
		return CString::mEmpty;
	return CMediaInfo::getBitRateString(getNumericValue(provider), true);
}

UInt32 CMediaInfoBitrateMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	const CMediaInfo* mediaInfo = sGetAnyMediaInfo(provider);
	return (mediaInfo != nullptr) ? mediaInfo->getBitRate() : 0;
}
