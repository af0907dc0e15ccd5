// LinearPCMConverter: turns a stream of linear PCM into linear PCM of another
// kind (see LinearPCMFormat.h: 8-bit signed or offset binary, 16-, 24- or
// 32-bit integers, 32- or 64-bit float, either byte order), interleaved or in
// one buffer per channel on either side, at another sample rate (resampled
// over libsoxr), and from one channel to several.
//
// Channels: equal counts pass channel by channel; a single input channel goes
// to every output channel. Other changes of the count have no defined mix
// and are refused; a channel map chooses, for each output channel, the input
// channel it carries or silence.
//
// The caller pulls, as with AudioConverter: fill asks the input proc for
// frames as it needs them and keeps converted frames that did not fit for the
// next fill. Used by one thread at a time.
#pragma once

#include "AudioConverter.h"
#include "AudioStreamDescription.h"

#include <cstdint>
#include <memory>

namespace Platform {

class LinearPCMConverter {
public:
	using Status = AudioConverter::Status;

	// The scale of the resampling quality: 0 is the quickest filter, 127 the
	// most precise (that of sox's "rate -v").
	static constexpr std::uint32_t kQualityMin = 0;
	static constexpr std::uint32_t kQualityLow = 0x20;
	static constexpr std::uint32_t kQualityMedium = 0x40;
	static constexpr std::uint32_t kQualityHigh = 0x60;
	static constexpr std::uint32_t kQualityMax = 0x7F;

	// The sample rates, in Hz, that either side of a converter may have.
	static constexpr double kMinimumSampleRate = 1000.0;
	static constexpr double kMaximumSampleRate = 768000.0;

	// Asked by fill for about frameCount frames. Sets frameCount to the
	// frames given and, in each of the bufferCount buffers (one for an
	// interleaved input or a single channel, one per channel otherwise),
	// mData and mByteSize to their bytes, which stay valid until the proc is
	// called again or fill returns. Returns 0 (no frame then ends the
	// stream), or any other status, which ends the fill with that status and
	// without ending the stream.
	using InputProc = Status (*)(std::uint32_t& frameCount, AudioBuffer* buffers, std::uint32_t bufferCount,
	                             void* userData);

	// A new converter from input to output, both linear PCM of the kinds
	// above; kStatusFormatNotSupported for any other pair (a kind not read or
	// written here, a rate outside kMinimumSampleRate to kMaximumSampleRate,
	// a change of the channel count other than from one channel). The caller
	// owns the converter.
	[[nodiscard]] static Status create(const AudioStreamDescription& input, const AudioStreamDescription& output,
	                                   std::unique_ptr<LinearPCMConverter>& converter);
	~LinearPCMConverter();
	LinearPCMConverter(const LinearPCMConverter&) = delete;
	LinearPCMConverter& operator=(const LinearPCMConverter&) = delete;

	// The descriptions with their bytes per frame and packet completed.
	const AudioStreamDescription& getCurrentInputDescription() const;
	const AudioStreamDescription& getCurrentOutputDescription() const;
	// The buffers of each side: 1 for interleaved audio or a single channel,
	// else one per channel.
	std::uint32_t getInputBufferCount() const;
	std::uint32_t getOutputBufferCount() const;

	// For each of the channelCount output channels, the input channel it
	// carries, or -1 for silence. kStatusBadPropertyValue, with the map
	// unchanged, for a count other than the output's channels or an input
	// channel that does not exist.
	[[nodiscard]] Status setChannelMap(const std::int32_t* map, std::uint32_t channelCount);
	// kStatusBadPropertyValue above kQualityMax. Holds from the next frames
	// that are resampled after create or reset. Starts at kQualityHigh.
	[[nodiscard]] Status setSampleRateConverterQuality(std::uint32_t quality);
	std::uint32_t getSampleRateConverterQuality() const;

	// Fills the bufferCount output buffers (getOutputBufferCount of them,
	// mByteSize their capacity) with up to frameCount frames and sets
	// frameCount to the frames written and each mByteSize to their bytes.
	// Gives fewer frames than asked with status 0 only at the end of the
	// stream, after which fills give no frame until reset. A status of the
	// input proc ends the fill with the frames written so far;
	// kStatusBadParameter for a wrong buffer count or a buffer without
	// memory, kStatusBadPacketDescription when the proc's buffers hold fewer
	// bytes than the frames it gave.
	[[nodiscard]] Status fill(InputProc inputProc, void* userData, std::uint32_t& frameCount, AudioBuffer* buffers,
	                          std::uint32_t bufferCount);

	// Forgets every frame held and the end of the stream, as before a seek.
	void reset();

private:
	LinearPCMConverter();

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
