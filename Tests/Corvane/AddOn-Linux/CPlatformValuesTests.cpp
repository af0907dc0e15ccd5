/*
 * Checks how CDictionary items and arrays map into Platform values and back. A table of round-trip
 * cases stores one item under a shared key and adds a fixed "other" entry. It then converts with
 * sCreateCFDictionary, reads back with sCreateDictionary, and checks either the type that comes
 * back or that the key is gone. Further tests build Platform values by hand to show which kinds
 * reading skips and which elements each typed array reader keeps. They also check how strings,
 * data, paths and URLs are written out.
 */
#include "CPlatformValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPlatformValuesTests {

namespace {

using Platform::Ref;

// Wraps UTF-16 units as Platform text, the key form the hand-built platform dictionaries below
// need.
Ref<const Platform::Text> sKey(const char16_t* units) {
	return Platform::Text::make(std::u16string_view(units));
}

// One round-trip case: mStore writes the item under kKey, mTypeBack holds the type expected after
// conversion, and mCheck reads the value back. mCheck may be null only where mTypeBack is absent,
// because the test calls it only when a type is given.
struct SRoundTripCase {
	const char* mName;
	std::function<void(CDictionary&)> mStore;
	// The item type after the round trip; absent: the key is dropped.
	TOptional<SDictionaryItem::Type> mTypeBack;
	std::function<void(const CDictionary&)> mCheck;
};

// Every round-trip case stores and reads under this one key; each case gets a fresh dictionary, so
// no case sees another's item.
const CString kKey("key");

// Two dictionaries with different keys and value types, so the check can tell them apart and see
// that their order survives.
TNArray<CDictionary> sDictionaries() {
	TNArray<CDictionary> array;
	array.add(CDictionary().set("a", SInt32(1)));
	array.add(CDictionary().set("b", CString("two")));
	return array;
}

// Unsigned integers come back as SInt64. UInt32 0xFFFFFFFF reads as 4294967295 because it is
// zero-extended, while UInt64 ~0 keeps its 64 bits and so reads as SInt64 -1. Arrays of strings
// and item references have no mapping and vanish.
const SRoundTripCase kRoundTripCases[] = {
    {"bool", [](CDictionary& d) { d.set(kKey, true); }, SDictionaryItem::kBool,
     [](const CDictionary& d) { EXPECT_TRUE(d.getBool(kKey)); }},
    {"array of dictionaries", [](CDictionary& d) { d.set(kKey, sDictionaries()); },
     SDictionaryItem::kArrayOfDictionaries,
     [](const CDictionary& d) {
	     // A missing or mistyped item would give the empty default here and fail the count of two.
	     const TArray<CDictionary>& array = d.getArrayOfDictionaries(kKey, TNArray<CDictionary>());
	     ASSERT_EQ(array.getCount(), 2u);
	     EXPECT_EQ(array[0].getSInt32("a"), 1);
	     EXPECT_TRUE(array[1].getString("b") == CString("two"));
     }},
    {"array of strings is lost", [](CDictionary& d) { d.set(kKey, TNArray<CString>(CString("s"))); },
     TOptional<SDictionaryItem::Type>(), nullptr},
    {"data", [](CDictionary& d) { d.set(kKey, CData("\0\1\2", 3)); }, SDictionaryItem::kData,
     [](const CDictionary& d) { EXPECT_TRUE(d.getData(kKey) == CData("\0\1\2", 3)); }},
    {"dictionary", [](CDictionary& d) { d.set(kKey, CDictionary().set("inner", Float64(2.5))); },
     SDictionaryItem::kDictionary,
     [](const CDictionary& d) { EXPECT_EQ(d.getDictionary(kKey).getFloat64("inner"), 2.5); }},
    {"string", [](CDictionary& d) { d.set(kKey, CString("caf\xC3\xA9")); }, SDictionaryItem::kString,
     [](const CDictionary& d) { EXPECT_TRUE(d.getString(kKey) == CString("caf\xC3\xA9")); }},
    {"Float32", [](CDictionary& d) { d.set(kKey, Float32(0.1f)); }, SDictionaryItem::kFloat32,
     [](const CDictionary& d) { EXPECT_EQ(d.getFloat32(kKey), 0.1f); }},
    {"Float64", [](CDictionary& d) { d.set(kKey, Float64(0.1)); }, SDictionaryItem::kFloat64,
     [](const CDictionary& d) { EXPECT_EQ(d.getFloat64(kKey), 0.1); }},
    {"SInt8", [](CDictionary& d) { d.set(kKey, SInt8(-8)); }, SDictionaryItem::kSInt8,
     [](const CDictionary& d) { EXPECT_EQ(d.getSInt8(kKey), -8); }},
    {"SInt16", [](CDictionary& d) { d.set(kKey, SInt16(-16)); }, SDictionaryItem::kSInt16,
     [](const CDictionary& d) { EXPECT_EQ(d.getSInt16(kKey), -16); }},
    {"SInt32", [](CDictionary& d) { d.set(kKey, SInt32(-32)); }, SDictionaryItem::kSInt32,
     [](const CDictionary& d) { EXPECT_EQ(d.getSInt32(kKey), -32); }},
    {"SInt64", [](CDictionary& d) { d.set(kKey, std::numeric_limits<SInt64>::min()); }, SDictionaryItem::kSInt64,
     [](const CDictionary& d) { EXPECT_EQ(d.getSInt64(kKey), std::numeric_limits<SInt64>::min()); }},
    {"UInt8 comes back as SInt64", [](CDictionary& d) { d.set(kKey, UInt8(200)); }, SDictionaryItem::kSInt64,
     [](const CDictionary& d) { EXPECT_EQ(d.getUInt8(kKey), 200); }},
    {"UInt16 comes back as SInt64", [](CDictionary& d) { d.set(kKey, UInt16(65535)); }, SDictionaryItem::kSInt64,
     [](const CDictionary& d) { EXPECT_EQ(d.getSInt64(kKey), 65535); }},
    {"UInt32 7 comes back as SInt64 7", [](CDictionary& d) { d.set(kKey, UInt32(7)); }, SDictionaryItem::kSInt64,
     [](const CDictionary& d) { EXPECT_EQ(d.getUInt32(kKey), 7u); }},
    {"UInt32 maximum is zero-extended", [](CDictionary& d) { d.set(kKey, UInt32(0xFFFFFFFF)); },
     SDictionaryItem::kSInt64, [](const CDictionary& d) { EXPECT_EQ(d.getSInt64(kKey), 0xFFFFFFFFll); }},
    {"UInt64 above the SInt64 range keeps its bits", [](CDictionary& d) { d.set(kKey, UInt64(~0ull)); },
     SDictionaryItem::kSInt64, [](const CDictionary& d) { EXPECT_EQ(d.getSInt64(kKey), -1); }},
    {"item reference is lost", [](CDictionary& d) { d.setItemRef(kKey, &d); }, TOptional<SDictionaryItem::Type>(),
     nullptr},
};

// Runs every table case in turn; SCOPED_TRACE tags any failure with the case's name.
TEST(CPlatformValues, DictionaryItemsRoundTripAsStated) {
	for (const SRoundTripCase& testCase : kRoundTripCases) {
		SCOPED_TRACE(testCase.mName);
		CDictionary dictionary;
		testCase.mStore(dictionary);
		// The "other" entry shows that a dropped key leaves the rest of the dictionary intact,
		// including for cases whose own item is lost.
		dictionary.set("other", SInt32(1));

		Ref<Platform::MutableDictionary> platform = sCreateCFDictionary(dictionary);
		CDictionary back = sCreateDictionary(*platform);
		EXPECT_EQ(back.getSInt32("other"), 1);
		const SDictionaryItem* item = back.getItem(kKey);
		// Cases without a type expect the key to be absent after the round trip; their mCheck is
		// null and is skipped by the continue.
		if (!testCase.mTypeBack.hasValue()) {
			EXPECT_EQ(item, nullptr);
			continue;
		}
		// A failing ASSERT leaves the whole test, not just this case, so a missing item is never
		// dereferenced on the next line.
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->mType, *testCase.mTypeBack);
		testCase.mCheck(back);
	}
}

