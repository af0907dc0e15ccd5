/*
 * Forms the base of the packet decoders. It keeps the codec and the input description by reference
 * in a private internals object. The protected size, position, read, magic-cookie and
 * packet-location calls forward to the codec's decode callbacks. Its default virtuals report no
 * codec id, unimplemented track info, an empty cookie, and no leading or trailing frames. The
 * maximum packet size is only stored, starting at 0, for subclasses to read.
 */
#include "CCoreAudioCodecDecoder.h"

#include "AudioStreamDescription.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CErrors.h"

// Holds references rather than copies, so the codec and the description must outlive the decoder,
// and later changes to the description are seen.
class CCoreAudioCodecDecoderInternals {
public:
	CCoreAudioCodecDecoderInternals(CCoreAudioAudioCodec& codec, const Platform::AudioStreamDescription& input)
	    : mCodec(codec), mInputDescription(input) {}

	CCoreAudioAudioCodec& mCodec;
	const Platform::AudioStreamDescription& mInputDescription;
	UInt32 mMaximumPacketSize = 0;
};

// The decoder owns the internals and deletes them in its destructor, which is why copying is
// deleted: two copies would delete the same object.
CCoreAudioCodecDecoder::CCoreAudioCodecDecoder(CCoreAudioAudioCodec& codec,
                                               const Platform::AudioStreamDescription& inputDescription)
    : mInternals(new CCoreAudioCodecDecoderInternals(codec, inputDescription)) {}

CCoreAudioCodecDecoder::~CCoreAudioCodecDecoder() {
	delete mInternals;
}

OSType CCoreAudioCodecDecoder::getCodecID() {
	return 0;
}

UInt64 CCoreAudioCodecDecoder::getAudioTrackMediaInfo(CAudioTrackMediaInfo&, UInt32) {
	return kUnimplementedError;
}

CData CCoreAudioCodecDecoder::getMagicCookie() {
	return CData();
}

UInt64 CCoreAudioCodecDecoder::getLeadingFrames() const {
	return 0;
}

UInt64 CCoreAudioCodecDecoder::getTrailingFrames() const {
	return 0;
}

void CCoreAudioCodecDecoder::setMaximumPacketSize(UInt32 byteCount) {
	mInternals->mMaximumPacketSize = byteCount;
}

UInt32 CCoreAudioCodecDecoder::getMaximumPacketSize() const {
	return mInternals->mMaximumPacketSize;
}

const Platform::AudioStreamDescription& CCoreAudioCodecDecoder::getInputDescription() const {
	return mInternals->mInputDescription;
}

UInt64 CCoreAudioCodecDecoder::getSize() const {
	return mInternals->mCodec.getDecodeCallbackSize();
}

// whence takes the codec's position modes, such as kSetPosFromStart or kSetPosFromCurrent.
UInt64 CCoreAudioCodecDecoder::setPos(SInt32 whence, SInt64 offset) const {
	return mInternals->mCodec.callSetPos(whence, offset);
}

UInt64 CCoreAudioCodecDecoder::getPos() const {
	return mInternals->mCodec.callGetPos();
}

UInt64 CCoreAudioCodecDecoder::read(CAudioData& audioData, UInt32 byteCount) const {
	// The callback reads up to the buffer's byte count: a view of exactly
	// byteCount bytes of the buffer's storage takes the read, so that the
	// storage is not reallocated for every packet size.
	audioData.setBufferByteCount(byteCount, false);
	audioData.reset();
	// The view starts with zero used bytes, packets and frames, so the used count it returns is
	// exactly what the callback read.
	CAudioData view(audioData.getData(), byteCount, 0, 0, 0);
	UInt64 error = mInternals->mCodec.callRead(view);
	// The used count is copied back even when the read fails, so bytes read before a failure stay
	// counted.
	audioData.setUsedByteCount(view.getUsedByteCount());
	return error;
}

CData CCoreAudioCodecDecoder::getCallbackMagicCookie() const {
	return mInternals->mCodec.getDecodeCallbackMagicCookie();
}

TNArray<SAudioPacketLocationInfo> CCoreAudioCodecDecoder::getPacketLocations() const {
	return mInternals->mCodec.getDecodeCallbackPacketLocations();
}
