// CMediaAssetLibraryFolderPathMetadataItem: 'LPth' "Library Path": the POSIX
// path of the folder that the library of an asset mirrors. An asset of no
// library (a detached copy) and other providers show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CMediaAssetLibraryFolderPathMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("LPth");

	CMediaAssetLibraryFolderPathMetadataItem();
	~CMediaAssetLibraryFolderPathMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CMediaAssetLibraryFolderPathMetadataItem(const CMediaAssetLibraryFolderPathMetadataItem& other);
};
