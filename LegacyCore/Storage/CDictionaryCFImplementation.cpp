/*
 * Backs a CDictionaryX with a platform mutable dictionary keyed by the UTF-16 units of each key.
 * Every reader looks up those units and checks the value's platform kind; a missing key gives the
 * caller's default, and a value of another kind is logged and also gives the default (booleans
 * read false instead). Setters wrap each value as a platform object and store it through
 * setObject, which ignores a null object. Nested arrays and dictionaries reuse their platform
 * containers when they have one and are converted otherwise. The store and a typed flag live in a
 * separate internals object owned by the implementation.
 */
#include "CDictionaryCFImplementation.h"

#include "CArrayCFImplementation.h"
#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CNumber.h"
#include "CString.h"
#include "PropertyList.h"
#include "Values.h"

#include <string>

class CDictionaryCFImplementationInternals {
public:
	// True for a store made here (empty or parsed); false for one copied from
	// a given platform dictionary. Every store holds its values by reference.
	bool mTyped = true;
	// Each instance starts with its own empty store, so the constructors that give up early (null
	// dictionary, unparsable data) leave a usable empty dictionary.
	Platform::Ref<Platform::MutableDictionary> mDictionary = Platform::MutableDictionary::make();
};

namespace {

using Platform::Ref;

// A value of another kind than the reader's can only come from outside data
// (a preference file, a parsed property list): the reader answers its default.
void sWarnWrongValue(const CString& key, const char* expected) {
	// Only a warning is logged; the caller still gets a value, so unexpected outside data never
	// stops a read.
	sLogWarning(CString::format("Dictionary value for key \"%@\" is not %s; reading the default", key.getPlatformText(),
	                            expected));
}

const Platform::Number* sGetNumber(const Platform::Dictionary& dictionary, const CString& key, bool* present) {
	const Platform::Object* value = dictionary.get(key.getUnits());
	*present = (value != nullptr);
	if (value == nullptr)
		return nullptr;
	const Platform::Number* number = Platform::asNumber(value);
	// The warning is raised only for a present value that is not a number; a missing key stays
	// silent.
	if (number == nullptr)
		sWarnWrongValue(key, "a number");
	return number;
}

Ref<const Platform::Object> sMakeArrayValue(const CArrayX& array) {
	const Platform::Array* platformArray = array.getCFArrayRef();
	// A platform-backed array is shared by retaining its platform array; any other array, such as
	// an archive view, is rebuilt as a new platform array.
	if (platformArray != nullptr)
		return Ref<const Platform::Object>::retain(platformArray);
	return CArrayCFImplementation::makePlatformArray(array);
}

Ref<const Platform::Object> sMakeDictionaryValue(const CDictionaryX& dictionary) {
	const Platform::Dictionary* platformDictionary = dictionary.getCFDictionaryRef();
	if (platformDictionary != nullptr)
		return Ref<const Platform::Object>::retain(platformDictionary);
	return CDictionaryCFImplementation::makePlatformDictionary(dictionary);
}

} // namespace

// The capacity argument is ignored: the store grows as needed.
CDictionaryCFImplementation::CDictionaryCFImplementation(UInt32)
    : mInternals(new CDictionaryCFImplementationInternals) {}

CDictionaryCFImplementation::CDictionaryCFImplementation(const Platform::Dictionary* dictionary, bool typed)
    : mInternals(new CDictionaryCFImplementationInternals) {
	// A null dictionary leaves the store empty and typed.
	if (dictionary == nullptr)
		return;
	// The store is a mutable copy of the given dictionary, and the caller's typed flag is kept for
	// it.
	mInternals->mDictionary = dictionary->mutableCopy();
	mInternals->mTyped = typed;
}

CDictionaryCFImplementation::CDictionaryCFImplementation(const CData& data)
    : mInternals(new CDictionaryCFImplementationInternals) {
	std::string reason;
	// Containers are read as mutable, so only a mutable dictionary is accepted at the top level.
	Ref<const Platform::Object> value = Platform::readPropertyList(
	    data.getBytes(), data.getLength(), Platform::PropertyListMutability::kMutableContainers, nullptr, &reason);
	Platform::MutableDictionary* dictionary = Platform::MutableDictionary::cast(value.get());
	if (dictionary != nullptr) {
		mInternals->mDictionary = Ref<Platform::MutableDictionary>::retain(dictionary);
		return;
	}
	// When something was parsed but is not a dictionary, the parser's reason is replaced by this
	// one.
	if (value)
		reason = "the top level is not a dictionary";
	sLogMessage(CString::format("Property list data not read: %s", reason.c_str()));
	// The error is reported, but the object stays valid as an empty dictionary.
	CReportError(kParseError, CString("creating CFDictionaryRef from XML data"));
}

CDictionaryCFImplementation::~CDictionaryCFImplementation() {
	// The internals, and with them the store reference, are owned by this instance alone.
	delete mInternals;
}

bool CDictionaryCFImplementation::isTyped() const {
	return mInternals->mTyped;
}

const Platform::Dictionary* CDictionaryCFImplementation::getCFDictionaryRef() const {
	return mInternals->mDictionary.get();
}