// Inspects the platform form itself rather than a round trip. UInt32 7 is written as an SInt64
// number, while SInt8 keeps its own number type. An array of strings is written as an array of
// text, even though reading such an array skips it.
TEST(CPlatformValues, WritesUnsignedAndStringArraysInPlatformForm) {
	CDictionary dictionary;
	dictionary.set("u32", UInt32(7)).set("strings", TNArray<CString>(CString("s"))).set("s8", SInt8(1));
	Ref<Platform::MutableDictionary> platform = sCreateCFDictionary(dictionary);

	const Platform::Number* number = Platform::asNumber(platform->get(u"u32"));
	ASSERT_NE(number, nullptr);
	EXPECT_EQ(number->getType(), Platform::NumberType::kSInt64);
	EXPECT_EQ(number->getSInt64(), 7);
	EXPECT_EQ(Platform::asNumber(platform->get(u"s8"))->getType(), Platform::NumberType::kSInt8);
	const Platform::Array* strings = Platform::asArray(platform->get(u"strings"));
	ASSERT_NE(strings, nullptr);
	ASSERT_EQ(strings->getCount(), 1u);
	EXPECT_EQ(Platform::asText(strings->getAt(0))->getUnits(), u"s");
}

// Builds a platform dictionary by hand. Empty arrays, arrays of text, and the graphics-float,
// index, integer and date kinds have no CDictionary form and are skipped. Short, char, long, float
// and double map to SInt16, SInt8, SInt64, Float32 and Float64.
TEST(CPlatformValues, ReadingSkipsWhatTheMappingDoesNotTake) {
	Ref<Platform::MutableDictionary> platform = Platform::MutableDictionary::make({
	    {sKey(u"empty"), Platform::Array::make()},
	    {sKey(u"strings"), Platform::Array::make({sKey(u"a")})},
	    {sKey(u"mixed"),
	     Platform::Array::make({Platform::Dictionary::make({{sKey(u"n"), Platform::Boolean::getTrue()}}),
	                            sKey(u"not a dictionary"), Platform::Dictionary::make()})},
	    {sKey(u"short"), Platform::Number::make(Platform::NumberType::kShort, std::int64_t(-2))},
	    {sKey(u"char"), Platform::Number::make(Platform::NumberType::kChar, std::int64_t(3))},
	    {sKey(u"long"), Platform::Number::make(Platform::NumberType::kLong, std::int64_t(4))},
	    {sKey(u"float"), Platform::Number::make(Platform::NumberType::kFloat, 0.5)},
	    {sKey(u"double"), Platform::Number::make(Platform::NumberType::kDouble, 0.25)},
	    {sKey(u"graphics"), Platform::Number::make(Platform::NumberType::kGraphicsFloat, 1.0)},
	    {sKey(u"index"), Platform::Number::make(Platform::NumberType::kIndex, std::int64_t(1))},
	    {sKey(u"integer"), Platform::Number::make(Platform::NumberType::kInteger, std::int64_t(1))},
	    {sKey(u"date"), Platform::DateValue::make(0)},
	});
	CDictionary dictionary = sCreateDictionary(*platform);

	// The streamed key names which skipped entry was unexpectedly kept.
	for (const char* key : {"empty", "strings", "graphics", "index", "integer", "date"})
		EXPECT_FALSE(dictionary.containsKey(key)) << key;
	struct SCase {
		const char* mKey;
		SDictionaryItem::Type mType;
	};
	const SCase kCases[] = {
	    {"short", SDictionaryItem::kSInt16},   {"char", SDictionaryItem::kSInt8},
	    {"long", SDictionaryItem::kSInt64},    {"float", SDictionaryItem::kFloat32},
	    {"double", SDictionaryItem::kFloat64}, {"mixed", SDictionaryItem::kArrayOfDictionaries},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mKey);
		const SDictionaryItem* item = dictionary.getItem(testCase.mKey);
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->mType, testCase.mType);
	}
	EXPECT_EQ(dictionary.getSInt16("short"), -2);
	// The "mixed" array keeps only its two dictionaries and leaves out the text between them, so 2
	// of its 3 elements remain.
	EXPECT_EQ(dictionary.getArrayOfDictionaries("mixed", TNArray<CDictionary>()).getCount(), 2u);
}

