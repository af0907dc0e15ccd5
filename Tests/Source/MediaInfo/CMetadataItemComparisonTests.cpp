// Comparing item values: conditions (compare infos) and their dictionaries,
// selecting providers with every operation, and sorting providers by an
// item's value in both directions.
#include "CMetadataItemValueCompareInfo.h"

#include "CMetadataMap.h"
#include "CStringMetadataItem.h"
#include "CStringSpecialFormattingMetadataItem.h"
#include "CUniversalTimeIntervalMetadataItem.h"
#include "CUniversalTimeMetadataItem.h"
#include "SMetadataTestItems.h"
#include "SMetadataTestSupport.h"
#include "TFloatMetadataItem.h"
#include "TIntegerMetadataItem.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataItemComparisonTests {

namespace {

// The one ID under which every provider in this file stores its value and every compare dictionary
// names its item, so each item built here reads the values set through it.
constexpr OSType kID = sFourCharCode("Item");

using SOperations = CMetadataItemValueCompareInfo;

// Providers holding one value each (or none), and the names of those an
// operation selects or the order a sort leaves.
class SProviders {
public:
	// Records the name and a new empty map at the same index and hands back the map for filling.
	// The map lives behind a unique_ptr, so the returned reference stays valid when later calls
	// grow the vectors: only the pointers move.
	CMetadataMap& add(const std::string& name) {
		mNames.push_back(name);
		mMaps.push_back(std::make_unique<CMetadataMap>());
		return *mMaps.back();
	}
	// Builds a fresh array of the maps in the order they were added, while the maps stay owned by
	// mMaps. Each call starts from that order, so a sort of one array leaves the next call
	// untouched.
	CMetadataValueProviderArray getArray() const {
		CMetadataValueProviderArray array;
		for (const std::unique_ptr<CMetadataMap>& map : mMaps)
			array.add(map.get());
		return array;
	}
	// Walks the array in its own order and finds each provider's name by pointer identity, joining
	// the names with single spaces. A provider not made by add contributes nothing, and an empty
	// array gives "". For example, an array holding the maps added as "abc" and then "ABC" gives
	// "abc ABC".
	std::string namesOf(const CMetadataValueProviderArray& array) const {
		std::string names;
		for (const CMetadataValueProvider* provider : array)
			for (std::size_t i = 0; i < mMaps.size(); i++)
				if (mMaps[i].get() == provider)
					names += (names.empty() ? "" : " ") + mNames[i];
		return names;
	}

private:
	// Name of the map at the same index in mMaps; add grows the two vectors together.
	std::vector<std::string> mNames;
	std::vector<std::unique_ptr<CMetadataMap>> mMaps;
};

// The selection of one condition made through the item from a typed text.
std::string sSelect(const CMetadataItem& item, const SProviders& providers, UInt8 operation, const char* text) {
	// Follows the path a typed condition takes: the item turns the operation and text into a
	// compare dictionary, then into a compare info, and then filters a fresh array of all
	// providers. The expected names throughout this file keep insertion order, so the selection
	// keeps the providers' order.
	CMetadataItemValueCompareInfo compareInfo =
	    item.getValueCompareInfo(item.makeCompareDictionaryFromText(operation, text));
	return providers.namesOf(item.filterProviders(providers.getArray(), compareInfo));
}

// Sorts a fresh array in place in the requested direction and reports the resulting order as
// names.
std::string sSorted(const CMetadataItem& item, const SProviders& providers, bool ascending) {
	CMetadataValueProviderArray array = providers.getArray();
	item.sortProviders(array, ascending);
	return providers.namesOf(array);
}

} // namespace

