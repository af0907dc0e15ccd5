// Column view information: view infos from the stored preference (written and
// read back by python3's plistlib, as a hand-edited file would be), the first
// addition of an id winning, the stored form winning over the defaults, save
// order, and the column chooser's tree with its check states, apply and
// revert.
#include "CMetadataItemViewInfoConfigurators.h"
#include "CMetadataItemViewInfos.h"
#include "CStringMetadataItem.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "Preferences.h"
#include "SMetadataTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataItemViewInfosTests {

namespace {

// Tests how a set of column view infos is built from a stored preference and from the defaults
// passed with each added item, how it saves back, and how the chooser tree of configurators
// mirrors and edits it. Each test starts with the preference unset and, when it needs a stored
// form, writes the file through python3's plistlib. It then makes a CMetadataItemViewInfos on
// kPref, adds items in a chosen order and compares each view info's state as the text sState
// builds. Saved results are read back through plistlib, so the file format is checked from outside
// the code under test.
const SPref kPref("testColumnSettings");

// The flags item() gives unless told otherwise; the family test shows that an item with only this
// flag is one addMetadataItemsOfFamily keeps.
constexpr UInt32 kShownFlags = kMetadataItemFlagHasStringValue;

// The one file path that SetUp clears, writePreference writes and readPreference reads, so all
// three agree on which file is the application's preference.
std::string sStoreFile() {
	return Platform::Preferences::getDomainFilePath(u"");
}

// A fresh preference store for every test, and items and families to add.
class CMetadataItemViewInfosTest : public SMetadataTest {
protected:
	// The base setup runs first; resetting before removing the directory drops any cached values
	// as well as the file, so every test starts with kPref unset.
	void SetUp() override {
		SMetadataTest::SetUp();
		Platform::Preferences::resetForTesting();
		std::filesystem::remove_all(std::filesystem::path(sStoreFile()).parent_path());
	}
	// Resetting again keeps one test's in-memory preferences from reaching the next test in the
	// same unit.
	void TearDown() override { Platform::Preferences::resetForTesting(); }

	// The application's preference file, written by plistlib as an XML
	// property list holding kPref (or the key given) = the Python expression,
	// then read afresh as by a new process.
	void writePreference(const std::string& expression, const char* key = kPref.mKeyString) {
		// SetUp removed the directory, so it must exist again before Python can open the file;
		// create_directories does nothing if it is already there.
		std::filesystem::create_directories(std::filesystem::path(sStoreFile()).parent_path());
		// The file path, key and expression go in as argv[1] to argv[3]; eval lets a test store
		// any Python value (integers, texts, reals, booleans, bytes, nested lists), and the dump
		// replaces the whole file with this single key.
		int status = sRunTool({"python3", "-c",
		                       "import plistlib,sys\n"
		                       "plistlib.dump({sys.argv[2]: eval(sys.argv[3])}, open(sys.argv[1], 'wb'))",
		                       sStoreFile(), key, expression},
		                      "");
		// A nonzero exit status fails the test with a hint, since every stored form here depends
		// on this tool.
		ASSERT_EQ(status, 0) << "python3 with plistlib is needed";
		// Without this reset the next set would see the cached state instead of loading the file
		// just written.
		Platform::Preferences::resetForTesting();
	}

	// The stored preference as plistlib reads it: a list of (typeID,
	// isDisplayed, isSearched, width) tuples, each id as its text.
	std::string readPreference() {
		// Filled with whatever the script prints to stdout, which becomes the text the tests
		// compare.
		std::string output;
		// An unset key prints None; otherwise each dictionary becomes a tuple whose id is turned
		// back into four letters by big-endian bytes, and whose last field len(d) counts its keys,
		// so 4 proves a save wrote exactly these four keys, e.g. ('Rate', 0, 0, 97, 4).
		int status = sRunTool({"python3", "-c",
		                       "import plistlib,sys\n"
		                       "v=plistlib.load(open(sys.argv[1],'rb')).get(sys.argv[2])\n"
		                       "sys.stdout.write(repr(v if v is None else [(d['typeID'].to_bytes(4,'big').decode(),"
		                       " d['isDisplayed'], d['isSearched'], d['width'], len(d)) for d in v]))",
		                       sStoreFile(), kPref.mKeyString},
		                      "", &output);
		// EXPECT, not ASSERT, because gtest's fatal assertions can only be used in a function
		// returning void.
		EXPECT_EQ(status, 0) << "python3 with plistlib is needed";
		return output;
	}

