// CCoreAudioCodecVBRDecoder: packets of variable size (AAC, Apple Lossless)
// found by the media file's packet table, one packet per read; the codec
// configuration comes from the media file.
#pragma once

#include "CCoreAudioCodecDecoder.h"

class CCoreAudioCodecVBRDecoderInternals;

class CCoreAudioCodecVBRDecoder : public CCoreAudioCodecDecoder {
public:
	CCoreAudioCodecVBRDecoder(CCoreAudioAudioCodec& codec, const Platform::AudioStreamDescription& inputDescription);
	~CCoreAudioCodecVBRDecoder() override;

	// The decode callbacks' configuration.
	CData getMagicCookie() override;
	// To the packet nearest the position, counted in the input's frames per
	// packet; the position becomes that packet's first frame. 'Core' 'Parm'
	// while the frames per packet are unknown.
	[[nodiscard]] UInt64 seek(UInt64& position) override;
	// The next packet of the table: its bytes, packet count 1 and its
	// frames. 'Core' 'Parm' (reported) for a packet larger than the
	// converter takes.
	[[nodiscard]] UInt64 readPackets(CAudioData& audioData) override;

private:
	CCoreAudioCodecVBRDecoderInternals* mInternals;
};
