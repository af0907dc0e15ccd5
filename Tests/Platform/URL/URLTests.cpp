#include "BookmarkData.h"
#include "URL.h"

#include "PropertyList.h"
#include "TestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace URLTests {

using namespace Platform;

namespace {

std::string sPathOrNone(const URL& url, PathStyle style) {
	std::optional<std::string> path = url.getFilesystemPath(style);
	return path ? *path : std::string("<none>");
}

std::string sFreshFolder(const std::string& name) {
	std::string folder = sTestTemporaryFolder() + "/URLTests-" + name;
	std::filesystem::remove_all(folder);
	std::filesystem::create_directories(folder);
	return folder;
}

} // namespace

TEST(URLTests, TextIsEscapedAndResolvedAgainstItsBase) {
	struct SCase {
		const char* mName;
		const char* mText;
		const char* mBase; // nullptr: none
		const char* mString;
		const char* mAbsolute;
		const char* mPOSIXPath;
	};
	static const SCase kCases[] = {
	    {"file URL", "file:///tmp/a.wav", nullptr, "file:///tmp/a.wav", "file:///tmp/a.wav", "/tmp/a.wav"},
	    {"space and non-ASCII escaped as UTF-8", "file:///tmp/a b\xC3\xA9.wav", nullptr, "file:///tmp/a%20b%C3%A9.wav",
	     "file:///tmp/a%20b%C3%A9.wav", "/tmp/a b\xC3\xA9.wav"},
	    {"existing escapes kept", "file:///tmp/a%20b", nullptr, "file:///tmp/a%20b", "file:///tmp/a%20b", "/tmp/a b"},
	    {"unsafe characters escaped", "http://h/x\"<>\\^`{|}", nullptr, "http://h/x%22%3C%3E%5C%5E%60%7B%7C%7D",
	     "http://h/x%22%3C%3E%5C%5E%60%7B%7C%7D", "/x\"<>\\^`{|}"},
	    {"relative to a folder", "b.txt", "file:///music/set/", "b.txt", "file:///music/set/b.txt", "/music/set/b.txt"},
	    {"relative to a file", "b.txt", "file:///music/set/a.txt", "b.txt", "file:///music/set/b.txt",
	     "/music/set/b.txt"},
	    {"dot segments", "../other/./c.txt", "file:///music/set/", "../other/./c.txt", "file:///music/other/c.txt",
	     "/music/other/c.txt"},
	    {"absolute path against a base", "/x/y", "http://host/a/b", "/x/y", "http://host/x/y", "/x/y"},
	    {"absolute URL ignores the base", "file:///q", "http://host/a/", "file:///q", "file:///q", "/q"},
	    {"fallback text", "unknown path", nullptr, "unknown%20path", "unknown%20path", "unknown path"},
	    {"directory keeps no trailing slash in its path", "file:///tmp/dir/", nullptr, "file:///tmp/dir/",
	     "file:///tmp/dir/", "/tmp/dir"},
	    {"root", "file:///", nullptr, "file:///", "file:///", "/"},
	    {"web URL without a path", "http://host", nullptr, "http://host", "http://host", "<none>"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		Ref<const URL> base = (c.mBase != nullptr) ? URL::makeWithString(c.mBase, nullptr) : Ref<const URL>();
		Ref<const URL> url = URL::makeWithString(c.mText, base.get());
		ASSERT_TRUE(url);
		EXPECT_EQ(url->getString(), c.mString);
		EXPECT_EQ(url->getAbsoluteString(), c.mAbsolute);
		EXPECT_EQ(sPathOrNone(*url, PathStyle::kPOSIX), c.mPOSIXPath);
	}
}

TEST(URLTests, PathsInThreeStyles) {
	struct SCase {
		const char* mName;
		const char* mPath;
		PathStyle mStyle;
		bool mIsDirectory;
		const char* mString;
		const char* mPOSIXPath;
		const char* mWindowsPath;
	};
	static const SCase kCases[] = {
	    {"POSIX file", "/Users/me/a b.wav", PathStyle::kPOSIX, false, "file:///Users/me/a%20b.wav", "/Users/me/a b.wav",
	     "\\Users\\me\\a b.wav"},
	    {"POSIX folder", "/Users/me", PathStyle::kPOSIX, true, "file:///Users/me/", "/Users/me", "\\Users\\me"},
	    {"POSIX root", "/", PathStyle::kPOSIX, true, "file:///", "/", "\\"},
	    {"characters with a meaning in URLs", "/a/100%#1?.wav", PathStyle::kPOSIX, false, "file:///a/100%25%231%3F.wav",
	     "/a/100%#1?.wav", "\\a\\100%#1?.wav"},
	    {"POSIX relative", "a/b", PathStyle::kPOSIX, false, "a/b", "a/b", "a\\b"},
	    {"relative with a colon first", "c:d/e", PathStyle::kPOSIX, false, "c%3Ad/e", "c:d/e", "c:d\\e"},
	    {"Windows drive", "D:\\Music\\song.wav", PathStyle::kWindows, false, "file:///D:/Music/song.wav",
	     "/D:/Music/song.wav", "D:\\Music\\song.wav"},
	    {"Windows rooted", "\\Music\\x", PathStyle::kWindows, true, "file:///Music/x/", "/Music/x", "\\Music\\x"},
	    {"Windows relative", "Music\\x", PathStyle::kWindows, false, "Music/x", "Music/x", "Music\\x"},
	    {"classic absolute drops the volume", "Macintosh HD:Users:me:a.aif", PathStyle::kClassic, false,
	     "file:///Users/me/a.aif", "/Users/me/a.aif", "\\Users\\me\\a.aif"},
	    {"classic folder", "Disk:Music:", PathStyle::kClassic, true, "file:///Music/", "/Music", "\\Music"},
	    {"classic volume only", "Disk:", PathStyle::kClassic, true, "file:///", "/", "\\"},
	    {"classic relative with parent", ":a::b", PathStyle::kClassic, false, "a/../b", "a/../b", "a\\..\\b"},
	    {"classic slash inside a name", "Disk:ab/c", PathStyle::kClassic, false, "file:///ab:c", "/ab:c", "\\ab:c"},
	    {"classic single name is relative", "name", PathStyle::kClassic, false, "name", "name", "name"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		Ref<const URL> url = URL::makeWithFilesystemPath(c.mPath, c.mStyle, c.mIsDirectory);
		ASSERT_TRUE(url);
		EXPECT_EQ(url->getString(), c.mString);
		EXPECT_EQ(url->hasDirectoryPath(), c.mIsDirectory);
		EXPECT_EQ(sPathOrNone(*url, PathStyle::kPOSIX), c.mPOSIXPath);
		EXPECT_EQ(sPathOrNone(*url, PathStyle::kWindows), c.mWindowsPath);
		EXPECT_EQ(sPathOrNone(*url, PathStyle::kClassic), "<none>");
	}
	EXPECT_FALSE(URL::makeWithFilesystemPath("", PathStyle::kPOSIX, true));
}

TEST(URLTests, BytesMakeAURLOnlyWhenTheyAreURLText) {
	struct SCase {
		const char* mName;
		std::string mBytes;
		bool mValid;
	};
	const SCase kCases[] = {
	    {"file URL", "file:///tmp/a%20b", true},
	    {"relative", "a/b", true},
	    {"space", "file:///a b", false},
	    {"broken escape", "file:///a%2", false},
	    {"escape with a non-hex digit", "file:///a%2g", false},
	    {"non-ASCII", "file:///\xC3\xA9", false},
	    {"NUL", std::string("file:///a\0b", 11), false},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		Ref<const URL> url = URL::makeWithBytes(c.mBytes.data(), c.mBytes.size());
		EXPECT_EQ(bool(url), c.mValid);
		if (url) {
			EXPECT_EQ(url->getString(), c.mBytes);
		}
	}
}

TEST(URLTests, EqualityComparesTextAndBase) {
	Ref<const URL> base1 = URL::makeWithString("file:///a/", nullptr);
	Ref<const URL> base2 = URL::makeWithString("file:///b/", nullptr);
	EXPECT_TRUE(URL::makeWithString("x", base1.get())->isEqual(*URL::makeWithString("x", base1.get())));
	EXPECT_FALSE(URL::makeWithString("x", base1.get())->isEqual(*URL::makeWithString("x", base2.get())));
	EXPECT_FALSE(URL::makeWithString("x", base1.get())->isEqual(*URL::makeWithString("x", nullptr)));
	// Same place, different texts: not equal, as the platform's URLs.
	EXPECT_FALSE(URL::makeWithString("file:///a/x", nullptr)->isEqual(*URL::makeWithString("x", base1.get())));
}

TEST(URLTests, BookmarkDataResolvesByPathThenByInode) {
	std::string folder = sFreshFolder("bookmark");
	std::string path = folder + "/song.wav";
	sWriteFile(path, "RIFF");
	std::string data;
	ASSERT_EQ(makeBookmarkData(*URL::makeWithFilesystemPath(path, PathStyle::kPOSIX, false), data), 0);
	EXPECT_TRUE(isBookmarkData(data.data(), data.size()));

	// The record is an ordinary binary property list that python reads too.
	std::string output;
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to check the bookmark record";
	ASSERT_EQ(sRunTool({"python3", "-c",
	                    "import plistlib,sys; d=plistlib.loads(sys.stdin.buffer.read()); "
	                    "print(d['magic'], d['version'], d['path'], d['directory'])"},
	                   data, &output),
	          0);
	EXPECT_EQ(output, "Orvalis bookmark 1 " + path + " False\n");

	int error = -1;
	Ref<const URL> resolved = resolveBookmarkData(data.data(), data.size(), &error);
	ASSERT_TRUE(resolved);
	EXPECT_EQ(error, 0);
	EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), path);

	// Renamed in its folder, then moved into a sub-folder: found by inode.
	std::filesystem::rename(path, folder + "/renamed.wav");
	resolved = resolveBookmarkData(data.data(), data.size(), &error);
	ASSERT_TRUE(resolved);
	EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), folder + "/renamed.wav");
	std::filesystem::create_directories(folder + "/sub");
	std::filesystem::rename(folder + "/renamed.wav", folder + "/sub/moved.wav");
	resolved = resolveBookmarkData(data.data(), data.size(), &error);
	ASSERT_TRUE(resolved);
	EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), folder + "/sub/moved.wav");

	// A new file at the recorded path wins over the moved original.
	sWriteFile(path, "new");
	resolved = resolveBookmarkData(data.data(), data.size(), &error);
	ASSERT_TRUE(resolved);
	EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), path);

	std::filesystem::remove(path);
	std::filesystem::remove(folder + "/sub/moved.wav");
	EXPECT_FALSE(resolveBookmarkData(data.data(), data.size(), &error));
	EXPECT_EQ(error, kBookmarkItemNotFoundError);
}

