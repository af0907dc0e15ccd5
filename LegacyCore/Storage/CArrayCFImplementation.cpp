/*
 * Keeps an array's items in one of two stores: a platform mutable array of retained objects, or a
 * plain vector of untyped pointers used while no platform array exists. Every operation first
 * checks whether mArray is set and takes the branch for that store. Typed appends and setters go
 * through startTypedStore or setItem, and file-local helpers turn CData, CString, CDictionaryX and
 * CNumber values into platform objects. Readers cast the stored item to the expected platform kind
 * and fall back to an empty value with a warning when it does not match. Nested arrays are
 * exchanged as platform arrays through getCFArrayRef, and makePlatformArray converts arrays that
 * have no platform store element by element.
 */
#include "CArrayCFImplementation.h"

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryCFImplementation.h"
#include "CDictionaryX.h"
#include "CLogFile.h"
#include "CNumber.h"
#include "CString.h"
#include "Values.h"

#include <algorithm>
#include <vector>

// State behind the pimpl pointer: each constructor of the owning implementation creates it, and
// its destructor deletes it.
class CArrayCFImplementationInternals {
public:
	// Set by typed appends, by detection in the copying constructor, by addFrom and by
	// getCFArrayRef; copy passes it as the detection switch, so a copy stays typed only when this
	// store is.
	bool mTyped = false;
	// The store when it holds platform objects (typed, or copied from a
	// platform array); null for a store of untyped pointers.
	Platform::Ref<Platform::MutableArray> mArray;
	// The store of untyped pointers, used while mArray is null.
	std::vector<const void*> mItems;
};

namespace {

using Platform::Ref;

// Reinterprets an untyped item as a platform object, so it is meaningful only when the caller
// stored platform objects.
const Platform::Object* sAsObject(const void* item) {
	return static_cast<const Platform::Object*>(item);
}

// Maps a platform value kind to the CArrayX element type. Any kind outside these five gives
// kElementTypeNone, which leaves the detecting constructor with an untyped store.
UInt32 sElementTypeOf(const Platform::Object* object) {
	switch (Platform::getValueKind(object)) {
	case Platform::ValueKind::kArray:
		return CArrayX::kElementTypeArray;
	case Platform::ValueKind::kData:
		return CArrayX::kElementTypeData;
	case Platform::ValueKind::kDictionary:
		return CArrayX::kElementTypeDictionary;
	case Platform::ValueKind::kNumber:
		return CArrayX::kElementTypeNumber;
	case Platform::ValueKind::kText:
		return CArrayX::kElementTypeString;
	default:
		return CArrayX::kElementTypeNone;
	}
}

// An element of another kind than its array's element type can only come
// from outside data (a preference file, a parsed property list): it reads as
// the empty value, with a warning.
void sWarnWrongElement(const char* expected, UInt32 index) {
	sLogWarning(CString::format("Array element %u is not %s; reading an empty value", index, expected));
}

// An empty CData goes through the empty-string overload instead of passing its bytes pointer with
// a length of zero.
Ref<const Platform::Object> sMakeData(const CData& data) {
	if (data.getLength() == 0)
		return Platform::Data::make(std::string());
	return Platform::Data::make(data.getBytes(), data.getLength());
}

// The platform text is built from the string's UTF-16 units.
Ref<const Platform::Object> sMakeText(const CString& string) {
	return Platform::Text::make(string.getUnits());
}

// The platform dictionary to store for a dictionary: its own one when it is
// platform-backed (shared), else a platform-backed copy of its values.
Ref<const Platform::Object> sMakeDictionaryItem(const CDictionaryX& dictionary) {
	const Platform::Dictionary* platformDictionary = dictionary.getCFDictionaryRef();
	// A platform-backed dictionary is retained and stored as it is, not copied.
	if (platformDictionary != nullptr)
		return Ref<const Platform::Object>::retain(platformDictionary);
	// Otherwise the values are copied into a fresh CDictionaryX, and its platform dictionary is
	// retained so that it outlives the local copy.
	CDictionaryX copy;
	copy.addFrom(dictionary);
	return Ref<const Platform::Object>::retain(copy.getCFDictionaryRef());
}

Ref<const Platform::Object> sMakeNumberItem(const CNumber& number) {
	// The number's own platform object is retained, not copied.
	return Ref<const Platform::Object>::retain(number.getCFNumberRef());
}

} // namespace

