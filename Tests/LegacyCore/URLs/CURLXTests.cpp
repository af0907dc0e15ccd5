/*
 * Checks CURLX, which builds file URLs from path texts in POSIX, Windows or classic style and
 * splits them into components, a last name and an extension. It also checks appending, deleting
 * and resource-fork siblings, and equality and copies, where copies share the CF URL but not the
 * made-from-text flag. An object built with a style index outside 0 to 2 holds no URL; its queries
 * each write one "No URL" entry to the fixture's entries() and return a fallback, and
 * isUnknownPath() carries over to what is made from that fallback. URL data and bookmark or alias
 * data are round-tripped, and bad or stale input is checked to give the root URL, an error code
 * and, depending on the report flag, an entry.
 */
#include "CURLX.h"

#include "SLegacyFileTestSupport.h"

#include <functional>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CURLXTests {

namespace {

// Tests use the fixture's path() to name items in the directory they write into, and
// entries()/clearEntries() to check what was reported.
class CURLXTests : public SLegacyFileTest {};

// The array is turned into std::string values so gtest can compare it with a vector and print it.
std::vector<std::string> sTexts(const TArray<CString>& array) {
	std::vector<std::string> texts;
	for (const CString& text : array)
		texts.push_back(sUTF8(text));
	return texts;
}

// Every path given here is read as POSIX text.
CURLX sPathURL(const std::string& path, bool isDirectory = false) {
	return CURLX(CString(path.c_str()), isDirectory, CURLX::kPathStylePOSIX);
}

} // namespace

TEST_F(CURLXTests, ComponentsNameAndExtensionOfPaths) {
	struct SCase {
		const char* mPath;
		bool mIsDirectory;
		std::vector<std::string> mComponents;
		const char* mLast;
		const char* mWithoutExtension;
		const char* mExtension;
	};
	// Edge rows: "/" has one empty component. In ".profile" the whole name after the dot is the
	// extension, leaving an empty name. A trailing dot gives an empty extension and drops the dot.
	// "//" gives an empty component, and UTF-8 names survive unchanged.
	static const SCase kCases[] = {
	    {"/", true, {""}, "", "", ""},
	    {"/a/archive.tar.gz", false, {"a", "archive.tar.gz"}, "archive.tar.gz", "archive.tar", "gz"},
	    {"/a/README", false, {"a", "README"}, "README", "README", ""},
	    {"/a/.profile", false, {"a", ".profile"}, ".profile", "", "profile"},
	    {"/a/name.", false, {"a", "name."}, "name.", "name", ""},
	    {"/Music/Set", true, {"Music", "Set"}, "Set", "Set", ""},
	    {"/a//b.wav", false, {"a", "", "b.wav"}, "b.wav", "b", "wav"},
	    {"rel/x.aif", false, {"rel", "x.aif"}, "x.aif", "x", "aif"},
	    {"/d\xC3\xA9j\xC3\xA0/\xC3\xA9t\xC3\xA9.flac",
	     false,
	     {"d\xC3\xA9j\xC3\xA0", "\xC3\xA9t\xC3\xA9.flac"},
	     "\xC3\xA9t\xC3\xA9.flac",
	     "\xC3\xA9t\xC3\xA9",
	     "flac"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mPath);
		CURLX url = sPathURL(c.mPath, c.mIsDirectory);
		EXPECT_EQ(sUTF8(url.getFilesystemPath()), c.mPath);
		EXPECT_EQ(sTexts(url.getFilesystemPathComponents()), c.mComponents);
		EXPECT_EQ(sUTF8(url.getFilesystemLastPathComponent()), c.mLast);
		EXPECT_EQ(sUTF8(url.getFilesystemLastPathComponentByDeletingPathExtension()), c.mWithoutExtension);
		EXPECT_EQ(sUTF8(url.getFilesystemPathExtension()), c.mExtension);
	}
	EXPECT_TRUE(entries().empty());
}

