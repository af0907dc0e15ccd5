/*
 * Holds an object's metadata values in a CMetadataMap that exists only while there is at least one
 * value. Getters give the empty value or 0 when there is no map. Setters create the map on demand,
 * and removals drop it once it is empty. Objects are restored from a stored dictionary under
 * mMetadataMapInfoKey, or else under a legacy key and optional sub-key. getInfo writes them back
 * under mMetadataMapInfoKey only. Equality compares the value dictionaries, and relies on the map
 * being absent exactly when there are no values.
 */
#include "CMetadataObject.h"

#include "CArchiveDocument.h"
#include "CErrors.h"
#include "CMetadataMap.h"

#include <memory>

class CMetadataObjectInternals {
public:
	// The map, made on demand.
	CMetadataMap& getMap() {
		if (!mMap)
			mMap = std::make_unique<CMetadataMap>();
		return *mMap;
	}
	// Drops the map once it holds nothing, so that an object without values
	// has no map, whatever happened before.
	void dropMapWhenEmpty() {
		if (mMap && (mMap->getCount() == 0))
			mMap.reset();
	}
	// Builds a fresh map from the other's values instead of copying the map itself, so that map's
	// reported-warning set is not carried over. An empty or absent map on the other side leaves
	// this object without a map.
	void copyFrom(const CMetadataObjectInternals& other) {
		if (other.mMap && (other.mMap->getCount() > 0))
			mMap = std::make_unique<CMetadataMap>(other.mMap->getValuesDictionary());
		else
			mMap.reset();
	}

	// Present exactly while the object holds at least one value.
	std::unique_ptr<CMetadataMap> mMap;
};

namespace {

// Whether the key holds a dictionary. A value of another type can only come
// from a damaged document: it is reported and read as no values.
bool sHoldsStoredDictionary(const CDictionaryX& info, const CString& key) {
	// A missing key is no fault. Any other non-dictionary value warns once per call, not once per
	// item.
	switch (info.getValueType(key)) {
	case CDictionaryX::kValueTypeDictionary:
		return true;
	case CDictionaryX::kValueTypeNone:
		return false;
	default:
		CReportWarningMessage(CString::format("Metadata Object - value for key \"%@\" is not a dictionary; no "
		                                      "metadata values read from it",
		                                      key.getPlatformText()),
		                      CString("restoring metadata values"));
		return false;
	}
}

} // namespace

const CString CMetadataObject::mMetadataMapInfoKey("metadataMapInfo");

CMetadataObject::CMetadataObject() : mInternals(new CMetadataObjectInternals) {}

// The new key is tried first, and a non-empty dictionary there ends the search. An empty one, or a
// value of the wrong type, falls through to the legacy key.
CMetadataObject::CMetadataObject(const CDictionaryX& info, const CString& legacyKey, const CString& legacySubKey)
    : mInternals(new CMetadataObjectInternals) {
	// Dictionaries are made only for keys that are there: most stored objects
	// (the libraries of a tree, among them) have none of them.
	if (sHoldsStoredDictionary(info, mMetadataMapInfoKey)) {
		CDictionaryX values = info.getDictionary(mMetadataMapInfoKey);
		if (values.getCount() > 0) {
			mInternals->mMap = std::make_unique<CMetadataMap>(values);
			return;
		}
	}

	// Older documents kept the values under a key of the subclass.
	if ((legacyKey.getLength() == 0) || !sHoldsStoredDictionary(info, legacyKey))
		return;
	CDictionaryX values = info.getDictionary(legacyKey);
	// With a sub-key, the values sit one level deeper, inside the legacy dictionary; a missing or
	// wrong-typed sub-key gives no values.
	if (legacySubKey.getLength() > 0) {
		if (!sHoldsStoredDictionary(values, legacySubKey))
			return;
		values = values.getDictionary(legacySubKey);
	}
	// An empty legacy dictionary makes no map, which keeps the invariant for objects with no
	// values.
	if (values.getCount() > 0)
		mInternals->mMap = std::make_unique<CMetadataMap>(values);
}

CMetadataObject::CMetadataObject(const CMetadataObject& other)
    : CMetadataValueStorage(other), mInternals(new CMetadataObjectInternals) {
	mInternals->copyFrom(*other.mInternals);
}

CMetadataObject& CMetadataObject::operator=(const CMetadataObject& other) {
	if (this != &other)
		mInternals->copyFrom(*other.mInternals);
	return *this;
}

CMetadataObject::~CMetadataObject() {
	delete mInternals;
}

OSType CMetadataObject::getTypeID() const {
	return kTypeIDMetadataObject;
}

bool CMetadataObject::hasValue(OSType itemID) const {
	return mInternals->mMap && mInternals->mMap->hasValue(itemID);
}

// Every getter gives the empty value or 0 when there is no map, the same as the map gives for an
// absent item.
CArrayX CMetadataObject::getArray(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getArray(itemID) : CArrayX();
}

CData CMetadataObject::getData(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getData(itemID) : CData();
}

