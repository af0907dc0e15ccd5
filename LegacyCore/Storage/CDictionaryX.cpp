/*
 * CDictionaryX is a handle that owns exactly one CDictionaryImplementation. Reads are forwarded to
 * it directly. Every change first calls makeWritable, which replaces a read-only implementation
 * with a platform-backed one that holds copies of the values. Copies and assignments give each
 * handle its own implementation through copy(). sCopyValue and sCopyAllValues move values between
 * implementations of different kinds by reading each value's type. getObjectCount gives the bound
 * used when writing a binary property list, and operator== compares values type by type.
 */
#include "CDictionaryX.h"

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryCFImplementation.h"

namespace {

// Copies one key's value from source to destination by its type, with the
// destination's setter of that type; nothing when the key has no value.
// Values of other kinds answer as strings.
void sCopyValue(const CDictionaryImplementation& source, const CString& key, CDictionaryImplementation& destination) {
	// Any value type outside these six, including none, is skipped, so the destination keeps
	// whatever it already held for that key.
	switch (source.getValueType(key)) {
	case CDictionaryX::kValueTypeBool:
		destination.set(key, source.getBool(key, false));
		break;
	case CDictionaryX::kValueTypeArray:
		destination.set(key, source.getArray(key));
		break;
	case CDictionaryX::kValueTypeData:
		destination.set(key, source.getData(key));
		break;
	case CDictionaryX::kValueTypeDictionary:
		destination.set(key, source.getDictionary(key));
		break;
	case CDictionaryX::kValueTypeNumber:
		destination.set(key, source.getNumber(key, CNumber::mZero));
		break;
	case CDictionaryX::kValueTypeString:
		destination.set(key, source.getString(key, CString::mEmpty));
		break;
	default:
		break;
	}
}

void sCopyAllValues(const CDictionaryImplementation& source, CDictionaryImplementation& destination) {
	// The key strings are owned by the array and freed when it goes out of scope.
	TPtrArray<CString*> keys = source.getKeys();
	for (CString* key : keys)
		sCopyValue(source, *key, destination);
}

} // namespace

const CDictionaryX CDictionaryX::mEmpty;

CDictionaryX::CDictionaryX(UInt32 capacity) : mImplementation(new CDictionaryCFImplementation(capacity)) {}

CDictionaryX::CDictionaryX(const CData& data) : mImplementation(new CDictionaryCFImplementation(data)) {}

// Takes ownership of the implementation; the destructor deletes it.
CDictionaryX::CDictionaryX(CDictionaryImplementation* implementation) : mImplementation(implementation) {}

// The platform dictionary is wrapped with the typed flag false.
CDictionaryX::CDictionaryX(const Platform::Dictionary* dictionary)
    : mImplementation(new CDictionaryCFImplementation(dictionary, false)) {}

// Each handle owns a separate implementation object, so both destructors can delete theirs.
CDictionaryX::CDictionaryX(const CDictionaryX& other) : mImplementation(other.mImplementation->copy()) {}

CDictionaryX::~CDictionaryX() {
	delete mImplementation;
}

// The copy is made before the old implementation is deleted. Self-assignment returns early so that
// the dictionary never copies from an implementation it is about to delete.
CDictionaryX& CDictionaryX::operator=(const CDictionaryX& other) {
	if (this == &other)
		return *this;
	CDictionaryImplementation* implementation = other.mImplementation->copy();
	delete mImplementation;
	mImplementation = implementation;
	return *this;
}

// The pointer stays owned by this dictionary. Any setter may replace it through makeWritable, so
// it must not be kept across a change.
CDictionaryImplementation* CDictionaryX::getImplementation() const {
	return mImplementation;
}

UInt32 CDictionaryX::getCount() const {
	return mImplementation->getCount();
}

bool CDictionaryX::containsKey(const CString& key) const {
	return mImplementation->containsKey(key);
}

TPtrArray<CString*> CDictionaryX::getKeys() const {
	return mImplementation->getKeys();
}

TNArray<const void*> CDictionaryX::getValues() const {
	return mImplementation->getValues();
}

UInt32 CDictionaryX::getValueType(const CString& key) const {
	return mImplementation->getValueType(key);
}

