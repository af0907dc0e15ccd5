/*
 * Converts between linear PCM and a packet format in one direction only: decoding packets into
 * PCM, with channel mixing and resampling, or encoding PCM into packets. create picks the
 * direction from the input's format and builds an Internals that holds either a decoder or an
 * encoder. fill pulls input through the caller's input proc until the output buffer is full or the
 * stream has ended. Decoded frames wait in mPending, and encoded packets wait in mEncodedPackets,
 * so nothing is lost between fill calls. reset drops that state so a new stream can start.
 */
#include "AudioConverter.h"

#include "AudioPacketDecoder.h"
#include "AudioPacketEncoder.h"
#include "FFmpegAudioDecoder.h"
#include "LinearPCMFormat.h"
#include "SampleRateConverter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

// Sample rates a description may state.
constexpr double kMinSampleRate = 1000.0;
// sIsValidRate accepts rates from 1000 to 768000 Hz. Decoding checks both the input and the output
// rate against it; encoding checks only the input, since its output must match it.
constexpr double kMaxSampleRate = 768000.0;
// A stream that decodes at a rate this far from the one described is taken
// for damaged: the resampling would multiply the frames beyond reason.
constexpr double kMaxRateRatio = 16.0;
// Bounds the channels of a decoding input in create and of each decoded block in takeFrames. It is
// separate from any encoder's own limit.
constexpr std::uint32_t kMaxChannels = 64;

bool sIsValidRate(double sampleRate) {
	return (sampleRate >= kMinSampleRate) && (sampleRate <= kMaxSampleRate);
}

} // namespace

// The decoder hands its frames back through takeFrames on this object, since decode and drain are
// passed *this.
struct AudioConverter::Internals : DecodedAudioSink {
	AudioStreamDescription mInput;
	AudioStreamDescription mOutput;
	// One of the two: decoding into linear PCM, or encoding from it.
	std::unique_ptr<AudioPacketDecoder> mDecoder;
	// create sets exactly one of the two, and most methods branch on whether mEncoder is present.
	std::unique_ptr<AudioPacketEncoder> mEncoder;
	// Encoding: the packets made and not yet handed out, and the input
	// frames as doubles.
	EncodedPacketQueue mEncodedPackets;
	std::vector<double> mInputSamples;
	// Present while the decoded rate differs from the output's.
	std::unique_ptr<SampleRateConverter> mResampler;

	// Frames in the output's channels and rate, waiting to be written:
	// mPending[mPendingStart...] in samples.
	std::vector<double> mPending;
	// Counted in samples, not frames. fill advances it as it writes and compacts mPending once
	// more than half has been consumed.
	std::size_t mPendingStart = 0;
	// Scratch buffer that mix reuses across calls.
	std::vector<double> mMixed;
	// The input proc ended the stream and the decoder and resampler (or the
	// encoder) have given what they held.
	bool mEnded = false;
	// The converter, handed to the input proc.
	AudioConverter* mOwner = nullptr;

	// mPending holds only whole frames, because everything appended has already been mixed to the
	// output's channel count.
	std::size_t getPendingFrameCount() const { return (mPending.size() - mPendingStart) / mOutput.mChannelsPerFrame; }

	void dropPending() {
		mPending.clear();
		mPendingStart = 0;
	}

	// Mixes the decoded channels to the output's: equal counts pass, one
	// channel goes to every output channel, every channel is averaged into
	// one, and otherwise the first channels are kept and missing ones are
	// silent.
	void mix(const double* samples, std::uint32_t frameCount, std::uint32_t channelCount) {
		// Missing output channels stay 0.0 from this assign. For example, 2 channels mixed to 6
		// copies the first two and leaves four channels silent.
		std::uint32_t outputChannels = mOutput.mChannelsPerFrame;
		mMixed.assign(std::size_t(frameCount) * outputChannels, 0.0);
		for (std::size_t frame = 0; frame < frameCount; frame++) {
			const double* in = samples + (frame * channelCount);
			double* out = mMixed.data() + (frame * outputChannels);
			// A mono input is checked first, so it fills every output channel. mix is only called
			// when the counts differ.
			if (channelCount == 1) {
				std::fill(out, out + outputChannels, in[0]);
			} else if (outputChannels == 1) {
				double sum = 0.0;
				for (std::uint32_t channel = 0; channel < channelCount; channel++)
					sum += in[channel];
				out[0] = sum / channelCount;
			} else {
				std::copy(in, in + std::min(channelCount, outputChannels), out);
			}
		}
	}

