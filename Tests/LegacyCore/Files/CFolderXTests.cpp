/*
 * Tests the legacy folder class against a scratch directory that the fixture's inherited path()
 * maps names into. Each test builds files, folders and links with std::filesystem or POSIX calls,
 * runs one CFolderX operation, then checks three things: the returned error code, what is left on
 * disk, and the report lines that entries() holds. Failures are expected to leave a message naming
 * the action and the folder, followed by a "Folder: <path>" line, which expectReport compares.
 * Special folders are checked against the HOME and XDG_DATA_HOME environment variables. The last
 * test compares icon names with what GIO answers when queried directly.
 */
#include "CFileX.h"
#include "CFolderX.h"
#include "CImageX.h"

#include "SFileIcon.h"
#include "SLegacyFileTestSupport.h"

#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFolderXTests {

namespace {

// Fixture helpers turn a name relative to the test directory into a folder URL (a directory, with
// a POSIX path), an existence check, and the expected text of a report.
class CFolderXTests : public SLegacyFileTest {
public:
	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString(path(name).c_str()), true, CURLX::kPathStylePOSIX));
	}
	// access with F_OK accepts any kind of entry, so a plain file counts here, whereas
	// CFolderX::exists is false for one.
	bool exists(const std::string& name) const { return ::access(path(name).c_str(), F_OK) == 0; }
	// The second line of a failure report, e.g. "Folder: <test dir>/new".
	std::string folderLine(const std::string& name) const { return "Folder: " + path(name); }
	// forFolder("creating folder", "new") gives: creating folder for folder "new".
	std::string forFolder(const std::string& what, const std::string& name) const {
		return what + " for folder \"" + name + "\"";
	}
};

// Sorted so that comparisons do not depend on the order in which the listing returns items; the
// overload below does the same for files.
std::vector<std::string> sNames(const TPtrArray<CFolderX*>& folders) {
	std::vector<std::string> names;
	for (CFolderX* folder : folders)
		names.push_back(sUTF8(folder->getName()));
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<std::string> sNames(const TPtrArray<CFileX*>& files) {
	std::vector<std::string> names;
	for (CFileX* file : files)
		names.push_back(sUTF8(file->getName()));
	std::sort(names.begin(), names.end());
	return names;
}

} // namespace

// A first create returns 0 and reports nothing; a second create returns EEXIST and leaves a
// report.
TEST_F(CFolderXTests, CreateExistsAndReports) {
	CFolderX f = folder("new");
	EXPECT_FALSE(f.exists());
	EXPECT_EQ(f.create(), 0u);
	EXPECT_TRUE(f.exists());
	EXPECT_TRUE(entries().empty());

	EXPECT_EQ(f.create(), sMakePOSIXError(EEXIST));
	expectReport(sMakePOSIXError(EEXIST), forFolder("creating folder", "new"), folderLine("new"));

	sWriteFile(path("plain"), "x");
	EXPECT_FALSE(folder("plain").exists());
}

TEST_F(CFolderXTests, Constructors) {
	CFolderX parent = folder("p");
	CFolderX child(parent, CString("c"));
	EXPECT_EQ(sUTF8(child.getPath()), path("p/c"));
	EXPECT_TRUE(child.getParentFolder() == parent);
	// A folder built from a file is the folder that holds that file.
	EXPECT_TRUE(CFolderX(CFileX(CURLX(CString(path("p/x.wav").c_str()), false, CURLX::kPathStylePOSIX))) == parent);
	// A default-constructed folder equals the desktop folder.
	EXPECT_TRUE(CFolderX() == CFolderX::getDesktopFolder());
	CFolderX assigned = folder("other");
	assigned = child;
	EXPECT_TRUE(assigned == child);
	EXPECT_TRUE(assigned != parent);
}

