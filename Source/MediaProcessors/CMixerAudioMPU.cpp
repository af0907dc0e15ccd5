/*
 * Mixes a planar two-channel 32-bit float stream down to one channel by averaging each pair of
 * left and right samples. Each read pulls the single input into the unit's own two-buffer work
 * array, writes the averages into the caller's first buffer and copies the input's time onto both
 * that buffer and the array. The working formats it offers are two records in its internals.
 * Setting a format overwrites them, so later format queries and log lines report what the pipeline
 * chose.
 */
#include "CMixerAudioMPU.h"

#include "CAudioDataArray.h"
#include "CString.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes per planar float sample; turns byte counts into frame counts and back.
constexpr UInt32 kSampleByteCount = sizeof(Float32);

// Fixes codec, depth and layout but leaves the rate as any, so whatever rate the builder picks is
// accepted.
void sSetWorkingFormat(CAudioTrackMediaInfo& format, UInt16 channels) {
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	format.setBitDepth(32);
	format.setSampleRate(CAudioTrackMediaInfo::kSampleRateAny);
	format.setChannels(channels);
	format.setDataIsInterleaved(false);
}

} // namespace

class CMixerAudioMPUInternals {
public:
	CMixerAudioMPUInternals() {
		sSetWorkingFormat(mInputFormat, CAudioTrackMediaInfo::kChannelsStereo);
		sSetWorkingFormat(mOutputFormat, CAudioTrackMediaInfo::kChannelsMono);
	}

	// The left and the right channel as read.
	CAudioDataArray mWorkData{2, CMPU::kAudioDataArrayByteCount};
	CAudioTrackMediaInfo mInputFormat{nullptr};
	CAudioTrackMediaInfo mOutputFormat{nullptr};
};

CMixerAudioMPU::CMixerAudioMPU() : CAudioMPU(1, 1), mInternals(new CMixerAudioMPUInternals) {}

CMixerAudioMPU::~CMixerAudioMPU() {
	delete mInternals;
}

// A one-entry array pointing at the record in the internals, valid for as long as the unit lives.
TPtrArray<CAudioTrackMediaInfo*> CMixerAudioMPU::getAudioTrackInFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mInputFormat, false);
}

TPtrArray<CAudioTrackMediaInfo*> CMixerAudioMPU::getAudioTrackOutFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mOutputFormat, false);
}

void CMixerAudioMPU::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackInFormat(inputTrack, format);
	mInternals->mInputFormat = format;
}

void CMixerAudioMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	CAudioMPU::setAudioTrackOutFormat(outputTrack, format);
	mInternals->mOutputFormat = format;
}

bool CMixerAudioMPU::isMixingNeeded(UInt16 sourceChannels, UInt16 destinationChannels) {
	return (CAudioTrackMediaInfo::getChannelCount(sourceChannels) == 2) &&
	       (CAudioTrackMediaInfo::getChannelCount(destinationChannels) == 1);
}

UInt64 CMixerAudioMPU::readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                     const SMPUReadRequest* request) {
	CAudioDataArray& work = mInternals->mWorkData;
	// The read goes into the work array, not the caller's: the work array has the two buffers a
	// planar stereo read needs, whatever the caller's array holds. The unit's only output and only
	// input are both track 0.
	UInt64 error = readAudioDataFromSource(outputTrack, &work, readInfo, request);
	if (error != 0)
		return error;
	// Checked after the read, so an upstream error, end of data included, comes back instead of
	// this one.
	if ((data == nullptr) || (data->getCount() == 0)) {
		CReportError(kParamError, CString("mixing channels into an array without buffers"));
		return kParamError;
	}

	const CAudioData& left = *work.getAudioData(0);
	const CAudioData& right = *work.getAudioData(1);
	// Both channels hold the same frames; a shorter one limits the mix.
	UInt32 frameCount =
	    std::min({left.getFrameCount(), right.getFrameCount(), left.getUsedByteCount() / kSampleByteCount,
	              right.getUsedByteCount() / kSampleByteCount});
	// Example: left 512 frames in 2048 used bytes and right 512 frames in 2000 give min(512, 512,
	// 512, 500) = 500 frames and 2000 output bytes.
	UInt32 byteCount = frameCount * kSampleByteCount;
	CAudioData& output = *data->getMainAudioData();
	output.setBufferByteCount(byteCount, false);

	// Samples are copied out and in: the buffers' bytes carry no alignment
	// promise.
	const UInt8* leftBytes = left.getData();
	const UInt8* rightBytes = right.getData();
	UInt8* outputBytes = output.getData();
	for (UInt32 i = 0; i < frameCount; i++) {
		Float32 leftSample = 0.0f;
		Float32 rightSample = 0.0f;
		std::memcpy(&leftSample, leftBytes + (i * kSampleByteCount), kSampleByteCount);
		std::memcpy(&rightSample, rightBytes + (i * kSampleByteCount), kSampleByteCount);
		// Averaging keeps the range: two full-scale samples of 1.0 give 1.0, not 2.0.
		Float32 mixed = (leftSample + rightSample) * 0.5f;
		std::memcpy(outputBytes + (i * kSampleByteCount), &mixed, kSampleByteCount);
	}
	output.setUsedByteCount(byteCount);
	output.setFrameCount(frameCount);
	output.setPacketCount(frameCount);
	output.setTime(work.getTime());
	data->setTime(work.getTime());
	return 0;
}

void CMixerAudioMPU::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Mixer Audio MPU (") + CString(mInternals->mInputFormat.getChannelCount()) +
	                            CString(" to ") + CString(mInternals->mOutputFormat.getChannelCount()) +
	                            CString(" channels)"));
}

void CMixerAudioMPU::resetInstance() {}
