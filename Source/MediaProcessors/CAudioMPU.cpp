/*
 * Base for audio-only units: passes the audio counts to CMPU with no video tracks and refuses
 * video reads.
 */
#include "CAudioMPU.h"

CAudioMPU::CAudioMPU(UInt32 audioInputCount, UInt32 audioOutputCount) : CMPU(audioInputCount, audioOutputCount, 0, 0) {}

CAudioMPU::~CAudioMPU() = default;

UInt64 CAudioMPU::readVideoData(UInt32, CVideoData*, CTimeInfo*, const SMPUReadRequest*) {
	return kUnimplementedError;
}