TEST_F(CFolderXTests, SpecialFolders) {
	std::string home = std::getenv("HOME");
	EXPECT_EQ(sUTF8(CFolderX::getHomeFolder().getPath()), home);
	EXPECT_EQ(sUTF8(CFolderX::getUserLibraryFolder().getPath()), std::getenv("XDG_DATA_HOME"));
	EXPECT_EQ(sUTF8(CFolderX::getUserAudioPresetsFolder().getPath()),
	          std::string(std::getenv("XDG_DATA_HOME")) + "/Audio/Presets");
	EXPECT_EQ(sUTF8(CFolderX::getSystemFrameworksFolder().getPath()), "/System/Library/Frameworks");
	// The temporary folder is returned by reference, and every call gives the same object.
	EXPECT_EQ(&CFolderX::getTemporaryFolder(), &CFolderX::getTemporaryFolder());
	EXPECT_TRUE(CFolderX::getTemporaryFolder().exists());
}

TEST_F(CFolderXTests, RemoveDeletesTheTreeWithoutFollowingLinks) {
	std::filesystem::create_directories(path("tree/a/b"));
	sWriteFile(path("tree/a/b/deep.wav"), "x");
	sWriteFile(path("tree/.hidden"), "x");
	std::filesystem::create_directories(path("outside"));
	sWriteFile(path("outside/keep.wav"), "keep");
	// Both links lead out of the tree; removal must delete the links themselves, so keep.wav
	// survives with its contents.
	std::filesystem::create_directory_symlink(path("outside"), path("tree/link to outside"));
	std::filesystem::create_symlink(path("outside/keep.wav"), path("tree/a/link to file"));

	EXPECT_EQ(folder("tree").remove(), 0u);
	EXPECT_FALSE(exists("tree"));
	EXPECT_EQ(sReadFile(path("outside/keep.wav")), "keep");
	EXPECT_TRUE(entries().empty());
}

// A failed reference resolves to "/", and special folders are easy targets
// of a wrong path: removal refuses them and every folder that holds one.
TEST_F(CFolderXTests, RemoveRefusesTheRootHomeAndSpecialFolders) {
	std::filesystem::create_directories(path("real"));
	std::filesystem::create_directory_symlink(path("real"), path("link"));
	std::string home = std::getenv("HOME");
	UInt64 unresolvedError = 0;
	// Bookmark data that does not resolve sets a nonzero error; per the comment above, the URL
	// then falls back to "/".
	CURLX unresolved = CURLX::getFilesystemURLFromBookmarkData(CData("junk", 4), false, &unresolvedError);
	ASSERT_NE(unresolvedError, 0u);

	struct SCase {
		const char* mName;
		CFolderX mFolder;
		UInt64 mError;
	};
	// Each case must fail with its code and leave exactly two report lines. The link case gets
	// ENOTDIR because the link itself is not a directory.
	const SCase kCases[] = {
	    {"root", CFolderX(CURLX(CString("/"), true, CURLX::kPathStylePOSIX)), sMakePOSIXError(EPERM)},
	    {"fallback of an unresolved reference", CFolderX(unresolved), sMakePOSIXError(EPERM)},
	    {"home", CFolderX::getHomeFolder(), sMakePOSIXError(EPERM)},
	    {"home by another spelling", CFolderX(CURLX(CString((home + "/XDG_DATA_HOME/..").c_str()), true, 0)),
	     sMakePOSIXError(EPERM)},
	    {"a folder holding the home", CFolderX::getHomeFolder().getParentFolder(), sMakePOSIXError(EPERM)},
	    {"temporary folder", CFolderX::getTemporaryFolder(), sMakePOSIXError(EPERM)},
	    {"user library", CFolderX::getUserLibraryFolder(), sMakePOSIXError(EPERM)},
	    {"desktop", CFolderX::getDesktopFolder(), sMakePOSIXError(EPERM)},
	    {"a link to a folder", folder("link"), sMakePOSIXError(ENOTDIR)},
	    {"missing", folder("missing"), sMakePOSIXError(ENOENT)},
	};
	// The parent of an item directly under the root is an empty URL.
	CFolderX emptyURL(CFileX(CURLX(CString("/item"), false, CURLX::kPathStylePOSIX)));
	// Kept out of the table because its removal must report something, but not necessarily the
	// exact two lines the loop asserts. Clearing here drops reports made while building the
	// folders above.
	clearEntries();
	EXPECT_EQ(emptyURL.remove(), kURLNoURLError);
	EXPECT_NE(entries().size(), 0u);
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		clearEntries();
		EXPECT_EQ(c.mFolder.remove(), c.mError);
		ASSERT_EQ(entries().size(), 2u);
		EXPECT_NE(entries()[0].find(forFolder("removing folder", sUTF8(c.mFolder.getName()))), std::string::npos)
		    << entries()[0];
		// The stored second line carries the prefix shown, ahead of the usual "Folder: " text.
		EXPECT_EQ(entries()[1], "M:     Folder: " + sUTF8(c.mFolder.getPath()));
	}
	// Nothing refused was touched: the link's target, the home folder and the data folder all
	// still exist.
	EXPECT_TRUE(exists("real"));
	EXPECT_TRUE(std::filesystem::exists(home));
	EXPECT_TRUE(std::filesystem::exists(std::getenv("XDG_DATA_HOME")));
}

