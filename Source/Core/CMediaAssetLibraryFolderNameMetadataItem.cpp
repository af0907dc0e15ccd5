/*
 * A string metadata item whose value is the folder name of the library holding an asset. The value
 * is looked up from the provider each time it is read, with no stored value.
 */
#include "CMediaAssetLibraryFolderNameMetadataItem.h"

#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

// Both display names come from getLibraryMetadataItemName for this item's ID, differing only in
// the flag passed (false, then true).
CMediaAssetLibraryFolderNameMetadataItem::CMediaAssetLibraryFolderNameMetadataItem()
    : CStringMetadataItem(kItemID, getLibraryMetadataItemName(kItemID, false),
                          getLibraryMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CMediaAssetLibraryFolderNameMetadataItem::CMediaAssetLibraryFolderNameMetadataItem(
    const CMediaAssetLibraryFolderNameMetadataItem& other) = default;

CMediaAssetLibraryFolderNameMetadataItem::~CMediaAssetLibraryFolderNameMetadataItem() = default;

CMetadataItem* CMediaAssetLibraryFolderNameMetadataItem::clone() const {
	return new CMediaAssetLibraryFolderNameMetadataItem(*this);
}

CString CMediaAssetLibraryFolderNameMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	const CMediaAsset* asset = sGetMediaAsset(provider);
	const CMediaAssetLibrary* library = (asset != nullptr) ? asset->getMediaAssetLibrary() : nullptr;
	// A provider without an asset, or an asset in no library, gives the empty string instead of
	// failing.
	if (library == nullptr)
		return CString::mEmpty;
	return library->getLocation().getName();
}
