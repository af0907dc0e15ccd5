// CStringMetadataItem: an item whose value is a string ('Strn'). The text
// shown is the value itself; an edit stores the text as it is, the empty text
// included. Conditions compare texts (is, contains, begins with, ends with and
// their negations); sorting compares texts non-literally and localized,
// case-sensitively.
#pragma once

#include "CMetadataItem.h"

class CStringMetadataItem : public CMetadataItem {
public:
	CStringMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	~CStringMetadataItem() override;

	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	// The stored string (empty when absent), whatever forEditing.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// Kind text.
	CMetadataItemValueCompareInfo getValueCompareInfo(const CDictionaryX& compareDictionary) const override;
	// "value" as a string.
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// {"itemID", "operation", "value": the string}.
	CDictionaryX makeCompareDictionaryFromString(UInt8 operation, const CString& value) const override;
	// Is and contains (and their negations) ignore case; begins and ends with
	// compare literally. Unknown operations select nothing.
	CMetadataValueProviderArray filterProviders(const CMetadataValueProviderArray& providers,
	                                            const CMetadataItemValueCompareInfo& compareInfo) const override;
	// The shown text of the value.
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;
	CMetadataValueProviderInfoCompareProc getValueProviderInfoCompareProc() const override;

protected:
	CStringMetadataItem(const CStringMetadataItem& other);
};