UInt32 CDictionaryCFImplementation::getCount() const {
	return UInt32(mInternals->mDictionary->getCount());
}

bool CDictionaryCFImplementation::containsKey(const CString& key) const {
	return mInternals->mDictionary->contains(key.getUnits());
}

TPtrArray<CString*> CDictionaryCFImplementation::getKeys() const {
	TPtrArray<CString*> keys(true);
	for (const Platform::Dictionary::Entry& entry : mInternals->mDictionary->getEntries())
		keys.add(new CString(entry.first));
	return keys;
}

void CDictionaryCFImplementation::removeAllKeys() {
	mInternals->mDictionary->removeAll();
}

TNArray<const void*> CDictionaryCFImplementation::getValues() const {
	TNArray<const void*> values;
	for (const Platform::Dictionary::Entry& entry : mInternals->mDictionary->getEntries())
		values.add(entry.second.get());
	return values;
}

UInt32 CDictionaryCFImplementation::getValueType(const CString& key) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return CDictionaryX::kValueTypeNone;
	// Every kind not listed, including text, reads as a string type; getString then warns and
	// answers its default for a value that is not really text.
	switch (Platform::getValueKind(value)) {
	case Platform::ValueKind::kBoolean:
		return CDictionaryX::kValueTypeBool;
	case Platform::ValueKind::kArray:
		return CDictionaryX::kValueTypeArray;
	case Platform::ValueKind::kData:
		return CDictionaryX::kValueTypeData;
	case Platform::ValueKind::kDictionary:
		return CDictionaryX::kValueTypeDictionary;
	case Platform::ValueKind::kNumber:
		return CDictionaryX::kValueTypeNumber;
	default:
		return CDictionaryX::kValueTypeString;
	}
}

bool CDictionaryCFImplementation::getBool(const CString& key, bool defaultValue) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return defaultValue;
	// Only the true boolean reads true: a number 1 (or any other present
	// value) reads false, as an archive view answers, not the default.
	const Platform::Boolean* boolean = Platform::asBoolean(value);
	if (boolean == nullptr) {
		sLogWarning(
		    CString::format("Dictionary value for key \"%@\" is not a boolean; reading false", key.getPlatformText()));
		return false;
	}
	return boolean->getValue();
}

CArrayX CDictionaryCFImplementation::getArray(const CString& key) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return CArrayX();
	const Platform::Array* array = Platform::asArray(value);
	if (array == nullptr) {
		sWarnWrongValue(key, "an array");
		return CArrayX();
	}
	UInt32 elementType = CArrayX::kElementTypeNone;
	// The implementation reports the element type through its out argument, and the CArrayX then
	// takes ownership of the implementation.
	CArrayCFImplementation* implementation = new CArrayCFImplementation(array, &elementType, true);
	return CArrayX(implementation, elementType);
}

CData CDictionaryCFImplementation::getData(const CString& key) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return CData();
	const Platform::Data* data = Platform::asData(value);
	if (data == nullptr) {
		sWarnWrongValue(key, "data");
		return CData();
	}
	// The length is narrowed to UInt32 for CData.
	return CData(data->getBytes(), UInt32(data->getLength()));
}

CDictionaryX CDictionaryCFImplementation::getDictionary(const CString& key) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return CDictionaryX();
	const Platform::Dictionary* dictionary = Platform::asDictionary(value);
	if (dictionary == nullptr) {
		sWarnWrongValue(key, "a dictionary");
		return CDictionaryX();
	}
	// The nested platform dictionary is handed to a CDictionaryX rather than copied value by value
	// here.
	return CDictionaryX(dictionary);
}

CNumber CDictionaryCFImplementation::getNumber(const CString& key, const CNumber& defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	// A value of another kind was already warned about in sGetNumber, so only the default remains
	// to choose.
	return (number != nullptr) ? CNumber(number) : defaultValue;
}

CString CDictionaryCFImplementation::getString(const CString& key, const CString& defaultValue) const {
	const Platform::Object* value = mInternals->mDictionary->get(key.getUnits());
	if (value == nullptr)
		return defaultValue;
	const Platform::Text* text = Platform::asText(value);
	if (text == nullptr) {
		sWarnWrongValue(key, "a string");
		return defaultValue;
	}
	// The platform text is retained, not copied, so the returned string shares it with the store.
	return CString(Ref<const Platform::Text>::retain(text));
}

Float32 CDictionaryCFImplementation::getFloat32(const CString& key, Float32 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getFloat32() : defaultValue;
}

Float64 CDictionaryCFImplementation::getFloat64(const CString& key, Float64 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getFloat64() : defaultValue;
}

SInt8 CDictionaryCFImplementation::getSInt8(const CString& key, SInt8 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getSInt8() : defaultValue;
}

SInt16 CDictionaryCFImplementation::getSInt16(const CString& key, SInt16 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getSInt16() : defaultValue;
}

SInt32 CDictionaryCFImplementation::getSInt32(const CString& key, SInt32 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getSInt32() : defaultValue;
}

