#include "StepRecorder.h"

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace Platform {

namespace {

// Class i > 0 holds steps from kRatio^(i-1) to kRatio^i microseconds; class 0
// steps under a microsecond. 1100 classes reach past 20 minutes; longer steps
// join the last class.
constexpr double kRatio = 1.02;
constexpr std::size_t kClassCount = 1100;

struct SSteps {
	std::array<std::uint64_t, kClassCount> mClasses{};
	std::uint64_t mCount = 0;
	double mLongestSeconds = 0.0;
	double mLongestOwnSeconds = 0.0;
};

std::atomic<bool> sRecording{false};

SSteps& sSteps() {
	static SSteps sState;
	return sState;
}

std::size_t sClassOf(double microseconds) {
	if (microseconds < 1.0)
		return 0;
	double index = std::floor(std::log(microseconds) / std::log(kRatio)) + 1.0;
	return std::size_t(std::min(index, double(kClassCount - 1)));
}

// How long the calling thread has stood ready to run while others ran (the
// second field of its schedstat, in nanoseconds); 0 where the system does not
// tell.
std::int64_t sQueuedNanoseconds() {
	int file = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
	if (file < 0)
		return 0;
	char text[128];
	ssize_t length = pread(file, text, sizeof(text) - 1, 0);
	close(file);
	if (length <= 0)
		return 0;
	text[length] = 0;
	char* end = nullptr;
	(void)std::strtoll(text, &end, 10);
	if (end == text)
		return 0;
	const char* queued = end;
	long long nanoseconds = std::strtoll(queued, &end, 10);
	return (end == queued) ? 0 : std::int64_t(nanoseconds);
}

double sUpperBoundSecondsOf(std::size_t index) {
	return std::pow(kRatio, double(index)) * 1.0e-6;
}

} // namespace

StepRecorder::Scope::Scope() {
	if (sRecording.load(std::memory_order_relaxed)) {
		mStartQueuedNanoseconds = sQueuedNanoseconds();
		mStartMicroseconds = g_get_monotonic_time();
	}
}

StepRecorder::Scope::~Scope() {
	if (mStartMicroseconds >= 0) {
		double seconds = double(g_get_monotonic_time() - mStartMicroseconds) * 1.0e-6;
		record(seconds, double(sQueuedNanoseconds() - mStartQueuedNanoseconds) * 1.0e-9);
	}
}

void StepRecorder::start() {
	sSteps() = SSteps();
	sRecording.store(true, std::memory_order_relaxed);
}

void StepRecorder::stop() {
	sRecording.store(false, std::memory_order_relaxed);
}

bool StepRecorder::isRecording() {
	return sRecording.load(std::memory_order_relaxed);
}

void StepRecorder::record(double seconds, double queuedSeconds) {
	if (!isRecording())
		return;
	SSteps& steps = sSteps();
	seconds = std::max(seconds, 0.0);
	steps.mClasses[sClassOf(seconds * 1.0e6)]++;
	steps.mCount++;
	steps.mLongestSeconds = std::max(steps.mLongestSeconds, seconds);
	steps.mLongestOwnSeconds = std::max(steps.mLongestOwnSeconds, std::clamp(seconds - queuedSeconds, 0.0, seconds));
}

double StepRecorder::getPercentileSeconds(double fraction) {
	const SSteps& steps = sSteps();
	if (steps.mCount == 0)
		return 0.0;
	// The smallest class by which at least the fraction of the steps is
	// counted.
	double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * double(steps.mCount));
	std::uint64_t counted = 0;
	for (std::size_t i = 0; i < kClassCount; i++) {
		counted += steps.mClasses[i];
		if ((counted > 0) && (double(counted) >= wanted))
			return std::min(sUpperBoundSecondsOf(i), steps.mLongestSeconds);
	}
	return steps.mLongestSeconds;
}

StepRecorder::Statistics StepRecorder::getStatistics() {
	Statistics statistics;
	statistics.mCount = sSteps().mCount;
	statistics.mLongestSeconds = sSteps().mLongestSeconds;
	statistics.mLongestOwnSeconds = sSteps().mLongestOwnSeconds;
	statistics.mPercentile99Seconds = getPercentileSeconds(0.99);
	return statistics;
}

} // namespace Platform
