/*
 * Answers dictionary queries straight from an archive, and in a write view records the entries
 * written into it. In the read role, fill decodes one dictionary object's key and value indexes
 * into a shared SEntries and indexes the keys by sLookupForm. Every getter then runs find and
 * decodes, through the archive, only the one value asked for. In the write role, each setter goes
 * through addEntry, which writes the key string and the value into the archive and appends their
 * encoded references to two byte lists that stay in step. The archive's reading flag alone decides
 * the role; the view must not outlive its archive.
 */
#include "CDictionaryArchiveImplementation.h"

#include "CArchiveInternals.h"
#include "CArrayArchiveImplementation.h"
#include "CArrayX.h"
#include "CDictionaryX.h"
#include "CErrors.h"
#include "Text.h"

#include <algorithm>

namespace {

// What a key is found by: an entry is found for a key of the same length in
// UTF-16 code units that equals it as texts do (non-literally), the first such
// entry in the dictionary's order. The length and the canonical decomposition
// together say exactly that.
std::u16string sLookupForm(const CString& key) {
	const std::u16string& units = key.getUnits();
	UInt32 length = UInt32(units.size());
	std::u16string form;
	form.reserve(units.size() + 2);
	// The length goes first, as two units (high half, then low half), so that equal decompositions
	// of different lengths never meet. For example, a precomposed "é" (1 unit) gives 0, 1 followed
	// by its decomposition, while "e" plus a combining accent (2 units) gives 0, 2: the two stay
	// distinct keys.
	form.push_back(char16_t(length >> 16));
	form.push_back(char16_t(length & 0xFFFF));
	// Keys of ASCII characters, as nearly all are, are their own
	// decomposition: a key is looked up each time a value is read.
	if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; }))
		form += units;
	else
		form += Platform::decomposeText(units);
	return form;
}

} // namespace

CDictionaryArchiveImplementation::CDictionaryArchiveImplementation(CArchiveInternals& archive)
    : mArchive(&archive), mEntries(std::make_shared<SEntries>()) {}

void CDictionaryArchiveImplementation::fill(UInt64 objectIndex) {
	// A fresh SEntries replaces the old one as a whole, so copies still sharing the previous
	// entries keep seeing them unchanged.
	auto entries = std::make_shared<SEntries>();
	// An index past the archive's objects, or an object of another kind, leaves the entries empty;
	// the view then answers as an empty dictionary.
	if ((objectIndex < mArchive->getObjectCount()) &&
	    ((mArchive->getMarker(objectIndex) & CArchiveFormat::kKindMask) == CArchiveFormat::kKindDictionary)) {
		mArchive->readReferences(objectIndex, entries->mKeys, &entries->mValues);
		entries->mSlots.reserve(entries->mKeys.size());
		for (size_t i = 0; i < entries->mKeys.size(); i++)
			// Keys were checked to be strings when the archive was opened.
			if (const CString* key = mArchive->getString(entries->mKeys[i]))
				entries->mSlots.emplace(sLookupForm(*key), UInt32(i));
	}
	mEntries = entries;
}

bool CDictionaryArchiveImplementation::isWriteView() const {
	// The role comes from the archive, not from the view: every view of a writing archive is a
	// write view, including one a getter creates.
	return !mArchive->mReading;
}

bool CDictionaryArchiveImplementation::find(const CString& key, UInt64& valueIndex) const {
	const SEntries& entries = *mEntries;
	// Write views and empty dictionaries have no slots; returning here saves building a lookup
	// form, which may mean decomposing the key.
	if (entries.mSlots.empty())
		return false;
	auto slot = entries.mSlots.find(sLookupForm(key));
	if (slot == entries.mSlots.end())
		return false;
	// The slot holds the entry's position, which indexes mValues in step with mKeys.
	valueIndex = entries.mValues[slot->second];
	return true;
}

