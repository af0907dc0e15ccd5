#include "LinearPCMFormat.h"

#include <bit>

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

// A depth that is not a whole number of bytes takes the next whole byte.
std::uint32_t sBytesPerSample(const AudioStreamDescription& description) {
	return (description.mBitsPerChannel + 7) / 8;
}

std::uint32_t sBytesPerFrame(const AudioStreamDescription& description) {
	std::uint32_t bytesPerSample = sBytesPerSample(description);
	return sIsNonInterleaved(description) ? bytesPerSample : bytesPerSample * description.mChannelsPerFrame;
}

// One kind of sample: its byte count, byte order and coding. Every kind is a
// type of its own, so that the loops below are compiled for each with the
// byte count and order known.
template <std::uint32_t ByteCount, bool BigEndian, bool Float, bool OffsetBinary = false>
struct SSampleLayout {
	static_assert(!Float || (ByteCount == 4) || (ByteCount == 8));
	static_assert(!OffsetBinary || (ByteCount == 1));

	// Integers: 2^(bits - 1) is full scale.
	static constexpr double kScale = double(std::uint64_t(1) << ((8 * ByteCount) - 1));
	// The sign bit of the sample's top byte, carried through the wider value.
	static constexpr std::uint32_t kUnusedBits = 64 - (8 * ByteCount);
	// Adding and taking away 1.5 * 2^52 rounds a double of magnitude below
	// 2^51 to the nearest integer, ties to even, as the default rounding
	// mode does.
	static constexpr double kRoundingBias = 6755399441055744.0;

	// Stores the low ByteCount bytes of the value in the byte order.
	static void store(std::uint64_t value, std::uint8_t* bytes) {
		for (std::uint32_t i = 0; i < ByteCount; i++) {
			std::uint32_t shift = BigEndian ? 8 * (ByteCount - 1 - i) : 8 * i;
			bytes[i] = std::uint8_t(value >> shift);
		}
	}

	// The ByteCount bytes as an unsigned value in the byte order.
	static std::uint64_t load(const std::uint8_t* bytes) {
		std::uint64_t value = 0;
		for (std::uint32_t i = 0; i < ByteCount; i++) {
			std::uint32_t shift = BigEndian ? 8 * (ByteCount - 1 - i) : 8 * i;
			value |= std::uint64_t(bytes[i]) << shift;
		}
		return value;
	}

	// unusedBits: the low bits of the container below a depth that is not a
	// whole number of bytes, left 0; the sample is rounded to the depth.
	static void write(double sample, std::uint8_t* bytes, std::uint32_t unusedBits) {
		if constexpr (Float) {
			if constexpr (ByteCount == 4)
				store(std::bit_cast<std::uint32_t>(float(sample)), bytes);
			else
				store(std::bit_cast<std::uint64_t>(sample), bytes);
		} else {
			// Powers of two: the scaling is exact.
			const double scale = kScale / double(std::uint64_t(1) << unusedBits);
			const double maximum = scale - 1.0;
			double value = sample * scale;
			// Clipped before rounding: the bounds are integers, so the rounded
			// value stays within them. NaN compares false both ways and ends
			// at 0.
			double clipped =
			    (value >= maximum) ? maximum : ((value <= -scale) ? -scale : ((value == value) ? value : 0));
			double rounded = (clipped + kRoundingBias) - kRoundingBias;
			std::uint64_t integer = std::uint64_t(std::int64_t(rounded)) << unusedBits;
			if constexpr (OffsetBinary)
				integer ^= kOffsetBinaryBit;
			store(integer, bytes);
		}
	}

	static double read(const std::uint8_t* bytes) {
		if constexpr (Float) {
			if constexpr (ByteCount == 4)
				return double(std::bit_cast<float>(std::uint32_t(load(bytes))));
			else
				return std::bit_cast<double>(load(bytes));
		} else {
			std::uint64_t integer = load(bytes);
			if constexpr (OffsetBinary)
				integer ^= kOffsetBinaryBit;
			return double(std::int64_t(integer << kUnusedBits) >> kUnusedBits) / kScale;
		}
	}

	// Reads count samples that follow one another in the bytes into every
	// sampleStride-th double.
	static void readRun(const std::uint8_t* bytes, std::size_t count, double* samples, std::size_t sampleStride) {
		for (std::size_t i = 0; i < count; i++, bytes += ByteCount)
			samples[i * sampleStride] = read(bytes);
	}

	// Writes every sampleStride-th double of count into samples that follow
	// one another in the bytes.
	static void writeRun(const double* samples, std::size_t count, std::size_t sampleStride, std::uint32_t unusedBits,
	                     std::uint8_t* bytes) {
		for (std::size_t i = 0; i < count; i++, bytes += ByteCount)
			write(samples[i * sampleStride], bytes, unusedBits);
	}
};

