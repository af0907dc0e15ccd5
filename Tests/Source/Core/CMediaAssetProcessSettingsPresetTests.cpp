// The presets: loading from "DBMediaObjectConvertSettingsPresets", the order
// by name, creating, renaming, changing and removing (each stored at once),
// and finding by name.
#include "CMediaAssetProcessSettingsPreset.h"

#include "CArchiveDocument.h"
#include "CPreferencesX.h"
#include "Preferences.h"
#include "SSettingsTestSupport.h"

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetProcessSettingsPresetTests {

namespace {

// Each test expects an empty preset store to begin with, as the first test checks, so what one
// test creates or stores must not show up in the next.
class CMediaAssetProcessSettingsPresetTest : public SSettingsTest {};

// Names of the loaded presets in the list's own order, as UTF-8, so one expectation checks both
// the sort and the content.
std::vector<std::string> sPresetNames() {
	std::vector<std::string> names;
	for (UInt32 i = 0; i < CMediaAssetProcessSettingsPreset::getPresetCount(); i++)
		names.push_back(sUTF8(CMediaAssetProcessSettingsPreset::getPresetAtIndex(i)->getName()));
	return names;
}

// Names as written to the preferences, read back from the stored array; an entry without a name
// key shows up as "(none)" rather than matching an expected name.
std::vector<std::string> sStoredNames() {
	std::vector<std::string> names;
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	for (UInt32 i = 0; i < stored.getCount(); i++)
		names.push_back(sUTF8(stored.getDictionaryAtIndex(i).getString(CString("name"), CString("(none)"))));
	return names;
}

// Creates a preset and names it; naming moves it into its sorted place and stores the list, so
// after each call both lists are in order.
CMediaAssetProcessSettingsPreset* sCreate(const char* name) {
	CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
	preset->setName(CString(name));
	return preset;
}

} // namespace

// With nothing stored, every lookup comes back empty: a count of 0, no match by name and null for
// index 0.
TEST_F(CMediaAssetProcessSettingsPresetTest, WithoutStoredPresetsThereAreNone) {
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetCount(), 0u);
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("MP3")), nullptr);
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(0), nullptr);
	CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
	// Removing from the empty list writes nothing, so the preference key is still absent
	// afterwards.
	EXPECT_FALSE(CPreferences::hasValue(kMediaAssetProcessSettingsPresetsPref));
}

// Builds the stored array the way the presets write it: each entry is a settings dictionary with a
// "name" key added.
TEST_F(CMediaAssetProcessSettingsPresetTest, StoredPresetsLoadSortedAndAreFoundByName) {
	CArrayX stored;
	for (const char* name : {"WAVE 24", "AIFF", "mp3 small"}) {
		CMediaAssetProcessSettings settings;
		// Only AIFF normalises, so the preset found by that name can be told apart by its fields.
		settings.mNormalizeEnabled = std::string(name) == "AIFF";
		CArchiveDocument document;
		CDictionaryX dictionary = settings.toDictionary(document);
		dictionary.set(CString("name"), CString(name));
		stored += dictionary;
	}
	// A preset without a name, and an entry that is no dictionary.
	stored += CDictionaryX();
	(void)CPreferencesX::set(kMediaAssetProcessSettingsPresetsPref, stored);

	// Sorted without regard to case: in plain byte order "WAVE 24" (W is 87) would come before
	// "mp3 small" (m is 109), yet here it comes last; the nameless entry comes first.
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"", "AIFF", "mp3 small", "WAVE 24"}));
	CMediaAssetProcessSettingsPreset* aiff = CMediaAssetProcessSettingsPreset::findPresetByName(CString("AIFF"));
	ASSERT_NE(aiff, nullptr);
	EXPECT_TRUE(aiff->mNormalizeEnabled);
	// Finding is case-sensitive even though sorting is not, so "aiff" finds nothing.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("aiff")), nullptr);
	// Lookups return the list's own objects, so the pointer equals the one at sorted index 3.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("WAVE 24")),
	          CMediaAssetProcessSettingsPreset::getPresetAtIndex(3));
	// getPresetWithName answers like findPresetByName here, also taking case into account.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetWithName(CString("AIFF")), aiff);
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetWithName(CString("aiff")), nullptr);
}

