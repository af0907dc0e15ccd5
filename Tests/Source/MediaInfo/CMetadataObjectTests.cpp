// The metadata object: values in a map that exists only while a value is held,
// the dictionary form with "metadataMapInfo" and the older keys it replaced,
// copies and deep equality.
#include "CMetadataObject.h"

#include "CArchive.h"
#include "CArchiveDocument.h"
#include "SMetadataTestSupport.h"

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataObjectTests {

namespace {

// Checks CMetadataObject, a value provider whose values sit in a map that exists only while at
// least one value is held. Its dictionary form, read through getInfo on a fresh CArchiveDocument,
// carries the values under "metadataMapInfo" and carries nothing when empty. The constructor that
// takes a dictionary also accepts an older key and an inner key, and picks between them. Further
// tests cover wrong-typed keys and their warnings, a round trip through a CArchive, copies, and
// equality that compares values deeply.
constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kTrack = sFourCharCode("TRCK");

// The tests look for this key to tell whether the object holds a map.
const CString kInfoKey("metadataMapInfo");

class CMetadataObjectTest : public SMetadataTest {
public:
	// Each call makes a fresh CArchiveDocument and returns the object's info at that moment, a
	// snapshot that later changes do not touch.
	static CDictionaryX infoOf(const CMetadataObject& object) {
		CArchiveDocument document;
		return object.getInfo(document);
	}
	// A one-entry dictionary keyed by "TIT2", kTitle's four characters, for the nested-dictionary
	// cases.
	static CDictionaryX valuesWithTitle(const char* title) {
		CDictionaryX values;
		values.set("TIT2", title);
		return values;
	}
};

} // namespace

TEST_F(CMetadataObjectTest, ANewObjectHoldsNothingAndWritesNoValues) {
	CMetadataObject object;
	// "MVSt" is the type id a metadata object reports.
	EXPECT_EQ(object.getTypeID(), sFourCharCode("MVSt"));
	EXPECT_FALSE(object.hasValue(kTitle));
	EXPECT_EQ(object.getString(kTitle), CString::mEmpty);
	EXPECT_EQ(object.getUInt32(kTrack), 0u);
	EXPECT_EQ(object.getFloat64(kTrack), 0.0);
	EXPECT_EQ(object.getDictionary(kTrack).getCount(), 0u);
	EXPECT_TRUE(object.isValueIncluded(kTitle));
	EXPECT_EQ(object.getFileData(0, 10).getLength(), 0u);
	// With no values the info holds nothing, not even an empty dictionary under the key.
	EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));
	EXPECT_EQ(infoOf(object).getCount(), 0u);
	// isEqual and isNotEqual must give opposite answers, here for two empty objects.
	EXPECT_TRUE(object.isEqual(CMetadataObject()));
	EXPECT_FALSE(object.isNotEqual(CMetadataObject()));
}

TEST_F(CMetadataObjectTest, TypedValuesAreStoredAndReadByItemID) {
	CMetadataObject object;
	object.setString(kTitle, "Intro");
	object.setUInt32(kTrack, 3);
	object.setSInt16(sFourCharCode("SI16"), SInt16(-2));
	object.setFloat32(sFourCharCode("Fl32"), 1.5f);
	object.setData(sFourCharCode("Data"), CData("ab", 2));

	EXPECT_EQ(object.getString(kTitle), CString("Intro"));
	EXPECT_EQ(object.getUInt32(kTrack), 3u);
	EXPECT_EQ(object.getUInt64(kTrack), 3u);
	EXPECT_EQ(object.getSInt16(sFourCharCode("SI16")), -2);
	EXPECT_EQ(object.getFloat32(sFourCharCode("Fl32")), 1.5f);
	EXPECT_EQ(object.getData(sFourCharCode("Data")), CData("ab", 2));

	// Under the key, each id is stored by its four characters; five setters on five ids give five
	// entries.
	CDictionaryX values = infoOf(object).getDictionary(kInfoKey);
	EXPECT_EQ(values.getCount(), 5u);
	EXPECT_EQ(values.getString("TIT2"), CString("Intro"));
	EXPECT_EQ(values.getUInt32("TRCK"), 3u);
}