UInt32 CDictionaryArchiveImplementation::getCount() const {
	// This counts every stored key, duplicates included; a write view has empty entries, so it
	// counts 0.
	return UInt32(mEntries->mKeys.size());
}

bool CDictionaryArchiveImplementation::containsKey(const CString& key) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex);
}

TPtrArray<CString*> CDictionaryArchiveImplementation::getKeys() const {
	TPtrArray<CString*> keys(true);
	for (UInt64 keyIndex : mEntries->mKeys) {
		const CString* key = mArchive->getString(keyIndex);
		// A key object that is not a string yields an empty CString, so the list keeps one key per
		// entry.
		keys.add(new CString((key != nullptr) ? *key : CString()));
	}
	return keys;
}

void CDictionaryArchiveImplementation::removeAllKeys() {
	AssertFailUnimplemented();
}

TNArray<const void*> CDictionaryArchiveImplementation::getValues() const {
	return TNArray<const void*>();
}

UInt32 CDictionaryArchiveImplementation::getValueType(const CString& key) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return CDictionaryX::kValueTypeNone;
	// The type comes from the value object's marker byte alone, without decoding the value.
	return CArchiveFormat::getValueType(mArchive->getMarker(valueIndex));
}

bool CDictionaryArchiveImplementation::getBool(const CString& key, bool defaultValue) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return defaultValue;
	// Any present value other than the true marker reads false rather than defaultValue, for
	// example a stored integer 1.
	return mArchive->getMarker(valueIndex) == CArchiveFormat::kMarkerTrue;
}

CArrayX CDictionaryArchiveImplementation::getArray(const CString& key) const {
	// The view is always created and handed to the CArrayX, which takes ownership; a missing key
	// gives an empty array of element type none.
	auto* view = new CArrayArchiveImplementation(*mArchive);
	UInt64 valueIndex = 0;
	UInt32 elementType = CArrayX::kElementTypeNone;
	if (find(key, valueIndex))
		elementType = view->fill(valueIndex);
	return CArrayX(view, elementType);
}

CData CDictionaryArchiveImplementation::getData(const CString& key) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return CData();
	return mArchive->readData(valueIndex);
}

CDictionaryX CDictionaryArchiveImplementation::getDictionary(const CString& key) const {
	// As in getArray, a missing key still yields an empty dictionary view in the archive's role,
	// never a failure.
	auto* view = new CDictionaryArchiveImplementation(*mArchive);
	UInt64 valueIndex = 0;
	if (find(key, valueIndex))
		view->fill(valueIndex);
	return CDictionaryX(view);
}

CNumber CDictionaryArchiveImplementation::getNumber(const CString& key, const CNumber& defaultValue) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return defaultValue;
	return mArchive->readNumber(valueIndex);
}

CString CDictionaryArchiveImplementation::getString(const CString& key, const CString& defaultValue) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return defaultValue;
	// A value of another kind has no text: the default stands for it.
	const CString* string = mArchive->getString(valueIndex);
	return (string != nullptr) ? *string : defaultValue;
}

Float32 CDictionaryArchiveImplementation::getFloat32(const CString& key, Float32 defaultValue) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return defaultValue;
	return mArchive->readFloat32(valueIndex);
}

Float64 CDictionaryArchiveImplementation::getFloat64(const CString& key, Float64 defaultValue) const {
	UInt64 valueIndex = 0;
	if (!find(key, valueIndex))
		return defaultValue;
	return mArchive->readFloat64(valueIndex);
}

SInt8 CDictionaryArchiveImplementation::getSInt8(const CString& key, SInt8 defaultValue) const {
	UInt64 valueIndex = 0;
	// The 64-bit integer is narrowed by conversion, so out-of-range values wrap: a stored 300 read
	// by getUInt8 gives 44 (300 − 256).
	return find(key, valueIndex) ? SInt8(mArchive->readInteger(valueIndex)) : defaultValue;
}

