/*
 * Converts between the base library's containers (CDictionary, TArray, CString, CData) and
 * Platform property-list values. Going from platform values, sCreateDictionary hands each entry to
 * sStoreValue, which picks a CDictionary item by the value's kind, while sStoreNumber picks one by
 * the number's type and byte size. Going to platform values, sMakeValue turns each SDictionaryItem
 * into a platform object. Nested dictionaries and arrays recurse through the same functions.
 * Values without a mapping are dropped rather than failing the whole conversion.
 */
#include "CPlatformValues.h"
#include "CSystem.h"

#include <string>

using Platform::Ref;

namespace {

// Dictionary keys go through the same text conversion as values, so a key holding a NUL is cut
// there too.
Ref<const Platform::Text> sKey(const CString& key) {
	return sCreateCFString(key);
}

// The CString is built on a retained reference to the same platform text.
CString sMakeString(const Platform::Text& text) {
	return CString(Ref<const Platform::Text>::retain(&text));
}

void sStoreNumber(CDictionary& dictionary, const CString& key, const Platform::Number& number) {
	// Floating types are decided by the number's declared type first; only types not named in this
	// switch fall through to the integer mapping by byte size.
	switch (number.getType()) {
	case Platform::NumberType::kFloat32:
	case Platform::NumberType::kFloat:
		dictionary.set(key, number.getFloat32());
		return;
	case Platform::NumberType::kFloat64:
	case Platform::NumberType::kDouble:
		dictionary.set(key, number.getFloat64());
		return;
	case Platform::NumberType::kIndex:
	case Platform::NumberType::kInteger:
	case Platform::NumberType::kGraphicsFloat:
		// Never stored by the program; not taken.
		return;
	default:
		break;
	}
	// Byte sizes 1, 2, 4 and 8 give SInt8 to SInt64 items: a 2-byte number, for example, is stored
	// through getSInt16. Any other size stores nothing under the key.
	switch (number.getByteSize()) {
	case 1:
		dictionary.set(key, number.getSInt8());
		break;
	case 2:
		dictionary.set(key, number.getSInt16());
		break;
	case 4:
		dictionary.set(key, number.getSInt32());
		break;
	case 8:
		dictionary.set(key, number.getSInt64());
		break;
	default:
		break;
	}
}

void sStoreValue(CDictionary& dictionary, const CString& key, const Platform::Object& value) {
	switch (Platform::getValueKind(&value)) {
	case Platform::ValueKind::kBoolean:
		dictionary.set(key, Platform::asBoolean(&value)->getValue());
		break;
	case Platform::ValueKind::kArray: {
		// Only arrays of dictionaries come back; arrays of strings and
		// empty arrays are dropped.
		const Platform::Array* array = Platform::asArray(&value);
		// Decided from the first element only: for [dictionary, text, dictionary] the key gets an
		// array of two dictionaries, since sCreateDictionaryArray skips the text, while an array
		// starting with a text is dropped whole.
		if (array->getCount() > 0 && Platform::asDictionary(array->getAt(0)) != nullptr)
			dictionary.set(key, sCreateDictionaryArray(*array));
		break;
	}
	case Platform::ValueKind::kData:
		dictionary.set(key, sCreateData(*Platform::asData(&value)));
		break;
	case Platform::ValueKind::kDictionary:
		dictionary.set(key, sCreateDictionary(*Platform::asDictionary(&value)));
		break;
	case Platform::ValueKind::kNumber:
		sStoreNumber(dictionary, key, *Platform::asNumber(&value));
		break;
	case Platform::ValueKind::kText:
		dictionary.set(key, sMakeString(*Platform::asText(&value)));
		break;
	default:
		// A kind with no dictionary item (a date): dropped, with a stop for a
		// debugger when one is attached.
		sInterruptSelf();
		break;
	}
}

// Returns a null Ref for an item type with no case, which sCreateCFDictionary then leaves out.
Ref<const Platform::Object> sMakeValue(const SDictionaryItem& item) {
	switch (item.mType) {
	case SDictionaryItem::kBool:
		return Platform::Boolean::make(item.mValue.mBool);
	case SDictionaryItem::kArrayOfDictionaries:
		return sCreateCFArray(*item.mValue.mArrayOfDictionaries);
	case SDictionaryItem::kArrayOfStrings:
		return sCreateCFArray(*item.mValue.mArrayOfStrings);
	case SDictionaryItem::kData:
		return sCreateCFData(*item.mValue.mData);
	case SDictionaryItem::kDictionary:
		return sCreateCFDictionary(*item.mValue.mDictionary);
	case SDictionaryItem::kString:
		return sCreateCFString(*item.mValue.mString);
	case SDictionaryItem::kFloat32:
		return Platform::Number::makeFloat32(item.mValue.mFloat32);
	case SDictionaryItem::kFloat64:
		return Platform::Number::makeFloat64(item.mValue.mFloat64);
	case SDictionaryItem::kSInt8:
		return Platform::Number::make(Platform::NumberType::kSInt8, std::int64_t(item.mValue.mSInt8));
	case SDictionaryItem::kSInt16:
		return Platform::Number::make(Platform::NumberType::kSInt16, std::int64_t(item.mValue.mSInt16));
	case SDictionaryItem::kSInt32:
		return Platform::Number::make(Platform::NumberType::kSInt32, std::int64_t(item.mValue.mSInt32));
	case SDictionaryItem::kSInt64:
		return Platform::Number::makeSInt64(item.mValue.mSInt64);
	// Unsigned numbers have no platform type: they are held as signed
	// 64-bit numbers.
	case SDictionaryItem::kUInt8:
		return Platform::Number::makeSInt64(SInt64(item.mValue.mUInt8));
	case SDictionaryItem::kUInt16:
		return Platform::Number::makeSInt64(SInt64(item.mValue.mUInt16));
	case SDictionaryItem::kUInt32:
		return Platform::Number::makeSInt64(SInt64(item.mValue.mUInt32));
	case SDictionaryItem::kUInt64:
		// A UInt64 above the signed range wraps: 2^64 − 1 is stored as −1, and
		// CPreferences::getUInt64 casts it back to UInt64, giving 2^64 − 1 again.
		return Platform::Number::makeSInt64(SInt64(item.mValue.mUInt64));
	default:
		return {};
	}
}

} // namespace

