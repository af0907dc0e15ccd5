// One-shot and repeating timers of the main loop.
#include "COneShotTimer.h"
#include "MainLoop.h"
#include "SDateTime.h"
#include "SRecordingHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace COneShotTimerTests {

using Platform::MainLoop;

namespace {

// Passed as a fire delay or an interval: as an interval the timer fires once and then stays
// running, as a delay it holds a started timer from firing.
constexpr Float64 kInfinity = std::numeric_limits<Float64>::infinity();

// Records each call of the proc; the tests pass the record itself as user data, so mUserData shows
// the pointer handed through unchanged.
struct SProcCalls {
	std::vector<COneShotTimer*> mTimers;
	std::vector<void*> mUserData;

	static void sProc(COneShotTimer* timer, void* userData) {
		auto* calls = static_cast<SProcCalls*>(userData);
		calls->mTimers.push_back(timer);
		calls->mUserData.push_back(userData);
	}
};

// Elapsed seconds on the steady clock, which changes to the wall clock do not move.
double sSecondsSince(std::chrono::steady_clock::time_point start) {
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(COneShotTimer, HandlerTimerSendsTim1OnceAndStaysRunning) {
	SRecordingHandler handler;
	void* firedTimer = nullptr;
	handler.mOnEvent = [&](CEvent& event) { firedTimer = event.getObjectParameter(kOneShotTimerParameter); };
	auto start = std::chrono::steady_clock::now();
	// Started at once, first fire after 0.05 s, then an infinite interval.
	COneShotTimer timer(&handler, nullptr, true, 0.05, kInfinity);
	EXPECT_TRUE(timer.isRunning());
	ASSERT_TRUE(MainLoop::runUntil([&] { return !handler.mDeliveries.empty(); }, 5.0));
	// The 0.045 bound leaves 5 ms of slack below the 0.05 s delay for clock rounding.
	EXPECT_GE(sSecondsSince(start), 0.045);
	EXPECT_EQ(handler.mDeliveries[0].mID, sMakeEventID(kEventClassCustom, kOneShotTimerEventKind));
	EXPECT_EQ(firedTimer, &timer);
	MainLoop::runFor(0.1);
	// A further 0.1 s brings no second delivery, yet the timer still counts as running until
	// stopped.
	EXPECT_EQ(handler.mDeliveries.size(), 1u);
	EXPECT_TRUE(timer.isRunning());
	timer.stop();
	EXPECT_FALSE(timer.isRunning());
}

TEST(COneShotTimer, ProcTimerRepeatsAtItsInterval) {
	SProcCalls calls;
	COneShotTimer timer(SProcCalls::sProc, &calls, true, 0.0, 0.02);
	MainLoop::runFor(0.25);
	// A 0.02 s interval over 0.25 s gives about 12 calls; the bounds 4 to 14 allow for a slow or
	// busy loop.
	EXPECT_GE(calls.mTimers.size(), 4u);
	EXPECT_LE(calls.mTimers.size(), 14u);
	EXPECT_EQ(calls.mTimers.at(0), &timer);
	EXPECT_EQ(calls.mUserData.at(0), &calls);
	timer.stop();
	std::size_t count = calls.mTimers.size();
	MainLoop::runFor(0.05);
	// Once stopped, running the loop further adds no call.
	EXPECT_EQ(calls.mTimers.size(), count);
}

TEST(COneShotTimer, StartingARunningTimerInstallsNoSecondOne) {
	SProcCalls calls;
	COneShotTimer timer(SProcCalls::sProc, &calls, true, 0.0, kInfinity);
	// The zero delay would fire at once; a second timer installed by this start would give two
	// calls in 0.05 s.
	timer.start();
	MainLoop::runFor(0.05);
	EXPECT_EQ(calls.mTimers.size(), 1u);
}

TEST(COneShotTimer, NextFireTimeAndDelayOnlyAffectARunningTimer) {
	SProcCalls calls;
	// Constructed stopped, with neither a delay nor an interval that ever comes due.
	COneShotTimer timer(SProcCalls::sProc, &calls, false, kInfinity, kInfinity);
	timer.setNextFireTime(sGetCurrentTime());
	EXPECT_FALSE(timer.isRunning());
	// Stored for the next start.
	timer.setNextFireDelay(0.0);
	EXPECT_FALSE(timer.isRunning());
	MainLoop::runFor(0.03);
	// Neither a next fire time of now nor a delay of 0 made a stopped timer fire.
	EXPECT_TRUE(calls.mTimers.empty());
	timer.start();
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 1; }, 5.0));

	// Running: moved to an absolute time, then to a delay.
	auto start = std::chrono::steady_clock::now();
	timer.setNextFireTime(sGetCurrentTime() + 0.05);
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 2; }, 5.0));
	EXPECT_GE(sSecondsSince(start), 0.045);
	timer.setNextFireDelay(0.0);
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 3; }, 5.0));
	// A fire time already 10 s past fires at once rather than being skipped.
	timer.setNextFireTime(sGetCurrentTime() - 10.0);
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 4; }, 5.0));
}

