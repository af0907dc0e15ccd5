// The metadata source: values typed for export plus the item-source map of
// redirections and exclusions, its dictionary form and the older forms it
// replaced, and the rule that a typed value replaces a redirection.
#include "CMetadataSource.h"

#include "CArchiveDocument.h"
#include "SMetadataTestSupport.h"

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataSourceTests {

namespace {

// Tests for a metadata source that holds typed values plus a map from item IDs to a redirection,
// an exclusion or nothing. Each test builds a source through its setters or from a property-list
// dictionary, then reads it back through the getters and through the dictionary written by
// getInfo. The map and the typed values are separate stores, except that setting a typed value for
// an item drops that item's map entry. Reading accepts both the current keys and the older keys,
// and it drops malformed parts with a warning, while writing uses only the current keys. The test
// fixture's warning log lets tests check whether a read complained.
constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kAlbum = sFourCharCode("TALB");
constexpr OSType kTrack = sFourCharCode("TRCK");

// Key under which getInfo writes the item-source map; the older "sources" array is read but never
// written.
const CString kMapKey("sourceMetadataItemIDsMap");
// Key for the typed values; a source without typed values writes no such key at all.
const CString kValuesKey("metadataMapInfo");

// Fixture that adds only a helper for taking the written dictionary form of a source.
class CMetadataSourceTest : public SMetadataTest {
public:
	// Uses a fresh archive document on each call, so every result is a separate snapshot that
	// later edits to the source do not alter.
	static CDictionaryX infoOf(const CMetadataSource& source) {
		CArchiveDocument document;
		return source.getInfo(document);
	}
};

} // namespace

TEST_F(CMetadataSourceTest, ANewSourceWritesAnEmptyMapAndNoValues) {
	CMetadataSource source;
	// Checks the type ID of the metadata source.
	EXPECT_EQ(source.getTypeID(), sFourCharCode("MSrc"));
	CDictionaryX info = infoOf(source);
	EXPECT_EQ(info.getCount(), 1u);
	EXPECT_EQ(info.getValueType(kMapKey), CDictionaryX::kValueTypeDictionary);
	EXPECT_EQ(info.getDictionary(kMapKey).getCount(), 0u);
	EXPECT_FALSE(info.containsKey(kValuesKey));
	// An ID of 0 from the getter means no entry, and resolving an item without an entry gives the
	// item itself.
	EXPECT_EQ(source.getSourceMetadataItemID(kTitle), 0u);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTitle), kTitle);
}

TEST_F(CMetadataSourceTest, EntriesRedirectExcludeOrAreRemovedByZero) {
	CMetadataSource source;
	// One redirection and one exclusion, so the written map has two entries of different kinds.
	source.setSourceMetadataItemID(kTitle, kAlbum);
	source.setSourceMetadataItemID(kTrack, CMetadataSource::kExcludedItemID);
	EXPECT_EQ(source.getSourceMetadataItemID(kTitle), kAlbum);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTitle), kAlbum);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTrack), CMetadataSource::kExcludedItemID);

	CDictionaryX map = infoOf(source).getDictionary(kMapKey);
	// Map keys are four-character strings of the item IDs and map values are plain numbers.
	EXPECT_EQ(map.getCount(), 2u);
	EXPECT_EQ(map.getValueType("TIT2"), CDictionaryX::kValueTypeNumber);
	EXPECT_EQ(map.getUInt32("TIT2"), kAlbum);
	// An exclusion is written as the number 1, the value the other tests use in place of
	// kExcludedItemID.
	EXPECT_EQ(map.getUInt32("TRCK"), 1u);

	// Setting 0 removes the title's entry, so the map drops from two entries to the one exclusion
	// left.
	source.setSourceMetadataItemID(kTitle, 0);
	EXPECT_EQ(source.getSourceMetadataItemID(kTitle), 0u);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTitle), kTitle);
	EXPECT_EQ(infoOf(source).getDictionary(kMapKey).getCount(), 1u);
	// Removing an entry that is not there does nothing.
	source.setSourceMetadataItemID(kAlbum, 0);

	// Clears only the map, after which the excluded track resolves to itself again.
	source.removeAllSourceMetadataItemIDs();
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTrack), kTrack);
	EXPECT_EQ(infoOf(source).getDictionary(kMapKey).getCount(), 0u);
}

