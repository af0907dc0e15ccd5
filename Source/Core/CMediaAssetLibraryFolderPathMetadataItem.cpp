/*
 * Gives the 'LPth' item its text, which is the path of the location of the library holding the
 * provider's asset. When there is no asset or no library, the text is empty. The constructor takes
 * both names from getLibraryMetadataItemName, once with false and once with true. clone copies
 * through the protected copy constructor.
 */
#include "CMediaAssetLibraryFolderPathMetadataItem.h"

#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CMediaAssetLibraryFolderPathMetadataItem::CMediaAssetLibraryFolderPathMetadataItem()
    : CStringMetadataItem(kItemID, getLibraryMetadataItemName(kItemID, false),
                          getLibraryMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CMediaAssetLibraryFolderPathMetadataItem::CMediaAssetLibraryFolderPathMetadataItem(
    const CMediaAssetLibraryFolderPathMetadataItem& other) = default;

CMediaAssetLibraryFolderPathMetadataItem::~CMediaAssetLibraryFolderPathMetadataItem() = default;

CMetadataItem* CMediaAssetLibraryFolderPathMetadataItem::clone() const {
	return new CMediaAssetLibraryFolderPathMetadataItem(*this);
}

CString CMediaAssetLibraryFolderPathMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	const CMediaAsset* asset = sGetMediaAsset(provider);
	// The library is looked up only when an asset was found, so either null gives the empty string
	// below.
	const CMediaAssetLibrary* library = (asset != nullptr) ? asset->getMediaAssetLibrary() : nullptr;
	if (library == nullptr)
		return CString::mEmpty;
	return library->getLocation().getPath();
}