	Status takeFrames(const double* samples, std::uint32_t frameCount, std::uint32_t channelCount,
	                  double sampleRate) override {
		// The !(x > 0) form also rejects NaN. The ratio test compares the larger rate with the
		// smaller: a decoded 2000 Hz against a 48000 Hz output gives 24, which is over 16, so the
		// block is refused.
		if ((channelCount == 0) || (channelCount > kMaxChannels) || !(sampleRate > 0.0) ||
		    (std::max(sampleRate, mOutput.mSampleRate) / std::min(sampleRate, mOutput.mSampleRate) > kMaxRateRatio))
			return kStatusBadPacket;
		const double* frames = samples;
		if (channelCount != mOutput.mChannelsPerFrame) {
			mix(samples, frameCount, channelCount);
			frames = mMixed.data();
		}
		// A resampler left over from an earlier rate is flushed first, so its held frames reach
		// mPending before these and the frames stay in order.
		if (sampleRate == mOutput.mSampleRate) {
			Status status = finishResampling();
			if (status != 0)
				return status;
			mPending.insert(mPending.end(), frames, frames + (std::size_t(frameCount) * mOutput.mChannelsPerFrame));
			return 0;
		}
		// If the decoded rate changes mid-stream, the old resampler's tail is flushed and a new
		// one is built for the new rate.
		if (mResampler && (mResampler->getInputRate() != sampleRate)) {
			Status status = finishResampling();
			if (status != 0)
				return status;
		}
		if (!mResampler) {
			Status status =
			    SampleRateConverter::create(sampleRate, mOutput.mSampleRate, mOutput.mChannelsPerFrame, mResampler);
			if (status != 0)
				return status;
		}
		// The resampler appends its output frames to mPending.
		return mResampler->process(frames, frameCount, mPending);
	}

	// The frames the resampler holds, when there is one; it is then gone.
	Status finishResampling() {
		if (!mResampler)
			return 0;
		// The resampler is discarded even when flush fails, so the next call starts fresh.
		Status status = mResampler->flush(mPending);
		mResampler.reset();
		return status;
	}

	// mEnded is set before draining, so fill makes no further calls to the input proc. The
	// decoder's failure takes precedence over the resampler's.
	Status endStream() {
		mEnded = true;
		Status status = mDecoder->drain(*this);
		Status resamplerStatus = finishResampling();
		return (status != 0) ? status : resamplerStatus;
	}

	// Encodes the frames the input proc gave.
	Status encodeInput(std::uint32_t frameCount, const AudioBuffer& buffer) {
		std::uint32_t bytesPerFrame = mInput.mBytesPerFrame;
		// Checks that the buffer really holds the frames the proc reported. For example, 4096
		// stereo frames of 32-bit samples need 32768 bytes.
		if ((frameCount > buffer.mByteSize / bytesPerFrame) || ((buffer.mData == nullptr) && (frameCount > 0)))
			return kStatusBadPacketDescription;
		std::size_t sampleCount = std::size_t(frameCount) * mInput.mChannelsPerFrame;
		mInputSamples.resize(sampleCount);
		LinearPCMFormat::sRead(mInput, static_cast<const std::uint8_t*>(buffer.mData), sampleCount,
		                       mInputSamples.data());
		return mEncoder->encode(mInputSamples.data(), frameCount, mEncodedPackets);
	}

