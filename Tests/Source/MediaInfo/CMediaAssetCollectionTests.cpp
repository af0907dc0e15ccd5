// Asset collections: the modified flag, owning and borrowing lists, the
// dictionary form (full dictionaries or references, older keys), copies and
// assignment.
#include "CMediaAssetCollection.h"

#include "SMediaAssetTestSupport.h"

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetCollectionTests {

namespace {

class CMediaAssetCollectionTest : public SMediaAssetTest {};

// Values set under this item ID are stored under the key "COMM" of the values dictionary: the
// reading test stores a string there and reads it back through this ID.
constexpr OSType kCommentItemID = sFourCharCode("COMM");

// Makes assets of no library from stored dictionaries, counting the calls.
struct SAssetMaker {
	// Matches the asset-making proc that the collection constructor takes; userData is the
	// SAssetMaker passed beside it. Each asset is made with no library and handed to the
	// collection, which owns it in every test that passes this proc.
	static CMediaAsset* sMake(const CDictionaryX& info, void* userData) {
		static_cast<SAssetMaker*>(userData)->mCalls++;
		return new CMediaAsset(nullptr, info, 0);
	}
	// The count of calls is compared with the number of dictionary entries read. It stays 0 when
	// no entry is a dictionary.
	UInt32 mCalls = 0;
};

} // namespace

// Every case first adds the listed asset, clears the flag, then applies a change that leaves the
// contents as they were: an asset already listed, one never listed, empty arrays, a value never
// set. The flag must still be set afterwards.
TEST_F(CMediaAssetCollectionTest, EveryChangeMarksTheCollectionEvenWhenNothingChanged) {
	struct SCase {
		const char* mName;
		// A plain function pointer: the case lambdas capture nothing so that they convert to it,
		// and they get both assets as parameters instead.
		void (*mChange)(CMediaAssetCollection& collection, CMediaAsset* listed, CMediaAsset* unlisted);
	};
	static const SCase kCases[] = {
	    {"adding a listed asset",
	     [](CMediaAssetCollection& c, CMediaAsset* listed, CMediaAsset*) { c.addMediaAsset(listed); }},
	    {"removing an unlisted asset",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset* unlisted) { c.removeMediaAsset(unlisted); }},
	    {"adding an empty array",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.addMediaAssets(CMediaAssetArray()); }},
	    {"removing an empty array",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.removeMediaAssets(CMediaAssetArray()); }},
	    {"removing all", [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.removeAllMediaAssets(); }},
	    {"an array value",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.setArray(kCommentItemID, CArrayX()); }},
	    {"a string value",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.setString(kCommentItemID, CString("x")); }},
	    {"removing a missing value",
	     [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.removeValue(kCommentItemID); }},
	    {"removing every value", [](CMediaAssetCollection& c, CMediaAsset*, CMediaAsset*) { c.removeAllValues(); }},
	};
	// Stack assets of no library. The collections of the loop borrow them (false), so none of them
	// deletes these assets.
	CMediaAsset listed{CMultiFileMediaInfo()};
	CMediaAsset unlisted{CMultiFileMediaInfo()};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// A fresh collection for each case, so neither the list nor the flag carries over from the
		// case before.
		CMediaAssetCollection collection(CDictionaryX(), false);
		EXPECT_FALSE(collection.isModified());
		collection.addMediaAsset(&listed);
		// Clears the flag that adding the listed asset set, so that only the case's own change can
		// set it again.
		collection.setModified(false);
		testCase.mChange(collection, &listed, &unlisted);
		EXPECT_TRUE(collection.isModified());
	}
}