SInt16 CDictionaryArchiveImplementation::getSInt16(const CString& key, SInt16 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? SInt16(mArchive->readInteger(valueIndex)) : defaultValue;
}

SInt32 CDictionaryArchiveImplementation::getSInt32(const CString& key, SInt32 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? SInt32(mArchive->readInteger(valueIndex)) : defaultValue;
}

SInt64 CDictionaryArchiveImplementation::getSInt64(const CString& key, SInt64 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? SInt64(mArchive->readInteger(valueIndex)) : defaultValue;
}

UInt8 CDictionaryArchiveImplementation::getUInt8(const CString& key, UInt8 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? UInt8(mArchive->readInteger(valueIndex)) : defaultValue;
}

UInt16 CDictionaryArchiveImplementation::getUInt16(const CString& key, UInt16 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? UInt16(mArchive->readInteger(valueIndex)) : defaultValue;
}

UInt32 CDictionaryArchiveImplementation::getUInt32(const CString& key, UInt32 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? UInt32(mArchive->readInteger(valueIndex)) : defaultValue;
}

UInt64 CDictionaryArchiveImplementation::getUInt64(const CString& key, UInt64 defaultValue) const {
	UInt64 valueIndex = 0;
	return find(key, valueIndex) ? mArchive->readInteger(valueIndex) : defaultValue;
}

const void* CDictionaryArchiveImplementation::getValue(const CString&) const {
	// A view holds no platform values.
	return nullptr;
}

void CDictionaryArchiveImplementation::removeKey(const CString&) {
	AssertFailUnimplemented();
}

void CDictionaryArchiveImplementation::addEntry(const CString& key,
                                                const std::function<UInt64(UInt64& index)>& writeValue) {
	// A read view records nothing: it only asserts and leaves both reference lists untouched.
	if (!isWriteView()) {
		AssertFailUnimplemented();
		return;
	}
	UInt64 keyIndex = 0;
	// A nonzero return means the write failed; the entry is then dropped, and the value is never
	// written.
	if (mArchive->addStringObject(key, keyIndex) != 0)
		return;
	UInt64 valueIndex = 0;
	// writeValue writes the value's object or objects and reports the new index through its
	// argument, with the same nonzero-on-failure rule.
	if (writeValue(valueIndex) != 0)
		return;
	// Both references are checked before either is kept, so the two lists
	// always have one length.
	std::vector<UInt8> keyReference;
	std::vector<UInt8> valueReference;
	if ((mArchive->appendReference(keyReference, keyIndex) != 0) ||
	    (mArchive->appendReference(valueReference, valueIndex) != 0))
		return;
	// Only after both encodings have succeeded are they appended, so entry n's key and value
	// references sit at matching positions.
	mKeyReferences.insert(mKeyReferences.end(), keyReference.begin(), keyReference.end());
	mValueReferences.insert(mValueReferences.end(), valueReference.begin(), valueReference.end());
}

