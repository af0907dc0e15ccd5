// CCoreAudioCodecCBREncoder: IMA4, A-law and µ-law. The converter is asked
// for as many packets as the input buffer holds frames, and every packet
// stands for the output's frames per packet (the last IMA4 packet filled up
// with silence included).
#pragma once

#include "CCoreAudioCodecEncoder.h"

class CCoreAudioCodecCBREncoder : public CCoreAudioCodecEncoder {
public:
	bool isVBR() const override { return false; }
	[[nodiscard]] UInt64 writePackets(CCoreAudioAudioCodec& codec,
	                                  const Platform::AudioStreamDescription& outputDescription,
	                                  const Platform::AudioBuffer& buffer, UInt32 packetCount,
	                                  const Platform::AudioPacketDescription* packetDescriptions,
	                                  const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;
	// Nothing to take: returns 0.
	[[nodiscard]] UInt64 finishEncode(Platform::AudioConverter&) override { return 0; }
};