	// Each call makes a new item object, even for an id already used, with the plain name and a
	// second name ending in " (Test)"; the chooser shows that second form for items outside a
	// category. The vector holds unique_ptrs, so the returned reference stays valid as more items
	// are added.
	const CMetadataItem& item(const char* id, const char* name = nullptr, UInt32 flags = kShownFlags) {
		std::string plain = (name != nullptr) ? name : id;
		mItems.push_back(std::make_unique<CStringMetadataItem>(sCodeOf(id), CString(plain.c_str()),
		                                                       CString((plain + " (Test)").c_str()), flags));
		return *mItems.back();
	}

	// Packs the first four characters big-endian, as the Python side's int.from_bytes(..., 'big')
	// does; "Dura" gives 'D' in the top byte and 'a' in the lowest. The UInt8 casts stop
	// characters above 127 from sign-extending over the higher bytes, and the text must have at
	// least four characters.
	static OSType sCodeOf(const char* text) {
		return (OSType(UInt8(text[0])) << 24) | (OSType(UInt8(text[1])) << 16) | (OSType(UInt8(text[2])) << 8) |
		       OSType(UInt8(text[3]));
	}

	// The view info's state as one text: shown, searched, width, flag.
	static std::string sState(const CMetadataItemViewInfo* viewInfo) {
		// A missing view info becomes text as well, so lookups of absent ids compare like any
		// other state.
		if (viewInfo == nullptr)
			return "none";
		// For example, an item added as displayed, unsearched, width 91 with flag 3 reads
		// "shown,unsearched,91,flag 3".
		return std::string(viewInfo->isDisplayed() ? "shown" : "hidden") + "," +
		       (viewInfo->isSearched() ? "searched" : "unsearched") + "," + std::to_string(viewInfo->getWidth()) +
		       ",flag " + std::to_string(viewInfo->getFlag());
	}

	// Items added with this family fall in category "TAud", named "Audio Info".
	const SMetadataFamily mAudio{sFourCharCode("TAud"), CString("Audio Info"), kMetadataFamilyKindAudioTrackInfo};
	const SMetadataFamily mTags{sFourCharCode("TTag"), CString("ID3 Tag"), kMetadataFamilyKindTag};
	// Shares the code of mAudio with another name and kind, to show that the first family given
	// for a code keeps naming its category.
	const SMetadataFamily mRenamedAudio{sFourCharCode("TAud"), CString("Renamed"), kMetadataFamilyKindTag};
	// Owns every item the tests make, so the items outlive the sets that hold references to them
	// within a test.
	std::vector<std::unique_ptr<CMetadataItem>> mItems;
};

// The stored form of one item in Python.
std::string sStored(const char* id, const std::string& entries) {
	// For example, sStored("Dura", "'width': 140") gives {'typeID': int.from_bytes(b'Dura',
	// 'big'), 'width': 140}; with no entries, no trailing comma is written.
	return std::string("{'typeID': int.from_bytes(b'") + id + "', 'big')" + (entries.empty() ? "" : ", ") + entries +
	       "}";
}

// The top entries' names, and each category's children in brackets.
std::string sTree(const CMetadataItemViewInfoConfigurators& configurators) {
	// Yields text such as "album (Test); Audio Info [bits, Sample Rate]", in the configurators'
	// own order.
	std::string text;
	for (const CMetadataItemViewInfoConfigurator* configurator : configurators) {
		if (!text.empty())
			text += "; ";
		text += sUTF8(configurator->getName());
		// Only categories get a bracketed list; a single item's entry shows its name alone.
		if (configurator->isCategory()) {
			text += " [";
			bool first = true;
			for (const CMetadataItemViewInfoConfigurator* child : configurator->getChildren()) {
				text += (first ? "" : ", ") + sUTF8(child->getName());
				first = false;
			}
			text += "]";
		}
	}
	return text;
}

// Searches the top level only and returns the first entry whose name matches, or null, which the
// callers assert against.
const CMetadataItemViewInfoConfigurator* sEntry(const CMetadataItemViewInfoConfigurators& configurators,
                                                const char* name) {
	for (const CMetadataItemViewInfoConfigurator* configurator : configurators)
		if (sUTF8(configurator->getName()) == name)
			return configurator;
	return nullptr;
}

} // namespace