// Each typed array reader keeps only elements of its own kind. From data "ab", text, a dictionary
// and empty data, the data reader keeps 2 items including the empty one, the string reader 1, and
// the dictionary reader 1.
TEST(CPlatformValues, ArraysTakeTheirNamedKind) {
	Ref<const Platform::Array> array =
	    Platform::Array::make({Platform::Data::make("ab"), sKey(u"text"),
	                           Platform::Dictionary::make({{sKey(u"k"), sKey(u"v")}}), Platform::Data::make("")});
	TNArray<CData> data = sCreateDataArray(*array);
	ASSERT_EQ(data.getCount(), 2u);
	EXPECT_TRUE(data[0] == CData("ab", 2));
	EXPECT_EQ(data[1].getLength(), 0u);
	TNArray<CString> strings = sCreateStringArray(*array);
	ASSERT_EQ(strings.getCount(), 1u);
	EXPECT_TRUE(strings[0] == CString("text"));
	TNArray<CDictionary> dictionaries = sCreateDictionaryArray(*array);
	ASSERT_EQ(dictionaries.getCount(), 1u);
	EXPECT_TRUE(dictionaries[0].getString("k") == CString("v"));

	// Writing a UInt32 array widens each element to SInt64, so 0xFFFFFFFF stays 4294967295 instead
	// of turning negative.
	TNumericArray<UInt32> numbers;
	numbers.add(0xFFFFFFFF).add(1);
	Ref<Platform::MutableArray> platformNumbers = sCreateCFArray(numbers);
	ASSERT_EQ(platformNumbers->getCount(), 2u);
	EXPECT_EQ(Platform::asNumber(platformNumbers->getAt(0))->getSInt64(), 0xFFFFFFFFll);
	EXPECT_EQ(Platform::asNumber(platformNumbers->getAt(0))->getType(), Platform::NumberType::kSInt64);

	TNArray<CData> dataIn;
	dataIn.add(CData("xy", 2));
	Ref<Platform::MutableArray> platformData = sCreateCFArray(dataIn);
	EXPECT_EQ(Platform::asData(platformData->getAt(0))->getByteString(), "xy");
}