bool CDictionaryX::getBool(const CString& key, bool defaultValue) const {
	return mImplementation->getBool(key, defaultValue);
}

CArrayX CDictionaryX::getArray(const CString& key) const {
	return mImplementation->getArray(key);
}

CData CDictionaryX::getData(const CString& key) const {
	return mImplementation->getData(key);
}

CDictionaryX CDictionaryX::getDictionary(const CString& key) const {
	return mImplementation->getDictionary(key);
}

CNumber CDictionaryX::getNumber(const CString& key, const CNumber& defaultValue) const {
	return mImplementation->getNumber(key, defaultValue);
}

CString CDictionaryX::getString(const CString& key, const CString& defaultValue) const {
	return mImplementation->getString(key, defaultValue);
}

Float32 CDictionaryX::getFloat32(const CString& key, Float32 defaultValue) const {
	return mImplementation->getFloat32(key, defaultValue);
}

Float64 CDictionaryX::getFloat64(const CString& key, Float64 defaultValue) const {
	return mImplementation->getFloat64(key, defaultValue);
}

SInt8 CDictionaryX::getSInt8(const CString& key, SInt8 defaultValue) const {
	return mImplementation->getSInt8(key, defaultValue);
}

SInt16 CDictionaryX::getSInt16(const CString& key, SInt16 defaultValue) const {
	return mImplementation->getSInt16(key, defaultValue);
}

SInt32 CDictionaryX::getSInt32(const CString& key, SInt32 defaultValue) const {
	return mImplementation->getSInt32(key, defaultValue);
}

SInt64 CDictionaryX::getSInt64(const CString& key, SInt64 defaultValue) const {
	return mImplementation->getSInt64(key, defaultValue);
}

UInt8 CDictionaryX::getUInt8(const CString& key, UInt8 defaultValue) const {
	return mImplementation->getUInt8(key, defaultValue);
}

UInt16 CDictionaryX::getUInt16(const CString& key, UInt16 defaultValue) const {
	return mImplementation->getUInt16(key, defaultValue);
}

UInt32 CDictionaryX::getUInt32(const CString& key, UInt32 defaultValue) const {
	return mImplementation->getUInt32(key, defaultValue);
}

UInt64 CDictionaryX::getUInt64(const CString& key, UInt64 defaultValue) const {
	return mImplementation->getUInt64(key, defaultValue);
}

const void* CDictionaryX::getValue(const CString& key) const {
	return mImplementation->getValue(key);
}