TEST_F(CMetadataObjectTest, TheMapIsMadeByTheFirstValueAndDroppedWithTheLast) {
	CMetadataObject object;
	object.setString(kTitle, "Intro");
	EXPECT_TRUE(infoOf(object).containsKey(kInfoKey));
	// Holding any value makes the object unequal to a new one.
	EXPECT_FALSE(object.isEqual(CMetadataObject()));

	object.setUInt32(kTrack, 1);
	object.removeValue(kTitle);
	EXPECT_TRUE(infoOf(object).containsKey(kInfoKey));

	// Removing the last value drops the map, so the info loses the key and the object equals a new
	// one again.
	object.removeValue(kTrack);
	EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));
	EXPECT_TRUE(object.isEqual(CMetadataObject()));

	// Removing from an object without values does nothing.
	object.removeValue(kTrack);
	object.removeAllValues();
	EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));

	object.setString(kTitle, "Intro");
	object.setUInt32(kTrack, 1);
	// removeAllValues drops the map as well as its entries.
	object.removeAllValues();
	EXPECT_FALSE(object.hasValue(kTitle));
	EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));
	EXPECT_TRUE(object.isEqual(CMetadataObject()));
}

TEST_F(CMetadataObjectTest, TheFormTakenIsNotChangedByLaterValues) {
	CMetadataObject object;
	object.setString(kTitle, "Intro");
	// info is taken before the changes below, so it keeps "Intro" and a single entry.
	CDictionaryX info = infoOf(object);
	object.setString(kTitle, "Changed");
	object.setUInt32(kTrack, 2);
	EXPECT_EQ(info.getDictionary(kInfoKey).getString("TIT2"), CString("Intro"));
	EXPECT_EQ(info.getDictionary(kInfoKey).getCount(), 1u);
}

TEST_F(CMetadataObjectTest, RestoringChoosesBetweenTheCurrentAndTheLegacyKeys) {
	struct SCase {
		const char* mName;
		const char* mPlistBody;
		const char* mLegacyKey;
		const char* mLegacySubKey;
		const char* mExpectedTitle; // null: no values
	};
	// Columns are name, plist body, older key, inner key, and expected title; an empty inner key
	// means the values sit directly under the older key. The current key wins whenever it holds
	// values, and an empty dictionary there gives way to the older key. In "legacy inner key
	// absent", TIT2 sits straight under "metaData" while the inner key "metaData" is asked for, so
	// nothing is found.
	static const SCase kCases[] = {
	    {"current key", "<key>metadataMapInfo</key><dict><key>TIT2</key><string>new</string></dict>", "metaData",
	     "metaData", "new"},
	    {"current key wins over a legacy key",
	     "<key>metadataMapInfo</key><dict><key>TIT2</key><string>new</string></dict>"
	     "<key>metaData</key><dict><key>metaData</key><dict><key>TIT2</key><string>old</string></dict></dict>",
	     "metaData", "metaData", "new"},
	    {"empty current key gives way to the legacy key",
	     "<key>metadataMapInfo</key><dict/>"
	     "<key>metaData</key><dict><key>metaData</key><dict><key>TIT2</key><string>old</string></dict></dict>",
	     "metaData", "metaData", "old"},
	    {"legacy key without an inner key", "<key>specified</key><dict><key>TIT2</key><string>old</string></dict>",
	     "specified", "", "old"},
	    {"legacy key and inner key of the metadata source",
	     "<key>specified</key><dict><key>metaData</key><dict><key>TIT2</key><string>src</string></dict></dict>",
	     "specified", "metaData", "src"},
	    {"legacy inner key absent", "<key>metaData</key><dict><key>TIT2</key><string>old</string></dict>", "metaData",
	     "metaData", nullptr},
	    {"no key at all", "<key>other</key><string>x</string>", "metaData", "metaData", nullptr},
	    {"empty legacy values", "<key>metaData</key><dict><key>metaData</key><dict/></dict>", "metaData", "metaData",
	     nullptr},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataObject object(sDictionaryFromPlistBody(testCase.mPlistBody), testCase.mLegacyKey,
		                       testCase.mLegacySubKey);
		if (testCase.mExpectedTitle == nullptr) {
			EXPECT_FALSE(object.hasValue(kTitle));
			EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));
			// When no values are restored there is no map at all, and the object equals a new one.
			EXPECT_TRUE(object.isEqual(CMetadataObject()));
		} else {
			EXPECT_EQ(object.getString(kTitle), CString(testCase.mExpectedTitle));
			// Written back under the current key only.
			CDictionaryX info = infoOf(object);
			// A count of 1 shows the older key is not written back.
			EXPECT_EQ(info.getCount(), 1u);
			EXPECT_EQ(info.getDictionary(kInfoKey).getString("TIT2"), CString(testCase.mExpectedTitle));
		}
	}
	// Missing keys and empty dictionaries are not faults, so no case warns.
	EXPECT_TRUE(warnings().empty());
}

