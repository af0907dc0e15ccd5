// Platform::StepRecorder: how long the main loop's steps take. A step is one
// proc the main loop dispatches: a timer's proc (one step of a co-operative
// task among them) or a posted proc. A window shares the loop with these
// steps, so the longest of them is how long it may have to wait to redraw.
//
// Recording is off until start() and costs one flag test a step while off.
// The durations are counted in a histogram of classes 2% wide, so memory
// stays the same however many steps run; the percentile is the upper bound
// of its class (at most the longest step). Main thread only.
#pragma once

#include <cstdint>

namespace Platform {

class StepRecorder {
public:
	struct Statistics {
		std::uint64_t mCount = 0;
		double mLongestSeconds = 0.0;
		// The longest step less the time it stood ready to run while other
		// threads had the processors: what its own work and its own waits
		// took, however busy the machine was. (Where the system does not tell
		// that time, the same as the step's length.)
		double mLongestOwnSeconds = 0.0;
		// The time that 99% of the steps took at most.
		double mPercentile99Seconds = 0.0;
	};

	// Times one step from construction to destruction (when recording).
	class Scope {
	public:
		Scope();
		Scope(const Scope&) = delete;
		Scope& operator=(const Scope&) = delete;
		~Scope();

	private:
		std::int64_t mStartMicroseconds = -1;
		std::int64_t mStartQueuedNanoseconds = 0;
	};

	StepRecorder() = delete;

	// Clears what was recorded and starts recording.
	static void start();
	static void stop();
	static bool isRecording();
	// Adds one step of the given length, of which it stood queuedSeconds
	// ready to run without running (when recording).
	static void record(double seconds, double queuedSeconds = 0.0);
	// What was recorded since start().
	static Statistics getStatistics();
	// The time that the given fraction (0 to 1) of the steps took at most.
	static double getPercentileSeconds(double fraction);
};

} // namespace Platform
