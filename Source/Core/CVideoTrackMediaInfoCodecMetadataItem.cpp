/*
 * Supplies the codec column's text. getValueString asks the provider first for a media asset, then
 * for a video track, reads that object's codec type ID and turns it into a name through the media
 * file registry, searching the video codecs of every file type. A zero ID, or a provider that is
 * neither, gives empty text.
 */
#include "CVideoTrackMediaInfoCodecMetadataItem.h"

#include "CMediaAsset.h"
#include "CMediaFileRegistry.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"

namespace {

// The codec is looked up among the video codecs of every read type.
constexpr OSType kAnyFileType = sFourCharCode("FAny");

// A zero ID returns empty text without asking the registry, so the registry is only consulted for
// a non-zero codec.
CString sGetVideoCodecName(OSType codecID) {
	if (codecID == 0)
		return CString::mEmpty;
	return CMediaFileRegistry::getVideoCodecNameForID(kAnyFileType, codecID);
}

} // namespace

CVideoTrackMediaInfoCodecMetadataItem::CVideoTrackMediaInfoCodecMetadataItem()
    : CStringMetadataItem(kItemID, getVideoInfoMetadataItemName(kItemID, false),
                          getVideoInfoMetadataItemName(kItemID, true), kMediaInfoMetadataItemFlags) {}

CVideoTrackMediaInfoCodecMetadataItem::CVideoTrackMediaInfoCodecMetadataItem(
    const CVideoTrackMediaInfoCodecMetadataItem& other) = default;

CVideoTrackMediaInfoCodecMetadataItem::~CVideoTrackMediaInfoCodecMetadataItem() = default;

CMetadataItem* CVideoTrackMediaInfoCodecMetadataItem::clone() const {
	return new CVideoTrackMediaInfoCodecMetadataItem(*this);
}

CString CVideoTrackMediaInfoCodecMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// The asset is tried before the track; for an asset only the codec of the kOnlyTrack track is
	// read.
	if (const CMediaAsset* asset = sGetMediaAsset(provider))
		return sGetVideoCodecName(asset->getVideoCodecTypeID(CMultiFileMediaInfo::kOnlyTrack));
	if (const CVideoTrackMediaInfo* track = sGetVideoTrackMediaInfo(provider))
		return sGetVideoCodecName(track->getCodecTypeID());
	return CString::mEmpty;
}