TEST_F(CFolderXTests, Rename) {
	std::filesystem::create_directories(path("old"));
	CFolderX f = folder("old");
	// A successful rename updates the object's own path to the new name.
	EXPECT_EQ(f.rename(CString("new")), 0u);
	EXPECT_EQ(sUTF8(f.getPath()), path("new"));
	EXPECT_TRUE(f.exists());
	EXPECT_FALSE(exists("old"));

	// Each of these is not a single plain name component, so it fails with EINVAL and the path
	// stays "new".
	for (const char* name : {"..", ".", "", "a/b"}) {
		SCOPED_TRACE(name);
		clearEntries();
		EXPECT_EQ(f.rename(CString(name)), sMakePOSIXError(EINVAL));
		EXPECT_EQ(sUTF8(f.getPath()), path("new"));
		expectReport(sMakePOSIXError(EINVAL), forFolder("renaming folder", "new"), folderLine("new"));
	}
	clearEntries();
	CFolderX missing = folder("missing");
	// A failed rename leaves the object's path as it was.
	EXPECT_EQ(missing.rename(CString("x")), sMakePOSIXError(ENOENT));
	EXPECT_EQ(sUTF8(missing.getPath()), path("missing"));
	expectReport(sMakePOSIXError(ENOENT), forFolder("renaming folder", "missing"), folderLine("missing"));
}

// A folder directly under the root has an empty parent URL: renaming it used
// to move it into the current folder under the fallback name "unknown path".
TEST_F(CFolderXTests, RenameDirectlyUnderTheRootMovesNothing) {
	// This folder does not exist, yet the expected error is kURLNoURLError rather than ENOENT, so
	// the empty parent URL must be caught before any filesystem call.
	const char* kPath = "/orvalis-no-such-folder";
	CFolderX f(CURLX(CString(kPath), true, CURLX::kPathStylePOSIX));
	EXPECT_EQ(f.rename(CString("new")), kURLNoURLError);
	EXPECT_EQ(sUTF8(f.getPath()), kPath);
	expectReport(kURLNoURLError, forFolder("renaming folder", "orvalis-no-such-folder"),
	             std::string("Folder: ") + kPath);
}

