// Media assets: belonging to a library (listing, modified marks, lazy IDs),
// availability of their files, bytes of the first file, copies and
// assignment, the dictionary form and the readers that make no asset.
#include "CMediaAsset.h"

#include "CFileX.h"
#include "SDateTime.h"
#include "SMediaAssetTestSupport.h"

#include <memory>
#include <string>
#include <sys/stat.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetTests {

namespace {

class CMediaAssetTest : public SMediaAssetTest {};

constexpr OSType kTitleItemID = sFourCharCode("TIT2");

} // namespace

// A library made from an empty dictionary starts unmodified, and the assertion stops the test here
// so that the later isModified check cannot pass for the wrong reason.
TEST_F(CMediaAssetTest, AnAssetMadeForALibraryIsListedOnceAndMarksTheLibrary) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	ASSERT_FALSE(library.isModified());
	Float64 before = sGetCurrentTime();
	// Constructing the asset with a library both lists it there and marks the library modified,
	// with no call to addMediaAsset.
	CMediaAsset* asset = new CMediaAsset(&library);

	EXPECT_TRUE(library.isModified());
	EXPECT_EQ(library.getMediaAssetCount(), 1u);
	EXPECT_EQ(asset->getMediaAssetLibrary(), &library);
	EXPECT_EQ(asset->getTypeID(), sFourCharCode("MeAs"));
	Float64 added = asset->getFloat64(CMediaAsset::kAddedDateItemID);
	EXPECT_GE(added, before);
	EXPECT_LE(added, sGetCurrentTime());

	// The mark is cleared first to show that adding an asset the library already lists still marks
	// it modified, while the count stays at 1.
	library.setModified(false);
	library.addMediaAsset(asset);
	EXPECT_EQ(library.getMediaAssetCount(), 1u);
	EXPECT_TRUE(library.isModified());
}

TEST_F(CMediaAssetTest, IDsAreTakenFromTheLibraryOnFirstUse) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	// Neither constructor takes an ID: each asset waits until its getID is first called.
	CMediaAsset* first = new CMediaAsset(&library);
	CMediaAsset* second = new CMediaAsset(&library);

	// The second asks first, so it gets the first ID.
	EXPECT_EQ(second->getID(), 1u);
	// The first asset asks second and gets 2, and asking again returns the same 2, so an ID is
	// taken once and then kept.
	EXPECT_EQ(first->getID(), 2u);
	EXPECT_EQ(first->getID(), 2u);
	// The library has handed out 1 and 2 by now, so its next take is 3.
	EXPECT_EQ(library.takeNextAssetID(), 3u);

	// An asset built from media information alone has no library to take an ID from, so getID
	// stays 0.
	CMediaAsset detached{CMultiFileMediaInfo()};
	EXPECT_EQ(detached.getID(), 0u);
	EXPECT_EQ(detached.getMediaAssetLibrary(), nullptr);
}

TEST_F(CMediaAssetTest, AnAssetWithoutFilesIsNotAvailableAndHasNoBytes) {
	CMediaAssetLibrary* library = sNewRootLibrary(makeFolder("Library"));
	CMediaAsset* asset = new CMediaAsset(library);

	// With zero file infos the state is the no-files one rather than missing, the filenames string
	// is the placeholder text, and a 100-byte read at 0 gives an empty CData.
	EXPECT_EQ(asset->getAvailability(), CMediaAsset::kAvailabilityNoFiles);
	EXPECT_EQ(sUTF8(asset->getFilenamesString()), "**needs to be ripped from CD**");
	EXPECT_EQ(asset->getFileData(0, 100).getLength(), 0u);
	EXPECT_EQ(asset->getFiles().getCount(), 0u);
	delete library;
}

