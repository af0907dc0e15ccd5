// The application's metadata registry: the shared instance, instances layered
// over it, and the two sorts of item lists shown in the interface.
//
// The shared instance lives for the whole test process, so each test uses
// ids of its own and looks only at them.
#include "CHVMetadataRegistry.h"

#include "CMetadataMap.h"
#include "CStringMetadataItem.h"
#include "SMetadataTestSupport.h"

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CHVMetadataRegistryTests {

namespace {

// Every test item is registered with these flags: it has a string value and can be edited.
constexpr UInt32 kShown = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;

// Registers a string item under a family that must already have been added. The third text is the
// name with a suffix, so it never equals the name.
void sAddStringItem(CMetadataRegistry& registry, OSType familyID, OSType itemID, const char* name) {
	registry.addMetadataItem(familyID, CStringMetadataItem(itemID, name, CString(name) + CString(" (Test)"), kShown));
}

// The names of the families among the given ids, in result order.
std::vector<std::string> sNamesAmong(const CMetadataFamilyArray& families, const std::vector<OSType>& familyIDs) {
	// Results from the shared instance also hold other tests' records. Filtering by id while
	// keeping the registry's order lets the order checks look only at this test's records.
	std::vector<std::string> names;
	for (const SMetadataFamily* family : families)
		for (OSType familyID : familyIDs)
			if (family->mFamilyID == familyID)
				names.push_back(sUTF8(family->mName));
	return names;
}

std::vector<OSType> sIDsAmong(const CMetadataItemArray& items, const std::vector<OSType>& itemIDs) {
	// Keeps the registry's order, not the order of itemIDs. An id that is not present simply drops
	// out, which makes the size checks meaningful.
	std::vector<OSType> ids;
	for (const CMetadataItem* item : items)
		for (OSType itemID : itemIDs)
			if (item->getID() == itemID)
				ids.push_back(itemID);
	return ids;
}

using CHVMetadataRegistryTest = SMetadataTest;

} // namespace

TEST_F(CHVMetadataRegistryTest, TheSharedInstanceIsOneForTheProcess) {
	CHVMetadataRegistry* first = CHVMetadataRegistry::getSharedMetadataRegistry();
	CHVMetadataRegistry* second = CHVMetadataRegistry::getSharedMetadataRegistry();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first, second);

	// A family and item added through one pointer are seen through the other, since both point to
	// the same instance.
	first->addMetadataFamily(sFourCharCode("ShF1"), "Shared One", kMetadataFamilyKindTag);
	sAddStringItem(*first, sFourCharCode("ShF1"), sFourCharCode("ShI1"), "Shared Item");
	ASSERT_NE(second->getItem(sFourCharCode("ShI1")), nullptr);
	EXPECT_EQ(second->getFamilyOfItem(sFourCharCode("ShI1"))->mName, CString("Shared One"));
	// With zero flags the item list is unsorted. It is only checked here for containing the item
	// exactly once.
	EXPECT_EQ(sIDsAmong(second->getItems(kMetadataFamilyKindTag, 0, 0), {sFourCharCode("ShI1")}).size(), 1u);
	// No layering over itself: every record once.
	EXPECT_EQ(sNamesAmong(second->getFamilies(kMetadataFamilyKindTag, 0), {sFourCharCode("ShF1")}).size(), 1u);
	// Counted directly, not filtered by id, because the family holds only this test's one item.
	EXPECT_EQ(second->getItemsOfFamily(sFourCharCode("ShF1"), 0, 0).getCount(), 1u);
}

// The shared instance sorts family names case-sensitively and without numeric
// comparison, unlike the item names and unlike a plain registry.
TEST_F(CHVMetadataRegistryTest, SharedFamiliesSortByNameCaseSensitively) {
	CHVMetadataRegistry* shared = CHVMetadataRegistry::getSharedMetadataRegistry();
	// The ids are listed in the order they are added. The helper filters by them but follows the
	// registry's result order.
	std::vector<OSType> ids = {sFourCharCode("SoF2"), sFourCharCode("SoFA"), sFourCharCode("SoF1"),
	                           sFourCharCode("SoFa")};
	shared->addMetadataFamily(ids[0], "Sort 2", kMetadataFamilyKindTag);
	shared->addMetadataFamily(ids[1], "Sort B", kMetadataFamilyKindTag);
	shared->addMetadataFamily(ids[2], "Sort 10", kMetadataFamilyKindTag);
	shared->addMetadataFamily(ids[3], "Sort b", kMetadataFamilyKindTag);
	// Digits are compared one by one, so "10" comes before "2". The lowercase "b" comes before the
	// uppercase "B".
	EXPECT_EQ(sNamesAmong(shared->getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName), ids),
	          (std::vector<std::string>{"Sort 10", "Sort 2", "Sort b", "Sort B"}));

	// A plain registry sorts numerically instead: "Sort 2" comes before "Sort 10".
	CMetadataRegistry plain;
	plain.addMetadataFamily(ids[0], "Sort 2", kMetadataFamilyKindTag);
	plain.addMetadataFamily(ids[2], "Sort 10", kMetadataFamilyKindTag);
	EXPECT_EQ(sNamesAmong(plain.getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName), ids),
	          (std::vector<std::string>{"Sort 2", "Sort 10"}));
}