// A document that names one stale record 585 times (a shared object of its
// property list, read once per reference) used to search the file system
// 585 times, for 21 s; within a scope each distinct record is resolved once.
TEST(URLTests, AScopeResolvesEachDistinctRecordOnce) {
	std::string folder = sFreshFolder("bookmark-scope");
	std::vector<std::string> records;
	for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
		sWriteFile(folder + "/" + name, "RIFF");
		std::string data;
		ASSERT_EQ(makeBookmarkData(*URL::makeWithFilesystemPath(folder + "/" + name, PathStyle::kPOSIX, false), data),
		          0);
		records.push_back(data);
	}
	// a is gone (after the sub-folder is made, which could take its inode),
	// b moved into the sub-folder, c stays.
	std::filesystem::create_directories(folder + "/sub");
	std::filesystem::remove(folder + "/a.wav");
	std::filesystem::rename(folder + "/b.wav", folder + "/sub/b.wav");

	BookmarkResolutionScope scope;
	for (int round = 0; round < 50; round++) {
		SCOPED_TRACE(round);
		int error = -1;
		EXPECT_FALSE(resolveBookmarkData(records[0].data(), records[0].size(), &error));
		EXPECT_EQ(error, kBookmarkItemNotFoundError);
		Ref<const URL> moved = resolveBookmarkData(records[1].data(), records[1].size(), &error);
		ASSERT_TRUE(moved);
		EXPECT_EQ(error, 0);
		EXPECT_EQ(sPathOrNone(*moved, PathStyle::kPOSIX), folder + "/sub/b.wav");
		Ref<const URL> kept = resolveBookmarkData(records[2].data(), records[2].size(), &error);
		ASSERT_TRUE(kept);
		EXPECT_EQ(sPathOrNone(*kept, PathStyle::kPOSIX), folder + "/c.wav");
		{
			// An inner scope joins the outer one and shares its answers.
			BookmarkResolutionScope inner;
			EXPECT_FALSE(resolveBookmarkData(records[0].data(), records[0].size(), &error));
			EXPECT_EQ(inner.getSearchCount(), 2u);
		}
	}
	EXPECT_EQ(scope.getResolvedRecordCount(), 3u);
	// Only the records whose path is gone were searched for, once each.
	EXPECT_EQ(scope.getSearchCount(), 2u);
	EXPECT_GT(scope.getSearchedEntryCount(), 0u);

	// Outside a scope nothing is remembered: the moved file is found anew.
	std::filesystem::rename(folder + "/sub/b.wav", folder + "/sub/b2.wav");
	std::thread other([&] {
		int error = -1;
		Ref<const URL> moved = resolveBookmarkData(records[1].data(), records[1].size(), &error);
		ASSERT_TRUE(moved);
		EXPECT_EQ(sPathOrNone(*moved, PathStyle::kPOSIX), folder + "/sub/b2.wav");
	});
	other.join();
}