TEST_F(CMediaAssetProcessSettingsPresetTest, CreatedPresetsAreStoredAndKeptInOrder) {
	// Created in reverse order, yet both the in-memory and the stored lists come out sorted.
	sCreate("Zebra");
	sCreate("Alpha");
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Alpha", "Zebra"}));
	EXPECT_EQ(sStoredNames(), (std::vector<std::string>{"Alpha", "Zebra"}));

	CMediaAssetProcessSettings settings;
	settings.mLimitFilenameLength = true;
	settings.mNamingOption = 3;
	settings.mDestFolder = sMakeFolder("presets");
	// Changing a preset's settings stores the whole list at once, which is read back below without
	// any explicit save.
	CMediaAssetProcessSettingsPreset::findPresetByName(CString("Zebra"))->setSettings(settings);
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	ASSERT_EQ(stored.getCount(), 2u);
	// Index 1 is Zebra because the stored array follows the sorted order.
	CDictionaryX zebra = stored.getDictionaryAtIndex(1);
	EXPECT_TRUE(zebra.getBool(CString("limitFilenameLengthEnabled")));
	EXPECT_EQ(zebra.getUInt16(CString("namingOption")), 3u);
	// The stored dictionary reads back as a record equal to the preset itself; the cast compiles
	// because a preset is a processing settings record.
	EXPECT_TRUE(CMediaAssetProcessSettings(zebra) ==
	            *static_cast<CMediaAssetProcessSettings*>(CMediaAssetProcessSettingsPreset::getPresetAtIndex(1)));

	// The stored list as plistlib reads the preferences file.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	// Alpha was never changed, so it shows the default naming option 1 next to Zebra's 3.
	EXPECT_EQ(sPlistlibRepr(Platform::Preferences::getDomainFilePath(u""),
	                        "[(p['name'], p['namingOption']) for p in v['DBMediaObjectConvertSettingsPresets']]"),
	          "[('Alpha', 1), ('Zebra', 3)]");
}

// A renamed preset used to stay where it was until another preset was
// created, so an index taken from a freshly sorted list named another preset.
TEST_F(CMediaAssetProcessSettingsPresetTest, RenamingMovesThePresetToItsPlaceAtOnce) {
	sCreate("Beta");
	sCreate("Gamma");
	// Index 1 is Gamma, the later of the two names.
	CMediaAssetProcessSettingsPreset* renamed = CMediaAssetProcessSettingsPreset::getPresetAtIndex(1);
	renamed->setName(CString("Alpha"));
	// Renaming Gamma to Alpha moves it to index 0 at once, and the stored list follows.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(0), renamed);
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Alpha", "Beta"}));
	EXPECT_EQ(sStoredNames(), (std::vector<std::string>{"Alpha", "Beta"}));

	// A new preset has no name yet: it comes first until named.
	CMediaAssetProcessSettingsPreset* created = CMediaAssetProcessSettingsPreset::createPreset();
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(0), created);
	created->setName(CString("Delta"));
	// Once named Delta, the new preset moves after Beta.
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Alpha", "Beta", "Delta"}));
}

TEST_F(CMediaAssetProcessSettingsPresetTest, RemovingIndexZeroRemovesTheFirstByName) {
	sCreate("Second");
	sCreate("First");
	sCreate("Third");
	// Index 0 means the first in sorted order, First, not the first one created, Second.
	CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
	EXPECT_EQ(sPresetNames(), (std::vector<std::string>{"Second", "Third"}));
	EXPECT_EQ(sStoredNames(), (std::vector<std::string>{"Second", "Third"}));
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("First")), nullptr);
	// Out of range: nothing.
	CMediaAssetProcessSettingsPreset::removePresetAtIndex(2);
	// Index 2 is past the end of the two remaining presets, so the count stays 2.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetCount(), 2u);
}

TEST_F(CMediaAssetProcessSettingsPresetTest, PresetsOfEqualNamesKeepTheOrderTheyWereAddedIn) {
	CMediaAssetProcessSettingsPreset* first = sCreate("Same");
	first->mNamingOption = 2;
	CMediaAssetProcessSettingsPreset* second = sCreate("Same");
	sCreate("Other");
	// "Other" sorts first; the two "Same" presets follow in creation order, and find returns the
	// earlier one.
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(1), first);
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(2), second);
	EXPECT_EQ(CMediaAssetProcessSettingsPreset::findPresetByName(CString("Same")), first);
}
} // namespace CMediaAssetProcessSettingsPresetTests