TEST_F(CURLXTests, PathTextsInThreeStyles) {
	struct SCase {
		const char* mName;
		const char* mPath;
		UInt32 mStyle;
		const char* mPOSIXPath;
		const char* mWindowsPath;
	};
	// A Windows drive becomes the first component of the POSIX path ("/C:/..."). The classic
	// text's first field, "Disk", is dropped from both derived paths.
	static const SCase kCases[] = {
	    {"POSIX", "/Users/me/a.wav", CURLX::kPathStylePOSIX, "/Users/me/a.wav", "\\Users\\me\\a.wav"},
	    {"Windows", "C:\\Music\\b.wav", CURLX::kPathStyleWindows, "/C:/Music/b.wav", "C:\\Music\\b.wav"},
	    {"classic", "Disk:Music:c.aif", CURLX::kPathStyleClassic, "/Music/c.aif", "\\Music\\c.aif"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CURLX url(CString(c.mPath), false, c.mStyle);
		EXPECT_EQ(sUTF8(url.getFilesystemPath(CURLX::kPathStylePOSIX)), c.mPOSIXPath);
		EXPECT_EQ(sUTF8(url.getFilesystemPath(CURLX::kPathStyleWindows)), c.mWindowsPath);
		// Classic and unknown styles give no path.
		EXPECT_EQ(sUTF8(url.getFilesystemPath(CURLX::kPathStyleClassic)), "");
		EXPECT_EQ(sUTF8(url.getFilesystemPath(7)), "");
	}
	EXPECT_TRUE(entries().empty());
}

TEST_F(CURLXTests, PathTextExtensionAndLastComponent) {
	struct SCase {
		const char* mText;
		const char* mLast;
		const char* mExtension;
	};
	// These static helpers work only on text. A trailing separator gives an empty last name, and a
	// dot in a directory name is not an extension.
	static const SCase kCases[] = {
	    {"D:\\Music\\song.wav", "song.wav", "wav"},
	    {"dir.d/file", "file", ""},
	    {"a.tar.gz", "a.tar.gz", "gz"},
	    {".profile", ".profile", "profile"},
	    {"/a/b/", "", ""},
	    {"C:\\dir.x\\", "", ""},
	    {"name.", "name.", ""},
	    {"", "", ""},
	    // A "/" wins over backslashes as the separator.
	    {"a\\b/c\\d.e", "c\\d.e", "e"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mText);
		EXPECT_EQ(sUTF8(CURLX::getLastPathComponent(CString(c.mText))), c.mLast);
		EXPECT_EQ(sUTF8(CURLX::getPathExtension(CString(c.mText))), c.mExtension);
	}
}

TEST_F(CURLXTests, AppendingAndParent) {
	// Appending a directory gives a URL string that ends in "/", while the filesystem path has no
	// trailing separator.
	CURLX appended = sPathURL("/a", true).getFilesystemURLByAppendingPathComponent(CString("b"), true);
	EXPECT_EQ(sUTF8(appended.getFilesystemPath()), "/a/b");
	EXPECT_EQ(sUTF8(appended.getString()), "file:///a/b/");
	EXPECT_EQ(sUTF8(sPathURL("/", true).getFilesystemURLByAppendingPathComponent(CString("x"), false).getString()),
	          "file:///x");

	// The parent is a directory URL, so its string ends in "/". A relative single name has the
	// root as its parent.
	CURLX parent = sPathURL("/a/b").getFilesystemURLByDeletingLastPathComponent();
	EXPECT_EQ(sUTF8(parent.getFilesystemPath()), "/a");
	EXPECT_EQ(sUTF8(parent.getString()), "file:///a/");
	CURLX rootParent = sPathURL("plain").getFilesystemURLByDeletingLastPathComponent();
	EXPECT_EQ(sUTF8(rootParent.getString()), "file:///");
	EXPECT_TRUE(entries().empty());

	// The parent of an item directly under the root is made from the empty
	// text: an empty object whose queries report and fall back.
	CURLX underRoot = sPathURL("/a").getFilesystemURLByDeletingLastPathComponent();
	EXPECT_EQ(underRoot.getCFURLRef(), nullptr);
	EXPECT_EQ(sUTF8(underRoot.getFilesystemPath()), "unknown path");
	EXPECT_EQ(entries().size(), 1u);
}

TEST_F(CURLXTests, ResourceForkIsTheAppleDoubleFileBeside) {
	// The "._" prefix goes on the last name beside it, and asking again for that result's fork
	// does not add a second prefix.
	CURLX fork = sPathURL("/m/Sound.sd2").getFilesystemURLForResourceFork();
	EXPECT_EQ(sUTF8(fork.getFilesystemPath()), "/m/._Sound.sd2");
	EXPECT_EQ(sUTF8(fork.getFilesystemURLForResourceFork().getFilesystemPath()), "/m/._Sound.sd2");
	EXPECT_EQ(sUTF8(sPathURL("rel").getFilesystemURLForResourceFork().getFilesystemPath()), "._rel");
}

TEST_F(CURLXTests, CopiesShareTheURLButNotTheFlag) {
	CURLX base = sPathURL("/music", true);
	// Text with a base gives a relative URL: the string keeps the escaped text, while the path
	// resolves against "/music".
	CURLX fromText(CString("a b.wav"), &base);
	EXPECT_TRUE(fromText.isCreatedFromString());
	EXPECT_EQ(sUTF8(fromText.getString()), "a%20b.wav");
	EXPECT_EQ(sUTF8(fromText.getFilesystemPath()), "/music/a b.wav");
	CURLX copy(fromText);
	EXPECT_FALSE(copy.isCreatedFromString());
	EXPECT_TRUE(copy == fromText);
	// The copy holds the same CFURLRef pointer, yet isCreatedFromString() is false on it.
	EXPECT_EQ(copy.getCFURLRef(), fromText.getCFURLRef());

	CURLX assigned = sPathURL("/other");
	assigned = fromText;
	EXPECT_TRUE(assigned == fromText);
	EXPECT_FALSE(assigned.isCreatedFromString());
	// A target made from URL text used to keep its flag through assignment.
	CURLX textTarget(CString("file:///other"));
	ASSERT_TRUE(textTarget.isCreatedFromString());
	textTarget = sPathURL("/path");
	EXPECT_FALSE(textTarget.isCreatedFromString());
	EXPECT_TRUE(textTarget == sPathURL("/path"));

	// An object built from a CFURLRef is equal to its source, but its flag is not set.
	CURLX over(fromText.getCFURLRef());
	EXPECT_TRUE(over == fromText);
	EXPECT_FALSE(over.isCreatedFromString());

	// Two empty objects are not equal.
	CURLX empty1(CString("/x"), false, 3);
	CURLX empty2(CString("/x"), false, 3);
	EXPECT_FALSE(empty1 == empty2);
	EXPECT_TRUE(entries().empty());
}

TEST_F(CURLXTests, QueriesOnAnEmptyObjectReportAndFallBack) {
	struct SCase {
		const char* mWhat;
		std::function<std::string(const CURLX&)> mQuery;
		const char* mFallback;
	};
	// Each row names the wording its entry must contain and the fallback its query returns. The
	// appended and deleted fallbacks show the escaped "unknown path" text.
	const SCase kCases[] = {
	    {"getting filesystem path", [](const CURLX& u) { return sUTF8(u.getFilesystemPath()); }, "unknown path"},
	    {"getting filesystem path components",
	     [](const CURLX& u) { return std::to_string(u.getFilesystemPathComponents().getCount()); }, "0"},
	    {"getting filesystem last path component",
	     [](const CURLX& u) { return sUTF8(u.getFilesystemLastPathComponent()); }, ""},
	    {"getting filesystem last path component by deleting path extension",
	     [](const CURLX& u) { return sUTF8(u.getFilesystemLastPathComponentByDeletingPathExtension()); }, ""},
	    {"getting filesystem path extension", [](const CURLX& u) { return sUTF8(u.getFilesystemPathExtension()); }, ""},
	    {"getting filesystem URL by appending path component",
	     [](const CURLX& u) {
		     return sUTF8(u.getFilesystemURLByAppendingPathComponent(CString("x"), false).getString());
	     },
	     "unknown%20path"},
	    {"getting filesystem URL by deleting last path component",
	     [](const CURLX& u) { return sUTF8(u.getFilesystemURLByDeletingLastPathComponent().getString()); },
	     "unknown%20path"},
	    {"getting filesystem URL for resource fork",
	     [](const CURLX& u) {
		     return (u.getFilesystemURLForResourceFork().getCFURLRef() == nullptr) ? std::string("empty")
		                                                                           : std::string("not empty");
	     },
	     "empty"},
	    {"getting filesystem URL data",
	     [](const CURLX& u) { return std::to_string(u.getFilesystemURLData().getLength()); }, "0"},
	    {"getting filesystem bookmark data",
	     [](const CURLX& u) { return std::to_string(u.getFilesystemBookmarkData().getLength()); }, "0"},
	};
	// A style index outside 0 to 2 builds no URL.
	CURLX empty(CString("/a/b"), false, 3);
	ASSERT_EQ(empty.getCFURLRef(), nullptr);
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mWhat);
		// The list is cleared for each row, so the single entry can only come from that row's
		// query.
		clearEntries();
		EXPECT_EQ(c.mQuery(empty), c.mFallback);
		ASSERT_EQ(entries().size(), 1u);
		// The trailing comma is matched so that a longer description that starts with the same
		// words does not pass.
		EXPECT_NE(entries()[0].find("\"No URL\" when " + std::string(c.mWhat) + ","), std::string::npos)
		    << entries()[0];
	}
	// These never report.
	clearEntries();
	EXPECT_EQ(sUTF8(empty.getString()), "");
	EXPECT_FALSE(empty.isCreatedFromString());
	EXPECT_TRUE(entries().empty());
}

