#include "LinearPCMFormat.h"

#include <bit>
#include <cmath>

namespace Platform {

namespace {

constexpr std::uint32_t kMaxChannels = 64;
// The top bit of an 8-bit sample, flipped between offset binary and two's
// complement.
constexpr std::uint8_t kOffsetBinaryBit = 0x80;

bool sIsFloat(const AudioStreamDescription& description) {
	return (description.mFormatFlags & AudioFormatFlags::kFloat) != 0;
}

bool sIsNonInterleaved(const AudioStreamDescription& description) {
	return (description.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0;
}

std::uint32_t sBytesPerFrame(const AudioStreamDescription& description) {
	std::uint32_t bytesPerSample = description.mBitsPerChannel / 8;
	return sIsNonInterleaved(description) ? bytesPerSample : bytesPerSample * description.mChannelsPerFrame;
}

// How one sample of a description is laid out in its bytes.
struct SSampleLayout {
	explicit SSampleLayout(const AudioStreamDescription& description)
	    : mByteCount(description.mBitsPerChannel / 8),
	      mBigEndian((description.mFormatFlags & AudioFormatFlags::kBigEndian) != 0), mFloat(sIsFloat(description)),
	      mOffsetBinary(!mFloat && ((description.mFormatFlags & AudioFormatFlags::kSignedInteger) == 0)),
	      mScale(std::ldexp(1.0, int(description.mBitsPerChannel) - 1)), mUnusedBits(64 - description.mBitsPerChannel) {
	}

	std::uint32_t mByteCount;
	bool mBigEndian;
	bool mFloat;
	// Only 8-bit samples pass sIsSupported without the signed flag.
	bool mOffsetBinary;
	// Integers: 2^(bits - 1) is full scale.
	double mScale;
	// The sign bit of the sample's top byte, carried through the wider value.
	std::uint32_t mUnusedBits;

	// Stores the low mByteCount bytes of the value in the byte order.
	void store(std::uint64_t value, std::uint8_t* bytes) const {
		for (std::uint32_t i = 0; i < mByteCount; i++) {
			std::uint32_t shift = mBigEndian ? 8 * (mByteCount - 1 - i) : 8 * i;
			bytes[i] = std::uint8_t(value >> shift);
		}
	}

	// The mByteCount bytes as an unsigned value in the byte order.
	std::uint64_t load(const std::uint8_t* bytes) const {
		std::uint64_t value = 0;
		for (std::uint32_t i = 0; i < mByteCount; i++) {
			std::uint32_t shift = mBigEndian ? 8 * (mByteCount - 1 - i) : 8 * i;
			value |= std::uint64_t(bytes[i]) << shift;
		}
		return value;
	}

	void write(double sample, std::uint8_t* bytes) const {
		if (mFloat) {
			if (mByteCount == 4)
				store(std::bit_cast<std::uint32_t>(float(sample)), bytes);
			else
				store(std::bit_cast<std::uint64_t>(sample), bytes);
			return;
		}
		double maximum = mScale - 1.0;
		double value = std::nearbyint(sample * mScale);
		// NaN compares false both ways and ends at 0.
		double clipped = (value >= maximum) ? maximum : ((value <= -mScale) ? -mScale : ((value == value) ? value : 0));
		std::uint64_t integer = std::uint64_t(std::int64_t(clipped));
		if (mOffsetBinary)
			integer ^= kOffsetBinaryBit;
		store(integer, bytes);
	}

	double read(const std::uint8_t* bytes) const {
		if (mFloat) {
			if (mByteCount == 4)
				return double(std::bit_cast<float>(std::uint32_t(load(bytes))));
			return std::bit_cast<double>(load(bytes));
		}
		std::uint64_t integer = load(bytes);
		if (mOffsetBinary)
			integer ^= kOffsetBinaryBit;
		return double(std::int64_t(integer << mUnusedBits) >> mUnusedBits) / mScale;
	}
};

bool sIsSupportedSampleKind(const AudioStreamDescription& description) {
	if ((description.mFormatID != AudioFormat::kLinearPCM) || (description.mChannelsPerFrame == 0) ||
	    (description.mChannelsPerFrame > kMaxChannels))
		return false;
	std::uint32_t bits = description.mBitsPerChannel;
	if (sIsFloat(description)) {
		if ((bits != 32) && (bits != 64))
			return false;
	} else if ((description.mFormatFlags & AudioFormatFlags::kSignedInteger) == 0) {
		// Offset binary exists for bytes only.
		if (bits != 8)
			return false;
	} else if ((bits != 8) && (bits != 16) && (bits != 24) && (bits != 32)) {
		return false;
	}
	std::uint32_t bytesPerFrame = sBytesPerFrame(description);
	return ((description.mBytesPerFrame == 0) || (description.mBytesPerFrame == bytesPerFrame)) &&
	       ((description.mBytesPerPacket == 0) || (description.mBytesPerPacket == bytesPerFrame)) &&
	       (description.mFramesPerPacket <= 1);
}

} // namespace

bool LinearPCMFormat::sIsSupported(const AudioStreamDescription& description) {
	return !sIsNonInterleaved(description) && sIsSupportedSampleKind(description);
}

bool LinearPCMFormat::sIsSupportedInAnyLayout(const AudioStreamDescription& description) {
	return sIsSupportedSampleKind(description);
}

void LinearPCMFormat::sComplete(AudioStreamDescription& description) {
	description.mBytesPerFrame = sBytesPerFrame(description);
	description.mBytesPerPacket = description.mBytesPerFrame;
	description.mFramesPerPacket = 1;
}

std::uint32_t LinearPCMFormat::sGetBufferCount(const AudioStreamDescription& description) {
	return sIsNonInterleaved(description) ? description.mChannelsPerFrame : 1;
}

void LinearPCMFormat::sWrite(const AudioStreamDescription& description, const double* samples, std::size_t sampleCount,
                             std::uint8_t* bytes) {
	SSampleLayout layout(description);
	for (std::size_t i = 0; i < sampleCount; i++, bytes += layout.mByteCount)
		layout.write(samples[i], bytes);
}

void LinearPCMFormat::sRead(const AudioStreamDescription& description, const std::uint8_t* bytes,
                            std::size_t sampleCount, double* samples) {
	SSampleLayout layout(description);
	for (std::size_t i = 0; i < sampleCount; i++, bytes += layout.mByteCount)
		samples[i] = layout.read(bytes);
}

void LinearPCMFormat::sReadFrames(const AudioStreamDescription& description, const AudioBuffer* buffers,
                                  std::size_t firstFrame, std::size_t frameCount, double* samples) {
	std::size_t channelCount = description.mChannelsPerFrame;
	if (!sIsNonInterleaved(description)) {
		sRead(description,
		      static_cast<const std::uint8_t*>(buffers[0].mData) + (firstFrame * sBytesPerFrame(description)),
		      frameCount * channelCount, samples);
		return;
	}
	SSampleLayout layout(description);
	for (std::size_t channel = 0; channel < channelCount; channel++) {
		const std::uint8_t* bytes =
		    static_cast<const std::uint8_t*>(buffers[channel].mData) + (firstFrame * layout.mByteCount);
		for (std::size_t frame = 0; frame < frameCount; frame++, bytes += layout.mByteCount)
			samples[(frame * channelCount) + channel] = layout.read(bytes);
	}
}

void LinearPCMFormat::sWriteFrames(const AudioStreamDescription& description, const double* samples,
                                   std::size_t firstFrame, std::size_t frameCount, AudioBuffer* buffers) {
	std::size_t channelCount = description.mChannelsPerFrame;
	if (!sIsNonInterleaved(description)) {
		sWrite(description, samples, frameCount * channelCount,
		       static_cast<std::uint8_t*>(buffers[0].mData) + (firstFrame * sBytesPerFrame(description)));
		return;
	}
	SSampleLayout layout(description);
	for (std::size_t channel = 0; channel < channelCount; channel++) {
		std::uint8_t* bytes = static_cast<std::uint8_t*>(buffers[channel].mData) + (firstFrame * layout.mByteCount);
		for (std::size_t frame = 0; frame < frameCount; frame++, bytes += layout.mByteCount)
			layout.write(samples[(frame * channelCount) + channel], bytes);
	}
}

} // namespace Platform
