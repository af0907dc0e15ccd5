#include "Timer.h"

#include "StepRecorder.h"

#include <glib.h>

#include <cmath>
#include <utility>

namespace Platform {

namespace {

// The source record: GLib's header first, then our fields. The proc lives in
// the source, not in the Timer, so that a proc that destroys its Timer keeps
// running on a live object (GLib holds the source during dispatch).
struct STimerSource {
	GSource mSource;
	Timer::Proc* mProc;
	double mInterval;
};

// Ready times are on GLib's monotonic clock in microseconds; -1 is never.
gint64 sReadyTimeAfter(double seconds) {
	if (std::isnan(seconds) || seconds > 1.0e12)
		return -1;
	if (seconds <= 0.0)
		return 0;
	return g_get_monotonic_time() + gint64(seconds * 1.0e6);
}

bool sRepeats(double interval) {
	return interval >= 0.0 && std::isfinite(interval);
}

gboolean sDispatch(GSource* source, GSourceFunc, gpointer) {
	auto* timerSource = reinterpret_cast<STimerSource*>(source);
	// GLib first collects every source that is ready, then dispatches them
	// one after another, and a source collected stays due even when its
	// ready time changes. A source dispatched before this one in the same
	// iteration (a click's handler pausing a task) may have moved this timer
	// to never or later: then this is not its time, and it waits for the new
	// one.
	gint64 readyTime = g_source_get_ready_time(source);
	if ((readyTime == -1) || (readyTime > g_get_monotonic_time()))
		return G_SOURCE_CONTINUE;
	// Rearm first: the proc may move the fire time or invalidate the timer.
	g_source_set_ready_time(source, sRepeats(timerSource->mInterval) ? sReadyTimeAfter(timerSource->mInterval) : -1);
	StepRecorder::Scope step;
	(*timerSource->mProc)();
	return G_SOURCE_CONTINUE;
}

void sFinalize(GSource* source) {
	auto* timerSource = reinterpret_cast<STimerSource*>(source);
	delete timerSource->mProc;
	timerSource->mProc = nullptr;
}

GSourceFuncs sTimerSourceFuncs = {nullptr, nullptr, sDispatch, sFinalize, nullptr, nullptr};

} // namespace

Timer::Timer(Proc proc, double delay, double interval) {
	mSource = g_source_new(&sTimerSourceFuncs, sizeof(STimerSource));
	auto* timerSource = reinterpret_cast<STimerSource*>(mSource);
	timerSource->mProc = new Proc(std::move(proc));
	timerSource->mInterval = interval;
	g_source_set_priority(mSource, G_PRIORITY_DEFAULT);
	g_source_set_name(mSource, "Platform::Timer");
	g_source_set_ready_time(mSource, sReadyTimeAfter(delay));
	g_source_attach(mSource, g_main_context_default());
}

Timer::~Timer() {
	invalidate();
}

void Timer::setNextFireDelay(double seconds) {
	if (mSource != nullptr)
		g_source_set_ready_time(mSource, sReadyTimeAfter(seconds));
}

void Timer::invalidate() {
	if (mSource == nullptr)
		return;
	GSource* source = std::exchange(mSource, nullptr);
	g_source_destroy(source);
	g_source_unref(source);
}

bool Timer::isValid() const {
	return mSource != nullptr;
}

} // namespace Platform