// With nothing stored, each added item keeps exactly the displayed, searched, width and flag
// values passed to addMetadataItem.
TEST_F(CMetadataItemViewInfosTest, UnsetPreferenceGivesEveryItemItsDefaults) {
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Dura"), 3, true, false, 91, &mAudio);
	viewInfos.addMetadataItem(item("Note"), 0, false, true, 140, nullptr);

	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "shown,unsearched,91,flag 3");
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Note"))), "hidden,searched,140,flag 0");
	// An id never added has no view info.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfo(sFourCharCode("Gone")), nullptr);
	ASSERT_EQ(viewInfos.getMetadataItemViewInfos().getCount(), 2u);
	// The set lists view infos in the order they were added.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos()[0]->getMetadataItem().getID(), sFourCharCode("Dura"));
	// Categories in the order they first appeared; the family names the
	// category, the items without a family have none.
	TArray<CString> categories = viewInfos.getCategories();
	ASSERT_EQ(categories.getCount(), 2u);
	EXPECT_EQ(sUTF8(categories[0]), "TAud");
	// The item added without a family lands in a category keyed "----", which has an empty name.
	EXPECT_EQ(sUTF8(categories[1]), "----");
	EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString("TAud"))), "Audio Info");
	EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString("----"))), "");
	EXPECT_TRUE(warnings().empty());
}

// A second add of an id already present is ignored, whatever item object, defaults or family come
// with it.
TEST_F(CMetadataItemViewInfosTest, FirstAdditionOfAnIdWins) {
	CMetadataItemViewInfos viewInfos(kPref);
	const CMetadataItem& first = item("Dura");
	viewInfos.addMetadataItem(first, 1, true, false, 91, &mAudio);
	// Again, with other defaults, another item object and other categories.
	viewInfos.addMetadataItem(item("Dura"), 2, false, true, 10, &mTags);
	viewInfos.addMetadataItem(first, 2, false, true, 10, nullptr);

	// The state is still the one from the first add: shown, width 91, flag 1.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "shown,unsearched,91,flag 1");
	// The set keeps a reference to the first item object, not to the later one with the same id.
	EXPECT_EQ(&viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))->getMetadataItem(), &first);
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos().getCount(), 1u);
	EXPECT_EQ(viewInfos.getCategories().getCount(), 1u);
	// The ignored add with mTags created no "TTag" category, so it holds no items and has no name.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos(CString("TTag")).getCount(), 0u);
	EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString("TTag"))), "");

	// The first family's name stays the category's name.
	viewInfos.addMetadataItem(item("Bits"), 1, true, false, 72, &mRenamedAudio);
	EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString("TAud"))), "Audio Info");
	// Bits joins the existing "TAud" category, which now holds 2 items.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos(CString("TAud")).getCount(), 2u);
}

