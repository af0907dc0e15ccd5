// CAudioChannelJoinerAudioMPU: joins several single-channel inputs into one
// planar output, input i becoming channel i (buffer i of the caller's
// array). No pipeline of the program makes one.
#pragma once

#include "CAudioMPU.h"

class CAudioChannelJoinerAudioMPUInternals;

class CAudioChannelJoinerAudioMPU : public CAudioMPU {
public:
	// inputCount audio inputs, one audio output. With intermediate
	// buffering each input is read into an array of the unit's own and
	// copied into its buffer; without, each input is read into the caller's
	// array and its channel moved from the first buffer to its own.
	CAudioChannelJoinerAudioMPU(UInt32 inputCount, bool intermediateBuffering);
	~CAudioChannelJoinerAudioMPU() override;

	// Reads every input once, in order, into the caller's array (one buffer
	// per input); the array takes the first input's time. End of data from
	// any input is returned once every input has been read; any other error
	// at once. 'Core' 'Parm' for an array without a buffer per input.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "Audio Channel Joiner (<output channels> channels)".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	void resetInstance() override;

private:
	CAudioChannelJoinerAudioMPUInternals* mInternals;
};