// Every typed setter must drop the item's map entry, whatever the entry was, so each setter is run
// against a fresh source.
TEST_F(CMetadataSourceTest, EverySetterReplacesARedirectionOrAnExclusion) {
	struct SCase {
		const char* mName;
		void (*mSet)(CMetadataSource& source);
	};
	static const SCase kCases[] = {
	    {"setArray", [](CMetadataSource& s) { s.setArray(kTitle, CArrayX()); }},
	    {"setData", [](CMetadataSource& s) { s.setData(kTitle, CData("a", 1)); }},
	    {"setDictionary", [](CMetadataSource& s) { s.setDictionary(kTitle, CDictionaryX()); }},
	    {"setFloat32", [](CMetadataSource& s) { s.setFloat32(kTitle, 1.5f); }},
	    {"setFloat64", [](CMetadataSource& s) { s.setFloat64(kTitle, 2.5); }},
	    {"setSInt8", [](CMetadataSource& s) { s.setSInt8(kTitle, SInt8(-1)); }},
	    {"setSInt16", [](CMetadataSource& s) { s.setSInt16(kTitle, SInt16(-2)); }},
	    {"setSInt32", [](CMetadataSource& s) { s.setSInt32(kTitle, SInt32(-3)); }},
	    {"setSInt64", [](CMetadataSource& s) { s.setSInt64(kTitle, SInt64(-4)); }},
	    {"setUInt8", [](CMetadataSource& s) { s.setUInt8(kTitle, UInt8(1)); }},
	    {"setUInt16", [](CMetadataSource& s) { s.setUInt16(kTitle, UInt16(2)); }},
	    {"setUInt32", [](CMetadataSource& s) { s.setUInt32(kTitle, UInt32(3)); }},
	    {"setUInt64", [](CMetadataSource& s) { s.setUInt64(kTitle, UInt64(4)); }},
	    {"setString", [](CMetadataSource& s) { s.setString(kTitle, "typed"); }},
	};
	// The outer loop tries both kinds of entry, an exclusion first and then a redirection to the
	// album.
	for (OSType entry : {OSType(CMetadataSource::kExcludedItemID), kAlbum}) {
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(testCase.mName);
			CMetadataSource source;
			source.setSourceMetadataItemID(kTitle, entry);
			// The track gets the same entry as a control, so the check below can show that only
			// the set item changed.
			source.setSourceMetadataItemID(kTrack, entry);
			testCase.mSet(source);
			EXPECT_TRUE(source.hasValue(kTitle));
			// The typed value removes the map entry, so the title now resolves to itself.
			EXPECT_EQ(source.getSourceMetadataItemID(kTitle), 0u);
			EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTitle), kTitle);
			// Only the item set loses its entry.
			EXPECT_EQ(source.getSourceMetadataItemID(kTrack), entry);
		}
	}
}

// The removers for values work on the value store alone and leave the map as it is.
TEST_F(CMetadataSourceTest, RemovingValuesKeepsTheMap) {
	CMetadataSource source;
	source.setString(kTitle, "typed");
	source.setSourceMetadataItemID(kTitle, kAlbum);
	source.setSourceMetadataItemID(kTrack, CMetadataSource::kExcludedItemID);
	source.removeValue(kTitle);
	// The title's redirection, set after its value, survives the removal of that value.
	EXPECT_EQ(source.getSourceMetadataItemID(kTitle), kAlbum);
	source.setString(kAlbum, "x");
	source.removeAllValues();
	EXPECT_FALSE(source.hasValue(kAlbum));
	// removeAllValues clears the album value but keeps the track's exclusion.
	EXPECT_EQ(source.getSourceMetadataItemID(kTrack), CMetadataSource::kExcludedItemID);
}

