// FFmpegAudioEncoder: the formats that libavcodec encodes for the converter:
// AAC Low Complexity and Apple Lossless. (libavcodec has no encoder of AAC
// Low Delay: AACLowDelayEncoder.h is our own.)
//
// AAC takes any linear PCM input at the sampling rates of the MPEG-4 table
// (96000 to 7350 Hz) with 1 to 8 channels; its packets hold 1024 frames,
// and the stream starts 1024 frames late (the encoder's priming). Apple
// Lossless takes 16- or 24-bit integer input (libavcodec keeps no more than
// 24 bits, so 32-bit input is refused rather than cut: AppleLosslessEncoder
// takes it), 1 to 8 channels, in
// packets of 4096 frames (the last one shorter), and gives those integers
// back exactly. Channels go in the order of the formats' own layouts (see
// FFmpegChannelOrder.h).
#pragma once

#include "AudioPacketEncoder.h"

namespace Platform {

class FFmpegAudioEncoder : public AudioPacketEncoder {
public:
	// kStatusFormatNotSupported for a pair outside those above.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<AudioPacketEncoder>& encoder);
	~FFmpegAudioEncoder() override;

	void completeOutputDescription(AudioStreamDescription& output) const override;
	std::uint32_t getMaximumPacketSize() const override;
	// kStatusCodecFailure when libavcodec fails or makes a packet larger
	// than the maximum.
	[[nodiscard]] Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) override;
	[[nodiscard]] Status finish(EncodedPacketQueue& queue) override;
	void reset() override;

	// AAC: an MPEG-4 ES descriptor; Apple Lossless: the 'frma' chain with
	// its 'alac' box. The bit rates and sizes in them are those of the
	// packets made so far (the encoder's own figures before the first).
	[[nodiscard]] Status getCookie(std::vector<std::uint8_t>& cookie) override;
	// AAC only, and only before the first frame is encoded (or the cookie
	// asked for): kStatusPropertyNotSupported for Apple Lossless,
	// kStatusEncodingStarted afterwards, kStatusBadPropertyValue for a bit
	// rate of 0 or above what the standard allows for the rate and channels
	// (6144 bits per channel and packet), a mode above 3 or a quality above
	// 127.
	[[nodiscard]] Status setBitRate(std::uint32_t bitRate) override;
	[[nodiscard]] Status setBitRateControlMode(std::uint32_t mode) override;
	[[nodiscard]] Status setQuality(std::uint32_t quality) override;
	// AAC also takes eight full-range channels, which it codes as libavcodec's
	// octagonal layout (front, side and back pairs, front and back centre)
	// with a program configuration element in its configuration; before the
	// first frame only, as the settings above. Apple Lossless takes its own
	// layouts only.
	[[nodiscard]] Status setChannelMask(std::uint64_t mask) override;

private:
	FFmpegAudioEncoder();

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
