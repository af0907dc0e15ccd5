// AppleLosslessEncoder: our own Apple Lossless encoder, for 32-bit integer
// input of 1 to 8 channels (libavcodec's encoder keeps at most 24 bits and
// serves the shallower depths).
//
// Each packet holds 4096 frames (the last one fewer) and comes back
// exactly. Its channels, in the stream's order (centre first), go in
// elements of one channel or a pair: mono one, stereo a pair, 5.1 a
// single, two pairs and a single, and so on. Per element the encoder
// chooses:
//   - how many low bytes of each sample (none, one or two) travel as they
//     are beside the compressed high part; a pair shifts off one byte at
//     least, so that the difference of its channels stays within the 32
//     bits that the bitstream's decoders take;
//   - for a pair, the mixing of left and right (independent, mid and side,
//     or a weighting between them), from a cheap estimate;
//   - per channel, a predictor (order 4, 8 or 16, coefficients quantised to
//     16 bits from a Levinson-Durbin solution on the first difference, or
//     the adapted coefficients after a few passes of the decoder's own
//     adaptive filter), by the exact length of its adaptive Rice code;
//   - the element uncompressed where that is smaller.
#pragma once

#include "AudioPacketEncoder.h"

namespace Platform {

class AppleLosslessEncoder : public AudioPacketEncoder {
public:
	static constexpr std::uint32_t kFramesPerPacket = 4096;
	static constexpr std::uint32_t kBitDepth = 32;
	static constexpr std::uint32_t kMaxChannels = 8;

	// kStatusFormatNotSupported unless the input is packed signed 32-bit
	// integers of 1 to 8 channels at a whole sampling rate, and the output
	// of its rate and channels.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<AudioPacketEncoder>& encoder);
	~AppleLosslessEncoder() override;

	void completeOutputDescription(AudioStreamDescription& output) const override;
	// An uncompressed packet behind its header.
	std::uint32_t getMaximumPacketSize() const override;
	[[nodiscard]] Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) override;
	// A last packet of fewer frames states its frame count.
	[[nodiscard]] Status finish(EncodedPacketQueue& queue) override;
	void reset() override;

	// The 'frma' chain with the 'alac' box; its largest packet and average
	// bit rate are those of the packets made so far (the uncompressed size
	// and 0 before the first).
	[[nodiscard]] Status getCookie(std::vector<std::uint8_t>& cookie) override;

private:
	AppleLosslessEncoder(double sampleRate, std::uint32_t channelCount);

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