TEST_F(CMediaAssetCollectionTest, AnOwningCollectionDeletesWhatLeavesIt) {
	// The leak and use-after-free checks of the test build watch the assets.
	CMediaAssetCollection owning(CDictionaryX(), true);
	CMediaAsset* first = new CMediaAsset(CMultiFileMediaInfo());
	CMediaAsset* second = new CMediaAsset(CMultiFileMediaInfo());
	CMediaAsset* third = new CMediaAsset(CMultiFileMediaInfo());
	CMediaAsset* kept = new CMediaAsset(CMultiFileMediaInfo());
	owning.addMediaAsset(first);
	// The array borrows second, so only the owning collection deletes it later.
	owning.addMediaAssets(CMediaAssetArray(second, false));
	owning.addMediaAsset(third);
	owning.addMediaAsset(kept);
	// first is already listed: the count stays 4, not 5.
	owning.addMediaAsset(first);
	EXPECT_EQ(owning.getMediaAssetCount(), 4u);

	// The owning collection deletes first here. Any later use of it would be reported by the test
	// build's checks.
	owning.removeMediaAsset(first);
	// An asset named twice is deleted once.
	CMediaAssetArray twice(second, false);
	twice.add(second).add(third);
	// second is named twice and third once. Only kept remains: 4 - 1 - 2 = 1.
	owning.removeMediaAssets(twice);
	EXPECT_EQ(owning.getMediaAssetCount(), 1u);
	EXPECT_TRUE(owning.containsMediaAsset(kept));

	// Its own list handed back to it.
	CMediaAssetCollection other(CDictionaryX(), true);
	other.addMediaAsset(new CMediaAsset(CMultiFileMediaInfo()));
	other.addMediaAsset(new CMediaAsset(CMultiFileMediaInfo()));
	// The array passed is the collection's own list, as handed out. Both assets are removed and
	// deleted.
	other.removeMediaAssets(other.getMediaAssets());
	EXPECT_EQ(other.getMediaAssetCount(), 0u);
}

// The array handed out shares the collection's list until one of them
// changes: neither ever sees the other's later changes.
TEST_F(CMediaAssetCollectionTest, TheAssetsHandedOutAreAListOfTheirOwn) {
	CMediaAsset first{CMultiFileMediaInfo()};
	CMediaAsset second{CMultiFileMediaInfo()};
	CMediaAsset third{CMultiFileMediaInfo()};
	CMediaAssetCollection collection(CDictionaryX(), false);
	collection.addMediaAsset(&first);
	collection.addMediaAsset(&second);

	// Both arrays are taken while the collection lists first and second.
	CMediaAssetArray before = collection.getMediaAssets();
	CMediaAssetArray changed = collection.getMediaAssets();
	collection.addMediaAsset(&third);
	collection.removeMediaAsset(&first);
	// The array is emptied and refilled after the collection changed. Neither change reaches the
	// other list.
	changed.removeAll();
	changed.add(&third);

	ASSERT_EQ(before.getCount(), 2u);
	EXPECT_EQ(before[0], &first);
	EXPECT_EQ(before[1], &second);
	ASSERT_EQ(collection.getMediaAssetCount(), 2u);
	// Removing first kept the order of the rest: second, then third, which was added last.
	EXPECT_EQ(collection.getMediaAssets()[0], &second);
	EXPECT_EQ(collection.getMediaAssets()[1], &third);
	ASSERT_EQ(changed.getCount(), 1u);
	EXPECT_EQ(changed[0], &third);
}

TEST_F(CMediaAssetCollectionTest, ABorrowingCollectionDeletesNothing) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* asset = sNewAsset(&library, {"a.wav"});
	{
		CMediaAssetCollection borrowing(CDictionaryX(), false);
		borrowing.addMediaAsset(asset);
		borrowing.removeAllMediaAssets();
		// The asset is listed again before the collection goes out of scope, so destroying a
		// collection that still lists it is checked too.
		borrowing.addMediaAsset(asset);
	}
	EXPECT_EQ(library.getMediaAssetCount(), 1u);
	// The asset's filenames are still readable, so neither the removal nor the destruction deleted
	// it.
	EXPECT_EQ(sUTF8(asset->getFilenamesString()), "a.wav");
}

