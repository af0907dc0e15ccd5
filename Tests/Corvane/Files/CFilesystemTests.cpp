// Listing, copying, replacing, the trash and the special folders.
#include "CFilesystem.h"
#include "CFolder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFilesystemTests {

namespace {

// Creates the named folder and any missing parents under the test temporary folder and returns its
// path; an existing folder is kept as it is.
std::string sFolderPath(const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/" + name;
	std::filesystem::create_directories(path);
	return path;
}

// Wraps text as a path in the default style, which the tests use for POSIX text.
CFilesystemPath sPath(const std::string& path) {
	return CFilesystemPath(CString(path.c_str()));
}

// The UTF-8 bytes of a CString, for comparing with std::string.
std::string sText(const CString& text) {
	return std::string(text.getCString(CString::kEncodingUTF8));
}

std::string sText(const CFilesystemPath& path) {
	return sText(path.getString());
}

// Sorted, so comparisons do not depend on the order the listing returns.
std::vector<std::string> sNames(const TArray<CFile>& files) {
	std::vector<std::string> names;
	for (const CFile& file : files)
		names.push_back(sText(file.getName()));
	std::sort(names.begin(), names.end());
	return names;
}

std::vector<std::string> sNames(const TArray<CFolder>& folders) {
	std::vector<std::string> names;
	for (const CFolder& folder : folders)
		names.push_back(sText(folder.getName()));
	std::sort(names.begin(), names.end());
	return names;
}

// Writes a one-byte comment attribute as a probe; only a failure that reports no support gives
// false, any other outcome gives true. The probe value stays on the file until a test writes its
// own.
bool sSupportsComments(const std::string& path) {
	return setxattr(path.c_str(), "user.xdg.comment", "x", 1, 0) == 0 || (errno != ENOTSUP && errno != EOPNOTSUPP);
}

// The comment attribute's bytes; "<none>" when there is none.
std::string sCommentBytes(const std::string& path) {
	// 256 bytes are enough for the comments these tests set; a longer value makes getxattr fail.
	char value[256];
	// Negative both when there is no attribute and on any other failure.
	ssize_t size = getxattr(path.c_str(), "user.xdg.comment", value, sizeof(value));
	return (size < 0) ? "<none>" : std::string(value, std::size_t(size));
}

// A folder on another file system than the test folder (the tmpfs at
// /dev/shm), removed when the test ends; empty when there is none.
class SOtherFileSystemFolder {
public:
	// Makes a uniquely named folder and compares the st_dev of both folders; when either stat
	// fails or both lie on the same device, the folder is removed and mPath left empty, which
	// callers take as a reason to skip.
	SOtherFileSystemFolder() {
		char folder[] = "/dev/shm/orvalis-test-XXXXXX";
		struct stat here;
		struct stat there;
		if (mkdtemp(folder) == nullptr)
			return;
		mPath = folder;
		if (stat(sTestTemporaryFolder().c_str(), &here) != 0 || stat(folder, &there) != 0 ||
		    here.st_dev == there.st_dev) {
			std::filesystem::remove_all(mPath);
			mPath.clear();
		}
	}
	// Removes the whole folder, with whatever the test left in it.
	~SOtherFileSystemFolder() {
		if (!mPath.empty())
			std::filesystem::remove_all(mPath);
	}
	const std::string& getPath() const { return mPath; }

private:
	std::string mPath;
};

} // namespace

