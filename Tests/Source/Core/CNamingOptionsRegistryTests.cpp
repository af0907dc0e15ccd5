// The naming options: the stored list "namingOptionsFactoryItems", replacing
// it with its 'NORU' broadcast, the option and item records, and names built
// by an option within a length limit, made safe as file names.
#include "CNamingOptionsRegistry.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CMetadataMap.h"
#include "CPreferencesX.h"
#include "SSettingsTestSupport.h"

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CNamingOptionsRegistryTests {

namespace {

// Metadata keys of the asset in BuildsNamesWithinTheLengthLimit; an item whose type ID is one of
// these codes takes that key's value as its text, so "TIT2" yields "Intro_Outro".
constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kArtist = sFourCharCode("TPE1");

class CNamingOptionsRegistryTest : public SSettingsTest {};

// Builds an option with the given separator and one item per (typeID, text) pair, in order. In the
// name cases type ID 1 gives the base name, 2 the item's text, 3 the number passed as buildName's
// last argument, and any other ID is looked up as a metadata key.
CNamingOption sOption(const char* separator, std::vector<std::pair<UInt32, const char*>> items) {
	CNamingOption option;
	option.setSeparator(CString(separator));
	TPtrArray<CNamingOptionItem*> itemList(true);
	for (const auto& [typeID, text] : items) {
		auto* item = new CNamingOptionItem;
		item->setTypeID(typeID);
		item->setText(CString(text));
		itemList.add(item);
	}
	// Replaces the single base-name item a new option starts with, so an empty pair list gives an
	// option with no items.
	option.setNamingOptionItems(itemList);
	return option;
}

// Counts naming-options-changed events from its construction on; one is expected per
// setNamingOptions call.
class CBroadcastCounter : public CEventHandler {
public:
	CBroadcastCounter() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kNamingOptionsChangedEventKind), this);
	}
	UInt64 handleEvent(CEvent*) override {
		mCount++;
		return 0;
	}
	int mCount = 0;
};

} // namespace

// With no stored preference an index past the end gives nullptr rather than failing, and spaces in
// file names are allowed.
TEST_F(CNamingOptionsRegistryTest, WithoutAStoredListThereAreNoOptions) {
	EXPECT_EQ(CNamingOptionsRegistry::getNamingOptionCount(), 0u);
	EXPECT_EQ(CNamingOptionsRegistry::getNamingOptionAtIndex(0), nullptr);
	EXPECT_EQ(CNamingOptionsRegistry::getNamingOptions().getCount(), 0u);
	EXPECT_FALSE(CNamingOptionsRegistry::getDisallowSpacesInFilenames());
}

// Left-out keys take defaults: a missing name reads as empty, a missing separator as "_", a
// missing "items" as no items, typeID 2 as kTypeIDText and an empty item dictionary as
// kTypeIDBaseName.
TEST_F(CNamingOptionsRegistryTest, StoredOptionsReadWithTheirDefaults) {
	(void)CPreferencesX::set(
	    kNamingOptionsFactoryItemsPref,
	    sDictionaryFromPlistBody("<key>a</key><array>"
	                             "<dict><key>name</key><string>No items</string></dict>"
	                             "<dict><key>separator</key><string> - </string><key>items</key><array>"
	                             "<dict><key>typeID</key><integer>2</integer><key>text</key><string>x</string></dict>"
	                             "<dict/></array></dict>"
	                             "</array>")
	        .getArray(CString("a")));
	ASSERT_EQ(CNamingOptionsRegistry::getNamingOptionCount(), 2u);
	const CNamingOption* first = CNamingOptionsRegistry::getNamingOptionAtIndex(0);
	EXPECT_EQ(sUTF8(first->getName()), "No items");
	EXPECT_EQ(sUTF8(first->getSeparator()), "_");
	EXPECT_EQ(first->getNamingOptionItemCount(), 0u);
	// An option without items writes no "items" key, so storing it and reading it back keeps zero
	// items instead of a new option's one base-name item.
	EXPECT_FALSE(first->toDictionary().containsKey(CString("items")));

	const CNamingOption* second = CNamingOptionsRegistry::getNamingOptionAtIndex(1);
	EXPECT_EQ(second->getName().getLength(), 0u);
	EXPECT_EQ(sUTF8(second->getSeparator()), " - ");
	ASSERT_EQ(second->getNamingOptionItemCount(), 2u);
	EXPECT_EQ(second->getNamingOptionItemAtIndex(0)->getTypeID(), CNamingOptionItem::kTypeIDText);
	EXPECT_EQ(sUTF8(second->getNamingOptionItemAtIndex(0)->getText()), "x");
	EXPECT_EQ(second->getNamingOptionItemAtIndex(1)->getTypeID(), CNamingOptionItem::kTypeIDBaseName);
	EXPECT_EQ(second->getNamingOptionItemAtIndex(2), nullptr);
}

