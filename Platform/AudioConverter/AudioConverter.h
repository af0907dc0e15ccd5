// Platform::AudioConverter: turns a stream of one audio format into another.
// It decodes packets of AAC (Low Complexity and Low Delay), Apple Lossless,
// MPEG audio layers I to III, QDesign Music 2, QCELP, IMA4, A-law and µ-law
// into interleaved linear PCM (32- or 64-bit float, or 16-, 24- or 32-bit
// integers, in either byte order). When the decoded stream's channel count or
// sample rate differs from the output description, the frames are mixed to
// the output's channels and resampled to its rate, so what comes out is
// always what the output description says.
//
// It also encodes such linear PCM into AAC Low Complexity and Low Delay,
// Apple Lossless, IMA4, A-law and µ-law at the input's own rate and channels
// (see FFmpegAudioEncoder.h, AACLowDelayEncoder.h, IMA4AudioEncoder.h and
// G711AudioEncoder.h for what each takes).
//
// The caller pulls: fill asks the caller's input proc for packets (frames,
// when encoding) as it needs them and converts them into the output buffer.
// The converter keeps decoded frames or encoded packets that did not fit for
// the next fill.
//
// A converter is used by one thread at a time. Packets are outside data: a
// damaged packet or codec configuration gives a status, never a crash.
#pragma once