TEST_F(CHVMetadataRegistryTest, ALayeredInstanceSeesItsOwnRecordsThenTheShared) {
	CHVMetadataRegistry* shared = CHVMetadataRegistry::getSharedMetadataRegistry();
	constexpr OSType kSharedFamily = sFourCharCode("LyS1");
	constexpr OSType kOwnFamily = sFourCharCode("LyO1");
	constexpr OSType kSharedItem = sFourCharCode("LySI");
	constexpr OSType kSharedItem2 = sFourCharCode("LyS2");
	constexpr OSType kOwnItem = sFourCharCode("LyOI");
	constexpr OSType kOwnItemInSharedFamily = sFourCharCode("LyOS");
	shared->addMetadataFamily(kSharedFamily, "Layer Shared", kMetadataFamilyKindMediaInfo);
	sAddStringItem(*shared, kSharedFamily, kSharedItem, "Layer 10");
	shared->addMetadataFamily(sFourCharCode("LyF2"), "Layer Tags", kMetadataFamilyKindTag);
	sAddStringItem(*shared, sFourCharCode("LyF2"), kSharedItem2, "Other");
	// This link is made in the shared instance, so the layered one sees it only through the
	// layering.
	shared->addEquivalentMetadataItems(kSharedItem, kSharedItem2);

	// A default-constructed instance sits over the shared one. It sees the shared records but adds
	// its own only to itself.
	CHVMetadataRegistry layered;
	layered.addMetadataFamily(kOwnFamily, "Layer Own", kMetadataFamilyKindMediaInfo);
	sAddStringItem(layered, kOwnFamily, kOwnItem, "layer 2");
	sAddStringItem(layered, kSharedFamily, kOwnItemInSharedFamily, "Layer 1");
	// Both directions are added. Both calls count toward kOwnItem's links below.
	layered.addEquivalentMetadataItems(kOwnItem, kOwnItemInSharedFamily);
	// The source item is found through the layering.
	layered.addEquivalentMetadataItems(kOwnItemInSharedFamily, kOwnItem);

	EXPECT_NE(layered.getItem(kSharedItem), nullptr);
	// Layering goes one way only: the shared instance never sees the layered instance's items.
	EXPECT_EQ(shared->getItem(kOwnItem), nullptr);
	EXPECT_EQ(layered.getFamilyOfItem(kSharedItem)->mFamilyID, kSharedFamily);
	// An item added to the layered instance under a shared family reports that shared family.
	EXPECT_EQ(layered.getFamilyOfItem(kOwnItemInSharedFamily)->mFamilyID, kSharedFamily);
	EXPECT_EQ(layered.getFamilyOfItem(kOwnItem)->mFamilyID, kOwnFamily);

	std::vector<OSType> ids = {kSharedItem, kOwnItem, kOwnItemInSharedFamily};
	// Own items first, then the shared ones; sorted over both.
	std::vector<OSType> unsorted = sIDsAmong(layered.getItems(kMetadataFamilyKindMediaInfo, 0, 0), ids);
	// Unsorted, the layered instance's own items come first and the shared item is last.
	ASSERT_EQ(unsorted.size(), 3u);
	EXPECT_EQ(unsorted.back(), kSharedItem);
	// Item names sort without regard to case and with numbers compared as numbers: "Layer 1", then
	// "layer 2", then "Layer 10".
	EXPECT_EQ(sIDsAmong(layered.getItems(kMetadataFamilyKindMediaInfo, kMetadataRegistryFlagSortByName, 0), ids),
	          (std::vector<OSType>{kOwnItemInSharedFamily, kOwnItem, kSharedItem}));
	EXPECT_EQ(sIDsAmong(layered.getItemsOfFamily(kSharedFamily, kMetadataRegistryFlagSortByName, 0), ids),
	          (std::vector<OSType>{kOwnItemInSharedFamily, kSharedItem}));
	// Families from both layers are sorted together by name.
	EXPECT_EQ(sNamesAmong(layered.getFamilies(kMetadataFamilyKindMediaInfo, kMetadataRegistryFlagSortByName),
	                      {kSharedFamily, kOwnFamily}),
	          (std::vector<std::string>{"Layer Own", "Layer Shared"}));

	// Links: own, then the shared instance's.
	CEquivalentMetadataItemInfoArray links = layered.getEquivalentItemInfos(kSharedItem);
	// kSharedItem has only the one link the shared instance made.
	ASSERT_EQ(links.getCount(), 1u);
	EXPECT_EQ(links[0]->mItem->getID(), kSharedItem2);
	// Both calls made on the layered instance give kOwnItem two entries. The second names the item
	// in the shared family.
	CEquivalentMetadataItemInfoArray ownLinks = layered.getEquivalentItemInfos(kOwnItem);
	ASSERT_EQ(ownLinks.getCount(), 2u);
	EXPECT_EQ(ownLinks[1]->mItem->getID(), kOwnItemInSharedFamily);
	EXPECT_TRUE(layered.areEquivalent(*layered.getItem(kOwnItem), *layered.getItem(kOwnItemInSharedFamily)));
	EXPECT_TRUE(layered.areEquivalent(*layered.getItem(kSharedItem), *layered.getItem(kSharedItem2)));
	// The shared instance has no record of the layered instance's link, so it does not treat the
	// two items as equivalent.
	EXPECT_FALSE(shared->areEquivalent(*layered.getItem(kOwnItem), *layered.getItem(kOwnItemInSharedFamily)));

	CMetadataMap from;
	from.setString(kSharedItem, "shared");
	from.setString(kOwnItem, "own");
	CMetadataMap to;
	// Values are copied for items of the kind from both layers, not only from the layered
	// instance's own records.
	layered.copyValues(kMetadataFamilyKindMediaInfo, from, to);
	EXPECT_EQ(to.getString(kSharedItem), CString("shared"));
	EXPECT_EQ(to.getString(kOwnItem), CString("own"));
}

