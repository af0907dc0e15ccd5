// CMediaAssetProcessorAsset: the batch processor's record of one asset that
// passed preflight: its completed destination format, the folder its outputs
// go to, the split-file extension set when the output is split, the base name
// of its outputs and its source files. A plain record owned by the processor.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CMediaAsset;
class CSplitAudioFileExtensionSet;

class CMediaAssetProcessorAsset {
public:
	// The asset is not owned; it belongs to its library.
	explicit CMediaAssetProcessorAsset(CMediaAsset* asset) : mAsset(asset) {}
	CMediaAssetProcessorAsset(const CMediaAssetProcessorAsset&) = delete;
	CMediaAssetProcessorAsset& operator=(const CMediaAssetProcessorAsset&) = delete;

	// The destination keeps the source's video track.
	bool mRetainVideo = false;
	// The asset must be measured before normalising.
	bool mNeedsAnalysis = false;
	// Audio track 0 of mDestination (owned by it).
	CAudioTrackMediaInfo* mDestinationTrack = nullptr;
	CMediaAsset* mAsset = nullptr;
	// The settings' destination format, completed for this asset.
	CFileMediaInfo mDestination{nullptr};
	CFolderX mDestinationFolder;
	// Held by the split-file registry; null when the output is not split.
	CSplitAudioFileExtensionSet* mExtensionSet = nullptr;
	// The first source file's name without extension and split suffix.
	CString mBaseName;
	// The destination rate before a forced rate is applied.
	Float32 mOutputRate = 0.0f;
	// The roles the source's channels are taken to have: the asset's, or
	// for channels whose places it does not state, those of the layout
	// chosen in the settings; unknown when neither says.
	SChannelRoles mSourceRoles;
	// Why the destination has no place for the source's channels, when the
	// asset is refused for them.
	CAudioCodecEncodingSettings::EChannelRefusal mChannelRefusal =
	    CAudioCodecEncodingSettings::EChannelRefusal::kNone;
	// The channel word the settings name (0: the source's).
	UInt16 mChosenChannels = 0;
	// One file per file of the asset, owned.
	TPtrArray<CFileX*> mSourceFiles{true};
};
