// CMixerAudioMPU: mixes two channels down to one, as (left + right) × 0.5,
// on planar 32-bit float. The pipeline construction puts it in when no
// remapper is needed and a two-channel source goes to a one-channel output
// (isMixingNeeded); the player's pipelines use it as well.
#pragma once

#include "CAudioMPU.h"

class CMixerAudioMPUInternals;

class CMixerAudioMPU : public CAudioMPU {
public:
	// One audio input, one audio output; input 'fPCM' 32-bit planar with two
	// channels, output 'fPCM' 32-bit with one, both at any rate.
	CMixerAudioMPU();
	~CMixerAudioMPU() override;

	// One entry each: the input and the output working format.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// The base record, then the input (output) working format.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;

	// True when the source has two channels and the destination one; only
	// the counts (the low bytes) matter.
	static bool isMixingNeeded(UInt16 sourceChannels, UInt16 destinationChannels);

	// Reads the two input channels and fills the caller's first buffer with
	// their mix, stamped with the input's time. Errors of the input, end of
	// data included, come back unchanged with the caller's array untouched;
	// 'Core' 'Parm' for a caller's array without buffers.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "Mixer Audio MPU (<input channels> to <output channels> channels)".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	void resetInstance() override;

private:
	CMixerAudioMPUInternals* mInternals;
};
