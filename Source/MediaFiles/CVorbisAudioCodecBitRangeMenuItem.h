// CVorbisAudioCodecBitRangeMenuItem: one entry of the Vorbis settings
// dialog's bit-rate menus: a bit rate in bits per second and its label
// ("22.5 kbps"). The items are one process-wide table of constants
// (CVorbisAudioCodec::getVorbisBitRangeMenuItems hands them out).
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

class CVorbisAudioCodecBitRangeMenuItem {
public:
	constexpr CVorbisAudioCodecBitRangeMenuItem(UInt32 bitRate, const char* label) : mBitRate(bitRate), mLabel(label) {}

	// Bits per second.
	UInt32 getBitRate() const { return mBitRate; }
	CString getLabel() const { return CString(mLabel); }

private:
	UInt32 mBitRate;
	// UTF-8.
	const char* mLabel;
};