CArrayCFImplementation::CArrayCFImplementation(UInt32 capacity) : mInternals(new CArrayCFImplementationInternals) {
	// mArray stays null, so a new store is untyped; capacity only pre-sizes the pointer vector.
	mInternals->mItems.reserve(capacity);
}

CArrayCFImplementation::CArrayCFImplementation(const Platform::Array* array, UInt32* elementType,
                                               bool detectElementType)
    : mInternals(new CArrayCFImplementationInternals) {
	// Reported through elementType even when array is null or detection is off; in those cases it
	// stays none.
	UInt32 type = CArrayX::kElementTypeNone;
	if (array != nullptr) {
		// mArray is set for any non-null array, so even an undetected store holds retained
		// platform objects while mTyped stays false. Detection looks only at the first item: a
		// text first item gives kElementTypeString whatever the later items are.
		mInternals->mArray = array->mutableCopy();
		if (detectElementType && (array->getCount() > 0)) {
			type = sElementTypeOf(array->getAt(0));
			mInternals->mTyped = (type != CArrayX::kElementTypeNone);
		}
	}
	if (elementType != nullptr)
		*elementType = type;
}

CArrayCFImplementation::~CArrayCFImplementation() {
	delete mInternals;
}

bool CArrayCFImplementation::isTyped() const {
	return mInternals->mTyped;
}

// Runs before every typed append so that mArray is non-null when the append dereferences it; once
// mTyped is set it does nothing.
void CArrayCFImplementation::startTypedStore() {
	if (mInternals->mTyped)
		return;
	mInternals->mTyped = true;
	mInternals->mArray = Platform::MutableArray::make();
	mInternals->mItems.clear();
}

void CArrayCFImplementation::setItem(UInt32 index, Ref<const Platform::Object> item) {
	// Index range on a platform store is left to the platform's setAt. On a pointer store an index
	// at or past its end is ignored silently.
	if (mInternals->mArray)
		mInternals->mArray->setAt(index, std::move(item));
	else if (index < mInternals->mItems.size())
		// Only typed setters reach here, and CArrayX keeps them off untyped
		// stores; hold nothing that would dangle.
		sLogWarning(CString("Typed value set into an array of untyped pointers; ignored"));
}

void CArrayCFImplementation::add(const void* item) {
	// With a platform array the item must be a platform object, since it is retained on append. A
	// pointer store keeps the raw pointer and takes no ownership.
	if (mInternals->mArray)
		mInternals->mArray->append(Ref<const Platform::Object>::retain(sAsObject(item)));
	else
		mInternals->mItems.push_back(item);
}

void CArrayCFImplementation::addData(const CData& data) {
	// Each typed append first makes sure a platform store exists, then appends a new or retained
	// platform object built from the value.
	startTypedStore();
	mInternals->mArray->append(sMakeData(data));
}

void CArrayCFImplementation::addDictionary(const CDictionaryX& dictionary) {
	startTypedStore();
	mInternals->mArray->append(sMakeDictionaryItem(dictionary));
}

void CArrayCFImplementation::addNumber(const CNumber& number) {
	startTypedStore();
	mInternals->mArray->append(sMakeNumberItem(number));
}

void CArrayCFImplementation::addString(const CString& string) {
	startTypedStore();
	mInternals->mArray->append(sMakeText(string));
}

bool CArrayCFImplementation::contains(const void* item) const {
	// Goes through getIndexOf, so a store with a platform array also matches equal values, not
	// only the same pointer.
	return getIndexOf(item) != CArrayX::kNotFound;
}

CArrayX CArrayCFImplementation::getArrayAtIndex(UInt32 index) const {
	// Any item that is not a platform array yields the warning and an empty CArrayX.
	const Platform::Array* array = Platform::asArray(sAsObject(getItemAt(index)));
	if (array == nullptr) {
		sWarnWrongElement("an array", index);
		return CArrayX();
	}
	UInt32 elementType = CArrayX::kElementTypeNone;
	// The nested array is wrapped in a new platform-backed implementation through the copying
	// constructor, which makes a shallow mutable copy and detects the element type from its first
	// item. The returned CArrayX owns that implementation, so appending to it leaves this element
	// unchanged.
	CArrayCFImplementation* implementation = new CArrayCFImplementation(array, &elementType, true);
	return CArrayX(implementation, elementType);
}

