// Metadata items: identity, names and flags, clones, and how each item class
// shows, parses and copies its value in a provider.
#include "CMetadataItem.h"

#include "CMetadataMap.h"
#include "CStringMetadataItem.h"
#include "CStringSpecialFormattingMetadataItem.h"
#include "CUniversalTimeIntervalMetadataItem.h"
#include "CUniversalTimeMetadataItem.h"
#include "SDateTime.h"
#include "SMetadataTestItems.h"
#include "SMetadataTestSupport.h"
#include "TFloatMetadataItem.h"
#include "TIntegerMetadataItem.h"

#include <unicode/locid.h>

#include <functional>
#include <limits>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataItemTests {

namespace {

// The ID that every item here is built with and every map stores its value under.
constexpr OSType kID = sFourCharCode("Item");
// The text form of the same ID. The maps' values dictionaries key kID's value by it, which is why
// the expected dictionaries use kKey and compare equal.
const CString kKey("Item");

using SMakeItem = CMetadataItem* (*)();
using SFill = void (*)(CMetadataMap& map);
using SExpect = void (*)(CDictionaryX& expected);

// Each factory returns a new item that the caller owns; the tests wrap it in a unique_ptr. Flags 6
// combine the bits that the flags test maps to has-string-value (2) and editable (4).
CMetadataItem* sString() {
	return new CStringMetadataItem(kID, "Title", "Title (Test)", 6);
}
CMetadataItem* sData() {
	return new STestDataItem(kID, "Data", "Data (Test)", 0);
}
template <typename T>
CMetadataItem* sInteger() {
	return new TIntegerMetadataItem<T>(kID, "Number", "Number (Test)", 6);
}
// The last two arguments act as width and digits: with 0 and 0, 44100 shows as "44100".
CMetadataItem* sFloat() {
	return new TFloatMetadataItem<Float32>(kID, "Rate", "Rate (Test)", 6, 0, 0);
}
// With two digits, 0.5 shows as "0.50" and the text "2.5" parses to 2.5.
CMetadataItem* sFloatTwoDigits() {
	return new TFloatMetadataItem<Float32>(kID, "Rate", "Rate (Test)", 6, 0, 2);
}
// With width 10 and one digit, 3.14 shows as "       3.1", ten characters in all.
CMetadataItem* sFloatWide() {
	return new TFloatMetadataItem<Float32>(kID, "Rate", "Rate (Test)", 6, 10, 1);
}
// With decimal byte counts, 123456 shows as "123.46KB" and "1.5 GB" parses to 1500000000.
CMetadataItem* sByteCount() {
	return new CStringSpecialFormattingMetadataItem(kID, "Size", "Size (Test)", 6,
	                                                CString::kByteCountDecimal | CString::kByteCountDecimalShort);
}
// Only currency forms: no byte-count reading.
CMetadataItem* sCurrencyCount() {
	// Parsing "1.5 GB" with this item stores 0.
	return new CStringSpecialFormattingMetadataItem(kID, "Size", "Size (Test)", 6, 0x3C00);
}
CMetadataItem* sDate() {
	// Shown with these styles, the fixed moment reads "Dec 3, 2026 9:05pm".
	return new CUniversalTimeMetadataItem(kID, "Date", "Date (Test)", 6, kDateTimeStyleMedium, kDateTimeStyleShort);
}
CMetadataItem* sInterval() {
	return new CUniversalTimeIntervalMetadataItem(kID, "Length", "Length (Test)", 6,
	                                              CTimeInfo::kFormatHoursMinutesSeconds);
}
CMetadataItem* sWholeSecondsInterval() {
	// The whole-seconds flag drops the fraction: 3725.25 shows as "1:02:05" instead of
	// "1:02:05.25".
	return new CUniversalTimeIntervalMetadataItem(
	    kID, "Length", "Length (Test)", 6, CTimeInfo::kFormatHoursMinutesSeconds | CTimeInfo::kFormatFlagWholeSeconds);
}
CMetadataItem* sDuration() {
	return new STestDurationItem(kID);
}

// 3 December 2026, 21:05 in the tests' time zone (UTC).
CFAbsoluteTime sDecember3() {
	// A fixed moment built from calendar fields. Tests compare stored Float64 values with it and
	// expect its text "Dec 3, 2026 9:05pm".
	return SDateTime(2026, 12, 3, 21, 5, 0.0f).getAbsoluteTime();
}

// Dates are parsed in the user's locale; these tests fix it to U.S. English.
class CMetadataItemTest : public SMetadataTest {
public:
	// Saves the current default locale before switching to en_US. A failed switch stops the test,
	// since the date texts would not match.
	void SetUp() override {
		SMetadataTest::SetUp();
		mPreviousLocale = icu::Locale::getDefault();
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(icu::Locale("en_US"), status);
		ASSERT_TRUE(U_SUCCESS(status));
	}
	// Restores the saved locale so that later tests see the default they started with.
	void TearDown() override {
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(mPreviousLocale, status);
	}

private:
	icu::Locale mPreviousLocale;
};

} // namespace

