// CQuicktimeMoviePlayerOutputUnit: the output through which a player item
// would play an asset that has a video track or protected audio, by driving
// the platform's movie object instead of pulling audio through a pipeline.
// This platform has no movie object: the player item refuses such an asset
// before it would make the unit, and every call that would reach the movie
// does nothing and answers 0. The unit has no audio or video tracks.
//
// Every operation but setup requires a movie; setup requires one to be given
// (the internal check fails otherwise and 'Core' 'nil!' comes back).
#pragma once

#include "COutputUnitMPU.h"
#include "PlatformDefinitions.h"

class CQuicktimeMoviePlayerOutputUnitInternals;

// The platform's movie object. None can be made on this platform.
struct SPlayerMovie;

class CQuicktimeMoviePlayerOutputUnit : public COutputUnitMPU {
public:
	CQuicktimeMoviePlayerOutputUnit();
	// Deletes the timer with the record, then the base unit.
	~CQuicktimeMoviePlayerOutputUnit() override;

	// Keeps the movie (not owned); protectedAudio tells an asset of protected
	// audio. 0.
	[[nodiscard]] UInt64 setup(SPlayerMovie* movie, bool protectedAudio);
	// Starts the movie, paused or not. 0.
	[[nodiscard]] UInt64 startPlaying(bool startPaused);
	// The movie's time (frame rate and frame count, both 0 here). 'OSSt' -39
	// when the movie is done, else 0.
	[[nodiscard]] UInt64 continuePlaying(CTimeInfo& time);
	void pause();
	void resume();
	// Moves the movie to the time; with prime a 0.1 s preview plays. 'OSSt'
	// -39 when the movie is done, else 0.
	[[nodiscard]] UInt64 setPlaybackHead(const CTimeInfo& time, bool prime);
	void setGain(Float32 gain);
	// Whether the movie was started paused or is paused now.
	bool isPaused() const;

	// "Quicktime Movie Player Output Unit".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Without tracks only the unit's own line.
	void logPipelines() override;
	// 'Core' '!imp': nothing reads from or steps this unit.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	[[nodiscard]] UInt64 readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                   const SMPUReadRequest* request) override;
	[[nodiscard]] UInt64 processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;
	// Nothing: the player item deletes the unit.
	void release() override;
	void resetInstance() override;

private:
	CQuicktimeMoviePlayerOutputUnitInternals* mInternals;
};
