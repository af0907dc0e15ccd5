// Platform::Timer: a timer of the main loop whose next fire time can be moved
// at any time: to now, later or never. It is scheduled from construction until
// it is invalidated or destroyed; its proc runs on the main thread.
#pragma once

#include <functional>

typedef struct _GSource GSource;

namespace Platform {

class Timer {
public:
	using Proc = std::function<void()>;

	// Fires first after delay seconds (see setNextFireDelay), then every
	// interval seconds when the interval is 0 or more and finite; otherwise
	// once. A repeating timer is rearmed before its proc runs, so the proc may
	// move the next fire time itself. A zero interval fires once per turn of
	// the loop.
	Timer(Proc proc, double delay, double interval);
	Timer(const Timer&) = delete;
	Timer& operator=(const Timer&) = delete;
	// Invalidates the timer. A timer may be destroyed from inside its own proc.
	~Timer();

	// The next fire time: seconds from now; 0 or less (or a time already past)
	// fires at the next turn; +infinity or NaN never fires until moved again.
	// The move holds at once, also for a timer that is due in the turn
	// running now: moved from another source's dispatch, it does not fire at
	// its old time. Any thread. No effect on an invalidated timer.
	void setNextFireDelay(double seconds);
	// Unschedules the timer for good; its proc does not run again. Safe from
	// inside the proc.
	void invalidate();
	bool isValid() const;

private:
	GSource* mSource = nullptr;
};

} // namespace Platform
