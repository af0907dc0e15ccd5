/*
 * Wraps a Platform::Timer whose callback runs the internals' fire, which sends a fresh 'Tim1'
 * event to the handler or, without a handler, calls the proc. The settings live in
 * COneShotTimerInternals: start builds the platform timer from the stored delay and interval, and
 * stop discards it. fireOnce builds a heap timer whose own proc calls the user's proc, removes it
 * from the fire-once list and deletes it.
 */
#include "COneShotTimer.h"

#include "CEvent.h"
#include "CEventHandler.h"
#include "SDateTime.h"
#include "Timer.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr Float64 kInfinity = std::numeric_limits<Float64>::infinity();

// Fire-once timers from their creation until they fire. Main thread only.
std::vector<COneShotTimer*>& sFireOnceTimers() {
	static auto* sTimers = new std::vector<COneShotTimer*>();
	return *sTimers;
}

} // namespace

struct COneShotTimerInternals {
	CEventHandler* mHandler = nullptr;
	COneShotTimer* mOwner = nullptr;
	COneShotTimerProc mProc = nullptr;
	std::unique_ptr<Platform::Timer> mTimer;
	Float64 mFireDelay = kInfinity;
	// +infinity or negative: no repeat.
	Float64 mInterval = -1.0;
	void* mUserData = nullptr;

	// Runs on the main thread. The proc may delete the owner (a fire-once
	// timer always does), so nothing here touches it afterwards.
	void fire() {
		// A handler takes precedence, so a proc set alongside one is not called. Each firing
		// builds a new event, so its throttle does not drop it.
		if (mHandler != nullptr) {
			CEvent event(kOneShotTimerEventKind);
			event.setObjectParameter(kOneShotTimerParameter, mOwner);
			event.send(mHandler);
		} else if (mProc != nullptr)
			mProc(mOwner, mUserData);
	}
};

COneShotTimer::COneShotTimer(CEventHandler* handler, void* userData, bool start, Float64 fireDelay, Float64 interval)
    : mInternals(new COneShotTimerInternals) {
	mInternals->mHandler = handler;
	mInternals->mOwner = this;
	mInternals->mUserData = userData;
	mInternals->mFireDelay = fireDelay;
	mInternals->mInterval = interval;
	if (start)
		this->start();
}

COneShotTimer::COneShotTimer(COneShotTimerProc proc, void* userData, bool start, Float64 fireDelay, Float64 interval)
    : COneShotTimer(static_cast<CEventHandler*>(nullptr), userData, false, fireDelay, interval) {
	// The delegate is told not to start, so the proc is stored before the timer is installed.
	mInternals->mProc = proc;
	if (start)
		this->start();
}

COneShotTimer::COneShotTimer() : COneShotTimer(static_cast<CEventHandler*>(nullptr), nullptr, false, kInfinity, -1.0) {}

COneShotTimer::~COneShotTimer() {
	delete mInternals;
}

void COneShotTimer::start() {
	// An installed timer keeps its settings: later setFireDelay or setInterval calls take effect
	// only after stop and then start.
	if (mInternals->mTimer)
		return;
	// The callback captures the internals, not this; fire reaches the owner only through mOwner.
	COneShotTimerInternals* internals = mInternals;
	mInternals->mTimer = std::make_unique<Platform::Timer>([internals] { internals->fire(); }, internals->mFireDelay,
	                                                       internals->mInterval);
}

void COneShotTimer::stop() {
	mInternals->mTimer.reset();
}

bool COneShotTimer::isRunning() const {
	return mInternals->mTimer != nullptr;
}

void COneShotTimer::setFireDelay(Float64 seconds) {
	mInternals->mFireDelay = seconds;
}

void COneShotTimer::setInterval(Float64 seconds) {
	mInternals->mInterval = seconds;
}

void COneShotTimer::setProc(COneShotTimerProc proc, void* userData) {
	mInternals->mProc = proc;
	mInternals->mUserData = userData;
}

void COneShotTimer::setNextFireTime(Float64 time) {
	// Converts to a delay from now: a time of 105 with the clock at 100 asks for 5 seconds. When
	// not installed, nothing is stored.
	if (mInternals->mTimer)
		mInternals->mTimer->setNextFireDelay(time - sGetCurrentTime());
}

void COneShotTimer::setNextFireDelay(Float64 seconds) {
	mInternals->mFireDelay = seconds;
	if (mInternals->mTimer)
		mInternals->mTimer->setNextFireDelay(seconds);
}

void COneShotTimer::fireOnce(COneShotTimerProc proc, void* userData, Float64 delay) {
	// The user's proc waits in the timer; the timer's own proc calls it and
	// then retires the timer.
	auto* timer = new COneShotTimer(
	    [](COneShotTimer* firedTimer, void* firedUserData) {
		    // A captureless lambda holds no state, so the user's proc is read back from the fired
		    // timer's member.
		    firedTimer->mFireOnceProc(firedTimer, firedUserData);
		    std::erase(sFireOnceTimers(), firedTimer);
		    delete firedTimer;
	    },
	    userData, false, delay, kInfinity);
	timer->mFireOnceProc = proc;
	timer->start();
	sFireOnceTimers().push_back(timer);
}

UInt32 COneShotTimer::getFireOnceTimerCount() {
	return UInt32(sFireOnceTimers().size());
}
