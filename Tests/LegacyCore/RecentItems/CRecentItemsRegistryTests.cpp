// The recent-items registry: order, duplicates, the maximum, missing files,
// the preference "recentItems" and the 'RIGU' broadcasts. Each test runs in a
// process of its own, so each starts with an unloaded registry and empty
// preferences.
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CPreferences.h"
#include "CRecentItemsItem.h"
#include "CRecentItemsRegistry.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CRecentItemsRegistryTests {

namespace {

// kOther is registered only in some tests; in UnknownCategoriesChangeNothing it stays
// unregistered.
constexpr OSType kDocs = sFourCharCode("Docs");
constexpr OSType kOther = sFourCharCode("Othr");
// The preference key that the registry reads and writes; the tests read it back through
// CPreferences.
const SPref kRecentItemsPref("recentItems");

// A file that exists, in the test's own folder.
CFileX sMakeFile(const std::string& name) {
	// The folder sits under the test's temporary folder, so files from one test never reach
	// another. create_directories does nothing if the folder already exists.
	std::string folder = sTestTemporaryFolder() + "/documents";
	std::filesystem::create_directories(folder);
	std::string path = folder + "/" + name;
	// The file gets content so that it exists on disk, since the registry drops items whose files
	// are missing.
	sWriteFile(path, "session");
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

void sDeleteFile(const CFileX& file) {
	// The return value of std::remove is ignored; a file that is already gone simply stays gone.
	std::remove(file.getPath().getCString());
}

// Reads the count first, then each name by index, so the vector follows registry order with the
// most recent item at the front.
std::vector<std::string> sItemNames(OSType id) {
	std::vector<std::string> names;
	UInt32 count = CRecentItemsRegistry::getItemCount(id);
	for (UInt32 i = 0; i < count; i++)
		names.push_back(sUTF8(CRecentItemsRegistry::getItemNameAtIndex(id, i)));
	return names;
}

// Collects the category parameter of every 'RIGU' broadcast.
class CBroadcastReceiver : public CEventHandler {
public:
	CBroadcastReceiver() {
		// Registers for custom-class events of kRecentItemsChangedEventKind. The receiver lives on
		// the test's stack, so it records only broadcasts made during that test.
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kRecentItemsChangedEventKind), this);
	}

	// Reads the category parameter as a UInt32 of sizeof(OSType) bytes and keeps it as an OSType.
	// It returns 0 for every event.
	UInt64 handleEvent(CEvent* event) override {
		mCategories.push_back(
		    OSType(event->getParameter(kRecentItemsCategoryParameter, kEventParameterTypeUInt32, sizeof(OSType))));
		return 0;
	}

	std::vector<OSType> mCategories;
};

} // namespace

// The receiver exists before addCategory, yet it records three entries for three addItem calls, so
// adding the category broadcast nothing here.
TEST(CRecentItemsRegistry, AddingPutsTheFileFirstOnce) {
	CBroadcastReceiver receiver;
	CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
	CFileX a = sMakeFile("a.session");
	CFileX b = sMakeFile("b.session");
	CRecentItemsRegistry::addItem(kDocs, a);
	CRecentItemsRegistry::addItem(kDocs, b);
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"b.session", "a.session"}));

	// The same document again: one item, moved to the front.
	CRecentItemsRegistry::addItem(kDocs, CFileX(a));
	// The repeat was passed as a copy, CFileX(a), so the duplicate is found by file equality and
	// not by object identity.
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"a.session", "b.session"}));
	EXPECT_TRUE(CRecentItemsRegistry::getItemFileAtIndex(kDocs, 0) == a);
	EXPECT_EQ(receiver.mCategories, (std::vector<OSType>{kDocs, kDocs, kDocs}));
}