// The fallback of a URL query on an empty URL is the relative path "unknown
// path": creating or copying on it used to make a folder of that name in the
// current folder.
TEST_F(CFolderXTests, UnknownPathsAreNeverCreatedOrCopiedTo) {
	std::string working = path("working");
	std::filesystem::create_directories(path("source/sub"));
	sWriteFile(path("source/a.wav"), "a");
	// Held in an optional so that reset() can end it before the final checks; anything made under
	// the fallback relative name would show up in working.
	std::optional<SCurrentFolder> current(std::in_place, working);

	// The case table names this URL EmptyURL, and every case below depends on it giving no URL.
	CURLX empty(CString("/a"), true, 3);
	clearEntries();
	// Per the comment above, queries on the empty URL give the relative fallback rather than an
	// empty result.
	CURLX unknownParent = empty.getFilesystemURLByDeletingLastPathComponent();
	CURLX unknownChild = empty.getFilesystemURLByAppendingPathComponent(CString("x"), true);
	struct SCase {
		const char* mName;
		CFolderX mFolder;
	};
	const SCase kCases[] = {
	    {"EmptyURL", CFolderX(empty)},
	    {"FallbackOfTheParent", CFolderX(unknownParent)},
	    {"FallbackOfAnAppendedComponent", CFolderX(unknownChild)},
	    {"BelowAFallback", CFolderX(CFolderX(unknownParent), CString("deeper"))},
	    {"ParentOfAFallback", CFolderX(unknownParent).getParentFolder()},
	};
	// (The report of an empty URL's folder is preceded by that of its name.)
	auto mentions = [this](const std::string& text) {
		// Matches anywhere in the log, because the empty URL's report comes after the report of
		// its name, so its position is not fixed.
		return std::any_of(entries().begin(), entries().end(),
		                   [&](const std::string& entry) { return entry.find(text) != std::string::npos; });
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		clearEntries();
		EXPECT_EQ(c.mFolder.create(), kURLNoURLError);
		EXPECT_TRUE(mentions("\"No URL\" when creating folder"));
		clearEntries();
		EXPECT_EQ(c.mFolder.copyFrom(folder("source")), kURLNoURLError);
		EXPECT_TRUE(mentions("\"No URL\" when copying folder"));
		EXPECT_EQ(folder("copy").copyFrom(c.mFolder), kURLNoURLError);
		EXPECT_EQ(c.mFolder.remove(), kURLNoURLError);
	}
	current.reset();
	// With the current-folder scope ended, an empty working folder shows nothing was created or
	// copied under the fallback name.
	EXPECT_TRUE(std::filesystem::is_empty(working));
	EXPECT_FALSE(std::filesystem::exists(path("copy")));
	EXPECT_TRUE(std::filesystem::exists(path("source/a.wav")));
}

TEST_F(CFolderXTests, GetContents) {
	std::filesystem::create_directories(path("empty"));
	TPtrArray<CFolderX*> folders(true);
	TPtrArray<CFileX*> files(true);
	// An empty folder returns 0 and adds nothing to either array.
	EXPECT_EQ(folder("empty").getContents(&folders, &files), 0u);
	EXPECT_EQ(folders.getCount(), 0u);
	EXPECT_EQ(files.getCount(), 0u);

	std::filesystem::create_directories(path("full/sub"));
	std::filesystem::create_directories(path("full/App.bundle/Contents"));
	sWriteFile(path("full/App.bundle/Contents/Info.plist"), "");
	sWriteFile(path("full/a.wav"), "x");
	sWriteFile(path("full/.hidden"), "x");
	// A link to a folder is listed as what it is: a link, not a folder.
	std::filesystem::create_directory_symlink(path("full/sub"), path("full/link"));
	// Hidden files are listed. The bundle counts as a folder, and the loop checks that it alone
	// reports isPackage.
	EXPECT_EQ(folder("full").getContents(&folders, &files), 0u);
	EXPECT_EQ(sNames(folders), (std::vector<std::string>{"App.bundle", "sub"}));
	EXPECT_EQ(sNames(files), (std::vector<std::string>{".hidden", "a.wav", "link"}));
	for (CFolderX* f : folders)
		EXPECT_EQ(f->isPackage(), f->getName() == CString("App.bundle"));

	// Only the arrays given are filled.
	TPtrArray<CFileX*> onlyFiles(true);
	// A null folder array is skipped; the three files are .hidden, a.wav and link.
	EXPECT_EQ(folder("full").getContents(nullptr, &onlyFiles), 0u);
	EXPECT_EQ(onlyFiles.getCount(), 3u);
	EXPECT_TRUE(entries().empty());

	// The error is in the platform domain, not a POSIX error, and the failure leaves the arrays as
	// the previous listing filled them: still two folders.
	UInt64 error = folder("missing").getContents(&folders, &files);
	EXPECT_EQ(error, sMakeError(kPlatformErrorDomain, SInt32(ENOENT)));
	EXPECT_EQ(folders.getCount(), 2u);
	expectReport(error, forFolder("getting contents of folder", "missing"), folderLine("missing"));
}

