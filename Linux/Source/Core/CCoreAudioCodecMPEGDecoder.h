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
	// frame at the track's sample rate, less the leading and trailing frames;
	// 0x10: the first frame's bit rate. Returns 0.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// Where the stream's tag states the encoder's delay and padding (LAME's
	// tag): the delay and the decoder's own delay of 529 frames before the
	// audio, the padding less those 529 frames after it, as LAME's decoder
	// and ffmpeg drop them; both within the stream's frames. 0 and 0 without
	// such a tag.
	UInt64 getLeadingFrames() const override;
	UInt64 getTrailingFrames() const override;
	// To a frame near the position (by the table of contents, else in
	// proportion), a position of the decoded frames, leading ones included;
	// the position stays as asked. Errors of the callbacks unchanged.
	[[nodiscard]] UInt64 seek(UInt64& position) override;
	// The next frame: packet count 1. 'OSSt' -39 at the end.
	[[nodiscard]] UInt64 readPackets(CAudioData& audioData) override;

private:
	CCoreAudioCodecMPEGDecoderInternals* mInternals;
};