TEST_F(CMediaAssetTest, AvailabilityFollowsTheFilesAndTheLibraryFolder) {
	// mFilesOnDisk are made under the case's folder, mAssetFiles are the names given to the asset,
	// and mPipesOnDisk, empty by default, are FIFOs made where a file is expected.
	struct SCase {
		const char* mName;
		bool mFolderExists;
		std::vector<const char*> mFilesOnDisk;
		std::vector<const char*> mAssetFiles;
		SInt32 mAvailability;
		std::vector<const char*> mPipesOnDisk = {};
	};
	// One absent name among several, as in the second case, makes the whole asset missing rather
	// than partly available.
	static const SCase kCases[] = {
	    {"every split file present",
	     true,
	     {"Take.L.wav", "Take.C.wav", "Take.R.wav"},
	     {"Take.L.wav", "Take.C.wav", "Take.R.wav"},
	     CMediaAsset::kAvailabilityAvailable},
	    {"one of three split files deleted",
	     true,
	     {"Take.L.wav", "Take.R.wav"},
	     {"Take.L.wav", "Take.C.wav", "Take.R.wav"},
	     CMediaAsset::kAvailabilityMissing},
	    {"the library's folder is gone", false, {}, {"Take.wav"}, CMediaAsset::kAvailabilityMissing},
	    {"no files", true, {"Take.wav"}, {}, CMediaAsset::kAvailabilityNoFiles},
	    // Names that are no items of the folder: the folder itself, its parent
	    // and a path into a subfolder used to count as present files.
	    {"a name of the folder itself", true, {}, {"."}, CMediaAsset::kAvailabilityMissing},
	    {"a name of the parent folder", true, {}, {".."}, CMediaAsset::kAvailabilityMissing},
	    {"an empty name", true, {}, {""}, CMediaAsset::kAvailabilityMissing},
	    {"a name with a path", true, {"Sub/Take.wav"}, {"Sub/Take.wav"}, CMediaAsset::kAvailabilityMissing},
	    // A FIFO or a folder under a file's name is no file: a FIFO counted as
	    // present, and the analyzer blocked for good opening it.
	    {"a FIFO in a file's place",
	     true,
	     {"Take.L.wav"},
	     {"Take.L.wav", "Take.R.wav"},
	     CMediaAsset::kAvailabilityMissing,
	     {"Take.R.wav"}},
	    {"a folder in a file's place", true, {"Take.wav/inside"}, {"Take.wav"}, CMediaAsset::kAvailabilityMissing},
	};
	// The index gives each case a folder of its own (Library0, Library1, ...), so one case's files
	// cannot show up in another case.
	UInt32 index = 0;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string name = "Library" + std::to_string(index++);
		// When mFolderExists is false the folder is never made, and the library points at a path
		// that does not exist.
		if (testCase.mFolderExists)
			makeFolder(name);
		for (const char* file : testCase.mFilesOnDisk)
			makeFile(name + "/" + file);
		for (const char* pipe : testCase.mPipesOnDisk)
			ASSERT_EQ(::mkfifo(path(name + "/" + pipe).c_str(), 0600), 0);
		CMediaAssetLibrary* library = sNewRootLibrary(folder(name));
		CMediaAsset* asset = new CMediaAsset(library);
		for (const char* file : testCase.mAssetFiles)
			asset->addFileMediaInfo(sNewFileInfo(file));

		// Availability is checked before and after updateAvailability, so the expected value must
		// hold both when first asked and after the library recomputes it.
		EXPECT_EQ(asset->getAvailability(), testCase.mAvailability);
		library->updateAvailability();
		EXPECT_EQ(asset->getAvailability(), testCase.mAvailability);
		delete library;
	}
}

TEST_F(CMediaAssetTest, ChangesMarkTheLibraryModifiedExceptArrays) {
	struct SCase {
		const char* mName;
		// Each change is a captureless lambda, which converts to this plain function pointer.
		void (*mChange)(CMediaAsset& asset);
		bool mMarksModified;
	};
	// Only setArray and taking an ID leave the library unmodified; every other setter, both
	// removals (even of a value that is not there) and adding a file mark it.
	static const SCase kCases[] = {
	    {"array", [](CMediaAsset& asset) { asset.setArray(kTitleItemID, CArrayX()); }, false},
	    {"string", [](CMediaAsset& asset) { asset.setString(kTitleItemID, CString("Take")); }, true},
	    {"data", [](CMediaAsset& asset) { asset.setData(kTitleItemID, CData("ab", 2)); }, true},
	    {"dictionary", [](CMediaAsset& asset) { asset.setDictionary(kTitleItemID, CDictionaryX()); }, true},
	    {"Float32", [](CMediaAsset& asset) { asset.setFloat32(kTitleItemID, 1.5f); }, true},
	    {"Float64", [](CMediaAsset& asset) { asset.setFloat64(kTitleItemID, 2.5); }, true},
	    {"SInt8", [](CMediaAsset& asset) { asset.setSInt8(kTitleItemID, -1); }, true},
	    {"SInt64", [](CMediaAsset& asset) { asset.setSInt64(kTitleItemID, -5); }, true},
	    {"UInt16", [](CMediaAsset& asset) { asset.setUInt16(kTitleItemID, 5); }, true},
	    {"UInt64", [](CMediaAsset& asset) { asset.setUInt64(kTitleItemID, 5); }, true},
	    {"removing a value that is not there", [](CMediaAsset& asset) { asset.removeValue(kTitleItemID); }, true},
	    {"removing every value", [](CMediaAsset& asset) { asset.removeAllValues(); }, true},
	    {"adding a file", [](CMediaAsset& asset) { asset.addFileMediaInfo(sNewFileInfo("a.wav")); }, true},
	    {"taking an ID", [](CMediaAsset& asset) { (void)asset.getID(); }, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// A fresh library per case keeps one case's mark from carrying into the next.
		CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
		CMediaAsset* asset = new CMediaAsset(&library);
		// Making the asset already marked the library, so the mark is cleared before the change is
		// applied.
		library.setModified(false);
		testCase.mChange(*asset);
		EXPECT_EQ(library.isModified(), testCase.mMarksModified);
	}
}

TEST_F(CMediaAssetTest, RemovingAValueTakesItFromTheFilesToo) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* asset = sNewAsset(&library, {"a.wav"});
	// The value is set only on the file's info, yet the asset's getString returns it, so the asset
	// reads values through to its files.
	asset->getFileMediaInfoAtIndex(0)->setString(kTitleItemID, CString("From the file"));
	ASSERT_EQ(sUTF8(asset->getString(kTitleItemID)), "From the file");

	// Because of that read-through, removeValue has to clear the file infos as well, or hasValue
	// would still find the value through the file.
	asset->removeValue(kTitleItemID);
	EXPECT_FALSE(asset->hasValue(kTitleItemID));
	EXPECT_FALSE(asset->getFileMediaInfoAtIndex(0)->hasValue(kTitleItemID));
}

