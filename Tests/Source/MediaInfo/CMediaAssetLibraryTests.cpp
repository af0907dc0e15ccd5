// Asset libraries: reading the stored form (locations, older keys, merged
// duplicate children, asset IDs, folder names that would leave the tree),
// writing it (checked by plistlib too), the modified flag along the tree,
// names and paths, availability, relocation, lookups by folder, path, unique
// key and reference, merging, and freeing whole trees.
#include "CMediaAssetLibrary.h"

#include "BookmarkData.h"
#include "CArchive.h"
#include "SMediaAssetTestSupport.h"
#include "Text.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetLibraryTests {

namespace {

// Adds rootInfo to the shared media asset fixture.
class CMediaAssetLibraryTest : public SMediaAssetTest {
public:
	// A stored root library located by path only.
	CDictionaryX rootInfo(const std::string& relativePath) const {
		CDictionaryX info;
		// path() gives the absolute path of a test folder. With no bookmark data, the library is
		// found by this path alone.
		info.set("locationPath", CString(path(relativePath).c_str()));
		return info;
	}
};

// Uses the same text for the library name and the folder name. The mediaAssets key is written only
// when assets are given.
CDictionaryX sChildInfo(const char* folderName, std::initializer_list<CDictionaryX> assets = {}) {
	CDictionaryX info;
	info.set("name", CString(folderName));
	info.set("folderName", CString(folderName));
	if (assets.size() > 0)
		info.set("mediaAssets", sArrayOf(assets));
	return info;
}

// Gives the first file name of each asset, in list order, so that both order and identity can be
// compared.
std::vector<std::string> sFirstNamesOf(const CMediaAssetArray& assets) {
	std::vector<std::string> names;
	for (CMediaAsset* asset : assets)
		names.push_back(sUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename()));
	return names;
}

// The classic form of a POSIX path: a volume name, then the components
// separated by ":", with a trailing ":" for a folder.
std::string sClassicPath(const std::string& posixPath) {
	// For example, "/tmp/t/Music" becomes "Macintosh HD:tmp:t:Music:". The leading "/" becomes the
	// ":" after the volume name.
	std::string classic = "Macintosh HD";
	for (char c : posixPath)
		classic += (c == '/') ? ':' : c;
	return classic + ":";
}

// Matches by first file name only, for use as a filter proc.
bool sIsKick(CMediaAsset* asset, void*) {
	return asset->getFileMediaInfoAtIndex(0)->getFilename() == CString("Kick.wav");
}

} // namespace