TEST_F(CHVMetadataRegistryTest, ItemsSortByNameInEitherDirection) {
	CMetadataRegistry registry;
	registry.addMetadataFamily(sFourCharCode("Fam "), "Family", kMetadataFamilyKindTag);
	sAddStringItem(registry, sFourCharCode("Fam "), sFourCharCode("It10"), "Track 10");
	sAddStringItem(registry, sFourCharCode("Fam "), sFourCharCode("It02"), "track 2");
	sAddStringItem(registry, sFourCharCode("Fam "), sFourCharCode("Alb "), "Album");
	// Zero flags give the registry's unsorted order, so the sorts below start from that.
	CMetadataItemArray items = registry.getItems(kMetadataFamilyKindTag, 0, 0);

	std::vector<OSType> ids = {sFourCharCode("Alb "), sFourCharCode("It02"), sFourCharCode("It10")};
	// Ascending order ignores case and compares numbers: "Album", then "track 2", then "Track 10".
	// A descending sort gives the exact reverse.
	CHVMetadataRegistry::sortMetadataItemsByName(items, true, kMetadataItemNameKindPlain);
	EXPECT_EQ(sIDsAmong(items, ids), ids);
	CHVMetadataRegistry::sortMetadataItemsByName(items, false, kMetadataItemNameKindPlain);
	EXPECT_EQ(sIDsAmong(items, ids), (std::vector<OSType>{ids[2], ids[1], ids[0]}));
}

TEST_F(CHVMetadataRegistryTest, ItemsSortByTheirCommonValueWithEmptyTextsLast) {
	CMetadataRegistry registry;
	registry.addMetadataFamily(sFourCharCode("Fam "), "Family", kMetadataFamilyKindTag);
	constexpr OSType kZeta = sFourCharCode("Zeta");
	constexpr OSType kAlpha = sFourCharCode("Alph");
	constexpr OSType kMixed = sFourCharCode("Mixd");
	constexpr OSType kEmpty = sFourCharCode("Empt");
	constexpr OSType kMissing = sFourCharCode("Miss");
	for (OSType itemID : {kZeta, kAlpha, kMixed, kEmpty, kMissing})
		sAddStringItem(registry, sFourCharCode("Fam "), itemID, "Item");

	CMetadataMap first;
	CMetadataMap second;
	// Both maps agree on zeta, Alpha and the empty text. Only kMixed differs between them, and
	// kMissing is in neither map.
	for (CMetadataMap* map : {&first, &second}) {
		map->setString(kZeta, "zeta");
		map->setString(kAlpha, "Alpha");
		map->setString(kEmpty, "");
	}
	first.setString(kMixed, "x");
	second.setString(kMixed, "y");
	// The providers hold the two maps by address, so the maps stay alive for the whole loop.
	CMetadataValueProviderArray providers;
	providers.add(&first);
	providers.add(&second);

	struct SCase {
		bool mAscending;
		std::vector<OSType> mLeading; // then the two empty ones
	};
	// The placeholder of differing values sorts among the texts like any
	// other text: its "<" comes before the letters.
	static const SCase kCases[] = {
	    {true, {kMixed, kAlpha, kZeta}},
	    {false, {kZeta, kAlpha, kMixed}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mAscending);
		CMetadataItemArray items = registry.getItems(kMetadataFamilyKindTag, 0, 0);
		// The registry is passed so the sort can look up items. The values come from every
		// provider together.
		CHVMetadataRegistry::sortMetadataItemsByValue(registry, items, providers, testCase.mAscending);
		std::vector<OSType> sorted = sIDsAmong(items, {kZeta, kAlpha, kMixed, kEmpty, kMissing});
		ASSERT_EQ(sorted.size(), 5u);
		EXPECT_EQ(std::vector<OSType>(sorted.begin(), sorted.begin() + 3), testCase.mLeading);
		// The empty and missing items come last in both directions. Their order relative to each
		// other is not fixed, so either item is accepted in either slot.
		EXPECT_TRUE((sorted[3] == kEmpty) || (sorted[3] == kMissing));
		EXPECT_TRUE((sorted[4] == kEmpty) || (sorted[4] == kMissing));
	}
}
} // namespace CHVMetadataRegistryTests
