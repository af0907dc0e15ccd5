// What the converter asks of the decoder of one input format: take the codec
// configuration, complete the input description, decode packets and hand
// the frames to a sink as interleaved doubles at full scale ±1.0.
#pragma once

#include "AudioConverter.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform {

// Receives decoded frames. The stream's channel count and sample rate may
// change from one call to the next (an MPEG stream may switch rates, an AAC
// stream may start parametric stereo).
class DecodedAudioSink {
public:
	virtual ~DecodedAudioSink() = default;
	[[nodiscard]] virtual AudioConverter::Status takeFrames(const double* samples, std::uint32_t frameCount,
	                                                        std::uint32_t channelCount, double sampleRate) = 0;
};

class AudioPacketDecoder {
public:
	using Status = AudioConverter::Status;

	// The decoder of the input's format; kStatusFormatNotSupported when
	// there is none.
	[[nodiscard]] static Status create(const AudioStreamDescription& input,
	                                   std::unique_ptr<AudioPacketDecoder>& decoder);
	virtual ~AudioPacketDecoder() = default;

	// Takes the codec configuration (see AudioConverter) and restarts.
	// Base: ignored.
	[[nodiscard]] virtual Status setCookie(const std::uint8_t* bytes, std::size_t length);
	// Sets the bytes and frames per packet (and, for CBR formats, per frame)
	// that the format and its configuration give.
	virtual void completeInputDescription(AudioStreamDescription& input) const = 0;
	virtual std::uint32_t getMaximumPacketSize() const = 0;

	// Decodes a run of packets. CBR formats are given packetCount packets of
	// bytes per packet each, one after the other; other formats one packet
	// per call (packetCount 1).
	[[nodiscard]] virtual Status decode(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t packetCount,
	                                    DecodedAudioSink& sink) = 0;
	// The end of the stream: hands over what the decoder still holds. Base:
	// nothing.
	[[nodiscard]] virtual Status drain(DecodedAudioSink& sink);
	// Forgets the state carried from packet to packet.
	virtual void reset() = 0;
};

} // namespace Platform
