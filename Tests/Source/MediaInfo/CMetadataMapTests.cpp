// The metadata map: typed values by item id in one dictionary keyed by the
// item id's four characters, numbers read from stored texts, and values of the
// wrong kind (from damaged documents) read as empty with a warning.
#include "CMetadataMap.h"

#include "SMetadataTestSupport.h"

#include <cmath>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataMapTests {

namespace {

// Checks CMetadataMap through its public surface: typed setters and getters keyed by OSType item
// ids, the CDictionaryX it stores them in under each id's four characters, and how getters treat
// absent, textual and wrong-kind values. SNumbers gathers all ten numeric getters of a provider
// for one id, so one check covers every width. Each test builds its own maps. Several tests read
// warnings() and messages() from the test support to show whether a read reported a problem.
constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kTrack = sFourCharCode("TRCK");
// No test ever stores a value under this id, so removing it or asking whether it is included shows
// how absent items behave.
constexpr OSType kOther = sFourCharCode("Othr");

// All numeric getters of a provider for one item, widened for comparison.
struct SNumbers {
	// Float fields widen to Float64, signed ones to SInt64 and unsigned ones to UInt64, so each
	// getter's result fits without loss; for example, UInt64 holds getUInt64's full range.
	Float64 mFloat32;
	Float64 mFloat64;
	SInt64 mSInt8;
	SInt64 mSInt16;
	SInt64 mSInt32;
	SInt64 mSInt64;
	UInt64 mUInt8;
	UInt64 mUInt16;
	UInt64 mUInt32;
	UInt64 mUInt64;

	// Calls the ten getters in field order. The braces fill the aggregate in declaration order, so
	// this list must stay aligned with the fields.
	static SNumbers read(const CMetadataValueProvider& provider, OSType itemID) {
		return {provider.getFloat32(itemID), provider.getFloat64(itemID), provider.getSInt8(itemID),
		        provider.getSInt16(itemID),  provider.getSInt32(itemID),  provider.getSInt64(itemID),
		        provider.getUInt8(itemID),   provider.getUInt16(itemID),  provider.getUInt32(itemID),
		        provider.getUInt64(itemID)};
	}
	// True only when all ten readings are zero. It is used for absent items and for values of the
	// wrong kind, which must read as zero at every width.
	bool isZero() const {
		return (mFloat32 == 0.0) && (mFloat64 == 0.0) && (mSInt8 == 0) && (mSInt16 == 0) && (mSInt32 == 0) &&
		       (mSInt64 == 0) && (mUInt8 == 0) && (mUInt16 == 0) && (mUInt32 == 0) && (mUInt64 == 0);
	}
};

class CMetadataMapTest : public SMetadataTest {};

} // namespace

TEST_F(CMetadataMapTest, AnAbsentValueReadsAsTheEmptyValueOfEveryGetter) {
	CMetadataMap map;
	EXPECT_FALSE(map.hasValue(kTitle));
	EXPECT_TRUE(SNumbers::read(map, kTitle).isZero());
	EXPECT_EQ(map.getString(kTitle), CString::mEmpty);
	EXPECT_EQ(map.getData(kTitle).getLength(), 0u);
	EXPECT_EQ(map.getArray(kTitle).getCount(), 0u);
	EXPECT_EQ(map.getDictionary(kTitle).getCount(), 0u);
	// The map still counts no entries, so none of the getters above added one by reading.
	EXPECT_EQ(map.getCount(), 0u);
	// Reading what is not there is no fault.
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMetadataMapTest, AZeroValueIsPresent) {
	CMetadataMap map;
	// Zero and the empty string are real values that hasValue and getCount see, so presence cannot
	// be judged from a getter's result.
	map.setUInt32(kTrack, 0);
	EXPECT_EQ(map.getUInt32(kTrack), 0u);
	EXPECT_TRUE(map.hasValue(kTrack));

	map.setString(kTitle, CString::mEmpty);
	EXPECT_TRUE(map.hasValue(kTitle));
	EXPECT_EQ(map.getCount(), 2u);
}

