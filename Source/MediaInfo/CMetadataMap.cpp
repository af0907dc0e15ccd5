/*
 * Stores metadata values in one dictionary keyed by item id text, with a setter and a getter per
 * value kind. Getters check the stored kind first. An absent value quietly gives the empty value
 * or 0. A value of another kind gives the empty value and reports a warning through warnWrongKind.
 * That function remembers reported item ids, so a list that redraws does not repeat a warning, and
 * it stops warning after kReportLimit items. Copies and assignment carry the values but not the
 * set of reported items.
 */
#include "CMetadataMap.h"

#include "CErrors.h"
#include "CLogFile.h"

#include <set>
#include <type_traits>

namespace {

// A stored text read through a numeric getter: the base library's parse, which
// gives 0 for text without a leading number.
template <typename T>
T sParse(const CString& text) {
	// Chosen at compile time from T. Any type not listed, which among the callers is only UInt64,
	// falls to the last branch.
	if constexpr (std::is_same_v<T, Float32>)
		return text.getFloat32();
	else if constexpr (std::is_same_v<T, Float64>)
		return text.getFloat64();
	else if constexpr (std::is_same_v<T, SInt8>)
		return text.getSInt8(10);
	else if constexpr (std::is_same_v<T, SInt16>)
		return text.getSInt16(10);
	else if constexpr (std::is_same_v<T, SInt32>)
		return text.getSInt32(10);
	else if constexpr (std::is_same_v<T, SInt64>)
		return text.getSInt64(10);
	else if constexpr (std::is_same_v<T, UInt8>)
		return text.getUInt8(10);
	else if constexpr (std::is_same_v<T, UInt16>)
		return text.getUInt16(10);
	else if constexpr (std::is_same_v<T, UInt32>)
		return text.getUInt32(10);
	else
		return text.getUInt64(10);
}

} // namespace

class CMetadataMapInternals {
public:
	// Whether the item holds a value of the expected kind; an absent value is
	// no fault, a value of another kind is reported.
	bool hasKind(OSType itemID, const CString& key, UInt32 valueType, const char* expected) const {
		// A stored value of the expected kind is the only case that lets the caller read it. A
		// missing key gives false without a warning.
		UInt32 storedType = mValues.getValueType(key);
		if (storedType == valueType)
			return true;
		if (storedType != CDictionaryX::kValueTypeNone)
			warnWrongKind(itemID, key, expected);
		return false;
	}

	template <typename T>
	T getNumber(OSType itemID) const {
		CString key = CMetadataValueProvider::getItemIDKey(itemID);
		// Numbers and texts are both accepted for numeric getters, and every other stored kind
		// reads as 0.
		switch (mValues.getValueType(key)) {
		case CDictionaryX::kValueTypeNumber: {
			T value = 0;
			// Reads the stored number at T's own width, with 0 as the fallback.
			mValues.getValue(key, value, T(0));
			return value;
		}
		case CDictionaryX::kValueTypeString:
			// A stored text "3" read through getUInt8 gives 3, and text without a leading number
			// gives 0.
			return sParse<T>(mValues.getString(key));
		case CDictionaryX::kValueTypeNone:
			return 0;
		default:
			warnWrongKind(itemID, key, "a number");
			return 0;
		}
	}

	// A value of another kind than its getter's can only come from a damaged
	// or foreign document. Lists read the same values on every redraw, so each
	// item is reported once, and only the first few items of a map.
	void warnWrongKind(OSType itemID, const CString& key, const char* expected) const {
		// The item is marked before the limit check, so items beyond the limit are remembered too
		// and never reported later.
		if (mReportedItems.contains(itemID))
			return;
		mReportedItems.insert(itemID);
		// With kReportLimit 10, the first ten distinct items each get a warning. The eleventh logs
		// the single "further values" line, and the twelfth onward are silent.
		if (mReportedItems.size() <= kReportLimit)
			CReportWarningMessage(CString::format("Metadata Map - value of item \"%@\" is not %s; reading the "
			                                      "empty value",
			                                      key.getPlatformText(), expected),
			                      CString("reading a metadata value"));
		else if (mReportedItems.size() == kReportLimit + 1)
			sLogMessage(CString("Metadata Map - further values of the wrong kind are not reported"));
	}

	static constexpr std::size_t kReportLimit = 10;

	CDictionaryX mValues;
	// Items whose wrong kind has been reported; a copy of the map starts anew.
	mutable std::set<OSType> mReportedItems;
};

// addFrom copies each value into mValues, which starts empty here.
CMetadataMap::CMetadataMap(const CDictionaryX& values) : mInternals(new CMetadataMapInternals) {
	// Copied value by value into a dictionary of our own: a view into an
	// archive would otherwise keep referring to the archive after it is gone.
	mInternals->mValues.addFrom(values);
}

// Only the values are copied; the new internals start with no reported items.
CMetadataMap::CMetadataMap(const CMetadataMap& other)
    : CMetadataValueStorage(other), mInternals(new CMetadataMapInternals) {
	mInternals->mValues = other.mInternals->mValues;
}

