/*
 * Decodes MPEG audio by handing frame finding, seeking and reading to a CMPEGAudioFrameScanner.
 * The scanner's I/O callbacks route back through this decoder's protected base calls to the
 * codec's decode callbacks. The codec id follows from what the scanner found: a Xing table gives
 * the VBR id, a valid header gives the CBR id, and otherwise the id is 0. Track information comes
 * from the scanner's stream values. The duration drops leading and trailing frames, which come
 * from the stated encoder delay and padding adjusted by the decoder delay.
 */
#include "CCoreAudioCodecMPEGDecoder.h"

#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CMPEGAudioFrameScanner.h"

#include <algorithm>
#include <memory>

namespace {

// The frames by which the decoder's synthesis filter bank delays its output
// (528, and one more that LAME's decoder and ffmpeg drop with them): the
// delay the encoder states does not count them.
constexpr UInt64 kDecoderDelay = 529;

} // namespace

class CCoreAudioCodecMPEGDecoderInternals {
public:
	// Widens to 64 bits before multiplying: 10000 frames of 1152 samples give 11,520,000.
	UInt64 getDecodedFrameCount() const { return UInt64(mScanner->getFrameCount()) * mScanner->getSamplesPerFrame(); }
	// The counts come from the file: they never pass the frames decoded.
	UInt64 getLeadingFrames() const {
		if (!mScanner->hasEncoderDelayAndPadding())
			return 0;
		// Adds the decoder delay to the stated delay, capped at the total: a stated delay of 576
		// gives 1105.
		return std::min(mScanner->getEncoderDelay() + kDecoderDelay, getDecodedFrameCount());
	}
	UInt64 getTrailingFrames() const {
		if (!mScanner->hasEncoderDelayAndPadding())
			return 0;
		UInt64 padding = mScanner->getEncoderPadding();
		// Takes the padding less the decoder delay, floored at 0 by the inner min so it cannot
		// wrap, then capped at the frames left after the leading ones: a padding of 1000 gives
		// 471, and a padding of 300 gives 0.
		return std::min(padding - std::min(padding, kDecoderDelay), getDecodedFrameCount() - getLeadingFrames());
	}

	std::unique_ptr<CMPEGAudioFrameScanner> mScanner;
};

// The scanner's callbacks: the decoder's own calls of the codec's decode
// callbacks.
class CCoreAudioCodecMPEGDecoderCallbacks {
public:
	static SMPEGAudioFrameScannerCallbacks sMake(CCoreAudioCodecMPEGDecoder& decoder) {
		SMPEGAudioFrameScannerCallbacks callbacks;
		// The lambdas capture nothing, so they convert to plain function pointers; userData
		// carries the decoder.
		callbacks.mGetSizeProc = [](void* userData) -> UInt64 { return sDecoder(userData).getSize(); };
		callbacks.mSetPosProc = [](void* userData, SInt32 whence, SInt64 offset) -> UInt64 {
			return sDecoder(userData).setPos(whence, offset);
		};
		callbacks.mGetPosProc = [](void* userData) -> UInt64 { return sDecoder(userData).getPos(); };
		callbacks.mReadProc = [](void* userData, CAudioData& audioData) -> UInt64 {
			// The read size is whatever the scanner sized the buffer to, not a packet size.
			return sDecoder(userData).read(audioData, audioData.getBufferByteCount());
		};
		callbacks.mUserData = static_cast<void*>(&decoder);
		return callbacks;
	}

private:
	static CCoreAudioCodecDecoder& sDecoder(void* userData) {
		// Casts back to the exact type that was stored in mUserData before converting to the base,
		// as a void pointer must be.
		return *static_cast<CCoreAudioCodecMPEGDecoder*>(userData);
	}
};

CCoreAudioCodecMPEGDecoder::CCoreAudioCodecMPEGDecoder(CCoreAudioAudioCodec& codec,
                                                       const Platform::AudioStreamDescription& inputDescription)
    : CCoreAudioCodecDecoder(codec, inputDescription), mInternals(new CCoreAudioCodecMPEGDecoderInternals) {
	// The scanner is built only after the base and the internals exist, because its callbacks
	// point at this decoder.
	mInternals->mScanner = std::make_unique<CMPEGAudioFrameScanner>(CCoreAudioCodecMPEGDecoderCallbacks::sMake(*this));
}

CCoreAudioCodecMPEGDecoder::~CCoreAudioCodecMPEGDecoder() {
	delete mInternals;
}

OSType CCoreAudioCodecMPEGDecoder::getCodecID() {
	const CMPEGAudioFrameScanner& scanner = *mInternals->mScanner;
	if (scanner.isXingVBR())
		return CCoreAudioAudioCodec::kCodecIDMP3VBR;
	return scanner.hasValidHeader() ? CCoreAudioAudioCodec::kCodecIDMP3CBR : 0;
}

UInt64 CCoreAudioCodecMPEGDecoder::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	const CMPEGAudioFrameScanner& scanner = *mInternals->mScanner;
	if ((flags & CCoreAudioAudioCodec::kGetAudioTrackMediaInfoBitDepth) != 0)
		audioTrackMediaInfo.setBitDepth(16);
	if ((flags & CCoreAudioAudioCodec::kGetAudioTrackMediaInfoSampleRate) != 0)
		audioTrackMediaInfo.setSampleRate(scanner.getSampleRate());
	if ((flags & CCoreAudioAudioCodec::kGetAudioTrackMediaInfoChannels) != 0)
		audioTrackMediaInfo.setChannels((scanner.getChannelMode() == CMPEGAudioFrameScanner::kChannelModeSingleChannel)
		                                    ? CAudioTrackMediaInfo::kChannelsMono
		                                    : CAudioTrackMediaInfo::kChannelsStereo);
	if ((flags & CAudioCodec::kGetAudioTrackMediaInfoDuration) != 0)
		audioTrackMediaInfo.getDuration() = CTimeInfo(
		    CTimeInfo::kFormatSamples,
		    mInternals->getDecodedFrameCount() - mInternals->getLeadingFrames() - mInternals->getTrailingFrames(),
		    audioTrackMediaInfo.getSampleRate(false));
	if ((flags & CAudioCodec::kGetAudioTrackMediaInfoBitRate) != 0)
		audioTrackMediaInfo.setBitRate(scanner.getBitRate());
	return 0;
}

UInt64 CCoreAudioCodecMPEGDecoder::getLeadingFrames() const {
	return mInternals->getLeadingFrames();
}

UInt64 CCoreAudioCodecMPEGDecoder::getTrailingFrames() const {
	return mInternals->getTrailingFrames();
}

UInt64 CCoreAudioCodecMPEGDecoder::seek(UInt64& position) {
	return mInternals->mScanner->seek(position);
}

UInt64 CCoreAudioCodecMPEGDecoder::readPackets(CAudioData& audioData) {
	// Each call reads one MPEG frame as the packet.
	return mInternals->mScanner->readFrame(audioData);
}