// A document that shares one record among 585 libraries hands its bytes in
// 585 times, and each time they used to be read as a property list again,
// which cost more than the rest of resolving them. Within a scope each
// distinct byte string is read once and gives the same answer every time;
// two forms of one record are still one record, resolved once.
TEST(URLTests, AScopeReadsEachDistinctByteStringOnce) {
	std::string folder = sFreshFolder("bookmark-bytes");
	sWriteFile(folder + "/kept.wav", "RIFF");
	auto recordBytes = [&](const std::string& path, std::int64_t inode, PropertyListFormat format) {
		Ref<MutableDictionary> record = MutableDictionary::make();
		record->set(u"magic", Text::make(std::u16string_view(u"Orvalis bookmark")));
		record->set(u"version", Number::makeSInt64(1));
		record->set(u"path", Text::make(fromUTF8(path)));
		record->set(u"device", Number::makeSInt64(1));
		record->set(u"inode", Number::makeSInt64(inode));
		record->set(u"directory", Boolean::make(false));
		std::string data;
		EXPECT_TRUE(writePropertyList(*record, format, data, nullptr));
		return data;
	};
	struct SCase {
		const char* mName;
		std::string mBytes;
		int mError;
		std::string mPath;
	};
	const SCase kCases[] = {
	    {"a record whose path exists", recordBytes(folder + "/kept.wav", 1, PropertyListFormat::kBinary), 0,
	     folder + "/kept.wav"},
	    {"the same record as XML", recordBytes(folder + "/kept.wav", 1, PropertyListFormat::kXML), 0,
	     folder + "/kept.wav"},
	    {"a stale record", recordBytes(folder + "/gone/x.wav", 0x7FFF0001, PropertyListFormat::kBinary),
	     kBookmarkItemNotFoundError, "<none>"},
	    {"data of another system", std::string("book\0\0\0\x02", 8), kBookmarkDataCorruptError, "<none>"},
	    {"no bytes", std::string(), kBookmarkDataCorruptError, "<none>"},
	};
	BookmarkResolutionScope scope;
	for (int round = 0; round < 20; round++) {
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(testCase.mName);
			int error = -1;
			Ref<const URL> url = resolveBookmarkData(testCase.mBytes.data(), testCase.mBytes.size(), &error);
			EXPECT_EQ(error, testCase.mError);
			EXPECT_EQ(url ? sPathOrNone(*url, PathStyle::kPOSIX) : std::string("<none>"), testCase.mPath);
		}
	}
	EXPECT_EQ(scope.getRecordReadCount(), std::size(kCases));
	EXPECT_EQ(scope.getResolvedRecordCount(), 2u);
	EXPECT_EQ(scope.getSearchCount(), 1u);
}

