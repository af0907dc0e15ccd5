// CFadesAudioMPU: applies fade-ins and fade-outs to the audio that passes
// through it, on planar 32-bit float ('fPCM', one buffer per channel) at any
// rate and channel count. Each fade (a CFade) has a shape, a start, a duration
// and the bitmap of the channels it applies to; several fades on one channel
// multiply one after the other, in the order given.
//
// The unit keeps copies of the fades it is given: setting the output format
// rescales the copies' times to the working sample rate, and the records of
// the output item or of the asset's media file metadata are never touched.
//
// Fades are placed by the time of the array read from the source (the
// position of its first frame), so the source must stamp that time.
#pragma once

#include "CAudioMPU.h"

class CFade;
class CFadesAudioMPUInternals;

class CFadesAudioMPU : public CAudioMPU {
public:
	// One audio input, one audio output. The fades are copied; the array and
	// its fades stay the caller's.
	explicit CFadesAudioMPU(const TPtrArray<CFade*>& fades);
	~CFadesAudioMPU() override;

	// One entry each: the working format ('fPCM', 32 bits, planar; any rate
	// and channel count until the output format is set).
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// The base record; then the format becomes the working format and the
	// start and duration of every fade copy are taken to its sample rate.
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;

	// Reads the source into the caller's array, then multiplies the frames
	// that lie inside a fade by its gain, in each buffer whose channel the
	// fade names. Errors of the source, end of data included, come back
	// unchanged with the array as the source left it.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "Fades Audio MPU".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Nothing: no state is kept between reads.
	void resetInstance() override;

	// The unit's copies of the fades, owned by the unit, in order; their times
	// are at the working sample rate once the output format is set.
	const TPtrArray<CFade*>& getFades() const;

private:
	CFadesAudioMPUInternals* mInternals;
};