TEST_F(CNamingOptionsRegistryTest, ANewOptionHasOneBaseNameItem) {
	CNamingOption option;
	EXPECT_EQ(sUTF8(option.getName()), "New Naming Option");
	EXPECT_EQ(sUTF8(option.getSeparator()), "_");
	ASSERT_EQ(option.getNamingOptionItemCount(), 1u);
	EXPECT_EQ(option.getNamingOptionItemAtIndex(0)->getTypeID(), CNamingOptionItem::kTypeIDBaseName);
	CDictionaryX item = option.toDictionary().getArray(CString("items")).getDictionaryAtIndex(0);
	// The base-name type is stored as 1, and each item dictionary carries a "text" key even when
	// its type does not use the text.
	EXPECT_EQ(item.getUInt32(CString("typeID")), 1u);
	EXPECT_TRUE(item.containsKey(CString("text")));

	// Copies are deep.
	CNamingOption copy(option);
	copy.setName(CString("Copy"));
	// Giving the copy its own item list back must keep that item: the count stays 1.
	copy.setNamingOptionItems(copy.getNamingOptionItems());
	EXPECT_EQ(sUTF8(option.getName()), "New Naming Option");
	// Distinct item pointers show the copy holds its own item objects, so changing one option's
	// items leaves the other's alone.
	EXPECT_NE(copy.getNamingOptionItemAtIndex(0), option.getNamingOptionItemAtIndex(0));
	EXPECT_EQ(copy.getNamingOptionItemCount(), 1u);
}

TEST_F(CNamingOptionsRegistryTest, ReplacingTheListStoresItAndBroadcasts) {
	CBroadcastCounter counter;
	TPtrArray<CNamingOption*> options(true);
	options.add(new CNamingOption(sOption("_", {{1, ""}, {3, ""}})));
	options.add(new CNamingOption(sOption("", {})));
	options[1]->setName(CString("Empty"));
	CNamingOptionsRegistry::setNamingOptions(options);
	EXPECT_EQ(counter.mCount, 1);
	ASSERT_EQ(CNamingOptionsRegistry::getNamingOptionCount(), 2u);
	// The registry holds copies, not the caller's objects.
	EXPECT_NE(CNamingOptionsRegistry::getNamingOptionAtIndex(0), options[0]);

	// Each option is stored as one dictionary in the preference array, and an option without items
	// is stored without an "items" key.
	CArrayX stored = CPreferencesX::getArrayX(kNamingOptionsFactoryItemsPref);
	ASSERT_EQ(stored.getCount(), 2u);
	EXPECT_EQ(stored.getDictionaryAtIndex(0).getArray(CString("items")).getCount(), 2u);
	EXPECT_EQ(stored.getDictionaryAtIndex(1).getString(CString("name")), CString("Empty"));
	EXPECT_FALSE(stored.getDictionaryAtIndex(1).containsKey(CString("items")));

	// The registry's own list given back keeps its options.
	TPtrArray<CNamingOption*> copies = CNamingOptionsRegistry::getNamingOptions();
	EXPECT_EQ(copies.getCount(), 2u);
	CNamingOptionsRegistry::setNamingOptions(copies);
	EXPECT_EQ(CNamingOptionsRegistry::getNamingOptionCount(), 2u);

	// An empty list empties the registry but leaves the stored list.
	CNamingOptionsRegistry::setNamingOptions(TPtrArray<CNamingOption*>());
	// One broadcast for each of the three setNamingOptions calls, the empty list included.
	EXPECT_EQ(counter.mCount, 3);
	EXPECT_EQ(CNamingOptionsRegistry::getNamingOptionCount(), 0u);
	// Still the two entries of the first call: an empty list is not written to the preference.
	EXPECT_EQ(CPreferencesX::getArrayX(kNamingOptionsFactoryItemsPref).getCount(), 2u);
}