// Clearing the reported items means each item may be reported once more for the newly assigned
// values.
CMetadataMap& CMetadataMap::operator=(const CMetadataMap& other) {
	if (this != &other) {
		mInternals->mValues = other.mInternals->mValues;
		mInternals->mReportedItems.clear();
	}
	return *this;
}

CMetadataMap::~CMetadataMap() {
	delete mInternals;
}

OSType CMetadataMap::getTypeID() const {
	return kTypeIDMetadataMap;
}

// Checks only that the key is present, whatever kind its value has.
bool CMetadataMap::hasValue(OSType itemID) const {
	return mInternals->mValues.containsKey(getItemIDKey(itemID));
}

CArrayX CMetadataMap::getArray(OSType itemID) const {
	CString key = getItemIDKey(itemID);
	// The array, data, dictionary and string getters all follow this pattern: check the kind, then
	// read or give the empty value.
	if (!mInternals->hasKind(itemID, key, CDictionaryX::kValueTypeArray, "an array"))
		return CArrayX();
	return mInternals->mValues.getArray(key);
}

CData CMetadataMap::getData(OSType itemID) const {
	CString key = getItemIDKey(itemID);
	if (!mInternals->hasKind(itemID, key, CDictionaryX::kValueTypeData, "data"))
		return CData();
	return mInternals->mValues.getData(key);
}

CDictionaryX CMetadataMap::getDictionary(OSType itemID) const {
	CString key = getItemIDKey(itemID);
	if (!mInternals->hasKind(itemID, key, CDictionaryX::kValueTypeDictionary, "a dictionary"))
		return CDictionaryX();
	return mInternals->mValues.getDictionary(key);
}

Float32 CMetadataMap::getFloat32(OSType itemID) const {
	return mInternals->getNumber<Float32>(itemID);
}

Float64 CMetadataMap::getFloat64(OSType itemID) const {
	return mInternals->getNumber<Float64>(itemID);
}

SInt8 CMetadataMap::getSInt8(OSType itemID) const {
	return mInternals->getNumber<SInt8>(itemID);
}

SInt16 CMetadataMap::getSInt16(OSType itemID) const {
	return mInternals->getNumber<SInt16>(itemID);
}

SInt32 CMetadataMap::getSInt32(OSType itemID) const {
	return mInternals->getNumber<SInt32>(itemID);
}

SInt64 CMetadataMap::getSInt64(OSType itemID) const {
	return mInternals->getNumber<SInt64>(itemID);
}

UInt8 CMetadataMap::getUInt8(OSType itemID) const {
	return mInternals->getNumber<UInt8>(itemID);
}

UInt16 CMetadataMap::getUInt16(OSType itemID) const {
	return mInternals->getNumber<UInt16>(itemID);
}

UInt32 CMetadataMap::getUInt32(OSType itemID) const {
	return mInternals->getNumber<UInt32>(itemID);
}

UInt64 CMetadataMap::getUInt64(OSType itemID) const {
	return mInternals->getNumber<UInt64>(itemID);
}

CString CMetadataMap::getString(OSType itemID) const {
	CString key = getItemIDKey(itemID);
	if (!mInternals->hasKind(itemID, key, CDictionaryX::kValueTypeString, "a string"))
		return CString::mEmpty;
	return mInternals->mValues.getString(key);
}

// A new map holding a copy of the values, with no reported items.
CMetadataValueProvider* CMetadataMap::copy() const {
	return new CMetadataMap(*this);
}

void CMetadataMap::setArray(OSType itemID, const CArrayX& value) {
	// Containers are stored themselves; a copy keeps later changes by the
	// caller out of the map.
	mInternals->mValues.set(getItemIDKey(itemID), CArrayX(value));
}

void CMetadataMap::setData(OSType itemID, const CData& value) {
	// Data and scalars are passed to set as they are; only arrays and dictionaries are wrapped in
	// a fresh copy.
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setDictionary(OSType itemID, const CDictionaryX& value) {
	// Copied for the same reason as the array.
	mInternals->mValues.set(getItemIDKey(itemID), CDictionaryX(value));
}

void CMetadataMap::setFloat32(OSType itemID, const Float32& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setFloat64(OSType itemID, const Float64& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setSInt8(OSType itemID, const SInt8& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setSInt16(OSType itemID, const SInt16& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setSInt32(OSType itemID, const SInt32& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setSInt64(OSType itemID, const SInt64& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setUInt8(OSType itemID, const UInt8& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setUInt16(OSType itemID, const UInt16& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setUInt32(OSType itemID, const UInt32& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setUInt64(OSType itemID, const UInt64& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::setString(OSType itemID, const CString& value) {
	mInternals->mValues.set(getItemIDKey(itemID), value);
}

void CMetadataMap::removeValue(OSType itemID) {
	// Removing an id that has no value does nothing.
	CString key = getItemIDKey(itemID);
	if (mInternals->mValues.containsKey(key))
		mInternals->mValues.removeKey(key);
}

void CMetadataMap::removeAllValues() {
	mInternals->mValues.removeAll();
}

UInt32 CMetadataMap::getCount() const {
	return mInternals->mValues.getCount();
}

// The reference stays bound to the live dictionary, so later setters change what it shows.
const CDictionaryX& CMetadataMap::getValuesDictionary() const {
	return mInternals->mValues;
}