// Stale records whose folders are all gone are searched for from "/": the
// searches of one scope together examine no more than its bound, however
// many distinct records it resolves.
TEST(URLTests, TheSearchesOfAScopeShareOneBound) {
	BookmarkResolutionScope scope;
	for (int i = 0; i < 20; i++) {
		std::string path = "/nonexistent-orvalis-" + std::to_string(i) + "/folder";
		Ref<MutableDictionary> record = MutableDictionary::make();
		record->set(u"magic", Text::make(std::u16string_view(u"Orvalis bookmark")));
		record->set(u"version", Number::makeSInt64(1));
		record->set(u"path", Text::make(fromUTF8(path)));
		record->set(u"device", Number::makeSInt64(0xFE00 + i));
		record->set(u"inode", Number::makeSInt64(0x3ADE68B1 + i));
		record->set(u"directory", Boolean::make(true));
		std::string data;
		ASSERT_TRUE(writePropertyList(*record, PropertyListFormat::kBinary, data, nullptr));
		int error = -1;
		EXPECT_FALSE(resolveBookmarkData(data.data(), data.size(), &error));
		EXPECT_EQ(error, kBookmarkItemNotFoundError);
	}
	EXPECT_EQ(scope.getResolvedRecordCount(), 20u);
	EXPECT_LE(scope.getSearchedEntryCount(), kBookmarkScopeSearchEntryLimit);
	EXPECT_LE(scope.getSearchCount(), 20u);
}