CData CArrayCFImplementation::getDataAtIndex(UInt32 index) const {
	const Platform::Data* data = Platform::asData(sAsObject(getItemAt(index)));
	if (data == nullptr) {
		sWarnWrongElement("data", index);
		return CData();
	}
	// The platform length is narrowed to UInt32 for CData.
	return CData(data->getBytes(), UInt32(data->getLength()));
}

CDictionaryX CArrayCFImplementation::getDictionaryAtIndex(UInt32 index) const {
	const Platform::Dictionary* dictionary = Platform::asDictionary(sAsObject(getItemAt(index)));
	if (dictionary == nullptr) {
		sWarnWrongElement("a dictionary", index);
		return CDictionaryX();
	}
	return CDictionaryX(dictionary);
}

CNumber CArrayCFImplementation::getNumberAtIndex(UInt32 index) const {
	const Platform::Number* number = Platform::asNumber(sAsObject(getItemAt(index)));
	if (number == nullptr) {
		sWarnWrongElement("a number", index);
		// A wrong kind returns the shared zero number.
		return CNumber::mZero;
	}
	return CNumber(number);
}

CString CArrayCFImplementation::getStringAtIndex(UInt32 index) const {
	const Platform::Text* text = Platform::asText(sAsObject(getItemAt(index)));
	if (text == nullptr) {
		sWarnWrongElement("a string", index);
		return CString();
	}
	// The text object is retained and shared with the returned string.
	return CString(Ref<const Platform::Text>::retain(text));
}

UInt32 CArrayCFImplementation::getIndexOf(const void* item) const {
	if (mInternals->mArray) {
		// A store of platform objects compares by value, as the platform does.
		const std::vector<Ref<const Platform::Object>>& items = mInternals->mArray->getItems();
		// Pointer identity is tried before value equality, and the first index matching either way
		// wins: two distinct text objects with the same units match.
		for (std::size_t i = 0; i < items.size(); i++)
			if ((items[i].get() == item) || Platform::areValuesEqual(items[i].get(), sAsObject(item)))
				return UInt32(i);
		return CArrayX::kNotFound;
	}
	// A pointer store compares addresses only and gives the first matching index.
	auto found = std::find(mInternals->mItems.begin(), mInternals->mItems.end(), item);
	return (found != mInternals->mItems.end()) ? UInt32(found - mInternals->mItems.begin()) : CArrayX::kNotFound;
}

const void* CArrayCFImplementation::getItemAt(UInt32 index) const {
	// Range checking on a platform store is left to the platform array; a pointer store returns
	// null past its end.
	if (mInternals->mArray)
		return mInternals->mArray->getAt(index);
	return (index < mInternals->mItems.size()) ? mInternals->mItems[index] : nullptr;
}

UInt32 CArrayCFImplementation::getCount() const {
	return UInt32(mInternals->mArray ? mInternals->mArray->getCount() : mInternals->mItems.size());
}

// A pointer store clamps the index to its size: inserting at 7 into 3 items appends at index 3.
void CArrayCFImplementation::insertAtIndex(const void* item, UInt32 index) {
	if (mInternals->mArray)
		mInternals->mArray->insertAt(index, Ref<const Platform::Object>::retain(sAsObject(item)));
	else
		mInternals->mItems.insert(mInternals->mItems.begin() + std::min<std::size_t>(index, mInternals->mItems.size()),
		                          item);
}

void CArrayCFImplementation::setAtIndex(const void* item, UInt32 index) {
	// A platform store retains the item as a platform object; a pointer store ignores an index at
	// or past its end.
	if (mInternals->mArray)
		mInternals->mArray->setAt(index, Ref<const Platform::Object>::retain(sAsObject(item)));
	else if (index < mInternals->mItems.size())
		mInternals->mItems[index] = item;
}

void CArrayCFImplementation::setAtIndex(const CData& data, UInt32 index) {
	// Each typed setter converts the value as the matching append does, then hands it to setItem.
	setItem(index, sMakeData(data));
}

void CArrayCFImplementation::setAtIndex(const CDictionaryX& dictionary, UInt32 index) {
	setItem(index, sMakeDictionaryItem(dictionary));
}

void CArrayCFImplementation::setAtIndex(const CNumber& number, UInt32 index) {
	setItem(index, sMakeNumberItem(number));
}

