/*
 * Implements the float items for Float32 and Float64. Values are read and stored through the typed
 * getValue and setValue of TNumericMetadataItem. They are shown through format, with the width and
 * fraction digits held in a separately allocated internals object, and read from text through
 * parse, which also feeds the compare dictionaries.
 */
#include "TFloatMetadataItem.h"

#include <type_traits>

class TFloatMetadataItemInternals {
public:
	// Minimum field width and digits after the point of the text form.
	UInt32 mWidth = 0;
	UInt32 mFractionDigits = 0;
};

template <typename T>
TFloatMetadataItem<T>::TFloatMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName,
                                          UInt32 flags, UInt32 width, UInt32 fractionDigits)
    : TNumericMetadataItem<T>(itemID, name, qualifiedName, flags), mInternals(new TFloatMetadataItemInternals) {
	mInternals->mWidth = width;
	mInternals->mFractionDigits = fractionDigits;
}

// Each copy gets its own internals because the destructor deletes them; a shared pointer would be
// deleted twice.
template <typename T>
TFloatMetadataItem<T>::TFloatMetadataItem(const TFloatMetadataItem& other)
    : TNumericMetadataItem<T>(other), mInternals(new TFloatMetadataItemInternals(*other.mInternals)) {}

template <typename T>
TFloatMetadataItem<T>::~TFloatMetadataItem() {
	delete mInternals;
}

template <typename T>
OSType TFloatMetadataItem<T>::getDataTypeID() const {
	// Any T other than Float32 takes the Float64 identifier; only these two types are instantiated
	// below.
	return std::is_same_v<T, Float32> ? kMetadataDataTypeFloat32 : kMetadataDataTypeFloat64;
}

template <typename T>
CMetadataItem* TFloatMetadataItem<T>::clone() const {
	return new TFloatMetadataItem<T>(*this);
}

template <typename T>
void TFloatMetadataItem<T>::copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const {
	this->setValue(to, this->getID(), this->getValue(from, this->getID()));
}

template <typename T>
CString TFloatMetadataItem<T>::getValueString(const CMetadataValueProvider& provider, bool forEditing) const {
	if (!provider.hasValue(this->getID()))
		return forEditing ? format(0) : CString::mEmpty;
	return format(this->getValue(provider, this->getID()));
}

template <typename T>
void TFloatMetadataItem<T>::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// Clearing the field removes the value rather than storing 0.
	if (text.getLength() == 0)
		storage.removeValue(this->getID());
	else
		this->setValue(storage, this->getID(), parse(text));
}

template <typename T>
CString TFloatMetadataItem<T>::getCompareValueString(const CDictionaryX& compareDictionary) const {
	return format(this->getCompareValue(compareDictionary));
}

template <typename T>
CDictionaryX TFloatMetadataItem<T>::makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const {
	// The parsed number is stored under the value key that getCompareValue reads back, so
	// getCompareValueString shows it again in this item's form.
	return this->makeCompareDictionaryWithValue(operation, parse(valueText));
}

template <typename T>
CString TFloatMetadataItem<T>::format(T value) const {
	return CString(value, mInternals->mWidth, mInternals->mFractionDigits);
}

template <typename T>
T TFloatMetadataItem<T>::parse(const CString& text) {
	if constexpr (std::is_same_v<T, Float32>)
		return text.getFloat32();
	else
		return text.getFloat64();
}

// These match the extern template declarations in the header, so the members are compiled only
// here.
template class TFloatMetadataItem<Float32>;
template class TFloatMetadataItem<Float64>;