// A listing includes dot entries, and every symbolic link, dangling or pointing to a folder,
// counts as a file; the combined listing must agree with the two single ones.
TEST(CFilesystem, ListingsIncludeHiddenEntriesAndSortOutUnknownOnes) {
	std::string path = sFolderPath("listing");
	sWriteFile(path + "/a.wav", "");
	sWriteFile(path + "/.hidden", "");
	std::filesystem::create_directory(path + "/sub");
	// The return value is not checked: a link that was not created shows up later as a missing
	// name.
	symlink("/nonexistent", (path + "/dangling").c_str());
	symlink((path + "/sub").c_str(), (path + "/link to sub").c_str());
	CFolder folder(sPath(path));

	// Symbolic links are aliases: files, whatever they point to. (A link to a
	// folder used to be listed as a folder.)
	TNArray<CFolder> folders;
	TNArray<CFile> files;
	ASSERT_EQ(CFilesystem::getFolders(folder, folders), 0u);
	ASSERT_EQ(CFilesystem::getFiles(folder, files), 0u);
	EXPECT_EQ(sNames(folders), (std::vector<std::string>{"sub"}));
	EXPECT_EQ(sNames(files), (std::vector<std::string>{".hidden", "a.wav", "dangling", "link to sub"}));

	TNArray<CFolder> bothFolders;
	TNArray<CFile> bothFiles;
	ASSERT_EQ(CFilesystem::getFoldersFiles(folder, bothFolders, bothFiles), 0u);
	EXPECT_EQ(sNames(bothFolders), (std::vector<std::string>{"sub"}));
	EXPECT_EQ(sNames(bothFiles), (std::vector<std::string>{".hidden", "a.wav", "dangling", "link to sub"}));
}

// Listing a missing folder returns ENOENT as a POSIX error, prints a report to standard output and
// leaves the caller's array as it was.
TEST(CFilesystem, ListingAMissingFolderReportsAndLeavesTheArrays) {
	CFolder missing(sPath(sTestTemporaryFolder() + "/missing"));
	// Starts with one entry, so the count of 1 below shows the array was neither cleared nor
	// extended.
	TNArray<CFile> files(CFile(sPath("/kept")));
	testing::internal::CaptureStdout();
	UInt64 error = CFilesystem::getFiles(missing, files);
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(error, sMakePOSIXError(ENOENT));
	EXPECT_EQ(files.getCount(), 1u);
	EXPECT_NE(output.find("when getting files, in getFiles()"), std::string::npos) << output;
	EXPECT_NE(output.find("    Folder: " + sTestTemporaryFolder() + "/missing"), std::string::npos) << output;
}

// Copying onto an existing file of the same name replaces its bytes, and a comment on the source
// reaches the copy when the file system keeps user attributes.
TEST(CFilesystem, CopyingAFileReplacesItAndCarriesTheComment) {
	std::string from = sFolderPath("copy-from");
	std::string to = sFolderPath("copy-to");
	sWriteFile(from + "/take.wav", "new bytes");
	sWriteFile(to + "/take.wav", "old");
	CFile source(sPath(from + "/take.wav"));
	// The probe writes its own value first, which setComment then replaces.
	bool comments = sSupportsComments(from + "/take.wav");
	if (comments) {
		ASSERT_EQ(source.setComment(CString("Take 3, keep")), 0u);
	}

	ASSERT_EQ(CFilesystem::copy(source, CFolder(sPath(to))), 0u);
	CFile destination(sPath(to + "/take.wav"));
	EXPECT_EQ(sReadFile(to + "/take.wav"), "new bytes");
	if (comments) {
		EXPECT_EQ(sText(destination.getComment()), "Take 3, keep");
	} else {
		GTEST_LOG_(INFO) << "the test folder's file system keeps no user attributes; comment not checked";
	}

	// A source without a comment gives the copy none.
	sWriteFile(from + "/plain.wav", "p");
	ASSERT_EQ(CFilesystem::copy(CFile(sPath(from + "/plain.wav")), CFolder(sPath(to))), 0u);
	char value[16];
	// A negative result means the copy has no comment attribute.
	EXPECT_LT(getxattr((to + "/plain.wav").c_str(), "user.xdg.comment", value, sizeof(value)), 0);
}