	Status fillEncoded(InputProc inputProc, void* userData, std::uint32_t& packetCount, AudioBuffer& output,
	                   AudioPacketDescription* outputPacketDescriptions) {
		// packetCount and output.mByteSize are both in and out: they give the request and the
		// capacity, then report what was written. They are zeroed first, so an early failure
		// reports nothing written.
		std::uint32_t packetsWanted = packetCount;
		std::uint32_t capacity = output.mByteSize;
		packetCount = 0;
		output.mByteSize = 0;
		if (((output.mData == nullptr) && (capacity > 0)) || (inputProc == nullptr))
			return kStatusBadParameter;
		auto* outputBytes = static_cast<std::uint8_t*>(output.mData);
		std::uint32_t framesPerPacket = mOutput.mFramesPerPacket;
		std::uint32_t written = 0;
		std::uint32_t byteCount = 0;
		Status status = 0;
		while (written < packetsWanted) {
			if (!mEncodedPackets.isEmpty()) {
				std::uint32_t size = mEncodedPackets.getFrontByteCount();
				// byteCount only ever grows by sizes that fit, so capacity - byteCount cannot
				// wrap.
				if (size > capacity - byteCount) {
					// A packet is never cut: it waits for the next fill,
					// unless no packet at all fits this buffer.
					if (written == 0)
						status = kStatusBadParameter;
					break;
				}
				std::uint32_t frames = mEncodedPackets.getFrontFrameCount();
				std::copy(mEncodedPackets.getFrontBytes(), mEncodedPackets.getFrontBytes() + size,
				          outputBytes + byteCount);
				// The offset is within this output buffer. A full packet states 0 frames, meaning
				// the format's frames per packet; a short last packet states its real count.
				if (outputPacketDescriptions != nullptr)
					outputPacketDescriptions[written] = {std::int64_t(byteCount),
					                                     (frames != framesPerPacket) ? frames : 0, size};
				mEncodedPackets.pop();
				byteCount += size;
				written++;
				continue;
			}
			if (mEnded)
				break;
			// Asks for enough frames to make the remaining packets. For example, 3 wanted, 1
			// written and 4096 frames per packet gives 8192. The max guards against a format
			// stating 0 frames per packet, and the result is clamped to 32 bits.
			std::uint64_t framesWanted =
			    std::uint64_t(packetsWanted - written) * std::max<std::uint32_t>(framesPerPacket, 1);
			std::uint32_t inputFrames = std::uint32_t(std::min<std::uint64_t>(framesWanted, 0xFFFFFFFFu));
			AudioBuffer input{mInput.mChannelsPerFrame, 0, nullptr};
			// The proc replaces inputFrames with the count it actually supplied.
			status = inputProc(*mOwner, inputFrames, input, nullptr, userData);
			if (status != 0)
				break;
			// Zero frames ends the stream. finish queues the short last packet, and the loop goes
			// on to hand out packets that are already queued.
			if (inputFrames == 0) {
				mEnded = true;
				status = mEncoder->finish(mEncodedPackets);
			} else {
				status = encodeInput(inputFrames, input);
			}
			if (status != 0)
				break;
		}
		packetCount = written;
		output.mByteSize = byteCount;
		return status;
	}

	// Decodes what the input proc gave.
	Status decodeInput(std::uint32_t packetCount, const AudioBuffer& buffer,
	                   const AudioPacketDescription* descriptions) {
		// A null buffer is accepted only when it is also empty.
		const auto* bytes = static_cast<const std::uint8_t*>(buffer.mData);
		std::uint32_t byteCount = buffer.mByteSize;
		if ((bytes == nullptr) && (byteCount > 0))
			return kStatusBadPacketDescription;
		std::uint32_t bytesPerPacket = mInput.mBytesPerPacket;
		if (bytesPerPacket > 0) {
			// Packets of one size, one after the other; bytes beyond the
			// last whole packet are not looked at.
			if (packetCount > byteCount / bytesPerPacket)
				return kStatusBadPacketDescription;
			// Only the whole packets that were requested are passed on, as a single block of
			// packetCount * bytesPerPacket bytes.
			return mDecoder->decode(bytes, packetCount * bytesPerPacket, packetCount, *this);
		}
		if (descriptions == nullptr) {
			if (packetCount != 1)
				return kStatusBadPacketDescription;
			return mDecoder->decode(bytes, byteCount, 1, *this);
		}
		for (std::uint32_t packet = 0; packet < packetCount; packet++) {
			const AudioPacketDescription& description = descriptions[packet];
			// The size is compared against the room left after the offset, not offset + size, so
			// the check cannot overflow.
			if ((description.mStartOffset < 0) || (std::uint64_t(description.mStartOffset) > byteCount) ||
			    (description.mDataByteSize > byteCount - std::uint64_t(description.mStartOffset)))
				return kStatusBadPacketDescription;
			Status status = mDecoder->decode(bytes + description.mStartOffset, description.mDataByteSize, 1, *this);
			if (status != 0)
				return status;
		}
		return 0;
	}
};

