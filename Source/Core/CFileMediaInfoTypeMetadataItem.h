// CFileMediaInfoTypeMetadataItem: 'FlTy' "Type" ("File Type"): the display
// name of the file type of a file, or of an asset's first file ("Unknown" for
// a type no format reads). An asset without files and other providers show
// nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CFileMediaInfoTypeMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("FlTy");

	CFileMediaInfoTypeMetadataItem();
	~CFileMediaInfoTypeMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CFileMediaInfoTypeMetadataItem(const CFileMediaInfoTypeMetadataItem& other);
};