TEST_F(CMetadataItemTest, IdentityNamesAndFlags) {
	struct SCase {
		UInt32 mFlags;
		bool mReadOnly;
		bool mHasStringValue;
		bool mEditable;
		bool mCustomEditor;
	};
	// Each flag bit maps to one query: 1 read-only, 2 has-string-value, 4 editable and 8 custom
	// editor; 15 sets all four.
	static const SCase kCases[] = {
	    {0, false, false, false, false}, {1, true, false, false, false}, {2, false, true, false, false},
	    {4, false, false, true, false},  {8, false, false, false, true}, {15, true, true, true, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFlags);
		CStringMetadataItem item(sFourCharCode("TIT2"), "Title", "Title (ID3 Tag)", testCase.mFlags);
		EXPECT_EQ(item.getID(), sFourCharCode("TIT2"));
		EXPECT_EQ(item.getFlags(), testCase.mFlags);
		EXPECT_EQ(item.isReadOnly(), testCase.mReadOnly);
		EXPECT_EQ(item.hasStringValue(), testCase.mHasStringValue);
		EXPECT_EQ(item.isEditable(), testCase.mEditable);
		EXPECT_EQ(item.hasCustomEditor(), testCase.mCustomEditor);
	}

	CStringMetadataItem item(sFourCharCode("TIT2"), "Title", "Title (ID3 Tag)", 0);
	EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindPlain)), "Title");
	EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindQualified)), "Title (ID3 Tag)");
	// Name kinds other than plain and qualified give "".
	EXPECT_EQ(sUTF8(item.getName(2)), "");
	EXPECT_EQ(sUTF8(item.getName(0xFFFFFFFF)), "");

	// setName replaces both the plain and the qualified name.
	item.setName("Song");
	EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindPlain)), "Song");
	EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindQualified)), "Song");
}

TEST_F(CMetadataItemTest, EachClassReportsItsDataType) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		const char* mDataType;
	};
	static const SCase kCases[] = {
	    {"string", sString, "Strn"},          {"data", sData, "ID3D"},
	    {"SInt32", sInteger<SInt32>, "SI32"}, {"UInt8", sInteger<UInt8>, "UI08"},
	    {"UInt16", sInteger<UInt16>, "UI16"}, {"UInt32", sInteger<UInt32>, "UI32"},
	    {"UInt64", sInteger<UInt64>, "UI64"}, {"Float32", sFloat, "Fl32"},
	    {"byte count", sByteCount, "StSF"},   {"date", sDate, "UnTi"},
	    {"interval", sInterval, "UnTI"},      {"time info", sDuration, "TInf"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		// The expected four-character text is converted to an OSType through CString.
		EXPECT_EQ(item->getDataTypeID(), CString(testCase.mDataType).getOSType());
	}
}

