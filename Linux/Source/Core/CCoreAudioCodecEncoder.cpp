/*
 * Forms the base of the packet encoders. It keeps the running packet count and the magic cookie in
 * a private internals object for the codec to query. Subclasses reach the codec's writeEncodedData
 * through the protected static write, which the codec's friendship allows.
 */
#include "CCoreAudioCodecEncoder.h"

#include "CCoreAudioAudioCodec.h"

class CCoreAudioCodecEncoderInternals {
public:
	UInt32 mPacketCount = 0;
	CData mMagicCookie;
};

CCoreAudioCodecEncoder::CCoreAudioCodecEncoder() : mInternals(new CCoreAudioCodecEncoderInternals) {}

CCoreAudioCodecEncoder::~CCoreAudioCodecEncoder() {
	delete mInternals;
}

UInt32 CCoreAudioCodecEncoder::getPacketCount() const {
	return mInternals->mPacketCount;
}

CData CCoreAudioCodecEncoder::getMagicCookie() const {
	return mInternals->mMagicCookie;
}

void CCoreAudioCodecEncoder::addPackets(UInt32 packetCount) {
	// Only adds, so the count is the sum over all successful writes.
	mInternals->mPacketCount += packetCount;
}

void CCoreAudioCodecEncoder::setMagicCookie(const CData& magicCookie) {
	// Replaces any earlier cookie; until a subclass sets one, the cookie stays empty.
	mInternals->mMagicCookie = magicCookie;
}

UInt64 CCoreAudioCodecEncoder::write(CCoreAudioAudioCodec& codec, const CAudioData& audioData) {
	return codec.writeEncodedData(audioData);
}
