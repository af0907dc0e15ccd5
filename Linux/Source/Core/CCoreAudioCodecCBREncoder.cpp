/*
 * Writes the packets that the converter hands out for fixed-size formats as one buffer, then
 * counts them. Each packet stands for the output description's frames per packet, so the track
 * duration grows by packetCount times that value.
 */
#include "CCoreAudioCodecCBREncoder.h"

#include "AudioConverter.h"
#include "CAudioData.h"

UInt64 CCoreAudioCodecCBREncoder::writePackets(CCoreAudioAudioCodec& codec,
                                               const Platform::AudioStreamDescription& outputDescription,
                                               const Platform::AudioBuffer& buffer, UInt32 packetCount,
                                               const Platform::AudioPacketDescription*, const CTimeInfo&,
                                               CTimeInfo& trackDuration) {
	// For example, 10 packets of 64 frames add 640 frames.
	UInt32 frameCount = packetCount * outputDescription.mFramesPerPacket;
	CAudioData audioData(buffer.mData, buffer.mByteSize, buffer.mByteSize, packetCount, frameCount);
	UInt64 error = write(codec, audioData);
	if (error != 0)
		return error;
	// The counts change only after a successful write.
	trackDuration.addSamples(SInt64(frameCount));
	addPackets(packetCount);
	return 0;
}
