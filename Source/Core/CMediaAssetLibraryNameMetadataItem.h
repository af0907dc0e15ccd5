// CMediaAssetLibraryNameMetadataItem: 'LNam' "Library Name": the name of the
// library that holds an asset, without its asset count. An asset of no library
// (a detached copy) and other providers show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CMediaAssetLibraryNameMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("LNam");

	CMediaAssetLibraryNameMetadataItem();
	~CMediaAssetLibraryNameMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CMediaAssetLibraryNameMetadataItem(const CMediaAssetLibraryNameMetadataItem& other);
};
