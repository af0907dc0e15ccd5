// IMA4AudioDecoder: the IMA ADPCM of QuickTime ('ima4'). A packet holds 64
// frames; for each channel in turn a block of 34 bytes:
//
//     | header (2 bytes, big-endian) | 32 bytes: 64 four-bit codes |
//     header: bits 15-7 the top nine bits of the predictor, bits 6-0 the
//             step index (0 to 88)
//     codes:  two per byte, the earlier in the low nibble
//
// The state (predictor and step index) carries from packet to packet, see
// the header rule in the source.
#pragma once

#include "AudioPacketDecoder.h"
#include "IMAADPCM.h"

#include <vector>

namespace Platform {

class IMA4AudioDecoder : public AudioPacketDecoder {
public:
	static constexpr std::uint32_t kFramesPerPacket = 64;
	static constexpr std::uint32_t kBytesPerChannelBlock = 34;

	IMA4AudioDecoder(std::uint32_t channelCount, double sampleRate);

	void completeInputDescription(AudioStreamDescription& input) const override;
	std::uint32_t getMaximumPacketSize() const override;
	// kStatusBadPacket for a step index above 88; the packets before it are
	// handed over.
	[[nodiscard]] Status decode(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t packetCount,
	                            DecodedAudioSink& sink) override;
	void reset() override;

private:
	std::vector<IMAADPCMChannel> mStates;
	std::uint32_t mChannelCount;
	double mSampleRate;
};

} // namespace Platform
