// CCoreAudioCodecMPEGDecoder: MPEG audio (layers I to III) found frame by
// frame in the encoded data by a CMPEGAudioFrameScanner over the codec's
// decode callbacks; each frame is one packet. The stream itself tells its
// codec id, rate, channels, duration and bit rate.
#pragma once

#include "CCoreAudioCodecDecoder.h"

class CCoreAudioCodecMPEGDecoderInternals;

class CCoreAudioCodecMPEGDecoder : public CCoreAudioCodecDecoder {
public:
	// Examines the encoded data at once (the scanner reads through the
	// codec's decode callbacks).
	CCoreAudioCodecMPEGDecoder(CCoreAudioAudioCodec& codec, const Platform::AudioStreamDescription& inputDescription);
	~CCoreAudioCodecMPEGDecoder() override;

	// '.mp3' for a stream with a "Xing" table of contents, 'ms' + 0x0055
	// for another MPEG audio stream, 0 for data that holds none.
	OSType getCodecID() override;
	// Flag 1: 16 bits; 2: the stream's sample rate; 4: 1 channel for a
	// single-channel stream, else 2; 8: the duration, frames × samples per
	// frame at the track's sample rate; 0x10: the first frame's bit rate.
	// Returns 0.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// To a frame near the position (by the table of contents, else in
	// proportion); the position stays as asked. Errors of the callbacks
	// unchanged.
	[[nodiscard]] UInt64 seek(UInt64& position) override;
	// The next frame: packet count 1. 'OSSt' -39 at the end.
	[[nodiscard]] UInt64 readPackets(CAudioData& audioData) override;

private:
	CCoreAudioCodecMPEGDecoderInternals* mInternals;
};