// A document from outside may hold anything under these keys. A value that is
// not a dictionary is reported and read as no values; it never stops the
// program.
TEST_F(CMetadataObjectTest, KeysOfTheWrongTypeReadAsNoValues) {
	struct SCase {
		const char* mName;
		const char* mPlistBody;
		const char* mExpectedTitle; // null: no values
	};
	// The array case shows that a wrong-typed current key is warned about and then passed over for
	// the older key, whose "old" is used.
	static const SCase kCases[] = {
	    {"current key is a string", "<key>metadataMapInfo</key><string>x</string>", nullptr},
	    {"current key is an array, legacy values used",
	     "<key>metadataMapInfo</key><array/>"
	     "<key>metaData</key><dict><key>metaData</key><dict><key>TIT2</key><string>old</string></dict></dict>",
	     "old"},
	    {"legacy key is a number", "<key>metaData</key><integer>4</integer>", nullptr},
	    {"legacy inner key is data", "<key>metaData</key><dict><key>metaData</key><data>AQID</data></dict>", nullptr},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The log is cleared for each case so that each case's warnings are counted on their own.
		clearLog();
		CMetadataObject object(sDictionaryFromPlistBody(testCase.mPlistBody), "metaData", "metaData");
		if (testCase.mExpectedTitle == nullptr)
			EXPECT_FALSE(infoOf(object).containsKey(kInfoKey));
		else
			EXPECT_EQ(object.getString(kTitle), CString(testCase.mExpectedTitle));
		// Each case gives exactly one warning, which names a value that is not a dictionary.
		ASSERT_EQ(warnings().size(), 1u);
		EXPECT_NE(warnings()[0].find("is not a dictionary"), std::string::npos) << warnings()[0];
	}
}

TEST_F(CMetadataObjectTest, ValuesRestoredFromAnArchiveOutliveIt) {
	CMetadataObject original;
	original.setString(kTitle, "Intro");
	original.setUInt16(kTrack, 7);

	CData buffer;
	{
		// The writer lives in its own scope and its archive is closed before reading begins.
		CArchive writer(buffer, 0, 2);
		ASSERT_EQ(writer.openWriteArchive(), 0u);
		CArchiveDocument document(writer);
		// getInfo receives a document bound to the writer, and the result goes into the archive's
		// root under "object".
		writer.getRootDictionary().set("object", original.getInfo(document));
		ASSERT_EQ(writer.closeWriteArchive(), 0u);
	}

	std::unique_ptr<CMetadataObject> restored;
	{
		// The reader works on its own copy of the bytes and goes out of scope before the object is
		// read, so the object must keep its own values.
		CData bytes(buffer);
		CArchive reader(bytes);
		ASSERT_EQ(reader.open(), 0u);
		restored = std::make_unique<CMetadataObject>(reader.getRootDictionary().getDictionary("object"), "metaData",
		                                             "metaData");
	}
	EXPECT_EQ(restored->getString(kTitle), CString("Intro"));
	EXPECT_EQ(restored->getUInt16(kTrack), 7u);
	// The object is equal after the round trip, because the text and the UInt16 came back with the
	// same values.
	EXPECT_TRUE(restored->isEqual(original));
}

