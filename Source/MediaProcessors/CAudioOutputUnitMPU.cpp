/*
 * Base for audio-only output units: passes both counts to COutputUnitMPU with no video tracks and
 * makes each processing step one call of processNextAudioBuffer.
 */
#include "CAudioOutputUnitMPU.h"

CAudioOutputUnitMPU::CAudioOutputUnitMPU(UInt32 audioInputCount, UInt32 audioOutputCount)
    : COutputUnitMPU(audioInputCount, audioOutputCount, 0, 0) {}

CAudioOutputUnitMPU::~CAudioOutputUnitMPU() = default;

UInt64 CAudioOutputUnitMPU::processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) {
	return processNextAudioBuffer(audioReadInfo, videoDuration);
}
