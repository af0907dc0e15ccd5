// CMediaInfoBitrateMetadataItem: 'BtRt' "Bitrate": the bit rate in bits per
// second of any media information (a file sums its tracks, an asset its
// files), shown with its unit ("125.00 Kibps"). A provider that is no media
// information has none (0) and shows nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TIntegerMetadataItem.h"

class CMediaInfoBitrateMetadataItem : public TIntegerMetadataItem<UInt32> {
public:
	static constexpr OSType kItemID = sFourCharCode("BtRt");

	CMediaInfoBitrateMetadataItem();
	~CMediaInfoBitrateMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	UInt32 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CMediaInfoBitrateMetadataItem(const CMediaInfoBitrateMetadataItem& other);
};
