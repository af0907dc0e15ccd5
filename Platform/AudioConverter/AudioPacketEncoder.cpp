/*
 * Keeps encoded packets in one byte vector read from an offset, with a deque of each packet's byte
 * and frame counts, and picks the encoder for an output format. The packets' bytes lie back to
 * back, so the front packet starts at mBytes.data() + mStart; pop only moves that offset, and push
 * reclaims the bytes already handed out. create chooses by the output's format ID, and the base
 * settings accept only defaults.
 */
#include "AudioPacketEncoder.h"

#include "AACLowDelayEncoder.h"
#include "AppleLosslessEncoder.h"
#include "FFmpegAudioEncoder.h"
#include "G711AudioEncoder.h"
#include "IMA4AudioEncoder.h"

namespace Platform {

void EncodedPacketQueue::push(const std::uint8_t* bytes, std::uint32_t byteCount, std::uint32_t frameCount) {
	// Bytes handed out leave the front unused; drop them before growing.
	if ((mStart > 0) && (mStart >= mBytes.size() / 2)) {
		mBytes.erase(mBytes.begin(), mBytes.begin() + std::ptrdiff_t(mStart));
		mStart = 0;
	}
	mBytes.insert(mBytes.end(), bytes, bytes + byteCount);
	mPackets.push_back({byteCount, frameCount});
}

void EncodedPacketQueue::pop() {
	// Needs a packet in the queue; the front packet's bytes stay in place and are only skipped.
	mStart += mPackets.front().mByteCount;
	mPackets.pop_front();
	// An empty queue drops its bytes and resets the offset, so the next push starts at index 0.
	if (mPackets.empty())
		clear();
}

void EncodedPacketQueue::clear() {
	mBytes.clear();
	mStart = 0;
	mPackets.clear();
}

AudioPacketEncoder::Status AudioPacketEncoder::create(const AudioStreamDescription& input,
                                                      const AudioStreamDescription& output,
                                                      std::unique_ptr<AudioPacketEncoder>& encoder) {
	switch (output.mFormatID) {
	case AudioFormat::kALaw:
	case AudioFormat::kULaw:
		encoder = std::make_unique<G711AudioEncoder>(output.mFormatID, input.mChannelsPerFrame);
		return 0;
	case AudioFormat::kIMA4:
		encoder = std::make_unique<IMA4AudioEncoder>(input.mChannelsPerFrame);
		return 0;
	case AudioFormat::kAAC:
		return FFmpegAudioEncoder::create(input, output, encoder);
	case AudioFormat::kAppleLossless:
		// libavcodec's encoder keeps 24 bits at most; deeper samples take ours.
		if (input.mBitsPerChannel == AppleLosslessEncoder::kBitDepth)
			return AppleLosslessEncoder::create(input, output, encoder);
		return FFmpegAudioEncoder::create(input, output, encoder);
	case AudioFormat::kAACLowDelay:
		return AACLowDelayEncoder::create(input, output, encoder);
	default:
		return AudioConverter::kStatusFormatNotSupported;
	}
}

AudioPacketEncoder::Status AudioPacketEncoder::getCookie(std::vector<std::uint8_t>& cookie) {
	cookie.clear();
	return 0;
}

AudioPacketEncoder::Status AudioPacketEncoder::setBitRate(std::uint32_t) {
	return AudioConverter::kStatusPropertyNotSupported;
}

AudioPacketEncoder::Status AudioPacketEncoder::setBitRateControlMode(std::uint32_t) {
	return AudioConverter::kStatusPropertyNotSupported;
}

AudioPacketEncoder::Status AudioPacketEncoder::setQuality(std::uint32_t) {
	return AudioConverter::kStatusPropertyNotSupported;
}

AudioPacketEncoder::Status AudioPacketEncoder::setChannelMask(std::uint64_t mask) {
	return (mask == 0) ? 0 : AudioConverter::kStatusPropertyNotSupported;
}

void AudioPacketEncoder::describeCompressedPackets(AudioStreamDescription& output, std::uint32_t formatFlags,
                                                   std::uint32_t framesPerPacket) {
	output.mFormatFlags = formatFlags;
	output.mBytesPerPacket = 0;
	output.mFramesPerPacket = framesPerPacket;
	output.mBytesPerFrame = 0;
	output.mBitsPerChannel = 0;
}

} // namespace Platform