// Eleven files, file0 to file10, against a maximum of ten. The oldest, file0, is dropped and file1
// becomes the last item.
TEST(CRecentItemsRegistry, TrimmedToTheMaximum) {
	CBroadcastReceiver receiver;
	CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
	for (int i = 0; i <= 10; i++)
		CRecentItemsRegistry::addItem(kDocs, sMakeFile("file" + std::to_string(i)));
	// The eleventh document drops the oldest.
	std::vector<std::string> names = sItemNames(kDocs);
	ASSERT_EQ(names.size(), 10u);
	EXPECT_EQ(names.front(), "file10");
	EXPECT_EQ(names.back(), "file1");

	// Clearing here leaves only broadcasts caused by the shrink; none are expected.
	receiver.mCategories.clear();
	// Lowering the maximum trims the list at once, keeping the three most recent items.
	CRecentItemsRegistry::setMaxItemsCount(3);
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"file10", "file9", "file8"}));
	EXPECT_TRUE(receiver.mCategories.empty());
	// With the maximum at 3, file11 pushes out file8.
	CRecentItemsRegistry::addItem(kDocs, sMakeFile("file11"));
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"file11", "file10", "file9"}));
	CDictionary stored = CPreferences::getDictionary(kRecentItemsPref);
	// The new maximum is stored in the preference under "maxItemsCount".
	EXPECT_EQ(stored.getUInt32(CString("maxItemsCount")), 3u);
}

TEST(CRecentItemsRegistry, MissingFilesAreDropped) {
	CRecentItemsRegistry::addCategory(kDocs, CString("Documents"));
	CFileX a = sMakeFile("a.session");
	CFileX b = sMakeFile("b.session");
	CRecentItemsRegistry::addItem(kDocs, a);
	CRecentItemsRegistry::addItem(kDocs, b);
	// b is the front item when it is deleted.
	sDeleteFile(b);

	// Gone at the next read, and from the preference at the next save.
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kDocs), 1u);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getItemNameAtIndex(kDocs, 0)), "a.session");
	// Counts the items stored for the first category in the preference. A missing key reads as an
	// empty array, giving 0.
	auto storedItemCount = [] {
		CDictionary stored = CPreferences::getDictionary(kRecentItemsPref);
		const TArray<CDictionary>& categories = stored.getArrayOfDictionaries(CString("items"), TNArray<CDictionary>());
		return categories.getAt(0).getArrayOfDictionaries(CString("items"), TNArray<CDictionary>()).getCount();
	};
	// Still 2: reading dropped b in memory but did not rewrite the preference.
	EXPECT_EQ(storedItemCount(), 2u);
	CRecentItemsRegistry::addItem(kDocs, sMakeFile("c.session"));
	// The save that follows addItem writes c and a: b is gone and c is new, so the stored count
	// stays 2.
	EXPECT_EQ(storedItemCount(), 2u);
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"c.session", "a.session"}));

	// A file that vanishes between a count and a read gives the fallbacks.
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getItemNameAtIndex(kDocs, 5)), "");
	// Index 5 is past the two items, so the name is empty and the file does not exist.
	EXPECT_FALSE(CRecentItemsRegistry::getItemFileAtIndex(kDocs, 5).exists());
}

// Adding an existing ID renames that category. Its place, set by the first add, and its items both
// stay.
TEST(CRecentItemsRegistry, CategoriesAreRenamedInPlace) {
	CRecentItemsRegistry::addCategory(kOther, CString("Other"));
	CRecentItemsRegistry::addCategory(kDocs, CString("Docs"));
	CRecentItemsRegistry::addItem(kDocs, sMakeFile("a.session"));
	CRecentItemsRegistry::addCategory(kOther, CString("Others"));
	CRecentItemsRegistry::addCategory(kDocs, CString("Documents"));

	ASSERT_EQ(CRecentItemsRegistry::getCategoryCount(), 2u);
	EXPECT_EQ(CRecentItemsRegistry::getCategoryIDAtIndex(0), kOther);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getCategoryNameAtIndex(0)), "Others");
	EXPECT_EQ(CRecentItemsRegistry::getCategoryIDAtIndex(1), kDocs);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getCategoryNameAtIndex(1)), "Documents");
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"a.session"}));

	// An index past the categories gives ID 0 and an empty name.
	EXPECT_EQ(CRecentItemsRegistry::getCategoryIDAtIndex(2), 0u);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getCategoryNameAtIndex(2)), "");
}

