#include "CThreadX.h"

#include "CErrors.h"
#include "CEvent.h"
#include "CLock.h"
#include "CString.h"
#include "CThread.h"
#include "MainLoop.h"
#include "SDateTime.h"
#include "Timer.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr Float64 kInfinity = std::numeric_limits<Float64>::infinity();
// The step timer takes a longer delay for never.
constexpr Float64 kLongestDelay = 1.0e12;

// Seconds on the monotonic clock, the one the step timer fires by: a change
// of the wall clock moves no wake time.
Float64 sMonotonicSeconds() {
	return std::chrono::duration<Float64>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The wake time of a co-operative task put to sleep for the seconds, read
// as the step timer reads its delay: 0 (awake) for none or a past time,
// +infinity for never (+infinity, NaN, or further than any timer looks).
Float64 sWakeTimeAfter(Float64 seconds) {
	if (std::isnan(seconds) || (seconds > kLongestDelay))
		return kInfinity;
	if (seconds <= 0.0)
		return 0.0;
	return sMonotonicSeconds() + seconds;
}

void sRegisterErrorTexts() {
	static std::once_flag sOnce;
	std::call_once(sOnce,
	               [] { sRegisterErrorDescription(kThreadAlreadyRunningError, CString("thread already running")); });
}

void* sThreadProc(void* internals);

} // namespace

// The target of a co-operative task's step timer.
class CoopThreadRunner {
public:
	explicit CoopThreadRunner(CThreadInternalsX* internals) : mInternals(internals) {}

	void timerProc();

private:
	CThreadInternalsX* mInternals;
};

struct CThreadInternalsX {
	bool mFirstFlag = false;
	std::atomic<bool> mStopRequested{false};
	bool mHasExtendedPolicy = false;
	bool mHasPrecedencePolicy = false;
	CEventHandler* mEventTarget = nullptr;
	CString mName;
	CThreadX* mOwner = nullptr;
	CLock mLock;
	// Set by the starting thread once the thread handle is stored; cleared by
	// the body's thread as the last thing it does with this record.
	std::atomic<bool> mHasThread{false};
	pthread_t mThread{};
	UInt32 mExtendedPolicy = 0;
	SInt32 mPrecedencePolicy = 0;
	UInt32 mOptions = 0;
	// A co-operative task's next step, on the monotonic clock: 0 when awake,
	// +infinity when paused. Set with the step timer's fire time, which any
	// thread may move.
	std::atomic<Float64> mWakeTime{0.0};
	std::shared_ptr<CoopThreadRunner> mRunner;
	std::unique_ptr<Platform::Timer> mTimer;

	bool isCooperative() const { return (mOptions & CThreadX::kOptionCooperative) != 0; }
	bool isOnOwnThread() const { return mHasThread && pthread_equal(mThread, pthread_self()); }

	// A co-operative task's next step comes the seconds from now.
	void setNextStep(Float64 seconds) {
		mWakeTime = sWakeTimeAfter(seconds);
		mTimer->setNextFireDelay(seconds);
	}

	void postEndEvent() {
		CEvent event(kThreadEndEventKind);
		mOwner->postEvent(event);
	}

	// A threaded body suspends itself.
	void sleepThread(Float64 seconds) {
		if (!(seconds > 0.0))
			return;
		if (std::isinf(seconds)) {
			// Only a stop request can end an endless pause.
			while (!mStopRequested)
				std::this_thread::sleep_for(std::chrono::milliseconds(10));
			return;
		}
		std::this_thread::sleep_for(std::chrono::microseconds(SInt64(std::min(seconds, 1.0e9) * 1.0e6)));
	}
};

void CoopThreadRunner::timerProc() {
	// A task paused or put to sleep is not stepped before it is woken or its
	// time comes, whatever fired its timer; the timer waits for that time.
	Float64 wakeTime = mInternals->mWakeTime;
	if (wakeTime == kInfinity) {
		mInternals->mTimer->setNextFireDelay(kInfinity);
		return;
	}
	Float64 left = wakeTime - sMonotonicSeconds();
	if (left > 0.0) {
		mInternals->mTimer->setNextFireDelay(left);
		return;
	}
	// The step may stop or destroy the task: this runner and its timer stay
	// alive until the step returns, and nothing is touched after it.
	(void)mInternals->mOwner->doWork();
}

namespace {

void* sThreadProc(void* argument) {
	auto* internals = static_cast<CThreadInternalsX*>(argument);
	while (!internals->mHasThread)
		usleep(100);
	CThread::setCurrentThreadName(internals->mName);

	UInt64 result = internals->mOwner->doWork();

	// Exactly one ending: a body that returns by itself posts the end event;
	// one that a waiting stop holds the lock for does not.
	if (internals->mLock.tryLock()) {
		internals->postEndEvent();
		internals->mLock.unlock();
	}
	// Last touch of the record: a waiting stop, then the destructor, may free
	// it from here on.
	internals->mHasThread = false;
	return reinterpret_cast<void*>(std::uintptr_t(result));
}

} // namespace

CThreadX::CThreadX(const CString& name, UInt32 options, CEventHandler* eventTarget)
    : mInternals(new CThreadInternalsX) {
	sRegisterErrorTexts();
	mInternals->mName = name;
	mInternals->mOwner = this;
	mInternals->mOptions = options;
	mInternals->mEventTarget = eventTarget;
	if ((options & kOptionStartNow) != 0)
		(void)CThreadX::start();
}

