// CVorbisAudioCodecEncodingSettings: the Vorbis encoder's settings record, the
// codec settings data of a destination track. Encoding is either quality
// based (libvorbisenc's VBR set-up) or managed around an average bit rate
// with an optional minimum and maximum.
//
// Stored form, numbers big-endian:
//
//     version 2 (written, 20 bytes)
//         0  UInt8   2
//         1  UInt8   minimum enabled (1 = true)
//         2  UInt8   maximum enabled (1 = true)
//         3  UInt8   encodeBasedOn (low byte)
//         4  UInt32  averageBitrate
//         8  UInt32  averageBitrateMinimum
//        12  UInt32  averageBitrateMaximum
//        16  Float32 quality
//     version 1 (read only, at least 12 bytes)
//         0  UInt8   1
//         1  UInt8   encodeBasedOn
//         4  UInt32  averageBitrate
//         8  Float32 quality
//
// Anything else (empty data, a short record, another version) gives the
// defaults. The record is outside data (stored presets, documents): a
// quality that is not a finite number reads as the default.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "CData.h"
#include "PlatformDefinitions.h"

class CVorbisAudioCodecEncodingSettings {
public:
	// encodeBasedOn: managed by the average bit rate; any other value means
	// quality based.
	static constexpr UInt32 kEncodeBasedOnAverageBitrate = 0;
	static constexpr UInt32 kEncodeBasedOnQuality = 1;

	static constexpr UInt32 kDefaultAverageBitrate = 128000;
	static constexpr UInt32 kDefaultAverageBitrateMinimum = 6000;
	static constexpr UInt32 kDefaultAverageBitrateMaximum = 250000;
	static constexpr Float32 kDefaultQuality = 0.5f;

	// The defaults.
	CVorbisAudioCodecEncodingSettings() = default;
	// Read from a stored record (see above).
	explicit CVorbisAudioCodecEncodingSettings(const CData& data);

	// The version 2 record.
	CData getData() const;

	bool operator==(const CVorbisAudioCodecEncodingSettings& other) const = default;

	// Pass the minimum (maximum) to the managed set-up.
	bool mAverageBitrateMinimumEnabled = false;
	bool mAverageBitrateMaximumEnabled = false;
	UInt32 mEncodeBasedOn = kEncodeBasedOnQuality;
	// Bits per second.
	UInt32 mAverageBitrate = kDefaultAverageBitrate;
	UInt32 mAverageBitrateMinimum = kDefaultAverageBitrateMinimum;
	UInt32 mAverageBitrateMaximum = kDefaultAverageBitrateMaximum;
	// libvorbisenc's quality, -0.1 to 1.0.
	Float32 mQuality = kDefaultQuality;
};

// The settings dialog proc of the Vorbis codec: mode 1 does nothing; other
// modes read the track's codec settings record (defaults when it is empty or
// unreadable) and store it back complete in its version 2 form. The dialog
// of mode 2 belongs to the interface; without it mode 2 stores as mode 0
// does.
void runVorbisAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode);