TEST_F(CMetadataItemViewInfosTest, StoredFormWinsOverTheDefaults) {
	struct SCase {
		const char* mName;
		std::string mStoredEntries;
		bool mDefaultIsSearched;
		const char* mExpected;
	};
	// Each case stores one form for Dura and gives the defaults displayed and width 91 with flag
	// 7; the flag never comes from the stored form.
	const SCase kCases[] = {
	    // Only the width stored: not shown, the given searched default.
	    {"width only, searched default", "'width': 140", true, "hidden,searched,140,flag 7"},
	    {"width only, unsearched default", "'width': 140", false, "hidden,unsearched,140,flag 7"},
	    {"everything stored", "'isDisplayed': 1, 'isSearched': 0, 'width': 50", true, "shown,unsearched,50,flag 7"},
	    {"searched stored", "'isDisplayed': 0, 'isSearched': 1, 'width': 60", false, "hidden,searched,60,flag 7"},
	    // Only the value 1 counts as true.
	    {"two is not shown", "'isDisplayed': 2, 'isSearched': 2, 'width': 70", true, "hidden,unsearched,70,flag 7"},
	    {"minus one is not shown", "'isDisplayed': -1, 'width': 70", false, "hidden,unsearched,70,flag 7"},
	    // The id alone: nothing shown, the width 0.
	    {"id only", "", false, "hidden,unsearched,0,flag 7"},
	};
	// Each case rewrites the file and builds a fresh set, so no case sees another case's stored
	// form.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Dura's form is the only element of the stored list.
		writePreference("[" + sStored("Dura", testCase.mStoredEntries) + "]");
		CMetadataItemViewInfos viewInfos(kPref);
		viewInfos.addMetadataItem(item("Dura"), 7, true, testCase.mDefaultIsSearched, 91, &mAudio);
		EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), testCase.mExpected);
		// Items without a stored form take their defaults.
		viewInfos.addMetadataItem(item("Bits"), 7, true, testCase.mDefaultIsSearched, 72, &mAudio);
		EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Bits"))),
		          std::string("shown,") + (testCase.mDefaultIsSearched ? "searched" : "unsearched") + ",72,flag 7");
	}
	EXPECT_TRUE(warnings().empty());
}

// Both stored forms name Dura; the result matches the second one, so a later form of an id
// replaces an earlier one while the list is read.
TEST_F(CMetadataItemViewInfosTest, LaterStoredFormOfAnIdCounts) {
	writePreference("[" + sStored("Dura", "'isDisplayed': 1, 'width': 10") + ", " +
	                sStored("Dura", "'isDisplayed': 0, 'width': 20") + "]");
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Dura"), 0, true, false, 91, nullptr);
	// Hidden with width 20, from the second form; the first form's shown state and width 10 are
	// gone.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "hidden,unsearched,20,flag 0");
}

// A hand-edited preference file with values of the wrong type used to stop
// the program at start-up: the stored forms were read with the dictionary's
// integer getters, whose internal check fails on a text, a real or a boolean.
// Such a value now reads as absent, with a warning.
TEST_F(CMetadataItemViewInfosTest, StoredValuesOfTheWrongTypeReadAsAbsent) {
	// Dura holds a text, a boolean and a real; Bits holds a list, a dictionary and bytes; Rate's
	// typeID is a text instead of an integer; 'text' and 5 are not dictionaries at all; and Chan
	// is an intact form placed after all of them.
	writePreference("[" + sStored("Dura", "'isDisplayed': '1', 'isSearched': True, 'width': 140.0") + ", " +
	                sStored("Bits", "'isDisplayed': [{'a': 1}], 'isSearched': {'a': 1}, 'width': b'\\x00\\x8c'") +
	                ", {'typeID': 'Rate', 'isDisplayed': 1, 'width': 33}, 'text', 5, " +
	                sStored("Chan", "'isDisplayed': 1, 'width': 44") + "]");
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Dura"), 0, true, true, 91, nullptr);
	viewInfos.addMetadataItem(item("Bits"), 0, true, false, 72, nullptr);
	viewInfos.addMetadataItem(item("Rate"), 0, true, false, 97, nullptr);
	viewInfos.addMetadataItem(item("Chan"), 0, false, false, 72, nullptr);

	// Absent: not shown, the searched default, width 0.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "hidden,searched,0,flag 0");
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Bits"))), "hidden,unsearched,0,flag 0");
	// An id that is no number names no item: the defaults hold.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Rate"))), "shown,unsearched,97,flag 0");
	// Good forms beside the damaged ones still count.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Chan"))), "shown,unsearched,44,flag 0");

	// The counted warnings come first: two non-dictionaries and one form whose typeID is not an
	// integer.
	std::vector<std::string> expected = {
	    "Metadata Item View Infos - \"testColumnSettings\" holds 2 elements that are not dictionaries; leaving "
	    "them out",
	    "Metadata Item View Infos - 1 stored column settings of \"testColumnSettings\" hold a \"typeID\" that is "
	    "not an integer; reading it as absent",
	};
	// Then six warnings, Dura's before Bits', each in the order isDisplayed, isSearched, width,
	// which the comparison also fixes as the logging order.
	for (const char* id : {"'Dura'", "'Bits'"})
		for (const char* key : {"isDisplayed", "isSearched", "width"})
			expected.push_back(std::string("Metadata Item View Info - \"") + key +
			                   "\" of the stored column settings of " + id +
			                   " is not an integer; reading it as "
			                   "absent");
	std::vector<std::string> logged;
	// Time stamps are removed so the messages compare exactly.
	for (const std::string& warning : warnings())
		logged.push_back(sWithoutTimeStamp(warning));
	EXPECT_EQ(logged, expected);
}

