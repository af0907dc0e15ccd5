/*
 * Gathers interleaved frames, rounded to 16 bits, until a packet's 64 are in hand, then encodes
 * each channel into its own 34-byte block. Each block holds a 2-byte big-endian header with the
 * channel's state at the start of the block, then 32 bytes of paired 4-bit codes. The channel
 * states in mChannels run on across packets, and only reset clears them. finish pads a partial
 * packet with zeros, so every packet pushed covers 64 frames.
 */
#include "IMA4AudioEncoder.h"

#include "PCMSampleConversion.h"

#include <algorithm>

namespace Platform {

namespace {

// The header keeps the predictor's top nine bits; the low seven hold the
// step index.
constexpr std::uint32_t kPredictorMask = 0xFF80;
constexpr std::uint32_t kHeaderByteCount = 2;

} // namespace

IMA4AudioEncoder::IMA4AudioEncoder(std::uint32_t channelCount)
    : mChannelCount(channelCount), mChannels(channelCount), mFrames(std::size_t(kFramesPerPacket) * channelCount),
      mPacket(std::size_t(kBytesPerChannelBlock) * channelCount) {}

void IMA4AudioEncoder::completeOutputDescription(AudioStreamDescription& output) const {
	output.mFormatFlags = 0;
	// The packet size grows with the channels: stereo gives 2 * 34 = 68 bytes for 64 frames.
	output.mBytesPerPacket = kBytesPerChannelBlock * mChannelCount;
	output.mFramesPerPacket = kFramesPerPacket;
	output.mBytesPerFrame = 0;
	output.mBitsPerChannel = 0;
}

std::uint32_t IMA4AudioEncoder::getMaximumPacketSize() const {
	return kBytesPerChannelBlock * mChannelCount;
}

void IMA4AudioEncoder::encodePacket(EncodedPacketQueue& queue) {
	for (std::uint32_t channel = 0; channel < mChannelCount; channel++) {
		IMAADPCMChannel& state = mChannels[channel];
		std::uint8_t* block = mPacket.data() + (std::size_t(channel) * kBytesPerChannelBlock);
		// The header is built before any code of the block is encoded, so it holds the state at
		// the block's start. The step index (0 to 88) fits the low seven bits. A negative
		// predictor keeps its two's-complement bits: -1 with index 5 gives 0xFF85, stored as 0xFF,
		// 0x85.
		std::uint32_t header = (std::uint32_t(state.mPredictor) & kPredictorMask) | std::uint32_t(state.mStepIndex);
		block[0] = std::uint8_t(header >> 8);
		block[1] = std::uint8_t(header);
		for (std::uint32_t i = 0; i < kBytesPerChannelBlock - kHeaderByteCount; i++) {
			std::size_t frame = 2 * std::size_t(i);
			// The samples sit interleaved in mFrames. For stereo, byte i = 3 of channel 1 takes
			// frames 6 and 7, at indices 13 and 15.
			unsigned first = state.encode(mFrames[(frame * mChannelCount) + channel]);
			unsigned second = state.encode(mFrames[((frame + 1) * mChannelCount) + channel]);
			// The earlier code in the low nibble.
			block[kHeaderByteCount + i] = std::uint8_t(first | (second << 4));
		}
	}
	// The whole buffer is pushed with 64 frames, even when finish padded it.
	queue.push(mPacket.data(), std::uint32_t(mPacket.size()), kFramesPerPacket);
	mFrameCount = 0;
}

AudioPacketEncoder::Status IMA4AudioEncoder::encode(const double* samples, std::uint32_t frameCount,
                                                    EncodedPacketQueue& queue) {
	for (std::uint32_t frame = 0; frame < frameCount; frame++) {
		const double* in = samples + (std::size_t(frame) * mChannelCount);
		// mFrameCount is below 64 here, because reaching 64 encodes the packet and sets it back to
		// 0.
		std::int16_t* out = mFrames.data() + (std::size_t(mFrameCount) * mChannelCount);
		for (std::uint32_t channel = 0; channel < mChannelCount; channel++)
			out[channel] = sSampleToInt16(in[channel]);
		// One call may push several packets; frames after the last full packet wait in mFrames.
		if (++mFrameCount == kFramesPerPacket)
			encodePacket(queue);
	}
	return 0;
}

AudioPacketEncoder::Status IMA4AudioEncoder::finish(EncodedPacketQueue& queue) {
	if (mFrameCount == 0)
		return 0;
	// Zeros the frames after the ones taken. With 10 stereo frames, indices 20 to 127 become
	// silence, encoded on from the current channel states.
	std::fill(mFrames.begin() + std::ptrdiff_t(std::size_t(mFrameCount) * mChannelCount), mFrames.end(), 0);
	encodePacket(queue);
	return 0;
}

void IMA4AudioEncoder::reset() {
	// Old samples in mFrames stay, but with mFrameCount at 0 they are overwritten before any
	// packet uses them.
	std::fill(mChannels.begin(), mChannels.end(), IMAADPCMChannel());
	mFrameCount = 0;
}

} // namespace Platform
