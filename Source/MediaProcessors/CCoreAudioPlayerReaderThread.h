// CCoreAudioPlayerReaderThread: the thread of a player output unit that
// pulls audio from the unit's pipeline into the unit's AudioRingBuffer,
// ahead of the render callback that plays it.
//
// The thread runs its body until it is stopped. It obeys a command that the
// controlling thread sets: run (read ahead whenever the ring has room),
// reset (empty the ring, then report idle) or idle (touch nothing). While it
// has nothing to do it waits on its condition, which the render callback
// signals on every call while playing and the controlling side after each
// command change. Only while the thread is idle may the controlling thread
// touch the ring, the pipeline or the positions (set range, set read
// position, readAhead for priming).
//
// Positions and the range are sample counts at the format's sample rate.
#pragma once

#include "AudioRingBuffer.h"
#include "CPreferences.h"
#include "CThreadX.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CCondition;
class CCoreAudioPlayerOutputUnit;
class CCoreAudioPlayerReaderThreadInternals;

class CCoreAudioPlayerReaderThread : public CThreadX {
public:
	enum : UInt32 {
		kCommandRun = 0,
		kCommandReset = 1,
		kCommandIdle = 2,
	};

	// readAhead: the ring had no room, or the pipeline gave no frames.
	static constexpr UInt64 kNoProgressResult = UInt64(sFourCharCode("NNTR"));
	// readAhead: the thread must stop or reset while it waited for room.
	static constexpr UInt64 kInterruptedResult = ~UInt64(0);

	// Reads the pipeline that feeds input 0 of unit (not owned; it owns this
	// thread) in format, from start up to end. The ring holds the read-ahead
	// time of preference "coreAudioPlayerOutputUnitReadAheadBufferTimeSecs"
	// (default 0.25 s; a value that is not a positive number of seconds up
	// to a minute gives the default, with a warning), with scratchByteCount
	// bytes of scratch memory per buffer. Plays once; idle. The thread is not
	// started (start).
	// The read-ahead time preference (seconds, Float64, default 0.25).
	static const SFloat64Pref& readAheadTimePref();

	CCoreAudioPlayerReaderThread(const Platform::AudioStreamDescription& format, const CTimeInfo& start,
	                             const CTimeInfo& end, UInt32 scratchByteCount, CCoreAudioPlayerOutputUnit* unit);
	// Stops the thread (waiting for its body to return), then frees the ring.
	~CCoreAudioPlayerReaderThread() override;

	// The body: obeys the command until the thread must stop.
	UInt64 doWork() override;

	// Reads from the pipeline into the ring: one read when limitSeconds is 0,
	// else up to limitSeconds in as many reads as that takes (one read moves
	// at most one array's worth). 0 when frames were added; kNoProgressResult; 'OSSt' -39 when
	// the range has been played the number of passes asked for (the end of
	// data has then been written to the ring); kInterruptedResult; or the
	// pipeline's error, which also ends the audio and is given again until the
	// next repositioning. When the pipeline ends before the range does, the
	// range counts as played. mayWait: wait for room when the pipeline gave
	// more frames than asked for (the reader's own thread only); otherwise
	// the frames that do not fit are dropped.
	[[nodiscard]] UInt64 readAhead(Float32 limitSeconds, bool mayWait);

	// The range from start for duration. Idle thread only.
	void setRange(const CTimeInfo& start, const CTimeInfo& duration);
	// Reading starts again at time (with keepClearOfEnd, no later than 0.1 s
	// before the range's end) with a positioning read. Idle thread only.
	void setReadPosition(const CTimeInfo& time, bool keepClearOfEnd);
	// The passes to play: 1 once, 0 endless. Any time.
	void setPlayCount(UInt32 playCount);

	UInt32 getCommand() const;
	// Sets the command; does not signal.
	void setCommand(UInt32 command);
	CCondition& getCondition() const;
	AudioRingBuffer* getRing() const;

private:
	// One read of at most maximumFrames; *framesWritten (when not null)
	// receives the frames added. Results as readAhead.
	[[nodiscard]] UInt64 readOnce(UInt64 maximumFrames, bool mayWait, UInt64* framesWritten);

	CCoreAudioPlayerReaderThreadInternals* mInternals;
};
