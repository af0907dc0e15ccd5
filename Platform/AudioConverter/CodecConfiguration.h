// The codec configurations ("magic cookies") of the compressed formats, in
// the forms files keep them, read into what the decoders need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// MPEG-4 AudioSpecificConfig (ISO/IEC 14496-3).
struct AACConfiguration {
	static constexpr std::uint32_t kObjectTypeLowComplexity = 2;
	static constexpr std::uint32_t kObjectTypeLowDelay = 23;
	// The standard's decoder buffer: 6144 bits per channel, the bound of
	// the bit rate an encoder may be asked for.
	static constexpr std::uint32_t kBufferBitsPerChannel = 6144;
	// The largest packet per channel taken from or handed to files: what
	// libavcodec's encoder may emit (it overshoots the standard's buffer at
	// high rates, a mono 256 kbit/s stream holds packets of 840 bytes, and
	// such files exist).
	static constexpr std::uint32_t kMaximumPacketSizePerChannel = 8192;

	// The bytes as they are stored; the decoder takes them.
	std::vector<std::uint8_t> mBytes;
	// The core coder's object type (for SBR and PS streams the one below
	// the extension).
	std::uint32_t mObjectType = 0;
	std::uint32_t mSampleRate = 0;
	// 0: the channels are described in the stream itself.
	std::uint32_t mChannelConfiguration = 0;
	// Frames per packet: 1024 or 960 for Low Complexity, 512 or 480 for Low
	// Delay.
	std::uint32_t mFramesPerPacket = 0;

	// Where a program configuration element places a syntactic element.
	enum class ProgramPlace : std::uint8_t { kFront, kSide, kBack, kLowFrequency };
	// One element of a program configuration element: one channel, or a
	// pair (left, right) coded together.
	struct ProgramElement {
		ProgramPlace mPlace = ProgramPlace::kFront;
		bool mPair = false;
	};
	// Channel configuration 0: the elements of the program configuration
	// element that follows, in the order it lists them (front, side, back,
	// low-frequency), which is the order their channels are decoded in
	// when the decoder names no layout. Empty for any other channel
	// configuration or an element that cannot be read.
	std::vector<ProgramElement> mProgramElements;

	// Finds the AudioSpecificConfig in an MPEG-4 ES descriptor (tag 3), an
	// 'esds' box, a chain of QuickTime boxes holding an 'esds' box, or takes
	// the bytes as a bare AudioSpecificConfig; false when none can be read.
	static bool sRead(const std::uint8_t* bytes, std::size_t length, AACConfiguration& configuration);
	// A Low Complexity configuration for a rate and channel count, for
	// streams that come without one; false for a rate or count that it
	// cannot express.
	static bool sMakeLowComplexity(std::uint32_t sampleRate, std::uint32_t channelCount,
	                               AACConfiguration& configuration);
	// A Low Delay configuration (object type 23 in the error-resilient
	// syntax without error protection, epConfig 0) for a rate of the table,
	// a channel configuration from 1 to 7 and packets of 512 or 480 frames;
	// false for values it cannot express.
	static bool sMakeLowDelay(std::uint32_t sampleRate, std::uint32_t channelConfiguration,
	                          std::uint32_t framesPerPacket, AACConfiguration& configuration);
	// The MPEG-4 ES descriptor (tag 3, as an 'esds' box holds it after its
	// version and flags) of an audio stream with this AudioSpecificConfig:
	// the decoder configuration (MPEG-4 audio, the decoding buffer size in
	// bytes, the maximum and average bit rates in bits per second), the
	// AudioSpecificConfig, and the SL configuration that MPEG-4 files
	// require.
	static std::vector<std::uint8_t> sMakeESDescriptor(const std::vector<std::uint8_t>& audioSpecificConfig,
	                                                   std::uint32_t bufferSize, std::uint32_t maximumBitRate,
	                                                   std::uint32_t averageBitRate);
	// The ES descriptor of an encoder's stream from the packets made so far
	// (count, bytes, the largest, each of framesPerPacket frames): the
	// largest packet as the buffer size, its rate as the maximum, the mean
	// as the average; before the first packet both rates are the encoder's
	// target.
	static std::vector<std::uint8_t> sMakeESDescriptorForPackets(const std::vector<std::uint8_t>& audioSpecificConfig,
	                                                             double sampleRate, std::uint32_t framesPerPacket,
	                                                             std::uint64_t packetCount, std::uint64_t byteCount,
	                                                             std::uint32_t largestPacket, std::uint32_t targetBitRate);
};

// The 24-byte Apple Lossless configuration.
struct AppleLosslessConfiguration {
	// The Rice coder's tuning values that encoders write and decoders take
	// from the configuration: the history multiplier, the initial history
	// and the limit of the coder's parameter k; and the maximum run.
	static constexpr std::uint8_t kRiceHistoryMultiplier = 40;
	static constexpr std::uint8_t kRiceInitialHistory = 10;
	static constexpr std::uint8_t kRiceLimit = 14;
	static constexpr std::uint16_t kMaximumRun = 255;

	// The 'alac' box form (size, "alac", version and flags, configuration),
	// which the decoder takes.
	std::vector<std::uint8_t> mBox;
	std::uint32_t mFramesPerPacket = 0;
	std::uint32_t mBitDepth = 0;
	std::uint32_t mChannelCount = 0;
	std::uint32_t mMaximumPacketSize = 0;
	std::uint32_t mSampleRate = 0;

	// From the bare configuration, an 'alac' box, or a chain of QuickTime
	// boxes ('frma', 'alac', terminator); false when none can be read or its
	// values are out of range.
	static bool sRead(const std::uint8_t* bytes, std::size_t length, AppleLosslessConfiguration& configuration);
	// The QuickTime chain that the 'alac' box travels in as a codec
	// configuration: a 'frma' box naming "alac", the box, and the 8-byte
	// terminator. The box's maximum frame bytes and average bit rate are
	// replaced by the given ones where those are not 0. An empty chain when
	// the box is not a 36-byte 'alac' box.
	static std::vector<std::uint8_t> sMakeCookie(const std::vector<std::uint8_t>& box, std::uint32_t maximumPacketSize,
	                                             std::uint32_t averageBitRate);
	// The 36-byte 'alac' box of a stream written with the tuning values
	// above.
	static std::vector<std::uint8_t> sMakeBox(std::uint32_t framesPerPacket, std::uint32_t bitDepth,
	                                          std::uint32_t channelCount, std::uint32_t maximumPacketSize,
	                                          std::uint32_t averageBitRate, std::uint32_t sampleRate);
};

// The QDesign Music 2 configuration: a 'frma' box naming "QDM2" followed by
// the 'QDCA' box of the stream's parameters.
struct QDesign2Configuration {
	std::uint32_t mChannelCount = 0;
	std::uint32_t mSampleRate = 0;
	std::uint32_t mFramesPerPacket = 0;
	std::uint32_t mBytesPerPacket = 0;

	static bool sRead(const std::uint8_t* bytes, std::size_t length, QDesign2Configuration& configuration);
};

} // namespace Platform
