// The normalising level of a batch run: chosen from the items' measured
// levels (peak or RMS by the method) and the settings' source, then checked
// for clipping; and the gain of each item for that level.
//
// Levels are linear against a full scale of 1.0. An unknown level (below 0,
// an item whose analysis failed) takes no part; a silent item (measure 0) has
// no finite gain and keeps gain 1, and takes no part in the choice either, so
// that "the lowest measure" never becomes 0 and silences every output.
#pragma once

#include "PlatformDefinitions.h"

#include <vector>

class CNormalizeSettings;

struct SMediaAssetItemLevels {
	Float32 mPeak = -1.0f;
	Float32 mRMS = -1.0f;
};

struct SMediaAssetNormalizeChoice {
	// The level by the settings' source.
	Float32 mLevel = 1.0f;
	// The highest level that does not clip: 1.0 with the peak method.
	Float32 mClipFreeLevel = 1.0f;
	// The level would push some item above full scale.
	bool mClips = false;
};

// The level and the clipping check over the items' levels, in item order.
SMediaAssetNormalizeChoice sChooseNormalizeLevel(const CNormalizeSettings& settings,
                                                 const std::vector<SMediaAssetItemLevels>& items);
// The gain that brings the item's measure to the level; 1 for an unknown or
// silent measure.
Float32 sNormalizeGain(const CNormalizeSettings& settings, Float32 level, const SMediaAssetItemLevels& item);
