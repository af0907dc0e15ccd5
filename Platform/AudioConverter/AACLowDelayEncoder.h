// AACLowDelayEncoder: AAC Low Delay (MPEG-4 audio object type 23, ISO/IEC
// 14496-3) for the converter, written here because libavcodec has no
// encoder of it.
//
// It takes any linear PCM input at 22050, 24000, 32000, 44100 or 48000 Hz
// with 1, 2, 6 or 8 channels (channel configurations 1, 2, 6 = 5.1 and 7 =
// 7.1, channels in the stream's order: C, the pairs from the front inwards
// to the back, LFE last). The standard has no scalefactor bands of Low Delay
// below 22050 Hz, so no decoder would take such a stream: 16000 Hz is
// refused. Packets hold 512 frames in the error-resilient syntax without
// error protection; the stream starts 512 frames late (the transform's
// overlap), and the last packet is padded with silence, so a decoder gives
// back the input after 512 frames of silence and up to a packet more at the
// end.
//
// Where the bits go is decided by a model of what the ear masks (see
// AACPsychoacousticModel.h): each band's quantisation noise is held at its
// masking threshold, moved up or down by one offset for the whole frame that
// the bit-rate control sets. Stereo pairs are coded as mid and side where
// that costs less.
#pragma once

#include "AudioPacketEncoder.h"

namespace Platform {

class AACLowDelayEncoder : public AudioPacketEncoder {
public:
	static constexpr std::uint32_t kFramesPerPacket = 512;
	// Frames of silence before the input in the decoded stream.
	static constexpr std::uint32_t kPrimingFrames = 512;

	// kStatusFormatNotSupported for an input outside those above.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<AudioPacketEncoder>& encoder);
	~AACLowDelayEncoder() override;

	void completeOutputDescription(AudioStreamDescription& output) const override;
	// The decoder buffer of the standard: 6144 bits per channel.
	std::uint32_t getMaximumPacketSize() const override;
	[[nodiscard]] Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) override;
	[[nodiscard]] Status finish(EncodedPacketQueue& queue) override;
	void reset() override;

	// An MPEG-4 ES descriptor holding the Low Delay AudioSpecificConfig; its
	// bit rates and buffer size are those of the packets made so far (the
	// target bit rate before the first).
	[[nodiscard]] Status getCookie(std::vector<std::uint8_t>& cookie) override;
	// Only before the first frame is encoded (or the cookie asked for):
	// kStatusEncodingStarted afterwards; kStatusBadPropertyValue for a bit
	// rate of 0 or above what the standard's buffer allows (6144 bits per
	// channel and packet), a mode above 3 or a quality above 127.
	// Modes: 0 constant bit rate (every stretch of the stream holds the
	// rate, through a bit reservoir), 1 average bit rate (the rate held over
	// the stream, a larger reservoir), 2 variable constrained (the quality
	// of the masking threshold, steered to keep the average between the bit
	// rate and an eighth above it; no frame takes the stream over that
	// ceiling), 3 variable (the quality of the masking
	// threshold; a bit rate steers the average toward it). The quality trades
	// speed against care: below 64 the search for each frame's noise level
	// is shorter and bands are not checked against their threshold.
	[[nodiscard]] Status setBitRate(std::uint32_t bitRate) override;
	[[nodiscard]] Status setBitRateControlMode(std::uint32_t mode) override;
	[[nodiscard]] Status setQuality(std::uint32_t quality) override;

private:
	AACLowDelayEncoder();

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