TEST_F(CMetadataMapTest, NumbersAreStoredAsTheDictionarysSetterOfTheirTypeStoresThem) {
	struct SCase {
		const char* mName;
		void (*mSet)(CMetadataMap& map, OSType itemID);
		void (*mSetDirectly)(CDictionaryX& dictionary, const CString& key);
		Float64 mExpected; // read back through getFloat64
	};
	// Each case sets one value through the map, and the same C++ type straight into a reference
	// dictionary. The map's stored number must match the reference in byte size, float flag and
	// equality. The values need their full type: 4000000000 exceeds SInt32, and 1 << 40 =
	// 1099511627776 exceeds 32 bits.
	static const SCase kCases[] = {
	    {"SInt8", [](CMetadataMap& m, OSType id) { m.setSInt8(id, SInt8(-8)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, SInt8(-8)); }, -8.0},
	    {"SInt16", [](CMetadataMap& m, OSType id) { m.setSInt16(id, SInt16(-1600)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, SInt16(-1600)); }, -1600.0},
	    {"SInt32", [](CMetadataMap& m, OSType id) { m.setSInt32(id, SInt32(-320000)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, SInt32(-320000)); }, -320000.0},
	    {"SInt64", [](CMetadataMap& m, OSType id) { m.setSInt64(id, SInt64(-6400000000)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, SInt64(-6400000000)); }, -6.4e9},
	    {"UInt8", [](CMetadataMap& m, OSType id) { m.setUInt8(id, UInt8(200)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, UInt8(200)); }, 200.0},
	    {"UInt16", [](CMetadataMap& m, OSType id) { m.setUInt16(id, UInt16(60000)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, UInt16(60000)); }, 60000.0},
	    {"UInt32", [](CMetadataMap& m, OSType id) { m.setUInt32(id, UInt32(4000000000u)); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, UInt32(4000000000u)); }, 4.0e9},
	    {"UInt64", [](CMetadataMap& m, OSType id) { m.setUInt64(id, UInt64(1) << 40); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, UInt64(1) << 40); }, 1099511627776.0},
	    {"Float32", [](CMetadataMap& m, OSType id) { m.setFloat32(id, 0.5f); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, 0.5f); }, 0.5},
	    {"Float64", [](CMetadataMap& m, OSType id) { m.setFloat64(id, 0.25); },
	     [](CDictionaryX& d, const CString& k) { d.set(k, 0.25); }, 0.25},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataMap map;
		testCase.mSet(map, kTrack);
		CDictionaryX reference;
		// "TRCK" is the key kTrack turns into, so the reference and the map hold the same key.
		testCase.mSetDirectly(reference, "TRCK");

		const CDictionaryX& values = map.getValuesDictionary();
		// ASSERT rather than EXPECT, because getNumber below only means something once the stored
		// value is a number.
		ASSERT_EQ(values.getValueType("TRCK"), CDictionaryX::kValueTypeNumber);
		UInt8 byteSize = 0;
		UInt8 referenceByteSize = 0;
		// Compares what getByteSizeAndIsFloat returns for both numbers; the byte sizes it writes
		// back are compared on the next line.
		EXPECT_EQ(values.getNumber("TRCK").getByteSizeAndIsFloat(byteSize),
		          reference.getNumber("TRCK").getByteSizeAndIsFloat(referenceByteSize));
		EXPECT_EQ(byteSize, referenceByteSize);
		EXPECT_TRUE(values == reference);
		// Every value in the cases is exactly representable as a Float64, so exact equality holds.
		EXPECT_EQ(map.getFloat64(kTrack), testCase.mExpected);
	}
}