// A round trip through getInfo and the dictionary constructor keeps values, redirections and
// exclusions.
TEST_F(CMetadataSourceTest, TheDictionaryFormRestoresAnEqualSource) {
	CMetadataSource source;
	source.setString(kTitle, "Intro");
	source.setUInt32(kTrack, 3);
	source.setSourceMetadataItemID(kAlbum, kTitle);
	source.setSourceMetadataItemID(sFourCharCode("TYER"), CMetadataSource::kExcludedItemID);

	CDictionaryX info = infoOf(source);
	// Typed values are keyed in the written form by the same four-character strings as the map.
	EXPECT_EQ(info.getDictionary(kValuesKey).getString("TIT2"), CString("Intro"));
	CMetadataSource restored(info);
	EXPECT_TRUE(restored.isEqual(source));
	EXPECT_EQ(restored.getString(kTitle), CString("Intro"));
	EXPECT_EQ(restored.getSourceMetadataItemID(kAlbum), kTitle);
	EXPECT_EQ(restored.getResolvedSourceMetadataItemID(sFourCharCode("TYER")), CMetadataSource::kExcludedItemID);

	// The form taken is not changed by later edits.
	source.setSourceMetadataItemID(kTrack, kTitle);
	// The snapshot still has the two entries it had, not the three the source now holds.
	EXPECT_EQ(info.getDictionary(kMapKey).getCount(), 2u);
	// A dictionary written by getInfo reads back without any warning.
	EXPECT_TRUE(warnings().empty());
}

// Each case gives a dictionary body, the expected title value, and the expected map entries for
// title and album.
TEST_F(CMetadataSourceTest, RestoringChoosesBetweenTheCurrentAndTheOlderForms) {
	struct SCase {
		const char* mName;
		const char* mPlistBody;
		const char* mExpectedTitle; // null: no value
		OSType mExpectedTitleSource;
		OSType mExpectedAlbumSource;
	};
	// Cases: both current forms; both older forms; a non-empty current map beside an older one; an
	// empty current map beside an older one; and no keys at all.
	static const SCase kCases[] = {
	    {"current forms",
	     "<key>metadataMapInfo</key><dict><key>TIT2</key><string>new</string></dict>"
	     "<key>sourceMetadataItemIDsMap</key><dict><key>TALB</key><integer>1</integer></dict>",
	     "new", 0, 1},
	    {"older values and older map",
	     "<key>specified</key><dict><key>metaData</key><dict><key>TIT2</key><string>old</string></dict></dict>"
	     "<key>sources</key><array><dict><key>item</key><integer>1413565506</integer>"
	     "<key>source</key><integer>1414091826</integer></dict></array>",
	     "old", 0, sFourCharCode("TIT2")},
	    {"a non-empty map wins over the older map",
	     "<key>sourceMetadataItemIDsMap</key><dict><key>TIT2</key><integer>1</integer></dict>"
	     "<key>sources</key><array><dict><key>item</key><integer>1413565506</integer>"
	     "<key>source</key><integer>1414091826</integer></dict></array>",
	     nullptr, 1, 0},
	    {"an empty map gives way to the older map",
	     "<key>sourceMetadataItemIDsMap</key><dict/>"
	     "<key>sources</key><array><dict><key>item</key><integer>1413565506</integer>"
	     "<key>source</key><integer>1</integer></dict></array>",
	     nullptr, 0, 1},
	    {"nothing at all", "", nullptr, 0, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Builds the source from the case's plist body through the dictionary constructor.
		CMetadataSource source(sDictionaryFromPlistBody(testCase.mPlistBody));
		if (testCase.mExpectedTitle == nullptr)
			EXPECT_FALSE(source.hasValue(kTitle));
		else
			EXPECT_EQ(source.getString(kTitle), CString(testCase.mExpectedTitle));
		// In the third case the current map wins and the older redirection is ignored, so album
		// has no entry; in the fourth the empty current map lets the older array supply album's
		// exclusion.
		EXPECT_EQ(source.getSourceMetadataItemID(kTitle), testCase.mExpectedTitleSource);
		EXPECT_EQ(source.getSourceMetadataItemID(kAlbum), testCase.mExpectedAlbumSource);
		// Written back in the current forms only.
		CDictionaryX info = infoOf(source);
		// A source read from older keys writes back without "sources" or "specified".
		EXPECT_FALSE(info.containsKey("sources"));
		EXPECT_FALSE(info.containsKey("specified"));
	}
	// No case here is treated as damaged, so none of them logs a warning.
	EXPECT_TRUE(warnings().empty());
}

// Older documents recorded "use the item's own value" as a "sources" element
// without a source. Read as a redirection to item 0, such an element made the
// item resolve to an item that never has a value, so nothing was written for
// it. Such elements are now left out, and the item keeps its own value.
TEST_F(CMetadataSourceTest, OlderEntriesWithoutASourceLeaveTheItemOnItsOwnValue) {
	// Three older elements: one with no source, one with source 0, and one with source 1; only the
	// last becomes a map entry.
	CMetadataSource source(sDictionaryFromPlistBody(
	    "<key>sources</key><array>"
	    "<dict><key>item</key><integer>1414091826</integer></dict>"
	    "<dict><key>item</key><integer>1413565506</integer><key>source</key><integer>0</integer></dict>"
	    "<dict><key>item</key><integer>1414677323</integer><key>source</key><integer>1</integer></dict>"
	    "</array>"));
	// The elements with no source or with source 0 leave no entry, so the item resolves to itself.
	EXPECT_EQ(source.getSourceMetadataItemID(kTitle), 0u);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTitle), kTitle);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kAlbum), kAlbum);
	EXPECT_EQ(source.getResolvedSourceMetadataItemID(kTrack), CMetadataSource::kExcludedItemID);
	// Only the exclusion from the third element reaches the written map.
	EXPECT_EQ(infoOf(source).getDictionary(kMapKey).getCount(), 1u);
	EXPECT_TRUE(warnings().empty());
}

