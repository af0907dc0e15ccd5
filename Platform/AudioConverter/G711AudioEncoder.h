// G711AudioEncoder: A-law and µ-law (ITU-T G.711). Each frame is one packet
// of one byte per channel. Samples are first rounded to 16 bits, then
// compressed as the reference coders of ITU-T G.191 do: A-law from the top
// 13 bits, µ-law from the top 14 bits, each value to the code of the
// interval it falls in. (sox and libavcodec each round a few values next to
// the interval limits to the neighbouring code.)
#pragma once

#include "AudioPacketEncoder.h"

namespace Platform {

class G711AudioEncoder : public AudioPacketEncoder {
public:
	// formatID AudioFormat::kALaw or kULaw.
	G711AudioEncoder(std::uint32_t formatID, std::uint32_t channelCount);

	void completeOutputDescription(AudioStreamDescription& output) const override;
	std::uint32_t getMaximumPacketSize() const override;
	[[nodiscard]] Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) override;
	[[nodiscard]] Status finish(EncodedPacketQueue&) override { return 0; }
	void reset() override {}

	// The code of one 16-bit value.
	static std::uint8_t sCompressALaw(std::int16_t value);
	static std::uint8_t sCompressULaw(std::int16_t value);

private:
	bool mALaw;
	std::uint32_t mChannelCount;
	std::vector<std::uint8_t> mCodes;
};

} // namespace Platform
