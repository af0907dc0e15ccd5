// CCoreAudioCodecEncoder: writes the packets that the platform converter
// codec's converter hands out through the codec's encode callbacks, and
// keeps what the media file asks for when the track is complete: the count
// of packets written and the codec configuration ("magic cookie"). One
// subclass per way that packets are asked for and their frames counted:
// one packet at a time for formats whose packets vary in size (VBR), as
// many as the input holds for formats of one packet size (CBR).
#pragma once

#include "CData.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

namespace Platform {
class AudioConverter;
struct AudioBuffer;
struct AudioPacketDescription;
struct AudioStreamDescription;
} // namespace Platform

class CAudioData;
class CCoreAudioAudioCodec;
class CCoreAudioCodecEncoderInternals;

class CCoreAudioCodecEncoder {
public:
	CCoreAudioCodecEncoder();
	CCoreAudioCodecEncoder(const CCoreAudioCodecEncoder&) = delete;
	CCoreAudioCodecEncoder& operator=(const CCoreAudioCodecEncoder&) = delete;
	virtual ~CCoreAudioCodecEncoder();

	// Whether the converter is asked for one packet at a time.
	virtual bool isVBR() const = 0;
	// Writes the packets in the buffer as one buffer through the codec's
	// encode callbacks and adds the frames they stand for to the track
	// duration. encodePosition is the input given to the codec so far.
	// Errors of the write unchanged; the counts then stay as they were.
	[[nodiscard]] virtual UInt64 writePackets(CCoreAudioAudioCodec& codec,
	                                          const Platform::AudioStreamDescription& outputDescription,
	                                          const Platform::AudioBuffer& buffer, UInt32 packetCount,
	                                          const Platform::AudioPacketDescription* packetDescriptions,
	                                          const CTimeInfo& encodePosition, CTimeInfo& trackDuration) = 0;
	// After the last packet: takes what the converter has to say about the
	// whole stream.
	[[nodiscard]] virtual UInt64 finishEncode(Platform::AudioConverter& converter) = 0;

	// Packets written so far.
	UInt32 getPacketCount() const;
	// Empty until finishEncode of a format that has one.
	CData getMagicCookie() const;

protected:
	void addPackets(UInt32 packetCount);
	void setMagicCookie(const CData& magicCookie);
	// Through the codec's encode callbacks.
	[[nodiscard]] static UInt64 write(CCoreAudioAudioCodec& codec, const CAudioData& audioData);

private:
	CCoreAudioCodecEncoderInternals* mInternals;
};