// Out-parameter forms of the typed getters; value receives defaultValue under the same conditions
// as the getter.
void CDictionaryX::getValue(const CString& key, Float32& value, Float32 defaultValue) const {
	value = getFloat32(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, Float64& value, Float64 defaultValue) const {
	value = getFloat64(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, SInt8& value, SInt8 defaultValue) const {
	value = getSInt8(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, SInt16& value, SInt16 defaultValue) const {
	value = getSInt16(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, SInt32& value, SInt32 defaultValue) const {
	value = getSInt32(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, SInt64& value, SInt64 defaultValue) const {
	value = getSInt64(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, UInt8& value, UInt8 defaultValue) const {
	value = getUInt8(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, UInt16& value, UInt16 defaultValue) const {
	value = getUInt16(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, UInt32& value, UInt32 defaultValue) const {
	value = getUInt32(key, defaultValue);
}

void CDictionaryX::getValue(const CString& key, UInt64& value, UInt64 defaultValue) const {
	value = getUInt64(key, defaultValue);
}

// makeWritable must run first, because a read-only implementation would otherwise receive the
// call.
void CDictionaryX::set(const CString& key, bool value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, const CArrayX& value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, const CData& value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, const CDictionaryX& value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, const CNumber& value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, const CString& value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, Float32 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, Float64 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, SInt8 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, SInt16 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, SInt32 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, SInt64 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, UInt8 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, UInt16 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, UInt32 value) {
	makeWritable();
	mImplementation->set(key, value);
}

void CDictionaryX::set(const CString& key, UInt64 value) {
	makeWritable();
	mImplementation->set(key, value);
}

// The raw pointer is passed on as is; how it is stored is up to the implementation.
void CDictionaryX::setValue(const CString& key, const void* value) {
	makeWritable();
	mImplementation->setValue(key, value);
}

void CDictionaryX::removeKey(const CString& key) {
	makeWritable();
	mImplementation->removeKey(key);
}

// Like every other change, this turns a read-only view into a platform-backed copy first, then
// empties it.
void CDictionaryX::removeAll() {
	makeWritable();
	mImplementation->removeAllKeys();
}

// A read-only implementation, such as an archive view, is replaced by an empty platform-backed
// store filled by type. Values of no known type are dropped. The old implementation is deleted, so
// any pointer taken earlier from getImplementation no longer refers to this dictionary's store.
void CDictionaryX::makeWritable() {
	if (mImplementation->isWritable())
		return;
	CDictionaryImplementation* implementation = new CDictionaryCFImplementation(0);
	sCopyAllValues(*mImplementation, *implementation);
	delete mImplementation;
	mImplementation = implementation;
}

// If the other dictionary has no value of a known type for key, this dictionary is left unchanged
// except for becoming writable.
void CDictionaryX::copyValueFrom(const CString& key, const CDictionaryX& other) {
	makeWritable();
	sCopyValue(*other.mImplementation, key, *mImplementation);
}

void CDictionaryX::addFrom(const CDictionaryX& other) {
	// A read-only view cannot take the values; it becomes a platform-backed
	// copy first, as for every other change.
	makeWritable();
	// Implementations of the same kind use their own addFrom, which requires the same kind.
	// Otherwise the values are copied one by one by type through the generic setters.
	if (mImplementation->getKind() == other.mImplementation->getKind())
		mImplementation->addFrom(*other.mImplementation);
	else
		sCopyAllValues(*other.mImplementation, *mImplementation);
}

// Counts two objects per key (the key and its value) plus the objects inside nested containers.
// For example, {a: 1, b: {c: true}} gives 2 + 2 + 2 = 6. Keys that share a string are still
// counted once each.
UInt32 CDictionaryX::getObjectCount() const {
	UInt32 count = 0;
	TPtrArray<CString*> keys = getKeys();
	for (CString* key : keys) {
		count += 2;
		switch (getValueType(*key)) {
		case kValueTypeArray:
			count += getArray(*key).getDeepCount();
			break;
		case kValueTypeDictionary:
			count += getDictionary(*key).getObjectCount();
			break;
		default:
			break;
		}
	}
	return count;
}

// Equal counts are required first. Then each key of this dictionary must have the same type and an
// equal value in the other dictionary.
bool CDictionaryX::operator==(const CDictionaryX& other) const {
	if (getCount() != other.getCount())
		return false;
	TPtrArray<CString*> keys = getKeys();
	for (CString* key : keys) {
		UInt32 valueType = getValueType(*key);
		if (other.getValueType(*key) != valueType)
			return false;
		bool equal = true;
		switch (valueType) {
		case kValueTypeBool:
			equal = getBool(*key) == other.getBool(*key);
			break;
		case kValueTypeArray:
			equal = getArray(*key) == other.getArray(*key);
			break;
		case kValueTypeData:
			equal = getData(*key) == other.getData(*key);
			break;
		case kValueTypeDictionary:
			equal = getDictionary(*key) == other.getDictionary(*key);
			break;
		case kValueTypeNumber:
			// Numbers are compared only through operator!=, negated.
			equal = !(getNumber(*key) != other.getNumber(*key));
			break;
		case kValueTypeString:
			equal = getString(*key) == other.getString(*key);
			break;
		// Keys whose type is none on both sides count as equal without a value comparison.
		default:
			break;
		}
		if (!equal)
			return false;
	}
	return true;
}

// Returns null for implementations of any other kind. The returned pointer refers to the current
// implementation, so it is valid only until an assignment or a makeWritable replaces that
// implementation.
const Platform::Dictionary* CDictionaryX::getCFDictionaryRef() const {
	if (mImplementation->getKind() != CDictionaryCFImplementation::kKind)
		return nullptr;
	return static_cast<const CDictionaryCFImplementation*>(mImplementation)->getCFDictionaryRef();
}