TEST_F(CMetadataItemTest, ClonesKeepIdentityNamesFlagsAndTheTextForm) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		SFill mFill;
	};
	static const SCase kCases[] = {
	    {"string", sString, [](CMetadataMap& m) { m.setString(kID, "Intro"); }},
	    {"UInt16", sInteger<UInt16>, [](CMetadataMap& m) { m.setUInt16(kID, 7); }},
	    {"Float32 width and digits", sFloatWide, [](CMetadataMap& m) { m.setFloat32(kID, 3.14f); }},
	    {"byte count flags", sByteCount, [](CMetadataMap& m) { m.setUInt64(kID, 123456); }},
	    {"date styles", sDate, [](CMetadataMap& m) { m.setFloat64(kID, sDecember3()); }},
	    {"interval format", sWholeSecondsInterval, [](CMetadataMap& m) { m.setFloat64(kID, 3725.25); }},
	    {"time info format", sDuration,
	     [](CMetadataMap& m) {
		     m.setUInt64(STestDurationItem::kSampleCountID, 96000);
		     m.setFloat32(STestDurationItem::kSampleRateID, 48000.0f);
	     }},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		// The clone is taken from a renamed item, which is then destroyed and replaced by a fresh
		// one renamed the same way. The clone therefore has to keep its name and settings without
		// the original.
		item->setName("Renamed");
		std::unique_ptr<CMetadataItem> clone(item->clone());
		item.reset(testCase.mMake());
		item->setName("Renamed");

		EXPECT_EQ(clone->getID(), item->getID());
		EXPECT_EQ(clone->getDataTypeID(), item->getDataTypeID());
		EXPECT_EQ(clone->getFlags(), item->getFlags());
		EXPECT_EQ(sUTF8(clone->getName(kMetadataItemNameKindQualified)), "Renamed");
		CMetadataMap map;
		testCase.mFill(map);
		EXPECT_EQ(sUTF8(clone->getValueString(map, false)), sUTF8(item->getValueString(map, false)));
		// Guards against two empty texts matching, which would hide a clone that lost its format.
		EXPECT_NE(sUTF8(clone->getValueString(map, false)), "");
	}
}

