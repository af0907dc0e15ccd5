// G711AudioDecoder: A-law and µ-law (ITU-T G.711): each byte is one sample
// of 13 (A-law) or 14 (µ-law) bits on a logarithmic scale, expanded here to
// the 16-bit values of the recommendation's tables.
#pragma once

#include "AudioPacketDecoder.h"

#include <array>

namespace Platform {

class G711AudioDecoder : public AudioPacketDecoder {
public:
	// formatID AudioFormat::kALaw or kULaw.
	G711AudioDecoder(std::uint32_t formatID, std::uint32_t channelCount, double sampleRate);

	void completeInputDescription(AudioStreamDescription& input) const override;
	std::uint32_t getMaximumPacketSize() const override;
	[[nodiscard]] Status decode(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t packetCount,
	                            DecodedAudioSink& sink) override;
	void reset() override {}

	// The 16-bit value of one code.
	static std::int16_t sExpandALaw(std::uint8_t code);
	static std::int16_t sExpandULaw(std::uint8_t code);

private:
	std::array<double, 256> mValues{};
	std::uint32_t mChannelCount;
	double mSampleRate;
};

} // namespace Platform
