/*
 * Reads and writes whole CArrayX and CDictionaryX preference values through copyPlatformValue and
 * setPlatformValue. On a read, a missing value gives an empty container with no message, and a
 * value of the wrong type gives an empty one plus a logged warning. On a write, sSnapshot first
 * rebuilds the container tree so that the stored value shares no store with the caller's
 * containers.
 */
#include "CPreferencesX.h"

#include "CArrayCFImplementation.h"
#include "CDictionaryCFImplementation.h"
#include "CLogFile.h"
#include "Values.h"

#include <vector>

namespace {

using Platform::Ref;

void sWarnWrongType(const SPref& pref, const char* expected) {
	sLogWarning(CString::format("The preference \"%s\" is not %s; reading an empty one", pref.mKeyString, expected));
}

// An immutable copy of the whole tree: the stored value must not follow later
// changes of the caller's containers, which share their stores.
Ref<const Platform::Object> sSnapshot(const Platform::Object* object) {
	if (const Platform::Array* array = Platform::asArray(object)) {
		std::vector<Ref<const Platform::Object>> items;
		items.reserve(array->getCount());
		for (const Ref<const Platform::Object>& item : array->getItems())
			items.push_back(sSnapshot(item.get()));
		return Platform::Array::make(std::move(items));
	}
	if (const Platform::Dictionary* dictionary = Platform::asDictionary(object)) {
		std::vector<Platform::Dictionary::Entry> entries;
		entries.reserve(dictionary->getCount());
		for (const Platform::Dictionary::Entry& entry : dictionary->getEntries())
			entries.emplace_back(entry.first, sSnapshot(entry.second.get()));
		return Platform::Dictionary::make(std::move(entries));
	}
	// Leaves such as strings and numbers are retained, not copied. Only arrays and dictionaries
	// are rebuilt, with one level of recursion per level of nesting.
	return Ref<const Platform::Object>::retain(object);
}

} // namespace

CArrayX CPreferencesX::getArrayX(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, false);
	// A missing value is not an error: the result is empty and nothing is logged.
	if (!value)
		return CArrayX();
	const Platform::Array* array = Platform::asArray(value.get());
	if (array == nullptr) {
		sWarnWrongType(pref, "an array");
		return CArrayX();
	}
	UInt32 elementType = CArrayX::kElementTypeNone;
	// elementType is passed by address, and whatever it holds once the implementation is built
	// goes to CArrayX along with it.
	CArrayCFImplementation* implementation = new CArrayCFImplementation(array, &elementType, true);
	return CArrayX(implementation, elementType);
}

CDictionaryX CPreferencesX::getDictionaryX(const SPref& pref, const CString& applicationID) {
	Ref<const Platform::Object> value = copyPlatformValue(pref, applicationID, false);
	if (!value)
		return CDictionaryX();
	const Platform::Dictionary* dictionary = Platform::asDictionary(value.get());
	if (dictionary == nullptr) {
		sWarnWrongType(pref, "a dictionary");
		return CDictionaryX();
	}
	return CDictionaryX(dictionary);
}

UInt64 CPreferencesX::set(const SPref& pref, const CArrayX& value) {
	// A pref without a key writes nothing and returns 0, the same result as a successful write.
	if (pref.mKeyString == nullptr)
		return 0;
	const Platform::Array* array = value.getCFArrayRef();
	// The temporary platform array lives until this statement ends, so sSnapshot copies it before
	// it is released.
	Ref<const Platform::Object> snapshot =
	    (array != nullptr) ? sSnapshot(array) : sSnapshot(CArrayCFImplementation::makePlatformArray(value).get());
	return setPlatformValue(pref, snapshot.get(), true);
}

UInt64 CPreferencesX::set(const SPref& pref, const CDictionaryX& value) {
	if (pref.mKeyString == nullptr)
		return 0;
	const Platform::Dictionary* dictionary = value.getCFDictionaryRef();
	Ref<const Platform::Object> snapshot =
	    (dictionary != nullptr) ? sSnapshot(dictionary)
	                            : sSnapshot(CDictionaryCFImplementation::makePlatformDictionary(value).get());
	return setPlatformValue(pref, snapshot.get(), true);
}
