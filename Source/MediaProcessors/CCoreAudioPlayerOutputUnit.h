// CCoreAudioPlayerOutputUnit: the end of a playback pipeline. No engine
// steps it: its reader thread (CCoreAudioPlayerReaderThread) pulls audio
// from the pipeline into a ring, and the audio output's render callback, on
// the audio thread, takes the audio out of the ring, applies per-channel
// gains and hands it to the device.
//
// The player makes one unit per item: setup, connect the pipeline (the
// input format is the device's own, getAudioTrackInFormats), set the play
// range, gains and looping, startPlaying; then it polls getPlaybackTime,
// pauses, resumes and repositions, and deletes the unit when the item is
// done. Every member belongs to the controlling (main) thread.
//
// Between the threads, nothing is locked. The callback only takes frames
// from the ring and frees them on its next call; the controlling side makes
// the callback silent and waits until it holds no frames before it moves the
// play position, and has the reader empty the ring and go idle before it
// touches the pipeline. Every such wait is bounded: a device that no longer
// calls back, or a reader that no longer answers, gives kNotRespondingError.
//
// A unit whose set-up failed has no reader: its operations give
// kCouldNotStartError and getPlaybackTime reports the end, so the player
// goes on to its next item.
#pragma once

#include "CAudioOutputUnitMPU.h"
#include "PlatformDefinitions.h"

class CCoreAudioPlayerOutputUnitInternals;

class CCoreAudioPlayerOutputUnit : public CAudioOutputUnitMPU {
public:
	static constexpr OSType kErrorDomain = sFourCharCode("AOut");
	// "Core Audio Player Could Not Start": the unit has no output or reader.
	static constexpr UInt64 kCouldNotStartError = sMakeError(kErrorDomain, SInt32(1));
	// "Core Audio Player Not Responding": the audio thread or the reader did
	// not answer in time.
	static constexpr UInt64 kNotRespondingError = sMakeError(kErrorDomain, SInt32(2));

	enum : SInt32 {
		kPlayStateStopped = 0,
		kPlayStatePlaying = 1,
		// Paused or repositioning: the device plays silence.
		kPlayStateSilent = 2,
	};

	// One audio input, no outputs. Registers the error texts once.
	CCoreAudioPlayerOutputUnit();
	// Stops the output and waits until the callback has left, stops the
	// reader, then releases the pipeline upstream.
	~CCoreAudioPlayerOutputUnit() override;

	// Stores the duration (the reader's first range end), opens and
	// initialises the audio output and reads the device's format. 'OSSt'
	// with the output's status (reported) on failure. Without a device the
	// format is the output's stand-in and only startPlaying fails.
	[[nodiscard]] UInt64 setup(const CTimeInfo& duration);

	// The one format the unit takes, the device's: 'fPCM' for float devices,
	// else 'NONE', at the device's bit depth, rate, channels, byte order and
	// interleaving. Empty before setup.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	// Configures the output for the format, installs the render callback,
	// makes the gains (1.0 each) and starts the reader (idle). Failures are
	// reported and leave the unit without a reader.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;

	// Plays from start for duration (looping back to start), positioned at
	// start as setPlaybackTime does.
	[[nodiscard]] UInt64 setPlayRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime);
	// Moves playback to time: the device goes silent, the ring is emptied and
	// the pipeline reset. With prime, about 0.1 s at the new place is read at
	// once and played; the rest follows after startPlaying, resume or
	// endPlaybackTimeMove. 0, kCouldNotStartError or kNotRespondingError.
	[[nodiscard]] UInt64 setPlaybackTime(const CTimeInfo& time, bool prime);
	// Loops the range for ever, or plays it once.
	void setLooping(bool looping);
	// A channel past the input's channels is ignored.
	void setChannelGain(UInt32 channel, Float32 gain);
	// Starts the output, playing or silent, and sets the reader running.
	// kCouldNotStartError, or 'OSSt' with the output's status (reported
	// "starting output unit"; with no device, 'OSSt' 'nodv').
	[[nodiscard]] UInt64 startPlaying(bool startSilent);
	// The play position in samples at the input's rate. 'OSSt' -39 once the
	// last frame has been played (and for a unit without reader), else 0.
	[[nodiscard]] UInt64 getPlaybackTime(CTimeInfo& time) const;
	// Playing becomes silent / silent becomes playing; other states stay.
	void pause();
	void resume();
	// The device goes silent, the reader empties the ring and goes idle, then
	// the callback plays whatever a following setPlaybackTime primes.
	[[nodiscard]] UInt64 beginPlaybackTimeMove();
	// Restores the play state from before the move and sets the reader
	// running.
	[[nodiscard]] UInt64 endPlaybackTimeMove();

	// "Core Audio Player Output Unit".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// 'Core' '!imp': no engine steps this unit.
	[[nodiscard]] UInt64 processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;
	// Nothing: the player deletes the unit.
	void release() override;
	void resetInstance() override;

private:
	CCoreAudioPlayerOutputUnitInternals* mInternals;
};
