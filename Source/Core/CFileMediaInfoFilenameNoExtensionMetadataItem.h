// CFileMediaInfoFilenameNoExtensionMetadataItem: 'FlNX' "Filename (no
// extension)": the name of a file without its extension (the "." and what
// follows the last "."), and for an asset the names of its files so shortened,
// joined by ", " ("**needs to be ripped from CD**" without files). A name
// whose only "." leads it (".wav") is kept whole. Tracks and other providers
// show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CFileMediaInfoFilenameNoExtensionMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("FlNX");

	CFileMediaInfoFilenameNoExtensionMetadataItem();
	~CFileMediaInfoFilenameNoExtensionMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CFileMediaInfoFilenameNoExtensionMetadataItem(const CFileMediaInfoFilenameNoExtensionMetadataItem& other);
};
