// CNormalizeSettings: how outputs are normalised: by peak or RMS level, to a
// target level or to the lowest, mean or highest measure of all items.
//
// Dictionary form (the default when reading): "method" UInt16 (1), "source"
// UInt16 (0), "targetLevel" Float32 (1.0).
#pragma once

#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CNormalizeSettings {
public:
	// mMethod: 1 the peak method; any other value the RMS method.
	static constexpr SInt32 kMethodPeak = 1;
	static constexpr SInt32 kMethodRMS = 2;
	// mSource.
	static constexpr SInt32 kSourceTargetLevel = 0;
	static constexpr SInt32 kSourceLowest = 1;
	static constexpr SInt32 kSourceMean = 2;
	static constexpr SInt32 kSourceHighest = 3;

	CNormalizeSettings();
	explicit CNormalizeSettings(const CDictionaryX& dictionary);
	CNormalizeSettings(const CNormalizeSettings& other) = default;

	CNormalizeSettings& operator=(const CNormalizeSettings& other) = default;
	// Method, source and target level (exactly; a NaN is never equal).
	bool operator==(const CNormalizeSettings& other) const;
	bool operator!=(const CNormalizeSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	// The highest target level of a method: full scale, 1.0, for every method.
	static Float32 getMaxTargetLevel(SInt32 method);

	SInt32 mMethod = kMethodPeak;
	SInt32 mSource = kSourceTargetLevel;
	// Linear, 1.0 = full scale.
	Float32 mTargetLevel = 1.0f;
};