TEST_F(CMediaAssetTest, FileBytesComeFromTheFirstFileAndNeverFail) {
	// Each file holds ten bytes, so valid positions are 0 to 9, and the two contents differ so a
	// read from the wrong file shows.
	makeFile("Library/First.wav", "0123456789");
	makeFile("Library/Second.wav", "abcdefghij");
	CMediaAssetLibrary* library = sNewRootLibrary(folder("Library"));
	CMediaAsset* asset = sNewAsset(library, {"First.wav", "Second.wav"});
	CMediaAsset* missing = sNewAsset(library, {"Gone.wav"});
	// This name leads out of the folder and back into it, to the same First.wav, yet it must read
	// nothing.
	CMediaAsset* outside = sNewAsset(library, {"../Library/First.wav"});
	// Picture references read a document's asset file: a FIFO there used to
	// be opened, which blocks for good.
	ASSERT_EQ(::mkfifo(path("Library/Pipe.wav").c_str(), 0600), 0);
	CMediaAsset* pipe = sNewAsset(library, {"Pipe.wav"});

	struct SCase {
		const char* mName;
		CMediaAsset* mAsset;
		UInt64 mPosition;
		UInt32 mLength;
		const char* mBytes;
	};
	// Traces: position 7 with length 100 gives the 3 bytes left, "789"; length 0xFFFFFFFF at 0
	// gives all 10 bytes; position 10 or beyond gives nothing, as does a position larger than any
	// file offset.
	const SCase kCases[] = {
	    {"inside the file", asset, 2, 3, "234"},
	    {"the whole file", asset, 0, 10, "0123456789"},
	    {"past the end: fewer bytes", asset, 7, 100, "789"},
	    {"a length far past the file", asset, 0, 0xFFFFFFFF, "0123456789"},
	    {"at the end", asset, 10, 4, ""},
	    {"past the end", asset, 11, 4, ""},
	    {"a position no offset holds", asset, 0xFFFFFFFFFFFFFFF0ull, 4, ""},
	    {"nothing asked", asset, 0, 0, ""},
	    {"a missing file", missing, 0, 4, ""},
	    {"a name with a path", outside, 0, 4, ""},
	    {"a FIFO", pipe, 0, 4, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Only the first file is read: no case ever returns Second.wav's letters.
		CData data = testCase.mAsset->getFileData(testCase.mPosition, testCase.mLength);
		// The bytes are turned into a std::string with their explicit length, so an empty result
		// compares equal to "" without needing a terminator.
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()), testCase.mBytes);
	}
	delete library;
}

TEST_F(CMediaAssetTest, FilesLieInTheLibraryFolder) {
	CMediaAssetLibrary* library = sNewRootLibrary(makeFolder("Library"));
	CMediaAsset* asset = sNewAsset(library, {"Take.L.wav", "Take.R.wav", "../Take.C.wav"});

	// One CFileX comes back per file info, in the same order, each resolved against the library
	// folder.
	TPtrArray<CFileX*> files = asset->getFiles();
	ASSERT_EQ(files.getCount(), 3u);
	EXPECT_EQ(sUTF8(files[0]->getPath()), path("Library/Take.L.wav"));
	EXPECT_EQ(sUTF8(files[1]->getPath()), path("Library/Take.R.wav"));
	// A name that would lead out of the folder names no file at all.
	EXPECT_TRUE(files[2]->getURL().isUnknownPath());
	delete library;
}

