// Finding an application's desktop entry by its id or path, in the per-user
// data folder and the folders of $XDG_DATA_DIRS, under this test's private
// HOME.
#include "SFifoWatchdog.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The peak resident size of this process in bytes (VmHWM).
std::size_t sPeakMemory() {
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind("VmHWM:", 0) == 0)
			return std::size_t(std::stoull(line.substr(6))) * 1024;
	return 0;
}

// Resets the peak to the present size where the kernel allows it.
std::size_t sResetPeakMemory() {
	std::ofstream("/proc/self/clear_refs") << "5";
	return sPeakMemory();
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

// A desktop entry that is a regular file when it is looked at and a FIFO
// when it is read: GIO used to open it by name, which waits for a writer, so
// an open-with application stored in the preferences could hang the start for
// good. A thread keeps swapping the entry between a file and a FIFO while
// each call asks for it again and again; no call may wait (a watchdog
// releases one that does, and the test fails).
TEST(ApplicationLookup, ADesktopEntrySwappedForAFifoIsNeverWaitedFor) {
	std::string folder = sTestTemporaryFolder() + "/swapped";
	std::string regular = sWriteEntry(folder, "regular");
	std::string fifo = folder + "/applications/fifo";
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	std::string entry = folder + "/applications/entry.desktop";
	ASSERT_EQ(::link(regular.c_str(), entry.c_str()), 0);

	struct SCase {
		const char* mName;
		bool (*mCall)(const std::string& entry);
		int mCallCount;
	};
	const SCase kCases[] = {
	    {"findApplication",
	     [](const std::string& path) { return Platform::Workspace::findApplication(path).has_value(); }, 2000},
	    {"getApplicationName",
	     [](const std::string& path) { return Platform::Workspace::getApplicationName(path).has_value(); }, 2000},
	    // Each call that finds the file starts its program ("true").
	    {"openWithApplication",
	     [](const std::string& path) { return Platform::Workspace::openWithApplication({}, path) == 0; }, 100},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::atomic<bool> stop = false;
		std::thread swapper([&] {
			std::string temporary = entry + ".new";
			for (bool toFifo = true; !stop; toFifo = !toFifo) {
				::unlink(temporary.c_str());
				if (::link((toFifo ? fifo : regular).c_str(), temporary.c_str()) == 0)
					::rename(temporary.c_str(), entry.c_str());
			}
			::unlink(temporary.c_str());
		});
		SFifoWatchdog watchdog(fifo, 20);
		for (int i = 0; (i < testCase.mCallCount) && !watchdog.hasFired(); i++)
			(void)testCase.mCall(entry);
		watchdog.stop();
		stop = true;
		swapper.join();
		EXPECT_FALSE(watchdog.hasFired()) << "a call waited on the FIFO";
	}

	// Found by its path when it is the file, refused at once as a FIFO.
	ASSERT_EQ(::rename(regular.c_str(), entry.c_str()), 0);
	EXPECT_EQ(Platform::Workspace::findApplication(entry), entry);
	EXPECT_EQ(Platform::Workspace::getApplicationName(entry), "Test");
	ASSERT_EQ(::rename(fifo.c_str(), entry.c_str()), 0);
	SFifoWatchdog watchdog(entry, 20);
	EXPECT_EQ(Platform::Workspace::findApplication(entry), std::nullopt);
	EXPECT_EQ(Platform::Workspace::getApplicationName(entry), std::nullopt);
	EXPECT_EQ(Platform::Workspace::openWithApplication({}, entry), ENOENT);
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "a call waited on the FIFO";
}

// A stored open-with entry "a-a-…-a.desktop" of n dashes used to make the
// lookup build the whole name n+1 times over, once per applications folder,
// and hand each copy to the file system: a 40 KB entry in the preferences
// cost minutes of processor time and gigabytes at every start. The lookup
// now asks for names in proportion to the id's length, and its memory stays
// within ten times the id plus 64 MB, whatever the folders hold.
TEST(ApplicationLookup, AnIdOfManyDashesCostsInProportionToItsLength) {
	std::string user = Platform::Workspace::getUserDataFolder();
	std::string shared = sTestTemporaryFolder() + "/sharedDashes";
	setenv("XDG_DATA_DIRS", shared.c_str(), 1);
	// Folders named like the id's first pieces, so the walk goes down some.
	std::filesystem::create_directories(user + "/applications/a/a/a");
	std::filesystem::create_directories(shared + "/applications/a");
	std::string deepEntry = sWriteEntry(user, "a/a/a/b.desktop");
	const std::size_t kFolderCount = 2;

	struct SCase {
		const char* mName;
		std::string mApplication;
		std::optional<std::string> mFound;
	};
	auto dashes = [](std::size_t count, const std::string& last) {
		std::string text;
		for (std::size_t i = 0; i < count; i++)
			text += "a-";
		return text + last;
	};
	const SCase kCases[] = {
	    {"40 KB of dashes", dashes(20000, "a.desktop"), std::nullopt},
	    {"a name of 1 MB", dashes(512 * 1024, "a.desktop"), std::nullopt},
	    {"long pieces", std::string(300, 'a') + "-" + std::string(300, 'b') + "-" + dashes(20000, "x.desktop"),
	     std::nullopt},
	    {"found three folders down", dashes(3, "b.desktop"), deepEntry},
	    {"dots never leave the folder",
	     "..-..-" + std::filesystem::path(user).filename().string() + "-applications-a-a-a-b.desktop", std::nullopt},
	    {"an empty piece is no folder", "a--a-a-b.desktop", std::nullopt},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::size_t size = testCase.mApplication.size();
		Platform::Workspace::SApplicationLookupWork work;
		std::size_t peakBefore = sResetPeakMemory();
		EXPECT_EQ(Platform::Workspace::findApplication(testCase.mApplication, &work), testCase.mFound);
		std::size_t peakAfter = sPeakMemory();
		// Each folder: its own path, then pieces and names of the id, each
		// byte of it at most twice (as a piece and in a name of at most
		// NAME_MAX bytes).
		std::size_t folderBytes = user.size() + shared.size() + 2 * sizeof("/applications");
		EXPECT_LE(work.mNameBytes, folderBytes + kFolderCount * 2 * (size + NAME_MAX))
		    << work.mQueries << " names examined";
		EXPECT_LE(peakAfter - std::min(peakAfter, peakBefore), 10 * size + 64 * 1024 * 1024);
	}
	unsetenv("XDG_DATA_DIRS");
}
} // namespace ApplicationLookupTests