// A text, a dictionary and an integer each stand where the list of forms should be.
TEST_F(CMetadataItemViewInfosTest, StoredValueThatIsNoArrayReadsAsUnset) {
	for (const char* expression : {"'columns'", "{'typeID': 1}", "7"}) {
		SCOPED_TRACE(expression);
		// The log is cleared so the count of one warning covers this expression only.
		clearLog();
		writePreference(expression);
		CMetadataItemViewInfos viewInfos(kPref);
		viewInfos.addMetadataItem(item("Dura"), 0, true, false, 91, nullptr);
		// Unlike a stored form that lacks isDisplayed, which reads as hidden, an unusable
		// preference keeps every default, including shown and width 91.
		EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "shown,unsearched,91,flag 0");
		ASSERT_EQ(warnings().size(), 1u);
		EXPECT_EQ(sWithoutTimeStamp(warnings()[0]), "Metadata Item View Infos - \"testColumnSettings\" is not an "
		                                            "array; every column takes its default");
	}
}

// Gone is stored but never added; Bits is stored and added; Rate and Dura are added with nothing
// stored.
TEST_F(CMetadataItemViewInfosTest, SaveWritesTheAddedItemsInAddOrder) {
	writePreference("[" + sStored("Gone", "'isDisplayed': 1, 'width': 5") + ", " +
	                sStored("Bits", "'isDisplayed': 0, 'isSearched': 1, 'width': 80") + "]");
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Rate"), 0, true, false, 97, &mAudio);
	viewInfos.addMetadataItem(item("Bits"), 0, true, false, 72, &mAudio);
	viewInfos.addMetadataItem(item("Dura"), 0, false, false, 91, nullptr);
	// Edits through the view infos are what save writes.
	viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))->setWidth(300);
	viewInfos.getMetadataItemViewInfo(sFourCharCode("Rate"))->setDisplayed(false);
	// The test requires save to return 0.
	ASSERT_EQ(viewInfos.save(), 0u);

	// The stored form of an item not added in this run is gone.
	EXPECT_EQ(readPreference(), "[('Rate', 0, 0, 97, 4), ('Bits', 0, 1, 80, 4), ('Dura', 0, 0, 300, 4)]");

	// And a new set, as at the next start, reads it back.
	Platform::Preferences::resetForTesting();
	CMetadataItemViewInfos reread(kPref);
	reread.addMetadataItem(item("Dura"), 0, true, false, 91, nullptr);
	reread.addMetadataItem(item("Rate"), 0, true, false, 97, nullptr);
	// Dura comes back hidden at width 300, even though it is added with displayed true and width
	// 91.
	EXPECT_EQ(sState(reread.getMetadataItemViewInfo(sFourCharCode("Dura"))), "hidden,unsearched,300,flag 0");
	EXPECT_EQ(sState(reread.getMetadataItemViewInfo(sFourCharCode("Rate"))), "hidden,unsearched,97,flag 0");
}

