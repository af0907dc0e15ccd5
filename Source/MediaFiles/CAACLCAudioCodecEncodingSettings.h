// CAACLCAudioCodecEncodingSettings: the codec settings record of the
// AAC Low Complexity encoder ('mp4a'), and the bit-rate menu its settings dialog shows.
#pragma once

#include "CAACAudioCodecEncodingSettings.h"
#include "TArray.h"

class CAudioTrackMediaInfo;
class CMediaInfoBitrateInfo;

class CAACLCAudioCodecEncodingSettings : public CAACAudioCodecEncodingSettings {
public:
	using CAACAudioCodecEncodingSettings::CAACAudioCodecEncodingSettings;

	// The bit rates offered for the track's sample rate and the control mode:
	// "Recommended" first, then constant rates (modes 0 and 1) or ranges
	// (mode 2); "Recommended" alone in mode 3, nothing for any other mode.
	// The entries are shared and live until exit; the list does not own them.
	static TPtrArray<const CMediaInfoBitrateInfo*> getBitRateInfos(const CAudioTrackMediaInfo& audioTrackMediaInfo,
	                                                               SInt32 bitrateControlMode);
};
