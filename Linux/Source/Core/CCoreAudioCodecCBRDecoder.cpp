/*
 * Seeks and reads packets of one fixed size through the base decoder's callbacks, taking the bytes
 * and frames per packet from the input description each time. seek rounds a sample position to the
 * nearest packet and moves to its byte offset; readPackets reads whole packets and rewinds over
 * any partial one, so the next read starts on a packet boundary.
 */
#include "CCoreAudioCodecCBRDecoder.h"

#include "AudioStreamDescription.h"
#include "CAudioCodec.h"
#include "CAudioData.h"
#include "CErrors.h"

#include <algorithm>
#include <limits>

CCoreAudioCodecCBRDecoder::CCoreAudioCodecCBRDecoder(CCoreAudioAudioCodec& codec,
                                                     const Platform::AudioStreamDescription& inputDescription)
    : CCoreAudioCodecDecoder(codec, inputDescription) {}

UInt64 CCoreAudioCodecCBRDecoder::seek(UInt64& position) {
	UInt64 framesPerPacket = getInputDescription().mFramesPerPacket;
	UInt64 bytesPerPacket = getInputDescription().mBytesPerPacket;
	if ((framesPerPacket == 0) || (bytesPerPacket == 0)) {
		CReportError(kParamError, "seeking in packets of unknown size");
		return kParamError;
	}
	// Rounds to the nearest packet, with halves going up: with 64 frames per packet, position 100
	// gives (100 + 32) / 64 = 2, and the position becomes 128.
	UInt64 index = (position + (framesPerPacket / 2)) / framesPerPacket;
	position = index * framesPerPacket;
	// The byte offset must fit the signed offset of setPos; an index beyond that lies past any
	// data and is reported as the end.
	if (index > UInt64(std::numeric_limits<SInt64>::max()) / bytesPerPacket)
		return CAudioCodec::kEndOfDataError;
	return setPos(CAudioCodec::kSetPosFromStart, SInt64(index * bytesPerPacket));
}

UInt64 CCoreAudioCodecCBRDecoder::readPackets(CAudioData& audioData) {
	UInt32 bytesPerPacket = getInputDescription().mBytesPerPacket;
	if (bytesPerPacket == 0) {
		CReportError(kParamError, "reading packets of unknown size");
		return kParamError;
	}
	// The request is the buffer's capacity rounded down to whole packets, but never below one
	// packet: with 34-byte packets, a 100-byte buffer asks for 68 bytes and a 20-byte buffer asks
	// for 34.
	UInt32 byteCount = std::max(audioData.getBufferByteCount() / bytesPerPacket, UInt32(1)) * bytesPerPacket;
	UInt64 error = read(audioData, byteCount);
	if (error != 0)
		return error;
	UInt32 packetCount = audioData.getUsedByteCount() / bytesPerPacket;
	// For example, 50 bytes read with 34-byte packets make one packet and 16 partial bytes, which
	// are rewound and dropped from the used count.
	UInt32 partialByteCount = audioData.getUsedByteCount() % bytesPerPacket;
	if (partialByteCount > 0) {
		// A read cut inside a packet: the next read starts with that packet.
		error = setPos(CAudioCodec::kSetPosFromCurrent, -SInt64(partialByteCount));
		if (error != 0)
			return error;
		audioData.setUsedByteCount(packetCount * bytesPerPacket);
	}
	audioData.setPacketCount(packetCount);
	audioData.setFrameCount(packetCount * getInputDescription().mFramesPerPacket);
	return 0;
}