TEST_F(CMediaAssetLibraryTest, AStoredRootIsFoundByItsBookmarkElseByItsPath) {
	// Moved is the stored path of every case. Original is bookmarked and then renamed, so a
	// bookmark that is followed leads to Renamed rather than to the path.
	makeFolder("Moved");
	makeFolder("Original");
	CData movedBookmark = folder("Original").getURL().getFilesystemBookmarkData();
	std::filesystem::rename(path("Original"), path("Renamed"));
	// Made last, so that no folder made later can take over its identity.
	makeFolder("Gone");
	CData goneBookmark = folder("Gone").getURL().getFilesystemBookmarkData();
	std::filesystem::remove(path("Gone"));

	struct SCase {
		const char* mName;
		const char* mKey;
		CData mData;
		std::string mPath;
		UInt32 mFlags;
		std::string mExpected;
	};
	// A bookmark that is followed wins over locationPath, under either the bookmark key or the
	// older alias key. Stale or foreign data falls back to the path. With flags 1 instead of 3 the
	// path is kept even though the bookmark would resolve. A colon path is read as the POSIX
	// folder it names.
	const SCase kCases[] = {
	    {"a bookmark that no longer resolves", "locationBookmarkData", goneBookmark, path("Moved"), 3, path("Moved")},
	    {"data of another system", "locationBookmarkData", CData("book\0\0\0\x02", 8), path("Moved"), 3, path("Moved")},
	    {"a bookmark of a renamed folder", "locationBookmarkData", movedBookmark, path("Moved"), 3, path("Renamed")},
	    {"older alias data", "locationAlias", movedBookmark, path("Moved"), 3, path("Renamed")},
	    {"resolving not allowed", "locationBookmarkData", movedBookmark, path("Moved"), 1, path("Moved")},
	    {"a classic path", "", CData(), sClassicPath(path("Moved")), 3, path("Moved")},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CDictionaryX info;
		// The classic-path case has no data, so only locationPath is stored.
		if (testCase.mData.getLength() > 0)
			info.set(testCase.mKey, testCase.mData);
		info.set("locationPath", CString(testCase.mPath.c_str()));
		CMediaAssetLibrary library(nullptr, info, testCase.mFlags);
		EXPECT_EQ(sUTF8(library.getLocation().getPath()), testCase.mExpected);
		EXPECT_TRUE(library.isOnline());
		// Every case ends online and unmodified: finding the location while reading does not mark
		// the library.
		EXPECT_FALSE(library.isModified());
	}
	// No case logs an error, not even stale or foreign data. The streamed front() runs only when
	// the expectation fails, that is, when the list is not empty.
	EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(CMediaAssetLibraryTest, ALibraryWithoutLocationIsOfflineAndQuiet) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 3);
	EXPECT_FALSE(library.isOnline());
	EXPECT_EQ(sUTF8(library.getPath(nullptr, false, CString::mEmpty)), "");
	CDictionaryX info = sInfoOf(library);
	// The written form keeps an empty locationPath and no bookmark data.
	EXPECT_EQ(sUTF8(info.getString("locationPath")), "");
	EXPECT_EQ(info.getData("locationBookmarkData").getLength(), 0u);
	// Read back, it is still a library without a location.
	CMediaAssetLibrary reread(nullptr, info, 3);
	EXPECT_FALSE(reread.isOnline());
	EXPECT_TRUE(errors().empty()) << errors().front();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(CMediaAssetLibraryTest, AssetsAreReadFromObjectsWhenMediaAssetsIsEmpty) {
	makeFolder("Music");
	struct SCase {
		const char* mName;
		bool mEmptyMediaAssets;
		std::vector<std::string> mExpected;
	};
	// With mediaAssets empty or absent, the library reads objects. Old.wav and Older.wav keep
	// their stored order.
	static const SCase kCases[] = {
	    {"an empty mediaAssets array", true, {"Old.wav", "Older.wav"}},
	    {"no mediaAssets key", false, {"Old.wav", "Older.wav"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CDictionaryX info = rootInfo("Music");
		if (testCase.mEmptyMediaAssets)
			info.set("mediaAssets", CArrayX());
		info.set("objects", sArrayOf({sAssetInfo({"Old.wav"}), sAssetInfo({"Older.wav"})}));
		// The collection's older key is not the library's.
		info.set("objects2", sArrayOf({sAssetInfo({"Other.wav"})}));
		CMediaAssetLibrary library(nullptr, info, 3);
		EXPECT_EQ(sFirstNamesOf(library.getMediaAssets()), testCase.mExpected);
	}
}

TEST_F(CMediaAssetLibraryTest, StoredIDsMoveTheCounterAndMissingOnesAreGiven) {
	CDictionaryX info = rootInfo("Music");
	// Worked IDs: a.wav keeps 3, b.wav has none and gets 4 (the counter after 3), and c.wav's 9
	// moves the counter on, so the next ID is 10.
	info.set("mediaAssets", sArrayOf({sAssetInfo({"a.wav"}, 3), sAssetInfo({"b.wav"}), sAssetInfo({"c.wav"}, 9)}));
	CMediaAssetLibrary library(nullptr, info, 3);

	EXPECT_EQ(sIDsOf(library.getMediaAssets()), std::vector<UInt32>({3, 4, 9}));
	EXPECT_EQ(library.takeNextAssetID(), 10u);

	// A second library has its own counter: its stored 7 leads to 8, whatever the first library
	// handed out.
	CDictionaryX seven = rootInfo("Music");
	seven.set("mediaAssets", sArrayOf({sAssetInfo({"a.wav"}, 7)}));
	CMediaAssetLibrary other(nullptr, seven, 3);
	EXPECT_EQ(sIDsOf(other.getMediaAssets()), std::vector<UInt32>({7}));
	EXPECT_EQ(other.takeNextAssetID(), 8u);
}

TEST_F(CMediaAssetLibraryTest, TheIDCounterNeverHandsOutZero) {
	// The largest ID leaves the counter nowhere to go: it starts again at 1
	// rather than giving 0, which would mean "no ID" and be replaced on every
	// use.
	CDictionaryX info = rootInfo("Music");
	info.set("mediaAssets", sArrayOf({sAssetInfo({"a.wav"}, 0xFFFFFFFF)}));
	CMediaAssetLibrary library(nullptr, info, 3);
	// The new asset joins the stack library, which frees it.
	CMediaAsset* asset = new CMediaAsset(&library);
	EXPECT_EQ(asset->getID(), 1u);
	// Asked twice, the asset gives the same ID: it was given once and kept.
	EXPECT_EQ(asset->getID(), 1u);
}

TEST_F(CMediaAssetLibraryTest, DuplicateChildEntriesAreMergedIntoOneChild) {
	makeFolder("Music/Drums");
	// Both entries name Drums. The second repeats ID 2 under another file name, adds Hat with ID
	// 5, and lists Kick without an ID.
	CDictionaryX first = sChildInfo("Drums", {sAssetInfo({"Kick.wav"}, 1), sAssetInfo({"Snare.wav"}, 2)});
	first.set("childLibraries", sArrayOf({sChildInfo("Loops", {sAssetInfo({"Loop1.wav"}, 1)})}));
	CDictionaryX second =
	    sChildInfo("Drums", {sAssetInfo({"Snare again.wav"}, 2), sAssetInfo({"Hat.wav"}, 5), sAssetInfo({"Kick.wav"})});
	second.set("childLibraries", sArrayOf({sChildInfo("Loops", {sAssetInfo({"Loop2.wav"}, 4)}),
	                                       sChildInfo("Fills", {sAssetInfo({"Fill.wav"})})}));
	CDictionaryX info = rootInfo("Music");
	info.set("childLibraries", sArrayOf({first, second}));

	CMediaAssetLibrary root(nullptr, info, 3);
	ASSERT_EQ(root.getChildCount(), 1u);
	CMediaAssetLibrary* drums = root.getChildAtIndex(0);
	// ID 2 is the snare already read; the kick without ID is found by name.
	EXPECT_EQ(sFirstNamesOf(drums->getMediaAssets()), std::vector<std::string>({"Kick.wav", "Snare.wav", "Hat.wav"}));
	// 5 is the highest ID read into Drums, so the counter gives 6.
	EXPECT_EQ(drums->takeNextAssetID(), 6u);
	// The second entry's children are merged as well, not lost.
	ASSERT_EQ(drums->getChildCount(), 2u);
	EXPECT_EQ(sFirstNamesOf(drums->getChildAtIndex(0)->getMediaAssets()),
	          std::vector<std::string>({"Loop1.wav", "Loop2.wav"}));
	// Fills comes from the second entry only. Its location name is its folder name, although no
	// Fills folder exists on disk.
	EXPECT_EQ(sUTF8(drums->getChildAtIndex(1)->getLocation().getName()), "Fills");
	// Merging while reading leaves the tree unmodified.
	EXPECT_FALSE(root.isModified());
}

TEST_F(CMediaAssetLibraryTest, AChildFolderNameWithASlashNamesTheSubfolderWithAColon) {
	// The folder on disk has a colon where the stored folder name has a slash, and the child is
	// found online there.
	makeFolder("Music/A:B");
	CDictionaryX info = rootInfo("Music");
	info.set("childLibraries", sArrayOf({sChildInfo("A/B")}));
	CMediaAssetLibrary root(nullptr, info, 3);
	ASSERT_EQ(root.getChildCount(), 1u);
	EXPECT_EQ(sUTF8(root.getChildAtIndex(0)->getLocation().getPath()), path("Music/A:B"));
	EXPECT_TRUE(root.getChildAtIndex(0)->isOnline());
}

TEST_F(CMediaAssetLibraryTest, AChildFolderNameThatLeavesTheTreeGivesNoLocation) {
	// These names used to make the child's folder its parent's folder, an
	// ancestor of it, or (cut at the NUL) a folder the document did not name.
	makeFolder("Music/Drums");
	struct SCase {
		const char* mName;
		CString mFolderName;
	};
	const SCase kCases[] = {
	    {"empty", CString("")},
	    {"the folder itself", CString(".")},
	    {"the parent", CString("..")},
	    {"a NUL", CString(Platform::Text::make(std::u16string(u"Drums\0..", 8)))},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The log is cleared for each case, so exactly one warning is counted per case.
		clearLog();
		CDictionaryX child;
		child.set("folderName", testCase.mFolderName);
		// A locationPath that names a real folder is still not used when the folder name is
		// rejected.
		child.set("locationPath", CString(path("Music/Drums").c_str()));
		child.set("mediaAssets", sArrayOf({sAssetInfo({"a.wav"})}));
		CDictionaryX info = rootInfo("Music");
		info.set("childLibraries", sArrayOf({child}));
		CMediaAssetLibrary root(nullptr, info, 3);

		ASSERT_EQ(root.getChildCount(), 1u);
		CMediaAssetLibrary* library = root.getChildAtIndex(0);
		EXPECT_TRUE(library->getLocation().getURL().isUnknownPath());
		EXPECT_FALSE(library->isOnline());
		// With no location, the child's asset reads as missing.
		EXPECT_EQ(library->getMediaAssets()[0]->getAvailability(), CMediaAsset::kAvailabilityMissing);
		// The parent's folder is not taken for the child's.
		EXPECT_EQ(root.findChildLibraryByFolder(folder("Music")), nullptr);
		ASSERT_EQ(warnings().size(), 1u);
		EXPECT_NE(warnings()[0].find("Media Asset Library - child library folder name"), std::string::npos);
	}
}

// A stored tree that repeats a child without a usable folder name in every
// library (a 335-byte document lists 584 through shared references) used to
// log a warning for each, each one a line written, which cost more than
// reading the tree. One tree, read or merged, now warns about the first ten
// and counts the rest in one line.
TEST_F(CMediaAssetLibraryTest, FolderNamesThatNameNoSubfolderAreWarnedAboutTenTimesATree) {
	makeFolder("Music");
	struct SCase {
		const char* mName;
		UInt32 mChildCount;
		UInt32 mGrandchildCount; // of each child
		bool mMerged;
		UInt32 mCountedCount; // warnings left to the counting line
	};
	// Worked counts: eleven children give ten listed warnings, one counted, plus the counting
	// line, so 11 lines. Eight children of eight grandchildren each are 8 × 9 = 72 libraries: ten
	// listed and 62 counted. The merged case gives the same counts, so the limit holds for a tree
	// however it is read.
	const SCase kCases[] = {
	    {"ten children", 10, 0, false, 0},
	    {"eleven children", 11, 0, false, 1},
	    {"children and grandchildren", 8, 8, false, 62},
	    {"children and grandchildren merged into a root", 8, 8, true, 62},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		clearLog();
		CDictionaryX grandchild;
		grandchild.set("folderName", CString(""));
		CArrayX grandchildren;
		for (UInt32 i = 0; i < testCase.mGrandchildCount; i++)
			grandchildren += grandchild;
		CDictionaryX child;
		child.set("folderName", CString(""));
		if (testCase.mGrandchildCount > 0)
			child.set("childLibraries", grandchildren);
		CArrayX children;
		for (UInt32 i = 0; i < testCase.mChildCount; i++)
			children += child;
		CDictionaryX info = rootInfo("Music");
		info.set("childLibraries", children);
		std::unique_ptr<CMediaAssetLibrary> root(
		    new CMediaAssetLibrary(nullptr, testCase.mMerged ? rootInfo("Music") : info, 3));
		if (testCase.mMerged)
			root->mergeDictionary(info, 3);

		// Every library below the root is still read, without a location.
		ASSERT_EQ(root->getChildCount(), testCase.mChildCount);
		for (UInt32 i = 0; i < testCase.mChildCount; i++) {
			CMediaAssetLibrary* library = root->getChildAtIndex(i);
			EXPECT_FALSE(library->isOnline());
			ASSERT_EQ(library->getChildCount(), testCase.mGrandchildCount);
			for (UInt32 j = 0; j < testCase.mGrandchildCount; j++)
				EXPECT_TRUE(library->getChildAtIndex(j)->getLocation().getURL().isUnknownPath());
		}
		// Libraries below the root, minus those left to the counting line. For 11 children: 11 × 1
		// − 1 = 10.
		UInt32 listedCount = testCase.mChildCount * (1 + testCase.mGrandchildCount) - testCase.mCountedCount;
		// The counting line comes on top of the listed warnings, only when some warning was
		// counted.
		ASSERT_EQ(warnings().size(), listedCount + ((testCase.mCountedCount > 0) ? 1 : 0));
		for (UInt32 i = 0; i < listedCount; i++)
			EXPECT_NE(warnings()[i].find("Media Asset Library - child library folder name \"\""), std::string::npos);
		if (testCase.mCountedCount > 0) {
			EXPECT_NE(warnings().back().find("Media Asset Library - " + std::to_string(testCase.mCountedCount) +
			                                 " more child library folder names are not the names of subfolders"),
			          std::string::npos)
			    << warnings().back();
		}
	}
}

namespace {

// A stored tree of libraries, levels deep below its root, each library with
// fanOut children; every library names the same location record.
CDictionaryX sTreeInfo(UInt32 levels, UInt32 fanOut, const CData& bookmark) {
	CDictionaryX info;
	info.set("name", CString("Library"));
	info.set("locationBookmarkData", bookmark);
	if (levels > 0) {
		// The child is built once and added fanOut times. With fan-out 8, levels 2 gives 1 + 8 +
		// 64 = 73 libraries and levels 3 adds 512 more, for 585.
		CDictionaryX child = sTreeInfo(levels - 1, fanOut, bookmark);
		CArrayX children;
		for (UInt32 i = 0; i < fanOut; i++)
			children += child;
		info.set("childLibraries", children);
	}
	return info;
}

// Asks every library what a session's views and documents ask of it; answers
// the number of libraries.
UInt32 sWalkTree(const CMediaAssetLibrary& library) {
	(void)library.getDisplayName(true, true);
	(void)library.getPath(nullptr, true, CString::mEmpty);
	(void)library.getPath(library.getParentLibrary(), false, CString("/"));
	(void)library.getMediaAssets();
	// Counts this library plus every library below it.
	UInt32 count = 1;
	for (UInt32 i = 0; i < library.getChildCount(); i++)
		count += sWalkTree(*library.getChildAtIndex(i));
	return count;
}

} // namespace

// A document of 585 libraries whose location records are all stale (a
// 335-byte session document names one record in each through shared
// references) took seconds to read and walk under the sanitizers. Most of it
// was work done again for every library: each text made from C text opened a
// converter of its own (the root URL that a stale record falls back to, the
// parts of each display name), and each search for the record listed folders
// through a buffer allocated per folder. However large the tree, reading it,
// walking it and reading its written form again now opens at most one
// converter per encoding on the thread and searches for the record once.
TEST_F(CMediaAssetLibraryTest, ReadingATreeOfStaleLocationsCostsNoConverterPerLibrary) {
	makeFolder("Gone");
	// A bookmark of a folder that is then removed: it no longer resolves.
	CData staleBookmark = folder("Gone").getURL().getFilesystemBookmarkData();
	std::filesystem::remove(path("Gone"));
	struct SCase {
		const char* mName;
		UInt32 mLevels;
		UInt32 mLibraryCount;
	};
	const SCase kCases[] = {
	    {"a root alone", 0, 1},
	    {"a root and two levels", 2, 73},
	    {"a root and three levels", 3, 585},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CDictionaryX info = sTreeInfo(testCase.mLevels, 8, staleBookmark);
		// Counts the record reads and searches made while this scope lives. The reread below runs
		// inside the same scope.
		Platform::BookmarkResolutionScope document;
		// The baseline for the converters opened on this thread; only those opened by this case
		// are compared.
		std::size_t before = Platform::getThreadTextConverterOpenCount();

		CMediaAssetLibrary root(nullptr, info, 3);
		EXPECT_EQ(sWalkTree(root), testCase.mLibraryCount);
		SArchivedInfo archived(root);
		// The written form read again, within the same scope as the first read.
		CMediaAssetLibrary reread(nullptr, archived.getInfo(), 3);
		EXPECT_EQ(sWalkTree(reread), testCase.mLibraryCount);

		// At most four converters are opened for reading, two walks, writing and rereading,
		// whether the tree has 1, 73 or 585 libraries.
		EXPECT_LE(Platform::getThreadTextConverterOpenCount() - before, 4u);
		EXPECT_EQ(document.getRecordReadCount(), 1u);
		// Every library names the same record, yet it is read once and searched for once across
		// both trees.
		EXPECT_EQ(document.getSearchCount(), 1u);
		EXPECT_FALSE(root.isOnline());
	}
}

TEST_F(CMediaAssetLibraryTest, TheModifiedFlagTravelsUpTheTree) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* child = sAddChild(*root, "Drums");
	CMediaAssetLibrary* grandchild = sAddChild(*child, "Loops");
	// Adding children marked the root.
	EXPECT_TRUE(root->isModified());

	// Clearing the grandchild clears its ancestors too.
	grandchild->setModified(false);
	EXPECT_FALSE(grandchild->isModified());
	EXPECT_FALSE(child->isModified());
	EXPECT_FALSE(root->isModified());

	sNewAsset(grandchild, {"Loop.wav"});
	EXPECT_TRUE(child->isModified());
	EXPECT_TRUE(root->isModified());

	// Clearing the root does not clear the grandchild below it.
	root->setModified(false);
	EXPECT_TRUE(grandchild->isModified());
	// Renaming a child marks the root again.
	child->setName(CString("Percussion"));
	EXPECT_TRUE(root->isModified());
	delete root;
}

TEST_F(CMediaAssetLibraryTest, TheDisplayNameCountsOwnOrAllAssets) {
	CMediaAssetLibrary* drums = sNewRootLibrary(makeFolder("Drums"));
	drums->setName(CString("Drums"));
	sNewAsset(drums, {"Kick.wav"});
	sNewAsset(drums, {"Snare.wav"});
	sNewAsset(drums, {"Hat.wav"});
	CMediaAssetLibrary* loops = sAddChild(*drums, "Loops");
	sNewAsset(loops, {"Loop1.wav"});
	sNewAsset(loops, {"Loop2.wav"});

	EXPECT_EQ(sUTF8(drums->getDisplayName()), "Drums");
	// true, false counts the library's own 3 assets; true, true adds the 2 of Loops below it.
	EXPECT_EQ(sUTF8(drums->getDisplayName(true, false)), "Drums (3)");
	EXPECT_EQ(sUTF8(drums->getDisplayName(true, true)), "Drums (5)");
	EXPECT_EQ(drums->getTotalMediaAssetCount(), 5u);
	delete drums;
}

TEST_F(CMediaAssetLibraryTest, PathsJoinFolderNamesOrLibraryNames) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* child = sAddChild(*root, "Drums", "Child");
	CMediaAssetLibrary* grandchild = sAddChild(*child, "Loops", "Grandchild");

	struct SCase {
		const char* mName;
		const CMediaAssetLibrary* mLibrary;
		const CMediaAssetLibrary* mAncestor;
		bool mUseNames;
		const char* mSeparator;
		const char* mExpected;
	};
	// With no separator given, folder names are joined by a backslash and library names by "/".
	// The unnamed root adds an empty first part, hence the leading "/". The ancestor itself is
	// left out. A root asked for names, having none, gives its folder name.
	const SCase kCases[] = {
	    {"folder names from the root", grandchild, nullptr, false, "", "Music\\Drums\\Loops"},
	    {"names, the root without one", grandchild, nullptr, true, "", "/Child/Grandchild"},
	    {"below an ancestor", grandchild, root, false, "", "Drums\\Loops"},
	    {"the ancestor is the parent", grandchild, child, true, "", "Grandchild"},
	    {"a separator of the caller", grandchild, nullptr, false, "\t", "Music\tDrums\tLoops"},
	    {"names on a library without one: folder names", root, nullptr, true, "", "Music"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(
		    sUTF8(testCase.mLibrary->getPath(testCase.mAncestor, testCase.mUseNames, CString(testCase.mSeparator))),
		    testCase.mExpected);
	}
	EXPECT_EQ(grandchild->getRootLibrary(), root);
	EXPECT_EQ(root->getRootLibrary(), root);
	EXPECT_EQ(grandchild->getParentLibrary(), child);
	delete root;
}

TEST_F(CMediaAssetLibraryTest, AvailabilityIsRecomputedForTheWholeTree) {
	makeFile("Music/Solo.wav");
	makeFile("Music/Drums/Take.L.wav");
	makeFile("Music/Drums/Take.C.wav");
	makeFile("Music/Drums/Take.R.wav");
	CMediaAssetLibrary* root = sNewRootLibrary(folder("Music"));
	CMediaAsset* solo = sNewAsset(root, {"Solo.wav"});
	// An asset with no files, added to root.
	CMediaAsset* empty = new CMediaAsset(root);
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums");
	CMediaAsset* take = sNewAsset(drums, {"Take.L.wav", "Take.C.wav", "Take.R.wav"});
	EXPECT_TRUE(root->isOnline());
	EXPECT_EQ(solo->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(take->getAvailability(), CMediaAsset::kAvailabilityAvailable);

	// One of the three files goes: the asset as a whole reads as missing.
	std::filesystem::remove(path("Music/Drums/Take.C.wav"));
	// Called on the root, the update also reaches the assets of Drums.
	root->updateAvailability();
	EXPECT_EQ(solo->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(take->getAvailability(), CMediaAsset::kAvailabilityMissing);
	EXPECT_EQ(empty->getAvailability(), CMediaAsset::kAvailabilityNoFiles);

	// The whole folder offline.
	std::filesystem::rename(path("Music"), path("Offline"));
	root->updateAvailability();
	EXPECT_FALSE(root->isOnline());
	EXPECT_FALSE(drums->isOnline());
	EXPECT_EQ(solo->getAvailability(), CMediaAsset::kAvailabilityMissing);
	EXPECT_EQ(take->getAvailability(), CMediaAsset::kAvailabilityMissing);
	// The asset without files stays without files, whether online or not.
	EXPECT_EQ(empty->getAvailability(), CMediaAsset::kAvailabilityNoFiles);
	delete root;
}

TEST_F(CMediaAssetLibraryTest, RelocationMovesTheChildrenThatExistBelowTheNewFolder) {
	// Both trees hold Solo.wav and Drums/Kick.wav. The old tree is removed before the move, so
	// every asset starts out missing.
	for (const char* tree : {"Old", "New"}) {
		makeFile(std::string(tree) + "/Solo.wav");
		makeFile(std::string(tree) + "/Drums/Kick.wav");
	}
	makeFolder("Old/Bass");
	makeFolder("New/Bass guitar");
	// New has Synths but no Keys, and no folder under the name of the Keys library, so the Keys
	// child has nothing to move to.
	makeFolder("Old/Keys");
	makeFolder("New/Synths");
	CMediaAssetLibrary* root = sNewRootLibrary(folder("Old"));
	CMediaAsset* solo = sNewAsset(root, {"Solo.wav"});
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums");
	CMediaAsset* kick = sNewAsset(drums, {"Kick.wav"});
	// Named like the new folder: found by its name.
	CMediaAssetLibrary* bass = sAddChild(*root, "Bass", "Bass guitar");
	// Renamed in the new tree under a name it does not have: stays.
	CMediaAssetLibrary* keys = sAddChild(*root, "Keys");
	// A name that would lead out of the new folder is no candidate.
	CMediaAssetLibrary* outside = sAddChild(*root, "Keys", "..");
	std::filesystem::remove_all(path("Old"));
	root->updateAvailability();
	ASSERT_EQ(solo->getAvailability(), CMediaAsset::kAvailabilityMissing);
	// Cleared so that the check after setLocation shows that relocating marks the tree.
	root->setModified(false);

	root->setLocation(folder("New"));
	EXPECT_TRUE(root->isModified());
	EXPECT_TRUE(root->isOnline());
	EXPECT_EQ(sUTF8(drums->getLocation().getPath()), path("New/Drums"));
	EXPECT_TRUE(drums->isOnline());
	EXPECT_EQ(sUTF8(bass->getLocation().getPath()), path("New/Bass guitar"));
	// A child with no matching folder keeps its old path and is offline.
	EXPECT_EQ(sUTF8(keys->getLocation().getPath()), path("Old/Keys"));
	EXPECT_FALSE(keys->isOnline());
	EXPECT_EQ(sUTF8(outside->getLocation().getPath()), path("Old/Keys"));
	// Relocating also recomputes availability: both assets are found again.
	EXPECT_EQ(solo->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(kick->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	delete root;
}

TEST_F(CMediaAssetLibraryTest, ARootStoresItsLocationAndAChildOnlyItsFolderName) {
	makeFile("Music/Drums/Kick.wav");
	CMediaAssetLibrary* root = sNewRootLibrary(folder("Music"));
	root->setName(CString("My Music"));
	root->setString(sFourCharCode("COMM"), CString("Root"));
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums");
	sNewAsset(drums, {"Kick.wav"});

	SArchivedInfo archived(*root);
	std::string plistPath = path("root.bplist");
	// Writes the archive's raw bytes so that another reader can load them.
	sWriteFile(plistPath, std::string(reinterpret_cast<const char*>(archived.getBytes().getBytes()),
	                                  archived.getBytes().getLength()));
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to read the archive with plistlib";
	std::string output;
	// The archived dictionary sits under the "info" key of the written plist.
	std::string script = "import plistlib, sys\n"
	                     "root = plistlib.load(open(sys.argv[1], 'rb'))['info']\n"
	                     "child = root['childLibraries'][0]\n"
	                     "print(sorted(root.keys()))\n"
	                     "print(sorted(child.keys()))\n"
	                     "print(root['name'], '|', root['folderName'], '|', root['locationPath'])\n"
	                     "print(type(root['locationBookmarkData']).__name__, len(root['locationBookmarkData']) > 0)\n"
	                     "print(child['folderName'], child['mediaAssets'][0]['ID'])\n";
	ASSERT_EQ(sRunTool({"python3", "-c", script, plistPath}, "", &output), 0);
	// The root writes its name, folder name, path, bookmark, values and children; the child writes
	// only its folder name, assets and name.
	EXPECT_EQ(output, "['childLibraries', 'folderName', 'locationBookmarkData', 'locationPath', 'metadataMapInfo', "
	                  "'name']\n"
	                  "['folderName', 'mediaAssets', 'name']\n"
	                  "My Music | Music | " +
	                      path("Music") +
	                      "\n"
	                      "bytes True\n"
	                      "Drums 1\n");

	// Read back in another place: the bookmark finds the folder.
	CMediaAssetLibrary reread(nullptr, archived.getInfo(), 3);
	EXPECT_EQ(sUTF8(reread.getDisplayName()), "My Music");
	// The child's location is the root's location plus its folder name; the child stores no
	// location of its own.
	EXPECT_EQ(reread.getLocation(), root->getLocation());
	ASSERT_EQ(reread.getChildCount(), 1u);
	EXPECT_EQ(reread.getChildAtIndex(0)->getLocation(), drums->getLocation());
	EXPECT_EQ(reread.getChildAtIndex(0)->getMediaAssets()[0]->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_FALSE(reread.isModified());
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
	delete root;
}

TEST_F(CMediaAssetLibraryTest, LibrariesAreFoundByFolderNameAndPath) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums", "Percussion");
	CMediaAssetLibrary* loops = sAddChild(*drums, "Loops");
	CMediaAssetLibrary* bass = sAddChild(*root, "Bass");

	// The child is found by its folder name, not by its library name, and the match is
	// case-sensitive.
	EXPECT_EQ(root->getChildLibraryByName(CString("Drums")), drums);
	EXPECT_EQ(root->getChildLibraryByName(CString("Percussion")), nullptr);
	EXPECT_EQ(root->getChildLibraryByName(CString("drums")), nullptr);
	// findLibraryByFolder searches the library itself and every library below it;
	// findChildLibraryByFolder leaves the library itself out.
	EXPECT_EQ(root->findLibraryByFolder(folder("Music")), root);
	EXPECT_EQ(root->findLibraryByFolder(folder("Music/Drums/Loops")), loops);
	EXPECT_EQ(root->findChildLibraryByFolder(folder("Music")), nullptr);
	EXPECT_EQ(root->findChildLibraryByFolder(folder("Music/Bass")), bass);
	EXPECT_EQ(root->findLibraryByFolder(folder("Elsewhere")), nullptr);

	// An empty separator means a backslash. true starts the path at the root's own folder name;
	// false starts it below the root.
	EXPECT_EQ(root->getLibraryByPath(CString("Music\\Drums\\Loops"), true, CString::mEmpty), loops);
	EXPECT_EQ(root->getLibraryByPath(CString("Music/Drums"), true, CString("/")), drums);
	// A tab separates parts too, even when "/" is given.
	EXPECT_EQ(root->getLibraryByPath(CString("Music\tBass"), true, CString("/")), bass);
	EXPECT_EQ(root->getLibraryByPath(CString("Drums\\Loops"), false, CString("\\")), loops);
	EXPECT_EQ(root->getLibraryByPath(CString("Other\\Drums"), true, CString("\\")), nullptr);
	EXPECT_EQ(root->getLibraryByPath(CString("Music\\Keys"), true, CString("\\")), nullptr);

	TPtrArray<CMediaAssetLibrary*> roots(root, false);
	EXPECT_EQ(CMediaAssetLibrary::findLibraryByPath(CString("Music\\Drums\\Loops"), roots), loops);
	EXPECT_EQ(CMediaAssetLibrary::findLibraryByPath(CString("Music"), roots), root);
	EXPECT_EQ(CMediaAssetLibrary::findLibraryByPath(CString("Other"), roots), nullptr);
	// findLibraryByName matches library names: Percussion finds the library, while its folder name
	// Drums does not.
	EXPECT_EQ(
	    CMediaAssetLibrary::findLibraryByName(CString("Percussion"), TPtrArray<CMediaAssetLibrary*>(drums, false)),
	    drums);
	EXPECT_EQ(CMediaAssetLibrary::findLibraryByName(CString("Drums"), TPtrArray<CMediaAssetLibrary*>(drums, false)),
	          nullptr);
	// Index 2 is past the two children, and the internal check stops the process.
	EXPECT_DEATH(root->getChildAtIndex(2), "");
	delete root;
}

TEST_F(CMediaAssetLibraryTest, UniqueKeysAndReferencesFindTheirAssets) {
	CMediaAssetLibrary* music = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* drums = sAddChild(*music, "Drums");
	CMediaAsset* kick = sNewAsset(drums, {"Kick.wav"});
	CMediaAsset* take = sNewAsset(drums, {"Take.L.wav", "Take.R.wav"});
	CMediaAssetLibrary* other = sNewRootLibrary(makeFolder("Other"));
	CMediaAsset* solo = sNewAsset(other, {"Solo.wav"});
	TPtrArray<CMediaAssetLibrary*> roots;
	roots.add(music).add(other);

	struct SCase {
		const char* mName;
		const char* mKey;
		CMediaAsset* mExpected;
		bool mReported;
	};
	// A key is the library path, a tab, then the first file name. Only a key that does not have
	// two fields is logged as an error. An unknown library or file answers null without an error.
	// A split asset is found by its first file only.
	const SCase kCases[] = {
	    {"an asset of a child library", "Music\\Drums\tKick.wav", kick, false},
	    {"a split asset by its first file", "Music\\Drums\tTake.L.wav", take, false},
	    {"a split asset by another file", "Music\\Drums\tTake.R.wav", nullptr, false},
	    {"an asset of the second root", "Other\tSolo.wav", solo, false},
	    {"the wrong library", "Music\tKick.wav", nullptr, false},
	    {"no such library", "Music\\Keys\tKick.wav", nullptr, false},
	    {"one field", "Music\\Drums", nullptr, true},
	    {"three fields", "Music\tDrums\tKick.wav", nullptr, true},
	    {"empty", "", nullptr, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Cleared so that errors() holds only what this lookup logged.
		SAssetErrorLog::shared().clear();
		EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByUniqueKey(CString(testCase.mKey), roots), testCase.mExpected);
		if (testCase.mReported) {
			ASSERT_EQ(errors().size(), 1u);
			EXPECT_NE(errors()[0].find("\"Key '" + std::string(testCase.mKey) + "' does not have 2 fields\""),
			          std::string::npos)
			    << errors()[0];
			EXPECT_NE(errors()[0].find("getMediaAssetByUniqueKey"), std::string::npos) << errors()[0];
		} else
			EXPECT_TRUE(errors().empty());
	}

	// The key the media browser composes: library path, a tab, first name.
	CString key = drums->getPath(nullptr, false, CString::mEmpty) + CString::mTab +
	              take->getFileMediaInfoAtIndex(0)->getFilename();
	EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByUniqueKey(key, roots), take);

	for (CMediaAsset* asset : {kick, take, solo}) {
		// The reference of each asset, in any library of either root, finds that asset again.
		CDictionaryX reference = asset->getMediaAssetReference();
		EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByReference(reference, roots), asset);
	}
	// A library name without an objectID finds nothing, and neither does an ID that no asset in
	// that library has.
	CDictionaryX noID;
	noID.set("libraryName", CString("Music\\Drums"));
	EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByReference(noID, roots), nullptr);
	noID.set("objectID", UInt32(99));
	EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByReference(noID, roots), nullptr);
	delete music;
	delete other;
}

TEST_F(CMediaAssetLibraryTest, AssetDictionariesAreFoundByIDElseByTheFirstFileName) {
	CMediaAssetLibrary library(nullptr, rootInfo("Music"), 3);
	CMediaAsset* kick = sNewAsset(&library, {"Kick.wav"});
	CMediaAsset* take = sNewAsset(&library, {"Take.L.wav", "Take.R.wav"});
	ASSERT_EQ(kick->getID(), 1u);
	ASSERT_EQ(take->getID(), 2u);

	// ID 2 finds the take even though the file name differs: the ID is checked first.
	EXPECT_EQ(library.findMediaAssetForDictionary(sAssetInfo({"Other.wav"}, 2)), take);
	// A stored ID that no asset has finds nothing, even though the file name matches Kick.
	EXPECT_EQ(library.findMediaAssetForDictionary(sAssetInfo({"Kick.wav"}, 7)), nullptr);
	EXPECT_EQ(library.findMediaAssetForDictionary(sAssetInfo({"Kick.wav"})), kick);
	// A split asset is known by its first file (all its names joined never
	// matched, so merging read it a second time).
	EXPECT_EQ(library.findMediaAssetForDictionary(sAssetInfo({"Take.L.wav", "Take.R.wav"})), take);
	// A dictionary with no files finds nothing.
	EXPECT_EQ(library.findMediaAssetForDictionary(sAssetInfo({})), nullptr);

	EXPECT_TRUE(CMediaAssetLibrary::sCheckMediaAssetFilename(kick, &kick->getFileMediaInfoAtIndex(0)->getFilename()));
	// A null filename pointer fails the internal check.
	EXPECT_DEATH(CMediaAssetLibrary::sCheckMediaAssetFilename(kick, nullptr), "");
}

TEST_F(CMediaAssetLibraryTest, MergingAddsTheAssetsNotFoundAndMovesTheCounter) {
	CMediaAssetLibrary library(nullptr, rootInfo("Music"), 3);
	CMediaAsset* kick = sNewAsset(&library, {"Kick.wav"});
	ASSERT_EQ(kick->getID(), 1u);
	CDictionaryX info;
	// Merging reads the older objects key. Kick.wav with ID 1 is the asset already there.
	info.set("objects",
	         sArrayOf({sAssetInfo({"Kick.wav"}, 1), sAssetInfo({"Snare.wav"}, 12), sAssetInfo({"Hat.wav"})}));

	library.mergeDictionary(info, 3);
	EXPECT_EQ(sFirstNamesOf(library.getMediaAssets()), std::vector<std::string>({"Kick.wav", "Snare.wav", "Hat.wav"}));
	// The new asset without ID comes after the one with ID 12.
	EXPECT_EQ(sIDsOf(library.getMediaAssets()), std::vector<UInt32>({1, 12, 13}));
	EXPECT_EQ(library.takeNextAssetID(), 14u);
}

TEST_F(CMediaAssetLibraryTest, AllAssetsAreListedDepthFirstWithAnOptionalFilter) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	sNewAsset(root, {"Solo.wav"});
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums");
	sNewAsset(drums, {"Kick.wav"});
	CMediaAssetLibrary* loops = sAddChild(*drums, "Loops");
	sNewAsset(loops, {"Loop.wav"});
	CMediaAssetLibrary* bass = sAddChild(*root, "Bass");
	sNewAsset(bass, {"Kick.wav"});
	sNewAsset(root, {"Outro.wav"});

	// Each library's own assets come before its children's, so Outro, added last, comes second.
	// Drums and its Loops come before Bass.
	EXPECT_EQ(sFirstNamesOf(root->getAllMediaAssets()),
	          std::vector<std::string>({"Solo.wav", "Outro.wav", "Kick.wav", "Loop.wav", "Kick.wav"}));
	CMediaAssetArray kicks = root->getAllMediaAssets(sIsKick, nullptr);
	ASSERT_EQ(kicks.getCount(), 2u);
	// The filter keeps the depth-first order: the Kick of Drums before the Kick of Bass.
	EXPECT_EQ(kicks[0]->getMediaAssetLibrary(), drums);
	EXPECT_EQ(kicks[1]->getMediaAssetLibrary(), bass);
	delete root;
}

