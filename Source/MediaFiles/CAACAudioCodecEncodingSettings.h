// CAACAudioCodecEncodingSettings: the codec settings record of the AAC
// encoders (low complexity and low delay share it): how the bit rate is
// controlled, the bit rate aimed at and the converter quality. It is stored
// as the destination track's codec settings data.
//
//     version 2 (written), 16 bytes or more, big-endian:
//         0  version (2)    1-3  reserved (0)
//         4  control mode   8  bit rate   12  quality
//     version 1 (read), 20 bytes or more: quality at 8 and bit rate at 12.
//
// Data that is empty, shorter than its version needs or of another version
// gives the defaults.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <array>
#include <cstddef>

class CMediaInfoBitrateInfo;

class CAACAudioCodecEncodingSettings {
public:
	// The bit-rate control modes of the converter.
	enum : SInt32 {
		kBitrateControlModeConstant = 0,
		kBitrateControlModeLongTermAverage = 1,
		kBitrateControlModeVariableConstrained = 2,
		kBitrateControlModeVariable = 3,
	};
	// The converter chooses the bit rate itself.
	static constexpr SInt32 kBitrateRecommended = -1;
	static constexpr UInt32 kQualityMax = 127;

	// The defaults: variable, "Recommended", the best quality.
	CAACAudioCodecEncodingSettings() = default;
	// Reads the stored form; the defaults for anything it cannot read.
	explicit CAACAudioCodecEncodingSettings(const CData& data);

	// The stored form, in its newest version.
	CData getData() const;

	bool operator==(const CAACAudioCodecEncodingSettings& other) const = default;

	SInt32 mBitrateControlMode = kBitrateControlModeVariable;
	// Bits per second, or kBitrateRecommended.
	SInt32 mBitrate = kBitrateRecommended;
	// 0 to kQualityMax.
	UInt32 mQuality = kQualityMax;

protected:
	// The bit rates one encoder offers at some sample rates: constant rates
	// for the constant and long-term average modes, or ranges (named by their
	// lower end) for the variable constrained mode.
	struct SBitRateMenu {
		bool mRanges;
		// The rates it serves (unused places 0); none at all: every rate that
		// no earlier menu of its kind serves.
		std::array<UInt32, 2> mSampleRates;
		// Kilobits per second, ending at the first 0.
		std::array<UInt16, 14> mKilobitRates;
	};

	// The menu for the rate (compared exactly) and mode: the recommended
	// entry first, then the entries of the first fitting menu, taken from the
	// shared constant and variable sets.
	static TPtrArray<const CMediaInfoBitrateInfo*> getBitRateInfos(const CMediaInfoBitrateInfo& recommended,
	                                                               const SBitRateMenu* menus, size_t menuCount,
	                                                               Float32 sampleRate, SInt32 bitrateControlMode);
};
