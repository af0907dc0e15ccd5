// The records an audio converter is described and fed with: the format of a
// stream of audio (sample rate, encoding, how bytes, frames and packets
// relate), where each packet of a run of variable-size packets lies, and the
// buffer that carries bytes in or out.
//
// A frame is one sample per channel at one instant; a packet is the smallest
// unit a format is cut into (one frame for linear PCM and G.711, a block of
// frames for IMA4, one coded frame for AAC, Apple Lossless and MPEG audio).
#pragma once

#include <cstdint>

namespace Platform {

// A four-character code, the first character in the most significant byte.
constexpr std::uint32_t sAudioCode(const char (&code)[5]) {
	return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
	       (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The encodings, as four-character codes.
namespace AudioFormat {
// Interleaved samples; AudioFormatFlags tell their kind and byte order.
constexpr std::uint32_t kLinearPCM = sAudioCode("lpcm");
// MPEG-4 AAC: Low Complexity (and the object types built on it) and Low Delay.
constexpr std::uint32_t kAAC = sAudioCode("aac ");
constexpr std::uint32_t kAACLowDelay = sAudioCode("aacl");
constexpr std::uint32_t kAppleLossless = sAudioCode("alac");
// MPEG-1, MPEG-2 and MPEG 2.5 audio, layers I to III; one frame per packet.
constexpr std::uint32_t kMPEGAudio = sAudioCode(".mp3");
constexpr std::uint32_t kQDesign2 = sAudioCode("QDM2");
constexpr std::uint32_t kQCELP = sAudioCode("Qclp");
// QuickTime IMA ADPCM: 34 bytes per channel hold 64 frames.
constexpr std::uint32_t kIMA4 = sAudioCode("ima4");
// G.711, one byte per sample.
constexpr std::uint32_t kALaw = sAudioCode("alaw");
constexpr std::uint32_t kULaw = sAudioCode("ulaw");
} // namespace AudioFormat

// Flags of linear PCM.
namespace AudioFormatFlags {
// IEEE floating point (32 or 64 bits); otherwise integers.
constexpr std::uint32_t kFloat = 1u << 0;
constexpr std::uint32_t kBigEndian = 1u << 1;
// Two's complement integers; integers without it are offset binary.
constexpr std::uint32_t kSignedInteger = 1u << 2;
// The samples fill their bytes (no padding bits).
constexpr std::uint32_t kPacked = 1u << 3;
// One buffer per channel.
constexpr std::uint32_t kNonInterleaved = 1u << 5;
} // namespace AudioFormatFlags

// Flags of Apple Lossless: the bit depth of the samples it was made from.
namespace AppleLosslessFormatFlags {
constexpr std::uint32_t k16BitSourceData = 1;
constexpr std::uint32_t k20BitSourceData = 2;
constexpr std::uint32_t k24BitSourceData = 3;
constexpr std::uint32_t k32BitSourceData = 4;
} // namespace AppleLosslessFormatFlags

struct AudioStreamDescription {
	// Frames per second.
	double mSampleRate = 0.0;
	std::uint32_t mFormatID = 0;
	std::uint32_t mFormatFlags = 0;
	// 0 for formats whose packets vary in size.
	std::uint32_t mBytesPerPacket = 0;
	// 0 for formats whose packets vary in frames.
	std::uint32_t mFramesPerPacket = 0;
	// 0 for compressed formats.
	std::uint32_t mBytesPerFrame = 0;
	std::uint32_t mChannelsPerFrame = 0;
	// 0 for compressed formats.
	std::uint32_t mBitsPerChannel = 0;
	std::uint32_t mReserved = 0;

	bool operator==(const AudioStreamDescription&) const = default;
};

// Where one packet of a run lies in the buffer that carries the run.
struct AudioPacketDescription {
	// Bytes from the start of the buffer.
	std::int64_t mStartOffset = 0;
	// Frames of this packet when the format's packets vary in frames, else 0.
	std::uint32_t mVariableFramesInPacket = 0;
	std::uint32_t mDataByteSize = 0;
};

// Bytes of interleaved audio or of packets. The memory belongs to whoever
// filled the record.
struct AudioBuffer {
	std::uint32_t mChannelCount = 0;
	std::uint32_t mByteSize = 0;
	void* mData = nullptr;
};

} // namespace Platform