TEST_F(CMetadataItemViewInfosTest, FamilyItemsWithTextOrEditorAreAddedShownWithTheDefaultWidth) {
	// The global default width is changed for this test and restored right after the add, before
	// any check can fail and leave it changed; the expected width 100 shows the width is taken at
	// the time of the add.
	UInt16 previousWidth = gDefaultMetadataItemWidth;
	gDefaultMetadataItemWidth = 100;
	CMetadataItemArray items;
	items.add(&item("Text", "Title", kMetadataItemFlagHasStringValue));
	items.add(&item("Pict", "Picture", kMetadataItemFlagHasCustomEditor));
	// This item has neither a string value nor a custom editor, so the family add leaves it out.
	items.add(&item("Hidn", "Hidden", kMetadataItemFlagReadOnly | kMetadataItemFlagEditable));
	items.add(&item("Both", "Both", kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor));

	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItemsOfFamily(items, mTags);
	gDefaultMetadataItemWidth = previousWidth;

	const CMetadataItemViewInfoArray& added = viewInfos.getMetadataItemViewInfos();
	ASSERT_EQ(added.getCount(), 3u);
	EXPECT_EQ(added[0]->getMetadataItem().getID(), sFourCharCode("Text"));
	EXPECT_EQ(added[1]->getMetadataItem().getID(), sFourCharCode("Pict"));
	EXPECT_EQ(added[2]->getMetadataItem().getID(), sFourCharCode("Both"));
	for (const CMetadataItemViewInfo* viewInfo : added)
		EXPECT_EQ(sState(viewInfo), "shown,unsearched,100,flag 1");
	EXPECT_EQ(viewInfos.getMetadataItemViewInfo(sFourCharCode("Hidn")), nullptr);
	// The three kept items form the "TTag" category, which takes the family's name.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos(CString("TTag")).getCount(), 3u);
	EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString("TTag"))), "ID3 Tag");
}

// Only searched items are returned, across categories and in add order: Rate and Dura, skipping
// Bits.
TEST_F(CMetadataItemViewInfosTest, SearchedItemsInAddOrder) {
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Rate"), 0, true, true, 97, &mAudio);
	viewInfos.addMetadataItem(item("Bits"), 0, true, false, 72, &mAudio);
	viewInfos.addMetadataItem(item("Dura"), 0, true, true, 91, nullptr);
	CMetadataItemArray searched = viewInfos.getSearchedMetadataItems();
	ASSERT_EQ(searched.getCount(), 2u);
	EXPECT_EQ(searched[0]->getID(), sFourCharCode("Rate"));
	EXPECT_EQ(searched[1]->getID(), sFourCharCode("Dura"));
}

TEST_F(CMetadataItemViewInfosTest, ChooserTreeSortsCategoriesAndUncategorisedItemsTogether) {
	CMetadataItemViewInfos viewInfos(kPref);
	// The names mix cases and digit runs: "track 10" and "Track 9" test the ordering of numbers,
	// and "album" beside "Album" tests the ordering of case.
	viewInfos.addMetadataItem(item("Trk1", "track 10"), 0, true, false, 50, nullptr);
	viewInfos.addMetadataItem(item("Rate", "Sample Rate"), 0, true, false, 97, &mAudio);
	viewInfos.addMetadataItem(item("Trk2", "Track 9"), 0, true, false, 50, nullptr);
	viewInfos.addMetadataItem(item("TIT2", "title"), 0, true, false, 100, &mTags);
	viewInfos.addMetadataItem(item("Bits", "bits"), 0, true, false, 72, &mAudio);
	viewInfos.addMetadataItem(item("Albm", "album"), 0, true, false, 50, nullptr);
	viewInfos.addMetadataItem(item("TAL2", "Album"), 0, true, false, 100, &mTags);

	// Categories, named by their families, are sorted together with the items that have no family:
	// "album (Test)" comes before "Audio Info", and "Track 9" before "track 10" because 9 is less
	// than 10.
	CMetadataItemViewInfoConfigurators configurators(viewInfos);
	// Ignoring case, digit runs by value; plain names inside a category,
	// qualified names outside.
	EXPECT_EQ(sTree(configurators), "album (Test); Audio Info [bits, Sample Rate]; ID3 Tag [Album, title]; "
	                                "Track 9 (Test); track 10 (Test)");
	const CMetadataItemViewInfoConfigurator* audio = sEntry(configurators, "Audio Info");
	ASSERT_NE(audio, nullptr);
	// A category entry stands for no single view info.
	EXPECT_EQ(audio->getMetadataItemViewInfo(), nullptr);
	// "bits" sorts before "Sample Rate", so the first child is Bits' view info.
	EXPECT_EQ(audio->getChildren()[0]->getMetadataItemViewInfo(),
	          viewInfos.getMetadataItemViewInfo(sFourCharCode("Bits")));
	const CMetadataItemViewInfoConfigurator* track = sEntry(configurators, "Track 9 (Test)");
	ASSERT_NE(track, nullptr);
	EXPECT_FALSE(track->isCategory());
	// An item entry is no category and has no children.
	EXPECT_EQ(track->getChildren().getCount(), 0u);

	// A set with no items gives an empty tree.
	EXPECT_EQ(CMetadataItemViewInfoConfigurators(CMetadataItemViewInfos(kPref)).getCount(), 0u);
}