TEST(CRecentItemsRegistry, RemovingAnnouncesTheCategory) {
	CBroadcastReceiver receiver;
	CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
	CRecentItemsRegistry::addCategory(kOther, CString::mEmpty);
	CRecentItemsRegistry::addItem(kDocs, sMakeFile("a.session"));
	CRecentItemsRegistry::addItem(kOther, sMakeFile("b.session"));
	// Clearing drops the broadcasts from the two adds, leaving only the removals.
	receiver.mCategories.clear();

	CRecentItemsRegistry::removeAllItems(kDocs);
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kDocs), 0u);
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kOther), 1u);
	CRecentItemsRegistry::removeAllItemsOfAllCategories();
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kOther), 0u);
	// removeAllItems announces its own category, and removeAllItemsOfAllCategories sends a single
	// kRecentItemsAllCategories broadcast, not one per category.
	EXPECT_EQ(receiver.mCategories, (std::vector<OSType>{kDocs, kRecentItemsAllCategories}));

	// Emptied categories are stored without "items".
	CDictionary stored = CPreferences::getDictionary(kRecentItemsPref);
	const TArray<CDictionary>& categories = stored.getArrayOfDictionaries(CString("items"), TNArray<CDictionary>());
	// Both categories are still stored after being emptied; the first is kDocs, the first one
	// added.
	ASSERT_EQ(categories.getCount(), 2u);
	EXPECT_FALSE(categories.getAt(0).containsKey(CString("items")));
}

TEST(CRecentItemsRegistry, UnknownCategoriesChangeNothing) {
	CBroadcastReceiver receiver;
	CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
	// (Arrays in dictionaries compare by identity: compare the stored file.)
	std::string preferencesPath = sTestTemporaryFolder() + "/XDG_CONFIG_HOME/Orvalis/Orvalis.plist";
	// Keeps the stored file's bytes so that any write made by the calls below shows up as a
	// difference.
	std::string before = sReadFile(preferencesPath);

	// kOther was never added, so neither call stores or broadcasts anything.
	CRecentItemsRegistry::addItem(kOther, sMakeFile("a.session"));
	CRecentItemsRegistry::removeAllItems(kOther);
	EXPECT_TRUE(receiver.mCategories.empty());
	EXPECT_EQ(sReadFile(preferencesPath), before);
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kOther), 0u);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getItemNameAtIndex(kOther, 0)), "");
	CFileX noFile = CRecentItemsRegistry::getItemFileAtIndex(kOther, 0);
	// The fallback file for a missing item is the value of CFileX::getTemporaryFile(), and it does
	// not exist.
	EXPECT_TRUE(noFile == CFileX::getTemporaryFile());
	EXPECT_FALSE(noFile.exists());
}

