// CThreadX: the base of every long-running job. A co-operative task runs
// doWork one short step at a time on the main thread, once per turn of the
// main loop; a threaded task runs doWork once, as the whole body of a detached
// thread named after the task. With the report option, a task posts its
// progress ('Thr1') and, for a threaded body that returns by itself, its end
// ('Thr2') to its event target; 'CThr' in both points to the task.
#pragma once

#include "CEventHandler.h"
#include "PlatformDefinitions.h"

#include <cstdint>

class CCondition;
class CEvent;
class CString;
struct CThreadInternalsX;

constexpr OSType kThreadErrorDomain = sFourCharCode("CThr");
constexpr UInt64 kThreadAlreadyRunningError = sMakeError(kThreadErrorDomain, SInt32(1));

constexpr OSType kThreadProgressEventKind = sFourCharCode("Thr1");
constexpr OSType kThreadEndEventKind = sFourCharCode("Thr2");
constexpr OSType kThreadParameter = sFourCharCode("CThr");
constexpr OSType kThreadProgressParameter = sFourCharCode("Prg%"); // Float32, 'sing'
constexpr OSType kThreadStatusParameter = sFourCharCode("StSt");   // string

class CThreadX : public CEventHandler {
public:
	enum : UInt32 {
		kOptionCooperative = 1, // stepped on the main loop; otherwise threaded
		kOptionStartNow = 2,    // start at the end of the constructor
		kOptionReport = 4,      // post 'Thr1' and 'Thr2' to the event target
	};

	// The event target is not owned. kOptionStartNow runs this class's start
	// (never a subclass's), so it suits co-operative tasks, whose first step
	// comes at a later turn; a threaded subclass starts itself once built.
	CThreadX(const CString& name, UInt32 options, CEventHandler* eventTarget);
	// Stops the task (a threaded body is waited for) and frees it.
	~CThreadX() override;

	// A task handles no event itself: kEventNotHandledError.
	UInt64 handleEvent(CEvent* event) override;

	// Co-operative: kThreadAlreadyRunningError (reported) when already
	// stepping. Threaded: 'Posx' errors of the thread calls (reported; the end
	// event is posted). 0 when started.
	[[nodiscard]] virtual UInt64 start();
	// Stepping or sleeping (co-operative) or its thread running (threaded), and
	// no stop requested.
	virtual bool isRunning() const;
	// Co-operative: no further step runs, also when called inside a step; a
	// later start steps again. Threaded: requests the stop and waits for the
	// body to return, signalling the condition (when given) every millisecond;
	// no end event is posted then. Called from the body itself it only
	// requests the stop. On the main thread, the body's perform-on-main
	// requests are served while it waits.
	virtual void stop(CCondition* condition = nullptr);
	// One step (co-operative) or the whole body (threaded). The result is not
	// used by this class.
	virtual UInt64 doWork() = 0;

	// The stop-requested flag, which a threaded body polls. It stays set.
	bool shouldStop() const;

	// Threaded task with a running thread: suspends the calling thread.
	// Otherwise: the next step runs the seconds from now (a co-operative task
	// that is not stepping is not affected). This holds at once, also when
	// the task's step was already due in the turn of the main loop running
	// now (a click handled in that turn pauses the task).
	void sleep(Float64 seconds);
	// The same up to an absolute time on sGetCurrentTime's clock; a time
	// already past returns at once or steps at the next turn.
	void sleepUntil(Float64 time);
	// No step until resumed; a threaded body that pauses sleeps until a stop
	// is requested.
	void pause();
	// The next step runs at the next turn.
	void resume();

	void setEventTarget(CEventHandler* eventTarget);
	CEventHandler* getEventTarget() const;
	UInt32 getOptions() const;

	// Scheduling hints of the platform this program came from; stored, and
	// not applied on Linux.
	void setExtendedPolicy(UInt32 policy);
	void setPrecedencePolicy(SInt32 policy);

	// With kOptionReport and a target: sets 'CThr' to this task and posts the
	// event to the target (unforced). Otherwise nothing. Any thread.
	void postEvent(CEvent& event);
	// Posts 'Thr1' with the progress (a fraction) and the status text.
	void postProgress(const CString& status, Float32 progress);

	static bool isMainThread();

private:
	friend struct CThreadInternalsX;

	CThreadInternalsX* mInternals;
};

// Runs proc(userData) on the main thread and returns its result; the calling
// thread waits. On the main thread the proc runs at once.
std::intptr_t sPerformProcOnMainThread(std::intptr_t (*proc)(void* userData), void* userData);
