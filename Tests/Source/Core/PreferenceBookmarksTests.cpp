// Bookmarks held in the preferences (recent documents, the destination
// folders of presets and of the last settings): however many of them are
// stale, all the searches by identity of a process examine no more entries
// together than the preferences' one bound, while a record that moved is still
// found by identity.
#include "BookmarkData.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CRecentItemsRegistry.h"
#include "Preferences.h"
#include "SSettingsTestSupport.h"

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PreferenceBookmarksTests {

namespace {

class PreferenceBookmarksTest : public SSettingsTest {};

constexpr OSType kDocuments = sFourCharCode("Docs");

// Writes the application's preferences file with plistlib: "recentItems" with
// one record of a document that has moved since, then `stale` records of
// documents that are gone, and as many presets whose destination folders are
// gone. Every stale path lies in a folder that is gone, beside a crowded one,
// so that each search by identity walks the crowd.
void sWriteStalePreferences(const std::string& folder, int stale) {
	std::string script = R"(import os, plistlib, sys
folder, stale, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(folder + '/crowd', exist_ok=True)
for i in range(1500):
    open('%s/crowd/f%04d' % (folder, i), 'wb').close()
def record(path, device, inode, directory):
    return plistlib.dumps({'magic': 'Orvalis bookmark', 'version': 1, 'path': path, 'device': device,
                           'inode': inode, 'directory': directory}, fmt=plistlib.FMT_BINARY)
moved = folder + '/Moved.ovcf'
open(moved, 'wb').write(b'session')
status = os.stat(moved)
documents = [{'bookmarkData': record(moved, status.st_dev, status.st_ino, False)}]
os.rename(moved, folder + '/crowd/Moved.ovcf')
device = os.stat(folder).st_dev
for i in range(stale):
    documents.append({'bookmarkData': record('%s/gone-%d/Doc.ovcf' % (folder, i), device, 0x7FFF0000 + i, False)})
presets = [{'name': 'Preset %d' % i, 'destinationOption': 2,
            'destinationBookmarkData': record('%s/gone-folder-%d/out' % (folder, i), device, 0x7FFE0000 + i, True)}
           for i in range(stale)]
preferences = {'recentItems': {'maxItemsCount': 10000,
                               'items': [{'ID': 0x446F6373, 'name': '', 'items': documents}]},
               'DBMediaObjectConvertSettingsPresets': presets}
with open(out, 'wb') as f:
    plistlib.dump(preferences, f)
)";
	std::string path = Platform::Preferences::getDomainFilePath(u"");
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::string output;
	ASSERT_TRUE(sHasTool("python3")) << "python3's plistlib writes the preferences";
	ASSERT_EQ(sRunTool({"python3", "-c", script, folder, std::to_string(stale), path}, "", &output), 0) << output;
	Platform::Preferences::resetForTesting();
}

} // namespace

// Each stale record read from the preferences used to be searched for with
// a bound of its own: 20 recent documents cost some 200,000 file system
// calls, and 3,000 held the first window back for well over a minute.
TEST_F(PreferenceBookmarksTest, StaleRecordsOfTheWholePreferencesShareOneBound) {
	std::string folder = sFreshTestFolder();
	constexpr int kStale = 40;
	sWriteStalePreferences(folder, kStale);
	ASSERT_FALSE(HasFatalFailure());
	std::size_t before = Platform::getBookmarkSearchedEntryTotal();

	// The recent documents: the moved one is found where it went, the gone
	// ones are dropped.
	ASSERT_EQ(CRecentItemsRegistry::getItemCount(kDocuments), 1u);
	EXPECT_EQ(CRecentItemsRegistry::getItemFileAtIndex(kDocuments, 0).getPath(),
	          CString((folder + "/crowd/Moved.ovcf").c_str()));
	// The presets, each without its gone destination (no folder at all).
	ASSERT_EQ(CMediaAssetProcessSettingsPreset::getPresetCount(), UInt32(kStale));
	for (UInt32 i = 0; i < UInt32(kStale); i++)
		EXPECT_EQ(CMediaAssetProcessSettingsPreset::getPresetAtIndex(i)->mDestFolder.getURL().getCFURLRef(), nullptr)
		    << i;

	std::size_t examined = Platform::getBookmarkSearchedEntryTotal() - before;
	// Each search walks the crowd of 1,500 entries: 80 of them would examine
	// some 120,000.
	EXPECT_GT(examined, 1500u);
	EXPECT_LE(examined, Platform::kBookmarkPreferencesSearchEntryLimit);
	EXPECT_LE(Platform::BookmarkSearchBudget::getPreferencesBudget().getSearchedEntryCount(),
	          Platform::kBookmarkPreferencesSearchEntryLimit);
}

} // namespace PreferenceBookmarksTests