// The attribute is set directly with bytes that are not UTF-8; the copy must hold the same bytes,
// and the source must keep them too.
TEST(CFilesystem, CopyingAFileCarriesACommentThatIsNotUTF8Unchanged) {
	std::string from = sFolderPath("copy-bytes-from");
	std::string to = sFolderPath("copy-bytes-to");
	sWriteFile(from + "/take.wav", "bytes");
	if (!sSupportsComments(from + "/take.wav"))
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";
	// Latin-1 from another tool: not UTF-8. The copy used to read it as the
	// decoding-failure text and write that text as the copy's comment.
	const std::string latin1 = "Gr\374\337e aus K\366ln";
	ASSERT_EQ(setxattr((from + "/take.wav").c_str(), "user.xdg.comment", latin1.data(), latin1.size(), 0), 0);

	ASSERT_EQ(CFilesystem::copy(CFile(sPath(from + "/take.wav")), CFolder(sPath(to))), 0u);
	EXPECT_EQ(sCommentBytes(to + "/take.wav"), latin1);
	EXPECT_EQ(sCommentBytes(from + "/take.wav"), latin1);
}

// Copying a file into the folder it is already in fails with EINVAL before anything is touched,
// and the report names both the file and the folder.
TEST(CFilesystem, CopyingAFileOntoItselfIsRefusedAndLosesNothing) {
	std::string path = sFolderPath("self");
	sWriteFile(path + "/same.wav", "precious");
	testing::internal::CaptureStdout();
	UInt64 error = CFilesystem::copy(CFile(sPath(path + "/same.wav")), CFolder(sPath(path)));
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(error, sMakePOSIXError(EINVAL));
	EXPECT_EQ(sReadFile(path + "/same.wav"), "precious");
	EXPECT_NE(output.find("when copying file, in copy()"), std::string::npos) << output;
	EXPECT_NE(output.find("    File: " + path + "/same.wav"), std::string::npos) << output;
	EXPECT_NE(output.find("    Folder: " + path), std::string::npos) << output;
}

// The source is checked first, so a missing source gives kFileDoesNotExistError rather than a
// POSIX error.
TEST(CFilesystem, CopyingAMissingFileReportsTheSourceCheck) {
	testing::internal::CaptureStdout();
	UInt64 error = CFilesystem::copy(CFile(sPath("/nonexistent/x.wav")), CFolder(sPath(sTestTemporaryFolder())));
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(error, kFileDoesNotExistError);
	EXPECT_NE(output.find("when checking source file"), std::string::npos) << output;
}

// A folder copy goes one level deep: top-level files are copied and subfolders are created empty,
// without their contents.
TEST(CFilesystem, CopyingAFolderGoesOneLevelAndStopsAtAnExistingSubfolder) {
	std::string source = sFolderPath("tree/source");
	std::filesystem::create_directories(source + "/a/deep");
	std::filesystem::create_directories(source + "/b");
	sWriteFile(source + "/one.wav", "1");
	sWriteFile(source + "/a/inner.wav", "2");
	std::string destination = sFolderPath("tree/destination");
	ASSERT_EQ(CFilesystem::copy(CFolder(sPath(source)), CFolder(sPath(destination))), 0u);
	EXPECT_TRUE(std::filesystem::is_directory(destination + "/a"));
	EXPECT_TRUE(std::filesystem::is_directory(destination + "/b"));
	EXPECT_FALSE(std::filesystem::exists(destination + "/a/deep"));
	EXPECT_FALSE(std::filesystem::exists(destination + "/a/inner.wav"));
	EXPECT_EQ(sReadFile(destination + "/one.wav"), "1");

	// Again: the first subfolder exists now.
	testing::internal::CaptureStdout();
	// On the second run the first subfolder already exists, and the copy stops there with EEXIST.
	EXPECT_EQ(CFilesystem::copy(CFolder(sPath(source)), CFolder(sPath(destination))), sMakePOSIXError(EEXIST));
	// The captured report is discarded; capturing only keeps it out of the test output.
	testing::internal::GetCapturedStdout();

	testing::internal::CaptureStdout();
	// A missing destination folder is refused with kFolderDoesNotExistError and a report about the
	// destination check.
	EXPECT_EQ(CFilesystem::copy(CFolder(sPath(source)), CFolder(sPath(destination + "/none"))),
	          kFolderDoesNotExistError);
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(output.find("when checking destination folder when copying"), std::string::npos) << output;
}

