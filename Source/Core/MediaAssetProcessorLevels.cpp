/*
 * Picks one normalize level for a set of items and the gain that brings each item to it.
 * sChooseNormalizeLevel takes each item's usable peak or RMS, as the settings' method selects, and
 * reduces them to the lowest, mean or highest, keeping the target level when none is usable or the
 * source is another value. It then checks whether reaching that level would push a peak above 1.0
 * and, if so, gives the highest level that avoids it. sNormalizeGain divides the chosen level by
 * each item's own measure.
 */
#include "MediaAssetProcessorLevels.h"

#include "CNormalizeSettings.h"

#include <cmath>

namespace {

bool sUsesPeak(const CNormalizeSettings& settings) {
	return settings.mMethod == CNormalizeSettings::kMethodPeak;
}

Float32 sMeasure(const CNormalizeSettings& settings, const SMediaAssetItemLevels& item) {
	return sUsesPeak(settings) ? item.mPeak : item.mRMS;
}

// Zero, negative, NaN and infinite measures are excluded, since they would divide by zero or
// distort the minimum and mean.
bool sIsUsable(Float32 measure) {
	return std::isfinite(measure) && (measure > 0.0f);
}

} // namespace

SMediaAssetNormalizeChoice sChooseNormalizeLevel(const CNormalizeSettings& settings,
                                                 const std::vector<SMediaAssetItemLevels>& items) {
	SMediaAssetNormalizeChoice choice;
	std::vector<Float32> measures;
	for (const SMediaAssetItemLevels& item : items)
		if (sIsUsable(sMeasure(settings, item)))
			measures.push_back(sMeasure(settings, item));

	choice.mLevel = settings.mTargetLevel;
	if (!measures.empty()) {
		switch (settings.mSource) {
		case CNormalizeSettings::kSourceLowest:
			choice.mLevel = measures[0];
			for (Float32 measure : measures)
				choice.mLevel = std::min(choice.mLevel, measure);
			break;
		case CNormalizeSettings::kSourceMean: {
			Float64 sum = 0.0;
			for (Float32 measure : measures)
				sum += measure;
			choice.mLevel = Float32(sum / Float64(measures.size()));
			break;
		}
		case CNormalizeSettings::kSourceHighest:
			choice.mLevel = measures[0];
			for (Float32 measure : measures)
				choice.mLevel = std::max(choice.mLevel, measure);
			break;
		default:
			break;
		}
	}

	if (sUsesPeak(settings)) {
		choice.mClipFreeLevel = 1.0f;
		choice.mClips = choice.mLevel > 1.0f;
		return choice;
	}
	// RMS: the item whose peak would rise highest decides (the first one on
	// ties); items without a usable RMS or peak cannot be projected.
	Float32 highest = 0.0f;
	const SMediaAssetItemLevels* decider = nullptr;
	for (const SMediaAssetItemLevels& item : items) {
		if (!sIsUsable(item.mRMS) || !sIsUsable(item.mPeak))
			continue;
		// Example: RMS 0.1, peak 0.5 and level 0.3 project a peak of 1.5, so the result clips and
		// the clip-free level becomes 0.1 / 0.5 = 0.2.
		Float32 projected = item.mPeak * choice.mLevel / item.mRMS;
		if ((decider == nullptr) || (projected > highest)) {
			highest = projected;
			decider = &item;
		}
	}
	choice.mClipFreeLevel = choice.mLevel;
	if ((decider != nullptr) && (highest > 1.0f)) {
		choice.mClips = true;
		choice.mClipFreeLevel = decider->mRMS / decider->mPeak;
	}
	return choice;
}

Float32 sNormalizeGain(const CNormalizeSettings& settings, Float32 level, const SMediaAssetItemLevels& item) {
	Float32 measure = sMeasure(settings, item);
	// A non-finite level or an unusable measure yields unity gain, leaving the item unchanged.
	if (!sIsUsable(measure) || !std::isfinite(level))
		return 1.0f;
	return level / measure;
}