TEST_F(CMetadataItemViewInfosTest, CategoryCheckStateFollowsItsChildren) {
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Rate"), 4, true, false, 97, &mAudio);
	viewInfos.addMetadataItem(item("Bits"), 0, true, false, 72, &mAudio);
	viewInfos.addMetadataItem(item("Chan"), 0, true, false, 72, &mAudio);
	viewInfos.addMetadataItem(item("Dura"), 0, false, false, 91, nullptr);
	// "Audio Info" sorts before "Dura (Test)", so the category is entry 0 and Dura's entry is 1.
	CMetadataItemViewInfoConfigurators configurators(viewInfos);
	CMetadataItemViewInfoConfigurator* audio = configurators[0];
	CMetadataItemViewInfoConfigurator* duration = configurators[1];
	ASSERT_EQ(sUTF8(audio->getName()), "Audio Info");
	// Sorted by name, the children are Bits, Chan and Rate.
	const CMetadataItemViewInfoConfigurators& children = audio->getChildren();

	struct SCase {
		const char* mName;
		bool mShown[3];
		UInt32 mState;
	};
	const SCase kCases[] = {
	    {"all shown", {true, true, true}, CMetadataItemViewInfoConfigurator::kStateAll},
	    {"none shown", {false, false, false}, CMetadataItemViewInfoConfigurator::kStateNone},
	    {"first only", {true, false, false}, CMetadataItemViewInfoConfigurator::kStateMixed},
	    {"last only", {false, false, true}, CMetadataItemViewInfoConfigurator::kStateMixed},
	    {"all but first", {false, true, true}, CMetadataItemViewInfoConfigurator::kStateMixed},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Each child is set on its own and reads back all or none.
		for (UInt32 i = 0; i < 3; i++) {
			children[i]->setState(testCase.mShown[i]);
			EXPECT_EQ(children[i]->getState(), testCase.mShown[i] ? CMetadataItemViewInfoConfigurator::kStateAll
			                                                      : CMetadataItemViewInfoConfigurator::kStateNone);
		}
		// The category shows all or none only when every child agrees; any split gives mixed.
		EXPECT_EQ(audio->getState(), testCase.mState);
	}

	// A category's state set reaches every child.
	audio->setState(true);
	for (const CMetadataItemViewInfoConfigurator* child : children)
		EXPECT_EQ(child->getState(), CMetadataItemViewInfoConfigurator::kStateAll);
	// Entries outside the category keep their state.
	EXPECT_EQ(duration->getState(), CMetadataItemViewInfoConfigurator::kStateNone);

	// The searched state follows the same rules; flags come from the view
	// infos (a category's is its first non-zero child flag).
	EXPECT_FALSE(configurators.hasSearchedEntries());
	// One of three children searched makes the category's searched state mixed.
	children[1]->setSearchedState(true);
	EXPECT_EQ(audio->getSearchedState(), CMetadataItemViewInfoConfigurator::kStateMixed);
	EXPECT_TRUE(configurators.hasSearchedEntries());
	audio->setSearchedState(true);
	EXPECT_EQ(audio->getSearchedState(), CMetadataItemViewInfoConfigurator::kStateAll);
	// The children's flags are Bits 0, Chan 0 and Rate 4; Rate's 4 is the first non-zero flag.
	EXPECT_EQ(audio->getFlag(), 4);
	EXPECT_EQ(duration->getFlag(), 0);
	// An empty tree has no searched entries.
	EXPECT_FALSE(CMetadataItemViewInfoConfigurators().hasSearchedEntries());
}