TEST(CMetadataItemValueCompareInfo, ConstructorsKeepACopyOfTheDictionary) {
	CStringMetadataItem item(kID, "Title", "Title", 0);
	CDictionaryX dictionary;
	dictionary.set("value", "abc");

	// With neither kind nor operation given, the info has kind none and operation 0 but still
	// points to the item.
	CMetadataItemValueCompareInfo plain(dictionary, &item);
	EXPECT_EQ(plain.getKind(), SOperations::kKindNone);
	EXPECT_EQ(plain.getOperation(), 0u);
	EXPECT_EQ(plain.getItem(), &item);

	// The four-argument form takes the kind and the operation exactly as given.
	CMetadataItemValueCompareInfo numeric(dictionary, &item, SOperations::kKindNumeric, 4);
	EXPECT_EQ(numeric.getKind(), SOperations::kKindNumeric);
	EXPECT_EQ(numeric.getOperation(), 4u);

	// The three-argument form with an operation yields the text kind, here with operation 6.
	CMetadataItemValueCompareInfo text(dictionary, &item, 6);
	EXPECT_EQ(text.getKind(), SOperations::kKindText);
	EXPECT_EQ(text.getOperation(), 6u);

	// Changing the caller's dictionary after construction leaves the info's own dictionary at
	// "abc", so each info holds its own copy.
	dictionary.set("value", "changed");
	EXPECT_EQ(sUTF8(text.getCompareDictionary().getString("value")), "abc");
	EXPECT_EQ(sUTF8(text.getValueString()), "abc");

	// The copy is independent. After the original is set to ends-with "xyz", the copy still holds
	// "abc", operation 6 and the same item.
	std::unique_ptr<CMetadataItemValueCompareInfo> copy(text.copy());
	text.setStringValue(SOperations::kOperationTextEndsWith, "xyz");
	EXPECT_EQ(sUTF8(copy->getValueString()), "abc");
	EXPECT_EQ(copy->getOperation(), 6u);
	EXPECT_EQ(copy->getItem(), &item);
	EXPECT_EQ(sUTF8(text.getValueString()), "xyz");
	EXPECT_EQ(text.getOperation(), UInt32(SOperations::kOperationTextEndsWith));
	// setStringValue also writes the item's ID into the dictionary under "itemID".
	EXPECT_EQ(text.getCompareDictionary().getUInt32("itemID"), kID);

	// Without an item there is no value to read or make.
	CMetadataItemValueCompareInfo orphan(dictionary, nullptr, 2);
	// With a null item the value reads as "" and 0.0. This orphan was built after the dictionary's
	// value became "changed", and setTextValue then changes only the operation, to 3, leaving that
	// value as it was.
	EXPECT_EQ(sUTF8(orphan.getValueString()), "");
	EXPECT_EQ(orphan.getValueFloat64(), 0.0);
	orphan.setTextValue(3, "x");
	EXPECT_EQ(orphan.getOperation(), 3u);
	EXPECT_EQ(sUTF8(orphan.getCompareDictionary().getString("value")), "changed");
}

