// CFileMediaInfoTotalFileSizeMetadataItem: 'FlFS' "Total File Size": the data
// fork size ('FIda') plus the resource fork size ('FIrs') that the import
// stored, summed over the files of an asset, shown as a byte count in binary
// units ("4097 bytes", "4.00KiB"). Only assets and files show it; the number
// is that of any provider.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TIntegerMetadataItem.h"

class CFileMediaInfoTotalFileSizeMetadataItem : public TIntegerMetadataItem<UInt64> {
public:
	static constexpr OSType kItemID = sFourCharCode("FlFS");

	CFileMediaInfoTotalFileSizeMetadataItem();
	~CFileMediaInfoTotalFileSizeMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	UInt64 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CFileMediaInfoTotalFileSizeMetadataItem(const CFileMediaInfoTotalFileSizeMetadataItem& other);
};
