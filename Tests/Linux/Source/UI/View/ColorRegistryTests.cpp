// The colour registry: the current set, presets, groups, the change
// notifications and the stored form in the preferences.
#include "CColor.h"
#include "CColorRegistry.h"
#include "CNotificationCenter.h"
#include "CPreferences.h"
#include "HVNotificationObserver.h"

#include <gtest/gtest.h>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ColorRegistryTests {

namespace {

// Four-character codes serve as the group and colour ids in every test.
constexpr OSType kWindowGroup = sFourCharCode("WIND");
constexpr OSType kBackground = sFourCharCode("BGCo");

// A function-local static is built once on first use. The tests compare against it by value.
const CColor& sGrey() {
	static const CColor sColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f);
	return sColor;
}

// The colour is copied into the record, so a recorded notification keeps its value after the
// registry changes.
struct SReceivedNotification {
	const void* mSender;
	UInt32 mGroupID;
	UInt32 mColorID;
	CColor mColor;
};

// Records every colour change notification of one registry.
class SColorChangeRecorder : public HVNotificationObserver {
public:
	// The registry's address is passed as the sender to register for, so notifications from any
	// other registry are not delivered here.
	explicit SColorChangeRecorder(const CColorRegistry& registry) {
		registerNotificationObserverForNotificationCenter(CNotificationCenter::mStandard,
		                                                  CColorRegistry::getColorChangedNotificationName(), &registry);
	}
	// The info carries the colour as a pointer item. It is dereferenced and copied at once.
	void handleNotificationWithName(const CString&, const void* senderRef, const CDictionary& info) override {
		const CColor* color = static_cast<const CColor*>(*info.getItemRef(CString("color")));
		mReceived.push_back(
		    {senderRef, info.getUInt32(CString("groupID")), info.getUInt32(CString("colorID")), *color});
	}

	std::vector<SReceivedNotification> mReceived;
};

// Looking up an absent colour returns the given default itself (the same address), and the set
// starts with no colours and an empty name.
TEST(ColorRegistryTests, ANewRegistryAnswersTheDefaultAndLeavesAnEmptyCurrentSet) {
	CColorRegistry registry;
	const CColor* color = registry.getCurrentColorSet().getColor(kWindowGroup, kBackground, CColor::mClear);
	EXPECT_EQ(color, &CColor::mClear);
	EXPECT_EQ(registry.getCurrentColorSet().getColorCount(), 0u);
	EXPECT_TRUE(registry.getCurrentColorSet().getName().getLength() == 0);
}