SInt64 CDictionaryCFImplementation::getSInt64(const CString& key, SInt64 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? number->getSInt64() : defaultValue;
}

UInt8 CDictionaryCFImplementation::getUInt8(const CString& key, UInt8 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	// Unsigned readers go through the signed 64-bit value and narrow it: a stored −1 read by
	// getUInt32 gives 4294967295.
	return (number != nullptr) ? UInt8(number->getSInt64()) : defaultValue;
}

UInt16 CDictionaryCFImplementation::getUInt16(const CString& key, UInt16 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? UInt16(number->getSInt64()) : defaultValue;
}

UInt32 CDictionaryCFImplementation::getUInt32(const CString& key, UInt32 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? UInt32(number->getSInt64()) : defaultValue;
}

UInt64 CDictionaryCFImplementation::getUInt64(const CString& key, UInt64 defaultValue) const {
	bool present = false;
	const Platform::Number* number = sGetNumber(*mInternals->mDictionary, key, &present);
	return (number != nullptr) ? UInt64(number->getSInt64()) : defaultValue;
}

const void* CDictionaryCFImplementation::getValue(const CString& key) const {
	return mInternals->mDictionary->get(key.getUnits());
}

void CDictionaryCFImplementation::removeKey(const CString& key) {
	mInternals->mDictionary->remove(key.getUnits());
}

void CDictionaryCFImplementation::setObject(const CString& key, Ref<const Platform::Object> value) {
	// A null object leaves the key as it was: an existing value is neither replaced nor removed.
	if (!value)
		return;
	mInternals->mDictionary->set(key.getUnits(), std::move(value));
}

void CDictionaryCFImplementation::set(const CString& key, bool value) {
	setObject(key, Platform::Boolean::make(value));
}

void CDictionaryCFImplementation::set(const CString& key, const CArrayX& value) {
	setObject(key, sMakeArrayValue(value));
}

void CDictionaryCFImplementation::set(const CString& key, const CData& value) {
	// A zero-length CData makes an empty data object from an empty string instead of from
	// getBytes, so the key still gets an empty data value.
	setObject(key, (value.getLength() > 0) ? Platform::Data::make(value.getBytes(), value.getLength())
	                                       : Platform::Data::make(std::string()));
}

void CDictionaryCFImplementation::set(const CString& key, const CDictionaryX& value) {
	setObject(key, sMakeDictionaryValue(value));
}

void CDictionaryCFImplementation::set(const CString& key, const CNumber& value) {
	// The number's own platform object is retained and shared with the store.
	setObject(key, Ref<const Platform::Object>::retain(value.getCFNumberRef()));
}

void CDictionaryCFImplementation::set(const CString& key, const CString& value) {
	setObject(key, Platform::Text::make(value.getUnits()));
}

// Every plain numeric setter goes through CNumber, so all numbers are stored as platform numbers
// whatever their C type.
void CDictionaryCFImplementation::set(const CString& key, Float32 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, Float64 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, SInt8 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, SInt16 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, SInt32 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, SInt64 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, UInt8 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, UInt16 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, UInt32 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::set(const CString& key, UInt64 value) {
	set(key, CNumber(value));
}

void CDictionaryCFImplementation::setValue(const CString& key, const void* value) {
	// The store holds every value by reference, so the values already in it
	// stay; only the flag records that untyped values were set.
	mInternals->mTyped = false;
	// The raw pointer is taken to be a platform object and is retained, not copied.
	setObject(key, Ref<const Platform::Object>::retain(static_cast<const Platform::Object*>(value)));
}

void CDictionaryCFImplementation::addFrom(const CDictionaryImplementation& other) {
	const CDictionaryCFImplementation& source = static_cast<const CDictionaryCFImplementation&>(other);
	// A copy of the entries: the source may be this very store.
	std::vector<Platform::Dictionary::Entry> entries = source.mInternals->mDictionary->getEntries();
	// Keys already present are overwritten by the source's values; keys only in this store stay.
	for (Platform::Dictionary::Entry& entry : entries)
		mInternals->mDictionary->set(std::move(entry.first), std::move(entry.second));
}

CDictionaryImplementation* CDictionaryCFImplementation::copy() const {
	// The copy gets a mutable copy of the store, so later sets on either dictionary do not show in
	// the other, and it keeps the typed flag.
	return new CDictionaryCFImplementation(mInternals->mDictionary.get(), mInternals->mTyped);
}

Ref<Platform::MutableDictionary> CDictionaryCFImplementation::makePlatformDictionary(const CDictionaryX& dictionary) {
	const Platform::Dictionary* platformDictionary = dictionary.getCFDictionaryRef();
	if (platformDictionary != nullptr)
		return platformDictionary->mutableCopy();
	// Copied key by key by value type, which converts nested views too.
	CDictionaryX copy;
	copy.addFrom(dictionary);
	// The platform dictionary is taken from the local copy and retained, so it outlives copy,
	// which goes out of scope on return.
	return Ref<Platform::MutableDictionary>::retain(Platform::MutableDictionary::cast(copy.getCFDictionaryRef()));
}
