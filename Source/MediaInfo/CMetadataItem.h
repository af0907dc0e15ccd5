// CMetadataItem: what one kind of metadata value is (its four-character id, a
// plain and a qualified name, flags and a data type) and how its value is
// read from a provider, copied into a storage, shown as text, parsed back,
// compared and sorted. Items are prototypes: each is built once, registered
// (the registry keeps a clone) and looked up by id wherever a value is shown,
// edited, copied or written. Items are immutable after construction except
// for setName.
//
// The base shows nothing, copies and parses nothing, and offers no comparison
// (kind none, empty compare dictionaries, no selection, no sorting); the typed
// subclasses give each of these for their data type.
#pragma once

#include "CMetadataItemValueCompareInfo.h"
#include "CMetadataValueStorage.h"
#include "SMetadataValueProviderInfo.h"

class CMetadataItemInternals;

class CMetadataItem {
public:
	// flags: kMetadataItemFlag... bits.
	CMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	CMetadataItem& operator=(const CMetadataItem&) = delete;
	virtual ~CMetadataItem();

	OSType getID() const;
	// kMetadataItemNameKindPlain the name, kMetadataItemNameKindQualified the
	// name with its family; any other kind the empty string.
	const CString& getName(UInt32 nameKind) const;
	UInt32 getFlags() const;
	bool isReadOnly() const;
	bool hasStringValue() const;
	bool isEditable() const;
	bool hasCustomEditor() const;

	// Applies one edit to each storage in order (several selected files);
	// nothing for an empty array.
	void setValueString(const CString& text, const CMetadataValueStorageArray& storages) const;
	// Reorders the providers by this item's value. Nothing for an item
	// without a compare proc. Equal values keep no particular order. The
	// array's providers are never deleted, whether it owns them or not.
	void sortProviders(CMetadataValueProviderArray& providers, bool ascending) const;

	// The data-type code (kMetadataDataType...).
	virtual OSType getDataTypeID() const = 0;
	// Sets both the name and the qualified name.
	virtual void setName(const CString& name);
	// A new item of the same class with the same id, names, flags and class
	// fields; the caller owns it.
	virtual CMetadataItem* clone() const = 0;
	virtual bool hasValue(const CMetadataValueProvider& provider) const;
	// Copies this item's value from one provider into a storage; nothing here.
	virtual void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const;
	// The text of the value to show, or to edit when forEditing.
	virtual CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const = 0;
	// Parses the text and stores the value; nothing here.
	virtual void setValueString(const CString& text, CMetadataValueStorage& storage) const;

	// The condition of a compare dictionary made by this item (kind none and
	// an empty dictionary here).
	virtual CMetadataItemValueCompareInfo getValueCompareInfo(const CDictionaryX& compareDictionary) const;
	// The compare dictionary's value as text or as Float64 (empty, 0.0 here).
	virtual CString getCompareValueString(const CDictionaryX& compareDictionary) const;
	virtual Float64 getCompareValueFloat64(const CDictionaryX& compareDictionary) const;
	// Compare dictionaries {"itemID", "operation", "value"} from a value typed
	// by the user, a Float64 or a string (empty dictionaries here).
	virtual CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const;
	virtual CDictionaryX makeCompareDictionaryFromFloat64(UInt8 operation, Float64 value) const;
	virtual CDictionaryX makeCompareDictionaryFromString(UInt8 operation, const CString& value) const;
	// A new array without a dispose proc holding, in input order, the
	// providers whose value meets the condition (none here).
	virtual CMetadataValueProviderArray filterProviders(const CMetadataValueProviderArray& providers,
	                                                    const CMetadataItemValueCompareInfo& compareInfo) const;
	// A new sort record of the provider's value, owned by the caller; null
	// here.
	virtual SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const;
	// The compare proc of this item's sort records; null here (no sorting).
	virtual CMetadataValueProviderInfoCompareProc getValueProviderInfoCompareProc() const;

protected:
	CMetadataItem(const CMetadataItem& other);

	// A compare dictionary with this item's id and the operation; the caller
	// adds the value.
	CDictionaryX makeCompareDictionary(UInt8 operation) const;
	// A condition of the kind over a copy of the dictionary, with its
	// "operation" (0 when absent).
	CMetadataItemValueCompareInfo makeValueCompareInfo(const CDictionaryX& compareDictionary, UInt32 kind) const;

private:
	CMetadataItemInternals* mInternals;
};