CThreadX::~CThreadX() {
	CThreadX::stop(nullptr);
	delete mInternals;
}

UInt64 CThreadX::handleEvent(CEvent*) {
	return kEventNotHandledError;
}

UInt64 CThreadX::start() {
	if (mInternals->isCooperative()) {
		if (mInternals->mTimer) {
			CReportError(kThreadAlreadyRunningError, CString("starting co-op thread"));
			return kThreadAlreadyRunningError;
		}
		auto runner = std::make_shared<CoopThreadRunner>(mInternals);
		mInternals->mRunner = runner;
		mInternals->mWakeTime = 0.0;
		mInternals->mTimer = std::make_unique<Platform::Timer>([runner] { runner->timerProc(); }, 0.0, 0.0);
		return 0;
	}

	pthread_attr_t attributes;
	int status = pthread_attr_init(&attributes);
	if (status != 0) {
		CReportError(sMakePOSIXError(status), CString("initing pthread attrs"));
		mInternals->postEndEvent();
		return sMakePOSIXError(status);
	}
	status = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
	if (status != 0) {
		pthread_attr_destroy(&attributes);
		CReportError(sMakePOSIXError(status), CString("setting pthread detached state"));
		mInternals->postEndEvent();
		return sMakePOSIXError(status);
	}
	pthread_t thread;
	status = pthread_create(&thread, &attributes, sThreadProc, mInternals);
	pthread_attr_destroy(&attributes);
	if (status != 0) {
		CReportError(sMakePOSIXError(status), CString("creating pthread"));
		mInternals->postEndEvent();
		return sMakePOSIXError(status);
	}
	// The extended and precedence policies are Mach scheduling hints with no
	// Linux counterpart; they stay stored only.
	mInternals->mThread = thread;
	mInternals->mHasThread = true;
	return 0;
}

bool CThreadX::isRunning() const {
	bool running = mInternals->isCooperative() ? (mInternals->mTimer != nullptr) : mInternals->mHasThread.load();
	return running && !mInternals->mStopRequested;
}

void CThreadX::stop(CCondition* condition) {
	if (mInternals->isCooperative()) {
		mInternals->mTimer.reset();
		mInternals->mRunner.reset();
		return;
	}
	if (!mInternals->mHasThread)
		return;
	if (mInternals->isOnOwnThread()) {
		// The body cannot wait for its own return.
		mInternals->mStopRequested = true;
		return;
	}

	mInternals->mLock.lock();
	mInternals->mStopRequested = true;
	pthread_t thread = mInternals->mThread;
	bool onMainThread = isMainThread();
	while (mInternals->mHasThread) {
		if (condition != nullptr)
			condition->signal();
		// The body may be waiting for the main thread, which is this one.
		if (onMainThread)
			Platform::MainLoop::servePerformRequestsFrom(thread);
		usleep(1000);
	}
	mInternals->mLock.unlock();
}

bool CThreadX::shouldStop() const {
	return mInternals->mStopRequested;
}

void CThreadX::sleep(Float64 seconds) {
	if (!mInternals->isCooperative() && mInternals->mHasThread)
		mInternals->sleepThread(seconds);
	else if (mInternals->mTimer)
		mInternals->setNextStep(seconds);
}

void CThreadX::sleepUntil(Float64 time) {
	Float64 now = sGetCurrentTime();
	if (!mInternals->isCooperative() && mInternals->mHasThread) {
		if (time > now)
			mInternals->sleepThread(time - now);
	} else if (mInternals->mTimer)
		mInternals->setNextStep(time - now);
}

void CThreadX::pause() {
	sleepUntil(kInfinity);
}

void CThreadX::resume() {
	sleep(0.0);
}

void CThreadX::setEventTarget(CEventHandler* eventTarget) {
	mInternals->mEventTarget = eventTarget;
}

CEventHandler* CThreadX::getEventTarget() const {
	return mInternals->mEventTarget;
}

UInt32 CThreadX::getOptions() const {
	return mInternals->mOptions;
}

void CThreadX::setExtendedPolicy(UInt32 policy) {
	mInternals->mExtendedPolicy = policy;
	mInternals->mHasExtendedPolicy = true;
}

void CThreadX::setPrecedencePolicy(SInt32 policy) {
	mInternals->mPrecedencePolicy = policy;
	mInternals->mHasPrecedencePolicy = true;
}

void CThreadX::postEvent(CEvent& event) {
	if ((mInternals->mOptions & kOptionReport) == 0 || mInternals->mEventTarget == nullptr)
		return;
	event.setObjectParameter(kThreadParameter, this);
	event.post(mInternals->mEventTarget);
}

void CThreadX::postProgress(const CString& status, Float32 progress) {
	CEvent event(kThreadProgressEventKind);
	event.setParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(progress), &progress);
	event.setStringParameter(kThreadStatusParameter, status);
	postEvent(event);
}

bool CThreadX::isMainThread() {
	return Platform::MainLoop::isMainThread();
}

std::intptr_t sPerformProcOnMainThread(std::intptr_t (*proc)(void* userData), void* userData) {
	return Platform::MainLoop::performAndWait(proc, userData);
}
