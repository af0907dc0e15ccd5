// The desktop services, under this test's private HOME.
#include "SFifoWatchdog.h"
#include "SInPlaceRewrite.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WorkspaceTests {

namespace {

std::string sFolder(const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/" + name;
	std::filesystem::create_directories(path);
	return path;
}

std::string sTrimmed(std::string text) {
	while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
		text.pop_back();
	return text;
}

} // namespace

TEST(Workspace, ListsFilesAndFoldersIncludingHiddenOnes) {
	std::string folder = sFolder("listing");
	sWriteFile(folder + "/a.wav", "x");
	sWriteFile(folder + "/.hidden", "x");
	std::filesystem::create_directory(folder + "/sub");
	symlink("/nonexistent/target", (folder + "/dangling").c_str());
	symlink((folder + "/sub").c_str(), (folder + "/link to sub").c_str());

	std::vector<Platform::Workspace::SFolderEntry> entries = {{"kept", true}};
	ASSERT_EQ(Platform::Workspace::listFolder(folder, entries), 0);
	ASSERT_EQ(entries.size(), 6u);
	EXPECT_EQ(entries[0].mPath, "kept");
	auto find = [&](const std::string& name) {
		return std::find_if(entries.begin(), entries.end(),
		                    [&](const auto& entry) { return entry.mPath == folder + "/" + name; });
	};
	ASSERT_NE(find(".hidden"), entries.end());
	EXPECT_EQ(find(".hidden")->mIsFolder, std::optional<bool>(false));
	EXPECT_EQ(find("sub")->mIsFolder, std::optional<bool>(true));
	// Links are never folders, whatever they point to (a link to a folder
	// used to be listed as one).
	EXPECT_EQ(find("dangling")->mIsFolder, std::optional<bool>(false));
	EXPECT_EQ(find("link to sub")->mIsFolder, std::optional<bool>(false));

	std::vector<Platform::Workspace::SFolderEntry> unchanged;
	EXPECT_EQ(Platform::Workspace::listFolder(folder + "/missing", unchanged), ENOENT);
	EXPECT_TRUE(unchanged.empty());
}

