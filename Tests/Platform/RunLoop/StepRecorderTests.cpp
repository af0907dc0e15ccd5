// The step recorder: which steps it counts and what it makes of their
// lengths. Lengths are handed in, never measured, so nothing here depends on
// the machine's speed.
#include "MainLoop.h"
#include "StepRecorder.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <limits>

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

} // namespace
} // namespace StepRecorderTests