// mOwner lets fillEncoded pass the converter itself to the input proc.
AudioConverter::AudioConverter() : mInternals(new Internals) {
	mInternals->mOwner = this;
}

AudioConverter::~AudioConverter() = default;

AudioConverter::Status AudioConverter::create(const AudioStreamDescription& input, const AudioStreamDescription& output,
                                              std::unique_ptr<AudioConverter>& converter) {
	// A linear PCM input means encoding; any other input is decoded into linear PCM.
	if (input.mFormatID == AudioFormat::kLinearPCM)
		return createEncoder(input, output, converter);
	// Decoding into linear PCM.
	if (!LinearPCMFormat::sIsSupported(output) || !sIsValidRate(input.mSampleRate) ||
	    !sIsValidRate(output.mSampleRate) || (input.mChannelsPerFrame == 0) || (input.mChannelsPerFrame > kMaxChannels))
		return kStatusFormatNotSupported;

	std::unique_ptr<AudioConverter> made(new AudioConverter);
	Internals& internals = *made->mInternals;
	// On failure, made is destroyed and converter is left untouched.
	Status status = AudioPacketDecoder::create(input, internals.mDecoder);
	if (status != 0)
		return status;
	internals.mInput = input;
	// The decoder fills in fields of the input description that the caller may have left open.
	internals.mDecoder->completeInputDescription(internals.mInput);
	internals.mOutput = output;
	LinearPCMFormat::sComplete(internals.mOutput);
	converter = std::move(made);
	return 0;
}

AudioConverter::Status AudioConverter::createEncoder(const AudioStreamDescription& input,
                                                     const AudioStreamDescription& output,
                                                     std::unique_ptr<AudioConverter>& converter) {
	// Encoding keeps the rate and the channels.
	if (!LinearPCMFormat::sIsSupported(input) || !sIsValidRate(input.mSampleRate) ||
	    (output.mSampleRate != input.mSampleRate) || (output.mChannelsPerFrame != input.mChannelsPerFrame))
		return kStatusFormatNotSupported;
	std::unique_ptr<AudioConverter> made(new AudioConverter);
	Internals& internals = *made->mInternals;
	internals.mInput = input;
	LinearPCMFormat::sComplete(internals.mInput);
	Status status = AudioPacketEncoder::create(internals.mInput, output, internals.mEncoder);
	if (status != 0)
		return status;
	internals.mOutput = output;
	// mReserved is zeroed before the encoder completes the output description.
	internals.mOutput.mReserved = 0;
	internals.mEncoder->completeOutputDescription(internals.mOutput);
	converter = std::move(made);
	return 0;
}

AudioConverter::Status AudioConverter::setDecompressionCookie(const void* bytes, std::size_t length) {
	Internals& internals = *mInternals;
	// Cookies apply only to decoding.
	if (!internals.mDecoder)
		return kStatusPropertyNotSupported;
	if ((bytes == nullptr) && (length > 0))
		return kStatusBadParameter;
	// Resetting first drops frames decoded under the previous configuration.
	reset();
	Status status = internals.mDecoder->setCookie(static_cast<const std::uint8_t*>(bytes), length);
	// The input description is refreshed even when setCookie fails.
	internals.mDecoder->completeInputDescription(internals.mInput);
	return status;
}

const AudioStreamDescription& AudioConverter::getCurrentInputDescription() const {
	return mInternals->mInput;
}

const AudioStreamDescription& AudioConverter::getCurrentOutputDescription() const {
	return mInternals->mOutput;
}

std::uint32_t AudioConverter::getMaximumInputPacketSize() const {
	// When encoding, the input is PCM, so its packet size is fixed. When decoding, the decoder
	// gives the bound for its packets.
	if (mInternals->mEncoder)
		return mInternals->mInput.mBytesPerPacket;
	return mInternals->mDecoder->getMaximumPacketSize();
}

