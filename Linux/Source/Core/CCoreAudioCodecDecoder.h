// CCoreAudioCodecDecoder: fetches the packets of one encoded track for the
// platform converter codec through the codec's decode callbacks, and moves
// to a sample position. One subclass per way that a format's packets are
// found: by the media file's packet table (VBR), by a fixed packet size
// (CBR, with or without a codec configuration), or by MPEG frame headers.
#pragma once

#include "CAudioTrackMediaInfo.h"
#include "CData.h"
#include "PlatformDefinitions.h"
#include "SAudioPacketsInfo.h"
#include "TArray.h"

namespace Platform {
struct AudioStreamDescription;
}

class CAudioData;
class CCoreAudioAudioCodec;
class CCoreAudioCodecDecoderInternals;

class CCoreAudioCodecDecoder {
public:
	// The codec whose decode callbacks are used and the converter's input
	// description (bytes and frames per packet), which both outlive the
	// decoder.
	CCoreAudioCodecDecoder(CCoreAudioAudioCodec& codec, const Platform::AudioStreamDescription& inputDescription);
	CCoreAudioCodecDecoder(const CCoreAudioCodecDecoder&) = delete;
	CCoreAudioCodecDecoder& operator=(const CCoreAudioCodecDecoder&) = delete;
	virtual ~CCoreAudioCodecDecoder();

	// The codec id the stream turns out to have; base: 0.
	virtual OSType getCodecID();
	// Completes the track's information from the stream; base: 'Core' '!imp'.
	[[nodiscard]] virtual UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags);
	// The codec configuration for the converter; base: empty.
	virtual CData getMagicCookie();
	// The decoded frames that are not audio: those before it at the stream's
	// start, and those after it at the stream's end (an encoder's delay and
	// padding, with the decoder's own delay). Base: 0 and 0.
	virtual UInt64 getLeadingFrames() const;
	virtual UInt64 getTrailingFrames() const;
	// Moves to the packet of the sample position, which may move to where
	// that packet starts. Errors of the callbacks unchanged.
	[[nodiscard]] virtual UInt64 seek(UInt64& position) = 0;
	// Fills the empty buffer with the next packets (growing it as needed)
	// and sets its packet count; 'OSSt' -39 when none is left; errors of the
	// callbacks unchanged.
	[[nodiscard]] virtual UInt64 readPackets(CAudioData& audioData) = 0;

	// The largest packet the converter takes; 0 (the default) for no bound.
	void setMaximumPacketSize(UInt32 byteCount);

protected:
	const Platform::AudioStreamDescription& getInputDescription() const;
	UInt32 getMaximumPacketSize() const;

	// The codec's decode callbacks.
	UInt64 getSize() const;
	[[nodiscard]] UInt64 setPos(SInt32 whence, SInt64 offset) const;
	UInt64 getPos() const;
	// Reads up to byteCount bytes into the buffer (which grows to hold them)
	// and sets its used byte count.
	[[nodiscard]] UInt64 read(CAudioData& audioData, UInt32 byteCount) const;
	CData getCallbackMagicCookie() const;
	TNArray<SAudioPacketLocationInfo> getPacketLocations() const;

private:
	// The MPEG decoder's frame scanner reads through the calls above.
	friend class CCoreAudioCodecMPEGDecoderCallbacks;

	CCoreAudioCodecDecoderInternals* mInternals;
};