// The recorder already holds exactly one notification when setColor returns, so posting happens
// within the call. The sender is the registry itself.
TEST(ColorRegistryTests, SetColorStoresOneColourAndPostsOneNotificationBeforeReturning) {
	CColorRegistry registry;
	SColorChangeRecorder recorder(registry);
	registry.setColor(kWindowGroup, kBackground, sGrey());

	EXPECT_EQ(registry.getCurrentColorSet().getColorCount(), 1u);
	EXPECT_EQ(*registry.getCurrentColorSet().getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
	ASSERT_EQ(recorder.mReceived.size(), 1u);
	EXPECT_EQ(recorder.mReceived[0].mSender, &registry);
	EXPECT_EQ(recorder.mReceived[0].mGroupID, kWindowGroup);
	EXPECT_EQ(recorder.mReceived[0].mColorID, kBackground);
	EXPECT_EQ(recorder.mReceived[0].mColor, sGrey());
}

TEST(ColorRegistryTests, AnotherRegistrysChangesAreNotReceived) {
	CColorRegistry registry;
	CColorRegistry other;
	SColorChangeRecorder recorder(registry);
	other.setColor(kWindowGroup, kBackground, sGrey());
	EXPECT_TRUE(recorder.mReceived.empty());
}

// The colour is set on the factory handle after it was added; the registry sees it because set
// copies share their colours. The later setColor changes only the current set, so the current set
// holds colours of its own, apart from both presets.
TEST(ColorRegistryTests, TheFirstCurrentSetCopiesTheFactoryPresetWhichLaterChangesLeaveAlone) {
	CColorRegistry registry;
	CColorSet factory = registry.addFactoryColorSet(7);
	factory.setColor(kWindowGroup, kBackground, sGrey());
	CColorSet user = registry.addUserColorSet(CString("Mine"));
	// addUserColorSet made the current set from the factory preset already.
	EXPECT_TRUE(user.hasSameColors(factory));

	CColor red(false, 1.0f, 0.0f, 0.0f, 1.0f);
	registry.setColor(kWindowGroup, kBackground, red);
	EXPECT_EQ(*registry.getCurrentColorSet().getColor(kWindowGroup, kBackground, CColor::mClear), red);
	EXPECT_EQ(*factory.getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
	EXPECT_EQ(*user.getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
}

// With no factory presets, the first current set comes from the first user preset read from the
// preference's "presets" array.
TEST(ColorRegistryTests, TheFirstCurrentSetCopiesTheFirstUserPresetWithoutFactoryPresets) {
	CColorRegistry registry;
	CColorSet user(CString("Loaded"));
	user.setColor(kWindowGroup, kBackground, sGrey());
	// A user preset from the preferences stands first.
	CPreferences::set(SPref("colorRegistryTestUserFirst"),
	                  CDictionary().set(CString("presets"), TNArray<CDictionary>(user.getDictionary())));
	CColorRegistry loaded(SPref("colorRegistryTestUserFirst"));
	EXPECT_EQ(*loaded.getCurrentColorSet().getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
}

// The factory preset is listed first even though it was added after the user preset. Asking
// without factory presets leaves it out.
TEST(ColorRegistryTests, GetColorSetsListsFactoryPresetsFirstOnlyWhenAsked) {
	CColorRegistry registry;
	registry.addUserColorSet(CString("User"));
	registry.addFactoryColorSet(1);

	TNArray<CColorSet> userOnly = registry.getColorSets(false);
	ASSERT_EQ(userOnly.getCount(), 1u);
	EXPECT_EQ(userOnly.getAt(0).getName(), CString("User"));

	TNArray<CColorSet> all = registry.getColorSets(true);
	ASSERT_EQ(all.getCount(), 2u);
	ASSERT_TRUE(all.getAt(0).getFactoryID().hasValue());
	EXPECT_EQ(*all.getAt(0).getFactoryID(), 1u);
	EXPECT_FALSE(all.getAt(1).getFactoryID().hasValue());
}

// Adding "CCCC" again with listing order 5 replaces its entry rather than adding a fourth. The
// list is then CCCC (5), AAAA (10), BBBB (20).
TEST(ColorRegistryTests, GroupsAreListedByListingOrderAndReplacedById) {
	CColorRegistry registry;
	registry.addColorGroup(sFourCharCode("CCCC"), 30);
	registry.addColorGroup(sFourCharCode("AAAA"), 10);
	registry.addColorGroup(sFourCharCode("BBBB"), 20);
	registry.addColorGroup(sFourCharCode("CCCC"), 5);

	TNArray<CColorGroup> groups = registry.getColorGroups();
	ASSERT_EQ(groups.getCount(), 3u);
	EXPECT_EQ(groups.getAt(0).getID(), sFourCharCode("CCCC"));
	EXPECT_EQ(groups.getAt(1).getID(), sFourCharCode("AAAA"));
	EXPECT_EQ(groups.getAt(2).getID(), sFourCharCode("BBBB"));
}

// Groups are posted by listing order, AAAA (1) before BBBB (2), whatever order they were added in.
// Within AAAA, a001 is absent from the chosen set and arrives as clear; a002 arrives as grey.
TEST(ColorRegistryTests, SetCurrentColorSetPostsEveryColourOfEveryGroupInOrderWithClearForMissingOnes) {
	CColorRegistry registry;
	CColorGroup second = registry.addColorGroup(sFourCharCode("BBBB"), 2);
	second.addColorID(sFourCharCode("b001"));
	CColorGroup first = registry.addColorGroup(sFourCharCode("AAAA"), 1);
	first.addColorID(sFourCharCode("a001"));
	first.addColorID(sFourCharCode("a002"));

	CColorSet chosen(CString("Chosen"));
	chosen.setColor(sFourCharCode("AAAA"), sFourCharCode("a002"), sGrey());
	SColorChangeRecorder recorder(registry);
	registry.setCurrentColorSet(chosen);

	ASSERT_EQ(recorder.mReceived.size(), 3u);
	EXPECT_EQ(recorder.mReceived[0].mColorID, sFourCharCode("a001"));
	EXPECT_EQ(recorder.mReceived[0].mColor, CColor::mClear);
	EXPECT_EQ(recorder.mReceived[1].mColorID, sFourCharCode("a002"));
	EXPECT_EQ(recorder.mReceived[1].mColor, sGrey());
	EXPECT_EQ(recorder.mReceived[2].mGroupID, sFourCharCode("BBBB"));
	EXPECT_EQ(recorder.mReceived[2].mColorID, sFourCharCode("b001"));
	EXPECT_TRUE(registry.getCurrentColorSet().hasSameColors(chosen));
}

// With no presets there is nothing to match. Once the user set "Same" (a copy of the grey current
// set) and the factory preset 3 both hold the same grey, the factory preset is returned.
TEST(ColorRegistryTests, FindColorSetWithCurrentColorsPrefersFactoryPresets) {
	CColorRegistry registry;
	registry.setColor(kWindowGroup, kBackground, sGrey());
	EXPECT_FALSE(registry.findColorSetWithCurrentColors().has_value());

	CColorSet user = registry.addUserColorSet(CString("Same"));
	CColorSet factory = registry.addFactoryColorSet(3);
	factory.setColor(kWindowGroup, kBackground, sGrey());
	std::optional<CColorSet> found = registry.findColorSetWithCurrentColors();
	ASSERT_TRUE(found.has_value());
	EXPECT_TRUE(found->getFactoryID().hasValue());
	(void)user;
}

// An empty set still writes its "colors" key, holding an empty array. A colour entry read with no
// group or colour id is filed under 0 and 0, and a missing name reads as empty.
TEST(ColorRegistryTests, AnEmptySetStoresAnEmptyColorsArrayAndIdlessColoursReadUnderKeyZero) {
	CDictionary stored = CColorSet(CString("Empty")).getDictionary();
	EXPECT_EQ(stored.getString(CString("name")), CString("Empty"));
	ASSERT_TRUE(stored.containsKey(CString("colors")));
	EXPECT_EQ(stored.getArrayOfDictionaries(CString("colors"), TNArray<CDictionary>()).getCount(), 0u);

	CDictionary colorInfo;
	colorInfo.set(CString("color"), sGrey().getDictionary());
	CDictionary info;
	info.set(CString("colors"), TNArray<CDictionary>(colorInfo));
	CColorSet read(info);
	EXPECT_EQ(*read.getColor(0, 0, CColor::mClear), sGrey());
	EXPECT_TRUE(read.getName().getLength() == 0);
}

// A number stored as the name and a string stored as "colors" are ignored, so the set reads as
// empty rather than failing.
TEST(ColorRegistryTests, AStoredSetOfWrongTypesReadsAsEmptyInsteadOfStopping) {
	CDictionary info;
	info.set(CString("name"), UInt32(5));
	info.set(CString("colors"), CString("not an array"));
	CColorSet read(info);
	EXPECT_TRUE(read.getName().getLength() == 0);
	EXPECT_EQ(read.getColorCount(), 0u);
}

TEST(ColorRegistryTests, ASetRoundTripsThroughItsStoredForm) {
	CColorSet set(CString("Round"));
	set.setColor(kWindowGroup, kBackground, sGrey());
	set.setColor(sFourCharCode("OTHR"), sFourCharCode("Colr"), CColor(false, 0.1f, 0.2f, 0.3f, 0.4f));
	CColorSet read(set.getDictionary());
	EXPECT_TRUE(read == set);
}

// A current set stored as an empty dictionary counts as none. The current set is then made on
// first use from the first user preset.
TEST(ColorRegistryTests, AnEmptyStoredCurrentSetMeansNoCurrentSet) {
	const SPref pref("colorRegistryTestEmptyCurrent");
	CColorSet user(CString("Preset"));
	user.setColor(kWindowGroup, kBackground, sGrey());
	CDictionary stored;
	stored.set(CString("presets"), TNArray<CDictionary>(user.getDictionary()));
	stored.set(CString("currentColorSet"), CDictionary());
	CPreferences::set(pref, stored);

	CColorRegistry registry(pref);
	// Made on first use from the first user preset, not from the empty form.
	EXPECT_EQ(*registry.getCurrentColorSet().getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
}

// The preference is removed first, so the write made by removeUserColorSet can be seen. Removing a
// set that matches no preset still rewrites the list with the one kept preset. A set named "Kept"
// with the same empty colours then matches and is removed.
TEST(ColorRegistryTests, RemovingASetThatIsNotAPresetRemovesNothingAndStillSaves) {
	const SPref pref("colorRegistryTestRemove");
	CColorRegistry registry(pref);
	registry.addUserColorSet(CString("Kept"));
	CPreferences::remove(pref);

	registry.removeUserColorSet(CColorSet(CString("Stranger")));
	EXPECT_EQ(registry.getColorSets(false).getCount(), 1u);
	CDictionary stored = CPreferences::getDictionary(pref);
	EXPECT_EQ(stored.getArrayOfDictionaries(CString("presets"), TNArray<CDictionary>()).getCount(), 1u);

	registry.removeUserColorSet(CColorSet(CString("Kept")));
	EXPECT_EQ(registry.getColorSets(false).getCount(), 0u);
}

// Factory presets are never written: the reloaded registry lists only "Saved", and the stored
// preset has no "factoryID" key.
TEST(ColorRegistryTests, SavingWritesUserPresetsAndTheCurrentSetButNeverFactoryPresets) {
	const SPref pref("colorRegistryTestSave");
	{
		CColorRegistry registry(pref);
		CColorSet factory = registry.addFactoryColorSet(9);
		factory.setColor(sFourCharCode("FACT"), sFourCharCode("Only"), sGrey());
		registry.setColor(kWindowGroup, kBackground, sGrey());
		registry.addUserColorSet(CString("Saved"));
	}
	CDictionary stored = CPreferences::getDictionary(pref);
	const TArray<CDictionary>& presets = stored.getArrayOfDictionaries(CString("presets"), TNArray<CDictionary>());
	ASSERT_EQ(presets.getCount(), 1u);
	EXPECT_EQ(presets.getAt(0).getString(CString("name")), CString("Saved"));
	EXPECT_FALSE(presets.getAt(0).containsKey(CString("factoryID")));
	ASSERT_TRUE(stored.containsKey(CString("currentColorSet")));

	CColorRegistry reloaded(pref);
	EXPECT_EQ(reloaded.getColorSets(true).getCount(), 1u);
	CColorSet current = reloaded.getCurrentColorSet();
	// The factory preset's colours were in the current set when it was saved.
	EXPECT_EQ(current.getColorCount(), 2u);
	EXPECT_EQ(*current.getColor(kWindowGroup, kBackground, CColor::mClear), sGrey());
}

// A registry built without a preference name keeps everything in memory.
TEST(ColorRegistryTests, ARegistryWithoutAPreferenceWritesNothing) {
	const SPref pref("colorRegistryTestNoStore");
	CColorRegistry registry;
	registry.setColor(kWindowGroup, kBackground, sGrey());
	registry.addUserColorSet(CString("Memory"));
	EXPECT_FALSE(CPreferences::hasValue(pref));
}

// Equality compares names, factory ids and colours. Two factory sets with different ids differ,
// and a factory set differs from a named set.
TEST(ColorRegistryTests, SetEqualityComparesNamesFactoryIdsAndColours) {
	CColorSet a(CString("Name"));
	CColorSet b(CString("Name"));
	EXPECT_TRUE(a == b);
	b.setColor(kWindowGroup, kBackground, sGrey());
	EXPECT_FALSE(a == b);
	EXPECT_FALSE(CColorSet(UInt32(1)) == CColorSet(UInt32(2)));
	EXPECT_FALSE(CColorSet(UInt32(1)) == CColorSet(CString()));
	// Copies share their colours.
	CColorSet copy = a;
	copy.setColor(kWindowGroup, kBackground, sGrey());
	EXPECT_TRUE(a.hasSameColors(b));
}

} // namespace
} // namespace ColorRegistryTests
