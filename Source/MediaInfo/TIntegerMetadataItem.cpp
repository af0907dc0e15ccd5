/*
 * Implements integer items for five widths. Each member picks the provider getter, storage setter,
 * data type identifier and CString parser for T at compile time. Text goes through parse and
 * format both for editing and for the compare dictionaries built by TNumericMetadataItem. The
 * class owns no internals, so the default copy and destructor are enough.
 */
#include "TIntegerMetadataItem.h"

#include <type_traits>

template <typename T>
TIntegerMetadataItem<T>::TIntegerMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName,
                                              UInt32 flags)
    : TNumericMetadataItem<T>(itemID, name, qualifiedName, flags) {}

template <typename T>
TIntegerMetadataItem<T>::TIntegerMetadataItem(const TIntegerMetadataItem& other) = default;

template <typename T>
TIntegerMetadataItem<T>::~TIntegerMetadataItem() = default;

template <typename T>
OSType TIntegerMetadataItem<T>::getDataTypeID() const {
	// The if constexpr chain compiles only the branch for T. Any T not named falls through to
	// UInt64, which among the instantiated types is reached only by UInt64 itself.
	if constexpr (std::is_same_v<T, SInt32>)
		return kMetadataDataTypeSInt32;
	else if constexpr (std::is_same_v<T, UInt8>)
		return kMetadataDataTypeUInt8;
	else if constexpr (std::is_same_v<T, UInt16>)
		return kMetadataDataTypeUInt16;
	else if constexpr (std::is_same_v<T, UInt32>)
		return kMetadataDataTypeUInt32;
	else
		return kMetadataDataTypeUInt64;
}

template <typename T>
CMetadataItem* TIntegerMetadataItem<T>::clone() const {
	return new TIntegerMetadataItem<T>(*this);
}

template <typename T>
void TIntegerMetadataItem<T>::copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const {
	// The value passes through the typed getter and setter of T, so it is copied at the item's own
	// width.
	this->setValue(to, this->getID(), this->getValue(from, this->getID()));
}

template <typename T>
CString TIntegerMetadataItem<T>::getValueString(const CMetadataValueProvider& provider, bool forEditing) const {
	if (!provider.hasValue(this->getID()))
		return forEditing ? format(0) : CString::mEmpty;
	return format(this->getValue(provider, this->getID()));
}

template <typename T>
void TIntegerMetadataItem<T>::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// Clearing the field removes the value rather than storing 0.
	if (text.getLength() == 0)
		storage.removeValue(this->getID());
	else
		this->setValue(storage, this->getID(), parse(text));
}

template <typename T>
CString TIntegerMetadataItem<T>::getCompareValueString(const CDictionaryX& compareDictionary) const {
	return format(this->getCompareValue(compareDictionary));
}

template <typename T>
CDictionaryX TIntegerMetadataItem<T>::makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const {
	// The parsed value is stored under the value key, where getCompareValueString finds it again
	// and shows it through the same format.
	return this->makeCompareDictionaryWithValue(operation, parse(valueText));
}

template <typename T>
CString TIntegerMetadataItem<T>::format(T value) {
	return CString(value);
}

template <typename T>
T TIntegerMetadataItem<T>::parse(const CString& text) {
	if constexpr (std::is_same_v<T, SInt32>)
		return text.getSInt32(10);
	else if constexpr (std::is_same_v<T, UInt8>)
		return text.getUInt8(10);
	else if constexpr (std::is_same_v<T, UInt16>)
		return text.getUInt16(10);
	else if constexpr (std::is_same_v<T, UInt32>)
		return text.getUInt32(10);
	else
		return text.getUInt64(10);
}

// These must list the same types as the extern declarations in the header; a type missing here
// would leave its members undefined at link time.
template class TIntegerMetadataItem<SInt32>;
template class TIntegerMetadataItem<UInt8>;
template class TIntegerMetadataItem<UInt16>;
template class TIntegerMetadataItem<UInt32>;
template class TIntegerMetadataItem<UInt64>;
