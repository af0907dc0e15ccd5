// CMediaAssetLibraryFolderNameMetadataItem: 'LFNm' "Library Folder Name": the
// name of the folder that the library of an asset mirrors (the last component
// of its path). An asset of no library (a detached copy) and other providers
// show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CMediaAssetLibraryFolderNameMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("LFNm");

	CMediaAssetLibraryFolderNameMetadataItem();
	~CMediaAssetLibraryFolderNameMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CMediaAssetLibraryFolderNameMetadataItem(const CMediaAssetLibraryFolderNameMetadataItem& other);
};
