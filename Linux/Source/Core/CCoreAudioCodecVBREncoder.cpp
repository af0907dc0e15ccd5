/*
 * Keeps the track's frame count from running ahead of the encoder's input. writePackets clamps the
 * frames a batch of packets stands for to the input position reached so far. Only after a
 * successful write does it add those frames to the track's duration, the packets to the codec's
 * count and the frames to the running total. finishEncode copies the converter's compression
 * cookie into the magic cookie.
 */
#include "CCoreAudioCodecVBREncoder.h"

#include "AudioConverter.h"
#include "CAudioData.h"
#include "CErrors.h"

#include <vector>

class CCoreAudioCodecVBREncoderInternals {
public:
	// Frames credited by all writePackets calls so far, the base against which the next call's
	// frames are clamped.
	UInt64 mFramesWritten = 0;
};

CCoreAudioCodecVBREncoder::CCoreAudioCodecVBREncoder() : mInternals(new CCoreAudioCodecVBREncoderInternals) {}

CCoreAudioCodecVBREncoder::~CCoreAudioCodecVBREncoder() {
	delete mInternals;
}

UInt64 CCoreAudioCodecVBREncoder::writePackets(CCoreAudioAudioCodec& codec,
                                               const Platform::AudioStreamDescription& outputDescription,
                                               const Platform::AudioBuffer& buffer, UInt32 packetCount,
                                               const Platform::AudioPacketDescription*, const CTimeInfo& encodePosition,
                                               CTimeInfo& trackDuration) {
	UInt64& framesWritten = mInternals->mFramesWritten;
	UInt64 frameCount = UInt64(outputDescription.mFramesPerPacket) * packetCount;
	UInt64 position = encodePosition.getSampleCount();
	// With 1024 frames per packet, one packet, 2048 frames written and the input at 2500, the
	// packet counts 452 frames; an input at or below 2048 makes it count 0.
	if (position < framesWritten + frameCount)
		frameCount = (position > framesWritten) ? position - framesWritten : 0;
	CAudioData audioData(buffer.mData, buffer.mByteSize, buffer.mByteSize, packetCount, UInt32(frameCount));
	UInt64 error = write(codec, audioData);
	if (error != 0)
		return error;
	// Reached only after the write succeeded, so a failed write leaves the duration, the packet
	// count and the total as they were.
	trackDuration.addSamples(SInt64(frameCount));
	addPackets(packetCount);
	framesWritten += frameCount;
	return 0;
}

UInt64 CCoreAudioCodecVBREncoder::finishEncode(Platform::AudioConverter& converter) {
	std::size_t size = 0;
	Platform::AudioConverter::Status status = converter.getCompressionCookieSize(size);
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), "getting magic cookie size");
		return 0;
	}
	std::vector<std::uint8_t> cookie;
	status = converter.getCompressionCookie(cookie);
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), "getting magic cookie");
		return 0;
	}
	setMagicCookie(CData(cookie.data(), UInt32(cookie.size())));
	return 0;
}