std::uint32_t AudioConverter::getMaximumOutputPacketSize() const {
	// The mirror image of the input case: the encoder bounds its packets, while PCM output has a
	// fixed size.
	if (mInternals->mEncoder)
		return mInternals->mEncoder->getMaximumPacketSize();
	return mInternals->mOutput.mBytesPerPacket;
}

AudioConverter::Status AudioConverter::getCompressionCookieSize(std::size_t& size) {
	std::vector<std::uint8_t> cookie;
	// The size comes from building the whole cookie, and any status is passed through.
	Status status = getCompressionCookie(cookie);
	size = cookie.size();
	return status;
}

AudioConverter::Status AudioConverter::getCompressionCookie(std::vector<std::uint8_t>& cookie) {
	cookie.clear();
	if (!mInternals->mEncoder)
		return kStatusPropertyNotSupported;
	return mInternals->mEncoder->getCookie(cookie);
}

AudioConverter::Status AudioConverter::setEncodeBitRate(std::uint32_t bitRate) {
	return mInternals->mEncoder ? mInternals->mEncoder->setBitRate(bitRate) : kStatusPropertyNotSupported;
}

AudioConverter::Status AudioConverter::setBitRateControlMode(std::uint32_t mode) {
	return mInternals->mEncoder ? mInternals->mEncoder->setBitRateControlMode(mode) : kStatusPropertyNotSupported;
}

AudioConverter::Status AudioConverter::setCodecQuality(std::uint32_t quality) {
	return mInternals->mEncoder ? mInternals->mEncoder->setQuality(quality) : kStatusPropertyNotSupported;
}

AudioConverter::Status AudioConverter::setInputChannelMask(std::uint64_t mask) {
	return mInternals->mEncoder ? mInternals->mEncoder->setChannelMask(mask) : kStatusPropertyNotSupported;
}

bool AudioConverter::sEncodesChannelMask(std::uint32_t formatID, double sampleRate, std::uint64_t mask) {
	// A mask of 0 is accepted without building a converter.
	if (mask == 0)
		return true;
	AudioStreamDescription input;
	input.mSampleRate = sampleRate;
	input.mFormatID = AudioFormat::kLinearPCM;
	input.mFormatFlags = AudioFormatFlags::kFloat | AudioFormatFlags::kPacked;
	input.mBitsPerChannel = 32;
	// One channel per set bit of the mask; for example, 0x3F gives 6 channels.
	input.mChannelsPerFrame = std::uint32_t(std::popcount(mask));
	input.mFramesPerPacket = 1;
	input.mBytesPerFrame = input.mChannelsPerFrame * sizeof(float);
	input.mBytesPerPacket = input.mBytesPerFrame;
	AudioStreamDescription output;
	output.mSampleRate = sampleRate;
	output.mFormatID = formatID;
	output.mChannelsPerFrame = input.mChannelsPerFrame;
	std::unique_ptr<AudioConverter> converter;
	// A throwaway converter from float PCM to the format. A refusal at any step means the mask is
	// not supported.
	if ((create(input, output, converter) != 0) || (converter->setInputChannelMask(mask) != 0))
		return false;
	// The encoder's stream must describe the channels at those places: some
	// of libavcodec's program configurations put the LFE channel in a
	// full-range element or a pair of the front at the sides.
	std::vector<std::uint8_t> cookie;
	if (converter->getCompressionCookie(cookie) != 0)
		return false;
	return sGetDecodedChannelMask(formatID, cookie.data(), cookie.size()) == mask;
}

std::uint64_t AudioConverter::sGetDecodedChannelMask(std::uint32_t formatID, const void* cookie, std::size_t length) {
	return (cookie != nullptr)
	           ? FFmpegAudioDecoder::sGetChannelMask(formatID, static_cast<const std::uint8_t*>(cookie), length)
	           : 0;
}

std::uint32_t AudioConverter::sGetDecodedChannelCount(std::uint32_t formatID, const void* cookie,
                                                     std::size_t length) {
	return (cookie != nullptr)
	           ? FFmpegAudioDecoder::sGetProgramChannelCount(formatID, static_cast<const std::uint8_t*>(cookie), length)
	           : 0;
}

