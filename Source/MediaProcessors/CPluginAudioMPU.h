// CPluginAudioMPU: runs one audio plug-in inside a pull pipeline. It offers
// the plug-in's formats on its input and output, hands the plug-in the
// formats chosen, and on each read lets the plug-in pull the audio from
// upstream into the caller's array and process it in place. The read info
// the upstream read produced travels back to the caller.
//
// The unit does not own the plug-in: whoever made it deletes it, after the
// unit. Resetting or destroying the unit resets the plug-in.
#pragma once

#include "CAudioMPU.h"

class CAudioPlugin;
class CPluginAudioMPUInternals;

class CPluginAudioMPU : public CAudioMPU {
public:
	// One audio input, one audio output. Resets the plug-in, then hands a
	// loaded plug-in its stored settings if it has not had them (a failure
	// there is not the unit's concern: the plug-in keeps its settings).
	explicit CPluginAudioMPU(CAudioPlugin* plugin);
	// Resets the plug-in, which stays alive.
	~CPluginAudioMPU() override;

	// What the plug-in accepts on its input / delivers on its output.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// Stores the format, then hands the stored format to the plug-in.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;
	// Hands the format to the plug-in first (its input formats follow the
	// output's), then stores it.
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;

	// The plug-in's processing with the stored input and output formats; its
	// result, or the upstream read's (end of data included), comes back
	// unchanged. readInfo receives what the upstream read reported, also when
	// the plug-in fails.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// "Audio Plugin: <plug-in name>".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Resets the plug-in.
	void resetInstance() override;

	// The plug-in's own sample rate.
	Float32 getPluginSampleRate() const;

private:
	CPluginAudioMPUInternals* mInternals;
};