TEST_F(CMetadataMapTest, EveryKindIsReadBackByItsGetter) {
	CMetadataMap map;
	map.setString(kTitle, "Intro");
	map.setData(sFourCharCode("APIC"), CData("\x01\x02\x03", 3));
	CArrayX array;
	array += CString("a");
	map.setArray(sFourCharCode("Arry"), array);
	CDictionaryX dictionary;
	dictionary.set("k", "v");
	map.setDictionary(sFourCharCode("Dict"), dictionary);
	map.setSInt64(sFourCharCode("SI64"), SInt64(-5));
	map.setUInt64(sFourCharCode("UI64"), UInt64(1) << 40);
	map.setUInt8(sFourCharCode("UI08"), UInt8(255));
	map.setUInt16(sFourCharCode("UI16"), UInt16(65535));

	EXPECT_EQ(map.getString(kTitle), CString("Intro"));
	EXPECT_EQ(map.getData(sFourCharCode("APIC")), CData("\x01\x02\x03", 3));
	ASSERT_EQ(map.getArray(sFourCharCode("Arry")).getCount(), 1u);
	EXPECT_EQ(map.getArray(sFourCharCode("Arry")).getStringAtIndex(0), CString("a"));
	EXPECT_EQ(map.getDictionary(sFourCharCode("Dict")).getString("k"), CString("v"));
	EXPECT_EQ(map.getSInt64(sFourCharCode("SI64")), -5);
	EXPECT_EQ(map.getUInt64(sFourCharCode("UI64")), UInt64(1) << 40);
	EXPECT_EQ(map.getUInt8(sFourCharCode("UI08")), 255u);
	EXPECT_EQ(map.getUInt16(sFourCharCode("UI16")), 65535u);
	// Eight setters on eight distinct ids give eight entries; different kinds do not share slots.
	EXPECT_EQ(map.getCount(), 8u);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMetadataMapTest, ANumberIsReadAtEveryWidth) {
	CMetadataMap map;
	// 3 fits every width, signed or unsigned, so each getter must return it unchanged.
	map.setUInt32(kTrack, 3);
	SNumbers numbers = SNumbers::read(map, kTrack);
	EXPECT_EQ(numbers.mFloat32, 3.0);
	EXPECT_EQ(numbers.mFloat64, 3.0);
	EXPECT_EQ(numbers.mSInt8, 3);
	EXPECT_EQ(numbers.mSInt64, 3);
	EXPECT_EQ(numbers.mUInt8, 3u);
	EXPECT_EQ(numbers.mUInt64, 3u);
}