TEST(Workspace, CopyReplacesOnlyWhenCompleteAndRefusesTheSameFile) {
	std::string folder = sFolder("copy");
	sWriteFile(folder + "/source", "new contents");
	chmod((folder + "/source").c_str(), 0640);
	sWriteFile(folder + "/destination", "old");
	ASSERT_EQ(Platform::Workspace::copyFile(folder + "/source", folder + "/destination"), 0);
	EXPECT_EQ(sReadFile(folder + "/destination"), "new contents");
	struct stat info;
	ASSERT_EQ(stat((folder + "/destination").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0640u);

	// Onto itself, directly or through a link: refused, and the file keeps its bytes.
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/source", folder + "/source"), EINVAL);
	symlink((folder + "/source").c_str(), (folder + "/link").c_str());
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/source", folder + "/link"), EINVAL);
	EXPECT_EQ(sReadFile(folder + "/source"), "new contents");

	// A failed copy leaves the destination and no temporary file behind.
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/missing", folder + "/destination"), ENOENT);
	EXPECT_EQ(sReadFile(folder + "/destination"), "new contents");
	std::size_t count = 0;
	for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
		count++;
	EXPECT_EQ(count, 3u);
}

TEST(Workspace, CopyOfALinkIsALinkAndCarriesCommentBytes) {
	std::string folder = sFolder("copy-link");
	std::filesystem::create_directory(folder + "/target");
	ASSERT_EQ(symlink("target", (folder + "/alias").c_str()), 0);
	sWriteFile(folder + "/copy", "old");
	ASSERT_EQ(Platform::Workspace::copyFile(folder + "/alias", folder + "/copy"), 0);
	ASSERT_TRUE(std::filesystem::is_symlink(folder + "/copy"));
	EXPECT_EQ(std::filesystem::read_symlink(folder + "/copy"), "target");

	// Onto the item it points to: refused, the item stays.
	sWriteFile(folder + "/file", "precious");
	ASSERT_EQ(symlink("file", (folder + "/to file").c_str()), 0);
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/to file", folder + "/file"), EINVAL);
	EXPECT_FALSE(std::filesystem::is_symlink(folder + "/file"));
	EXPECT_EQ(sReadFile(folder + "/file"), "precious");

	// The comment attribute goes over as bytes, also when they are not UTF-8.
	const std::string comment = "caf\xe9";
	if (setxattr((folder + "/file").c_str(), Platform::Workspace::kCommentAttributeName, comment.data(), comment.size(),
	             0) != 0)
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";
	ASSERT_EQ(Platform::Workspace::copyFile(folder + "/file", folder + "/file copy"), 0);
	char bytes[16];
	ssize_t size =
	    getxattr((folder + "/file copy").c_str(), Platform::Workspace::kCommentAttributeName, bytes, sizeof(bytes));
	ASSERT_GT(size, 0);
	EXPECT_EQ(std::string(bytes, std::size_t(size)), comment);
}

// The one opening for files that are only ever regular ones (preferences,
// documents, settings files): it never waits for a FIFO's writer, refuses
// what is not a regular file, and hands out a blocking descriptor.
TEST(Workspace, OpeningForReadingNeverWaitsAndTakesOnlyRegularFiles) {
	std::string folder = sFolder("opening");
	sWriteFile(folder + "/file", "hello");
	ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
	std::filesystem::create_directory(folder + "/folder");
	symlink((folder + "/pipe").c_str(), (folder + "/link to pipe").c_str());
	symlink((folder + "/file").c_str(), (folder + "/link to file").c_str());
	struct SCase {
		const char* mName;
		std::string mPath;
		int mError;
	};
	const SCase kCases[] = {
	    {"file", folder + "/file", 0},
	    {"link to a file", folder + "/link to file", 0},
	    {"FIFO", folder + "/pipe", Platform::Workspace::kNotRegularFile},
	    {"link to a FIFO", folder + "/link to pipe", Platform::Workspace::kNotRegularFile},
	    {"folder", folder + "/folder", Platform::Workspace::kNotRegularFile},
	    {"device", "/dev/null", Platform::Workspace::kNotRegularFile},
	    {"missing", folder + "/missing", ENOENT},
	};
	SFifoWatchdog watchdog(folder + "/pipe", 60);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		int descriptor = -2;
		std::uint64_t size = 0;
		EXPECT_EQ(Platform::Workspace::openFileForReading(testCase.mPath, descriptor, &size), testCase.mError);
		if (testCase.mError != 0) {
			EXPECT_EQ(descriptor, -1);
			continue;
		}
		ASSERT_GE(descriptor, 0);
		EXPECT_EQ(size, 5u);
		EXPECT_EQ(fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
		EXPECT_NE(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
		char bytes[8] = {};
		EXPECT_EQ(read(descriptor, bytes, sizeof(bytes)), 5);
		EXPECT_EQ(std::string(bytes), "hello");
		close(descriptor);
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the opening waited for a writer of the FIFO";
}

// Whole files from outside (desktop entries, pictures, a bundle's
// Info.plist) are read through the same opening.
TEST(Workspace, ReadingAFileNeverWaitsAndTakesOnlyRegularFiles) {
	std::string folder = sFolder("reading");
	sWriteFile(folder + "/file", "hello");
	sWriteFile(folder + "/empty", "");
	ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
	std::filesystem::create_directory(folder + "/folder");
	struct SCase {
		const char* mName;
		std::string mPath;
		std::size_t mMaximumSize;
		int mError;
		const char* mBytes;
	};
	const SCase kCases[] = {
	    {"file", folder + "/file", 100, 0, "hello"},
	    {"file of the largest size", folder + "/file", 5, 0, "hello"},
	    {"file too large", folder + "/file", 4, EFBIG, ""},
	    {"empty file", folder + "/empty", 100, 0, ""},
	    {"FIFO", folder + "/pipe", 100, Platform::Workspace::kNotRegularFile, ""},
	    {"folder", folder + "/folder", 100, Platform::Workspace::kNotRegularFile, ""},
	    {"device", "/dev/zero", 100, Platform::Workspace::kNotRegularFile, ""},
	    {"missing", folder + "/missing", 100, ENOENT, ""},
	};
	SFifoWatchdog watchdog(folder + "/pipe", 60);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string bytes = "left over";
		EXPECT_EQ(Platform::Workspace::readFile(testCase.mPath, testCase.mMaximumSize, bytes), testCase.mError);
		EXPECT_EQ(bytes, testCase.mBytes);
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the reading waited for a writer of the FIFO";
}

// A file rewritten in place while it is read (cp over it, an editor or a
// sync client saving in place: the same file truncated and written again)
// is read again until one read finds it the same from start to end: the
// bytes are one whole version of the file, never the start of one and the
// end of another. One that never stays the same is refused (EAGAIN); one
// that grows past the largest size is refused as too large.
TEST(Workspace, AFileRewrittenInPlaceWhileItIsReadIsReadAsOneWholeVersion) {
	std::string path = sFolder("rewritten") + "/file";
	const std::string kOriginal(3 * 65536 + 17, 'o');
	const std::string kLarger(5 * 65536 + 3, 'l');
	const std::string kSmaller(100, 's');
	using EStep = SInPlaceRewrite::EStep;
	struct SCase {
		const char* mName;
		EStep mStep;
		// The read's measures: the opening's look at what it opened, then
		// one before and one after each reading of the whole file.
		int mMeasure;
		const std::string* mReplacement;
		std::size_t mMaximumSize;
		int mError;
		const std::string* mRead;
	};
	const std::string kNothing;
	const SCase kCases[] = {
	    {"a larger one before the read", EStep::kAfterAMeasure, 2, &kLarger, 1 << 20, 0, &kLarger},
	    {"a smaller one before the read", EStep::kAfterAMeasure, 2, &kSmaller, 1 << 20, 0, &kSmaller},
	    {"nothing before the read", EStep::kAfterAMeasure, 2, &kNothing, 1 << 20, 0, &kNothing},
	    {"a larger one after the read", EStep::kAfterAMeasure, 3, &kLarger, 1 << 20, 0, &kOriginal},
	    {"one larger than the largest size before the read", EStep::kAfterAMeasure, 2, &kLarger, kOriginal.size(),
	     EFBIG, &kNothing},
	    {"a smaller one and back at every measure", EStep::kAfterEveryMeasure, 0, &kSmaller, 1 << 20, EAGAIN,
	     &kNothing},
	};
	// Read into a string, and straight into memory of the caller's, asked
	// for again at each read.
	for (bool intoDestination : {false, true})
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(std::string(testCase.mName) + (intoDestination ? ", into the caller's memory" : ""));
			sWriteFile(path, kOriginal);
			std::string bytes = "left over";
			int error = -1;
			{
				SInPlaceRewrite rewrite(path, *testCase.mReplacement, testCase.mStep, testCase.mMeasure);
				if (intoDestination) {
					std::string memory;
					error = Platform::Workspace::readFile(path, testCase.mMaximumSize, [&memory](std::size_t size) {
						memory.assign(size, '?');
						return static_cast<void*>(memory.data());
					});
					bytes = (error == 0) ? memory : std::string();
				} else
					error = Platform::Workspace::readFile(path, testCase.mMaximumSize, bytes);
				EXPECT_GE(rewrite.getRewriteCount(), 1);
			}
			EXPECT_EQ(error, testCase.mError);
			EXPECT_EQ(bytes.size(), testCase.mRead->size());
			EXPECT_TRUE(bytes == *testCase.mRead) << "the bytes are not one whole version";
		}

	// An open file is read from its start whatever its position, which stays.
	sWriteFile(path, kOriginal);
	int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(descriptor, 0);
	ASSERT_EQ(lseek(descriptor, 1000, SEEK_SET), 1000);
	std::string bytes;
	EXPECT_EQ(Platform::Workspace::readOpenFile(descriptor, 1 << 20, bytes), 0);
	EXPECT_TRUE(bytes == kOriginal);
	EXPECT_EQ(lseek(descriptor, 0, SEEK_CUR), 1000);
	close(descriptor);
}

// Memory that the caller cannot give for a file's bytes refuses the file
// (ENOMEM); an empty file needs none.
TEST(Workspace, AFileWhoseBytesGetNoMemoryIsRefused) {
	std::string folder = sFolder("no-memory");
	sWriteFile(folder + "/file", "hello");
	sWriteFile(folder + "/empty", "");
	struct SCase {
		const char* mName;
		std::string mPath;
		int mError;
	};
	const SCase kCases[] = {
	    {"file", folder + "/file", ENOMEM},
	    {"empty file", folder + "/empty", 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(Platform::Workspace::readFile(testCase.mPath, 100, [](std::size_t) -> void* { return nullptr; }),
		          testCase.mError);
	}
}

// A copy's source that is a FIFO (a source of the batch replaced by one)
// used to be opened in a way that waits for a writer, holding the copy for
// good. Nothing is written then.
TEST(Workspace, CopyOfAFifoIsRefusedWithoutWaiting) {
	std::string folder = sFolder("copy-fifo");
	ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
	std::filesystem::create_directory(folder + "/folder");
	sWriteFile(folder + "/destination", "old");
	SFifoWatchdog watchdog(folder + "/pipe", 20);
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/pipe", folder + "/destination"),
	          Platform::Workspace::kNotRegularFile);
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the copy waited for a writer of the FIFO";
	EXPECT_EQ(Platform::Workspace::copyFile(folder + "/folder", folder + "/destination"), EISDIR);
	EXPECT_EQ(sReadFile(folder + "/destination"), "old");
	std::size_t count = 0;
	for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
		count++;
	EXPECT_EQ(count, 3u) << "no temporary file is left";
}

TEST(Workspace, ReplaceMovesTheNewItemOverTheOld) {
	std::string folder = sFolder("replace");
	sWriteFile(folder + "/new", "2");
	sWriteFile(folder + "/old", "1");
	ASSERT_EQ(Platform::Workspace::replaceItem(folder + "/new", folder + "/old"), 0);
	EXPECT_EQ(sReadFile(folder + "/old"), "2");
	EXPECT_FALSE(std::filesystem::exists(folder + "/new"));
	EXPECT_EQ(Platform::Workspace::replaceItem(folder + "/new", folder + "/old"), ENOENT);
}

TEST(Workspace, TrashedFileIsListedByGioWithItsOriginalPath) {
	ASSERT_TRUE(sHasTool("gio")) << "gio (package libglib2.0-bin) is needed";
	ASSERT_TRUE(sHasTool("dbus-run-session")) << "dbus-run-session (package dbus-daemon) is needed";
	std::string folder = sFolder("trash");
	std::string path = folder + "/to be trashed.txt";
	sWriteFile(path, "bye");
	ASSERT_EQ(Platform::Workspace::moveToTrash(path), 0);
	EXPECT_FALSE(std::filesystem::exists(path));

	std::string listing;
	// The trash location is served by the desktop's file-system daemon, which
	// needs a session bus of its own here.
	ASSERT_EQ(sRunTool({"dbus-run-session", "--", "gio", "list", "trash:///"}, "", &listing), 0)
	    << "gio needs gvfs (packages gvfs, gvfs-daemons) to list the trash";
	EXPECT_NE(listing.find("to be trashed.txt"), std::string::npos) << listing;

	std::string info = sReadFile(Platform::Workspace::getUserDataFolder() + "/Trash/info/to be trashed.txt.trashinfo");
	EXPECT_NE(info.find("Path=" + folder.substr(0, 1)), std::string::npos) << info;
	EXPECT_NE(info.find("to%20be%20trashed.txt"), std::string::npos) << info;
	EXPECT_EQ(Platform::Workspace::moveToTrash(folder + "/missing"), ENOENT);
}

TEST(Workspace, SpecialFoldersFollowTheUserDirectories) {
	ASSERT_TRUE(sHasTool("xdg-user-dir")) << "xdg-user-dir (package xdg-user-dirs) is needed";
	struct SCase {
		const char* mName;
		std::string (*mGetter)();
	};
	const SCase kCases[] = {
	    {"DESKTOP", Platform::Workspace::getDesktopFolder},
	    {"MUSIC", Platform::Workspace::getMusicFolder},
	};
	for (int configured = 0; configured < 2; configured++) {
		if (configured == 1) {
			// A configured user-dirs file moves both folders.
			std::string config = std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs";
			sWriteFile(config, "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
		}
		for (const SCase& c : kCases) {
			SCOPED_TRACE(testing::Message() << c.mName << (configured ? " configured" : " default"));
			std::string expected;
			ASSERT_EQ(sRunTool({"xdg-user-dir", c.mName}, "", &expected), 0);
			EXPECT_EQ(c.mGetter(), sTrimmed(expected));
		}
	}
	EXPECT_EQ(Platform::Workspace::getHomeFolder(), std::getenv("HOME"));
	EXPECT_EQ(Platform::Workspace::getUserStateFolder(), std::getenv("XDG_STATE_HOME"));
}

TEST(Workspace, OpeningWithAnUnknownApplicationFails) {
	EXPECT_EQ(Platform::Workspace::openWithApplication({"/tmp/x"}, "no.such.application.desktop"), ENOENT);
}

TEST(Workspace, OpeningAURLWithoutAnApplicationGivesTheReason) {
	std::string reason;
	EXPECT_EQ(Platform::Workspace::openURLWithDefaultApplication("nosuchscheme-orvalis://page", &reason), ENOTSUP);
	EXPECT_FALSE(reason.empty());
	EXPECT_EQ(Platform::Workspace::openURLWithDefaultApplication("nosuchscheme-orvalis://page"), ENOTSUP);
}
} // namespace WorkspaceTests