// Text is cut at its first NUL, so the five units "ab\0cd" are written as "ab". A Windows-style
// path is written in POSIX form with forward slashes, and empty data becomes platform data of
// length 0.
TEST(CPlatformValues, StringsAreCutAtNULAndPathsArePOSIX) {
	CString withNul(Platform::Text::make(std::u16string(u"ab\0cd", 5)));
	EXPECT_EQ(sCreateCFString(withNul)->getUnits(), u"ab");
	EXPECT_EQ(sCreateCFString(CString("plain"))->getUnits(), u"plain");
	CFilesystemPath windows(CString("C:\\x\\y"), CFilesystemPath::kStyleWindows);
	EXPECT_EQ(sCreateCFString(windows)->getUnits(), u"C:/x/y");
	EXPECT_EQ(sCreateCFData(CData())->getLength(), 0u);
}

// URLs are built from the POSIX text of the path. A space is percent-encoded as %20, and the
// directory flag adds a trailing slash. An empty path gives a Ref that tests false.
TEST(CPlatformValues, URLsAreMadeFromThePOSIXText) {
	CFilesystemPath windows(CString("\\a b\\c"), CFilesystemPath::kStyleWindows);
	Platform::Ref<const Platform::URL> directory = sCreateCFURL(windows, true);
	ASSERT_TRUE(directory);
	EXPECT_EQ(directory->getString(), "file:///a%20b/c/");
	Platform::Ref<const Platform::URL> file = sCreateCFURL(CFilesystemPath(CString("/x/y.wav")), false);
	ASSERT_TRUE(file);
	EXPECT_EQ(file->getString(), "file:///x/y.wav");
	EXPECT_FALSE(sCreateCFURL(CFilesystemPath(CString::mEmpty), false));
}

} // namespace
} // namespace CPlatformValuesTests
