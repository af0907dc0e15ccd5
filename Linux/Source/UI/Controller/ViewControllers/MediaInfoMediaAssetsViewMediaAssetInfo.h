// MediaInfoMediaAssetsViewMediaAssetInfo: what the media asset information
// view keeps of one shown asset: the asset, its representative file (the
// first; null without files) and that file's track counts. reset recomputes
// them from the asset's current files. Nothing is owned.
#pragma once

#include "PlatformDefinitions.h"

class CFileMediaInfo;
class CMediaAsset;

class MediaInfoMediaAssetsViewMediaAssetInfo {
public:
	explicit MediaInfoMediaAssetsViewMediaAssetInfo(CMediaAsset* mediaAsset);

	void reset();

	CMediaAsset* mediaAsset() const { return mMediaAsset; }
	CFileMediaInfo* representativeFileMediaInfo() const { return mRepresentativeFileMediaInfo; }
	UInt32 audioTrackCount() const { return mAudioTrackCount; }
	UInt32 videoTrackCount() const { return mVideoTrackCount; }

private:
	CMediaAsset* mMediaAsset;
	CFileMediaInfo* mRepresentativeFileMediaInfo = nullptr;
	UInt32 mAudioTrackCount = 0;
	UInt32 mVideoTrackCount = 0;
};