TEST(CMetadataItemValueCompareInfo, TheItemIDOfADictionary) {
	struct SCase {
		const char* mName;
		const char* mPlistBody;
		UInt32 mItemID;
	};
	// Each case gives one plist body, and the result is the item ID read from it, or 0 when
	// neither key holds an integer. When both keys are present "itemID" is used, so the third case
	// yields 1 and not 2.
	static const SCase kCases[] = {
	    {"itemID", "<key>itemID</key><integer>1414091826</integer>", sFourCharCode("TIT2")},
	    // Conditions stored by older versions name the item under this key.
	    {"dataTypeID", "<key>dataTypeID</key><integer>1414091826</integer>", sFourCharCode("TIT2")},
	    {"itemID wins", "<key>itemID</key><integer>1</integer><key>dataTypeID</key><integer>2</integer>", 1},
	    {"neither", "<key>operation</key><integer>1</integer>", 0},
	    {"itemID of the wrong type", "<key>itemID</key><string>TIT2</string>", 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(CMetadataItemValueCompareInfo::getItemIDOfDictionary(sDictionaryFromPlistBody(testCase.mPlistBody)),
		          testCase.mItemID);
	}
}

TEST(CMetadataItemComparison, CompareInfosAreBuiltFromStoredDictionaries) {
	struct SCase {
		const char* mName;
		std::shared_ptr<CMetadataItem> mItem;
		UInt32 mKind;
		bool mKeepsDictionary;
	};
	const SCase kCases[] = {
	    {"string", std::make_shared<CStringMetadataItem>(kID, "T", "T", 0), SOperations::kKindText, true},
	    {"UInt32", std::make_shared<TIntegerMetadataItem<UInt32>>(kID, "N", "N", 0), SOperations::kKindNumeric, true},
	    {"SInt32", std::make_shared<TIntegerMetadataItem<SInt32>>(kID, "N", "N", 0), SOperations::kKindNumeric, true},
	    {"Float32", std::make_shared<TFloatMetadataItem<Float32>>(kID, "F", "F", 0, 0, 2), SOperations::kKindNumeric,
	     true},
	    {"byte count", std::make_shared<CStringSpecialFormattingMetadataItem>(kID, "S", "S", 0, 3),
	     SOperations::kKindNumeric, true},
	    {"date", std::make_shared<CUniversalTimeMetadataItem>(kID, "D", "D", 0, 2, 1), SOperations::kKindDate, true},
	    {"interval", std::make_shared<CUniversalTimeIntervalMetadataItem>(kID, "I", "I", 0, 6),
	     SOperations::kKindNumeric, true},
	    {"time info", std::make_shared<STestDurationItem>(kID), SOperations::kKindNumeric, true},
	    // Data items offer no comparison: the given dictionary is ignored.
	    {"data", std::make_shared<STestDataItem>(kID, "P", "P", 0), SOperations::kKindNone, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The stored dictionary names its item under the "dataTypeID" key and has three entries:
		// that key, operation 3 and value 7.
		CDictionaryX stored =
		    sDictionaryFromPlistBody("<key>dataTypeID</key><integer>1232364909</integer>"
		                             "<key>operation</key><integer>3</integer><key>value</key><integer>7</integer>");
		// Ensures the "dataTypeID" key resolves to kID, so each case tests the item rather than an
		// ID mismatch.
		ASSERT_EQ(CMetadataItemValueCompareInfo::getItemIDOfDictionary(stored), kID);
		// Every comparable item keeps all three entries and operation 3. The data item gives kind
		// none, operation 0 and an empty dictionary.
		CMetadataItemValueCompareInfo compareInfo = testCase.mItem->getValueCompareInfo(stored);
		EXPECT_EQ(compareInfo.getItem(), testCase.mItem.get());
		EXPECT_EQ(compareInfo.getKind(), testCase.mKind);
		EXPECT_EQ(compareInfo.getOperation(), testCase.mKeepsDictionary ? 3u : 0u);
		EXPECT_EQ(compareInfo.getCompareDictionary().getCount(), testCase.mKeepsDictionary ? 3u : 0u);

		// Without "operation" the operation is 0.
		CDictionaryX withoutOperation = stored;
		withoutOperation.removeKey("operation");
		EXPECT_EQ(testCase.mItem->getValueCompareInfo(withoutOperation).getOperation(), 0u);
	}
}

TEST(CMetadataItemComparison, CompareDictionariesAndTheirValueTexts) {
	struct SCase {
		const char* mName;
		std::shared_ptr<CMetadataItem> mItem;
		const char* mText; // given to makeCompareDictionaryFromText
		UInt8 mByteSize;   // of the stored number (0: no value)
		bool mIsFloat;
		Float64 mValue;           // the stored number
		const char* mCompareText; // getCompareValueString
	};
	// Worked examples from this table: "42 tracks" yields 42 from its leading number, and
	// "1:02:05.25" yields 3600 + 120 + 5.25 = 3725.25. The date's 818025900.75 comes back as the
	// whole-second text "818025901", and the Float32 item's two digits give "0.50".
	const SCase kCases[] = {
	    {"UInt8", std::make_shared<TIntegerMetadataItem<UInt8>>(kID, "N", "N", 0), "200", 0, false, 200, "200"},
	    {"UInt32", std::make_shared<TIntegerMetadataItem<UInt32>>(kID, "N", "N", 0), "42 tracks", 0, false, 42, "42"},
	    {"SInt32", std::make_shared<TIntegerMetadataItem<SInt32>>(kID, "N", "N", 0), "-3", 4, false, -3, "-3"},
	    {"UInt64", std::make_shared<TIntegerMetadataItem<UInt64>>(kID, "N", "N", 0), "1099511627776", 0, false,
	     1099511627776.0, "1099511627776"},
	    {"Float32", std::make_shared<TFloatMetadataItem<Float32>>(kID, "F", "F", 0, 0, 2), "0.5", 4, true, 0.5, "0.50"},
	    // The value as a plain decimal number of bytes, not a byte-count text.
	    {"byte count", std::make_shared<CStringSpecialFormattingMetadataItem>(kID, "S", "S", 0, 3), "123456", 0, false,
	     123456, "123456"},
	    {"date in seconds", std::make_shared<CUniversalTimeMetadataItem>(kID, "D", "D", 0, 2, 1), "818025900.75", 8,
	     true, 818025900.75, "818025901"},
	    {"interval", std::make_shared<CUniversalTimeIntervalMetadataItem>(kID, "I", "I", 0, 6), "1:02:05.25", 4, true,
	     3725.25, "1:02:05.25"},
	    {"time info", std::make_shared<STestDurationItem>(kID), "0:01:30.00", 4, true, 90.0, "0:01:30.00"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Operation 5 is stored as given. Every item in the table makes a three-entry dictionary
		// holding itemID, operation and a number value.
		CDictionaryX dictionary = testCase.mItem->makeCompareDictionaryFromText(5, testCase.mText);
		EXPECT_EQ(dictionary.getCount(), 3u);
		EXPECT_EQ(dictionary.getUInt32("itemID"), kID);
		EXPECT_EQ(dictionary.getUInt8("operation"), 5u);
		ASSERT_EQ(dictionary.getValueType("value"), CDictionaryX::kValueTypeNumber);
		EXPECT_EQ(dictionary.getFloat64("value"), testCase.mValue);
		UInt8 byteSize = 0;
		// getByteSizeAndIsFloat returns whether the number is a float and writes its byte size
		// into byteSize. The size is checked only where the case gives one.
		EXPECT_EQ(dictionary.getNumber("value").getByteSizeAndIsFloat(byteSize), testCase.mIsFloat);
		if (testCase.mByteSize != 0) {
			EXPECT_EQ(byteSize, testCase.mByteSize);
		}
		EXPECT_EQ(sUTF8(testCase.mItem->getCompareValueString(dictionary)), testCase.mCompareText);
		// Only the date item has a Float64 compare value and a Float64 form.
		bool isDate = testCase.mItem->getDataTypeID() == kMetadataDataTypeUniversalTime;
		EXPECT_EQ(testCase.mItem->getCompareValueFloat64(dictionary), isDate ? testCase.mValue : 0.0);
		// The Float64 form makes a dictionary only for the date item, with three entries; every
		// other item in the table returns an empty one, and none of them accepts a string value.
		EXPECT_EQ(testCase.mItem->makeCompareDictionaryFromFloat64(1, 2.0).getCount(), isDate ? 3u : 0u);
		EXPECT_EQ(testCase.mItem->makeCompareDictionaryFromString(1, "x").getCount(), 0u);
	}

	// A string item takes its value as a string and nothing else.
	CStringMetadataItem string(kID, "T", "T", 0);
	// The string item stores its value as a string: operation 4 and "ab" are read back unchanged.
	CDictionaryX dictionary = string.makeCompareDictionaryFromString(4, "ab");
	EXPECT_EQ(dictionary.getUInt32("itemID"), kID);
	EXPECT_EQ(dictionary.getUInt8("operation"), 4u);
	EXPECT_EQ(sUTF8(dictionary.getString("value")), "ab");
	EXPECT_EQ(sUTF8(string.getCompareValueString(dictionary)), "ab");
	// The text and Float64 forms give nothing for a string item, so string conditions have to be
	// made with makeCompareDictionaryFromString.
	EXPECT_EQ(string.makeCompareDictionaryFromText(4, "ab").getCount(), 0u);
	EXPECT_EQ(string.makeCompareDictionaryFromFloat64(4, 1.0).getCount(), 0u);

	// So does a data item: no compare dictionaries at all.
	STestDataItem data(kID, "P", "P", 0);
	EXPECT_EQ(data.makeCompareDictionaryFromText(0, "1").getCount(), 0u);
	EXPECT_EQ(data.makeCompareDictionaryFromString(0, "1").getCount(), 0u);
	// Given the string item's dictionary, the data item still shows no compare value.
	EXPECT_EQ(sUTF8(data.getCompareValueString(dictionary)), "");

	// A date condition through the compare info's conveniences.
	CUniversalTimeMetadataItem date(kID, "D", "D", 0, 2, 1);
	// This info starts from an empty dictionary that its setters fill. setFloat64Value stores
	// 1000.5 with less-than, and setTextValue with "2000" then reads back as the text "2000".
	CMetadataItemValueCompareInfo compareInfo(CDictionaryX(), &date, SOperations::kKindDate, 0);
	compareInfo.setFloat64Value(SOperations::kOperationLessThan, 1000.5);
	EXPECT_EQ(compareInfo.getValueFloat64(), 1000.5);
	EXPECT_EQ(compareInfo.getOperation(), UInt32(SOperations::kOperationLessThan));
	compareInfo.setTextValue(SOperations::kOperationGreaterThan, "2000");
	EXPECT_EQ(sUTF8(compareInfo.getValueString()), "2000");
}

TEST(CMetadataItemComparison, TextConditions) {
	CStringMetadataItem item(kID, "Title", "Title", 0);
	SProviders providers;
	// The provider named "none" has no value; the last text case shows that it compares equal to
	// the empty text.
	providers.add("none");
	providers.add("xABCy").setString(kID, "xABCy");
	providers.add("ABC").setString(kID, "ABC");
	providers.add("abc").setString(kID, "abc");
	providers.add("abcd").setString(kID, "abcd");
	providers.add("zab").setString(kID, "zab");

	struct SCase {
		UInt8 mOperation;
		const char* mValue;
		const char* mSelected;
	};
	// Traced: is "abc" selects ABC and abc but neither abcd nor xABCy, and is-not selects the
	// rest, "none" included. Begins-with "ab" selects abc and abcd but not ABC, and ends-with "ab"
	// selects only zab.
	static const SCase kCases[] = {
	    // Whole texts and contained texts ignore case.
	    {SOperations::kOperationTextIs, "abc", "ABC abc"},
	    {SOperations::kOperationTextIsNot, "abc", "none xABCy abcd zab"},
	    {SOperations::kOperationTextContains, "abc", "xABCy ABC abc abcd"},
	    {SOperations::kOperationTextDoesNotContain, "abc", "none zab"},
	    // Beginnings and ends are literal and case-sensitive.
	    {SOperations::kOperationTextBeginsWith, "ab", "abc abcd"},
	    {SOperations::kOperationTextDoesNotBeginWith, "ab", "none xABCy ABC zab"},
	    {SOperations::kOperationTextEndsWith, "ab", "zab"},
	    {SOperations::kOperationTextDoesNotEndWith, "ab", "none xABCy ABC abc abcd"},
	    {SOperations::kOperationTextIs, "", "none"},
	    // Codes the system never makes select nothing.
	    {8, "abc", ""},
	};
	for (const SCase& testCase : kCases) {
		// The UInt8 operation is cast to int so that the trace shows its number rather than a
		// character.
		SCOPED_TRACE(testing::Message() << int(testCase.mOperation) << " " << testCase.mValue);
		CMetadataItemValueCompareInfo compareInfo =
		    item.getValueCompareInfo(item.makeCompareDictionaryFromString(testCase.mOperation, testCase.mValue));
		CMetadataValueProviderArray selected = item.filterProviders(providers.getArray(), compareInfo);
		EXPECT_EQ(providers.namesOf(selected), testCase.mSelected);
	}
	// Filtering an empty array gives an empty array.
	EXPECT_EQ(item.filterProviders(CMetadataValueProviderArray(),
	                               item.getValueCompareInfo(item.makeCompareDictionaryFromString(1, "x")))
	              .getCount(),
	          0u);
}

TEST(CMetadataItemComparison, IntegerConditionsCompareAsTheirType) {
	TIntegerMetadataItem<UInt32> unsignedItem(kID, "N", "N", 0);
	TIntegerMetadataItem<SInt32> signedItem(kID, "N", "N", 0);
	SProviders providers;
	// Every value is stored as SInt32. The unsigned item reads the same bits as UInt32, so the
	// provider "-1" holds 4294967295 for it.
	providers.add("none");
	providers.add("-1").setSInt32(kID, -1);
	providers.add("0").setSInt32(kID, 0);
	providers.add("10").setSInt32(kID, 10);
	providers.add("11").setSInt32(kID, 11);

	struct SCase {
		UInt8 mOperation;
		const char* mValue;
		const char* mSelectedUnsigned;
		const char* mSelectedSigned;
	};
	// Traced: greater than "-2" on the unsigned item compares against 4294967294, so only "-1"
	// (4294967295) is above it, while the signed item selects all five providers, "none" as 0
	// among them. Less than "0" selects nothing unsigned, and code 6 selects nothing for either
	// item.
	static const SCase kCases[] = {
	    {SOperations::kOperationEqual, "10", "10", "10"},
	    {SOperations::kOperationEqual, "0", "none 0", "none 0"},
	    {SOperations::kOperationNotEqual, "10", "none -1 0 11", "none -1 0 11"},
	    // An absent value is 0, and -1 read unsigned is the largest UInt32.
	    {SOperations::kOperationGreaterThan, "10", "-1 11", "11"},
	    {SOperations::kOperationGreaterThanOrEqual, "10", "-1 10 11", "10 11"},
	    {SOperations::kOperationLessThan, "0", "", "-1"},
	    {SOperations::kOperationLessThan, "10", "none 0", "none -1 0"},
	    {SOperations::kOperationLessThanOrEqual, "0", "none 0", "none -1 0"},
	    {SOperations::kOperationGreaterThan, "-2", "-1", "none -1 0 10 11"},
	    {6, "0", "", ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testing::Message() << int(testCase.mOperation) << " " << testCase.mValue);
		EXPECT_EQ(sSelect(unsignedItem, providers, testCase.mOperation, testCase.mValue), testCase.mSelectedUnsigned);
		EXPECT_EQ(sSelect(signedItem, providers, testCase.mOperation, testCase.mValue), testCase.mSelectedSigned);
	}
}

TEST(CMetadataItemComparison, FloatConditionsAndNaN) {
	TFloatMetadataItem<Float32> item(kID, "F", "F", 0, 0, 1);
	SProviders providers;
	providers.add("none");
	providers.add("nan").setFloat32(kID, std::numeric_limits<Float32>::quiet_NaN());
	providers.add("0.5").setFloat32(kID, 0.5f);
	providers.add("2").setFloat32(kID, 2.0f);

	struct SCase {
		UInt8 mOperation;
		const char* mValue;
		const char* mSelected;
	};
	// Less than or equal to "0" selects only "none", whose absent value is 0. The NaN appears only
	// under not-equal.
	static const SCase kCases[] = {
	    // A NaN is unequal to everything, and neither greater nor less.
	    {SOperations::kOperationEqual, "0.5", "0.5"},
	    {SOperations::kOperationNotEqual, "0.5", "none nan 2"},
	    {SOperations::kOperationGreaterThan, "0.25", "0.5 2"},
	    {SOperations::kOperationGreaterThanOrEqual, "0.5", "0.5 2"},
	    {SOperations::kOperationLessThan, "1", "none 0.5"},
	    {SOperations::kOperationLessThanOrEqual, "0", "none"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testing::Message() << int(testCase.mOperation) << " " << testCase.mValue);
		EXPECT_EQ(sSelect(item, providers, testCase.mOperation, testCase.mValue), testCase.mSelected);
	}
}

TEST(CMetadataItemComparison, DateIntervalByteCountAndTimeConditions) {
	CUniversalTimeMetadataItem date(kID, "D", "D", 0, 2, 1);
	CUniversalTimeIntervalMetadataItem interval(kID, "I", "I", 0, CTimeInfo::kFormatHoursMinutesSeconds);
	CStringSpecialFormattingMetadataItem byteCount(kID, "S", "S", 0, 3);
	SProviders numbers;
	numbers.add("none");
	numbers.add("90").setFloat64(kID, 90.0);
	numbers.add("3600").setFloat64(kID, 3600.0);
	// The date and interval items read the stored Float64 seconds. For the date, "100" is a plain
	// number, so only 3600 exceeds it; for the interval, "0:01:30.00" is 90 seconds.
	EXPECT_EQ(sSelect(date, numbers, SOperations::kOperationGreaterThan, "100"), "3600");
	EXPECT_EQ(sSelect(date, numbers, SOperations::kOperationLessThanOrEqual, "90"), "none 90");
	EXPECT_EQ(sSelect(interval, numbers, SOperations::kOperationEqual, "0:01:30.00"), "90");
	EXPECT_EQ(sSelect(interval, numbers, SOperations::kOperationGreaterThanOrEqual, "0:01:30.00"), "90 3600");

	SProviders sizes;
	sizes.add("none");
	// The big value is 2^40 bytes. "1000" is read as a plain number, so not-equal selects "none"
	// (0) and "big" but not "small".
	sizes.add("big").setUInt64(kID, UInt64(1) << 40);
	sizes.add("small").setUInt64(kID, 1000);
	EXPECT_EQ(sSelect(byteCount, sizes, SOperations::kOperationGreaterThan, "1000"), "big");
	EXPECT_EQ(sSelect(byteCount, sizes, SOperations::kOperationNotEqual, "1000"), "none big");

	STestDurationItem duration(kID);
	SProviders durations;
	durations.add("none");
	// 48000 samples at 48000 Hz make 1 second, and the next map's 2646000 samples at 44100 Hz make
	// 60 seconds. The duration comes from these two IDs, not from kID.
	CMetadataMap& second = durations.add("1s");
	second.setUInt64(STestDurationItem::kSampleCountID, 48000);
	second.setFloat32(STestDurationItem::kSampleRateID, 48000.0f);
	CMetadataMap& minute = durations.add("60s");
	minute.setUInt64(STestDurationItem::kSampleCountID, 2646000);
	minute.setFloat32(STestDurationItem::kSampleRateID, 44100.0f);
	struct SCase {
		UInt8 mOperation;
		const char* mValue;
		const char* mSelected;
	};
	// Less than or equal to one minute takes both durations and "none"; code 7 selects nothing.
	static const SCase kCases[] = {
	    {SOperations::kOperationEqual, "0:00:01.00", "1s"},
	    {SOperations::kOperationNotEqual, "0:00:01.00", "none 60s"},
	    {SOperations::kOperationGreaterThan, "0:00:01.00", "60s"},
	    {SOperations::kOperationGreaterThanOrEqual, "0:00:01.00", "1s 60s"},
	    {SOperations::kOperationLessThan, "0:00:01.00", "none"},
	    {SOperations::kOperationLessThanOrEqual, "0:01:00.00", "none 1s 60s"},
	    {7, "0:00:01.00", ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testing::Message() << int(testCase.mOperation) << " " << testCase.mValue);
		EXPECT_EQ(sSelect(duration, durations, testCase.mOperation, testCase.mValue), testCase.mSelected);
	}
}

TEST(CMetadataItemComparison, DataItemsSelectNothing) {
	STestDataItem item(kID, "P", "P", 0);
	SProviders providers;
	providers.add("a").setData(kID, CData("a", 1));
	// Even with a compare info built from an empty dictionary, a provider that holds data is not
	// selected.
	CMetadataItemValueCompareInfo compareInfo = item.getValueCompareInfo(CDictionaryX());
	EXPECT_EQ(item.filterProviders(providers.getArray(), compareInfo).getCount(), 0u);
}

TEST(CMetadataItemComparison, SortingByTextBothWays) {
	CStringMetadataItem item(kID, "Title", "Title", 0);
	SProviders providers;
	providers.add("b").setString(kID, "b");
	providers.add("B").setString(kID, "B");
	providers.add("none");
	providers.add("a10").setString(kID, "a10");
	providers.add("a9").setString(kID, "a9");
	providers.add("c").setString(kID, "c");

	// Providers are added as b, B, none, a10, a9, c. The absent value sorts first ascending and
	// last descending, and the descending order is the exact reverse of the ascending one.
	std::string ascending = sSorted(item, providers, true);
	std::string descending = sSorted(item, providers, false);
	// Case-sensitive: "b" and "B" are distinct and keep one order; digits are
	// compared as characters, not as numbers.
	EXPECT_EQ(ascending, "none a10 a9 b B c");
	EXPECT_EQ(descending, "c B b a9 a10 none");
}

TEST(CMetadataItemComparison, SortingByNumbersBothWays) {
	struct SCase {
		const char* mName;
		std::shared_ptr<CMetadataItem> mItem;
		const char* mAscending;
	};
	const SCase kCases[] = {
	    {"SInt32", std::make_shared<TIntegerMetadataItem<SInt32>>(kID, "N", "N", 0), "-1 none 2 10"},
	    // -1 read as UInt32 is the largest value.
	    {"UInt32", std::make_shared<TIntegerMetadataItem<UInt32>>(kID, "N", "N", 0), "none 2 10 -1"},
	    {"Float32", std::make_shared<TFloatMetadataItem<Float32>>(kID, "F", "F", 0, 0, 0), "-1 none 2 10"},
	    {"date", std::make_shared<CUniversalTimeMetadataItem>(kID, "D", "D", 0, 2, 1), "-1 none 2 10"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		SProviders providers;
		// Every item reads the same SInt32 values. The signed, float and date items place the
		// absent value, as 0, between -1 and 2.
		providers.add("10").setSInt32(kID, 10);
		providers.add("-1").setSInt32(kID, -1);
		providers.add("none");
		providers.add("2").setSInt32(kID, 2);
		EXPECT_EQ(sSorted(*testCase.mItem, providers, true), testCase.mAscending);
		// Builds the expected descending order by splitting the ascending names at spaces and
		// inserting each at the front, so descending must be the exact reverse. For example, "-1
		// none 2 10" gives "10 2 none -1".
		std::string ascending = testCase.mAscending;
		std::vector<std::string> names;
		// The bound start <= size lets the last name, which has no space after it, be taken: find
		// returns npos and end becomes the size.
		for (std::size_t start = 0, end = 0; start <= ascending.size(); start = end + 1) {
			end = ascending.find(' ', start);
			if (end == std::string::npos)
				end = ascending.size();
			names.insert(names.begin(), ascending.substr(start, end - start));
		}
		std::string descending;
		for (const std::string& name : names)
			descending += (descending.empty() ? "" : " ") + name;
		EXPECT_EQ(sSorted(*testCase.mItem, providers, false), descending);
	}
}

TEST(CMetadataItemComparison, SortingByTimeBothWays) {
	STestDurationItem item(kID);
	SProviders providers;
	// 88200 / 44100 = 2, 96000 / 96000 = 1 and 24000 / 8000 = 3 seconds. Ordered by sample count
	// alone they would come out 3s, 2s, 1s, so the expected result shows that seconds are
	// compared.
	auto add = [&](const char* name, UInt64 samples, Float32 rate) {
		CMetadataMap& map = providers.add(name);
		map.setUInt64(STestDurationItem::kSampleCountID, samples);
		map.setFloat32(STestDurationItem::kSampleRateID, rate);
	};
	// Compared in seconds, whatever the rates.
	add("2s", 88200, 44100.0f);
	add("1s", 96000, 96000.0f);
	add("3s", 24000, 8000.0f);
	EXPECT_EQ(sSorted(item, providers, true), "1s 2s 3s");
	EXPECT_EQ(sSorted(item, providers, false), "3s 2s 1s");
}

TEST(CMetadataItemComparison, ItemsWithoutComparisonLeaveTheOrder) {
	STestDataItem item(kID, "P", "P", 0);
	SProviders providers;
	providers.add("b").setData(kID, CData("b", 1));
	providers.add("a").setData(kID, CData("a", 1));
	// A data item has no comparison, so both directions keep the insertion order b, a.
	EXPECT_EQ(sSorted(item, providers, true), "b a");
	EXPECT_EQ(sSorted(item, providers, false), "b a");

	CStringMetadataItem text(kID, "T", "T", 0);
	CMetadataValueProviderArray empty;
	// Sorting an empty array leaves it empty.
	text.sortProviders(empty, true);
	EXPECT_EQ(empty.getCount(), 0u);
}

// Sorting empties the array before it puts the providers back; an array that
// owns its providers must not delete them on the way.
TEST(CMetadataItemComparison, SortingKeepsTheProvidersOfAnOwningArray) {
	CStringMetadataItem item(kID, "T", "T", 0);
	// The array is built with true and given each new map; the test itself deletes none of them.
	CMetadataValueProviderArray owning(true);
	for (const char* text : {"c", "a", "b"}) {
		CMetadataMap* map = new CMetadataMap;
		map->setString(kID, text);
		owning.add(map);
	}
	// After sorting, all three maps are still present and readable, in the order a, b, c.
	item.sortProviders(owning, true);
	ASSERT_EQ(owning.getCount(), 3u);
	std::string order;
	for (const CMetadataValueProvider* provider : owning)
		order += sUTF8(provider->getString(kID));
	EXPECT_EQ(order, "abc");
}
} // namespace CMetadataItemComparisonTests
