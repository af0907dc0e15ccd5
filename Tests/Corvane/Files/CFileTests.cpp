/*
 * Tests CFile and CFolder handles against the scratch folder that CFileTestFolder provides. Each
 * test writes real files with sWriteFile, builds handles with file() or folder(), and runs an
 * operation. It then checks the returned code, which wraps errno through sMakePOSIXError, and the
 * reports gathered in SErrorEntries::shared(). Tests that expect a report clear the shared entries
 * first, so that expectReport sees only the operation under test.
 */
#include "SFileTestSupport.h"

#include "CErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileTests {

namespace {

class CFileTests : public CFileTestFolder {};

} // namespace

// Each failing operation reports once, with its step, and names the object on
// the indented line below.
TEST_F(CFileTests, FailuresReportTheStepAndThePath) {
	// "full" holds one file, so creating it again gives EEXIST and removing it gives ENOTEMPTY;
	// "plain" is a regular file that is later addressed as a folder to get ENOTDIR.
	std::filesystem::create_directories(path("full"));
	sWriteFile(path("full/x"), "x");
	sWriteFile(path("plain"), "x");

	struct SCase {
		const char* mName;
		// Every case returns an error code. For getters that return a value instead, the lambda
		// checks the fallback value itself and returns the expected error, so the shared loop
		// still compares the report.
		std::function<UInt64(CFileTests&)> mOperation;
		UInt64 mError;
		const char* mWhat;
		const char* mObjectLine; // after "    "; the path follows
		const char* mObjectName;
	};
	// setLocked on a missing file fails at its first step, reading the flags, and the report names
	// that step.
	const SCase kCases[] = {
	    {"rename missing file",
	     [](CFileTests& t) {
		     CFile f = t.file("missing");
		     return f.rename(CString("other"));
	     },
	     sMakePOSIXError(ENOENT), "renaming file", "File: ", "missing"},
	    {"size of missing file",
	     [](CFileTests& t) {
		     // A failed size read returns 0, and the error is visible only in the report.
		     EXPECT_EQ(t.file("missing").getSize(), 0u);
		     return sMakePOSIXError(ENOENT);
	     },
	     sMakePOSIXError(ENOENT), "getting size", "File: ", "missing"},
	    {"remove missing file", [](CFileTests& t) { return t.file("missing").remove(); }, sMakePOSIXError(ENOENT),
	     "removing file", "File: ", "missing"},
	    {"lock missing file", [](CFileTests& t) { return t.file("missing").setLocked(true); }, sMakePOSIXError(ENOENT),
	     "getting flags when setting locked", "File: ", "missing"},
	    {"permissions of missing file", [](CFileTests& t) { return t.file("missing").setPermissions(0644); },
	     sMakePOSIXError(ENOENT), "setting permissions", "File: ", "missing"},
	    {"creation date of missing file",
	     [](CFileTests& t) {
		     EXPECT_EQ(t.file("missing").getCreationDate(), 0.0);
		     return sMakePOSIXError(ENOENT);
	     },
	     sMakePOSIXError(ENOENT), "getting creation date", "File: ", "missing"},
	    {"modification date of missing file",
	     [](CFileTests& t) {
		     EXPECT_EQ(t.file("missing").getModificationDate(), 0.0);
		     return sMakePOSIXError(ENOENT);
	     },
	     sMakePOSIXError(ENOENT), "getting modification date", "File: ", "missing"},
	    {"create existing folder", [](CFileTests& t) { return t.folder("full").create(); }, sMakePOSIXError(EEXIST),
	     "creating", "Folder: ", "full"},
	    {"create folder in missing parent", [](CFileTests& t) { return t.folder("none/sub").create(); },
	     sMakePOSIXError(ENOENT), "creating", "Folder: ", "none/sub"},
	    {"rename missing folder",
	     [](CFileTests& t) {
		     CFolder f = t.folder("none");
		     return f.rename(CString("other"));
	     },
	     sMakePOSIXError(ENOENT), "renaming", "Folder: ", "none"},
	    {"remove folder that is not empty", [](CFileTests& t) { return t.folder("full").remove(); },
	     sMakePOSIXError(ENOTEMPTY), "removing", "Folder: ", "full"},
	    {"remove a file as a folder", [](CFileTests& t) { return t.folder("plain").remove(); },
	     sMakePOSIXError(ENOTDIR), "removing", "Folder: ", "plain"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		// Cleared each round, so the report checked belongs to this case alone.
		SErrorEntries::shared().clear();
		EXPECT_EQ(c.mOperation(*this), c.mError);
		// The object line is four spaces, then the kind label, then the full path.
		expectReport(c.mError, c.mWhat, std::string("    ") + c.mObjectLine + path(c.mObjectName));
	}
}

// A name must stay one component of the same folder: "/" used to move the
// file into another folder and ".." to replace the parent's entry.
TEST_F(CFileTests, RenameRefusesNamesThatAreNotOneComponent) {
	std::filesystem::create_directories(path("sub"));
	// The empty name, ".", "..", names containing "/", a name with an embedded NUL (three units
	// long) and "/" alone must each be refused with EINVAL.
	const std::string kNames[] = {"", ".", "..", "sub/moved", "../up", std::string("a\0b", 3), "/"};
	for (const std::string& name : kNames) {
		SCOPED_TRACE(name);
		// Rewritten each round, so that every refusal starts from an existing file.
		sWriteFile(path("f"), "x");
		CFile f = file("f");
		SErrorEntries::shared().clear();
		// Units one by one, so that a NUL stays in the name.
		std::vector<UInt16> units(name.begin(), name.end());
		// An empty vector has no units to pass, so the empty name is built as a default CString.
		CString newName =
		    units.empty() ? CString() : CString(units.data(), UInt32(units.size()), CString::kEncodingUnicode);
		EXPECT_EQ(f.rename(newName), sMakePOSIXError(EINVAL));
		expectReport(sMakePOSIXError(EINVAL), "renaming file", "    File: " + path("f"));
		// A refused rename leaves the handle's path unchanged as well as the file.
		EXPECT_EQ(f, file("f"));
		EXPECT_TRUE(std::filesystem::exists(path("f")));
		EXPECT_FALSE(std::filesystem::exists(path("sub/moved")));

		// This does nothing once "d" exists, so every round reuses the same folder.
		std::filesystem::create_directories(path("d"));
		CFolder d = folder("d");
		EXPECT_EQ(d.rename(newName), sMakePOSIXError(EINVAL));
		EXPECT_EQ(d, folder("d"));
		EXPECT_TRUE(std::filesystem::is_directory(path("d")));
	}
}

TEST_F(CFileTests, RenameMovesOnlyThisCopyOfTheHandle) {
	sWriteFile(path("old.txt"), "abc");
	CFile original = file("old.txt");
	CFile copy = original;
	// Only the handle that renames takes the new path; the original still names the old path,
	// which no longer exists.
	EXPECT_EQ(copy.rename(CString("new.txt")), 0u);
	EXPECT_EQ(copy, file("new.txt"));
	EXPECT_EQ(original, file("old.txt"));
	EXPECT_FALSE(original.doesExist());
	EXPECT_EQ(sReadFile(path("new.txt")), "abc");
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileTests, RenameOverAnExistingFileReplacesIt) {
	sWriteFile(path("a"), "new");
	sWriteFile(path("b"), "old");
	CFile a = file("a");
	// Renaming onto an existing name replaces that file's contents and removes the source name.
	EXPECT_EQ(a.rename(CString("b")), 0u);
	EXPECT_EQ(sReadFile(path("b")), "new");
	EXPECT_FALSE(std::filesystem::exists(path("a")));
}

TEST_F(CFileTests, FolderCreateRenameRemove) {
	CFolder f = folder("made");
	EXPECT_FALSE(f.doesExist());
	EXPECT_EQ(f.create(), 0u);
	EXPECT_TRUE(f.doesExist());
	EXPECT_EQ(f.rename(CString("renamed")), 0u);
	EXPECT_TRUE(std::filesystem::is_directory(path("renamed")));
	// After the rename, the handle reports the new name.
	EXPECT_EQ(f.getName(), CString("renamed"));
	EXPECT_EQ(f.remove(), 0u);
	EXPECT_FALSE(std::filesystem::exists(path("renamed")));
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileTests, ExistenceOfFilesAndFolders) {
	sWriteFile(path("f"), "x");
	std::filesystem::create_directories(path("d"));
	EXPECT_TRUE(file("f").doesExist());
	EXPECT_TRUE(file("d").doesExist()); // any object the path names
	EXPECT_FALSE(file("none").doesExist());
	EXPECT_TRUE(folder("d").doesExist());
	// A folder handle exists only when the path names a directory.
	EXPECT_FALSE(folder("f").doesExist());
	EXPECT_FALSE(folder("none").doesExist());
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileTests, SizeRemoveAndPermissions) {
	sWriteFile(path("f"), std::string(1234, 'z'));
	CFile f = file("f");
	EXPECT_EQ(f.getSize(), 1234u);
	EXPECT_EQ(f.setPermissions(0640), 0u);
	EXPECT_EQ(f.getPermissions(), UInt16(S_IFREG | 0640)); // the whole mode word
	// A missing file reads as permissions 0 and, as the last check shows, adds no report.
	EXPECT_EQ(file("none").getPermissions(), 0);
	EXPECT_EQ(f.remove(), 0u);
	EXPECT_FALSE(f.doesExist());
	EXPECT_TRUE(errorEntries().empty()); // the missing file's permissions are not reported
}

// Locked is the owner's write bit; every other bit survives lock and unlock.
TEST_F(CFileTests, LockingClearsOnlyTheOwnerWriteBit) {
	sWriteFile(path("f"), "x");
	CFile f = file("f");
	// 04755 includes the set-user-ID bit, which lets the test show that bits above the owner's
	// write bit survive: locking clears 0200, giving 04555.
	ASSERT_EQ(f.setPermissions(04755), 0u);
	EXPECT_FALSE(f.isLocked());
	EXPECT_EQ(f.setLocked(true), 0u);
	EXPECT_TRUE(f.isLocked());
	EXPECT_EQ(f.getPermissions() & 07777, 04555);
	EXPECT_EQ(f.setLocked(false), 0u);
	EXPECT_FALSE(f.isLocked());
	EXPECT_EQ(f.getPermissions() & 07777, 04755);
	// A missing file reads as unlocked.
	EXPECT_FALSE(file("none").isLocked());
}

TEST_F(CFileTests, HiddenAndAlias) {
	sWriteFile(path(".hidden"), "x");
	sWriteFile(path("shown"), "x");
	std::filesystem::create_symlink(path("shown"), path("link"));
	// The dangling link still counts as an alias, so the check does not need the target to exist.
	std::filesystem::create_symlink(path("none"), path("dangling"));
	EXPECT_TRUE(file(".hidden").isHidden());
	EXPECT_FALSE(file("shown").isHidden());
	// A leading dot is not enough: a file that does not exist is not hidden.
	EXPECT_FALSE(file(".missing").isHidden());
	EXPECT_TRUE(file("link").isAlias());
	EXPECT_TRUE(file("dangling").isAlias());
	EXPECT_FALSE(file("shown").isAlias());
	EXPECT_FALSE(file("none").isAlias());
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileTests, DatesCountFromTheReferenceDate) {
	sWriteFile(path("f"), "x");
	// 1 January 2021 00:00:00 UTC: 20 years after the reference date.
	const struct timespec kTimes[2] = {{1609459200, 0}, {1609459200, 500000000}};
	// Sets the access time and the modification time, the second entry, which carries an extra
	// half second.
	ASSERT_EQ(utimensat(AT_FDCWD, path("f").c_str(), kTimes, 0), 0);
	// 1609459200 minus 631152000 leaves 978307200 seconds before the reference date; the 500000000
	// nanoseconds add 0.5.
	EXPECT_DOUBLE_EQ(file("f").getModificationDate(), 631152000.5);

	// Converts the current Unix time to seconds from the same reference date, so it can be
	// compared with the creation date.
	Float64 now = Float64(time(nullptr)) - 978307200.0;
	Float64 created = file("f").getCreationDate();
	// Which branch runs depends on whether the file system records a birth time.
	if (errorEntries().empty()) {
		EXPECT_NEAR(created, now, 60.0);
	} else {
		// The file system keeps no birth time: reported, and 0.
		EXPECT_EQ(created, 0.0);
		expectReport(sMakePOSIXError(ENODATA), "getting creation date", "    File: " + path("f"));
	}
}

TEST_F(CFileTests, HandlesCompareAndHashByPath) {
	CFile a = file("x.tar.gz");
	EXPECT_EQ(a, CFile(CFilesystemPath(CString(path("x.tar.gz").c_str()))));
	// Paths compare case-sensitively.
	EXPECT_NE(a, file("X.tar.gz"));
	EXPECT_EQ(a.getHash(), CFilesystemPath(CString(path("x.tar.gz").c_str())).getHash());
	EXPECT_EQ(a.getName(), CString("x.tar.gz"));
	// Only the last extension is removed.
	EXPECT_EQ(a.getNameWithoutExtension(), CString("x.tar"));
	EXPECT_EQ(a.getParentFolder(), CFolder(CFilesystemPath(CString(mFolder.c_str()))));
	// compareName orders handles by name, and its sign gives the order.
	EXPECT_LT(file("a").compareName(file("b")), 0);
	EXPECT_EQ(folder("d").compareName(folder("d")), 0);
	EXPECT_GT(folder("b").compareName(folder("a")), 0);
}
} // namespace CFileTests
