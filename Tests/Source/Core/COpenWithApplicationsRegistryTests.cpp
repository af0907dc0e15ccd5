// The open-with applications: the stored list "openWithApplications",
// applications that are gone since, additions with their 'OWAA' broadcast,
// and desktop-entry ids and files.
#include "COpenWithApplicationsRegistry.h"

#include "BookmarkData.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "CMediaAssetProcessSettings.h"
#include "CPreferencesX.h"
#include "Preferences.h"
#include "SSettingsTestSupport.h"

#include <filesystem>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace COpenWithApplicationsRegistryTests {

namespace {

class COpenWithApplicationsRegistryTest : public SSettingsTest {};

// Lists the registry's applications by name in order, so a test compares the whole loaded list at
// once.
std::vector<std::string> sApplicationNames() {
	std::vector<std::string> names;
	for (UInt32 i = 0; i < COpenWithApplicationsRegistry::getOpenWithApplicationCount(); i++)
		names.push_back(sUTF8(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(i)->getName()));
	return names;
}

// The raw bytes of the text without a terminator, the form in which a desktop-entry id is stored.
CData sText(const std::string& text) {
	return CData(text.data(), UInt32(text.size()));
}

// Stores the values as the preference, as an earlier run left it.
void sStore(const std::vector<CData>& values) {
	// Each value is appended as one array element, in order.
	CArrayX stored;
	for (const CData& value : values)
		stored += value;
	(void)CPreferencesX::set(kOpenWithApplicationsPref, stored);
}

// Reads the preference itself rather than the registry, so a test sees what was written and when.
std::vector<CData> sStoredValues() {
	std::vector<CData> values;
	CArrayX stored = CPreferencesX::getArrayX(kOpenWithApplicationsPref);
	for (UInt32 i = 0; i < stored.getCount(); i++)
		values.push_back(stored.getDataAtIndex(i));
	return values;
}

// Keeps the object parameter of each application-added event, so a test can compare it with the
// address of the caller's folder.
class CAddedReceiver : public CEventHandler {
public:
	CAddedReceiver() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kOpenWithApplicationAddedEventKind),
		                                         this);
	}
	UInt64 handleEvent(CEvent* event) override {
		mFolders.push_back(event->getObjectParameter(kOpenWithApplicationParameter));
		return 0;
	}
	std::vector<void*> mFolders;
};

} // namespace

// Reading the empty registry does not create the preference, and new process settings have no
// open-with application.
TEST_F(COpenWithApplicationsRegistryTest, WithoutAStoredListThereAreNoApplications) {
	EXPECT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationCount(), 0u);
	EXPECT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0), nullptr);
	EXPECT_EQ(CMediaAssetProcessSettings().mOpenWithApp, nullptr);
	EXPECT_FALSE(CPreferences::hasValue(kOpenWithApplicationsPref));
}

// Six stored values: an installed id, an id never installed, a bookmark to an entry file, an id
// uninstalled after storing, text that names no application, and empty data. Only the installed id
// and the bookmarked file are loaded, the file under its file name.
TEST_F(COpenWithApplicationsRegistryTest, ApplicationsGoneSinceTheyWereStoredAreDroppedOnLoad) {
	sInstallApplication("org.orvalis.Player.desktop");
	sInstallApplication("org.orvalis.Editor.desktop");
	std::string entryFolder = sTestTemporaryFolder() + "/entries";
	std::filesystem::create_directories(entryFolder);
	std::string entryFile = entryFolder + "/viewer.desktop";
	sWriteFile(entryFile, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %F\n");
	CData entryBookmark = CURLX(CString(entryFile.c_str()), false, CURLX::kPathStylePOSIX).getFilesystemBookmarkData();
	ASSERT_TRUE(Platform::isBookmarkData(entryBookmark.getBytes(), entryBookmark.getLength()));
	sStore({sText("org.orvalis.Player.desktop"), sText("org.orvalis.Gone.desktop"), entryBookmark,
	        sText("org.orvalis.Editor.desktop"), sText("not an application"), CData()});
	// Uninstalling after storing shows that the check happens when the list is loaded, not when it
	// is stored.
	sUninstallApplication("org.orvalis.Editor.desktop");

	EXPECT_EQ(sApplicationNames(), (std::vector<std::string>{"org.orvalis.Player.desktop", "viewer.desktop"}));
	EXPECT_EQ(sUTF8(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(1)->getPath()), entryFile);
	// Until the next addition the stored list stays as it was.
	EXPECT_EQ(sStoredValues().size(), 6u);

	// An addition rewrites the preference from the loaded list plus the new entry: three values,
	// the file still stored as a bookmark and the ids as text.
	sInstallApplication("org.orvalis.Recorder.desktop");
	COpenWithApplicationsRegistry::addOpenWithApplication(
	    COpenWithApplicationsRegistry::makeApplicationFolder(CString("org.orvalis.Recorder.desktop")));
	std::vector<CData> stored = sStoredValues();
	ASSERT_EQ(stored.size(), 3u);
	EXPECT_TRUE(stored[0] == sText("org.orvalis.Player.desktop"));
	EXPECT_TRUE(Platform::isBookmarkData(stored[1].getBytes(), stored[1].getLength()));
	EXPECT_TRUE(stored[2] == sText("org.orvalis.Recorder.desktop"));
}

// The bookmark still finds the entry file after a rename within its folder, and the application
// then takes the new file name.
TEST_F(COpenWithApplicationsRegistryTest, AnEntryFileThatMovedIsFoundByItsBookmark) {
	std::string entryFolder = sTestTemporaryFolder() + "/entries";
	std::filesystem::create_directories(entryFolder);
	std::string entryFile = entryFolder + "/viewer.desktop";
	sWriteFile(entryFile, "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %F\n");
	sStore({CURLX(CString(entryFile.c_str()), false, CURLX::kPathStylePOSIX).getFilesystemBookmarkData()});
	std::filesystem::rename(entryFile, entryFolder + "/renamed.desktop");

	EXPECT_EQ(sApplicationNames(), (std::vector<std::string>{"renamed.desktop"}));
	EXPECT_TRUE(COpenWithApplicationsRegistry::applicationExists(
	    *COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0)));
}