TEST_F(CMediaAssetLibraryTest, DestroyingARootFreesTheWholeTree) {
	// The test build's leak check sees every library and asset that stays.
	makeFile("Music/Drums/Loops/Loop.wav");
	CDictionaryX loops = sChildInfo("Loops", {sAssetInfo({"Loop.wav"})});
	CDictionaryX drums = sChildInfo("Drums", {sAssetInfo({"Kick.wav"}), sAssetInfo({"Snare.wav"})});
	drums.set("childLibraries", sArrayOf({loops}));
	CDictionaryX info = rootInfo("Music");
	info.set("childLibraries", sArrayOf({drums, sChildInfo("Bass", {sAssetInfo({"Bass.wav"})})}));
	info.set("mediaAssets", sArrayOf({sAssetInfo({"Solo.wav"})}));

	auto* root = new CMediaAssetLibrary(nullptr, info, 3);
	// Five assets across the tree read from storage: Solo, Kick, Snare, Loop and Bass.
	ASSERT_EQ(root->getTotalMediaAssetCount(), 5u);
	// Drums is the first stored child. A library added after reading must be freed with the tree
	// as well.
	sAddChild(*root->getChildAtIndex(0), "Fills");
	delete root;
}

TEST_F(CMediaAssetLibraryTest, DestroyingAChildDetachesItAndMarksTheParent) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* drums = sAddChild(*root, "Drums");
	CMediaAssetLibrary* bass = sAddChild(*root, "Bass");
	sAddChild(*drums, "Loops");
	sNewAsset(drums, {"Kick.wav"});
	root->setModified(false);

	// Deleting Drums also frees Loops and Kick.
	delete drums;
	EXPECT_TRUE(root->isModified());
	ASSERT_EQ(root->getChildCount(), 1u);
	EXPECT_EQ(root->getChildAtIndex(0), bass);
	// Bass has no assets, so nothing is left in the tree.
	EXPECT_EQ(root->getTotalMediaAssetCount(), 0u);
	delete root;
}

TEST_F(CMediaAssetLibraryTest, DamagedStoredFormsReadAsEmptyWithWarnings) {
	// Each key holds the wrong type: a number for the name, an array for the path, a dictionary
	// for the children, a number among the assets.
	CDictionaryX info = sDictionaryFromPlistBody("<key>name</key><integer>5</integer>"
	                                             "<key>locationPath</key><array/>"
	                                             "<key>childLibraries</key><dict/>"
	                                             "<key>mediaAssets</key><array><integer>1</integer></array>");
	CMediaAssetLibrary library(nullptr, info, 3);
	EXPECT_EQ(sUTF8(library.getDisplayName()), "");
	EXPECT_FALSE(library.isOnline());
	EXPECT_EQ(library.getChildCount(), 0u);
	EXPECT_EQ(library.getMediaAssetCount(), 0u);
	// Each damaged key gives a warning, never an error, and the library reads as empty.
	EXPECT_GE(warnings().size(), 4u);
	EXPECT_TRUE(errors().empty()) << errors().front();
}
} // namespace CMediaAssetLibraryTests
