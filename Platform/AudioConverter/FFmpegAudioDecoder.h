// FFmpegAudioDecoder: the formats that libavcodec decodes for the converter:
// AAC (Low Complexity and Low Delay, with SBR and PS), Apple Lossless, MPEG
// audio layers I to III (the decoder chosen by each frame's header),
// QDesign Music 2 and QCELP.
//
// Channels come out in the order of the stream itself (for AAC and Apple
// Lossless centre first: C L R Ls Rs LFE), which is the order the channel
// layouts of these formats name, not libavcodec's own order. AAC channels
// that a program configuration element describes come out in that order
// too, by the roles the element gives them, where libavcodec names no
// layout for them.
#pragma once

#include "AudioPacketDecoder.h"

namespace Platform {

class FFmpegAudioDecoder : public AudioPacketDecoder {
public:
	// Whether the format is one of those above.
	static bool sDecodes(std::uint32_t formatID);
	// The places of the channels decoded for the configuration (see
	// AudioConverter::sGetDecodedChannelMask).
	static std::uint64_t sGetChannelMask(std::uint32_t formatID, const std::uint8_t* bytes, std::size_t length);
	// The channels of the configuration's program configuration element
	// (see AudioConverter::sGetDecodedChannelCount).
	static std::uint32_t sGetProgramChannelCount(std::uint32_t formatID, const std::uint8_t* bytes,
	                                             std::size_t length);

	explicit FFmpegAudioDecoder(const AudioStreamDescription& input);
	~FFmpegAudioDecoder() override;

	// kStatusBadCookie when the configuration cannot be read or the decoder
	// refuses it; kStatusCodecFailure when no decoder can be made.
	[[nodiscard]] Status setCookie(const std::uint8_t* bytes, std::size_t length) override;
	void completeInputDescription(AudioStreamDescription& input) const override;
	std::uint32_t getMaximumPacketSize() const override;
	// kStatusBadPacket for a packet the decoder rejects or an MPEG packet
	// without a frame header; kStatusBadCookie when the format needs a
	// configuration and none was given.
	[[nodiscard]] Status decode(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t packetCount,
	                            DecodedAudioSink& sink) override;
	[[nodiscard]] Status drain(DecodedAudioSink& sink) override;
	void reset() override;

private:
	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