// A preference as an earlier run wrote it: item data under "bookmarkData" or
// the older "alias", one of them naming a file that is gone.
TEST(CRecentItemsRegistry, LoadsThePreference) {
	CFileX a = sMakeFile("a.session");
	CFileX b = sMakeFile("b.session");
	CFileX gone = sMakeFile("gone.session");
	CDictionary aliasItem;
	// b's bookmark data is stored under the older key "alias" to check that this form still loads.
	aliasItem.set(CString("alias"), CRecentItemsItem(b).getInfo().getData(CString("bookmarkData")));
	TNArray<CDictionary> items;
	items.add(CRecentItemsItem(a).getInfo());
	items.add(aliasItem);
	// The info for gone is taken while the file exists, and the file is deleted just after, so the
	// stored item names a missing file.
	items.add(CRecentItemsItem(gone).getInfo());
	sDeleteFile(gone);
	CDictionary category;
	category.set(CString("ID"), kDocs);
	category.set(CString("name"), CString("Documents"));
	category.set(CString("items"), items);
	CDictionary stored;
	stored.set(CString("maxItemsCount"), UInt32(5));
	stored.set(CString("items"), TNArray<CDictionary>(category));
	// The preference is set before any registry call, and each test starts with the registry
	// unloaded, so the first call below loads this value.
	ASSERT_EQ(CPreferences::set(kRecentItemsPref, stored), 0u);

	ASSERT_EQ(CRecentItemsRegistry::getCategoryCount(), 1u);
	EXPECT_EQ(CRecentItemsRegistry::getCategoryIDAtIndex(0), kDocs);
	EXPECT_EQ(sUTF8(CRecentItemsRegistry::getCategoryNameAtIndex(0)), "Documents");
	// gone is dropped, and b is read from its "alias" entry.
	EXPECT_EQ(sItemNames(kDocs), (std::vector<std::string>{"a.session", "b.session"}));

	// Written back with "bookmarkData" only, keeping the maximum of 5.
	CRecentItemsRegistry::addCategory(kDocs, CString("Documents"));
	// The addCategory call just before this line made the registry save, so this reads the
	// rewritten form.
	CDictionary saved = CPreferences::getDictionary(kRecentItemsPref);
	EXPECT_EQ(saved.getUInt32(CString("maxItemsCount")), 5u);
	const TArray<CDictionary>& savedItems = saved.getArrayOfDictionaries(CString("items"), TNArray<CDictionary>())
	                                            .getAt(0)
	                                            .getArrayOfDictionaries(CString("items"), TNArray<CDictionary>());
	// Two items are written; the missing gone.session is not written back.
	ASSERT_EQ(savedItems.getCount(), 2u);
	for (const CDictionary& item : savedItems) {
		EXPECT_TRUE(item.containsKey(CString("bookmarkData")));
		EXPECT_FALSE(item.containsKey(CString("alias")));
	}
}

// The stored form as the platform's property-list reader sees it.
TEST(CRecentItemsRegistry, StoredFormReadByPlistlib) {
	// Reads the stored file with an independent property-list reader to check the stored types,
	// not only the registry's own reading.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to read the preferences file";
	CRecentItemsRegistry::addCategory(kDocs, CString("Documents"));
	CRecentItemsRegistry::addItem(kDocs, sMakeFile("a.session"));

	// Prints the maximum, whether the stored ID equals the expected value, the name, the number of
	// items, and the Python type name of the first item's bookmarkData.
	std::string script = "import plistlib,sys\n"
	                     "p=plistlib.load(open(sys.argv[1],'rb'))['recentItems']\n"
	                     "c=p['items'][0]\n"
	                     "print(p['maxItemsCount'], c['ID'] == 0x446f6373, c['name'], len(c['items']),"
	                     " type(c['items'][0]['bookmarkData']).__name__)\n";
	std::string output;
	ASSERT_EQ(sRunTool({"python3", "-c", script, sTestTemporaryFolder() + "/XDG_CONFIG_HOME/Orvalis/Orvalis.plist"}, "",
	                   &output),
	          0);
	// No maximum was set in this test, so 10 is the default that gets stored. "bytes" shows that
	// bookmarkData is stored as data.
	EXPECT_EQ(output, "10 True Documents 1 bytes\n");
}

TEST(CRecentItemsRegistry, DamagedPreferenceReadsAsEmpty) {
	CDictionary stored;
	// Strings where a number and an array belong; the registry reads them as absent.
	stored.set(CString("maxItemsCount"), CString("many"));
	stored.set(CString("items"), CString("none"));
	ASSERT_EQ(CPreferences::set(kRecentItemsPref, stored), 0u);
	EXPECT_EQ(CRecentItemsRegistry::getCategoryCount(), 0u);

	CRecentItemsRegistry::addCategory(kDocs, CString::mEmpty);
	for (int i = 0; i <= 10; i++)
		CRecentItemsRegistry::addItem(kDocs, sMakeFile("file" + std::to_string(i)));
	// Eleven adds leave ten items, so the damaged "maxItemsCount" fell back to the default of 10.
	EXPECT_EQ(CRecentItemsRegistry::getItemCount(kDocs), 10u);
}
} // namespace CRecentItemsRegistryTests