TEST_F(CMetadataItemTest, ShowingValues) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		SFill mFill;
		bool mForEditing;
		const char* mExpected;
	};
	// Traced: absent values differ by class. The UInt32 item shows "" but "0" for editing, the
	// byte count shows "0 bytes" either way, and the interval shows "0:00:00.00". A date of 0
	// shows "", and 96000 samples at 48000 Hz show as two seconds.
	static const SCase kCases[] = {
	    {"string absent", sString, [](CMetadataMap&) {}, false, ""},
	    {"string absent for editing", sString, [](CMetadataMap&) {}, true, ""},
	    {"string", sString, [](CMetadataMap& m) { m.setString(kID, "Intro"); }, false, "Intro"},
	    {"string for editing", sString, [](CMetadataMap& m) { m.setString(kID, "Intro"); }, true, "Intro"},
	    {"data has no text", sData, [](CMetadataMap& m) { m.setData(kID, CData("ab", 2)); }, false, ""},
	    {"UInt32 absent", sInteger<UInt32>, [](CMetadataMap&) {}, false, ""},
	    {"UInt32 absent for editing", sInteger<UInt32>, [](CMetadataMap&) {}, true, "0"},
	    {"UInt32", sInteger<UInt32>, [](CMetadataMap& m) { m.setUInt32(kID, 4000000000u); }, false, "4000000000"},
	    {"UInt32 zero is shown", sInteger<UInt32>, [](CMetadataMap& m) { m.setUInt32(kID, 0); }, false, "0"},
	    {"UInt32 of a stored text", sInteger<UInt32>, [](CMetadataMap& m) { m.setString(kID, "12"); }, false, "12"},
	    {"UInt8", sInteger<UInt8>, [](CMetadataMap& m) { m.setUInt8(kID, 200); }, false, "200"},
	    {"UInt16", sInteger<UInt16>, [](CMetadataMap& m) { m.setUInt16(kID, 65535); }, false, "65535"},
	    {"UInt64", sInteger<UInt64>, [](CMetadataMap& m) { m.setUInt64(kID, UInt64(1) << 40); }, false,
	     "1099511627776"},
	    {"SInt32", sInteger<SInt32>, [](CMetadataMap& m) { m.setSInt32(kID, -5); }, false, "-5"},
	    {"SInt32 absent for editing", sInteger<SInt32>, [](CMetadataMap&) {}, true, "0"},
	    {"Float32 whole", sFloat, [](CMetadataMap& m) { m.setFloat32(kID, 44100.0f); }, false, "44100"},
	    {"Float32 two digits", sFloatTwoDigits, [](CMetadataMap& m) { m.setFloat32(kID, 0.5f); }, false, "0.50"},
	    {"Float32 width", sFloatWide, [](CMetadataMap& m) { m.setFloat32(kID, 3.14f); }, false, "       3.1"},
	    {"Float32 absent", sFloatTwoDigits, [](CMetadataMap&) {}, false, ""},
	    {"Float32 absent for editing", sFloatTwoDigits, [](CMetadataMap&) {}, true, "0.00"},
	    {"byte count", sByteCount, [](CMetadataMap& m) { m.setUInt64(kID, 123456); }, false, "123.46KB"},
	    {"byte count absent", sByteCount, [](CMetadataMap&) {}, false, "0 bytes"},
	    {"byte count absent for editing", sByteCount, [](CMetadataMap&) {}, true, "0 bytes"},
	    {"date", sDate, [](CMetadataMap& m) { m.setFloat64(kID, sDecember3()); }, false, "Dec 3, 2026 9:05pm"},
	    {"date for editing", sDate, [](CMetadataMap& m) { m.setFloat64(kID, sDecember3()); }, true,
	     "Dec 3, 2026 9:05pm"},
	    {"date of time 0", sDate, [](CMetadataMap& m) { m.setFloat64(kID, 0.0); }, false, ""},
	    {"date absent", sDate, [](CMetadataMap&) {}, false, ""},
	    {"interval", sInterval, [](CMetadataMap& m) { m.setFloat64(kID, 3725.25); }, false, "1:02:05.25"},
	    {"interval in whole seconds", sWholeSecondsInterval, [](CMetadataMap& m) { m.setFloat64(kID, 3725.25); }, false,
	     "1:02:05"},
	    {"interval absent", sInterval, [](CMetadataMap&) {}, false, "0:00:00.00"},
	    {"time info", sDuration,
	     [](CMetadataMap& m) {
		     m.setUInt64(STestDurationItem::kSampleCountID, 96000);
		     m.setFloat32(STestDurationItem::kSampleRateID, 48000.0f);
	     },
	     false, "0:00:02.00"},
	    {"time info without its values", sDuration, [](CMetadataMap&) {}, false, "0:00:00.00"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		CMetadataMap map;
		testCase.mFill(map);
		EXPECT_EQ(sUTF8(item->getValueString(map, testCase.mForEditing)), testCase.mExpected);
	}
	// No case here logs a warning, including the absent values.
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMetadataItemTest, ParsingValues) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		SFill mFill; // the storage before the edit
		const char* mText;
		SExpect mExpect; // the storage's values after it
	};
	// Traced: "300" in a UInt8 keeps 300 − 256 = 44, "70000" in a UInt16 keeps 70000 − 65536 =
	// 4464, "010" is decimal 10, and "25:00:00.00" is 25 × 3600 = 90000 seconds. Empty text
	// removes a number but stores "" for a string.
	static const SCase kCases[] = {
	    {"string", sString, [](CMetadataMap&) {}, "Intro", [](CDictionaryX& d) { d.set(kKey, "Intro"); }},
	    {"string empty text stores the empty string", sString, [](CMetadataMap& m) { m.setString(kID, "Intro"); }, "",
	     [](CDictionaryX& d) { d.set(kKey, ""); }},
	    {"data is not parsed", sData, [](CMetadataMap& m) { m.setData(kID, CData("ab", 2)); }, "x",
	     [](CDictionaryX& d) { d.set(kKey, CData("ab", 2)); }},
	    {"UInt32", sInteger<UInt32>, [](CMetadataMap&) {}, "42", [](CDictionaryX& d) { d.set(kKey, UInt32(42)); }},
	    {"UInt32 empty text removes the value", sInteger<UInt32>, [](CMetadataMap& m) { m.setUInt32(kID, 5); }, "",
	     [](CDictionaryX&) {}},
	    {"UInt32 leading number", sInteger<UInt32>, [](CMetadataMap&) {}, "12 of 14",
	     [](CDictionaryX& d) { d.set(kKey, UInt32(12)); }},
	    {"UInt32 no number", sInteger<UInt32>, [](CMetadataMap&) {}, "abc",
	     [](CDictionaryX& d) { d.set(kKey, UInt32(0)); }},
	    {"UInt32 decimal, never octal", sInteger<UInt32>, [](CMetadataMap&) {}, "010",
	     [](CDictionaryX& d) { d.set(kKey, UInt32(10)); }},
	    {"UInt8 truncated", sInteger<UInt8>, [](CMetadataMap&) {}, "300",
	     [](CDictionaryX& d) { d.set(kKey, UInt8(44)); }},
	    {"UInt16 truncated", sInteger<UInt16>, [](CMetadataMap&) {}, "70000",
	     [](CDictionaryX& d) { d.set(kKey, UInt16(4464)); }},
	    {"UInt64 largest", sInteger<UInt64>, [](CMetadataMap&) {}, "18446744073709551615",
	     [](CDictionaryX& d) { d.set(kKey, std::numeric_limits<UInt64>::max()); }},
	    {"SInt32 negative", sInteger<SInt32>, [](CMetadataMap&) {}, "-5",
	     [](CDictionaryX& d) { d.set(kKey, SInt32(-5)); }},
	    {"Float32", sFloatTwoDigits, [](CMetadataMap&) {}, "2.5", [](CDictionaryX& d) { d.set(kKey, 2.5f); }},
	    {"Float32 empty text removes the value", sFloat, [](CMetadataMap& m) { m.setFloat32(kID, 1.0f); }, "",
	     [](CDictionaryX&) {}},
	    {"Float32 no number", sFloat, [](CMetadataMap&) {}, "fast", [](CDictionaryX& d) { d.set(kKey, 0.0f); }},
	    {"byte count", sByteCount, [](CMetadataMap&) {}, "1.5 GB",
	     [](CDictionaryX& d) { d.set(kKey, UInt64(1500000000)); }},
	    {"byte count binary", sByteCount, [](CMetadataMap&) {}, "2KiB",
	     [](CDictionaryX& d) { d.set(kKey, UInt64(2048)); }},
	    {"byte count without a byte-count form stores 0", sCurrencyCount, [](CMetadataMap&) {}, "1.5 GB",
	     [](CDictionaryX& d) { d.set(kKey, UInt64(0)); }},
	    {"interval", sInterval, [](CMetadataMap&) {}, "1:02:05.25", [](CDictionaryX& d) { d.set(kKey, 3725.25); }},
	    {"interval past a day", sInterval, [](CMetadataMap&) {}, "25:00:00.00",
	     [](CDictionaryX& d) { d.set(kKey, 90000.0); }},
	    {"time info is not parsed", sDuration, [](CMetadataMap&) {}, "0:00:02.00", [](CDictionaryX&) {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		CMetadataMap map;
		testCase.mFill(map);
		item->setValueString(testCase.mText, map);
		CDictionaryX expected;
		testCase.mExpect(expected);
		// Compares the whole values dictionary, so an edit that added a value or left a stray one
		// fails; the count helps in reading a failure.
		EXPECT_TRUE(map.getValuesDictionary() == expected) << "count " << map.getCount();
		// Also checks the stored type, so 44 must be stored as the UInt8 that the expectation
		// holds and not in another width.
		if (expected.containsKey(kKey)) {
			EXPECT_EQ(map.getValuesDictionary().getValueType(kKey), expected.getValueType(kKey));
		}
	}
}

TEST_F(CMetadataItemTest, CopyingValues) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		SFill mFill;     // the source
		SExpect mExpect; // the destination's values
	};
	// A missing string copies as "", a stored text "12" reaches the UInt32 destination as the
	// number 12, and the duration item copies nothing, even though its source values are set.
	static const SCase kCases[] = {
	    {"string", sString, [](CMetadataMap& m) { m.setString(kID, "Intro"); },
	     [](CDictionaryX& d) { d.set(kKey, "Intro"); }},
	    {"string absent copies the empty string", sString, [](CMetadataMap&) {},
	     [](CDictionaryX& d) { d.set(kKey, ""); }},
	    {"data", sData, [](CMetadataMap& m) { m.setData(kID, CData("ab", 2)); },
	     [](CDictionaryX& d) { d.set(kKey, CData("ab", 2)); }},
	    {"UInt8", sInteger<UInt8>, [](CMetadataMap& m) { m.setUInt8(kID, 200); },
	     [](CDictionaryX& d) { d.set(kKey, UInt8(200)); }},
	    {"UInt32 of a stored text becomes a number", sInteger<UInt32>, [](CMetadataMap& m) { m.setString(kID, "12"); },
	     [](CDictionaryX& d) { d.set(kKey, UInt32(12)); }},
	    {"SInt32", sInteger<SInt32>, [](CMetadataMap& m) { m.setSInt32(kID, -7); },
	     [](CDictionaryX& d) { d.set(kKey, SInt32(-7)); }},
	    {"Float32", sFloat, [](CMetadataMap& m) { m.setFloat32(kID, 0.5f); },
	     [](CDictionaryX& d) { d.set(kKey, 0.5f); }},
	    {"byte count", sByteCount, [](CMetadataMap& m) { m.setUInt64(kID, 123456); },
	     [](CDictionaryX& d) { d.set(kKey, UInt64(123456)); }},
	    {"date", sDate, [](CMetadataMap& m) { m.setFloat64(kID, sDecember3()); },
	     [](CDictionaryX& d) { d.set(kKey, sDecember3()); }},
	    {"interval", sInterval, [](CMetadataMap& m) { m.setFloat64(kID, 1.25); },
	     [](CDictionaryX& d) { d.set(kKey, 1.25); }},
	    {"time info is never copied", sDuration,
	     [](CMetadataMap& m) {
		     m.setUInt64(STestDurationItem::kSampleCountID, 96000);
		     m.setFloat32(STestDurationItem::kSampleRateID, 48000.0f);
	     },
	     [](CDictionaryX&) {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		CMetadataMap from;
		testCase.mFill(from);
		CMetadataMap to;
		// The destination starts empty, so its whole dictionary is exactly what the item wrote.
		item->copyValue(from, to);
		CDictionaryX expected;
		testCase.mExpect(expected);
		EXPECT_TRUE(to.getValuesDictionary() == expected) << "count " << to.getCount();
		if (expected.containsKey(kKey)) {
			EXPECT_EQ(to.getValuesDictionary().getValueType(kKey), expected.getValueType(kKey));
		}
	}
}

TEST_F(CMetadataItemTest, HasValueAsksTheProvider) {
	std::unique_ptr<CMetadataItem> item(sInteger<UInt32>());
	CMetadataMap map;
	// A stored 0 still counts as a value; only its absence gives false.
	EXPECT_FALSE(item->hasValue(map));
	map.setUInt32(kID, 0);
	EXPECT_TRUE(item->hasValue(map));
}

TEST_F(CMetadataItemTest, OneEditIsAppliedToEveryStorage) {
	std::unique_ptr<CMetadataItem> item(sString());
	CMetadataMap first;
	CMetadataMap second;
	second.setString(kID, "old");

	// An empty storage array changes neither map.
	item->setValueString("Intro", CMetadataValueStorageArray());
	EXPECT_EQ(first.getCount(), 0u);
	EXPECT_EQ(sUTF8(second.getString(kID)), "old");

	CMetadataValueStorageArray storages;
	// add returns the array, so the two adds chain. One setValueString call then writes both maps,
	// replacing "old".
	storages.add(&first).add(&second);
	item->setValueString("Intro", storages);
	EXPECT_EQ(sUTF8(first.getString(kID)), "Intro");
	EXPECT_EQ(sUTF8(second.getString(kID)), "Intro");
	// The array never owned the storages.
	EXPECT_EQ(storages.getCount(), 2u);
}

TEST_F(CMetadataItemTest, DatesAreParsedInTheLocaleAndStyles) {
	std::unique_ptr<CMetadataItem> item(sDate());
	CMetadataMap map;
	// Parsed in the en_US locale set in SetUp. The typed form differs from the shown form
	// "9:05pm".
	item->setValueString("Dec 3, 2026, 9:05 PM", map);
	// The seconds, which the text does not give, are those of the moment of
	// parsing.
	EXPECT_GE(map.getFloat64(kID), sDecember3());
	// The seconds can be anywhere within that minute, so only these bounds are checked.
	EXPECT_LT(map.getFloat64(kID), sDecember3() + 60.0);
	EXPECT_EQ(sUTF8(item->getValueString(map, false)), "Dec 3, 2026 9:05pm");
	// A successful parse logs nothing.
	EXPECT_TRUE(messages().empty());
}

// A date text that did not parse used to store the current time in place of
// the date, so a mistyped edit silently changed the value.
TEST_F(CMetadataItemTest, ADateTextThatDoesNotParseLeavesTheValueUnchanged) {
	struct SCase {
		const char* mName;
		SMakeItem mMake;
		const char* mText;
	};
	static const SCase kCases[] = {
	    {"not a date", sDate, "not a date"},
	    {"empty text", sDate, ""},
	    {"time without its date", sDate, "9:05 PM"},
	    // No style to parse with.
	    {"no styles",
	     [] { return static_cast<CMetadataItem*>(new CUniversalTimeMetadataItem(kID, "Date", "Date", 6, 0, 0)); },
	     "Dec 3, 2026, 9:05 PM"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The log is cleared for each case, so only the messages from this case's two edits are
		// counted.
		clearLog();
		std::unique_ptr<CMetadataItem> item(testCase.mMake());
		CMetadataMap stored;
		// A stored date has to survive a failed parse unchanged.
		stored.setFloat64(kID, sDecember3());
		item->setValueString(testCase.mText, stored);
		EXPECT_EQ(stored.getFloat64(kID), sDecember3());

		CMetadataMap empty;
		// On a map without a value, a failed parse adds none.
		item->setValueString(testCase.mText, empty);
		EXPECT_FALSE(empty.hasValue(kID));

		// Two edits that failed leave two messages; the first must quote the text that did not
		// parse.
		ASSERT_EQ(messages().size(), 2u);
		EXPECT_NE(messages()[0].find("Metadata Item - \"" + std::string(testCase.mText) +
		                             "\" is not a date; the value of 'Item' is left unchanged"),
		          std::string::npos)
		    << messages()[0];
	}
}
} // namespace CMetadataItemTests
