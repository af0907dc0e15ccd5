// CAudioOutputUnitMPU: the base of the output units that take audio only
// (the split-file writer, the analyzer, the player output). A step is one
// audio buffer.
#pragma once

#include "COutputUnitMPU.h"

class CAudioOutputUnitMPU : public COutputUnitMPU {
public:
	// No video tracks; output units have no outputs unless a subclass says so.
	explicit CAudioOutputUnitMPU(UInt32 audioInputCount, UInt32 audioOutputCount = 0);
	~CAudioOutputUnitMPU() override;

	// processNextAudioBuffer with the same arguments.
	[[nodiscard]] UInt64 processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;
	// Results as processNextStep.
	[[nodiscard]] virtual UInt64 processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) = 0;
};
