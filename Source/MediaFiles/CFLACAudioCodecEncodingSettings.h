// CFLACAudioCodecEncodingSettings: the FLAC encoder's settings, kept as a
// track's codec settings record. A preset (compression level 0 to 8) fills
// every other field; the settings dialog may then change them one by one.
//
// Stored form, version 1, 24 bytes, numbers big-endian:
//
//     offset size field
//      0     1    version: 1
//      1     1    doAdaptiveMidSide (1 = true)
//      2     1    doExhaustiveModelSearch (1 = true)
//      3     1    doMidSide (1 = true)
//      4     1    preset (low byte)
//      5     3    0
//      8     4    blockSize
//     12     4    maxLPCOrder
//     16     4    maxResidualPartitionOrder
//     20     4    minResidualPartitionOrder
//
// A record shorter than 24 bytes or of another version gives the defaults
// (those of preset 5); a flag byte is true only when it is exactly 1. The
// values are the encoder's own: a value the encoder refuses (a block size
// of 0, an LPC order above 32) makes it fail to start, with the reason.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

class CFLACAudioCodecEncodingSettings {
public:
	static constexpr UInt8 kVersion = 1;
	static constexpr UInt32 kDataSize = 24;
	static constexpr SInt32 kDefaultPreset = 5;
	static constexpr SInt32 kMaximumPreset = 8;

	// The defaults: preset 5.
	CFLACAudioCodecEncodingSettings();
	// From a stored record; the defaults when it is not one this class reads.
	explicit CFLACAudioCodecEncodingSettings(const CData& data);

	// The 24-byte version 1 record.
	CData getData() const;

	// Sets every other field from the preset (0 to 8); a preset above 8
	// changes nothing, not even the preset.
	void setCompressionLevel(SInt32 preset);

	bool operator==(const CFLACAudioCodecEncodingSettings&) const = default;

	// Loose mid-side stereo (switching between mid-side and left-right by
	// estimate).
	bool mDoAdaptiveMidSide = false;
	bool mDoExhaustiveModelSearch = false;
	bool mDoMidSide = true;
	// The compression level chosen in the dialog.
	SInt32 mPreset = kDefaultPreset;
	// Frames per block.
	UInt32 mBlockSize = 4608;
	// 0: fixed predictors only.
	UInt32 mMaxLPCOrder = 8;
	UInt32 mMaxResidualPartitionOrder = 3;
	UInt32 mMinResidualPartitionOrder = 3;
};
