#include "CFileMediaInfoTotalFileSizeMetadataItem.h"

#include "CMultiFileMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// Binary units, the unit straight after the number ("4.00KiB").
constexpr UInt32 kByteCountFlags = CString::kByteCountBinary | CString::kByteCountBinaryShort;

} // namespace

CFileMediaInfoTotalFileSizeMetadataItem::CFileMediaInfoTotalFileSizeMetadataItem()
    : TIntegerMetadataItem<UInt64>(kItemID, getFileInfoMetadataItemName(kItemID, false),
                                   getFileInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CFileMediaInfoTotalFileSizeMetadataItem::CFileMediaInfoTotalFileSizeMetadataItem(
    const CFileMediaInfoTotalFileSizeMetadataItem& other) = default;

CFileMediaInfoTotalFileSizeMetadataItem::~CFileMediaInfoTotalFileSizeMetadataItem() = default;

CMetadataItem* CFileMediaInfoTotalFileSizeMetadataItem::clone() const {
	return new CFileMediaInfoTotalFileSizeMetadataItem(*this);
}

CString CFileMediaInfoTotalFileSizeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	if ((sGetMediaAsset(provider) == nullptr) && (sGetFileMediaInfo(provider) == nullptr))
		return CString::mEmpty;
	return CString(getNumericValue(provider), kByteCountFlags, CString::kByteCount);
}

UInt64 CFileMediaInfoTotalFileSizeMetadataItem::getNumericValue(const CMetadataValueProvider& provider) const {
	// Added in 64 bits without saturation: real fork sizes are far from the
	// limit, and the wrapped sum of a damaged document is only a wrong number.
	return provider.getUInt64(CMultiFileMediaInfo::kDataForkSizeItemID) +
	       provider.getUInt64(CMultiFileMediaInfo::kResourceForkSizeItemID);
}