CData sCreateData(const Platform::Data& data) {
	return CData(data.getBytes(), UInt32(data.getLength()));
}

TNArray<CData> sCreateDataArray(const Platform::Array& array) {
	TNArray<CData> result;
	for (const Ref<const Platform::Object>& item : array.getItems())
		if (const Platform::Data* data = Platform::asData(item.get()))
			result.add(sCreateData(*data));
	return result;
}

TNArray<CDictionary> sCreateDictionaryArray(const Platform::Array& array) {
	TNArray<CDictionary> result;
	for (const Ref<const Platform::Object>& item : array.getItems())
		if (const Platform::Dictionary* dictionary = Platform::asDictionary(item.get()))
			result.add(sCreateDictionary(*dictionary));
	return result;
}

TNArray<CString> sCreateStringArray(const Platform::Array& array) {
	TNArray<CString> result;
	for (const Ref<const Platform::Object>& item : array.getItems())
		if (const Platform::Text* text = Platform::asText(item.get()))
			result.add(sMakeString(*text));
	return result;
}

// Each entry's key becomes a CString and its value goes through sStoreValue; a skipped value
// leaves no key behind.
CDictionary sCreateDictionary(const Platform::Dictionary& dictionary) {
	CDictionary result;
	for (const Platform::Dictionary::Entry& entry : dictionary.getEntries())
		sStoreValue(result, CString(entry.first), *entry.second);
	return result;
}

Ref<Platform::MutableDictionary> sCreateCFDictionary(const CDictionary& dictionary) {
	Ref<Platform::MutableDictionary> result = Platform::MutableDictionary::make();
	// Iterator values are SDictionaryItemInfo records holding a key and an item; an item that maps
	// to a null object leaves no entry in the result.
	for (TIterator iterator = dictionary.getIterator(); iterator.hasValue(); iterator.advance()) {
		const auto* itemInfo = static_cast<const SDictionaryItemInfo*>(iterator.getValue());
		Ref<const Platform::Object> value = sMakeValue(itemInfo->mItem);
		if (value)
			result->set(sKey(itemInfo->mKey), std::move(value));
	}
	return result;
}

Ref<Platform::MutableArray> sCreateCFArray(const TArray<CDictionary>& array) {
	std::vector<Ref<const Platform::Object>> items;
	items.reserve(array.getCount());
	for (const CDictionary& dictionary : array)
		items.push_back(sCreateCFDictionary(dictionary));
	return Platform::MutableArray::make(std::move(items));
}

Ref<Platform::MutableArray> sCreateCFArray(const TArray<CString>& array) {
	std::vector<Ref<const Platform::Object>> items;
	items.reserve(array.getCount());
	for (const CString& string : array)
		items.push_back(sCreateCFString(string));
	return Platform::MutableArray::make(std::move(items));
}

Ref<Platform::MutableArray> sCreateCFArray(const TArray<CData>& array) {
	std::vector<Ref<const Platform::Object>> items;
	items.reserve(array.getCount());
	for (const CData& data : array)
		items.push_back(sCreateCFData(data));
	return Platform::MutableArray::make(std::move(items));
}

// Every UInt32 fits in SInt64, so each value is kept exactly: 4294967295 stays 4294967295.
Ref<Platform::MutableArray> sCreateCFArray(const TNumericArray<UInt32>& array) {
	std::vector<Ref<const Platform::Object>> items;
	items.reserve(array.getCount());
	for (UInt32 value : array)
		items.push_back(Platform::Number::makeSInt64(SInt64(value)));
	return Platform::MutableArray::make(std::move(items));
}

Ref<const Platform::Text> sCreateCFString(const CString& string) {
	const std::u16string& units = string.getUnits();
	// For the units a, b, NUL, c the result is a new text of a and b; without a NUL the string's
	// own platform text is retained rather than made anew.
	std::size_t end = units.find(u'\0');
	if (end == std::u16string::npos)
		return Ref<const Platform::Text>::retain(string.getPlatformText());
	return Platform::Text::make(std::u16string_view(units).substr(0, end));
}

Ref<const Platform::Text> sCreateCFString(const CFilesystemPath& filesystemPath) {
	return sCreateCFString(filesystemPath.getString(CFilesystemPath::kStylePOSIX));
}

Ref<const Platform::Data> sCreateCFData(const CData& data) {
	return Platform::Data::make(data.getBytes(), data.getLength());
}

Ref<const Platform::URL> sCreateCFURL(const CFilesystemPath& filesystemPath, bool isDirectory) {
	// The POSIX text of the path goes to the platform, which builds the file URL in POSIX style
	// with isDirectory passed through.
	std::string path = filesystemPath.getString(CFilesystemPath::kStylePOSIX).getCString().getChars();
	return Platform::URL::makeWithFilesystemPath(path, Platform::PathStyle::kPOSIX, isDirectory);
}