TEST_F(CMediaAssetCollectionTest, OwningCollectionsStoreAssetsBorrowingOnesStoreReferences) {
	CMediaAssetLibrary* root = sNewRootLibrary(makeFolder("Music"));
	CMediaAssetLibrary* child = sAddChild(*root, "Drums");
	CMediaAsset* kick = sNewAsset(child, {"Kick.wav"});
	CMediaAsset* snare = sNewAsset(child, {"Snare.wav"});

	CMediaAssetCollection borrowing(CDictionaryX(), false);
	borrowing.addMediaAssets(child->getMediaAssets());
	borrowing.setString(kCommentItemID, CString("Favourites"));
	SArchivedInfo archived(borrowing);
	CDictionaryX info = archived.getInfo();
	// Only two keys are written: metadataMapInfo for the values and mediaAssets for the
	// references.
	EXPECT_EQ(info.getCount(), 2u);
	EXPECT_TRUE(info.containsKey("metadataMapInfo"));
	CArrayX references = info.getArray("mediaAssets");
	ASSERT_EQ(references.getCount(), 2u);
	// The library name is the backslash-joined chain of folder names from the root, the same form
	// getPath gives by default.
	EXPECT_EQ(sUTF8(references.getDictionaryAtIndex(0).getString("libraryName")), "Music\\Drums");
	EXPECT_EQ(references.getDictionaryAtIndex(0).getUInt32("objectID", 0), kick->getID());
	EXPECT_EQ(references.getDictionaryAtIndex(1).getUInt32("objectID", 0), snare->getID());

	// The references lead back to the assets.
	TPtrArray<CMediaAssetLibrary*> roots(root, false);
	// The roots array borrows root (false), so it does not delete the tree.
	EXPECT_EQ(CMediaAssetLibrary::getMediaAssetByReference(references.getDictionaryAtIndex(1), roots), snare);

	CMediaAssetCollection owning(CDictionaryX(), true);
	// The asset is made from a stored dictionary with ID 5, and the collection owns it.
	owning.addMediaAsset(new CMediaAsset(nullptr, sAssetInfo({"Take.wav"}, 5), 0));
	CDictionaryX owned = sInfoOf(owning);
	CArrayX assets = owned.getArray("mediaAssets");
	ASSERT_EQ(assets.getCount(), 1u);
	EXPECT_EQ(assets.getDictionaryAtIndex(0).getUInt32("ID", 0), 5u);
	EXPECT_EQ(sUTF8(CMediaAsset::getFilenamesStringFromDictionary(assets.getDictionaryAtIndex(0))), "Take.wav");
	// No values were set on this collection, and no metadataMapInfo key is written.
	EXPECT_FALSE(owned.containsKey("metadataMapInfo"));

	// An empty owning collection writes an empty dictionary, without even a mediaAssets key.
	EXPECT_EQ(sInfoOf(CMediaAssetCollection(CDictionaryX(), true)).getCount(), 0u);
	delete root;
}

// mediaAssets is the newer key for assets and objects2 the older one; values come from
// metadataMapInfo or metaData. An empty mediaAssets array falls back to objects2 (c.wav, one
// asset). A non-empty one is read alone: a.wav, while c.wav is ignored.
TEST_F(CMediaAssetCollectionTest, StoredAssetsAndValuesAreReadFromTheNewerOrOlderKeys) {
	CDictionaryX values;
	values.set("COMM", CString("Stored"));
	struct SCase {
		const char* mName;
		CArrayX mMediaAssets;
		bool mHasMediaAssets;
		CArrayX mOlderAssets;
		const char* mValuesKey;
		UInt32 mExpectedAssets;
	};
	const SCase kCases[] = {
	    {"newer keys", sArrayOf({sAssetInfo({"a.wav"}), sAssetInfo({"b.wav"})}), true, CArrayX(), "metadataMapInfo", 2},
	    {"older keys", CArrayX(), false, sArrayOf({sAssetInfo({"c.wav"})}), "metaData", 1},
	    {"an empty newer array", CArrayX(), true, sArrayOf({sAssetInfo({"c.wav"})}), "metadataMapInfo", 1},
	    {"the newer array wins", sArrayOf({sAssetInfo({"a.wav"})}), true, sArrayOf({sAssetInfo({"c.wav"})}),
	     "metadataMapInfo", 1},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CDictionaryX info;
		if (testCase.mHasMediaAssets)
			info.set("mediaAssets", testCase.mMediaAssets);
		// objects2 is written only when it has entries, so the newer-keys case has no older key at
		// all.
		if (testCase.mOlderAssets.getCount() > 0)
			info.set("objects2", testCase.mOlderAssets);
		info.set(testCase.mValuesKey, values);

		SAssetMaker maker;
		// The collection owns (true) the assets the maker returns, so they are freed with it.
		CMediaAssetCollection collection(info, true, SAssetMaker::sMake, &maker);
		EXPECT_EQ(maker.mCalls, testCase.mExpectedAssets);
		EXPECT_EQ(collection.getMediaAssetCount(), testCase.mExpectedAssets);
		EXPECT_EQ(sUTF8(collection.getString(kCommentItemID)), "Stored");
		// Reading a stored form does not set the modified flag.
		EXPECT_FALSE(collection.isModified());

		// Without a proc only the values are read.
		CMediaAssetCollection valuesOnly(info, true);
		EXPECT_EQ(valuesOnly.getMediaAssetCount(), 0u);
	}
}

