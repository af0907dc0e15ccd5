/*
 * Keeps a list of media assets beside the metadata values of CMetadataObject, together with a
 * modified flag, and writes both in dictionary form. The state sits in a separately allocated
 * internals object holding the ownership flag, the modified flag and the list. When the collection
 * owns its assets, each removal path deletes the assets that leave the list: single, batch, all,
 * assignment and destruction. Deletion works from a snapshot, so the deletions never disturb the
 * walk. Every value setter and list change sets the modified flag.
 */
#include "CMediaAssetCollection.h"

#include "CArchiveDocument.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaInfo.h"

#include <vector>

class CMediaAssetCollectionInternals {
public:
	explicit CMediaAssetCollectionInternals(bool ownsAssets) : mOwnsAssets(ownsAssets) {}

	// The list itself never deletes: an owning collection deletes what leaves
	// it, so that sharing the list can never make two owners.
	bool mOwnsAssets = false;
	// Starts false, so a freshly read collection is not modified; set by every change below and
	// read through isModified.
	bool mModified = false;
	CMediaAssetArray mAssets;
};

namespace {

// The newer key; the older one below is read only when this one is absent, invalid or empty.
const CString kMediaAssetsKey("mediaAssets");
const CString kOlderMediaAssetsKey("objects2");

// The assets of a list as they are now, so that deleting them cannot disturb
// the walk.
std::vector<CMediaAsset*> sSnapshot(const CMediaAssetArray& assets) {
	std::vector<CMediaAsset*> snapshot;
	snapshot.reserve(assets.getCount());
	for (CMediaAsset* asset : assets)
		snapshot.push_back(asset);
	return snapshot;
}

bool sIsArrayOfDictionaries(const CDictionaryX& info, const CString& key, CArrayX& outArray) {
	UInt32 valueType = info.getValueType(key);
	if (valueType == CDictionaryX::kValueTypeNone)
		return false;
	if (valueType == CDictionaryX::kValueTypeArray) {
		outArray = info.getArray(key);
		// An empty array counts as valid whatever its element type; a non-empty one must hold
		// dictionaries, so an array of strings falls through to the warning.
		if ((outArray.getCount() == 0) || (outArray.getElementType() == CArrayX::kElementTypeDictionary))
			return true;
	}
	sLogWarning(CString("Media Asset Collection - \"") + key +
	            CString("\" is not an array of dictionaries; nothing read from it"));
	// Cleared so that a rejected value yields no elements to the caller.
	outArray = CArrayX();
	return false;
}

} // namespace

CMediaAssetCollection::CMediaAssetCollection(const CDictionaryX& info, bool ownsAssets,
                                             CreateMediaAssetProc createMediaAssetProc, void* userData)
    : CMetadataObject(info, CMediaInfo::mMetaDataKey, CString::mEmpty),
      mInternals(new CMediaAssetCollectionInternals(ownsAssets)) {
	// Without a proc the stored asset dictionaries are not read at all; only the metadata values
	// come from info.
	if (createMediaAssetProc == nullptr)
		return;
	CArrayX assetInfos = getDictionaryArray(info, kMediaAssetsKey, kOlderMediaAssetsKey);
	for (UInt32 i = 0; i < assetInfos.getCount(); i++) {
		CMediaAsset* asset = createMediaAssetProc(assetInfos.getDictionaryAtIndex(i), userData);
		// An owning list never holds an asset twice: it would be deleted
		// twice.
		if (asset != nullptr)
			mInternals->mAssets.add(asset, ownsAssets);
	}
}

CMediaAssetCollection::~CMediaAssetCollection() {
	// Deletion walks a snapshot taken before the first delete, so the loop never iterates the list
	// it is deleting from.
	if (mInternals->mOwnsAssets)
		for (CMediaAsset* asset : sSnapshot(mInternals->mAssets))
			delete asset;
	delete mInternals;
}

CMediaAssetCollection& CMediaAssetCollection::operator=(const CMediaAssetCollection& other) {
	if (this == &other)
		return *this;
	// Taken before the list is replaced, so the old assets can still be reached for deletion.
	std::vector<CMediaAsset*> previous = sSnapshot(mInternals->mAssets);
	mInternals->mAssets = CMediaAssetArray(other.mInternals->mAssets, nullptr, nullptr);
	if (mInternals->mOwnsAssets)
		for (CMediaAsset* asset : previous)
			if (!mInternals->mAssets.contains(asset))
				delete asset;
	// From here on this collection borrows, so it never deletes assets that belong to the other.
	// For example, an owning collection assigned from another ends up owning nothing.
	mInternals->mOwnsAssets = false;
	copyFrom(other);
	setModified(true);
	return *this;
}

CMetadataValueProvider* CMediaAssetCollection::copy() const {
	// Built empty and borrowing, then given the shared list; the values come from copyFrom.
	CMediaAssetCollection* collection = new CMediaAssetCollection(CDictionaryX(), false);
	collection->mInternals->mAssets = getMediaAssets();
	collection->copyFrom(*this);
	collection->mInternals->mModified = true;
	return collection;
}

// Values: stored by the metadata object, then the collection is modified.
#define MEDIA_ASSET_COLLECTION_SETTER(Type, setter)                                                                    \
	void CMediaAssetCollection::setter(OSType itemID, const Type& value) {                                             \
		CMetadataObject::setter(itemID, value);                                                                        \
		setModified(true);                                                                                             \
	}

