/*
 * Shared base of the integer and float items. getValue and setValue map T to the provider's or
 * storage's typed accessor at compile time. filterProviders reads the number from a compare
 * dictionary made by makeCompareDictionaryWithValue and keeps the providers that meet the
 * operation. For sorting, newValueProviderInfo gives one record per provider, and compareValues
 * for the same T orders those records.
 */
#include "TNumericMetadataItem.h"

#include <type_traits>

template <typename T>
TNumericMetadataItem<T>::TNumericMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName,
                                              UInt32 flags)
    : CMetadataItem(itemID, name, qualifiedName, flags) {}

template <typename T>
TNumericMetadataItem<T>::TNumericMetadataItem(const TNumericMetadataItem& other) = default;

template <typename T>
TNumericMetadataItem<T>::~TNumericMetadataItem() = default;

template <typename T>
T TNumericMetadataItem<T>::getNumericValue(const CMetadataValueProvider& provider) const {
	return getValue(provider, getID());
}

template <typename T>
CMetadataItemValueCompareInfo
TNumericMetadataItem<T>::getValueCompareInfo(const CDictionaryX& compareDictionary) const {
	return makeValueCompareInfo(compareDictionary, CMetadataItemValueCompareInfo::kKindNumeric);
}

template <typename T>
CMetadataValueProviderArray
TNumericMetadataItem<T>::filterProviders(const CMetadataValueProviderArray& providers,
                                         const CMetadataItemValueCompareInfo& compareInfo) const {
	// Read once before the loop; a dictionary without the value key compares against 0.
	T compareValue = getCompareValue(compareInfo.getCompareDictionary());
	CMetadataValueProviderArray selected;
	// Providers keep their input order; an empty input gives an empty array.
	for (const CMetadataValueProvider* provider : providers)
		if (CMetadataItemValueCompareInfo::meetsNumericCondition(getNumericValue(*provider), compareValue,
		                                                         compareInfo.getOperation()))
			selected.add(provider);

	return selected;
}

template <typename T>
SMetadataValueProviderInfo*
TNumericMetadataItem<T>::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	// Allocated with new and returned as a base pointer; the base's virtual destructor lets it be
	// deleted through that pointer.
	return new TMetadataValueProviderInfo<T>(provider, getNumericValue(*provider));
}

template <typename T>
CMetadataValueProviderInfoCompareProc TNumericMetadataItem<T>::getValueProviderInfoCompareProc() const {
	// compareValues casts both records to TMetadataValueProviderInfo<T>, so it must only receive
	// records made by newValueProviderInfo of an item with the same T.
	return TMetadataValueProviderInfo<T>::compareValues;
}

template <typename T>
T TNumericMetadataItem<T>::getValue(const CMetadataValueProvider& provider, OSType itemID) {
	// Each branch names one typed getter; Float64 is the final case and, among the instantiated
	// types, is reached only by Float64.
	if constexpr (std::is_same_v<T, SInt32>)
		return provider.getSInt32(itemID);
	else if constexpr (std::is_same_v<T, UInt8>)
		return provider.getUInt8(itemID);
	else if constexpr (std::is_same_v<T, UInt16>)
		return provider.getUInt16(itemID);
	else if constexpr (std::is_same_v<T, UInt32>)
		return provider.getUInt32(itemID);
	else if constexpr (std::is_same_v<T, UInt64>)
		return provider.getUInt64(itemID);
	else if constexpr (std::is_same_v<T, Float32>)
		return provider.getFloat32(itemID);
	else
		return provider.getFloat64(itemID);
}

template <typename T>
void TNumericMetadataItem<T>::setValue(CMetadataValueStorage& storage, OSType itemID, T value) {
	if constexpr (std::is_same_v<T, SInt32>)
		storage.setSInt32(itemID, value);
	else if constexpr (std::is_same_v<T, UInt8>)
		storage.setUInt8(itemID, value);
	else if constexpr (std::is_same_v<T, UInt16>)
		storage.setUInt16(itemID, value);
	else if constexpr (std::is_same_v<T, UInt32>)
		storage.setUInt32(itemID, value);
	else if constexpr (std::is_same_v<T, UInt64>)
		storage.setUInt64(itemID, value);
	else if constexpr (std::is_same_v<T, Float32>)
		storage.setFloat32(itemID, value);
	else
		storage.setFloat64(itemID, value);
}

template <typename T>
T TNumericMetadataItem<T>::getCompareValue(const CDictionaryX& compareDictionary) {
	T value = 0;
	// The starting value and the default are both 0, so a missing value key gives 0.
	compareDictionary.getValue(CMetadataItemValueCompareInfo::mValueKey, value, T(0));
	return value;
}

template <typename T>
CDictionaryX TNumericMetadataItem<T>::makeCompareDictionaryWithValue(UInt8 operation, T value) const {
	// makeCompareDictionary writes the operation first; the value is then added under the key that
	// getCompareValue reads.
	CDictionaryX compareDictionary = makeCompareDictionary(operation);
	compareDictionary.set(CMetadataItemValueCompareInfo::mValueKey, value);

	return compareDictionary;
}

// There is one instantiation for each type the accessor chains name; any type not listed would
// fall through to the Float64 accessors.
template class TNumericMetadataItem<SInt32>;
template class TNumericMetadataItem<UInt8>;
template class TNumericMetadataItem<UInt16>;
template class TNumericMetadataItem<UInt32>;
template class TNumericMetadataItem<UInt64>;
template class TNumericMetadataItem<Float32>;
template class TNumericMetadataItem<Float64>;