// The scopes made with one budget share its bound across their lives, and a
// scope with a budget that joins an outer scope still draws on the budget:
// past it, a stale record is not searched for, while one whose path still
// exists resolves as ever.
TEST(URLTests, ScopesOfOneBudgetShareItsBoundAcrossTheirLives) {
	std::string folder = sFreshFolder("bookmark-budget");
	for (int i = 0; i < 300; i++)
		sWriteFile(folder + "/crowd-" + std::to_string(i), "");
	auto staleRecord = [&](int i) {
		Ref<MutableDictionary> record = MutableDictionary::make();
		record->set(u"magic", Text::make(std::u16string_view(u"Orvalis bookmark")));
		record->set(u"version", Number::makeSInt64(1));
		record->set(u"path", Text::make(fromUTF8(folder + "/gone-" + std::to_string(i) + "/x")));
		record->set(u"device", Number::makeSInt64(1));
		record->set(u"inode", Number::makeSInt64(0x7FFF0000 + i));
		record->set(u"directory", Boolean::make(false));
		std::string data;
		EXPECT_TRUE(writePropertyList(*record, PropertyListFormat::kBinary, data, nullptr));
		return data;
	};
	BookmarkSearchBudget budget(500);
	std::size_t before = getBookmarkSearchedEntryTotal();
	for (int i = 0; i < 4; i++) {
		// Each scope alone would allow 10,000 entries.
		BookmarkResolutionScope scope(budget);
		std::string data = staleRecord(i);
		int error = -1;
		EXPECT_FALSE(resolveBookmarkData(data.data(), data.size(), &error));
	}
	{
		BookmarkResolutionScope outer;
		BookmarkResolutionScope inner(budget);
		std::string data = staleRecord(10);
		int error = -1;
		EXPECT_FALSE(resolveBookmarkData(data.data(), data.size(), &error));
		EXPECT_EQ(inner.getSearchedEntryCount(), 0u);
	}
	EXPECT_EQ(budget.getSearchedEntryCount(), 500u);
	EXPECT_EQ(getBookmarkSearchedEntryTotal() - before, 500u);

	// A record whose path exists needs no search.
	std::string data;
	ASSERT_EQ(makeBookmarkData(*URL::makeWithFilesystemPath(folder + "/crowd-1", PathStyle::kPOSIX, false), data), 0);
	BookmarkResolutionScope scope(budget);
	int error = -1;
	EXPECT_TRUE(resolveBookmarkData(data.data(), data.size(), &error));
}