// Documents come from outside: anything of the wrong type is left out with
// one warning, and never stops the program.
TEST_F(CMetadataSourceTest, DamagedMapsAreReadAsFarAsTheyAreValid) {
	struct SCase {
		const char* mName;
		const char* mPlistBody;
		OSType mExpectedTitleSource;
		bool mWarns;
	};
	// A real number 1 is accepted as the number 1 without a warning; a map value of 0 reads as no
	// entry, also without a warning.
	static const SCase kCases[] = {
	    {"map is a string", "<key>sourceMetadataItemIDsMap</key><string>x</string>", 0, true},
	    {"map value is a string",
	     "<key>sourceMetadataItemIDsMap</key><dict><key>TIT2</key><string>TALB</string>"
	     "<key>TRCK</key><integer>1</integer></dict>",
	     0, true},
	    {"map value 0 means the own value",
	     "<key>sourceMetadataItemIDsMap</key><dict><key>TIT2</key><integer>0"
	     "</integer></dict>",
	     0, false},
	    {"map value is a real number", "<key>sourceMetadataItemIDsMap</key><dict><key>TIT2</key><real>1</real></dict>",
	     1, false},
	    {"sources is a dictionary", "<key>sources</key><dict/>", 0, true},
	    {"sources holds strings", "<key>sources</key><array><string>a</string><string>b</string></array>", 0, true},
	    {"sources mixes a string among dictionaries",
	     "<key>sources</key><array><dict><key>item</key><integer>1414091826</integer>"
	     "<key>source</key><integer>1</integer></dict><string>b</string></array>",
	     1, true},
	    {"source is a string",
	     "<key>sources</key><array><dict><key>item</key><integer>1414091826</integer>"
	     "<key>source</key><string>1</string></dict></array>",
	     0, true},
	    {"element without an item",
	     "<key>sources</key><array><dict><key>source</key><integer>1</integer></dict></array>", 0, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Clears the log so each case's warnings are counted alone.
		clearLog();
		CMetadataSource source(sDictionaryFromPlistBody(testCase.mPlistBody));
		EXPECT_EQ(source.getSourceMetadataItemID(kTitle), testCase.mExpectedTitleSource);
		// Item 0 never gets an entry, whatever the input held.
		EXPECT_EQ(source.getSourceMetadataItemID(0), 0u);
		if (testCase.mWarns) {
			EXPECT_FALSE(warnings().empty());
			// A damaged input gives at least one warning and at most two.
			EXPECT_LE(warnings().size(), 2u);
		} else {
			EXPECT_TRUE(warnings().empty());
		}
		// What was kept is a map of numbers other than 0.
		CDictionaryX map = infoOf(source).getDictionary(kMapKey);
		// Whatever survived must be nonzero numbers: wrong types and zeros are never written back.
		TPtrArray<CString*> keys = map.getKeys();
		for (CString* key : keys) {
			EXPECT_EQ(map.getValueType(*key), CDictionaryX::kValueTypeNumber);
			EXPECT_NE(map.getUInt32(*key), 0u);
		}
	}
}

// isEqual compares both the typed values and the map, so two sources with equal values differ
// while their maps differ.
TEST_F(CMetadataSourceTest, EqualityComparesValuesAndMaps) {
	CMetadataSource a;
	CMetadataSource b;
	a.setString(kTitle, "x");
	b.setString(kTitle, "x");
	EXPECT_TRUE(a.isEqual(b));

	a.setSourceMetadataItemID(kAlbum, kTitle);
	EXPECT_FALSE(a.isEqual(b));
	EXPECT_TRUE(a.isNotEqual(b));
	// An exclusion and a redirection for the same item are different entries, so the sources stay
	// unequal.
	b.setSourceMetadataItemID(kAlbum, CMetadataSource::kExcludedItemID);
	EXPECT_FALSE(a.isEqual(b));
	b.setSourceMetadataItemID(kAlbum, kTitle);
	EXPECT_TRUE(a.isEqual(b));

	b.setString(kTitle, "y");
	EXPECT_FALSE(a.isEqual(b));

	// Against a plain metadata object: equal only while the map is empty.
	CMetadataObject object;
	object.setString(kTitle, "x");
	// The source still has its album redirection, which a plain metadata object cannot match.
	EXPECT_FALSE(a.isEqual(object));
	a.removeAllSourceMetadataItemIDs();
	EXPECT_TRUE(a.isEqual(object));
}

// copy returns a new object of the provider base type; the unique_ptr owns it and deletes it at
// the end of the test.
TEST_F(CMetadataSourceTest, CopiesAndAssignmentsAreIndependent) {
	CMetadataSource source;
	source.setString(kTitle, "Intro");
	source.setSourceMetadataItemID(kAlbum, kTitle);

	std::unique_ptr<CMetadataValueProvider> provider(source.copy());
	// ASSERT stops the test before the static_cast if the copy is of another type.
	ASSERT_EQ(provider->getTypeID(), CMetadataValueProvider::kTypeIDMetadataSource);
	auto* copy = static_cast<CMetadataSource*>(provider.get());
	EXPECT_TRUE(copy->isEqual(source));
	// Edits through the copy must leave the original's entry and value unchanged.
	copy->setSourceMetadataItemID(kAlbum, 0);
	copy->setString(kTitle, "Changed");
	EXPECT_EQ(source.getSourceMetadataItemID(kAlbum), kTitle);
	EXPECT_EQ(source.getString(kTitle), CString("Intro"));

	CMetadataSource assigned;
	// The target starts with a track entry and a track value so the test can show assignment
	// replaces both stores.
	assigned.setSourceMetadataItemID(kTrack, 1);
	assigned.setUInt32(kTrack, 4);
	assigned = source;
	EXPECT_TRUE(assigned.isEqual(source));
	EXPECT_FALSE(assigned.hasValue(kTrack));
	EXPECT_EQ(assigned.getSourceMetadataItemID(kTrack), 0u);

	// Self-assignment must leave both the values and the map intact.
	assigned = assigned;
	EXPECT_TRUE(assigned.isEqual(source));
}
} // namespace CMetadataSourceTests