// A link to a folder is copied as a link with the same target, not as a folder, and the target's
// contents stay in place and are reachable through the copy.
TEST(CFilesystem, CopyingAFolderCopiesALinkToAFolderAsTheLink) {
	std::string source = sFolderPath("linked/source");
	std::string elsewhere = sFolderPath("linked/elsewhere");
	sWriteFile(elsewhere + "/kept.wav", "k");
	ASSERT_EQ(symlink(elsewhere.c_str(), (source + "/alias").c_str()), 0);
	std::string destination = sFolderPath("linked/destination");

	// The link used to be listed as a folder, and the copy made a real, empty
	// folder in its place.
	ASSERT_EQ(CFilesystem::copy(CFolder(sPath(source)), CFolder(sPath(destination))), 0u);
	ASSERT_TRUE(std::filesystem::is_symlink(destination + "/alias"));
	EXPECT_EQ(std::filesystem::read_symlink(destination + "/alias"), elsewhere);
	EXPECT_EQ(sReadFile(destination + "/alias/kept.wav"), "k");
	EXPECT_EQ(sReadFile(elsewhere + "/kept.wav"), "k");
}

// Replacing gives the old file the new file's bytes; a folder counts as a package only once
// Contents/Info.plist exists, and the Contents folder alone is not enough.
TEST(CFilesystem, ReplaceAndPackages) {
	std::string path = sFolderPath("replace");
	sWriteFile(path + "/new", "2");
	sWriteFile(path + "/old", "1");
	ASSERT_EQ(CFilesystem::replace(CFile(sPath(path + "/new")), CFile(sPath(path + "/old"))), 0u);
	EXPECT_EQ(sReadFile(path + "/old"), "2");

	std::filesystem::create_directories(path + "/Droplet.app/Contents");
	EXPECT_FALSE(CFilesystem::isPackage(CFolder(sPath(path + "/Droplet.app"))));
	sWriteFile(path + "/Droplet.app/Contents/Info.plist", "");
	EXPECT_TRUE(CFilesystem::isPackage(CFolder(sPath(path + "/Droplet.app"))));
}

// Across file systems the replace must copy the bytes and the permission bits, remove the new file
// and leave no other entry beside the replaced file.
TEST(CFilesystem, ReplaceAcrossFileSystemsCopiesThenRemovesTheNewFile) {
	SOtherFileSystemFolder other;
	if (other.getPath().empty())
		GTEST_SKIP() << "no tmpfs at /dev/shm on another file system than " << sTestTemporaryFolder();
	std::string path = sFolderPath("replace-across");
	sWriteFile(other.getPath() + "/new.wav", "new bytes");
	// A mode unlike the usual default, so the check below shows the bits were carried over.
	chmod((other.getPath() + "/new.wav").c_str(), 0640);
	sWriteFile(path + "/old.wav", "old");

	// A plain rename fails with EXDEV here; the replace used to return that.
	ASSERT_EQ(CFilesystem::replace(CFile(sPath(other.getPath() + "/new.wav")), CFile(sPath(path + "/old.wav"))), 0u);
	EXPECT_EQ(sReadFile(path + "/old.wav"), "new bytes");
	EXPECT_FALSE(std::filesystem::exists(other.getPath() + "/new.wav"));
	struct stat info;
	ASSERT_EQ(stat((path + "/old.wav").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0640u);
	// Nothing but the replaced file is left in its folder.
	std::size_t count = 0;
	for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path))
		count++;
	EXPECT_EQ(count, 1u);

	// A failed copy keeps both: the file to replace and the new file.
	std::filesystem::create_directory(other.getPath() + "/folder");
	testing::internal::CaptureStdout();
	// A folder cannot be copied as a file: the result is EISDIR, the replaced file keeps its
	// earlier bytes and the source folder remains.
	UInt64 error = CFilesystem::replace(CFile(sPath(other.getPath() + "/folder")), CFile(sPath(path + "/old.wav")));
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(error, sMakePOSIXError(EISDIR));
	EXPECT_EQ(sReadFile(path + "/old.wav"), "new bytes");
	EXPECT_TRUE(std::filesystem::is_directory(other.getPath() + "/folder"));
	EXPECT_NE(output.find("when replacing file, in replace()"), std::string::npos) << output;
}

