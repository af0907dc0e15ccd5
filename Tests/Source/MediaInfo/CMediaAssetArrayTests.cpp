// Asset arrays (borrowing, filtered, from lists of value storages) and the
// media-assets-updated broadcast.
#include "CMediaAssetArray.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandler.h"
#include "SMediaAssetTestSupport.h"

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetArrayTests {

namespace {

class CMediaAssetArrayTest : public SMediaAssetTest {};

bool sHasTwoFiles(CMediaAsset* asset, void*) {
	return asset->getFileMediaInfoCount() == 2;
}

bool sIsAsset(CMediaAsset* asset, void* userData) {
	return asset == userData;
}

// Records every 'AsUp' it receives: the assets and the sender.
class SUpdateListener : public CEventHandler {
public:
	SUpdateListener() {
		registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind), this);
	}
	UInt64 handleEvent(CEvent* event) override {
		const auto* assets =
		    static_cast<const CMediaAssetArray*>(event->getObjectParameter(kMediaAssetArrayEventParameter));
		mAssets.emplace_back();
		for (CMediaAsset* asset : *assets)
			mAssets.back().push_back(asset);
		mSenders.push_back(event->hasParameter(sFourCharCode("NCES")) ? event->getObjectParameter(sFourCharCode("NCES"))
		                                                              : nullptr);
		return 0;
	}

	std::vector<std::vector<CMediaAsset*>> mAssets;
	std::vector<const void*> mSenders;
};

} // namespace

TEST_F(CMediaAssetArrayTest, TheAssetsAmongStoragesAreFoundInOrder) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* first = sNewAsset(&library, {"a.wav"});
	CMediaAsset* second = sNewAsset(&library, {"b.wav"});
	CMultiFileMediaInfo notAnAsset;
	CMetadataObject object;

	CMetadataValueStorageArray storages;
	storages.add(&object).add(second).add(&notAnAsset).add(first);
	CMediaAssetArray assets(storages);
	ASSERT_EQ(assets.getCount(), 2u);
	EXPECT_EQ(assets[0], second);
	EXPECT_EQ(assets[1], first);
}

TEST_F(CMediaAssetArrayTest, FilteringKeepsTheMatchingAssetsInOrder) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* single = sNewAsset(&library, {"a.wav"});
	CMediaAsset* pair = sNewAsset(&library, {"b.L.wav", "b.R.wav"});
	CMediaAsset* otherPair = sNewAsset(&library, {"c.L.wav", "c.R.wav"});
	CMediaAssetArray all = library.getMediaAssets();

	CMediaAssetArray pairs(all, sHasTwoFiles, nullptr);
	ASSERT_EQ(pairs.getCount(), 2u);
	EXPECT_EQ(pairs[0], pair);
	EXPECT_EQ(pairs[1], otherPair);

	CMediaAssetArray copy(all, nullptr, nullptr);
	ASSERT_EQ(copy.getCount(), 3u);
	// The copy is a list of its own.
	copy.removeAtIndex(0);
	EXPECT_EQ(all.getCount(), 3u);

	EXPECT_EQ(all.getFirstMatching(sHasTwoFiles, nullptr), pair);
	EXPECT_EQ(all.getFirstMatching(sIsAsset, single), single);
	EXPECT_EQ(pairs.getFirstMatching(sIsAsset, single), nullptr);
}

TEST_F(CMediaAssetArrayTest, AMissingMatchProcFailsTheInternalCheck) {
	CMediaAssetArray assets;
	EXPECT_DEATH(assets.getFirstMatching(nullptr, nullptr), "");
}

TEST_F(CMediaAssetArrayTest, AnArrayBorrowsItsAssetsUnlessAskedToOwnOne) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* asset = sNewAsset(&library, {"a.wav"});
	{
		CMediaAssetArray borrowed(asset, false);
		borrowed.removeAll();
	}
	EXPECT_EQ(library.getMediaAssetCount(), 1u);
	EXPECT_EQ(asset->getFileMediaInfoCount(), 1u);

	// An owned detached asset goes with its array (the leak check sees it).
	CMediaAssetArray owned(new CMediaAsset(CMultiFileMediaInfo()), true);
	EXPECT_EQ(owned.getCount(), 1u);
}

TEST_F(CMediaAssetArrayTest, ChangedAssetsAreBroadcastWithTheSender) {
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	CMediaAsset* first = sNewAsset(&library, {"a.wav"});
	CMediaAsset* second = sNewAsset(&library, {"b.wav"});
	SUpdateListener listener;
	SUpdateListener sender;

	postMediaAssetUpdatedEvent(first, &sender);
	postMediaAssetsUpdatedEvent(library.getMediaAssets(), nullptr);
	postMediaAssetsUpdatedEvent(CMediaAssetArray(), &sender);

	ASSERT_EQ(listener.mAssets.size(), 2u);
	EXPECT_EQ(listener.mAssets[0], std::vector<CMediaAsset*>({first}));
	EXPECT_EQ(listener.mSenders[0], &sender);
	EXPECT_EQ(listener.mAssets[1], std::vector<CMediaAsset*>({first, second}));
	EXPECT_EQ(listener.mSenders[1], nullptr);
	// The sender hears its own broadcasts too; it tells them by 'NCES'.
	EXPECT_EQ(sender.mAssets.size(), 2u);
	// The array was borrowed: both assets are still the library's.
	EXPECT_EQ(library.getMediaAssetCount(), 2u);
}
} // namespace CMediaAssetArrayTests
