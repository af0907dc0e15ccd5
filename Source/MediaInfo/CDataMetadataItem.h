// CDataMetadataItem: the base of items whose value is data (pictures,
// comment and user-defined text records). Subclasses give the data type. The
// data is copied as it is; it has no text form here and offers no comparison.
#pragma once

#include "CMetadataItem.h"

class CDataMetadataItem : public CMetadataItem {
public:
	CDataMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	~CDataMetadataItem() override;

	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	// Always the empty string.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CDataMetadataItem(const CDataMetadataItem& other);
};