TEST_F(CURLXTests, FallbacksAndWhatIsMadeOfThemAreUnknownPaths) {
	CURLX empty(CString("/a/b"), false, 3);
	EXPECT_TRUE(empty.isUnknownPath());
	clearEntries();
	// The fallback here is a real URL made of the "unknown path" text, so the calls on it below
	// report nothing.
	CURLX fallback = empty.getFilesystemURLByDeletingLastPathComponent();
	EXPECT_EQ(sUTF8(fallback.getFilesystemPath()), "unknown path");
	EXPECT_TRUE(fallback.isUnknownPath());
	EXPECT_TRUE(CURLX(fallback).isUnknownPath());
	CURLX assigned = sPathURL("/x");
	EXPECT_FALSE(assigned.isUnknownPath());
	assigned = fallback;
	EXPECT_TRUE(assigned.isUnknownPath());
	EXPECT_TRUE(fallback.getFilesystemURLByAppendingPathComponent(CString("c"), false).isUnknownPath());
	EXPECT_TRUE(fallback.getFilesystemURLByDeletingLastPathComponent().isUnknownPath());
	EXPECT_TRUE(fallback.getFilesystemURLForResourceFork().isUnknownPath());
	// This second query on the empty object is the second of the two entries counted below.
	EXPECT_TRUE(empty.getFilesystemURLByAppendingPathComponent(CString("c"), false).isUnknownPath());
	// Only the fallback queries report; the marker itself does not.
	EXPECT_EQ(entries().size(), 2u);

	// Ordinary paths and their parents are never marked, and neither is the root.
	EXPECT_FALSE(sPathURL("/a/b").isUnknownPath());
	EXPECT_FALSE(sPathURL("/a/b").getFilesystemURLByDeletingLastPathComponent().isUnknownPath());
	EXPECT_FALSE(sPathURL("/").isUnknownPath());
}