TEST_F(CFolderXTests, CopyFrom) {
	std::filesystem::create_directories(path("source/sub/deeper"));
	sWriteFile(path("source/a.wav"), "a");
	sWriteFile(path("source/sub/b.wav"), "b");
	sWriteFile(path("source/sub/deeper/c.wav"), "c");
	CFolderX copy = folder("copy");
	EXPECT_EQ(copy.copyFrom(folder("source")), 0u);
	EXPECT_EQ(sReadFile(path("copy/a.wav")), "a");
	EXPECT_EQ(sReadFile(path("copy/sub/b.wav")), "b");
	EXPECT_EQ(sReadFile(path("copy/sub/deeper/c.wav")), "c");
	EXPECT_TRUE(entries().empty());

	// The destination now exists, so a second copy fails with kFolderAlreadyExistsError and leaves
	// a report.
	EXPECT_EQ(copy.copyFrom(folder("source")), kFolderAlreadyExistsError);
	expectReport(kFolderAlreadyExistsError, forFolder("copying folder", "copy"), folderLine("copy"));

	clearEntries();
	// A missing source is reported as a check of the source folder, and the destination is never
	// created.
	EXPECT_EQ(folder("other").copyFrom(folder("missing")), kFolderDoesNotExistError);
	expectReport(kFolderDoesNotExistError, forFolder("checking source folder", "missing"), folderLine("missing"));
	EXPECT_FALSE(exists("other"));
}

TEST_F(CFolderXTests, CopyFromCopiesALinkToAFolderAsTheLink) {
	std::filesystem::create_directories(path("source"));
	std::filesystem::create_directories(path("elsewhere"));
	sWriteFile(path("elsewhere/kept.wav"), "k");
	std::filesystem::create_directory_symlink(path("elsewhere"), path("source/alias"));
	// The link is listed among the files; its copy used to fail with EISDIR.
	EXPECT_EQ(folder("copy").copyFrom(folder("source")), 0u);
	// The copy is itself a link with the same target, not a copy of the linked folder's contents.
	ASSERT_TRUE(std::filesystem::is_symlink(path("copy/alias")));
	EXPECT_EQ(std::filesystem::read_symlink(path("copy/alias")), path("elsewhere"));
	EXPECT_TRUE(entries().empty());
}

