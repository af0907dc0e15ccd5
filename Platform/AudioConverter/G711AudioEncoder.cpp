#include "G711AudioEncoder.h"

#include "PCMSampleConversion.h"

#include <algorithm>

namespace Platform {

namespace {

// A code is a sign bit, three segment bits and four quantisation bits. A
// negative sample is taken in ones' complement, so that -1 lies in the
// smallest interval below 0 as 0 lies above it.
constexpr std::uint8_t kSignBit = 0x80;
constexpr int kQuantisationBits = 4;
constexpr int kQuantisationMask = 0x0F;
// A-law: 12-bit magnitudes; the first two segments share one step. Codes
// are sent with every even bit inverted.
constexpr int kALawMagnitudeShift = 4;
constexpr std::uint8_t kALawEvenBits = 0x55;
// µ-law: 13-bit magnitudes with a bias of 33 (the segments then begin at
// powers of two), at most 0x1FFF. Segment and quantisation bits are sent
// inverted.
constexpr int kULawMagnitudeShift = 2;
constexpr int kULawBias = 33;
constexpr int kULawMaxMagnitude = 0x1FFF;
constexpr int kULawSegmentShift = 6;
constexpr int kULawSegmentCount = 8;

int sMagnitude(std::int16_t value, int shift) {
	return ((value < 0) ? ~int(value) : int(value)) >> shift;
}

} // namespace

// Both follow the reference coders of ITU-T G.191 (its G.711 module): the
// code of the interval that the sample falls in.
std::uint8_t G711AudioEncoder::sCompressALaw(std::int16_t value) {
	int code = sMagnitude(value, kALawMagnitudeShift);
	if (code > kQuantisationMask) {
		int segment = 1;
		while (code > (2 << kQuantisationBits) - 1) {
			code >>= 1;
			segment++;
		}
		code = (code - (1 << kQuantisationBits)) + (segment << kQuantisationBits);
	}
	if (value >= 0)
		code |= kSignBit;
	return std::uint8_t(code ^ kALawEvenBits);
}

std::uint8_t G711AudioEncoder::sCompressULaw(std::int16_t value) {
	int magnitude = std::min(sMagnitude(value, kULawMagnitudeShift) + kULawBias, kULawMaxMagnitude);
	// Segments 1 to 8 by the magnitude's highest bit above the first six.
	int segment = 1;
	for (int rest = magnitude >> kULawSegmentShift; rest != 0; rest >>= 1)
		segment++;
	int code = ((kULawSegmentCount - segment) << kQuantisationBits) |
	           (kQuantisationMask - ((magnitude >> segment) & kQuantisationMask));
	if (value >= 0)
		code |= kSignBit;
	return std::uint8_t(code);
}

G711AudioEncoder::G711AudioEncoder(std::uint32_t formatID, std::uint32_t channelCount)
    : mALaw(formatID == AudioFormat::kALaw), mChannelCount(channelCount) {}

void G711AudioEncoder::completeOutputDescription(AudioStreamDescription& output) const {
	output.mFormatFlags = 0;
	output.mBytesPerPacket = mChannelCount;
	output.mFramesPerPacket = 1;
	output.mBytesPerFrame = mChannelCount;
	output.mBitsPerChannel = 8;
}

std::uint32_t G711AudioEncoder::getMaximumPacketSize() const {
	return mChannelCount;
}

AudioPacketEncoder::Status G711AudioEncoder::encode(const double* samples, std::uint32_t frameCount,
                                                    EncodedPacketQueue& queue) {
	std::size_t sampleCount = std::size_t(frameCount) * mChannelCount;
	mCodes.resize(sampleCount);
	for (std::size_t i = 0; i < sampleCount; i++) {
		std::int16_t value = sSampleToInt16(samples[i]);
		mCodes[i] = mALaw ? sCompressALaw(value) : sCompressULaw(value);
	}
	for (std::uint32_t frame = 0; frame < frameCount; frame++)
		queue.push(mCodes.data() + (std::size_t(frame) * mChannelCount), mChannelCount, 1);
	return 0;
}

} // namespace Platform
