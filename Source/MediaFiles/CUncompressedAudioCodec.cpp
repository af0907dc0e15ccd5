#include "CUncompressedAudioCodec.h"

#include "CAudioData.h"
#include "CErrors.h"

#include <cmath>
#include <limits>

class CUncompressedAudioCodecInternals {
public:
	// Offset in the encoded data of the next frame to read.
	UInt64 mBytePosition = 0;
	UInt32 mEncodedPacketCount = 0;
	// The formats handed out, owned here so that codecs on different threads
	// never share them.
	CAudioTrackMediaInfo mDecodingAudioTrackMediaInfo{nullptr};
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};
};

namespace {

// Bytes of one frame of the format: ceil(bits / 8) per sample, one sample per
// channel. 0 for a format without bits or without a real channel count.
UInt32 sFrameByteCount(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt32 channelCount = audioTrackMediaInfo.getChannelCount();
	if (channelCount > 0xFF)
		// The words that match any count or say there is no track.
		return 0;
	return CAudioData::getBytesPerSample(audioTrackMediaInfo.getBitDepth()) * channelCount;
}

UInt32 sClampToUInt32(Float64 value) {
	if (!(value > 0.0))
		return 0;
	if (value >= Float64(std::numeric_limits<UInt32>::max()))
		return std::numeric_limits<UInt32>::max();
	return UInt32(value);
}

void sCopyPCMFormat(const CAudioTrackMediaInfo& source, OSType codecTypeID, CAudioTrackMediaInfo& destination) {
	destination.setCodecTypeID(codecTypeID);
	destination.setBitDepth(source.getBitDepth());
	destination.setSampleRate(source.getSampleRate(false));
	destination.setChannels(source.getChannels());
	destination.setDataIsBigEndian(source.getDataIsBigEndian());
	destination.setDataIsOffsetBinary(source.getDataIsOffsetBinary());
}

} // namespace

CUncompressedAudioCodec::CUncompressedAudioCodec() : mInternals(new CUncompressedAudioCodecInternals) {}

CUncompressedAudioCodec::~CUncompressedAudioCodec() {
	delete mInternals;
}

TPtrArray<CAudioTrackMediaInfo*>
CUncompressedAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) {
	OSType sourceCodecTypeID = source.getCodecTypeID();
	OSType codecTypeID =
	    ((sourceCodecTypeID == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM) || (sourceCodecTypeID == kCodecIDFloat32))
	        ? OSType(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
	        : OSType(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	sCopyPCMFormat(source, codecTypeID, mInternals->mDecodingAudioTrackMediaInfo);
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mDecodingAudioTrackMediaInfo, false);
}

UInt64 CUncompressedAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	UInt32 frameByteCount = sFrameByteCount(audioTrackMediaInfo);
	if (frameByteCount == 0) {
		CReportError(kParamError, "completing the information of a PCM track without channels or bits");
		return kParamError;
	}
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if ((flags & kGetAudioTrackMediaInfoDuration) != 0)
		audioTrackMediaInfo.getDuration() =
		    CTimeInfo(CTimeInfo::kFormatSamples, getDecodeCallbackSize() / frameByteCount, sampleRate);
	if ((flags & kGetAudioTrackMediaInfoBitRate) != 0)
		audioTrackMediaInfo.setBitRate(sClampToUInt32(Float64(sampleRate) * Float64(frameByteCount) * 8.0));
	return 0;
}

UInt64 CUncompressedAudioCodec::decode(CAudioData& audioData, const SMediaReadRequest& request) {
	UInt32 frameByteCount = sFrameByteCount(mAudioTrackMediaInfo);
	if (frameByteCount == 0) {
		audioData.reset();
		CReportError(kParamError, "decoding PCM of a format without channels or bits");
		return kParamError;
	}

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		UInt64 sampleCount = (request.mPosition != nullptr) ? request.mPosition->getSampleCount() : 0;
		if (sampleCount > UInt64(std::numeric_limits<SInt64>::max()) / frameByteCount) {
			audioData.reset();
			return kParamError;
		}
		UInt64 byteOffset = sampleCount * frameByteCount;
		if (byteOffset != mInternals->mBytePosition) {
			UInt64 error = callSetPos(kSetPosFromStart, SInt64(byteOffset));
			if (error != 0) {
				audioData.reset();
				return error;
			}
			mInternals->mBytePosition = byteOffset;
		}
	}

	UInt32 capacity = audioData.getBufferByteCount();
	UInt32 requestByteCount = capacity - (capacity % frameByteCount);
	if (requestByteCount == 0) {
		// Not one frame fits: nothing is read, and the caller's storage stays.
		audioData.reset();
		return 0;
	}
	audioData.setBufferByteCount(requestByteCount, true);
	audioData.reset();

	UInt64 error = callRead(audioData);
	if (error != 0) {
		audioData.reset();
		return error;
	}
	// A trailing partial frame (only at the end of the data) is dropped; a
	// read that holds no whole frame has reached the end.
	UInt32 frameCount = audioData.getUsedByteCount() / frameByteCount;
	if (frameCount == 0) {
		audioData.reset();
		return kEndOfDataError;
	}
	audioData.setUsedByteCount(frameCount * frameByteCount);
	audioData.setPacketCount(frameCount);
	audioData.setFrameCount(frameCount);
	audioData.setTime(CTimeInfo(CTimeInfo::kFormatSamples, mInternals->mBytePosition / frameByteCount,
	                            mAudioTrackMediaInfo.getSampleRate(false)));
	// By the size asked for: a short read happens only at the end of the
	// data, where the next read ends the stream.
	mInternals->mBytePosition += requestByteCount;
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*>
CUncompressedAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	sCopyPCMFormat(destination, destination.getCodecTypeID(), mInternals->mEncodingAudioTrackMediaInfo);
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mEncodingAudioTrackMediaInfo, false);
}

UInt32 CUncompressedAudioCodec::getEncodedPacketCount() const {
	return mInternals->mEncodedPacketCount;
}

UInt64 CUncompressedAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo&, CTimeInfo& trackDuration) {
	trackDuration.addSamples(SInt64(audioData.getFrameCount()));
	mInternals->mEncodedPacketCount += audioData.getPacketCount();
	return callWrite(audioData);
}

CAudioCodec* CUncompressedAudioCodec::create(OSType) {
	return new CUncompressedAudioCodec;
}

void CUncompressedAudioCodec::setupEncodingSettings(CAudioCodecEncodingSettings&) {}
