// The main loop: posting from other threads, perform-and-wait, and timers
// whose fire time moves.
#include "MainLoop.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MainLoopTests {

using Platform::MainLoop;
using Platform::Timer;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Drains whatever is ready without waiting.
void sRunReadyTurns(int turns) {
	for (int i = 0; i < turns; i++)
		MainLoop::runOnce(false);
}

double sSecondsSince(std::chrono::steady_clock::time_point start) {
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(MainLoop, KnowsTheMainThread) {
	EXPECT_TRUE(MainLoop::isMainThread());
	bool onOtherThread = true;
	std::thread([&] { onOtherThread = MainLoop::isMainThread(); }).join();
	EXPECT_FALSE(onOtherThread);
}

TEST(MainLoop, PostedProcsRunOnTheMainThreadInPostingOrder) {
	std::vector<int> order;
	std::atomic<bool> allOnMain = true;
	std::thread poster([&] {
		for (int i = 0; i < 5; i++)
			MainLoop::post([&, i] {
				allOnMain = allOnMain && MainLoop::isMainThread();
				order.push_back(i);
			});
	});
	poster.join();
	EXPECT_TRUE(order.empty()) << "a posted proc never runs on the posting thread";
	ASSERT_TRUE(MainLoop::runUntil([&] { return order.size() == 5; }, 5.0));
	EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
	EXPECT_TRUE(allOnMain);
}

TEST(MainLoop, PerformAndWaitReturnsTheProcsResult) {
	struct SState {
		bool mRanOnMain = false;
	} state;
	auto proc = [](void* userData) -> std::intptr_t {
		static_cast<SState*>(userData)->mRanOnMain = MainLoop::isMainThread();
		return 42;
	};
	// On the main thread it runs at once.
	EXPECT_EQ(MainLoop::performAndWait(proc, &state), 42);
	EXPECT_TRUE(state.mRanOnMain);

	state.mRanOnMain = false;
	std::atomic<std::intptr_t> result = 0;
	std::thread requester([&] { result = MainLoop::performAndWait(proc, &state); });
	ASSERT_TRUE(MainLoop::runUntil([&] { return result != 0; }, 5.0));
	requester.join();
	EXPECT_EQ(result, 42);
	EXPECT_TRUE(state.mRanOnMain);
}

TEST(MainLoop, AWaitingMainThreadServesTheRequestsOfTheThreadItWaitsFor) {
	std::atomic<bool> finished = false;
	std::thread worker([&] {
		MainLoop::performAndWait([](void*) -> std::intptr_t { return 1; }, nullptr);
		finished = true;
	});
	pthread_t handle = worker.native_handle();
	// The main loop is not run: only serving the worker's requests lets it end.
	auto start = std::chrono::steady_clock::now();
	while (!finished && sSecondsSince(start) < 5.0) {
		MainLoop::servePerformRequestsFrom(handle);
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_TRUE(finished);
	worker.join();
	// The request's posted source still fires later and must not run it again.
	sRunReadyTurns(3);
}

TEST(Timer, FiresOnceAfterItsDelay) {
	struct SCase {
		const char* mName;
		double mInterval;
	};
	static const SCase kCases[] = {{"infinite interval", kInfinity}, {"negative interval", -1.0}};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		int fires = 0;
		auto start = std::chrono::steady_clock::now();
		double firedAfter = 0.0;
		Timer timer(
		    [&] {
			    fires++;
			    firedAfter = sSecondsSince(start);
		    },
		    0.05, testCase.mInterval);
		ASSERT_TRUE(MainLoop::runUntil([&] { return fires > 0; }, 5.0));
		EXPECT_GE(firedAfter, 0.045);
		MainLoop::runFor(0.1);
		EXPECT_EQ(fires, 1);
		EXPECT_TRUE(timer.isValid());
	}
}

TEST(Timer, ZeroIntervalFiresOncePerTurn) {
	int fires = 0;
	Timer timer([&] { fires++; }, 0.0, 0.0);
	sRunReadyTurns(5);
	EXPECT_EQ(fires, 5);
}

TEST(Timer, RepeatsAtItsInterval) {
	int fires = 0;
	Timer timer([&] { fires++; }, 0.02, 0.02);
	MainLoop::runFor(0.3);
	// About 15 fires; a loaded machine may lose some, but never gains.
	EXPECT_GE(fires, 4);
	EXPECT_LE(fires, 16);
}

TEST(Timer, NextFireTimeMovesToNeverAndBackToNow) {
	int fires = 0;
	Timer timer([&] { fires++; }, 0.0, 0.0);
	sRunReadyTurns(1);
	ASSERT_EQ(fires, 1);
	timer.setNextFireDelay(kInfinity);
	MainLoop::runFor(0.05);
	EXPECT_EQ(fires, 1);
	timer.setNextFireDelay(std::nan(""));
	MainLoop::runFor(0.05);
	EXPECT_EQ(fires, 1);
	timer.setNextFireDelay(-3.0);
	sRunReadyTurns(1);
	EXPECT_EQ(fires, 2);
	// Moved later from another thread: it waits, then repeats again. The
	// delay outlasts starting and joining a thread on a loaded machine.
	std::thread([&] { timer.setNextFireDelay(0.3); }).join();
	sRunReadyTurns(2);
	EXPECT_EQ(fires, 2);
	ASSERT_TRUE(MainLoop::runUntil([&] { return fires == 3; }, 5.0));
}

// GLib first collects every source that is ready, then dispatches them one
// by one: a timer moved by a source dispatched before it in the same turn
// used to fire at its old time anyway, and its rearm then undid the move.
TEST(Timer, MovedByAnotherSourceOfTheSameTurnItFiresOnlyAtItsNewTime) {
	struct SCase {
		const char* mName;
		double mNewDelay;
		int mFiresInTheTurn;
		bool mFiresLater;
	};
	static const SCase kCases[] = {
	    {"to never", kInfinity, 0, false},
	    {"to never (NaN)", std::nan(""), 0, false},
	    {"later", 0.2, 0, true},
	    {"to now", 0.0, 1, true},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		int fires = 0;
		std::chrono::steady_clock::time_point moved;
		double firedAfter = 0.0;
		std::unique_ptr<Timer> moving;
		// Both are ready at once; the one attached first is dispatched first.
		Timer mover(
		    [&] {
			    moved = std::chrono::steady_clock::now();
			    moving->setNextFireDelay(testCase.mNewDelay);
		    },
		    0.0, kInfinity);
		moving = std::make_unique<Timer>(
		    [&] {
			    fires++;
			    firedAfter = sSecondsSince(moved);
		    },
		    0.0, 0.0);
		MainLoop::runOnce(false);
		EXPECT_EQ(fires, testCase.mFiresInTheTurn);
		if (testCase.mFiresLater) {
			ASSERT_TRUE(MainLoop::runUntil([&] { return fires == testCase.mFiresInTheTurn + 1; }, 5.0));
			EXPECT_GE(firedAfter, testCase.mNewDelay * 0.95);
		} else {
			MainLoop::runFor(0.1);
			EXPECT_EQ(fires, 0);
		}
	}
}

TEST(Timer, ProcMayPostponeItsOwnRepeatingTimer) {
	int fires = 0;
	std::unique_ptr<Timer> timer;
	timer = std::make_unique<Timer>(
	    [&] {
		    fires++;
		    timer->setNextFireDelay(kInfinity);
	    },
	    0.0, 0.0);
	sRunReadyTurns(4);
	EXPECT_EQ(fires, 1);
}

TEST(Timer, ProcMayDestroyOrInvalidateItsOwnTimer) {
	int fires = 0;
	std::unique_ptr<Timer> timer;
	timer = std::make_unique<Timer>(
	    [&] {
		    fires++;
		    timer.reset();
	    },
	    0.0, 0.0);
	sRunReadyTurns(3);
	EXPECT_EQ(fires, 1);
	EXPECT_EQ(timer, nullptr);

	// Invalidated by itself, and by another timer's proc in the same turn.
	int selfFires = 0;
	std::unique_ptr<Timer> self;
	self = std::make_unique<Timer>(
	    [&] {
		    selfFires++;
		    self->invalidate();
	    },
	    0.0, 0.0);
	int otherFires = 0;
	Timer other([&] { otherFires++; }, 0.0, 0.0);
	Timer invalidating([&] { other.invalidate(); }, 0.0, kInfinity);
	sRunReadyTurns(3);
	EXPECT_FALSE(self->isValid());
	EXPECT_FALSE(other.isValid());
	other.setNextFireDelay(0.0);
	sRunReadyTurns(3);
	EXPECT_EQ(selfFires, 1);
	EXPECT_EQ(otherFires, 1);
}

TEST(MainLoop, QuitEndsRunFromAnotherThread) {
	std::thread quitter([] {
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		MainLoop::quit();
	});
	bool posted = false;
	MainLoop::post([&] { posted = true; });
	// quit() may come before run() starts; a timer repeats the request.
	Timer retry([] { MainLoop::quit(); }, 0.2, 0.2);
	MainLoop::run();
	quitter.join();
	EXPECT_TRUE(posted);
}
} // namespace MainLoopTests