void CArrayCFImplementation::setAtIndex(const CString& string, UInt32 index) {
	setItem(index, sMakeText(string));
}

void CArrayCFImplementation::removeAtIndex(UInt32 index) {
	// Removing past the end of a pointer store does nothing.
	if (mInternals->mArray)
		mInternals->mArray->removeAt(index);
	else if (index < mInternals->mItems.size())
		mInternals->mItems.erase(mInternals->mItems.begin() + index);
}

void CArrayCFImplementation::removeAll() {
	if (mInternals->mArray)
		mInternals->mArray->removeAll();
	else
		mInternals->mItems.clear();
}

void CArrayCFImplementation::apply(CArrayXApplyProc proc, void* context) const {
	// The count is read once, then proc is called for each item in order.
	UInt32 count = getCount();
	for (UInt32 i = 0; i < count; i++)
		proc(getItemAt(i), context);
}

void CArrayCFImplementation::sort(CArrayXCompareProc proc, void* context) {
	// less turns the three-way comparator into a strict ordering. stable_sort keeps equal items in
	// their original relative order.
	auto less = [proc, context](const void* a, const void* b) { return proc(a, b, context) < 0; };
	if (!mInternals->mArray) {
		std::stable_sort(mInternals->mItems.begin(), mInternals->mItems.end(), less);
		return;
	}
	// Sorted in place, so that containers sharing this store see the order.
	std::vector<Ref<const Platform::Object>> items = mInternals->mArray->getItems();
	// items is a retained copy taken before sorting, so each object stays alive while setAt
	// overwrites the slots in their new order.
	std::stable_sort(items.begin(), items.end(),
	                 [&less](const Ref<const Platform::Object>& a, const Ref<const Platform::Object>& b) {
		                 return less(a.get(), b.get());
	                 });
	for (std::size_t i = 0; i < items.size(); i++)
		mInternals->mArray->setAt(i, items[i]);
}

void CArrayCFImplementation::sortCDictionaryArray(const CString& key) {
	const std::u16string& keyUnits = key.getUnits();
	// The key is passed through a context struct because the comparator is a capture-free lambda
	// that must convert to CArrayXCompareProc. sortContext lives on the stack for the whole sort
	// call.
	struct SContext {
		const std::u16string* mKey;
	} sortContext{&keyUnits};
	auto compare = [](const void* item1, const void* item2, void* context) -> SInt32 {
		const std::u16string& sortKey = *static_cast<SContext*>(context)->mKey;
		static const std::u16string sEmpty;
		// Items that are not dictionaries, and dictionaries whose value for the key is missing or
		// not text, compare as the empty string, so they come before every non-empty value.
		auto valueOf = [&sortKey](const void* item) -> const std::u16string& {
			const Platform::Dictionary* dictionary = Platform::asDictionary(sAsObject(item));
			const Platform::Text* text = (dictionary != nullptr) ? Platform::asText(dictionary->get(sortKey)) : nullptr;
			return (text != nullptr) ? text->getUnits() : sEmpty;
		};
		// Literal order of the UTF-16 units: "B" sorts before "a".
		int result = valueOf(item1).compare(valueOf(item2));
		// compare may return any magnitude; the result is folded to -1, 0 or 1.
		return (result < 0) ? -1 : ((result > 0) ? 1 : 0);
	};
	sort(compare, &sortContext);
}

CArrayImplementation* CArrayCFImplementation::copy() const {
	// A pointer store copies only its pointer vector; the items pointed to are shared, not owned.
	if (!mInternals->mArray) {
		CArrayCFImplementation* implementation = new CArrayCFImplementation(0);
		implementation->mInternals->mItems = mInternals->mItems;
		return implementation;
	}
	// A platform store is copied through the copying constructor, with no element type reported
	// back; nested containers stay shared with this store.
	return new CArrayCFImplementation(mInternals->mArray.get(), nullptr, mInternals->mTyped);
}

void CArrayCFImplementation::addArray(const CArrayImplementation& other) {
	// other is taken as platform-backed, as the interface requires of operations taking another
	// implementation. For an empty pointer store, getCFArrayRef turns other into an empty typed
	// store so that it can be nested.
	const Platform::Array* array = static_cast<const CArrayCFImplementation&>(other).getCFArrayRef();
	startTypedStore();
	if (array != nullptr)
		mInternals->mArray->append(Ref<const Platform::Object>::retain(array));
	else
		sLogWarning(CString("An array of untyped pointers cannot be nested; nothing was added"));
}