// Moving to the trash continues after a file that cannot be moved; that file is listed in failed,
// and the others are gone.
TEST(CFilesystem, TrashingGoesOnAfterAFailure) {
	std::string path = sFolderPath("trash");
	sWriteFile(path + "/1.wav", "");
	sWriteFile(path + "/3.wav", "");
	TNArray<CFile> files;
	for (const char* name : {"1.wav", "2.wav", "3.wav"})
		files.add(CFile(sPath(path + "/" + name)));
	TNArray<CFile> failed;
	testing::internal::CaptureStdout();
	CFilesystem::moveToTrash(files, failed);
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(sNames(failed), (std::vector<std::string>{"2.wav"}));
	EXPECT_FALSE(std::filesystem::exists(path + "/1.wav"));
	EXPECT_FALSE(std::filesystem::exists(path + "/3.wav"));
	EXPECT_NE(output.find("when moving file to trash"), std::string::npos) << output;

	testing::internal::CaptureStdout();
	// None of the three files exists any more, so the form without a failure list returns ENOENT.
	EXPECT_EQ(CFilesystem::moveToTrash(files), sMakePOSIXError(ENOENT));
	testing::internal::GetCapturedStdout();
}

// The special folders come from xdg-user-dir and from the HOME, XDG_STATE_HOME and XDG_DATA_HOME
// variables, and getUserDesktopFolder returns the same object on every call.
TEST(CFilesystem, SpecialFoldersAreKeptAndFollowTheDesktop) {
	ASSERT_TRUE(sHasTool("xdg-user-dir")) << "xdg-user-dir (package xdg-user-dirs) is needed";
	EXPECT_EQ(&CFilesystem::getUserDesktopFolder(), &CFilesystem::getUserDesktopFolder());
	std::string desktop;
	std::string music;
	ASSERT_EQ(sRunTool({"xdg-user-dir", "DESKTOP"}, "", &desktop), 0);
	ASSERT_EQ(sRunTool({"xdg-user-dir", "MUSIC"}, "", &music), 0);
	// Drops the newline that ends the tool's output.
	desktop.pop_back();
	music.pop_back();
	EXPECT_EQ(sText(CFilesystem::getUserDesktopFolder().getFilesystemPath()), desktop);
	EXPECT_EQ(sText(CFilesystem::getUserMusicFolder().getFilesystemPath()), music);
	EXPECT_EQ(sText(CFilesystem::getUserHomeFolder().getFilesystemPath()), std::getenv("HOME"));
	EXPECT_EQ(sText(CFilesystem::getUserLogsFolder().getFilesystemPath()),
	          std::string(std::getenv("XDG_STATE_HOME")) + "/Orvalis/Logs");
	EXPECT_EQ(sText(CFolder::getUserLogsFolder().getFilesystemPath()),
	          std::string(std::getenv("XDG_STATE_HOME")) + "/Orvalis/Logs");
	EXPECT_EQ(sText(CFilesystem::getUserAudioPresetsFolder().getFilesystemPath()),
	          std::string(std::getenv("XDG_DATA_HOME")) + "/Audio/Presets");
	EXPECT_EQ(sText(CFilesystem::getSystemFrameworksFolder().getFilesystemPath()), "/System/Library/Frameworks");
}

// Opening files with an application that does not exist returns ENOENT and prints a report.
TEST(CFilesystem, OpeningWithAMissingApplicationReports) {
	testing::internal::CaptureStdout();
	UInt64 error = CFilesystem::open(TNArray<CFile>(CFile(sPath("/tmp/x.wav"))), CFolder(sPath("no.such.app.desktop")));
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(error, sMakePOSIXError(ENOENT));
	EXPECT_NE(output.find("when opening files with"), std::string::npos) << output;
}
} // namespace CFilesystemTests
