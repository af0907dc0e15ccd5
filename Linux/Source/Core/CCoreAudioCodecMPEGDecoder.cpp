#include "CCoreAudioCodecMPEGDecoder.h"

#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CMPEGAudioFrameScanner.h"

#include <memory>

class CCoreAudioCodecMPEGDecoderInternals {
public:
	std::unique_ptr<CMPEGAudioFrameScanner> mScanner;
};

// The scanner's callbacks: the decoder's own calls of the codec's decode
// callbacks.
class CCoreAudioCodecMPEGDecoderCallbacks {
public:
	static SMPEGAudioFrameScannerCallbacks sMake(CCoreAudioCodecMPEGDecoder& decoder) {
		SMPEGAudioFrameScannerCallbacks callbacks;
		callbacks.mGetSizeProc = [](void* userData) -> UInt64 { return sDecoder(userData).getSize(); };
		callbacks.mSetPosProc = [](void* userData, SInt32 whence, SInt64 offset) -> UInt64 {
			return sDecoder(userData).setPos(whence, offset);
		};
		callbacks.mGetPosProc = [](void* userData) -> UInt64 { return sDecoder(userData).getPos(); };
		callbacks.mReadProc = [](void* userData, CAudioData& audioData) -> UInt64 {
			return sDecoder(userData).read(audioData, audioData.getBufferByteCount());
		};
		callbacks.mUserData = static_cast<void*>(&decoder);
		return callbacks;
	}

private:
	static CCoreAudioCodecDecoder& sDecoder(void* userData) {
		return *static_cast<CCoreAudioCodecMPEGDecoder*>(userData);
	}
};

CCoreAudioCodecMPEGDecoder::CCoreAudioCodecMPEGDecoder(CCoreAudioAudioCodec& codec,
                                                       const Platform::AudioStreamDescription& inputDescription)
    : CCoreAudioCodecDecoder(codec, inputDescription), mInternals(new CCoreAudioCodecMPEGDecoderInternals) {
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
		audioTrackMediaInfo.getDuration() =
		    CTimeInfo(CTimeInfo::kFormatSamples, UInt64(scanner.getFrameCount()) * scanner.getSamplesPerFrame(),
		              audioTrackMediaInfo.getSampleRate(false));
	if ((flags & CAudioCodec::kGetAudioTrackMediaInfoBitRate) != 0)
		audioTrackMediaInfo.setBitRate(scanner.getBitRate());
	return 0;
}

UInt64 CCoreAudioCodecMPEGDecoder::seek(UInt64& position) {
	return mInternals->mScanner->seek(position);
}

UInt64 CCoreAudioCodecMPEGDecoder::readPackets(CAudioData& audioData) {
	return mInternals->mScanner->readFrame(audioData);
}