TEST_F(CURLXTests, URLDataRoundTripAndFallback) {
	CURLX url = sPathURL("/a b/c.wav");
	// URL data is the bytes of the escaped URL string.
	CData data = url.getFilesystemURLData();
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()), "file:///a%20b/c.wav");
	// The error starts at 1, so reading 0 afterwards shows the call cleared it on success.
	UInt64 error = 1;
	EXPECT_TRUE(CURLX::getFilesystemURLFromURLData(data, &error) == url);
	EXPECT_EQ(error, 0u);
	EXPECT_TRUE(entries().empty());

	// Bytes that make no URL give kURLNoURLError, the root URL and one entry.
	CURLX fallback = CURLX::getFilesystemURLFromURLData(CData("not a url", 9), &error);
	EXPECT_EQ(error, kURLNoURLError);
	EXPECT_EQ(sUTF8(fallback.getString()), "file:///");
	ASSERT_EQ(entries().size(), 1u);
	EXPECT_NE(entries()[0].find("\"Could not get URLRef\" when getting filesystem URL from URL data"),
	          std::string::npos)
	    << entries()[0];
}

TEST_F(CURLXTests, BookmarkDataRoundTripAndRename) {
	// A bookmark needs an existing item, so the file is written first.
	sWriteFile(path("take.wav"), "data");
	CURLX url = sPathURL(path("take.wav"));
	CData bookmark = url.getFilesystemBookmarkData();
	ASSERT_GT(bookmark.getLength(), 0u);

	UInt64 error = 1;
	CURLX resolved = CURLX::getFilesystemURLFromBookmarkData(bookmark, true, &error);
	EXPECT_EQ(error, 0u);
	EXPECT_TRUE(resolved == url);

	// After the rename the same bookmark resolves to the new name with no error.
	std::filesystem::rename(path("take.wav"), path("take 2.wav"));
	resolved = CURLX::getFilesystemURLFromBookmarkData(bookmark, true, &error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(sUTF8(resolved.getFilesystemPath()), path("take 2.wav"));

	// Our own record also serves as alias data.
	resolved = CURLX::getFilesystemURLFromAliasData(bookmark, true, &error);
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(sUTF8(resolved.getFilesystemPath()), path("take 2.wav"));
	EXPECT_TRUE(entries().empty());
}

TEST_F(CURLXTests, BookmarkDataOfAMissingItemReports) {
	// Bookmark data for an item that does not exist is empty, and one entry is written.
	EXPECT_EQ(sPathURL(path("none")).getFilesystemBookmarkData().getLength(), 0u);
	ASSERT_EQ(entries().size(), 1u);
	EXPECT_NE(entries()[0].find("when getting filesystem bookmark data,"), std::string::npos) << entries()[0];
}

TEST_F(CURLXTests, UnresolvableReferencesGiveTheRootAndAnError) {
	sWriteFile(path("gone.wav"), "x");
	CData gone = sPathURL(path("gone.wav")).getFilesystemBookmarkData();
	std::filesystem::remove(path("gone.wav"));
	// These bytes are not bookmark data made by getFilesystemBookmarkData. The second case below
	// expects them to give kForeignError.
	const UInt8 kForeignBytes[] = {'b', 'o', 'o', 'k', 0, 0, 0, 0, 'm', 'a', 'r', 'k'};
	CData foreign(kForeignBytes, sizeof(kForeignBytes));
	const UInt64 kGoneError = sMakeError(kCoreFoundationErrorDomain, SInt32(4));
	const UInt64 kForeignError = sMakeError(kCoreFoundationErrorDomain, SInt32(259));

	struct SCase {
		const char* mName;
		bool mIsAlias;
		// A reference is enough here, because the CData objects above live for the whole loop.
		const CData& mData;
		bool mReport;
		UInt64 mError;
		const char* mEntry; // the start of the one entry; nullptr: nothing written
	};
	// Every row gives the root URL and its error code. With the report flag off, nothing is
	// written. A deleted item's bookmark is silent even with the flag on, while its alias read
	// writes an "M:" line.
	const SCase kCases[] = {
	    {"bookmark of a deleted item is silent", false, gone, true, kGoneError, nullptr},
	    {"foreign bookmark data reports", false, foreign, true, kForeignError,
	     "E: CURLX.cpp - error \"Domain: 'CoFo', Error: '    '\" when getting filesystem URL from bookmark data, in "
	     "getFilesystemURLFromBookmarkData()"},
	    {"foreign bookmark data without report", false, foreign, false, kForeignError, nullptr},
	    {"foreign alias data reports", true, foreign, true, kForeignError,
	     "E: CURLX.cpp - error \"Could not get bookmark data from alias data\", in getFilesystemURLFromAliasData()"},
	    {"foreign alias data without report", true, foreign, false, kForeignError, nullptr},
	    {"alias of a deleted item logs a line", true, gone, true, kGoneError,
	     "M: Domain: 'CoFo', Error: '    ' when getting filesystem URL from bookmark data"},
	    {"alias of a deleted item without report", true, gone, false, kGoneError, nullptr},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		clearEntries();
		UInt64 error = 0;
		CURLX url = c.mIsAlias ? CURLX::getFilesystemURLFromAliasData(c.mData, c.mReport, &error)
		                       : CURLX::getFilesystemURLFromBookmarkData(c.mData, c.mReport, &error);
		EXPECT_EQ(error, c.mError);
		EXPECT_EQ(sUTF8(url.getString()), "file:///");
		EXPECT_EQ(sUTF8(url.getFilesystemPath()), "/");
		if (c.mEntry == nullptr) {
			EXPECT_TRUE(entries().empty()) << entries()[0];
		} else {
			ASSERT_EQ(entries().size(), 1u);
			// rfind(text, 0) == 0 checks that the entry starts with the expected text.
			EXPECT_EQ(entries()[0].rfind(c.mEntry, 0), 0u) << entries()[0];
		}
	}
}

TEST_F(CURLXTests, NoURLTextIsRegistered) {
	// This is the description that the "No URL" entries of empty objects quote.
	EXPECT_EQ(sUTF8(sGetErrorDescription(kURLNoURLError)), "No URL");
}
} // namespace CURLXTests