void CArrayCFImplementation::setAtIndex(const CArrayImplementation& other, UInt32 index) {
	// Same rule as addArray: only a source with a platform array can be placed, and setItem stores
	// nothing on a pointer store.
	const Platform::Array* array = static_cast<const CArrayCFImplementation&>(other).getCFArrayRef();
	if (array != nullptr)
		setItem(index, Ref<const Platform::Object>::retain(array));
	else
		sLogWarning(CString("An array of untyped pointers cannot be nested; nothing was set"));
}

void CArrayCFImplementation::addFrom(const CArrayImplementation& other) {
	const CArrayCFImplementation& source = static_cast<const CArrayCFImplementation&>(other);
	// Example: this is empty and untyped, and source is a typed store of 2 strings. This gets a
	// new platform array and becomes typed, and the code below appends both retained objects.
	if ((getCount() == 0) && source.mInternals->mArray && !mInternals->mTyped) {
		// An empty untyped store takes the other's kind of store: typed as for
		// any typed insertion, or one that keeps the platform objects alive.
		mInternals->mArray = Platform::MutableArray::make();
		mInternals->mItems.clear();
		mInternals->mTyped = source.mInternals->mTyped;
	}

	if (mInternals->mArray) {
		if (!source.mInternals->mArray) {
			// Untyped pointers are not platform objects: retaining them would
			// be wrong.
			if (!source.mInternals->mItems.empty())
				sLogWarning(CString("Untyped pointers cannot be added to an array of platform objects; ignored"));
			return;
		}
		// The source items are copied into a local vector before the appends, which also covers a
		// source that is this very store.
		std::vector<Ref<const Platform::Object>> items = source.mInternals->mArray->getItems();
		for (Ref<const Platform::Object>& item : items)
			mInternals->mArray->append(std::move(item));
	} else if (source.mInternals->mArray) {
		// A non-empty platform source is refused with a warning; an empty one changes nothing,
		// silently.
		if (source.getCount() > 0)
			sLogWarning(CString("Platform objects cannot be added to an array of untyped pointers; ignored"));
	} else {
		// A copy first: the source may be this very store.
		std::vector<const void*> items = source.mInternals->mItems;
		mInternals->mItems.insert(mInternals->mItems.end(), items.begin(), items.end());
	}
}

const Platform::Array* CArrayCFImplementation::getCFArrayRef() const {
	// Though const, it may turn an empty pointer store into an empty typed platform store, since
	// mInternals is a pointer whose target can still be changed.
	if (mInternals->mArray)
		return mInternals->mArray.get();
	if (!mInternals->mItems.empty())
		return nullptr;
	// An empty untyped store becomes an empty typed one, which can be shared.
	mInternals->mTyped = true;
	mInternals->mArray = Platform::MutableArray::make();
	return mInternals->mArray.get();
}

Ref<Platform::MutableArray> CArrayCFImplementation::makePlatformArray(const CArrayX& array) {
	Ref<Platform::MutableArray> result = Platform::MutableArray::make();
	UInt32 count = array.getCount();
	// getElementType is read for each item, and kElementTypeNone returns at the first one, leaving
	// the result empty. An array of 3 numbers gives a platform array of 3 retained number objects.
	for (UInt32 i = 0; i < count; i++)
		switch (array.getElementType()) {
		case CArrayX::kElementTypeArray:
			// Nested arrays are converted recursively through getArrayAtIndex, at any nesting
			// depth.
			result->append(makePlatformArray(array.getArrayAtIndex(i)));
			break;
		case CArrayX::kElementTypeData:
			result->append(sMakeData(array.getDataAtIndex(i)));
			break;
		case CArrayX::kElementTypeDictionary:
			result->append(sMakeDictionaryItem(array.getDictionaryAtIndex(i)));
			break;
		case CArrayX::kElementTypeNumber:
			result->append(sMakeNumberItem(array.getNumberAtIndex(i)));
			break;
		case CArrayX::kElementTypeString:
			result->append(sMakeText(array.getStringAtIndex(i)));
			break;
		default:
			return result;
		}
	return result;
}
