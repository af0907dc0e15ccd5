/*
 * Builds the Filename column text for whatever the provider stands for. An asset gives its joined
 * file names and a file gives its own name. A track gives its parent file's name, indented and
 * followed by the track kind. The provider checks run in the order asset, file, audio track, video
 * track, and the first match decides.
 */
#include "CFileMediaInfoFilenameMetadataItem.h"

#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

const CString kTrackIndent("     ");
const CString kAudioTrackSuffix(" - Audio Track");
const CString kVideoTrackSuffix(" - Video Track");

// Shared by both track kinds: a file named "a.wav" with kAudioTrackSuffix gives "     a.wav -
// Audio Track". A null parent gives empty text.
CString sGetTrackName(const CFileMediaInfo* file, const CString& suffix) {
	if (file == nullptr)
		return CString::mEmpty;
	return kTrackIndent + file->getFilename() + suffix;
}

} // namespace

CFileMediaInfoFilenameMetadataItem::CFileMediaInfoFilenameMetadataItem()
    : CStringMetadataItem(kItemID, getFileInfoMetadataItemName(kItemID, false),
                          getFileInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CFileMediaInfoFilenameMetadataItem::CFileMediaInfoFilenameMetadataItem(
    const CFileMediaInfoFilenameMetadataItem& other) = default;

CFileMediaInfoFilenameMetadataItem::~CFileMediaInfoFilenameMetadataItem() = default;

// Returns a new heap copy that carries the item ID and names set by the default constructor.
CMetadataItem* CFileMediaInfoFilenameMetadataItem::clone() const {
	return new CFileMediaInfoFilenameMetadataItem(*this);
}

CString CFileMediaInfoFilenameMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return asset->getFilenamesString();
	if (const CFileMediaInfo* file = sGetFileMediaInfo(provider))
		return file->getFilename();
	if (const CAudioTrackMediaInfo* track = sGetAudioTrackMediaInfo(provider))
		return sGetTrackName(sGetParentFileMediaInfo(*track), kAudioTrackSuffix);
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return sGetTrackName(sGetParentFileMediaInfo(*track), kVideoTrackSuffix);
	return CString::mEmpty;
}
