// IMA4AudioEncoder: the IMA ADPCM of QuickTime ('ima4'), in packets of 64
// frames laid out as IMA4AudioDecoder reads them. The state of each channel
// runs on from packet to packet, and each block's header holds the state at
// its start (the predictor cut to its top nine bits): a decoder that keeps
// its own predictor while the header agrees with it within that precision
// follows the encoder exactly. Samples are rounded to 16 bits first.
#pragma once

#include "AudioPacketEncoder.h"
#include "IMAADPCM.h"

namespace Platform {

class IMA4AudioEncoder : public AudioPacketEncoder {
public:
	static constexpr std::uint32_t kFramesPerPacket = 64;
	static constexpr std::uint32_t kBytesPerChannelBlock = 34;

	explicit IMA4AudioEncoder(std::uint32_t channelCount);

	void completeOutputDescription(AudioStreamDescription& output) const override;
	std::uint32_t getMaximumPacketSize() const override;
	[[nodiscard]] Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) override;
	// A last packet of fewer frames is filled up with silence.
	[[nodiscard]] Status finish(EncodedPacketQueue& queue) override;
	void reset() override;

private:
	void encodePacket(EncodedPacketQueue& queue);

	std::uint32_t mChannelCount;
	std::vector<IMAADPCMChannel> mChannels;
	// The frames of the packet being filled, 16-bit, interleaved.
	std::vector<std::int16_t> mFrames;
	std::uint32_t mFrameCount = 0;
	std::vector<std::uint8_t> mPacket;
};

} // namespace Platform
