// CConverterAudioMPU: the format converter that the pipeline builders put
// between two units that share no format. A thin wrapper: it owns one
// CAudioConverterAudioMPU made by setup and forwards to it, so that in the
// log and in the reset walk the wrapped unit stands in its place.
#pragma once

#include "CAudioMPU.h"

class CAudioConverterAudioMPU;
class CConverterAudioMPUInternals;

class CConverterAudioMPU : public CAudioMPU {
public:
	// One audio input, one audio output; nothing wrapped until setup.
	CConverterAudioMPU();
	// Deletes the wrapped unit, whose destructor carries the release
	// cascade upstream.
	~CConverterAudioMPU() override;

	// Makes the wrapped unit for the pair of formats and takes them as this
	// unit's formats. Returns 0, or the wrapped unit's set-up error (the
	// wrapped unit is then gone).
	[[nodiscard]] UInt64 setup(const CAudioTrackMediaInfo& inputFormat, const CAudioTrackMediaInfo& outputFormat);

	// Forwarded to the wrapped unit; before setup the internal check fails
	// ('Core' 'nil!'), and the read answers that error.
	void setAudioTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack) override;
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// The wrapped unit's reset walk.
	void resetPipeline() override;
	// The wrapped unit's chain, then its own line.
	void logAudioInputChain(UInt32 inputTrack, UInt32 indent) override;
	// One entry each: this unit's own format record of the track.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// Nothing: the wrapped unit speaks for this one.
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	void resetInstance() override;

private:
	CConverterAudioMPUInternals* mInternals;
};