TEST_F(CMediaAssetCollectionTest, AssetsThatAreNoDictionariesAreSkippedWithAWarning) {
	// The mediaAssets array holds a string, and objects2 is a string rather than an array. The
	// test expects two warnings and no call to the proc.
	CDictionaryX info = sDictionaryFromPlistBody("<key>mediaAssets</key><array><string>a.wav</string></array>"
	                                             "<key>objects2</key><string>b.wav</string>");
	SAssetMaker maker;
	CMediaAssetCollection collection(info, true, SAssetMaker::sMake, &maker);
	EXPECT_EQ(maker.mCalls, 0u);
	EXPECT_EQ(warnings().size(), 2u);
}

TEST_F(CMediaAssetCollectionTest, ACopyBorrowsTheSameAssetsAndCopiesTheValues) {
	CMediaAssetLibrary* library = sNewRootLibrary(makeFolder("Music"));
	sNewAsset(library, {"a.wav"});
	sNewAsset(library, {"b.wav"});
	library->setString(kCommentItemID, CString("Library"));
	// Cleared so that the later check shows that copying does not mark the library itself.
	library->setModified(false);

	// A copy of a library is a plain collection: were it to own the assets as
	// well, they would be deleted twice.
	std::unique_ptr<CMediaAssetCollection> copy(static_cast<CMediaAssetCollection*>(library->copy()));
	EXPECT_FALSE(copy->ownsMediaAssets());
	// The copy starts out modified, while the library it was made from stays unmodified.
	EXPECT_TRUE(copy->isModified());
	EXPECT_FALSE(library->isModified());
	// The copy lists the library's assets, in the library's order.
	EXPECT_EQ(sIDsOf(copy->getMediaAssets()), sIDsOf(library->getMediaAssets()));
	EXPECT_EQ(sUTF8(copy->getString(kCommentItemID)), "Library");

	// Emptying the copy's list and changing its value reach neither the library's list nor its
	// values. The emptied copy also lists nothing when the unique_ptr destroys it after the
	// library is gone.
	copy->removeAllMediaAssets();
	copy->setString(kCommentItemID, CString("Copy"));
	EXPECT_EQ(library->getMediaAssetCount(), 2u);
	EXPECT_EQ(sUTF8(library->getString(kCommentItemID)), "Library");
	delete library;
}

TEST_F(CMediaAssetCollectionTest, AssignmentTakesOverTheOthersAssetsAndValues) {
	CMediaAssetLibrary* library = sNewRootLibrary(makeFolder("Music"));
	CMediaAsset* asset = sNewAsset(library, {"a.wav"});
	library->setString(kCommentItemID, CString("Library"));

	CMediaAssetCollection collection(CDictionaryX(), true);
	// The collection owns one detached asset before the assignment; afterwards only the library's
	// asset is listed.
	collection.addMediaAsset(new CMediaAsset(CMultiFileMediaInfo()));
	collection = *library;
	EXPECT_TRUE(collection.isModified());
	// Assignment makes the collection a borrowing one, even though it was made owning.
	EXPECT_FALSE(collection.ownsMediaAssets());
	ASSERT_EQ(collection.getMediaAssetCount(), 1u);
	EXPECT_TRUE(collection.containsMediaAsset(asset));
	EXPECT_EQ(sUTF8(collection.getString(kCommentItemID)), "Library");
	delete library;
}
} // namespace CMediaAssetCollectionTests
