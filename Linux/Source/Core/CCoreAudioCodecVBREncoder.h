// CCoreAudioCodecVBREncoder: AAC and Apple Lossless. The converter is asked
// for one packet at a time, and a packet stands for the output's frames per
// packet, except that the frames written never exceed the input given so
// far: the frames that the encoder adds at the end (AAC's priming, the
// filling up of the last packet) are not counted, so the track's duration
// is exactly the input's.
#pragma once

#include "CCoreAudioCodecEncoder.h"

class CCoreAudioCodecVBREncoderInternals;

class CCoreAudioCodecVBREncoder : public CCoreAudioCodecEncoder {
public:
	CCoreAudioCodecVBREncoder();
	~CCoreAudioCodecVBREncoder() override;

	bool isVBR() const override { return true; }
	[[nodiscard]] UInt64 writePackets(CCoreAudioAudioCodec& codec,
	                                  const Platform::AudioStreamDescription& outputDescription,
	                                  const Platform::AudioBuffer& buffer, UInt32 packetCount,
	                                  const Platform::AudioPacketDescription* packetDescriptions,
	                                  const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;
	// Takes the converter's codec configuration as the magic cookie. A
	// failure is reported and the cookie stays empty; returns 0.
	[[nodiscard]] UInt64 finishEncode(Platform::AudioConverter& converter) override;

private:
	CCoreAudioCodecVBREncoderInternals* mInternals;
};
