// CCoreAudioCodecCBRDecoder: packets of one size (A-law, µ-law, IMA4,
// QCELP), read as many at a time as the buffer holds; no codec
// configuration.
#pragma once

#include "CCoreAudioCodecDecoder.h"

class CCoreAudioCodecCBRDecoder : public CCoreAudioCodecDecoder {
public:
	CCoreAudioCodecCBRDecoder(CCoreAudioAudioCodec& codec, const Platform::AudioStreamDescription& inputDescription);

	// To the packet nearest the position; the position becomes that
	// packet's first frame. 'Core' 'Parm' while the packet shape is unknown;
	// errors of the callbacks unchanged.
	[[nodiscard]] UInt64 seek(UInt64& position) override;
	// Whole packets, as many as the buffer holds (at least one); a partial
	// packet at the end of the data is not counted. 'Core' 'Parm' while the
	// packet shape is unknown.
	[[nodiscard]] UInt64 readPackets(CAudioData& audioData) override;
};
