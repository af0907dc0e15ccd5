// The metadata registry: families and items with their queries, equivalence
// links with their converters, the copy of values between providers, the
// common text of several providers and the search by conditions.
#include "CMetadataRegistry.h"

#include "CMetadataMap.h"
#include "CStringMetadataItem.h"
#include "SMetadataTestItems.h"
#include "SMetadataTestSupport.h"
#include "TIntegerMetadataItem.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataRegistryTests {

namespace {

// Checks CMetadataRegistry against a small vocabulary of three families and seven items built from
// kItemRows, registered afresh for each test. Items are registered as prototypes that the registry
// clones, and families are chosen by a kind mask. Item queries filter by flags and sort by plain
// or qualified name, comparing numbers by value. Equivalence links join items by id and carry
// optional converters. Later tests cover copying values between providers, the common text of
// several providers, filtering providers by compare conditions, and the checks that stop the
// program on a missing item or family.
constexpr OSType kID3 = sFourCharCode("ID3 ");
constexpr OSType kFLAC = sFourCharCode("FLAC");
constexpr OSType kFileInfo = sFourCharCode("CFMI");

constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kAlbum = sFourCharCode("TALB");
constexpr OSType kYear = sFourCharCode("TYER");
constexpr OSType kPicture = sFourCharCode("APIC");
constexpr OSType kFLACYear = sFourCharCode("FLYe");
constexpr OSType kFLACTitle = sFourCharCode("FLTi");
constexpr OSType kFileName = sFourCharCode("FlNm");

// kShown gives a text form only, and kEditable adds editing, which the editable queries select.
constexpr UInt32 kShown = kMetadataItemFlagHasStringValue;
constexpr UInt32 kEditable = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;

// One row per item of the test vocabulary.
struct SItemRow {
	OSType mFamilyID;
	OSType mItemID;
	const char* mName;
	const char* mQualifiedName;
	UInt32 mFlags;
	// Chooses which item class sMakeItem builds for the row.
	enum { kString, kUInt32, kData } mKind;
};

// The plain names exercise sorting: "album" is lower case, and "Track 2" and "Track 10" must sort
// by number. Picture has no text form, only a custom editor, and File Name is read-only.
const SItemRow kItemRows[] = {
    {kID3, kTitle, "Title", "Title (ID3 Tag)", kEditable, SItemRow::kString},
    {kID3, kAlbum, "album", "album (ID3 Tag)", kEditable, SItemRow::kString},
    {kID3, kYear, "Track 10", "Year (ID3 Tag)", kEditable, SItemRow::kUInt32},
    {kID3, kPicture, "Picture", "Picture (ID3 Tag)", kMetadataItemFlagHasCustomEditor, SItemRow::kData},
    {kFLAC, kFLACYear, "Track 2", "Year (FLAC Comment)", kEditable, SItemRow::kString},
    {kFLAC, kFLACTitle, "Title", "Title (FLAC Comment)", kShown, SItemRow::kString},
    {kFileInfo, kFileName, "File Name", "File Name (File Info)",
     kMetadataItemFlagReadOnly | kMetadataItemFlagHasStringValue, SItemRow::kString},
};

std::unique_ptr<CMetadataItem> sMakeItem(const SItemRow& row) {
	switch (row.mKind) {
	case SItemRow::kString:
		return std::make_unique<CStringMetadataItem>(row.mItemID, row.mName, row.mQualifiedName, row.mFlags);
	case SItemRow::kUInt32:
		return std::make_unique<TIntegerMetadataItem<UInt32>>(row.mItemID, row.mName, row.mQualifiedName, row.mFlags);
	case SItemRow::kData:
		// kData leaves the switch and reaches the return below, which builds the test data item.
		break;
	}
	return std::make_unique<STestDataItem>(row.mItemID, row.mName, row.mQualifiedName, row.mFlags);
}

// Families first, then their items from the rows; each prototype is dropped
// once registered.
void sRegisterTestVocabulary(CMetadataRegistry& registry) {
	registry.addMetadataFamily(kID3, "ID3 Tag", kMetadataFamilyKindTag);
	registry.addMetadataFamily(kFLAC, "FLAC Comment", kMetadataFamilyKindTag);
	registry.addMetadataFamily(kFileInfo, "File Info", kMetadataFamilyKindFileInfo);
	// The unique_ptr from sMakeItem lives only to the end of this statement; the registry keeps a
	// clone, not this object.
	for (const SItemRow& row : kItemRows)
		registry.addMetadataItem(row.mFamilyID, *sMakeItem(row));
}

std::vector<OSType> sIDs(const CMetadataItemArray& items) {
	std::vector<OSType> ids;
	for (const CMetadataItem* item : items)
		ids.push_back(item->getID());
	return ids;
}

// The ids of an unsorted result, whose order is not promised.
std::vector<OSType> sSortedIDs(const CMetadataItemArray& items) {
	// Sorted ascending by OSType value, so "APIC" comes before "FLTi" and "FLTi" before "TIT2",
	// and comparisons need no promise about result order.
	std::vector<OSType> ids = sIDs(items);
	std::sort(ids.begin(), ids.end());
	return ids;
}

std::vector<std::string> sNames(const CMetadataFamilyArray& families) {
	std::vector<std::string> names;
	for (const SMetadataFamily* family : families)
		names.push_back(sUTF8(family->mName));
	return names;
}

// Ignores its inputs and returns the nine bytes "converted"; the tests only compare this
// converter's address.
CData sTextData(OSType, const CMetadataValueProvider&) {
	return CData("converted", 9);
}

// Reads the source item's text as a base-10 UInt32, so "2011" gives 2011.
UInt32 sYearNumber(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return provider.getString(sourceItemID).getUInt32(10);
}

// Formats the source item's UInt32 as decimal text.
CString sYearText(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return CString::format("%u", provider.getUInt32(sourceItemID));
}

class CMetadataRegistryTest : public SMetadataTest {
public:
	// Base setup runs first, and then every test starts from a registry that holds the full
	// vocabulary.
	void SetUp() override {
		SMetadataTest::SetUp();
		sRegisterTestVocabulary(mRegistry);
	}

