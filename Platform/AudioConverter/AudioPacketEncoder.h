// What the converter asks of the encoder of one output format: complete the
// output description, take frames (interleaved doubles at full scale ±1.0)
// and turn them into packets, hand out the codec configuration, and take the
// settings of the formats that have them.
#pragma once

#include "AudioConverter.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Platform {

// The packets an encoder has made that the converter has not handed out
// yet, in order.
class EncodedPacketQueue {
public:
	void push(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t frameCount);
	bool isEmpty() const { return mPackets.empty(); }
	const std::uint8_t* getFrontBytes() const { return mBytes.data() + mStart; }
	std::uint32_t getFrontByteCount() const { return mPackets.front().mByteCount; }
	std::uint32_t getFrontFrameCount() const { return mPackets.front().mFrameCount; }
	void pop();
	void clear();

private:
	struct SPacket {
		std::uint32_t mByteCount;
		std::uint32_t mFrameCount;
	};
	std::vector<std::uint8_t> mBytes;
	std::size_t mStart = 0;
	std::deque<SPacket> mPackets;
};

class AudioPacketEncoder {
public:
	using Status = AudioConverter::Status;

	// The encoder from the input (linear PCM that LinearPCMFormat reads) to
	// the output's format; kStatusFormatNotSupported when there is none for
	// the pair.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<AudioPacketEncoder>& encoder);
	virtual ~AudioPacketEncoder() = default;

	// Sets the bytes and frames per packet (0 where they vary), bytes per
	// frame and bits per channel (0 for compressed formats) and the flags.
	virtual void completeOutputDescription(AudioStreamDescription& output) const = 0;
	virtual std::uint32_t getMaximumPacketSize() const = 0;

	// Takes frameCount frames of the input's channels; every packet they
	// complete goes to the queue.
	[[nodiscard]] virtual Status encode(const double* samples, std::uint32_t frameCount, EncodedPacketQueue& queue) = 0;
	// The end of the stream: the frames held go out, in a last packet padded
	// with silence where the format's packets are of one size.
	[[nodiscard]] virtual Status finish(EncodedPacketQueue& queue) = 0;
	// Starts a new stream.
	virtual void reset() = 0;

	// The codec configuration that a file stores with the packets. Base:
	// none (empty).
	[[nodiscard]] virtual Status getCookie(std::vector<std::uint8_t>& cookie);
	// Settings (see AudioConverter). Base: kStatusPropertyNotSupported.
	[[nodiscard]] virtual Status setBitRate(std::uint32_t bitRate);
	[[nodiscard]] virtual Status setBitRateControlMode(std::uint32_t mode);
	[[nodiscard]] virtual Status setQuality(std::uint32_t quality);
	// The places of the input's channels (see AudioConverter). Base: 0 for
	// 0 (the format's own layout), kStatusPropertyNotSupported for any other.
	[[nodiscard]] virtual Status setChannelMask(std::uint64_t mask);

protected:
	// The description of a compressed format whose packets vary in size
	// and hold framesPerPacket frames each: no bytes per packet or frame,
	// no bits per channel.
	static void describeCompressedPackets(AudioStreamDescription& output, std::uint32_t formatFlags,
	                                      std::uint32_t framesPerPacket);
};

} // namespace Platform