AudioConverter::Status AudioConverter::fill(InputProc inputProc, void* userData, std::uint32_t& packetCount,
                                            AudioBuffer& output, AudioPacketDescription* outputPacketDescriptions) {
	Internals& internals = *mInternals;
	if (internals.mEncoder)
		return internals.fillEncoded(inputProc, userData, packetCount, output, outputPacketDescriptions);
	std::uint32_t bytesPerFrame = internals.mOutput.mBytesPerFrame;
	std::uint32_t channelCount = internals.mOutput.mChannelsPerFrame;
	// For PCM output, packetCount counts frames, capped by the buffer. For example, 1024 requested
	// with 2048 bytes of 4-byte frames gives 512.
	std::uint32_t framesWanted = std::min(packetCount, output.mByteSize / bytesPerFrame);
	packetCount = 0;
	output.mByteSize = 0;
	if (((output.mData == nullptr) && (framesWanted > 0)) || (inputProc == nullptr))
		return kStatusBadParameter;
	auto* outputBytes = static_cast<std::uint8_t*>(output.mData);

	bool variablePackets = internals.mInput.mBytesPerPacket == 0;
	// Guards against formats that state 0 frames per packet.
	std::uint32_t framesPerPacket = std::max<std::uint32_t>(internals.mInput.mFramesPerPacket, 1);
	std::uint32_t written = 0;
	Status status = 0;
	while (written < framesWanted) {
		std::size_t pending = internals.getPendingFrameCount();
		// Frames already decoded are written before any new input is requested.
		if (pending > 0) {
			std::uint32_t count = std::uint32_t(std::min<std::size_t>(pending, framesWanted - written));
			LinearPCMFormat::sWrite(internals.mOutput, internals.mPending.data() + internals.mPendingStart,
			                        std::size_t(count) * channelCount,
			                        outputBytes + (std::size_t(written) * bytesPerFrame));
			internals.mPendingStart += std::size_t(count) * channelCount;
			written += count;
			continue;
		}
		// Everything pending has been written, so the buffer is emptied rather than left to grow.
		internals.dropPending();
		if (internals.mEnded)
			break;

		// At least one packet is requested. For example, 1000 frames wanted with 1024-frame
		// packets gives 0, which is raised to 1.
		std::uint32_t inputPackets = std::max<std::uint32_t>((framesWanted - written) / framesPerPacket, 1);
		AudioBuffer input{internals.mInput.mChannelsPerFrame, 0, nullptr};
		const AudioPacketDescription* descriptions = nullptr;
		// Packet descriptions are only asked for when the input's packets vary in size.
		status = inputProc(*this, inputPackets, input, variablePackets ? &descriptions : nullptr, userData);
		if (status != 0)
			break;
		// The proc returning 0 packets ends the stream: what the decoder and resampler still hold
		// is drained into mPending, and the loop then writes it out.
		status = (inputPackets == 0) ? internals.endStream() : internals.decodeInput(inputPackets, input, descriptions);
		if (status != 0)
			break;
	}
	// Written frames may leave the front of the queue unused for long.
	if (internals.mPendingStart > internals.mPending.size() / 2) {
		internals.mPending.erase(internals.mPending.begin(),
		                         internals.mPending.begin() + std::ptrdiff_t(internals.mPendingStart));
		internals.mPendingStart = 0;
	}
	packetCount = written;
	// Every frame written here is whole, so the byte size is exact.
	output.mByteSize = written * bytesPerFrame;
	return status;
}

void AudioConverter::reset() {
	Internals& internals = *mInternals;
	internals.mEnded = false;
	// Encoding keeps its encoder and only discards its state and any packets not yet handed out.
	if (internals.mEncoder) {
		internals.mEncoder->reset();
		internals.mEncodedPackets.clear();
		return;
	}
	// The resampler is discarded, and the next decoded block builds a new one if its rate differs
	// from the output's.
	internals.mDecoder->reset();
	internals.mResampler.reset();
	internals.dropPending();
	internals.mEnded = false;
}

} // namespace Platform
