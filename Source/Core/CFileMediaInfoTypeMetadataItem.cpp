/*
 * Shows the registry's type name for a file, or for an asset's first file. Every other provider,
 * and an asset with no files, gives empty text.
 */
#include "CFileMediaInfoTypeMetadataItem.h"

#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaFileRegistry.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

CFileMediaInfoTypeMetadataItem::CFileMediaInfoTypeMetadataItem()
    : CStringMetadataItem(kItemID, getFileInfoMetadataItemName(kItemID, false),
                          getFileInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CFileMediaInfoTypeMetadataItem::CFileMediaInfoTypeMetadataItem(const CFileMediaInfoTypeMetadataItem& other) = default;

CFileMediaInfoTypeMetadataItem::~CFileMediaInfoTypeMetadataItem() = default;

CMetadataItem* CFileMediaInfoTypeMetadataItem::clone() const {
	return new CFileMediaInfoTypeMetadataItem(*this);
}

CString CFileMediaInfoTypeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// An asset takes precedence over any file the provider also gives. Its first file is used, or
	// none when it has no files, which yields empty text rather than falling back to the
	// provider's file.
	const CFileMediaInfo* file = sGetFileMediaInfo(provider);
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		file = (asset->getFileMediaInfoCount() > 0) ? asset->getFileMediaInfoAtIndex(0) : nullptr;
	if (file == nullptr)
		return CString::mEmpty;
	// Only one file's type is shown, even when an asset's files differ in type.
	return CMediaFileRegistry::getFileTypeNameForID(file->getFileTypeID());
}