TEST_F(CFolderXTests, SortByName) {
	TPtrArray<CFolderX*> folders(true);
	for (const char* name : {"b", "a", "C"})
		folders.add(new CFolderX(folder(name)));
	// The expected order a, b, C is case-insensitive; in byte order "C" would come before "a".
	folders.sort(CFolderX::compareByName, static_cast<void*>(nullptr));
	std::vector<std::string> names;
	for (CFolderX* f : folders)
		names.push_back(sUTF8(f->getName()));
	EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(CFolderXTests, IconsComeFromTheIconThemes) {
	// Icons are looked up in the 48×48 Adwaita theme, so the test needs that theme installed to
	// run.
	ASSERT_TRUE(std::filesystem::exists("/usr/share/icons/Adwaita/48x48"))
	    << "the icon theme package adwaita-icon-theme is needed for icons";
	std::filesystem::create_directories(path("f"));
	sWriteFile(path("f/song.wav"), "RIFF");
	struct SCase {
		const char* mName;
		CImageX mIcon;
	};
	// Every case must give a 48×48 PNG, including a file that does not exist and is known only by
	// its name.
	const SCase kCases[] = {
	    {"folder", folder("f").getIcon()},
	    {"file", CFileX(CURLX(CString(path("f/song.wav").c_str()), false, CURLX::kPathStylePOSIX)).getIcon()},
	    {"missing file by its name",
	     CFileX(CURLX(CString(path("f/none.wav").c_str()), false, CURLX::kPathStylePOSIX)).getIcon()},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(c.mIcon.getFormat(), CImageX::kFormatPNG);
		EXPECT_EQ(c.mIcon.getSize(), (SSize{48, 48}));
	}
	EXPECT_TRUE(entries().empty()) << entries()[0];
}
// The icon's names are the ones GIO gives a local file when asked for its
// icon, for every kind of item, although the item is now never opened by
// name: the reference below is what the desktop library answers.
TEST_F(CFolderXTests, IconNamesAreTheDesktopLibrarysForEveryKindOfItem) {
	// The reference query: asks GIO for the standard icon. If there is no info (a missing file,
	// for instance) or no icon, it guesses the content type from the path alone. It collects the
	// names of a themed icon; the icon holds one reference in either branch, so a single unref
	// releases it.
	auto gioNames = [](const std::string& itemPath) {
		std::vector<std::string> names;
		GFile* file = g_file_new_for_path(itemPath.c_str());
		GFileInfo* info =
		    g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
		GIcon* icon = nullptr;
		if ((info != nullptr) && (g_file_info_get_icon(info) != nullptr))
			icon = G_ICON(g_object_ref(g_file_info_get_icon(info)));
		else {
			gchar* type = g_content_type_guess(itemPath.c_str(), nullptr, 0, nullptr);
			icon = g_content_type_get_icon(type);
			g_free(type);
		}
		if (G_IS_THEMED_ICON(icon))
			for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name != nullptr; name++)
				names.emplace_back(*name);
		g_object_unref(icon);
		if (info != nullptr)
			g_object_unref(info);
		g_object_unref(file);
		return names;
	};
	const std::string home = std::getenv("HOME");
	std::filesystem::create_directories(path("plain folder"));
	std::filesystem::create_directories(home + "/Desktop");
	// A 44-byte WAV header with no samples, long enough that "song" can be recognised by its
	// content without an extension. The length is passed explicitly because the header holds zero
	// bytes that would otherwise end the string.
	const std::string wave(
	    "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0data\0\0\0\0", 44);
	sWriteFile(path("song.wav"), wave);
	sWriteFile(path("song"), wave);
	sWriteFile(path("notes"), "plain words\n");
	sWriteFile(path("take.ovcf"), "plain words\n");
	sWriteFile(path("empty"), "");
	// A FIFO, a working link and a link to a missing file cover items that are not regular files
	// or folders.
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	ASSERT_EQ(::symlink(path("song.wav").c_str(), path("alias").c_str()), 0);
	ASSERT_EQ(::symlink(path("gone").c_str(), path("broken alias").c_str()), 0);
	struct SCase {
		const char* mName;
		std::string mPath;
	};
	const SCase kCases[] = {
	    {"folder", path("plain folder")},
	    {"folder named with a final slash", path("plain folder") + "/"},
	    {"home folder", home},
	    {"desktop folder", home + "/Desktop"},
	    {"file named by its extension", path("song.wav")},
	    {"file known by its first bytes", path("song")},
	    {"text file without an extension", path("notes")},
	    {"file of an extension without an installed type", path("take.ovcf")},
	    {"empty file", path("empty")},
	    {"FIFO", path("pipe")},
	    {"symbolic link", path("alias")},
	    {"symbolic link to nothing", path("broken alias")},
	    {"missing file", path("none.wav")},
	};
	// For every kind of item, sGetIconNames must give some names, and the same names GIO gives.
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		std::vector<std::string> names = sGetIconNames(c.mPath);
		EXPECT_FALSE(names.empty());
		EXPECT_EQ(names, gioNames(c.mPath));
	}
}
} // namespace CFolderXTests