TEST(COneShotTimer, RestartWaitsTheFireDelayAnew) {
	SProcCalls calls;
	COneShotTimer timer(SProcCalls::sProc, &calls, true, 0.0, kInfinity);
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 1; }, 5.0));
	timer.stop();
	// The new fire delay is set while stopped, so the following start waits it in full.
	timer.setFireDelay(0.05);
	auto start = std::chrono::steady_clock::now();
	timer.start();
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls.mTimers.size() == 2; }, 5.0));
	EXPECT_GE(sSecondsSince(start), 0.045);
}

TEST(COneShotTimer, DefaultTimerNeverFires) {
	SProcCalls calls;
	COneShotTimer timer;
	timer.setProc(SProcCalls::sProc, &calls);
	timer.start();
	EXPECT_TRUE(timer.isRunning());
	MainLoop::runFor(0.03);
	EXPECT_TRUE(calls.mTimers.empty());
	// Given a delay, its interval of -1 makes it fire once.
	timer.setNextFireDelay(0.0);
	MainLoop::runFor(0.03);
	EXPECT_EQ(calls.mTimers.size(), 1u);
}

TEST(COneShotTimer, FireOnceRunsItsProcOnceAndRetiresTheTimer) {
	int calls = 0;
	UInt32 waiting = COneShotTimer::getFireOnceTimerCount();
	// Counted against the earlier value, since fire-once timers are counted for the whole program
	// and not per test.
	COneShotTimer::fireOnce([](COneShotTimer*, void* userData) { (*static_cast<int*>(userData))++; }, &calls, 0.01);
	EXPECT_EQ(COneShotTimer::getFireOnceTimerCount(), waiting + 1);
	EXPECT_EQ(calls, 0);
	ASSERT_TRUE(MainLoop::runUntil([&] { return calls == 1; }, 5.0));
	MainLoop::runFor(0.05);
	EXPECT_EQ(calls, 1);
	// After its one call the fire-once timer is no longer counted.
	EXPECT_EQ(COneShotTimer::getFireOnceTimerCount(), waiting);
}

TEST(COneShotTimer, ProcMayDeleteItsOwnTimer) {
	struct SState {
		COneShotTimer* mTimer = nullptr;
		int mCalls = 0;
	} state;
	// A zero delay with a zero interval would fire on every pass; a single call shows the loop
	// calls no more once the proc has deleted its timer.
	state.mTimer = new COneShotTimer(
	    [](COneShotTimer* timer, void* userData) {
		    auto* firedState = static_cast<SState*>(userData);
		    firedState->mCalls++;
		    delete timer;
		    firedState->mTimer = nullptr;
	    },
	    &state, true, 0.0, 0.0);
	MainLoop::runFor(0.03);
	EXPECT_EQ(state.mCalls, 1);
	EXPECT_EQ(state.mTimer, nullptr);
}
} // namespace COneShotTimerTests