TEST_F(CMetadataObjectTest, CopiesAreIndependent) {
	CMetadataObject object;
	object.setString(kTitle, "Intro");

	std::unique_ptr<CMetadataValueProvider> provider(object.copy());
	// ASSERT stops the test on a wrong type id before the static_cast below relies on it.
	ASSERT_EQ(provider->getTypeID(), CMetadataValueProvider::kTypeIDMetadataObject);
	auto* copy = static_cast<CMetadataObject*>(provider.get());
	EXPECT_TRUE(copy->isEqual(object));
	copy->setString(kTitle, "Changed");
	EXPECT_EQ(object.getString(kTitle), CString("Intro"));
	EXPECT_TRUE(copy->isNotEqual(object));

	CMetadataObject other;
	other.setUInt32(kTrack, 9);
	// copyFrom replaces the whole set, so kTrack, held before, is gone.
	other.copyFrom(object);
	EXPECT_FALSE(other.hasValue(kTrack));
	EXPECT_TRUE(other.isEqual(object));
	// Clearing the source afterwards leaves other untouched, so copyFrom copied the values rather
	// than sharing them.
	object.removeAllValues();
	EXPECT_EQ(other.getString(kTitle), CString("Intro"));

	// Copying an object without values drops the values held.
	other.copyFrom(object);
	EXPECT_FALSE(infoOf(other).containsKey(kInfoKey));

	CMetadataObject constructed(other);
	CMetadataObject assigned;
	assigned.setString(kTitle, "x");
	// constructed copies other, which is now empty, so assigning it drops the "x" held before.
	assigned = constructed;
	EXPECT_TRUE(assigned.isEqual(CMetadataObject()));
}

TEST_F(CMetadataObjectTest, CopyFromItselfKeepsTheValues) {
	CMetadataObject object;
	object.setString(kTitle, "Intro");
	// Copying from itself must not drop the values it is about to read; both copyFrom and
	// self-assignment keep "Intro".
	object.copyFrom(object);
	EXPECT_EQ(object.getString(kTitle), CString("Intro"));
	object = object;
	EXPECT_EQ(object.getString(kTitle), CString("Intro"));
}

TEST_F(CMetadataObjectTest, EqualityIsTheDeepComparisonOfTheValues) {
	struct SCase {
		const char* mName;
		void (*mFillA)(CMetadataObject& object);
		void (*mFillB)(CMetadataObject& object);
		bool mEqual;
	};
	// Each case fills two objects and says whether they are equal. The empty string still counts
	// as a value, so it differs from holding none. UInt8 5 equals UInt32 5, but the number 5
	// differs from the text "5".
	static const SCase kCases[] = {
	    {"both empty", [](CMetadataObject&) {}, [](CMetadataObject&) {}, true},
	    {"one empty", [](CMetadataObject& o) { o.setString(kTitle, ""); }, [](CMetadataObject&) {}, false},
	    {"same values in another order",
	     [](CMetadataObject& o) {
		     o.setString(kTitle, "a");
		     o.setUInt32(kTrack, 1);
	     },
	     [](CMetadataObject& o) {
		     o.setUInt32(kTrack, 1);
		     o.setString(kTitle, "a");
	     },
	     true},
	    {"different text", [](CMetadataObject& o) { o.setString(kTitle, "a"); },
	     [](CMetadataObject& o) { o.setString(kTitle, "b"); }, false},
	    {"different keys", [](CMetadataObject& o) { o.setString(kTitle, "a"); },
	     [](CMetadataObject& o) { o.setString(kTrack, "a"); }, false},
	    // Numbers compare by value, whatever their stored types.
	    {"UInt8 and UInt32 of equal value", [](CMetadataObject& o) { o.setUInt8(kTrack, 5); },
	     [](CMetadataObject& o) { o.setUInt32(kTrack, 5); }, true},
	    {"number and text", [](CMetadataObject& o) { o.setUInt32(kTrack, 5); },
	     [](CMetadataObject& o) { o.setString(kTrack, "5"); }, false},
	    {"nested dictionaries", [](CMetadataObject& o) { o.setDictionary(kTitle, valuesWithTitle("x")); },
	     [](CMetadataObject& o) { o.setDictionary(kTitle, valuesWithTitle("x")); }, true},
	    {"different nested dictionaries", [](CMetadataObject& o) { o.setDictionary(kTitle, valuesWithTitle("x")); },
	     [](CMetadataObject& o) { o.setDictionary(kTitle, valuesWithTitle("y")); }, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataObject a;
		CMetadataObject b;
		testCase.mFillA(a);
		testCase.mFillB(b);
		// Each pair is checked both ways round and against isNotEqual, so equality must be
		// symmetric and the two methods must give opposite answers.
		EXPECT_EQ(a.isEqual(b), testCase.mEqual);
		EXPECT_EQ(b.isEqual(a), testCase.mEqual);
		EXPECT_EQ(a.isNotEqual(b), !testCase.mEqual);
	}
}
} // namespace CMetadataObjectTests