MEDIA_ASSET_COLLECTION_SETTER(CArrayX, setArray)
MEDIA_ASSET_COLLECTION_SETTER(CData, setData)
MEDIA_ASSET_COLLECTION_SETTER(CDictionaryX, setDictionary)
MEDIA_ASSET_COLLECTION_SETTER(Float32, setFloat32)
MEDIA_ASSET_COLLECTION_SETTER(Float64, setFloat64)
MEDIA_ASSET_COLLECTION_SETTER(SInt8, setSInt8)
MEDIA_ASSET_COLLECTION_SETTER(SInt16, setSInt16)
MEDIA_ASSET_COLLECTION_SETTER(SInt32, setSInt32)
MEDIA_ASSET_COLLECTION_SETTER(SInt64, setSInt64)
MEDIA_ASSET_COLLECTION_SETTER(UInt8, setUInt8)
MEDIA_ASSET_COLLECTION_SETTER(UInt16, setUInt16)
MEDIA_ASSET_COLLECTION_SETTER(UInt32, setUInt32)
MEDIA_ASSET_COLLECTION_SETTER(UInt64, setUInt64)
MEDIA_ASSET_COLLECTION_SETTER(CString, setString)

#undef MEDIA_ASSET_COLLECTION_SETTER

void CMediaAssetCollection::removeValue(OSType itemID) {
	CMetadataObject::removeValue(itemID);
	setModified(true);
}

void CMediaAssetCollection::removeAllValues() {
	CMetadataObject::removeAllValues();
	setModified(true);
}

CDictionaryX CMediaAssetCollection::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMetadataObject::getInfo(document);
	// The key is written only when assets are listed, so an empty collection's dictionary has no
	// "mediaAssets" entry.
	if (mInternals->mAssets.getCount() > 0) {
		CArrayX assetInfos = document.getRootArrayX();
		for (CMediaAsset* asset : mInternals->mAssets)
			assetInfos += mInternals->mOwnsAssets ? asset->getInfo(document) : asset->getMediaAssetReference(&document);
		info.set(kMediaAssetsKey, assetInfos);
	}
	return info;
}

bool CMediaAssetCollection::isModified() const {
	return mInternals->mModified;
}

void CMediaAssetCollection::setModified(bool modified) {
	mInternals->mModified = modified;
}

void CMediaAssetCollection::addMediaAsset(CMediaAsset* asset) {
	if (AssertFailIfNil(asset))
		return;
	mInternals->mAssets.add(asset, true);
	setModified(true);
}

void CMediaAssetCollection::addMediaAssets(const CMediaAssetArray& assets) {
	// The walk uses a snapshot because the argument may be this collection's own list, which
	// changes as assets are added.
	for (CMediaAsset* asset : sSnapshot(assets))
		mInternals->mAssets.add(asset, true);
	setModified(true);
}

void CMediaAssetCollection::removeMediaAsset(CMediaAsset* asset) {
	if (mInternals->mAssets.contains(asset)) {
		mInternals->mAssets.detach(asset);
		// The asset is deleted only after it is out of the list, so the list never holds a deleted
		// pointer.
		if (mInternals->mOwnsAssets)
			delete asset;
	}
	// Marked modified even when the asset was not listed.
	setModified(true);
}

void CMediaAssetCollection::removeMediaAssets(const CMediaAssetArray& assets) {
	// The array may be this collection's own list, or list an asset twice:
	// each asset is deleted once, when it leaves the list.
	for (CMediaAsset* asset : sSnapshot(assets)) {
		if (!mInternals->mAssets.contains(asset))
			continue;
		mInternals->mAssets.detach(asset);
		if (mInternals->mOwnsAssets)
			delete asset;
	}
	setModified(true);
}

void CMediaAssetCollection::removeAllMediaAssets() {
	// Snapshot before removeAll, so the assets can still be reached for deletion and the list is
	// already empty while they go.
	std::vector<CMediaAsset*> assets = sSnapshot(mInternals->mAssets);
	mInternals->mAssets.removeAll();
	if (mInternals->mOwnsAssets)
		for (CMediaAsset* asset : assets)
			delete asset;
	setModified(true);
}

bool CMediaAssetCollection::ownsMediaAssets() const {
	return mInternals->mOwnsAssets;
}

CMediaAssetArray CMediaAssetCollection::getMediaAssets() const {
	// The list's own record, shared until either side changes (the array
	// copies on write): asking costs no copy, however often a tree's walk
	// asks each of its libraries.
	return mInternals->mAssets;
}

UInt32 CMediaAssetCollection::getMediaAssetCount() const {
	return mInternals->mAssets.getCount();
}

bool CMediaAssetCollection::containsMediaAsset(const CMediaAsset* asset) const {
	return mInternals->mAssets.contains(asset);
}

// For example, "mediaAssets" holding an empty array and "objects2" holding two dictionaries gives
// those two.
CArrayX CMediaAssetCollection::getDictionaryArray(const CDictionaryX& info, const CString& key,
                                                  const CString& olderKey) {
	CArrayX array;
	if (sIsArrayOfDictionaries(info, key, array) && (array.getCount() > 0))
		return array;
	// Its answer is not needed: on failure the array is left empty, and that empty array is the
	// result.
	sIsArrayOfDictionaries(info, olderKey, array);
	return array;
}
