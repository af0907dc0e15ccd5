// COneShotTimer: a main-loop timer that, when it fires, sends the event 'Tim1'
// (parameter 'CTim': the timer) to a handler or calls a proc. It fires once
// after its first delay, then every interval; an interval of +infinity (or a
// negative one) fires once. All operations and firings are on the main
// thread.
#pragma once

#include "PlatformDefinitions.h"

class CEventHandler;
class COneShotTimer;
struct COneShotTimerInternals;

using COneShotTimerProc = void (*)(COneShotTimer* timer, void* userData);

constexpr OSType kOneShotTimerEventKind = sFourCharCode("Tim1");
constexpr OSType kOneShotTimerParameter = sFourCharCode("CTim");

class COneShotTimer {
public:
	// The handler is not owned and must outlive the timer's firings.
	COneShotTimer(CEventHandler* handler, void* userData, bool start, Float64 fireDelay, Float64 interval);
	COneShotTimer(COneShotTimerProc proc, void* userData, bool start, Float64 fireDelay, Float64 interval);
	// No handler, no proc, fire delay +infinity, interval -1; not started.
	COneShotTimer();
	COneShotTimer(const COneShotTimer&) = delete;
	COneShotTimer& operator=(const COneShotTimer&) = delete;
	~COneShotTimer();

	// Installs the timer when it is not installed; it first fires after the
	// fire delay. A timer that fired once stays installed until stopped.
	void start();
	void stop();
	bool isRunning() const;

	// Take effect at the next start.
	void setFireDelay(Float64 seconds);
	void setInterval(Float64 seconds);
	void setProc(COneShotTimerProc proc, void* userData);

	// When installed: the next firing at the absolute time (sGetCurrentTime's
	// clock; a time already past fires at the next turn).
	void setNextFireTime(Float64 time);
	// Stores the fire delay and, when installed, fires next after it.
	void setNextFireDelay(Float64 seconds);

	// Calls proc(timer, userData) once after the delay, then deletes the
	// timer (the proc must not keep it).
	static void fireOnce(COneShotTimerProc proc, void* userData, Float64 delay);
	// Fire-once timers waiting to fire (for diagnostics).
	static UInt32 getFireOnceTimerCount();

private:
	COneShotTimerInternals* mInternals;
	// The user's proc of a fire-once timer.
	COneShotTimerProc mFireOnceProc = nullptr;
};
