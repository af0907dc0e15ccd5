// CAudioAnalyzerOutputUnit: the end of a level-analysis pipeline. Each step
// pulls one buffer of 32-bit float interleaved audio from its one input and
// accumulates, per channel, the peak and the sum of squares, and feeds the
// buffer to a waveform overview. The analyzer engine makes one for every
// track that still lacks its levels; the player and the batch processor use
// one for their normalise passes and read the results through
// getPeakRMSValues.
//
// While it pulls, the unit sets the process-wide quiet flag (and restores
// the value it found, so that uses nest): a file that needs analysing and
// warns on every read would otherwise put up one alert per buffer.
#pragma once

#include "CAudioOutputUnitMPU.h"

class CAudioAnalyzerOutputUnitInternals;
class CAudioWaveformOverview;

class CAudioAnalyzerOutputUnit : public CAudioOutputUnitMPU {
public:
	// The channel argument of getPeakRMSValues that asks for all channels.
	static constexpr UInt16 kAllChannels = 0xFFFF;

	// One audio input, no outputs, no video tracks; no channel measured yet.
	CAudioAnalyzerOutputUnit();
	~CAudioAnalyzerOutputUnit() override;

	// The one format the input accepts: 'fPCM' 32 bits, interleaved, any rate
	// and any channel count. Not owned by the caller.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;

	// Pulls one buffer of input 0 and accumulates it. Returns the read's error
	// unchanged ('OSSt' -39 at the end of the data; nothing is accumulated
	// then), 'Core' 'Parm' when the input format has no concrete channel
	// count, else 0. audioReadInfo receives the time read.
	[[nodiscard]] UInt64 processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;

	// "Audio Analyzer Output Unit".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	void resetInstance() override;

	// The levels measured so far, linear with full scale 1.0; either output
	// may be null. Before any audio both are 0. kAllChannels gives the
	// largest peak and the RMS over every sample of every channel; another
	// channel must be below the number of channels measured (the internal
	// check fails otherwise, and both outputs are 0). A channel without
	// frames has RMS 0.
	void getPeakRMSValues(UInt16 channel, Float32* peak, Float32* rms) const;
	// The number of channels measured so far.
	UInt32 getChannelCount() const;
	// The overview of everything analysed so far, owned by the unit.
	CAudioWaveformOverview& getAudioWaveformOverview();

private:
	CAudioAnalyzerOutputUnitInternals* mInternals;
};
