#include "G711AudioDecoder.h"

#include <vector>

namespace Platform {

namespace {

// The sign bit, the segment (exponent) bits and the quantisation (mantissa)
// bits of a code.
constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint8_t kSegmentMask = 0x70;
constexpr unsigned kSegmentShift = 4;
constexpr std::uint8_t kQuantisationMask = 0x0F;
// A-law codes are sent with every even bit inverted.
constexpr std::uint8_t kALawEvenBits = 0x55;
// µ-law adds this bias before the segment shift; it is taken off again after.
constexpr int kULawBias = 0x84;

constexpr double kFullScale = 32768.0;

} // namespace

std::int16_t G711AudioDecoder::sExpandALaw(std::uint8_t code) {
	code ^= kALawEvenBits;
	int magnitude = (code & kQuantisationMask) << 4;
	unsigned segment = (code & kSegmentMask) >> kSegmentShift;
	// The half step (8) puts each value in the middle of its interval; the
	// segments above the first also carry the implied leading one (0x100).
	if (segment == 0)
		magnitude += 8;
	else
		magnitude = (magnitude + 0x108) << (segment - 1);
	return std::int16_t(((code & kSignBit) != 0) ? magnitude : -magnitude);
}

std::int16_t G711AudioDecoder::sExpandULaw(std::uint8_t code) {
	code = std::uint8_t(~code);
	int magnitude = ((code & kQuantisationMask) << 3) + kULawBias;
	magnitude <<= (code & kSegmentMask) >> kSegmentShift;
	return std::int16_t(((code & kSignBit) != 0) ? (kULawBias - magnitude) : (magnitude - kULawBias));
}

G711AudioDecoder::G711AudioDecoder(std::uint32_t formatID, std::uint32_t channelCount, double sampleRate)
    : mChannelCount(channelCount), mSampleRate(sampleRate) {
	for (unsigned code = 0; code < mValues.size(); code++) {
		std::int16_t value =
		    (formatID == AudioFormat::kALaw) ? sExpandALaw(std::uint8_t(code)) : sExpandULaw(std::uint8_t(code));
		mValues[code] = double(value) / kFullScale;
	}
}

void G711AudioDecoder::completeInputDescription(AudioStreamDescription& input) const {
	input.mBytesPerPacket = mChannelCount;
	input.mFramesPerPacket = 1;
	input.mBytesPerFrame = mChannelCount;
	input.mBitsPerChannel = 8;
}

std::uint32_t G711AudioDecoder::getMaximumPacketSize() const {
	return mChannelCount;
}

AudioPacketDecoder::Status G711AudioDecoder::decode(const std::uint8_t* bytes, std::uint32_t, std::uint32_t packetCount,
                                                    DecodedAudioSink& sink) {
	std::size_t sampleCount = std::size_t(packetCount) * mChannelCount;
	std::vector<double> samples(sampleCount);
	for (std::size_t i = 0; i < sampleCount; i++)
		samples[i] = mValues[bytes[i]];
	return sink.takeFrames(samples.data(), packetCount, mChannelCount, mSampleRate);
}

} // namespace Platform
