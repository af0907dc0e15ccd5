// COutputUnitMPU: the base of the units at the end of a pipeline (file
// writers, the analyzer, the players). Nothing reads from them; their owner
// calls processNextStep once per engine step.
#pragma once

#include "CMPU.h"

class COutputUnitMPU : public CMPU {
public:
	COutputUnitMPU(UInt32 audioInputCount, UInt32 audioOutputCount, UInt32 videoInputCount, UInt32 videoOutputCount);
	~COutputUnitMPU() override;

	// 'Core' '!imp': nothing reads from an output unit.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	[[nodiscard]] UInt64 readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                   const SMPUReadRequest* request) override;

	// Logs every pipeline that feeds the unit: for each audio input i the
	// line "\tAudio Pipeline <i + 1>:", its chain and the unit's own line at
	// indent 2; then the video inputs as "\tVideo Pipeline <i + 1>:".
	virtual void logPipelines();
	// One step: 0 when there is more to come, 'OSSt' -39 when finished,
	// another error value on failure. audioReadInfo and videoDuration belong
	// to the caller and receive what the step read.
	[[nodiscard]] virtual UInt64 processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) = 0;
};