CDictionaryX CMetadataObject::getDictionary(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getDictionary(itemID) : CDictionaryX();
}

Float32 CMetadataObject::getFloat32(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getFloat32(itemID) : 0.0f;
}

Float64 CMetadataObject::getFloat64(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getFloat64(itemID) : 0.0;
}

SInt8 CMetadataObject::getSInt8(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getSInt8(itemID) : 0;
}

SInt16 CMetadataObject::getSInt16(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getSInt16(itemID) : 0;
}

SInt32 CMetadataObject::getSInt32(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getSInt32(itemID) : 0;
}

SInt64 CMetadataObject::getSInt64(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getSInt64(itemID) : 0;
}

UInt8 CMetadataObject::getUInt8(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getUInt8(itemID) : 0;
}

UInt16 CMetadataObject::getUInt16(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getUInt16(itemID) : 0;
}

UInt32 CMetadataObject::getUInt32(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getUInt32(itemID) : 0;
}

UInt64 CMetadataObject::getUInt64(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getUInt64(itemID) : 0;
}

CString CMetadataObject::getString(OSType itemID) const {
	return mInternals->mMap ? mInternals->mMap->getString(itemID) : CString::mEmpty;
}

CMetadataValueProvider* CMetadataObject::copy() const {
	// A new object with its own copy of the values.
	CMetadataObject* object = new CMetadataObject;
	object->copyFrom(*this);
	return object;
}

void CMetadataObject::setArray(OSType itemID, const CArrayX& value) {
	mInternals->getMap().setArray(itemID, value);
}

void CMetadataObject::setData(OSType itemID, const CData& value) {
	mInternals->getMap().setData(itemID, value);
}

void CMetadataObject::setDictionary(OSType itemID, const CDictionaryX& value) {
	mInternals->getMap().setDictionary(itemID, value);
}

void CMetadataObject::setFloat32(OSType itemID, const Float32& value) {
	mInternals->getMap().setFloat32(itemID, value);
}

void CMetadataObject::setFloat64(OSType itemID, const Float64& value) {
	mInternals->getMap().setFloat64(itemID, value);
}

void CMetadataObject::setSInt8(OSType itemID, const SInt8& value) {
	mInternals->getMap().setSInt8(itemID, value);
}

void CMetadataObject::setSInt16(OSType itemID, const SInt16& value) {
	mInternals->getMap().setSInt16(itemID, value);
}

void CMetadataObject::setSInt32(OSType itemID, const SInt32& value) {
	mInternals->getMap().setSInt32(itemID, value);
}

void CMetadataObject::setSInt64(OSType itemID, const SInt64& value) {
	mInternals->getMap().setSInt64(itemID, value);
}

void CMetadataObject::setUInt8(OSType itemID, const UInt8& value) {
	mInternals->getMap().setUInt8(itemID, value);
}

void CMetadataObject::setUInt16(OSType itemID, const UInt16& value) {
	mInternals->getMap().setUInt16(itemID, value);
}

void CMetadataObject::setUInt32(OSType itemID, const UInt32& value) {
	mInternals->getMap().setUInt32(itemID, value);
}

void CMetadataObject::setUInt64(OSType itemID, const UInt64& value) {
	mInternals->getMap().setUInt64(itemID, value);
}

void CMetadataObject::setString(OSType itemID, const CString& value) {
	mInternals->getMap().setString(itemID, value);
}

// The map is dropped when its last value goes, so hasValue, isEqual and getInfo see no map again.
void CMetadataObject::removeValue(OSType itemID) {
	if (!mInternals->mMap)
		return;
	mInternals->mMap->removeValue(itemID);
	mInternals->dropMapWhenEmpty();
}

void CMetadataObject::removeAllValues() {
	mInternals->mMap.reset();
}

CDictionaryX CMetadataObject::getInfo(const CArchiveDocument& document) const {
	// An object with no values adds no mMetadataMapInfoKey at all. The root dictionary from the
	// document comes back without it.
	CDictionaryX info = document.getRootDictionaryX();
	// A copy: a dictionary stores the container it is given, and the map goes
	// on changing after the form has been taken.
	if (mInternals->mMap)
		info.set(mMetadataMapInfoKey, CDictionaryX(mInternals->mMap->getValuesDictionary()));

	return info;
}

void CMetadataObject::copyFrom(const CMetadataObject& other) {
	if (&other == this)
		return;
	mInternals->copyFrom(*other.mInternals);
}

bool CMetadataObject::isEqual(const CMetadataObject& other) const {
	const CMetadataMap* map = mInternals->mMap.get();
	const CMetadataMap* otherMap = other.mInternals->mMap.get();
	// Both maps absent means both objects have no values, so they are equal. A single absent map
	// means one side has values and the other does not.
	if ((map == nullptr) || (otherMap == nullptr))
		return (map == nullptr) && (otherMap == nullptr);

	return map->getValuesDictionary() == otherMap->getValuesDictionary();
}

bool CMetadataObject::isNotEqual(const CMetadataObject& other) const {
	return !isEqual(other);
}