TEST_F(CNamingOptionsRegistryTest, BuildsNamesWithinTheLengthLimit) {
	CMetadataMap asset(sDictionaryFromPlistBody("<key>TIT2</key><string>Intro/Outro</string>"
	                                            "<key>TPE1</key><string>..</string>"
	                                            "<key>TALB</key><string>a\tb: c</string>"));
	const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
	struct SCase {
		const char* mName;
		CNamingOption mOption;
		std::string mBaseName;
		const char* mSuffix;
		UInt32 mMaxLength;
		const char* mExpected;
	};
	// Worked numbers: limit 31 less ".wav" leaves 27, 9 for each of three items, so the base keeps
	// 9 letters; limit 10 over "ab" and the base gives shares of 5, and the 3 that "ab" leaves go
	// to the base, which keeps 8. Separators are not counted in the shares.
	const SCase kCases[] = {
	    {"base, text, channel", sOption("_", {{1, ""}, {2, "take"}, {3, ""}}), "Song", ".wav", 255, "Song_take_1.wav"},
	    {"a share of 9 per item", sOption("_", {{1, ""}, {2, "take"}, {3, ""}}), twenty, ".wav", 31,
	     "ABCDEFGHI_take_1.wav"},
	    {"a short item leaves room to the next", sOption("", {{2, "ab"}, {1, ""}}), twenty, "", 10, "abABCDEFGH"},
	    {"the whole name is cut", sOption("", {{1, ""}}), twenty, ".aiff", 8, "ABC.aiff"},
	    {"unknown metadata item", sOption("_", {{1, ""}, {sFourCharCode("ZZZZ"), ""}}), "Song", "", 255,
	     "Song_Unknown metadata item"},
	    {"metadata value with a slash", sOption(" ", {{kTitle, ""}}), "Song", ".wav", 255, "Intro_Outro.wav"},
	    {"metadata value that is a parent folder", sOption("", {{kArtist, ""}}), "Song", "", 255, "__"},
	    {"metadata value with control characters", sOption("", {{sFourCharCode("TALB"), ""}}), "Song", "", 255,
	     "a_b_ c"},
	    {"separator with a colon", sOption(":", {{1, ""}, {3, ""}}), "Song", "", 255, "Song_1"},
	    {"no cut inside a surrogate pair", sOption("", {{1, ""}}), "ab\U0001F3B5", "", 3, "ab"},
	    // An option without items used to divide its room by zero.
	    {"no items", sOption("_", {}), "Song", ".wav", 255, "Song.wav"},
	    {"no items, cut", sOption("_", {}), twenty, ".wav", 9, "ABCDE.wav"},
	    // A suffix longer than the limit used to make the share wrap around.
	    {"suffix fills the room", sOption("_", {{1, ""}}), "Song", ".wave-file", 6, "Song.w"},
	    {"suffix equals the limit", sOption("_", {{1, ""}, {3, ""}}), "Song", ".wav", 4, "So_1"},
	};
	// A slash, a tab or a colon, in a value or the separator, becomes "_", and a value ".."
	// becomes "__". A cut never splits a surrogate pair, so "ab" plus one emoji under limit 3
	// gives "ab". A suffix as long as the limit or longer still keeps the result within it: "So_1"
	// for ".wav" at 4, "Song.w" for ".wave-file" at 6.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(sUTF8(CNamingOptionsRegistry::buildName(testCase.mOption, CString(testCase.mBaseName.c_str()),
		                                                  CString(testCase.mSuffix), testCase.mMaxLength, asset, 1)),
		          testCase.mExpected);
	}
}

TEST_F(CNamingOptionsRegistryTest, SpacesAreReplacedWhenDisallowed) {
	CMetadataMap asset;
	CNamingOption option = sOption(" ", {{1, ""}, {2, "take two"}});
	EXPECT_EQ(sUTF8(CNamingOptionsRegistry::buildName(option, CString("My Song"), CString(".wav"), 255, asset, 0)),
	          "My Song take two.wav");
	CNamingOptionsRegistry::setDisallowSpacesInFilenames(1);
	EXPECT_TRUE(CNamingOptionsRegistry::getDisallowSpacesInFilenames());
	// With the flag set, spaces in the base name, the text items and the separator all become "_".
	EXPECT_EQ(sUTF8(CNamingOptionsRegistry::buildName(option, CString("My Song"), CString(".wav"), 255, asset, 0)),
	          "My_Song_take_two.wav");
	// A value of 2 reads back as false.
	CNamingOptionsRegistry::setDisallowSpacesInFilenames(2);
	EXPECT_FALSE(CNamingOptionsRegistry::getDisallowSpacesInFilenames());
}
} // namespace CNamingOptionsRegistryTests