TEST_F(CMetadataItemViewInfosTest, RevertRestoresAndApplyWritesWithoutSaving) {
	CMetadataItemViewInfos viewInfos(kPref);
	viewInfos.addMetadataItem(item("Rate"), 0, true, false, 97, &mAudio);
	viewInfos.addMetadataItem(item("Bits"), 0, false, true, 72, &mAudio);
	viewInfos.addMetadataItem(item("Dura"), 0, true, false, 91, nullptr);
	// Saving first gives the file a known content to compare against later.
	ASSERT_EQ(viewInfos.save(), 0u);
	const std::string saved = readPreference();
	const std::string before = sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Rate"))) + "|" +
	                           sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Bits"))) + "|" +
	                           sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura")));
	// Rebuilds the same text as before on each call, so each check sees the view infos as they are
	// at that moment.
	auto current = [&] {
		return sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Rate"))) + "|" +
		       sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Bits"))) + "|" +
		       sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura")));
	};

	CMetadataItemViewInfoConfigurators configurators(viewInfos);
	// "Audio Info" sorts before "Dura (Test)"; its children are Bits, then Rate.
	CMetadataItemViewInfoConfigurator* audio = configurators[0];
	CMetadataItemViewInfoConfigurator* duration = configurators[1];
	// Edits touch only the entries.
	audio->setState(false);
	audio->getChildren()[0]->setState(true);
	audio->setSearchedState(false);
	duration->setState(false);
	// The view infos are unchanged, since none of these edits is applied.
	EXPECT_EQ(current(), before);

	// Closing without saving: the entries equal the view infos again.
	configurators.revertAll();
	// Bits was added hidden and Rate shown.
	EXPECT_EQ(audio->getChildren()[0]->getState(), CMetadataItemViewInfoConfigurator::kStateNone); // Bits
	EXPECT_EQ(audio->getChildren()[1]->getState(), CMetadataItemViewInfoConfigurator::kStateAll);  // Rate
	// Bits was added searched.
	EXPECT_EQ(audio->getChildren()[0]->getSearchedState(), CMetadataItemViewInfoConfigurator::kStateAll);
	EXPECT_EQ(duration->getState(), CMetadataItemViewInfoConfigurator::kStateAll);
	// With Bits hidden and Rate shown, the category reads mixed.
	EXPECT_EQ(audio->getState(), CMetadataItemViewInfoConfigurator::kStateMixed);
	EXPECT_EQ(current(), before);

	// Applying changes the view infos, not the preference until a save.
	audio->setState(false);
	duration->setState(false);
	audio->getChildren()[0]->setSearchedState(false);
	configurators.applyAll();
	// applyAll copies the entries into the view infos, so all three now read hidden and
	// unsearched.
	EXPECT_EQ(current(), "hidden,unsearched,97,flag 0|hidden,unsearched,72,flag 0|hidden,unsearched,91,flag 0");
	// The file still holds what the first save wrote.
	EXPECT_EQ(readPreference(), saved);
	ASSERT_EQ(viewInfos.save(), 0u);
	// Only after a second save does the file match the applied state.
	EXPECT_EQ(readPreference(), "[('Rate', 0, 0, 97, 4), ('Bits', 0, 0, 72, 4), ('Dura', 0, 0, 91, 4)]");
}

TEST_F(CMetadataItemViewInfosTest, ConvertColumnSettingsAreOneSetReadFromTheirPreference) {
	// The form is stored under the other key, so width 222 can come only from that set's own
	// preference.
	writePreference("[" + sStored("Dura", "'isDisplayed': 0, 'isSearched': 0, 'width': 222") + "]",
	                "convertColumnSettings");
	// The item outlives the set, which lives until exit.
	static const CStringMetadataItem sDuration(sFourCharCode("Dura"), CString("Duration"), CString("Duration"),
	                                           kShownFlags);
	// Repeated calls return the same set.
	CMetadataItemViewInfos& viewInfos = getConvertColumnSettingsViewInfos();
	EXPECT_EQ(&getConvertColumnSettingsViewInfos(), &viewInfos);
	viewInfos.addMetadataItem(sDuration, 0, true, false, 91, nullptr);
	// Dura is added as shown with width 91, yet it reads hidden with width 222 from the stored
	// form.
	EXPECT_EQ(sState(viewInfos.getMetadataItemViewInfo(sFourCharCode("Dura"))), "hidden,unsearched,222,flag 0");
}
} // namespace CMetadataItemViewInfosTests
