// TNumericMetadataItem<T>: the base of items whose value is a number of type
// T, read and written with the provider's getter and setter of T. Conditions
// compare numbers (equal, not equal, greater, greater or equal, less, less or
// equal), with the provider's value as the left operand and an absent value
// read as 0; the comparison is that of T (signed or unsigned, and for floating
// point a NaN is unequal to everything). Sorting orders by the number.
//
// Instantiated for SInt32, UInt8, UInt16, UInt32, UInt64, Float32 and Float64.
#pragma once

#include "CMetadataItem.h"

template <typename T>
class TNumericMetadataItem : public CMetadataItem {
public:
	TNumericMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	~TNumericMetadataItem() override;

	// The provider's value of T for the item id, 0 when absent.
	virtual T getNumericValue(const CMetadataValueProvider& provider) const;

	// Kind numeric.
	CMetadataItemValueCompareInfo getValueCompareInfo(const CDictionaryX& compareDictionary) const override;
	CMetadataValueProviderArray filterProviders(const CMetadataValueProviderArray& providers,
	                                            const CMetadataItemValueCompareInfo& compareInfo) const override;
	// The value of getNumericValue.
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;
	CMetadataValueProviderInfoCompareProc getValueProviderInfoCompareProc() const override;

protected:
	TNumericMetadataItem(const TNumericMetadataItem& other);

	// The provider's getter and the storage's setter of T.
	static T getValue(const CMetadataValueProvider& provider, OSType itemID);
	static void setValue(CMetadataValueStorage& storage, OSType itemID, T value);
	// The compare dictionary's "value" as T, 0 when absent.
	static T getCompareValue(const CDictionaryX& compareDictionary);
	// A compare dictionary of this item with the value stored as a number of
	// T.
	CDictionaryX makeCompareDictionaryWithValue(UInt8 operation, T value) const;
};

extern template class TNumericMetadataItem<SInt32>;
extern template class TNumericMetadataItem<UInt8>;
extern template class TNumericMetadataItem<UInt16>;
extern template class TNumericMetadataItem<UInt32>;
extern template class TNumericMetadataItem<UInt64>;
extern template class TNumericMetadataItem<Float32>;
extern template class TNumericMetadataItem<Float64>;
