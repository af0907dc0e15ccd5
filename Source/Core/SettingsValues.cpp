/*
 * Reads typed values out of settings records of two kinds: CDictionary items and CDictionaryX
 * values. Each item's kind is checked before its typed getter is called, so a value of the wrong
 * kind gives the caller's default. The list readers cap their length at maxCount and keep each
 * position, filling an element of the wrong kind with an empty value.
 */
#include "SettingsValues.h"

#include <algorithm>

namespace {

// Treats every type constant from kSInt8 through kUInt64 as an integer, so the test depends on
// those kinds lying together in that order.
bool sIsInteger(const SDictionaryItem& item) {
	return (item.mType >= SDictionaryItem::kSInt8) && (item.mType <= SDictionaryItem::kUInt64);
}

// Starts the range at kFloat32, so the float kinds and the integer kinds both count, and an
// integer setting can be read as a Float32.
bool sIsNumber(const SDictionaryItem& item) {
	return (item.mType >= SDictionaryItem::kFloat32) && (item.mType <= SDictionaryItem::kUInt64);
}

} // namespace

CTimeInfo sReadTimeInfo(const CDictionaryX& dictionary, const CString& key, Float32 defaultSeconds) {
	CDictionaryX time = dictionary.getDictionary(key);

	// A dictionary that is present but empty counts as absent and gives the default.
	return (time.getCount() > 0) ? CTimeInfo(time) : CTimeInfo(defaultSeconds);
}

CTimeInfo sReadTimeInfo(const CDictionary& dictionary, const CString& key, Float32 defaultSeconds) {
	const SDictionaryItem* item = dictionary.getItem(key);
	// The kind is checked before getDictionary, so a value of another kind under the key gives the
	// default instead of reaching the typed getter.
	if ((item == nullptr) || (item->mType != SDictionaryItem::kDictionary) ||
	    CDictionary::getDictionary(*item).isEmpty())
		return CTimeInfo(defaultSeconds);

	return CTimeInfo(CDictionary::getDictionary(*item));
}

TNArray<CDictionaryX> sReadDictionaries(const CDictionaryX& dictionary, const CString& key, UInt32 maxCount) {
	// Any value other than an array under the key gives an empty list.
	if (dictionary.getValueType(key) != CDictionaryX::kValueTypeArray)
		return TNArray<CDictionaryX>();

	return sReadDictionaries(dictionary.getArray(key), maxCount);
}

TNArray<CDictionaryX> sReadDictionaries(const CArrayX& array, UInt32 maxCount) {
	TNArray<CDictionaryX> dictionaries;
	// The element type is asked of the whole array; when it is not dictionaries, each position
	// still gets an empty dictionary, so 5 strings read with maxCount 3 give 3 empty dictionaries.
	bool isDictionaries = array.getElementType() == CArrayX::kElementTypeDictionary;
	// Caps the loop: an array of 200 entries read with maxCount 100 gives its first 100.
	UInt32 count = std::min(array.getCount(), maxCount);
	for (UInt32 i = 0; i < count; i++)
		dictionaries.add(isDictionaries ? array.getDictionaryAtIndex(i) : CDictionaryX());

	return dictionaries;
}

TNArray<CString> sReadStrings(const CDictionaryX& dictionary, const CString& key, UInt32 maxCount) {
	TNArray<CString> strings;
	if (dictionary.getValueType(key) != CDictionaryX::kValueTypeArray)
		return strings;
	CArrayX array = dictionary.getArray(key);
	bool isStrings = array.getElementType() == CArrayX::kElementTypeString;
	UInt32 count = std::min(array.getCount(), maxCount);
	for (UInt32 i = 0; i < count; i++)
		strings.add(isStrings ? array.getStringAtIndex(i) : CString::mEmpty);

	return strings;
}

TNArray<CData> sReadDatas(const CArrayX& array, UInt32 maxCount) {
	TNArray<CData> datas;
	bool isDatas = array.getElementType() == CArrayX::kElementTypeData;
	UInt32 count = std::min(array.getCount(), maxCount);
	for (UInt32 i = 0; i < count; i++)
		datas.add(isDatas ? array.getDataAtIndex(i) : CData());

	return datas;
}

bool sReadBool(const CDictionary& dictionary, const CString& key, bool defaultValue) {
	const SDictionaryItem* item = dictionary.getItem(key);
	// Integer items pass as well as booleans, and CDictionary::getBool converts them.
	if ((item == nullptr) || ((item->mType != SDictionaryItem::kBool) && !sIsInteger(*item)))
		return defaultValue;

	return CDictionary::getBool(*item);
}

UInt32 sReadUInt32(const CDictionary& dictionary, const CString& key, UInt32 defaultValue) {
	const SDictionaryItem* item = dictionary.getItem(key);

	return ((item != nullptr) && sIsInteger(*item)) ? CDictionary::getUInt32(*item) : defaultValue;
}

Float32 sReadFloat32(const CDictionary& dictionary, const CString& key, Float32 defaultValue) {
	const SDictionaryItem* item = dictionary.getItem(key);

	// Unlike sReadUInt32, float and integer items both pass here.
	return ((item != nullptr) && sIsNumber(*item)) ? CDictionary::getFloat32(*item) : defaultValue;
}

CString sReadString(const CDictionary& dictionary, const CString& key, const CString& defaultValue) {
	const SDictionaryItem* item = dictionary.getItem(key);

	// Only a text item passes; a number is never turned into text.
	return ((item != nullptr) && (item->mType == SDictionaryItem::kString)) ? CDictionary::getString(*item)
	                                                                        : defaultValue;
}

TNArray<CString> sReadStrings(const CDictionary& dictionary, const CString& key) {
	TNArray<CString> strings;
	const SDictionaryItem* item = dictionary.getItem(key);
	// Only an array-of-strings item is read, with no count limit; anything else gives an empty
	// list.
	if ((item != nullptr) && (item->mType == SDictionaryItem::kArrayOfStrings))
		strings.addFrom(CDictionary::getArrayOfStrings(*item));

	return strings;
}