// The loops of one kind of sample.
struct SSampleRuns {
	std::uint32_t mBitsPerChannel;
	bool mFloat;
	bool mBigEndian;
	bool mOffsetBinary;
	void (*mRead)(const std::uint8_t* bytes, std::size_t count, double* samples, std::size_t sampleStride);
	void (*mWrite)(const double* samples, std::size_t count, std::size_t sampleStride, std::uint32_t unusedBits,
	               std::uint8_t* bytes);
};

template <std::uint32_t ByteCount, bool BigEndian, bool Float, bool OffsetBinary = false>
constexpr SSampleRuns sRunsOf() {
	using Layout = SSampleLayout<ByteCount, BigEndian, Float, OffsetBinary>;
	return {8 * ByteCount, Float, BigEndian, OffsetBinary, &Layout::readRun, &Layout::writeRun};
}

// Every kind sIsSupportedSampleKind lets through. A byte has no order: 8-bit
// samples take the little-endian row whatever the flag says.
constexpr SSampleRuns kSampleRuns[] = {
    sRunsOf<1, false, false>(),        sRunsOf<1, false, false, true>(), sRunsOf<2, false, false>(),
    sRunsOf<2, true, false>(),         sRunsOf<3, false, false>(),       sRunsOf<3, true, false>(),
    sRunsOf<4, false, false>(),        sRunsOf<4, true, false>(),        sRunsOf<4, false, true>(),
    sRunsOf<4, true, true>(),          sRunsOf<8, false, true>(),        sRunsOf<8, true, true>(),
};

// The bits of the description's container below its depth.
std::uint32_t sUnusedBits(const AudioStreamDescription& description) {
	return (8 * sBytesPerSample(description)) - description.mBitsPerChannel;
}

// The loops of the description's kind of sample (those of its container);
// the kind must be supported.
const SSampleRuns& sGetSampleRuns(const AudioStreamDescription& description) {
	std::uint32_t bits = 8 * sBytesPerSample(description);
	bool isFloat = sIsFloat(description);
	bool bigEndian = (bits > 8) && ((description.mFormatFlags & AudioFormatFlags::kBigEndian) != 0);
	// Only 8-bit samples pass sIsSupportedSampleKind without the signed flag.
	bool offsetBinary = !isFloat && ((description.mFormatFlags & AudioFormatFlags::kSignedInteger) == 0);
	for (const SSampleRuns& runs : kSampleRuns) {
		if ((runs.mBitsPerChannel == bits) && (runs.mFloat == isFloat) && (runs.mBigEndian == bigEndian) &&
		    (runs.mOffsetBinary == offsetBinary))
			return runs;
	}
	// Callers take only supported kinds. Any other is read and written as
	// bytes, which stays within the buffers of every wider kind.
	return kSampleRuns[0];
}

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
	} else if ((bits == 0) || (bits > 32)) {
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

std::uint32_t LinearPCMFormat::sGetBytesPerSample(const AudioStreamDescription& description) {
	return sBytesPerSample(description);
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
	sGetSampleRuns(description).mWrite(samples, sampleCount, 1, sUnusedBits(description), bytes);
}

void LinearPCMFormat::sRead(const AudioStreamDescription& description, const std::uint8_t* bytes,
                            std::size_t sampleCount, double* samples) {
	sGetSampleRuns(description).mRead(bytes, sampleCount, samples, 1);
}

void LinearPCMFormat::sReadFrames(const AudioStreamDescription& description, const AudioBuffer* buffers,
                                  std::size_t firstFrame, std::size_t frameCount, double* samples) {
	std::size_t channelCount = description.mChannelsPerFrame;
	const SSampleRuns& runs = sGetSampleRuns(description);
	if (!sIsNonInterleaved(description)) {
		runs.mRead(static_cast<const std::uint8_t*>(buffers[0].mData) + (firstFrame * sBytesPerFrame(description)),
		           frameCount * channelCount, samples, 1);
		return;
	}
	std::size_t bytesPerSample = sBytesPerSample(description);
	for (std::size_t channel = 0; channel < channelCount; channel++)
		runs.mRead(static_cast<const std::uint8_t*>(buffers[channel].mData) + (firstFrame * bytesPerSample),
		           frameCount, samples + channel, channelCount);
}

void LinearPCMFormat::sWriteFrames(const AudioStreamDescription& description, const double* samples,
                                   std::size_t firstFrame, std::size_t frameCount, AudioBuffer* buffers) {
	std::size_t channelCount = description.mChannelsPerFrame;
	const SSampleRuns& runs = sGetSampleRuns(description);
	if (!sIsNonInterleaved(description)) {
		runs.mWrite(samples, frameCount * channelCount, 1, sUnusedBits(description),
		            static_cast<std::uint8_t*>(buffers[0].mData) + (firstFrame * sBytesPerFrame(description)));
		return;
	}
	std::size_t bytesPerSample = sBytesPerSample(description);
	for (std::size_t channel = 0; channel < channelCount; channel++)
		runs.mWrite(samples + channel, frameCount, channelCount, sUnusedBits(description),
		            static_cast<std::uint8_t*>(buffers[channel].mData) + (firstFrame * bytesPerSample));
}

} // namespace Platform