TEST_F(CMetadataMapTest, StoredTextIsReadAsANumber) {
	struct SCase {
		const char* mText;
		UInt64 mUInt32;
		SInt64 mSInt32;
		UInt64 mUInt8;
		Float64 mFloat64;
	};
	// Columns are the text, then the getUInt32, getSInt32, getUInt8 and getFloat64 readings. For
	// "-5" the unsigned getters wrap: UInt32(-5) is 4294967291 and UInt8(-5) is 251. For "300" the
	// UInt8 reading keeps the low byte, 300 - 256 = 44. "2.75" gives 2 to the integer getters but
	// 2.75 to getFloat64.
	static const SCase kCases[] = {
	    {"7", 7, 7, 7, 7.0},
	    {"-5", UInt32(-5), -5, UInt8(-5), -5.0},
	    // Parsing stops at the first character that is no digit.
	    {"12 tracks", 12, 12, 12, 12.0},
	    {"2.75", 2, 2, 2, 2.75},
	    // Truncated to the width of the getter.
	    {"300", 300, 300, 44, 300.0},
	    // Integers are read in base 10, never as octal or hexadecimal.
	    {"010", 10, 10, 10, 10.0},
	    {"abc", 0, 0, 0, 0.0},
	    {"", 0, 0, 0, 0.0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		CMetadataMap map;
		map.setString(kTrack, testCase.mText);
		EXPECT_EQ(map.getUInt32(kTrack), testCase.mUInt32);
		EXPECT_EQ(map.getSInt32(kTrack), testCase.mSInt32);
		EXPECT_EQ(map.getUInt8(kTrack), testCase.mUInt8);
		EXPECT_EQ(map.getFloat64(kTrack), testCase.mFloat64);
		// getFloat32 is compared with the Float64 expectation narrowed to Float32, so the check
		// holds even for values a Float32 cannot store exactly.
		EXPECT_EQ(map.getFloat32(kTrack), Float32(testCase.mFloat64));
	}
	// Text is an accepted source for every numeric getter, so even unparsable text such as "abc"
	// reads as 0 without a warning.
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMetadataMapTest, TheStoredFormIsKeyedByTheItemIDsFourCharacters) {
	CMetadataMap map;
	map.setString(kTitle, "Intro");
	map.setUInt32(kTrack, 3);
	// "MP4 " ends in a space, which the stored key must keep.
	map.setString(sFourCharCode("MP4 "), "m");

	const CDictionaryX& values = map.getValuesDictionary();
	EXPECT_EQ(values.getCount(), 3u);
	EXPECT_EQ(values.getString("TIT2"), CString("Intro"));
	EXPECT_EQ(values.getUInt32("TRCK"), 3u);
	// The trailing space is part of the key.
	EXPECT_TRUE(values.containsKey("MP4 "));
	EXPECT_FALSE(values.containsKey("MP4"));
	// getItemIDKey yields all four characters, including the trailing space.
	EXPECT_EQ(sUTF8(CMetadataValueProvider::getItemIDKey(sFourCharCode("MP4 "))), "MP4 ");

	// A map over a stored form answers by item id.
	CMetadataMap restored(values);
	EXPECT_EQ(restored.getString(kTitle), CString("Intro"));
	EXPECT_EQ(restored.getUInt32(kTrack), 3u);
}

TEST_F(CMetadataMapTest, ASetterReplacesAValueOfAnyKind) {
	CMetadataMap map;
	map.setData(kTitle, CData("x", 1));
	// The data value is replaced: the key's stored type becomes string and the count stays 1.
	map.setString(kTitle, "Intro");
	EXPECT_EQ(map.getString(kTitle), CString("Intro"));
	EXPECT_EQ(map.getValuesDictionary().getValueType("TIT2"), CDictionaryX::kValueTypeString);
	EXPECT_EQ(map.getCount(), 1u);
}

TEST_F(CMetadataMapTest, RemovingValues) {
	CMetadataMap map;
	map.setString(kTitle, "Intro");
	map.setUInt32(kTrack, 3);

	// Removing an id with no value does nothing, and the count stays 2.
	map.removeValue(kOther);
	EXPECT_EQ(map.getCount(), 2u);

	map.removeValue(kTitle);
	EXPECT_FALSE(map.hasValue(kTitle));
	EXPECT_TRUE(map.hasValue(kTrack));
	EXPECT_EQ(map.getCount(), 1u);

	map.removeAllValues();
	EXPECT_EQ(map.getCount(), 0u);
	EXPECT_FALSE(map.hasValue(kTrack));
}

TEST_F(CMetadataMapTest, MapsOverOneDictionaryAreIndependentCopies) {
	CDictionaryX values;
	values.set("TIT2", "Intro");
	// Each map takes its own copy of the dictionary. The edit to first, the removal in second and
	// the later write to values reach none of the others.
	CMetadataMap first(values);
	CMetadataMap second(values);

	first.setString(kTitle, "Changed");
	second.removeValue(kTitle);
	values.set("TIT2", "Changed in the dictionary");

	EXPECT_EQ(first.getString(kTitle), CString("Changed"));
	EXPECT_FALSE(second.hasValue(kTitle));
	EXPECT_EQ(values.getString("TIT2"), CString("Changed in the dictionary"));
}

TEST_F(CMetadataMapTest, ACopyIsIndependent) {
	CMetadataMap map;
	map.setString(kTitle, "Intro");
	// copy() returns a new heap provider, which the unique_ptr owns.
	std::unique_ptr<CMetadataValueProvider> copy(map.copy());
	// ASSERT stops the test on a wrong type id before the static_cast below relies on it.
	ASSERT_EQ(copy->getTypeID(), CMetadataValueProvider::kTypeIDMetadataMap);
	auto* copiedMap = static_cast<CMetadataMap*>(copy.get());

	copiedMap->setString(kTitle, "Changed");
	copiedMap->setUInt32(kTrack, 1);
	EXPECT_EQ(map.getString(kTitle), CString("Intro"));
	EXPECT_FALSE(map.hasValue(kTrack));

	CMetadataMap assigned;
	// Assignment copies the values, so clearing map afterwards leaves assigned with "Intro".
	assigned = map;
	map.removeAllValues();
	EXPECT_EQ(assigned.getString(kTitle), CString("Intro"));
}

TEST_F(CMetadataMapTest, StoredContainersAreCopies) {
	CDictionaryX dictionary;
	dictionary.set("k", "v");
	CArrayX array;
	array += CString("a");
	CMetadataMap map;
	map.setDictionary(kTitle, dictionary);
	map.setArray(kTrack, array);

	// Edits made after storing must not reach the map. The stored dictionary keeps its one entry
	// "k" = "v", and the array keeps its one element.
	dictionary.set("k", "changed");
	dictionary.set("added", "x");
	array += CString("b");

	EXPECT_EQ(map.getDictionary(kTitle).getCount(), 1u);
	EXPECT_EQ(map.getDictionary(kTitle).getString("k"), CString("v"));
	EXPECT_EQ(map.getArray(kTrack).getCount(), 1u);

	// Nor does changing what a getter gave reach the map.
	CDictionaryX read = map.getDictionary(kTitle);
	read.set("k", "changed");
	EXPECT_EQ(map.getDictionary(kTitle).getString("k"), CString("v"));
}

TEST_F(CMetadataMapTest, ProviderDefaults) {
	CMetadataMap map;
	map.setString(kTitle, "Intro");
	// "MMap" is the type id a map reports. isValueIncluded answers true even for kOther, which
	// holds nothing, and getFileData gives no bytes.
	EXPECT_EQ(map.getTypeID(), sFourCharCode("MMap"));
	EXPECT_TRUE(map.isValueIncluded(kTitle));
	EXPECT_TRUE(map.isValueIncluded(kOther));
	EXPECT_EQ(map.getFileData(0, 100).getLength(), 0u);
}

// Documents from outside can hold any value under an item's key. Each such
// value reads as the empty value of the getter, with a warning, and never
// stops the program.
TEST_F(CMetadataMapTest, AValueOfAnotherKindReadsAsEmptyWithAWarning) {
	// Six values of different plist kinds. Only the integer under "Numb" is a kind the numeric
	// getters accept.
	CDictionaryX values = sDictionaryFromPlistBody("<key>Bool</key><true/>"
	                                               "<key>Data</key><data>AQID</data>"
	                                               "<key>Arry</key><array><string>a</string></array>"
	                                               "<key>Dict</key><dict><key>k</key><string>v</string></dict>"
	                                               "<key>Numb</key><integer>5</integer>"
	                                               "<key>Date</key><date>2020-01-02T03:04:05Z</date>");
	ASSERT_EQ(values.getCount(), 6u);
	CMetadataMap map(values);

	// Each wrong-kind value still counts as present, yet every numeric getter reads it as zero.
	for (const char* name : {"Bool", "Data", "Arry", "Dict", "Date"}) {
		SCOPED_TRACE(name);
		OSType itemID = CString(name).getOSType();
		EXPECT_TRUE(map.hasValue(itemID));
		EXPECT_TRUE(SNumbers::read(map, itemID).isZero());
	}
	// Each non-text kind reads as the empty string, the number 5 included.
	EXPECT_EQ(map.getString(sFourCharCode("Numb")), CString::mEmpty);
	EXPECT_EQ(map.getString(sFourCharCode("Data")), CString::mEmpty);
	EXPECT_EQ(map.getData(sFourCharCode("Numb")).getLength(), 0u);
	EXPECT_EQ(map.getArray(sFourCharCode("Dict")).getCount(), 0u);
	EXPECT_EQ(map.getDictionary(sFourCharCode("Arry")).getCount(), 0u);
	EXPECT_EQ(map.getDictionary(sFourCharCode("Bool")).getCount(), 0u);

	ASSERT_FALSE(warnings().empty());
	// Bool is read first in the loop, by getFloat32, so the first warning names it.
	EXPECT_NE(warnings()[0].find("Metadata Map - value of item \"Bool\" is not a number"), std::string::npos)
	    << warnings()[0];
	// The right getters still read their values.
	EXPECT_EQ(map.getUInt32(sFourCharCode("Numb")), 5u);
	EXPECT_EQ(map.getData(sFourCharCode("Data")), CData("\x01\x02\x03", 3));
}

TEST_F(CMetadataMapTest, EachItemOfTheWrongKindIsReportedOnceAndOnlyAFewPerMap) {
	std::string body;
	// Fifteen keys, "B100" to "B114". Each has four characters, so each maps to an OSType, and
	// every one holds a bool.
	for (int i = 0; i < 15; i++)
		body += "<key>B" + std::to_string(100 + i) + "</key><true/>";
	CMetadataMap map(sDictionaryFromPlistBody(body));
	ASSERT_EQ(map.getCount(), 15u);

	// Three passes over fifteen items, with two wrong-kind getters each, make 90 bad reads.
	for (int pass = 0; pass < 3; pass++)
		for (int i = 0; i < 15; i++) {
			OSType itemID = CString(("B" + std::to_string(100 + i)).c_str()).getOSType();
			EXPECT_EQ(map.getUInt32(itemID), 0u);
			EXPECT_EQ(map.getString(itemID), CString::mEmpty);
		}
	// The warnings stop at ten, fewer than the fifteen items, and the notice that further ones go
	// unreported appears exactly once among messages().
	EXPECT_EQ(warnings().size(), 10u);
	int further = 0;
	for (const std::string& message : messages())
		if (message.find("Metadata Map - further values of the wrong kind are not reported") != std::string::npos)
			further++;
	EXPECT_EQ(further, 1);
}
} // namespace CMetadataMapTests