void CDictionaryArchiveImplementation::set(const CString& key, bool value) {
	// The lambdas capture by reference; this is sound only because addEntry calls them before it
	// returns.
	addEntry(key, [&](UInt64& index) { return mArchive->addBoolObject(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, const CArrayX& value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addArrayX(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, const CData& value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addDataObject(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, const CDictionaryX& value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addDictionaryX(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, const CNumber& value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addNumberObject(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, const CString& value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addStringObject(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, Float32 value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addFloat32Object(value, index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, Float64 value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addFloat64Object(value, index); });
}

// Signed values are sign-extended to 64 bits, so a negative one takes the
// 8-byte form.
void CDictionaryArchiveImplementation::set(const CString& key, SInt8 value) {
	set(key, SInt64(value));
}

void CDictionaryArchiveImplementation::set(const CString& key, SInt16 value) {
	set(key, SInt64(value));
}

void CDictionaryArchiveImplementation::set(const CString& key, SInt32 value) {
	set(key, SInt64(value));
}

// Converting to UInt64 keeps the bit pattern: −1 is stored as all ones, and getSInt64 converts it
// back to −1.
void CDictionaryArchiveImplementation::set(const CString& key, SInt64 value) {
	addEntry(key, [&](UInt64& index) { return mArchive->addIntegerObject(UInt64(value), index); });
}

void CDictionaryArchiveImplementation::set(const CString& key, UInt8 value) {
	set(key, UInt64(value));
}

void CDictionaryArchiveImplementation::set(const CString& key, UInt16 value) {
	set(key, UInt64(value));
}

void CDictionaryArchiveImplementation::set(const CString& key, UInt32 value) {
	set(key, UInt64(value));
}

void CDictionaryArchiveImplementation::set(const CString& key, UInt64 value) {
	// Unsigned values are zero-extended by the narrower overloads above, so for example UInt8 200
	// is stored as 200.
	addEntry(key, [&](UInt64& index) { return mArchive->addIntegerObject(value, index); });
}

void CDictionaryArchiveImplementation::setValue(const CString&, const void*) {
	// Raw platform values have no archive form; nothing is written.
}

void CDictionaryArchiveImplementation::addFrom(const CDictionaryImplementation& other) {
	if (!isWriteView()) {
		AssertFailUnimplemented();
		return;
	}
	const auto& otherView = static_cast<const CDictionaryArchiveImplementation&>(other);
	// Another write view of this same archive already wrote its objects, so only its references
	// need appending; nothing is written a second time.
	if (otherView.isBoundTo(*mArchive) && otherView.isWriteView()) {
		mKeyReferences.insert(mKeyReferences.end(), otherView.mKeyReferences.begin(), otherView.mKeyReferences.end());
		mValueReferences.insert(mValueReferences.end(), otherView.mValueReferences.begin(),
		                        otherView.mValueReferences.end());
		return;
	}
	// A read view (of any archive) is copied value by value.
	addEntriesFrom(other);
}

void CDictionaryArchiveImplementation::addEntriesFrom(const CDictionaryImplementation& other) {
	if (!isWriteView()) {
		AssertFailUnimplemented();
		return;
	}
	TPtrArray<CString*> keys = other.getKeys();
	// Each key is looked up again by value type; defaults like CNumber::mZero only take effect if
	// a reader finds no value of that kind.
	for (CString* key : keys)
		switch (other.getValueType(*key)) {
		case CDictionaryX::kValueTypeBool:
			set(*key, other.getBool(*key, false));
			break;
		case CDictionaryX::kValueTypeArray:
			set(*key, other.getArray(*key));
			break;
		case CDictionaryX::kValueTypeData:
			set(*key, other.getData(*key));
			break;
		case CDictionaryX::kValueTypeDictionary:
			set(*key, other.getDictionary(*key));
			break;
		case CDictionaryX::kValueTypeNumber:
			set(*key, other.getNumber(*key, CNumber::mZero));
			break;
		case CDictionaryX::kValueTypeString:
			set(*key, other.getString(*key, CString::mEmpty));
			break;
		// kValueTypeNone and any type not listed here are skipped, so such keys are missing from
		// the written dictionary.
		default:
			break;
		}
}

CDictionaryImplementation* CDictionaryArchiveImplementation::copy() const {
	// A copy of a write view keeps its references: a filled container that
	// was copied before being stored must not lose its entries.
	auto* view = new CDictionaryArchiveImplementation(*mArchive);
	// The read entries are shared rather than copied, which is sound because a filled SEntries is
	// never changed; a later fill replaces the pointer.
	view->mEntries = mEntries;
	view->mKeyReferences = mKeyReferences;
	view->mValueReferences = mValueReferences;
	return view;
}

bool CDictionaryArchiveImplementation::isWritable() const {
	// Only write views accept changes; for a read view, a CDictionaryX over it first turns into a
	// platform-backed copy.
	return isWriteView();
}