// Adding the same folder twice lists it twice and stores it twice. The event carries the caller's
// folder object, not the copy the registry lists.
TEST_F(COpenWithApplicationsRegistryTest, AddingTwiceListsTwiceAndBroadcastsTheCallersObject) {
	sInstallApplication("org.orvalis.Player.desktop");
	CAddedReceiver receiver;
	CFolderX application = COpenWithApplicationsRegistry::makeApplicationFolder(CString("org.orvalis.Player.desktop"));
	COpenWithApplicationsRegistry::addOpenWithApplication(application);
	COpenWithApplicationsRegistry::addOpenWithApplication(application);

	EXPECT_EQ(sApplicationNames(),
	          (std::vector<std::string>{"org.orvalis.Player.desktop", "org.orvalis.Player.desktop"}));
	ASSERT_EQ(receiver.mFolders.size(), 2u);
	EXPECT_EQ(receiver.mFolders[0], static_cast<void*>(&application));
	EXPECT_NE(receiver.mFolders[0],
	          static_cast<void*>(COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(0)));
	EXPECT_EQ(sStoredValues().size(), 2u);

	// python3's plistlib reads the preference file back: each entry is stored as data holding the
	// id's bytes. Without python3 the test fails rather than being skipped.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	EXPECT_EQ(sPlistlibRepr(Platform::Preferences::getDomainFilePath(u""), "v['openWithApplications']"),
	          "[b'org.orvalis.Player.desktop', b'org.orvalis.Player.desktop']");
}

// In these cases an id exists only when its desktop entry is installed, is not marked Hidden and
// names an Exec program that is found; an id without ".desktop", an empty id and a folder from a
// null URL do not exist.
TEST_F(COpenWithApplicationsRegistryTest, OnlyInstalledApplicationsExist) {
	sInstallApplication("org.orvalis.Player.desktop");
	std::string hidden = sInstallApplication("org.orvalis.Hidden.desktop");
	sWriteFile(hidden, "[Desktop Entry]\nType=Application\nName=Hidden\nExec=true\nHidden=true\n");
	std::string missingProgram = sInstallApplication("org.orvalis.Missing.desktop");
	sWriteFile(missingProgram, "[Desktop Entry]\nType=Application\nName=Missing\nExec=orvalis-no-such-program %U\n");

	struct SCase {
		const char* mApplication;
		bool mExists;
	};
	static const SCase kCases[] = {
	    {"org.orvalis.Player.desktop", true},   {"org.orvalis.Hidden.desktop", false},
	    {"org.orvalis.Missing.desktop", false}, {"org.orvalis.Unknown.desktop", false},
	    {"org.orvalis.Player", false},          {"", false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mApplication);
		EXPECT_EQ(COpenWithApplicationsRegistry::applicationExists(
		              COpenWithApplicationsRegistry::makeApplicationFolder(CString(testCase.mApplication))),
		          testCase.mExists);
	}
	EXPECT_FALSE(
	    COpenWithApplicationsRegistry::applicationExists(CFolderX(CURLX(static_cast<const Platform::URL*>(nullptr)))));
}
} // namespace COpenWithApplicationsRegistryTests
