// CLAMEAudioCodecEncodingSettings: the codec settings record of the MP3
// encoder ('LAME'): the encoding method with its bit rates and quality, the
// stereo mode and the header flags of the frames. It is stored as the
// destination track's codec settings data.
//
//     version 4 (written), 24 bytes, numbers big-endian:
//         0  version (4)                     1  allow sample rate adjustment
//         2  minimum strictly enforced       3  audio is copyrighted
//         4  original material               5  enforce strict ISO compliance
//         6  method (low byte)               7  stereo mode (low byte)
//         8  quality                         9  zero (3 bytes)
//        12  bit rate                       16  minimum bit rate
//        20  maximum bit rate
//     version 3 (read), 20 bytes or more: 1 sample rate adjustment, 2 hard
//         minimum, 3 strict ISO, 4 method, 5 stereo mode, 6 quality, 8 bit
//         rate, 12 minimum, 16 maximum.
//     version 2 (read), 24 bytes or more: 1 strict ISO, 2 hard minimum,
//         3 method, 4 stereo mode, 8 bit rate, 12 minimum, 16 maximum,
//         20 quality.
//     version 1 (read), 12 bytes or more: 1 strict ISO, 2 method, 3 stereo
//         mode, 4 bit rate, 8 quality.
//
// A flag is true only when its byte is 1. Fields that an older version lacks
// take their defaults (sample rate adjustment allowed, the others off, no
// minimum or maximum). Data that is empty, shorter than its version needs or
// of another version gives the defaults.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

struct SAudioCodecSettingsUIInfo;

class CLAMEAudioCodecEncodingSettings {
public:
	// Encoding methods.
	enum : UInt32 {
		kMethodConstantBitRate = 0,
		kMethodAverageBitRate = 1,
		kMethodVariableBitRate = 2,
	};
	// Stereo modes.
	enum : UInt32 {
		kStereoModeAutomatic = 0,
		kStereoModeMono = 1,
		kStereoModeStereo = 2,
		kStereoModeJointStereo = 3,
	};
	// The encoder's quality scale: 0 best and slowest, 9 fastest.
	static constexpr UInt8 kQualityBest = 0;
	static constexpr UInt8 kQualityFastest = 9;

	// The defaults: variable bit rate at quality 5, 128 kbit/s, automatic
	// stereo mode, sample rate adjustment allowed.
	CLAMEAudioCodecEncodingSettings() = default;
	// Reads the stored form; the defaults for anything it cannot read.
	explicit CLAMEAudioCodecEncodingSettings(const CData& data);

	// The stored form, always version 4 (24 bytes).
	CData getData() const;

	bool operator==(const CLAMEAudioCodecEncodingSettings& other) const = default;

	// False makes the encoder keep the input's sample rate.
	bool mAllowSampleRateAdjustment = true;
	// The variable bit rate's minimum is a hard minimum.
	bool mMinimumStrictlyEnforced = false;
	// The copyright and original-material bits of the frames.
	bool mAudioIsCopyrighted = false;
	bool mOriginalMaterial = false;
	bool mEnforceStrictISOCompliance = false;
	UInt32 mMethod = kMethodVariableBitRate;
	UInt32 mStereoMode = kStereoModeAutomatic;
	UInt8 mQuality = 5;
	// Kilobits per second: the constant rate, or the mean of the average
	// method.
	UInt32 mBitRate = 128;
	// Kilobits per second; 0 for none.
	UInt32 mMinimumBitRate = 0;
	UInt32 mMaximumBitRate = 0;
};

// The settings proc of the MP3 encoder: reads the track's codec settings
// (the defaults when they are empty or unreadable) and stores the record back
// in its newest version. Mode 1 changes nothing. There is no dialog to show:
// mode 2 stores the record as read, as a dialog that the user cancels does.
void runLAMEAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode);
