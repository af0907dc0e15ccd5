// CAudioChannelSplitterAudioMPU: splits one planar input into single-channel
// outputs, channel a going to output a. Each read of the input is shared by
// all outputs, which may run ahead of one another by any number of reads: a
// read stays until every output has taken its channel. No pipeline of the
// program makes one.
#pragma once

#include "CAudioMPU.h"

class CAudioChannelSplitterAudioMPUInternals;

class CAudioChannelSplitterAudioMPU : public CAudioMPU {
public:
	// One audio input, outputCount audio outputs.
	explicit CAudioChannelSplitterAudioMPU(UInt32 outputCount);
	~CAudioChannelSplitterAudioMPU() override;

	// Fills the caller's one buffer with the output's channel of the oldest
	// read it has not taken yet, reading the input when there is none; the
	// array takes that read's time. Errors of the input, end of data
	// included, come back unchanged. A caller's array of more than one
	// buffer fails the internal check ('Core' 'ASRT').
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "Audio Channel Splitter (<output count> channels)".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Drops every read that some output has not taken yet.
	void resetInstance() override;

private:
	CAudioChannelSplitterAudioMPUInternals* mInternals;
};
