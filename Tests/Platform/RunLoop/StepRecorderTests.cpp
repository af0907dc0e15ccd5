// The step recorder: which steps it counts and what it makes of their
// lengths. Lengths are handed in, never measured, so nothing here depends on
// the machine's speed; the one test that measures real steps compares their
// parts, never a length with a fixed bound.
#include "MainLoop.h"
#include "StepRecorder.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <limits>
#include <sched.h>
#include <thread>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace StepRecorderTests {

using Platform::MainLoop;
using Platform::StepRecorder;
using Platform::Timer;

namespace {

class StepRecorderTest : public testing::Test {
protected:
	void TearDown() override { StepRecorder::stop(); }
};

TEST_F(StepRecorderTest, CountsNothingUntilStarted) {
	StepRecorder::stop();
	StepRecorder::record(0.5);
	StepRecorder::start();
	EXPECT_EQ(StepRecorder::getStatistics().mCount, 0u);
	EXPECT_EQ(StepRecorder::getStatistics().mLongestSeconds, 0.0);
	EXPECT_EQ(StepRecorder::getStatistics().mPercentile99Seconds, 0.0);
}

TEST_F(StepRecorderTest, KeepsTheLongestStepAndThe99thPercentile) {
	StepRecorder::start();
	// 990 steps of 1 ms and 10 of 80 ms: 99% of the steps take 1 ms at most.
	for (int i = 0; i < 990; i++)
		StepRecorder::record(0.001);
	for (int i = 0; i < 10; i++)
		StepRecorder::record(0.080);
	StepRecorder::Statistics statistics = StepRecorder::getStatistics();
	EXPECT_EQ(statistics.mCount, 1000u);
	EXPECT_DOUBLE_EQ(statistics.mLongestSeconds, 0.080);
	// The percentile is the upper bound of a class 2% wide.
	EXPECT_GE(statistics.mPercentile99Seconds, 0.001);
	EXPECT_LE(statistics.mPercentile99Seconds, 0.00102);
	// One more long step moves the percentile into the long steps' class.
	StepRecorder::record(0.080);
	EXPECT_GE(StepRecorder::getStatistics().mPercentile99Seconds, 0.078);
	EXPECT_LE(StepRecorder::getStatistics().mPercentile99Seconds, 0.080);
	EXPECT_DOUBLE_EQ(StepRecorder::getPercentileSeconds(1.0), 0.080);
}

TEST_F(StepRecorderTest, StartClearsWhatWasRecorded) {
	StepRecorder::start();
	StepRecorder::record(2.0);
	StepRecorder::start();
	StepRecorder::record(0.000001);
	EXPECT_EQ(StepRecorder::getStatistics().mCount, 1u);
	EXPECT_DOUBLE_EQ(StepRecorder::getStatistics().mLongestSeconds, 0.000001);
}

TEST_F(StepRecorderTest, StepsOutsideTheHistogramStillCount) {
	StepRecorder::start();
	StepRecorder::record(-1.0);
	StepRecorder::record(std::numeric_limits<double>::max());
	EXPECT_EQ(StepRecorder::getStatistics().mCount, 2u);
	EXPECT_EQ(StepRecorder::getStatistics().mLongestSeconds, std::numeric_limits<double>::max());
	// The negative length counts as under a microsecond.
	EXPECT_LE(StepRecorder::getPercentileSeconds(0.5), 1.0e-6);
}

TEST_F(StepRecorderTest, CountsEveryTimerProcAndPostedProcTheLoopRuns) {
	int fired = 0;
	StepRecorder::start();
	{
		Timer timer([&] { fired++; }, 0.0, 0.0);
		for (int i = 0; i < 5; i++)
			MainLoop::runOnce(false);
	}
	MainLoop::post([&] { fired++; });
	MainLoop::runOnce(false);
	EXPECT_EQ(fired, 6);
	EXPECT_EQ(StepRecorder::getStatistics().mCount, 6u);

	StepRecorder::stop();
	MainLoop::post([&] { fired++; });
	MainLoop::runOnce(false);
	EXPECT_EQ(fired, 7);
	EXPECT_EQ(StepRecorder::getStatistics().mCount, 6u);
}

// A step's own time is its length less the time it stood ready while other
// threads ran; a wait of its own (a sleep, a blocking call) stays its own.
TEST_F(StepRecorderTest, TheOwnTimeLeavesOutTheWaitForTheProcessor) {
	StepRecorder::start();
	StepRecorder::record(0.300, 0.250);
	StepRecorder::record(0.020, 0.500);
	StepRecorder::record(0.010, -1.0);
	StepRecorder::Statistics statistics = StepRecorder::getStatistics();
	EXPECT_DOUBLE_EQ(statistics.mLongestSeconds, 0.300);
	EXPECT_NEAR(statistics.mLongestOwnSeconds, 0.050, 1.0e-9);
	StepRecorder::record(0.070);
	EXPECT_DOUBLE_EQ(StepRecorder::getStatistics().mLongestOwnSeconds, 0.070);
}

double sThreadProcessorSeconds() {
	timespec now{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

// Real steps on one processor shared with a thread that never stops: the
// step that computes for 100 ms stands ready for part of its length, which
// is not its own; the step that sleeps owns its sleep.
TEST_F(StepRecorderTest, RealStepsOwnTheirWorkAndTheirSleepButNotTheirWaitForTheProcessor) {
	if (!std::ifstream("/proc/thread-self/schedstat"))
		GTEST_SKIP() << "this system does not tell a thread's wait for the processor";
	cpu_set_t original;
	ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
	cpu_set_t one;
	CPU_ZERO(&one);
	CPU_SET(sched_getcpu(), &one);
	ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
	std::atomic<bool> spinning{true};
	std::atomic<bool> started{false};
	std::thread rival([&] {
		(void)sched_setaffinity(0, sizeof(one), &one);
		started = true;
		while (spinning.load(std::memory_order_relaxed)) {
		}
	});
	while (!started)
		std::this_thread::yield();

	StepRecorder::start();
	{
		StepRecorder::Scope step;
		double until = sThreadProcessorSeconds() + 0.100;
		while (sThreadProcessorSeconds() < until) {
		}
	}
	StepRecorder::Statistics computed = StepRecorder::getStatistics();
	spinning = false;
	rival.join();
	ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
	EXPECT_GE(computed.mLongestOwnSeconds, 0.090);
	EXPECT_LT(computed.mLongestOwnSeconds, computed.mLongestSeconds - 0.030)
	    << "the rival had the processor for part of the step";

	StepRecorder::start();
	{
		StepRecorder::Scope step;
		std::this_thread::sleep_for(std::chrono::milliseconds(120));
	}
	EXPECT_GE(StepRecorder::getStatistics().mLongestOwnSeconds, 0.115);
}

} // namespace
} // namespace StepRecorderTests