TEST_F(CMediaAssetTest, ACopyBelongsToNoLibrary) {
	makeFile("Library/a.wav");
	CMediaAssetLibrary* library = sNewRootLibrary(folder("Library"));
	CMediaAsset* asset = sNewAsset(library, {"a.wav"});
	asset->setString(kTitleItemID, CString("Take"));
	ASSERT_EQ(asset->getID(), 1u);
	// The ID is taken and the mark cleared before copying, so later edits to the copy can be
	// checked against the library.
	library->setModified(false);

	// copy() returns the base type, hence the cast; the unique_ptr deletes the copy, since it is
	// listed in no library.
	std::unique_ptr<CMediaAsset> copy(static_cast<CMediaAsset*>(asset->copy()));
	EXPECT_EQ(copy->getMediaAssetLibrary(), nullptr);
	EXPECT_EQ(copy->getID(), 0u);
	// The copy still reports Available, as the original does for its present a.wav, even though
	// the copy has no library.
	EXPECT_EQ(copy->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(sUTF8(copy->getString(kTitleItemID)), "Take");
	// Equality ignores ID and library: the copy has ID 0 and the original 1, yet they compare
	// equal.
	EXPECT_TRUE(*copy == *asset);
	EXPECT_EQ(library->getMediaAssetCount(), 1u);

	copy->setString(kTitleItemID, CString("Changed"));
	copy->addFileMediaInfo(sNewFileInfo("b.wav"));
	// Edits to the copy neither mark the library nor change the original, which keeps "Take".
	EXPECT_FALSE(library->isModified());
	EXPECT_FALSE(*copy == *asset);
	EXPECT_EQ(sUTF8(asset->getString(kTitleItemID)), "Take");
	delete library;
}

TEST_F(CMediaAssetTest, AnAssetOfMediaInformationBelongsToNoLibrary) {
	CMultiFileMediaInfo mediaInfo;
	mediaInfo.addFileMediaInfo(sNewFileInfo("a.wav"));
	CMediaAsset asset(mediaInfo);
	EXPECT_EQ(asset.getMediaAssetLibrary(), nullptr);
	EXPECT_EQ(asset.getID(), 0u);
	// Although it holds one file info, this asset reports no files, and unlike one made for a
	// library it gets no added date.
	EXPECT_EQ(asset.getAvailability(), CMediaAsset::kAvailabilityNoFiles);
	EXPECT_EQ(asset.getFileMediaInfoCount(), 1u);
	EXPECT_FALSE(asset.hasValue(CMediaAsset::kAddedDateItemID));
}

TEST_F(CMediaAssetTest, AssignmentCopiesTheContentAndKeepsTheIDAndLibrary) {
	makeFile("Library/a.wav");
	CMediaAssetLibrary* library = sNewRootLibrary(folder("Library"));
	CMediaAsset* source = sNewAsset(library, {"a.wav"});
	source->setString(kTitleItemID, CString("Source"));
	CMediaAsset* target = new CMediaAsset(library);
	ASSERT_EQ(source->getID(), 1u);
	ASSERT_EQ(target->getID(), 2u);
	library->setModified(false);

	*target = *source;
	// Assigning marks the target's library modified, as other changes do.
	EXPECT_TRUE(library->isModified());
	// The target keeps its own ID 2 and its library; the files, the values and the resulting
	// availability come from the source.
	EXPECT_EQ(target->getID(), 2u);
	EXPECT_EQ(target->getMediaAssetLibrary(), library);
	EXPECT_EQ(target->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(sUTF8(target->getFilenamesString()), "a.wav");
	EXPECT_EQ(sUTF8(target->getString(kTitleItemID)), "Source");
	delete library;
}

TEST_F(CMediaAssetTest, TheStoredFormCarriesAnIDAndReadsBack) {
	makeFile("Library/Take.L.wav");
	makeFile("Library/Take.R.wav");
	CMediaAssetLibrary* library = sNewRootLibrary(folder("Library"));
	CMediaAsset* asset = sNewAsset(library, {"Take.L.wav", "Take.R.wav"});
	// The channel map value is checked again on the reread asset to show it survives the
	// dictionary form.
	asset->setAudioChannelMap(0, 0x0202);
	asset->setString(kTitleItemID, CString("Take"));

	// Written without an ID yet: one is taken while writing.
	SArchivedInfo archived(*asset);
	// The asset had no ID, so writing it took 1 from the library and stored that under "ID".
	CDictionaryX info = archived.getInfo();
	EXPECT_EQ(info.getUInt32("ID", 0), 1u);
	EXPECT_EQ(asset->getID(), 1u);

	// A second library over the same folder lets the reread asset's files resolve, so it reports
	// Available.
	CMediaAssetLibrary* other = sNewRootLibrary(folder("Library"));
	// The stored ID 1 is kept rather than a new one being taken from other, and the asset is
	// listed in other.
	CMediaAsset* reread = new CMediaAsset(other, info, 3);
	EXPECT_EQ(reread->getID(), 1u);
	EXPECT_EQ(reread->getMediaAssetLibrary(), other);
	EXPECT_EQ(other->getMediaAssetCount(), 1u);
	EXPECT_EQ(reread->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_TRUE(*reread == *asset);
	EXPECT_EQ(reread->getAudioChannelMap(0), 0x0202);
	// The added date is read back from the dictionary rather than set to the time of reading.
	EXPECT_EQ(reread->getFloat64(CMediaAsset::kAddedDateItemID), asset->getFloat64(CMediaAsset::kAddedDateItemID));
	// Google Test evaluates the message after << only when the expectation fails, that is, when
	// the list is not empty, so front() always has an element to read.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	delete other;
	delete library;
}

TEST_F(CMediaAssetTest, AStoredAssetWithoutIDTakesTheLibrarysNext) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	// This take uses up ID 1 before any asset exists.
	EXPECT_EQ(library.takeNextAssetID(), 1u);
	// The dictionary carries no ID, so the asset gets 2, the next after the 1 already taken; a
	// dictionary with ID 7 keeps 7.
	CMediaAsset* asset = new CMediaAsset(&library, sAssetInfo({"a.wav"}), 2);
	EXPECT_EQ(asset->getID(), 2u);
	CMediaAsset* stored = new CMediaAsset(&library, sAssetInfo({"b.wav"}, 7), 2);
	EXPECT_EQ(stored->getID(), 7u);
}

TEST_F(CMediaAssetTest, StoredDictionariesAreReadWithoutMakingAnAsset) {
	CMultiFileMediaInfo mediaInfo;
	mediaInfo.addFileMediaInfo(sNewFileInfo("Take.L.wav"));
	mediaInfo.addFileMediaInfo(sNewFileInfo("Take.R.wav"));
	mediaInfo.setString(CMediaAsset::kCDNameTrackIndexItemID, CString("Disc/3/1"));
	// The dictionary form of the media information gets an ID of 12 set by hand, the way a stored
	// asset carries one.
	CDictionaryX info = sInfoOf(mediaInfo);
	info.set("ID", UInt32(12));

	EXPECT_EQ(CMediaAsset::getIDFromDictionary(info), 12u);
	// Filenames are joined with ", " in the order the files were added.
	EXPECT_EQ(sUTF8(CMediaAsset::getFilenamesStringFromDictionary(info)), "Take.L.wav, Take.R.wav");
	EXPECT_EQ(sUTF8(CMediaAsset::getCDNameTrackIndexFromDictionary(info)), "Disc/3/1");

	// An empty dictionary gives 0 and empty strings rather than a failure.
	CDictionaryX empty;
	EXPECT_EQ(CMediaAsset::getIDFromDictionary(empty), 0u);
	EXPECT_EQ(sUTF8(CMediaAsset::getFilenamesStringFromDictionary(empty)), "");
	EXPECT_EQ(sUTF8(CMediaAsset::getCDNameTrackIndexFromDictionary(empty)), "");
}

TEST_F(CMediaAssetTest, TheReferenceNamesTheLibraryPathAndTheID) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* child = sAddChild(*root, "Drums");
	makeFolder("Music/Drums");
	CMediaAsset* asset = sNewAsset(child, {"Kick.wav"});

	CDictionaryX reference = asset->getMediaAssetReference();
	// The library name joins the root and child folder names with a backslash, and the asset,
	// which had no ID yet, takes 1 when the reference is built.
	EXPECT_EQ(sUTF8(reference.getString("libraryName")), "Music\\Drums");
	EXPECT_EQ(reference.getUInt32("objectID", 0), 1u);
	// The reference holds exactly these two keys.
	EXPECT_EQ(reference.getCount(), 2u);

	CMediaAsset detached{CMultiFileMediaInfo()};
	// An asset without a library gives an empty reference.
	EXPECT_EQ(detached.getMediaAssetReference().getCount(), 0u);
	delete root;
}
} // namespace CMediaAssetTests