TEST(URLTests, BookmarkDataOfAFolderResolvesToADirectoryURL) {
	std::string folder = sFreshFolder("bookmark-folder");
	std::string data;
	ASSERT_EQ(makeBookmarkData(*URL::makeWithFilesystemPath(folder, PathStyle::kPOSIX, true), data), 0);
	int error = -1;
	Ref<const URL> resolved = resolveBookmarkData(data.data(), data.size(), &error);
	ASSERT_TRUE(resolved);
	EXPECT_TRUE(resolved->hasDirectoryPath());
	EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), folder);
}

// A folder is looked for among folders only (a search need not examine each
// file beside it further than its listing): renamed among files, and moved
// below a folder of files, it is still found by its identity.
TEST(URLTests, AFolderIsFoundByItsIdentityAmongFiles) {
	std::string folder = sFreshFolder("bookmark-folder-search");
	for (int i = 0; i < 20; i++)
		sWriteFile(folder + "/file" + std::to_string(i) + ".wav", "RIFF");
	std::filesystem::create_directories(folder + "/Drums/Kicks");
	std::filesystem::create_directories(folder + "/Other");
	for (int i = 0; i < 20; i++)
		sWriteFile(folder + "/Other/file" + std::to_string(i) + ".wav", "RIFF");
	std::string data;
	ASSERT_EQ(makeBookmarkData(*URL::makeWithFilesystemPath(folder + "/Drums", PathStyle::kPOSIX, true), data), 0);

	struct SCase {
		const char* mName;
		std::string mFrom;
		std::string mTo;
	};
	const SCase kCases[] = {
	    {"renamed", folder + "/Drums", folder + "/Percussion"},
	    {"moved below a folder of files", folder + "/Percussion", folder + "/Other/Percussion"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::filesystem::rename(testCase.mFrom, testCase.mTo);
		BookmarkResolutionScope scope;
		int error = -1;
		Ref<const URL> resolved = resolveBookmarkData(data.data(), data.size(), &error);
		ASSERT_TRUE(resolved);
		EXPECT_EQ(error, 0);
		EXPECT_TRUE(resolved->hasDirectoryPath());
		EXPECT_EQ(sPathOrNone(*resolved, PathStyle::kPOSIX), testCase.mTo);
		EXPECT_EQ(scope.getSearchCount(), 1u);
		// Files count as examined against the bound like any entry.
		EXPECT_GE(scope.getSearchedEntryCount(), 2u);
	}
}

TEST(URLTests, BookmarkDataFailures) {
	std::string data;
	EXPECT_EQ(makeBookmarkData(
	              *URL::makeWithFilesystemPath(sTestTemporaryFolder() + "/missing", PathStyle::kPOSIX, false), data),
	          ENOENT);
	EXPECT_EQ(makeBookmarkData(*URL::makeWithString("http://host", nullptr), data), EINVAL);

	// Foreign or damaged records are not ours.
	Ref<MutableDictionary> other = MutableDictionary::make();
	other->set(u"path", Text::make(std::u16string_view(u"/tmp")));
	std::string otherBytes;
	ASSERT_TRUE(writePropertyList(*other, PropertyListFormat::kBinary, otherBytes, nullptr));
	struct SCase {
		const char* mName;
		std::string mBytes;
	};
	const SCase kCases[] = {
	    {"empty", ""},
	    {"classic alias record", std::string("\0\0\0\0\x01\x2A\0\x02", 8)},
	    {"plist without the magic", otherBytes},
	    {"truncated plist", otherBytes.substr(0, otherBytes.size() / 2)},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		int error = 0;
		EXPECT_FALSE(isBookmarkData(c.mBytes.data(), c.mBytes.size()));
		EXPECT_FALSE(resolveBookmarkData(c.mBytes.data(), c.mBytes.size(), &error));
		EXPECT_EQ(error, kBookmarkDataCorruptError);
	}
}
} // namespace URLTests
