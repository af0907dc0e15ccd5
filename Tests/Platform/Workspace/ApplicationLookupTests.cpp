// Finding an application's desktop entry by its id or path, in the per-user
// data folder and the folders of $XDG_DATA_DIRS, under this test's private
// HOME.
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ApplicationLookupTests {

namespace {

const std::string kEntry = "[Desktop Entry]\nType=Application\nName=Test\nExec=true %U\n";

std::string sWriteEntry(const std::string& folder, const std::string& relativePath, const std::string& text = kEntry) {
	std::string path = folder + "/applications/" + relativePath;
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	sWriteFile(path, text);
	return path;
}

} // namespace

TEST(ApplicationLookup, FindsDesktopEntriesByIdAndPath) {
	std::string user = Platform::Workspace::getUserDataFolder();
	std::string shared1 = sTestTemporaryFolder() + "/shared1";
	std::string shared2 = sTestTemporaryFolder() + "/shared2";
	setenv("XDG_DATA_DIRS", (shared1 + "::" + shared2).c_str(), 1);

	std::string userEntry = sWriteEntry(user, "org.orvalis.Player.desktop");
	sWriteEntry(shared1, "org.orvalis.Player.desktop");
	std::string sharedEntry = sWriteEntry(shared2, "org.orvalis.Shared.desktop");
	std::string nestedEntry = sWriteEntry(shared1, "kde/org.orvalis.Nested.desktop");
	// Hidden in the user's folder: it hides the shared one too.
	sWriteEntry(user, "org.orvalis.Masked.desktop", kEntry + "Hidden=true\n");
	sWriteEntry(shared2, "org.orvalis.Masked.desktop");
	sWriteEntry(user, "org.orvalis.NoProgram.desktop",
	            "[Desktop Entry]\nType=Application\nName=X\nExec=orvalis-no-such-program\n");
	sWriteEntry(user, "org.orvalis.Link.desktop", "[Desktop Entry]\nType=Link\nName=X\nURL=https://example.org\n");
	std::filesystem::create_directories(user + "/applications/org.orvalis.Folder.desktop");

	struct SCase {
		std::string mApplication;
		std::optional<std::string> mFound;
	};
	const SCase kCases[] = {
	    {"org.orvalis.Player.desktop", userEntry},
	    {"org.orvalis.Shared.desktop", sharedEntry},
	    {"kde-org.orvalis.Nested.desktop", nestedEntry},
	    {"org.orvalis.Masked.desktop", std::nullopt},
	    {"org.orvalis.NoProgram.desktop", std::nullopt},
	    {"org.orvalis.Link.desktop", std::nullopt},
	    {"org.orvalis.Folder.desktop", std::nullopt},
	    {"org.orvalis.Unknown.desktop", std::nullopt},
	    {"org.orvalis.Player", std::nullopt},
	    {".desktop", std::nullopt},
	    {"", std::nullopt},
	    {sharedEntry, sharedEntry},
	    {"applications/org.orvalis.Player.desktop", std::nullopt},
	    {shared1 + "/applications/missing.desktop", std::nullopt},
	    {std::string("org.orvalis.Player.desktop\0x", 28), std::nullopt},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mApplication);
		EXPECT_EQ(Platform::Workspace::findApplication(testCase.mApplication), testCase.mFound);
	}

	// Removed meanwhile: not found any more.
	std::filesystem::remove(userEntry);
	EXPECT_EQ(Platform::Workspace::findApplication("org.orvalis.Player.desktop"),
	          shared1 + "/applications/org.orvalis.Player.desktop");
	unsetenv("XDG_DATA_DIRS");
}
} // namespace ApplicationLookupTests
