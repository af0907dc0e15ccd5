// CAudioMPU: the base of the units that carry audio only. Video reads are
// not served.
#pragma once

#include "CMPU.h"

class CAudioMPU : public CMPU {
public:
	// No video tracks.
	CAudioMPU(UInt32 audioInputCount, UInt32 audioOutputCount);
	~CAudioMPU() override;

	// 'Core' '!imp'.
	[[nodiscard]] UInt64 readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                   const SMPUReadRequest* request) override;
};
