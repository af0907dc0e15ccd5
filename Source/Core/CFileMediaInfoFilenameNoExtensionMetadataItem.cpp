/*
 * Builds the filename text with the extension removed, for a file or for each file of an asset.
 * The static helper does the cutting, and getValueString picks the provider kind and joins the
 * names. Only assets and files produce text.
 */
#include "CFileMediaInfoFilenameNoExtensionMetadataItem.h"

#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CURLX.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

const CString kFilenameSeparator(", ");

CString sGetNameWithoutExtension(const CString& filename) {
	UInt32 extensionLength = CURLX::getPathExtension(filename).getLength();
	// The name with its "." and extension taken off; a name that would be
	// left empty has no extension to take off.
	if ((extensionLength == 0) || (extensionLength + 1 >= filename.getLength()))
		return filename;
	// With "song.take.wav" and an extension of length 3, the name length is 13, so the substring
	// (0, 9) gives "song.take". A reported extension of 3 on ".wav" fails the check above, because
	// 3 + 1 >= 4.
	return filename.getSubstring(0, filename.getLength() - extensionLength - 1);
}

} // namespace

CFileMediaInfoFilenameNoExtensionMetadataItem::CFileMediaInfoFilenameNoExtensionMetadataItem()
    : CStringMetadataItem(kItemID, getFileInfoMetadataItemName(kItemID, false),
                          getFileInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CFileMediaInfoFilenameNoExtensionMetadataItem::CFileMediaInfoFilenameNoExtensionMetadataItem(
    const CFileMediaInfoFilenameNoExtensionMetadataItem& other) = default;

CFileMediaInfoFilenameNoExtensionMetadataItem::~CFileMediaInfoFilenameNoExtensionMetadataItem() = default;

CMetadataItem* CFileMediaInfoFilenameNoExtensionMetadataItem::clone() const {
	return new CFileMediaInfoFilenameNoExtensionMetadataItem(*this);
}

CString CFileMediaInfoFilenameNoExtensionMetadataItem::getValueString(const CMetadataValueProvider& provider,
                                                                      bool) const {
	if (const CMediaAsset* asset = sGetMediaAsset(provider)) {
		// With no files, the asset's own joined string is returned unchanged, the same text the
		// Filename item shows.
		if (asset->getFileMediaInfoCount() == 0)
			return asset->getFilenamesString();
		CString names;
		// The count is read again on each pass, and names are joined with ", ". Files "a.wav" and
		// "b.aif" give "a, b" when their extensions read as "wav" and "aif".
		for (UInt32 i = 0; i < asset->getFileMediaInfoCount(); i++) {
			if (i > 0)
				names += kFilenameSeparator;
			names += sGetNameWithoutExtension(asset->getFileMediaInfoAtIndex(i)->getFilename());
		}
		return names;
	}
	// A file gives its one shortened name. Unlike the Filename item, tracks are not checked, so
	// they fall through to empty text.
	if (const CFileMediaInfo* file = sGetFileMediaInfo(provider))
		return sGetNameWithoutExtension(file->getFilename());
	return CString::mEmpty;
}