#include "AudioStreamDescription.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class AudioConverter {
public:
	// 0 for success, else one of the codes below or a code that an input
	// proc returned. Every code is four printable characters, so that it
	// reads as text where it is logged.
	using Status = std::int32_t;

	// The pair of descriptions cannot be converted (an encoding that is not
	// decoded, an output that is not linear PCM of a kind written here, no
	// channels, a sample rate out of range).
	static constexpr Status kStatusFormatNotSupported = Status(sAudioCode("fmt!"));
	// The codec configuration ("magic cookie") is missing or cannot be read.
	static constexpr Status kStatusBadCookie = Status(sAudioCode("ckie"));
	// The decoder rejected a packet.
	static constexpr Status kStatusBadPacket = Status(sAudioCode("pkt!"));
	// Packet descriptions that do not fit the buffer they describe, or that
	// are missing where the format needs them.
	static constexpr Status kStatusBadPacketDescription = Status(sAudioCode("pkd!"));
	// A decoder or resampler of the library below could not be made or run.
	static constexpr Status kStatusCodecFailure = Status(sAudioCode("cod!"));
	// A call without the buffer or proc it needs, or an output buffer too
	// small for the next encoded packet.
	static constexpr Status kStatusBadParameter = Status(sAudioCode("prm!"));
	// A property that this conversion does not have.
	static constexpr Status kStatusPropertyNotSupported = Status(sAudioCode("prop"));
	// A property value out of the range the format allows.
	static constexpr Status kStatusBadPropertyValue = Status(sAudioCode("!val"));
	// An encoder setting given after the encoder has started.
	static constexpr Status kStatusEncodingStarted = Status(sAudioCode("!stt"));
	// Returned by an input proc that has no packet at the moment but whose
	// stream has not ended: fill stops and hands back what it has.
	static constexpr Status kStatusNoInputNow = Status(sAudioCode("depl"));

	// Asked by fill for about packetCount packets (a hint). Sets packetCount
	// to the packets given (frames, for linear PCM) and buffer.mData and
	// buffer.mByteSize to their bytes, which must stay valid until the proc
	// is called again or fill returns. For formats whose packets vary in
	// size, packetDescriptions is not null and the proc points *packetDescriptions at one description per
	// packet (or at null for a single packet that fills the buffer). Returns
	// 0 (no packet then means the end of the stream), or any other status,
	// which ends the fill with that status and without ending the stream.
	using InputProc = Status (*)(AudioConverter& converter, std::uint32_t& packetCount, AudioBuffer& buffer,
	                             const AudioPacketDescription** packetDescriptions, void* userData);

	// A new converter from input to output; kStatusFormatNotSupported when
	// there is none for the pair. The caller owns the converter.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<AudioConverter>& converter);
	~AudioConverter();
	AudioConverter(const AudioConverter&) = delete;
	AudioConverter& operator=(const AudioConverter&) = delete;

	// The codec configuration of the input stream, in any of the forms that
	// files store it in: for AAC an MPEG-4 ES descriptor, an 'esds' box, a
	// QuickTime 'frma' chain or the bare AudioSpecificConfig; for Apple
	// Lossless the 24-byte configuration, its 'alac' box or a 'frma' chain;
	// for QDesign Music 2 the 'frma' chain with its 'QDCA' box. Formats
	// without configuration ignore it. The decoder restarts with it.
	// kStatusBadCookie when it cannot be read; kStatusPropertyNotSupported
	// when encoding.
	[[nodiscard]] Status setDecompressionCookie(const void* bytes, std::size_t length);

	// The descriptions as the converter completed them: bytes and frames per
	// packet of the input format (from its configuration where it has one;
	// 0 where they vary), bytes per frame and packet of the output.
	const AudioStreamDescription& getCurrentInputDescription() const;
	const AudioStreamDescription& getCurrentOutputDescription() const;
	// The largest packet of the input and of the output, in bytes.
	std::uint32_t getMaximumInputPacketSize() const;
	std::uint32_t getMaximumOutputPacketSize() const;

	// Encoding only. The codec configuration of the output stream, which a
	// file stores with its packets: for AAC an MPEG-4 ES descriptor (tag 3),
	// for Apple Lossless its 'frma' chain ('frma', 'alac', terminator); empty
	// for the formats without one. Its bit rates and sizes are those of the
	// packets made so far, so it is best asked for at the end of the stream.
	// kStatusPropertyNotSupported when decoding; kStatusCodecFailure when
	// the encoder cannot be made.
	[[nodiscard]] Status getCompressionCookieSize(std::size_t& size);
	[[nodiscard]] Status getCompressionCookie(std::vector<std::uint8_t>& cookie);
	// Encoding AAC (Low Complexity or Low Delay) only, before the first fill
	// and the first cookie: the bit rate in bits per second (0xFFFFFFFF: the
	// encoder's own choice), the bit-rate control mode (0 constant, 1 long-term average, 2 variable
	// constrained, 3 variable) and the codec quality (0 to 127: speed
	// against care). kStatusPropertyNotSupported for other formats,
	// kStatusEncodingStarted once started, kStatusBadPropertyValue for a
	// value out of range.
	[[nodiscard]] Status setEncodeBitRate(std::uint32_t bitRate);
	[[nodiscard]] Status setBitRateControlMode(std::uint32_t mode);
	[[nodiscard]] Status setCodecQuality(std::uint32_t quality);

	// Encoding only, before the first fill and the first cookie: the layout
	// of the input's channels, where their count leaves a choice, by the
	// places of its channels as the bits of a WAVE channel mask, the
	// channels coming in the stream's element order (the centre, the pair
	// beside it, the front, side and back pairs, the back centre, the LFE);
	// 0 is the format's own layout for the count (for AAC 5.1 as
	// C L R Ls Rs LFE, eight channels as 7.1, C Lc Rc L R Ls Rs LFE). Only
	// AAC Low Complexity takes another mask, describing the channels in a
	// program configuration element, where its encoder knows the layout.
	// kStatusPropertyNotSupported for a layout the format does not write,
	// kStatusBadPropertyValue for one of another channel count,
	// kStatusEncodingStarted once started, kStatusFormatNotSupported when
	// the encoder cannot be made with it.
	[[nodiscard]] Status setInputChannelMask(std::uint64_t mask);
	// Whether the format's encoder takes the channel mask (as
	// setInputChannelMask) at the rate.
	static bool sEncodesChannelMask(std::uint32_t formatID, double sampleRate, std::uint64_t mask);
	// The places of the channels, as a WAVE channel mask, of an AAC stream
	// whose program configuration element describes them (the decoder
	// delivers them in the stream's element order); 0 for any other stream.
	static std::uint64_t sGetDecodedChannelMask(std::uint32_t formatID, const void* cookie, std::size_t length);
	// The number of channels an AAC stream's program configuration element
	// decodes to (the configuration in any of the forms
	// setDecompressionCookie takes), whatever places its elements have; 0
	// for a stream of another channel configuration and any other stream.
	static std::uint32_t sGetDecodedChannelCount(std::uint32_t formatID, const void* cookie, std::size_t length);

	// Fills the output buffer with up to packetCount packets (frames, for
	// linear PCM) and sets packetCount to those written and output.mByteSize
	// to their bytes. Returns 0 with fewer packets than asked only at the end
	// of the stream; once the input proc has ended the stream and everything
	// converted has been handed out, fills give no packet until reset. A
	// status of the input proc, the decoder or the encoder ends the fill with
	// the packets written so far. outputPacketDescriptions, for compressed
	// output, gets one description per packet written (may be null).
	[[nodiscard]] Status fill(InputProc inputProc, void* userData, std::uint32_t& packetCount, AudioBuffer& output,
	                          AudioPacketDescription* outputPacketDescriptions);

	// Forgets every packet and frame held and the end of the stream, as
	// before a seek.
	void reset();

private:
	AudioConverter();
	[[nodiscard]] static Status createEncoder(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                          std::unique_ptr<AudioConverter>& converter);

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
