/*
 * Supplies what the end units share: both reads answer with the unimplemented error, and
 * logPipelines prints, for each input, a heading, the chain that feeds it and the unit's own line.
 */
#include "COutputUnitMPU.h"

#include "CLogFile.h"
#include "CString.h"

COutputUnitMPU::COutputUnitMPU(UInt32 audioInputCount, UInt32 audioOutputCount, UInt32 videoInputCount,
                               UInt32 videoOutputCount)
    : CMPU(audioInputCount, audioOutputCount, videoInputCount, videoOutputCount) {}

COutputUnitMPU::~COutputUnitMPU() = default;

UInt64 COutputUnitMPU::readAudioData(UInt32, CAudioDataArray*, SMPUReadInfo*, const SMPUReadRequest*) {
	return kUnimplementedError;
}

UInt64 COutputUnitMPU::readVideoData(UInt32, CVideoData*, CTimeInfo*, const SMPUReadRequest*) {
	return kUnimplementedError;
}

void COutputUnitMPU::logPipelines() {
	// Every chain is listed from its head down to this unit, all at indent 2.
	constexpr UInt32 kChainIndent = 2;
	for (UInt32 i = 0; i < getAudioTrackInCount(); i++) {
		// Headings count from 1, so input 0 prints as Audio Pipeline 1.
		sLogMessage(CString("\tAudio Pipeline ") + CString(i + 1) + CString(":"));
		logAudioInputChain(i, kChainIndent);
		// Logged after the chain, so the unit's line closes each listing.
		logInstance(kTrackKindAudio, i, kChainIndent);
	}
	for (UInt32 i = 0; i < getVideoTrackInCount(); i++) {
		sLogMessage(CString("\tVideo Pipeline ") + CString(i + 1) + CString(":"));
		logVideoInputChain(i, kChainIndent);
		logInstance(kTrackKindVideo, i, kChainIndent);
	}
}
