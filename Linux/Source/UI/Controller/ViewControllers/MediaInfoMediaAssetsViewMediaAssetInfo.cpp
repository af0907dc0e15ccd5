/*
 * Caches, for one asset in the asset view, its first file's media information and that file's
 * audio and video track counts; reset refetches them, giving null and zero without files.
 */
#include "MediaInfoMediaAssetsViewMediaAssetInfo.h"

#include "CFileMediaInfo.h"
#include "CMediaAsset.h"

MediaInfoMediaAssetsViewMediaAssetInfo::MediaInfoMediaAssetsViewMediaAssetInfo(CMediaAsset* mediaAsset)
    : mMediaAsset(mediaAsset) {
	// Fills the cache at once, so the getters are valid right after construction.
	reset();
}

void MediaInfoMediaAssetsViewMediaAssetInfo::reset() {
	mRepresentativeFileMediaInfo =
	    (mMediaAsset->getFileMediaInfoCount() > 0) ? mMediaAsset->getFileMediaInfoAtIndex(0) : nullptr;
	mAudioTrackCount =
	    (mRepresentativeFileMediaInfo != nullptr) ? mRepresentativeFileMediaInfo->getAudioTrackMediaInfoCount() : 0;
	mVideoTrackCount =
	    (mRepresentativeFileMediaInfo != nullptr) ? mRepresentativeFileMediaInfo->getVideoTrackMediaInfoCount() : 0;
}
