/*
 * Gives the 'LNam' item its text, which is the display name of the library holding the provider's
 * asset. When there is no asset or no library, the text is empty. The names come from
 * getLibraryMetadataItemName in the same way as for the other library items, and clone copies
 * through the protected copy constructor.
 */
#include "CMediaAssetLibraryNameMetadataItem.h"

#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CMediaAssetLibraryNameMetadataItem::CMediaAssetLibraryNameMetadataItem()
    : CStringMetadataItem(kItemID, getLibraryMetadataItemName(kItemID, false),
                          getLibraryMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CMediaAssetLibraryNameMetadataItem::CMediaAssetLibraryNameMetadataItem(
    const CMediaAssetLibraryNameMetadataItem& other) = default;

CMediaAssetLibraryNameMetadataItem::~CMediaAssetLibraryNameMetadataItem() = default;

CMetadataItem* CMediaAssetLibraryNameMetadataItem::clone() const {
	return new CMediaAssetLibraryNameMetadataItem(*this);
}

CString CMediaAssetLibraryNameMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	const CMediaAsset* asset = sGetMediaAsset(provider);
	const CMediaAssetLibrary* library = (asset != nullptr) ? asset->getMediaAssetLibrary() : nullptr;
	if (library == nullptr)
		return CString::mEmpty;
	// Both flags are passed as false, and the resulting text is what searching and sorting
	// compare.
	return library->getDisplayName(false, false);
}