	CMetadataRegistry mRegistry;
};

} // namespace

TEST_F(CMetadataRegistryTest, FamiliesAreSelectedByTheirKindMask) {
	struct SCase {
		UInt32 mKindMask;
		std::vector<std::string> mNames;
	};
	// 0x7E leaves out the tag families but keeps File Info, 0x7F takes all three families, and 0
	// takes none. The sorted call's names are compared, while the unsorted call's result is
	// checked only for its count.
	static const SCase kCases[] = {
	    {kMetadataFamilyKindTag, {"FLAC Comment", "ID3 Tag"}},
	    {kMetadataFamilyKindFileInfo, {"File Info"}},
	    {kMetadataFamilyKindFileInfoOther, {}},
	    {0x7E, {"File Info"}},
	    {0x7F, {"File Info", "FLAC Comment", "ID3 Tag"}},
	    {0, {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mKindMask);
		EXPECT_EQ(sNames(mRegistry.getFamilies(testCase.mKindMask, kMetadataRegistryFlagSortByName)), testCase.mNames);
		EXPECT_EQ(mRegistry.getFamilies(testCase.mKindMask, 0).getCount(), testCase.mNames.size());
	}
}

TEST_F(CMetadataRegistryTest, FamilyNamesSortIgnoringCaseAndByNumber) {
	CMetadataRegistry registry;
	registry.addMetadataFamily(sFourCharCode("Fa10"), "family 10", 1);
	registry.addMetadataFamily(sFourCharCode("Fa02"), "Family 2", 1);
	registry.addMetadataFamily(sFourCharCode("Beta"), "beta", 1);
	// "beta" comes before "Family 2" because case is ignored, and "Family 2" before "family 10"
	// because 2 and 10 compare as numbers.
	EXPECT_EQ(sNames(registry.getFamilies(1, kMetadataRegistryFlagSortByName)),
	          (std::vector<std::string>{"beta", "Family 2", "family 10"}));
}

TEST_F(CMetadataRegistryTest, RegisteringAFamilyAgainReplacesItsNameAndKind) {
	// The pointer is kept so a later check can show that the family record is updated, not
	// replaced.
	const SMetadataFamily* family = mRegistry.getFamilyOfItem(kFLACYear);
	ASSERT_NE(family, nullptr);
	mRegistry.addMetadataFamily(kFLAC, "FLAC", kMetadataFamilyKindMediaInfo);
	EXPECT_EQ(mRegistry.getFamilyOfItem(kFLACYear), family);
	EXPECT_EQ(family->mName, CString("FLAC"));
	EXPECT_EQ(sNames(mRegistry.getFamilies(kMetadataFamilyKindTag, 0)), (std::vector<std::string>{"ID3 Tag"}));
	// With its kind now MediaInfo, FLAC's two items appear under that kind, and FLAC drops out of
	// the tag list.
	EXPECT_EQ(mRegistry.getItems(kMetadataFamilyKindMediaInfo, 0, 0).getCount(), 2u);
}

TEST_F(CMetadataRegistryTest, ItemsAreClonesOfTheirPrototypes) {
	CStringMetadataItem prototype(sFourCharCode("TCOM"), "Composer", "Composer (ID3 Tag)", kEditable);
	mRegistry.addMetadataItem(kID3, prototype);
	const CMetadataItem* item = mRegistry.getItem(sFourCharCode("TCOM"));
	ASSERT_NE(item, nullptr);
	// The registered item is a clone at another address that keeps the prototype's names, data
	// type and flags.
	EXPECT_NE(item, &prototype);
	EXPECT_EQ(item->getName(kMetadataItemNameKindQualified), CString("Composer (ID3 Tag)"));
	EXPECT_EQ(item->getDataTypeID(), kMetadataDataTypeString);
	EXPECT_EQ(item->getFlags(), kEditable);

	ASSERT_NE(mRegistry.getFamilyOfItem(kYear), nullptr);
	EXPECT_EQ(mRegistry.getFamilyOfItem(kYear)->mFamilyID, kID3);
	// The year row was built as TIntegerMetadataItem<UInt32>, so its data type is UInt32.
	EXPECT_EQ(mRegistry.getItem(kYear)->getDataTypeID(), kMetadataDataTypeUInt32);

	// Unknown ids are no error.
	EXPECT_EQ(mRegistry.getItem(sFourCharCode("none")), nullptr);
	EXPECT_EQ(mRegistry.getFamilyOfItem(sFourCharCode("none")), nullptr);
	EXPECT_EQ(mRegistry.getEquivalentItemInfos(sFourCharCode("none")).getCount(), 0u);
}

TEST_F(CMetadataRegistryTest, ItemQueriesFilterByFlags) {
	struct SCase {
		const char* mName;
		UInt32 mKindMask;
		OSType mFamilyID; // 0: all families of the mask
		UInt32 mFlags;
		std::vector<OSType> mIDs; // ascending
	};
	// Expected ids are ascending and compared through sSortedIDs. Picture lacks a text form, so it
	// drops from the text-form and editable lists, but returns when its custom editor also
	// qualifies. With both flags set it drops again, so every flag given must hold. FLAC Title is
	// shown but not editable.
	static const SCase kCases[] = {
	    {"all tag items", kMetadataFamilyKindTag, 0, 0, {kPicture, kFLACTitle, kFLACYear, kAlbum, kTitle, kYear}},
	    {"with a text form",
	     kMetadataFamilyKindTag,
	     0,
	     kMetadataRegistryFlagWithStringValue,
	     {kFLACTitle, kFLACYear, kAlbum, kTitle, kYear}},
	    {"editable", kMetadataFamilyKindTag, 0, kMetadataRegistryFlagEditable, {kFLACYear, kAlbum, kTitle, kYear}},
	    {"text form or own editor",
	     kMetadataFamilyKindTag,
	     0,
	     kMetadataRegistryFlagWithStringValueOrCustomEditor,
	     {kPicture, kFLACTitle, kFLACYear, kAlbum, kTitle, kYear}},
	    {"text form and own editor",
	     kMetadataFamilyKindTag,
	     0,
	     kMetadataRegistryFlagWithStringValue | kMetadataRegistryFlagWithStringValueOrCustomEditor,
	     {kFLACTitle, kFLACYear, kAlbum, kTitle, kYear}},
	    {"file info", kMetadataFamilyKindFileInfo, 0, 0, {kFileName}},
	    {"one family", 0, kFLAC, 0, {kFLACTitle, kFLACYear}},
	    {"one family, editable", 0, kFLAC, kMetadataRegistryFlagEditable, {kFLACYear}},
	    {"unknown family", 0, sFourCharCode("none"), 0, {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// A family id of 0 queries by kind mask; any other id queries that family alone.
		CMetadataItemArray items = (testCase.mFamilyID == 0)
		                               ? mRegistry.getItems(testCase.mKindMask, testCase.mFlags, 0)
		                               : mRegistry.getItemsOfFamily(testCase.mFamilyID, testCase.mFlags, 0);
		EXPECT_EQ(sSortedIDs(items), testCase.mIDs);
	}
}

TEST_F(CMetadataRegistryTest, ItemsSortByTheChosenNameIgnoringCaseAndByNumber) {
	// Plain names: "album", "Picture", "Title" (ID3 and FLAC), "Track 2",
	// "Track 10".
	std::vector<OSType> plain = sIDs(mRegistry.getItems(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName, 0));
	ASSERT_EQ(plain.size(), 6u);
	EXPECT_EQ(plain[0], kAlbum);
	EXPECT_EQ(plain[1], kPicture);
	// "Track 2" sorts before "Track 10" by number. The two "Title" items tie, so their order is
	// not checked.
	EXPECT_EQ(plain[4], kFLACYear);
	EXPECT_EQ(plain[5], kYear);

	// A last argument of 1 sorts by the qualified names, so "Title (FLAC Comment)" comes before
	// "Title (ID3 Tag)", and the FLAC year before the ID3 one.
	EXPECT_EQ(sIDs(mRegistry.getItems(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName, 1)),
	          (std::vector<OSType>{kAlbum, kPicture, kFLACTitle, kTitle, kFLACYear, kYear}));
	EXPECT_EQ(sIDs(mRegistry.getItemsOfFamily(kID3, kMetadataRegistryFlagSortByName, 0)),
	          (std::vector<OSType>{kAlbum, kPicture, kTitle, kYear}));
}

TEST_F(CMetadataRegistryTest, LinksCarryTheirConvertersInTheOrderAdded) {
	// The link is listed under the second id and names the first as its source. kFLACYear's list
	// gets kYear with sYearText, which turns the year number into text. The next line links the
	// other way with sYearNumber.
	mRegistry.addEquivalentMetadataItemWithStringConverter(kYear, kFLACYear, sYearText);
	mRegistry.addEquivalentMetadataItemWithUInt32Converter(kFLACYear, kYear, sYearNumber);
	// These two calls add links in both directions, and the data converter goes on both entries.
	mRegistry.addEquivalentMetadataItems(kTitle, kFLACTitle);
	mRegistry.addEquivalentMetadataItemsWithDataConverter(kPicture, kFLACTitle, sTextData);

	CEquivalentMetadataItemInfoArray flacYear = mRegistry.getEquivalentItemInfos(kFLACYear);
	ASSERT_EQ(flacYear.getCount(), 1u);
	EXPECT_EQ(flacYear[0]->mItem, mRegistry.getItem(kYear));
	// Converters are compared by address; only the one given is set, and the others stay null.
	EXPECT_EQ(flacYear[0]->mStringConverter, &sYearText);
	EXPECT_EQ(flacYear[0]->mUInt32Converter, nullptr);
	EXPECT_EQ(flacYear[0]->mDataConverter, nullptr);

	CEquivalentMetadataItemInfoArray year = mRegistry.getEquivalentItemInfos(kYear);
	ASSERT_EQ(year.getCount(), 1u);
	EXPECT_EQ(year[0]->mItem->getID(), kFLACYear);
	EXPECT_EQ(year[0]->mUInt32Converter, &sYearNumber);
	EXPECT_EQ(year[0]->mStringConverter, nullptr);

	// Two-way links: each item in the other's list, in the order added.
	CEquivalentMetadataItemInfoArray flacTitle = mRegistry.getEquivalentItemInfos(kFLACTitle);
	ASSERT_EQ(flacTitle.getCount(), 2u);
	EXPECT_EQ(flacTitle[0]->mItem->getID(), kTitle);
	EXPECT_EQ(flacTitle[0]->mDataConverter, nullptr);
	EXPECT_EQ(flacTitle[1]->mItem->getID(), kPicture);
	EXPECT_EQ(flacTitle[1]->mDataConverter, &sTextData);
	CEquivalentMetadataItemInfoArray picture = mRegistry.getEquivalentItemInfos(kPicture);
	ASSERT_EQ(picture.getCount(), 1u);
	EXPECT_EQ(picture[0]->mItem->getID(), kFLACTitle);
	EXPECT_EQ(picture[0]->mDataConverter, &sTextData);
	EXPECT_EQ(picture[0]->mStringConverter, nullptr);
	// kTitle's list holds only kFLACTitle, because the picture link was added to kFLACTitle and
	// kPicture, not to kTitle.
	EXPECT_EQ(mRegistry.getEquivalentItemInfos(kTitle).getCount(), 1u);
}

TEST_F(CMetadataRegistryTest, OneWayLinksMakeEquivalenceDependOnTheOrder) {
	mRegistry.addEquivalentMetadataItemWithStringConverter(kYear, kFLACYear, sYearText);
	mRegistry.addEquivalentMetadataItems(kTitle, kFLACTitle);
	const CMetadataItem& year = *mRegistry.getItem(kYear);
	const CMetadataItem& flacYear = *mRegistry.getItem(kFLACYear);
	// areEquivalent looks in the first item's list for the second, so the one-way link answers
	// true only from kFLACYear.
	EXPECT_TRUE(mRegistry.areEquivalent(flacYear, year));
	EXPECT_FALSE(mRegistry.areEquivalent(year, flacYear));
	EXPECT_EQ(mRegistry.getEquivalentItemInfos(kYear).getCount(), 0u);
	EXPECT_TRUE(mRegistry.areEquivalent(*mRegistry.getItem(kTitle), *mRegistry.getItem(kFLACTitle)));
	EXPECT_TRUE(mRegistry.areEquivalent(*mRegistry.getItem(kFLACTitle), *mRegistry.getItem(kTitle)));

	// An item that is not registered has no links.
	CStringMetadataItem stranger(sFourCharCode("none"), "None", "None", kShown);
	// An unregistered item answers false in either position.
	EXPECT_FALSE(mRegistry.areEquivalent(stranger, year));
	EXPECT_FALSE(mRegistry.areEquivalent(year, stranger));
}

// A second registration of an id used to leave the links that other items
// held to the replaced prototype pointing at freed memory, which the resolver
// then followed. They now follow the id to the new prototype, and the old one
// stays valid for whoever still holds it.
TEST_F(CMetadataRegistryTest, RegisteringAnItemAgainReplacesItsPrototypeAndClearsItsLinks) {
	mRegistry.addEquivalentMetadataItems(kTitle, kFLACTitle);
	const CMetadataItem* old = mRegistry.getItem(kTitle);

	CStringMetadataItem replacement(kTitle, "Song", "Song (ID3 Tag)", kShown);
	// Registered again, now in kFLAC, kTitle gets the new prototype and family and loses its own
	// links.
	mRegistry.addMetadataItem(kFLAC, replacement);
	const CMetadataItem* item = mRegistry.getItem(kTitle);
	ASSERT_NE(item, old);
	EXPECT_EQ(item->getName(0), CString("Song"));
	// The old prototype is still readable through the pointer taken before.
	EXPECT_EQ(old->getName(0), CString("Title"));
	EXPECT_EQ(mRegistry.getFamilyOfItem(kTitle)->mFamilyID, kFLAC);
	EXPECT_EQ(mRegistry.getEquivalentItemInfos(kTitle).getCount(), 0u);

	CEquivalentMetadataItemInfoArray links = mRegistry.getEquivalentItemInfos(kFLACTitle);
	ASSERT_EQ(links.getCount(), 1u);
	// kFLACTitle's link now resolves to the new prototype.
	EXPECT_EQ(links[0]->mItem, item);
	EXPECT_TRUE(mRegistry.areEquivalent(*mRegistry.getItem(kFLACTitle), *item));
}

TEST_F(CMetadataRegistryTest, CopyValuesSkipsReadOnlyItemsAndItemsWithoutAValue) {
	CMetadataMap from;
	from.setString(kTitle, "Intro");
	from.setUInt32(kYear, 2011);
	from.setData(kPicture, CData("pic", 3));
	from.setString(kFileName, "a.wav");
	from.setString(sFourCharCode("none"), "unregistered");
	CMetadataMap to;
	to.setString(kAlbum, "kept");
	to.setString(kFLACTitle, "kept too");

	// Copies registered, writable items of the masked families that the source holds. Destination
	// values for items the source lacks stay in place. Three values are copied and two kept, five
	// in all.
	mRegistry.copyValues(kMetadataFamilyKindTag | kMetadataFamilyKindFileInfo, from, to);
	EXPECT_EQ(to.getString(kTitle), CString("Intro"));
	EXPECT_EQ(to.getUInt32(kYear), 2011u);
	EXPECT_EQ(to.getData(kPicture), CData("pic", 3));
	EXPECT_EQ(to.getString(kAlbum), CString("kept"));
	EXPECT_EQ(to.getString(kFLACTitle), CString("kept too"));
	// Read-only, and not registered.
	EXPECT_FALSE(to.hasValue(kFileName));
	EXPECT_FALSE(to.hasValue(sFourCharCode("none")));
	EXPECT_EQ(to.getCount(), 5u);

	// Only the families of the mask.
	CMetadataMap mediaInfoOnly;
	// No family has the MediaInfo kind, so nothing is copied.
	mRegistry.copyValues(kMetadataFamilyKindMediaInfo, from, mediaInfoOnly);
	EXPECT_EQ(mediaInfoOnly.getCount(), 0u);
}

TEST_F(CMetadataRegistryTest, TheCommonTextOfSeveralProviders) {
	struct SCase {
		const char* mName;
		std::vector<const char*> mTitles; // null: no value
		bool mForEditing;
		const char* mExpected;
	};
	// Columns are name, one title per provider (null means that map holds none), whether the text
	// is for editing, and the expected text. Different texts give the placeholder, except for
	// editing, where the first provider's text is used. A missing value differs from a present
	// one, but when every value is missing the result is the empty string.
	static const SCase kCases[] = {
	    {"no providers", {}, false, ""},
	    {"one provider", {"x"}, false, "x"},
	    {"equal texts", {"x", "x", "x"}, false, "x"},
	    {"different texts", {"x", "y"}, false, "<MULTIPLE VALUES PLACEHOLDER>"},
	    {"different texts for editing", {"x", "y"}, true, "x"},
	    {"the last differs", {"x", "x", "y"}, false, "<MULTIPLE VALUES PLACEHOLDER>"},
	    {"a missing value differs", {"x", nullptr}, false, "<MULTIPLE VALUES PLACEHOLDER>"},
	    {"missing everywhere", {nullptr, nullptr}, false, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<std::unique_ptr<CMetadataMap>> maps;
		CMetadataValueProviderArray providers;
		for (const char* title : testCase.mTitles) {
			// The vector owns the maps, keeping them alive while the provider array points at
			// them.
			maps.push_back(std::make_unique<CMetadataMap>());
			if (title != nullptr)
				maps.back()->setString(kTitle, title);
			providers.add(maps.back().get());
		}
		EXPECT_EQ(
		    sUTF8(mRegistry.getValueStringForProviders(*mRegistry.getItem(kTitle), providers, testCase.mForEditing)),
		    testCase.mExpected);
	}

	// Integer items show nothing for a missing value, 0 for editing.
	CMetadataMap empty;
	CMetadataMap year;
	year.setUInt32(kYear, 0);
	CMetadataValueProviderArray providers;
	providers.add(&year);
	providers.add(&empty);
	// year holds 0 and empty holds nothing, so the two differ and the placeholder results; for
	// editing the reading is "0".
	EXPECT_EQ(mRegistry.getValueStringForProviders(*mRegistry.getItem(kYear), providers, false),
	          CMetadataRegistry::mMultipleValuesPlaceholder);
	EXPECT_EQ(mRegistry.getValueStringForProviders(*mRegistry.getItem(kYear), providers, true), CString("0"));

	// The application replaces the placeholder at launch.
	CMetadataRegistry::setMultipleValuesPlaceholder(CString("<multiple values>"));
	EXPECT_EQ(mRegistry.getValueStringForProviders(*mRegistry.getItem(kYear), providers, false),
	          CString("<multiple values>"));
	EXPECT_EQ(mRegistry.getValueStringForProviders(*mRegistry.getItem(kYear), providers, true), CString("0"));
	// The placeholder is class-wide, so the default is put back to keep later calls from seeing
	// the replacement.
	CMetadataRegistry::setMultipleValuesPlaceholder(CMetadataRegistry::mMultipleValuesPlaceholder);
	EXPECT_EQ(CMetadataRegistry::getMultipleValuesPlaceholder(), CString("<MULTIPLE VALUES PLACEHOLDER>"));
}

TEST_F(CMetadataRegistryTest, SearchConditionsSelectProviders) {
	CMetadataMap first;
	first.setString(kTitle, "Intro");
	first.setUInt32(kYear, 1999);
	CMetadataMap second;
	second.setString(kTitle, "Outro");
	second.setUInt32(kYear, 2011);
	CMetadataMap third;
	third.setString(kTitle, "Interlude");
	third.setUInt32(kYear, 2020);
	CMetadataValueProviderArray providers;
	providers.add(&first);
	providers.add(&second);
	providers.add(&third);

	CArrayX compareDictionaries;
	// Two conditions: the title begins with "In", which first and third meet, and the year is
	// greater than 2000, which second and third meet.
	compareDictionaries += mRegistry.getItem(kTitle)->makeCompareDictionaryFromString(
	    CMetadataItemValueCompareInfo::kOperationTextBeginsWith, "In");
	compareDictionaries += mRegistry.getItem(kYear)->makeCompareDictionaryFromText(
	    CMetadataItemValueCompareInfo::kOperationGreaterThan, "2000");
	// Skipped: an unregistered item, and an item without comparison.
	CDictionaryX unknown;
	unknown.set("itemID", UInt32(sFourCharCode("none")));
	compareDictionaries += unknown;
	CDictionaryX picture;
	picture.set("itemID", UInt32(kPicture));
	compareDictionaries += picture;

	// Of the four dictionaries, only the two from registered items that support comparison become
	// conditions.
	TPtrArray<CMetadataItemValueCompareInfo*> compareInfos = mRegistry.makeValueCompareInfos(compareDictionaries);
	ASSERT_EQ(compareInfos.getCount(), 2u);
	EXPECT_EQ(CMetadataRegistry::getValueCompareDictionaries(compareInfos).getCount(), 2u);

	// A second argument of 1 keeps the providers that meet all conditions, here only third; 0
	// keeps those that meet any.
	CMetadataValueProviderArray all = CMetadataRegistry::filterProviders(providers, 1, compareInfos);
	ASSERT_EQ(all.getCount(), 1u);
	EXPECT_EQ(all[0], &third);

	CMetadataValueProviderArray any = CMetadataRegistry::filterProviders(providers, 0, compareInfos);
	ASSERT_EQ(any.getCount(), 3u);
	// The order is first, third, second: the providers the title condition matched come before
	// second, which only the year condition matches.
	EXPECT_EQ(any[0], &first);
	EXPECT_EQ(any[1], &third);
	EXPECT_EQ(any[2], &second);

	// A list that holds no dictionaries gives no conditions.
	CArrayX strings;
	strings += CString("TIT2");
	EXPECT_EQ(mRegistry.makeValueCompareInfos(strings).getCount(), 0u);
}

// Registrants must register both items before linking them; a link to a
// missing item is a programming error that would otherwise be followed by
// every resolver.
TEST_F(CMetadataRegistryTest, LinkingAMissingItemFailsTheInternalCheck) {
	// EXPECT_DEATH with an empty pattern accepts any output, so only the stop itself is checked,
	// once with the missing item in each argument position.
	EXPECT_DEATH(mRegistry.addEquivalentMetadataItems(kTitle, sFourCharCode("none")), "");
	EXPECT_DEATH(mRegistry.addEquivalentMetadataItemWithStringConverter(sFourCharCode("none"), kTitle, sYearText), "");
}

TEST_F(CMetadataRegistryTest, AnItemOfAMissingFamilyFailsTheInternalCheck) {
	// The item registers even though family "none" does not exist; the check fires only when a
	// query needs that family.
	mRegistry.addMetadataItem(sFourCharCode("none"), CStringMetadataItem(sFourCharCode("orph"), "Orphan", "", 0));
	EXPECT_DEATH(mRegistry.getItems(kMetadataFamilyKindTag, 0, 0), "");
	EXPECT_DEATH(mRegistry.getFamilyOfItem(sFourCharCode("orph")), "");
	// Queries that need no family still answer.
	EXPECT_NE(mRegistry.getItem(sFourCharCode("orph")), nullptr);
	// Family "none" is looked up only by id, so its orphan item is still found.
	EXPECT_EQ(mRegistry.getItemsOfFamily(sFourCharCode("none"), 0, 0).getCount(), 1u);
}
} // namespace CMetadataRegistryTests
