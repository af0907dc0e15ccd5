#include "LinearPCMFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Platform {

namespace {

constexpr std::uint32_t kMaxChannels = 64;

bool sIsFloat(const AudioStreamDescription& description) {
	return (description.mFormatFlags & AudioFormatFlags::kFloat) != 0;
}

std::uint32_t sBytesPerFrame(const AudioStreamDescription& description) {
	return (description.mBitsPerChannel / 8) * description.mChannelsPerFrame;
}

// Stores the low byteCount bytes of the value in the byte order.
void sStore(std::uint64_t value, std::uint32_t byteCount, bool bigEndian, std::uint8_t* bytes) {
	for (std::uint32_t i = 0; i < byteCount; i++) {
		std::uint32_t shift = bigEndian ? 8 * (byteCount - 1 - i) : 8 * i;
		bytes[i] = std::uint8_t(value >> shift);
	}
}

// The byteCount bytes as an unsigned value in the byte order.
std::uint64_t sLoad(const std::uint8_t* bytes, std::uint32_t byteCount, bool bigEndian) {
	std::uint64_t value = 0;
	for (std::uint32_t i = 0; i < byteCount; i++) {
		std::uint32_t shift = bigEndian ? 8 * (byteCount - 1 - i) : 8 * i;
		value |= std::uint64_t(bytes[i]) << shift;
	}
	return value;
}

} // namespace

bool LinearPCMFormat::sIsSupported(const AudioStreamDescription& description) {
	if ((description.mFormatID != AudioFormat::kLinearPCM) || (description.mChannelsPerFrame == 0) ||
	    (description.mChannelsPerFrame > kMaxChannels) ||
	    ((description.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0))
		return false;
	std::uint32_t bits = description.mBitsPerChannel;
	if (sIsFloat(description)) {
		if ((bits != 32) && (bits != 64))
			return false;
	} else if (((description.mFormatFlags & AudioFormatFlags::kSignedInteger) == 0) ||
	           ((bits != 16) && (bits != 24) && (bits != 32)))
		return false;
	std::uint32_t bytesPerFrame = sBytesPerFrame(description);
	return ((description.mBytesPerFrame == 0) || (description.mBytesPerFrame == bytesPerFrame)) &&
	       ((description.mBytesPerPacket == 0) || (description.mBytesPerPacket == bytesPerFrame)) &&
	       (description.mFramesPerPacket <= 1);
}

void LinearPCMFormat::sComplete(AudioStreamDescription& description) {
	description.mBytesPerFrame = sBytesPerFrame(description);
	description.mBytesPerPacket = description.mBytesPerFrame;
	description.mFramesPerPacket = 1;
}

void LinearPCMFormat::sWrite(const AudioStreamDescription& description, const double* samples, std::size_t sampleCount,
                             std::uint8_t* bytes) {
	bool bigEndian = (description.mFormatFlags & AudioFormatFlags::kBigEndian) != 0;
	std::uint32_t byteCount = description.mBitsPerChannel / 8;
	if (sIsFloat(description)) {
		for (std::size_t i = 0; i < sampleCount; i++, bytes += byteCount) {
			if (byteCount == 4)
				sStore(std::bit_cast<std::uint32_t>(float(samples[i])), 4, bigEndian, bytes);
			else
				sStore(std::bit_cast<std::uint64_t>(samples[i]), 8, bigEndian, bytes);
		}
		return;
	}
	double scale = std::ldexp(1.0, int(description.mBitsPerChannel) - 1);
	double maximum = scale - 1.0;
	for (std::size_t i = 0; i < sampleCount; i++, bytes += byteCount) {
		double value = std::nearbyint(samples[i] * scale);
		// NaN compares false both ways and ends at 0.
		double clipped = (value >= maximum) ? maximum : ((value <= -scale) ? -scale : ((value == value) ? value : 0));
		sStore(std::uint64_t(std::int64_t(clipped)), byteCount, bigEndian, bytes);
	}
}

void LinearPCMFormat::sRead(const AudioStreamDescription& description, const std::uint8_t* bytes,
                            std::size_t sampleCount, double* samples) {
	bool bigEndian = (description.mFormatFlags & AudioFormatFlags::kBigEndian) != 0;
	std::uint32_t byteCount = description.mBitsPerChannel / 8;
	if (sIsFloat(description)) {
		for (std::size_t i = 0; i < sampleCount; i++, bytes += byteCount) {
			if (byteCount == 4)
				samples[i] = double(std::bit_cast<float>(std::uint32_t(sLoad(bytes, 4, bigEndian))));
			else
				samples[i] = std::bit_cast<double>(sLoad(bytes, 8, bigEndian));
		}
		return;
	}
	double scale = std::ldexp(1.0, int(description.mBitsPerChannel) - 1);
	// The sign bit of the sample's top byte, carried through the wider value.
	std::uint32_t unusedBits = 64 - description.mBitsPerChannel;
	for (std::size_t i = 0; i < sampleCount; i++, bytes += byteCount) {
		std::int64_t value = std::int64_t(sLoad(bytes, byteCount, bigEndian) << unusedBits) >> unusedBits;
		samples[i] = double(value) / scale;
	}
}

} // namespace Platform
