/*
 * Runs the process's main thread on GLib's default main context and lets other threads hand work
 * to it. run() pushes each GMainLoop onto a mutex-guarded stack, so quit() from any thread ends
 * the innermost one, while runOnce and runUntil drive single iterations. post() wraps a proc in a
 * one-shot idle source. performAndWait lists a shared request and also posts it; the posted proc
 * or servePerformRequestsFrom runs it, whichever claims it first, while the requester blocks on
 * the request's condition. Termination signals become GLib signal sources that call the stored
 * handler between turns.
 */
#include "MainLoop.h"

#include "StepRecorder.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdlib>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// The loops of run(), innermost last.
std::vector<GMainLoop*>& sRunningLoops() {
	static std::vector<GMainLoop*> sLoops;
	return sLoops;
}
std::mutex sRunningLoopsMutex;

// One perform-and-wait request. It is reachable both from the source that the
// main loop dispatches and from the list served while the main thread waits;
// whichever claims it first runs it.
struct SPerformRequest {
	MainLoop::PerformProc mProc = nullptr;
	void* mUserData = nullptr;
	pthread_t mRequester{};
	std::intptr_t mResult = 0;
	// The exchange lets exactly one of the two paths run the proc; the later one returns at once.
	std::atomic<bool> mClaimed{false};
	bool mDone = false;
	std::mutex mMutex;
	std::condition_variable mDoneCondition;

	void runIfUnclaimed() {
		if (mClaimed.exchange(true))
			return;
		std::intptr_t result = mProc(mUserData);
		// The result is stored under mMutex before notifying, so the waiter's predicate sees mDone
		// and mResult together.
		std::lock_guard<std::mutex> guard(mMutex);
		mResult = result;
		mDone = true;
		mDoneCondition.notify_all();
	}
};

std::mutex sPerformRequestsMutex;
std::vector<std::shared_ptr<SPerformRequest>>& sPerformRequests() {
	// Allocated once and never freed, so the list outlives static destructors.
	static auto* sRequests = new std::vector<std::shared_ptr<SPerformRequest>>();
	return *sRequests;
}

// The termination handler and the main-loop sources that call it, one per
// signal.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
std::function<void(int)>& sTerminationHandler() {
	static auto* sHandler = new std::function<void(int)>();
	return *sHandler;
}
std::vector<guint>& sTerminationSources() {
	static auto* sSources = new std::vector<guint>();
	return *sSources;
}

gboolean sDispatchTerminationSignal(gpointer userData) {
	int signal = int(reinterpret_cast<std::intptr_t>(userData));
	// Copied so that a handler which replaces itself through setTerminationHandler does not
	// destroy the function that is running.
	std::function<void(int)> handler = sTerminationHandler();
	if (handler)
		handler(signal);
	// Kept, so later deliveries of the same signal dispatch again.
	return G_SOURCE_CONTINUE;
}

bool sIsIgnoredSignal(int signal) {
	struct sigaction action {};
	// A null new action only reads the current disposition.
	return (sigaction(signal, nullptr, &action) == 0) && (action.sa_handler == SIG_IGN);
}

gboolean sRunPostedProc(gpointer userData) {
	StepRecorder::Scope step;
	(*static_cast<std::function<void()>*>(userData))();
	// One-shot; removing the source then calls sDeletePostedProc.
	return G_SOURCE_REMOVE;
}

void sDeletePostedProc(gpointer userData) {
	delete static_cast<std::function<void()>*>(userData);
}

gboolean sWakeTick(gpointer) {
	return G_SOURCE_CONTINUE;
}

} // namespace

bool MainLoop::isMainThread() {
	// On Linux the thread id equals the process id only on the initial thread.
	return pid_t(syscall(SYS_gettid)) == getpid();
}

bool MainLoop::isInsideTurn() {
	return isMainThread() && (g_main_depth() > 0);
}

void MainLoop::run() {
	GMainLoop* loop = g_main_loop_new(g_main_context_default(), FALSE);
	{
		std::lock_guard<std::mutex> guard(sRunningLoopsMutex);
		sRunningLoops().push_back(loop);
	}
	g_main_loop_run(loop);
	{
		std::lock_guard<std::mutex> guard(sRunningLoopsMutex);
		std::erase(sRunningLoops(), loop);
	}
	g_main_loop_unref(loop);
}

void MainLoop::quit() {
	std::lock_guard<std::mutex> guard(sRunningLoopsMutex);
	// The back of the stack is the innermost run.
	if (!sRunningLoops().empty())
		g_main_loop_quit(sRunningLoops().back());
}

bool MainLoop::runOnce(bool mayBlock) {
	return g_main_context_iteration(g_main_context_default(), mayBlock);
}

bool MainLoop::runUntil(const std::function<bool()>& done, double seconds) {
	// The tick bounds each blocking turn, so a condition changed by another
	// thread without waking the loop is still seen.
	GSource* tick = g_timeout_source_new(10);
	g_source_set_callback(tick, sWakeTick, nullptr, nullptr);
	g_source_attach(tick, g_main_context_default());
	// Microseconds, e.g. seconds 0.5 gives now + 500000.
	gint64 deadline = g_get_monotonic_time() + gint64(seconds * 1.0e6);
	// Checked before the first turn, so a condition already true returns without dispatching
	// anything.
	bool result = done();
	while (!result && g_get_monotonic_time() < deadline) {
		runOnce(true);
		result = done();
	}
	// Destroy detaches the tick; unref drops the reference from g_timeout_source_new.
	g_source_destroy(tick);
	g_source_unref(tick);
	return result;
}

void MainLoop::runFor(double seconds) {
	runUntil([] { return false; }, seconds);
}

void MainLoop::post(std::function<void()> proc) {
	// An idle source of the timers' priority rather than
	// g_main_context_invoke, which runs the proc on the calling thread when
	// the main loop is not running at that moment.
	GSource* source = g_idle_source_new();
	g_source_set_priority(source, G_PRIORITY_DEFAULT);
	g_source_set_name(source, "Platform::MainLoop::post");
	// The source owns this heap copy until it is removed after its single run.
	g_source_set_callback(source, sRunPostedProc, new std::function<void()>(std::move(proc)), sDeletePostedProc);
	g_source_attach(source, g_main_context_default());
	// After attach the context holds its own reference.
	g_source_unref(source);
}

std::intptr_t MainLoop::performAndWait(PerformProc proc, void* userData) {
	// The main thread cannot wait for a turn that it would itself have to run.
	if (isMainThread())
		return proc(userData);

	auto request = std::make_shared<SPerformRequest>();
	request->mProc = proc;
	request->mUserData = userData;
	request->mRequester = pthread_self();
	{
		std::lock_guard<std::mutex> guard(sPerformRequestsMutex);
		sPerformRequests().push_back(request);
	}
	// The lambda's shared_ptr keeps the request alive until the posted proc runs, even after the
	// requester has returned; by then the request is already claimed.
	post([request] { request->runIfUnclaimed(); });

	std::intptr_t result = 0;
	{
		std::unique_lock<std::mutex> lock(request->mMutex);
		// The predicate guards against spurious wakeups.
		request->mDoneCondition.wait(lock, [&] { return request->mDone; });
		result = request->mResult;
	}
	std::lock_guard<std::mutex> guard(sPerformRequestsMutex);
	// Removed only once done, so servePerformRequestsFrom can find it while it is pending.
	std::erase(sPerformRequests(), request);
	return result;
}

void MainLoop::servePerformRequestsFrom(pthread_t thread) {
	std::vector<std::shared_ptr<SPerformRequest>> requests;
	{
		std::lock_guard<std::mutex> guard(sPerformRequestsMutex);
		// Matches are copied under the lock and run outside it, so other threads can add requests
		// while the procs run.
		for (const auto& request : sPerformRequests())
			if (pthread_equal(request->mRequester, thread))
				requests.push_back(request);
	}
	for (const auto& request : requests)
		request->runIfUnclaimed();
}

void MainLoop::setTerminationHandler(std::function<void(int signal)> handler) {
	// Drops earlier sources so that installing a handler again does not stack duplicates.
	for (guint source : sTerminationSources())
		g_source_remove(source);
	sTerminationSources().clear();
	bool install = bool(handler);
	sTerminationHandler() = std::move(handler);
	if (!install) {
		for (int signal : kTerminationSignals)
			if (!sIsIgnoredSignal(signal))
				std::signal(signal, SIG_DFL);
		return;
	}
	for (int signal : kTerminationSignals) {
		if (sIsIgnoredSignal(signal))
			continue;
		sTerminationSources().push_back(
		    g_unix_signal_add(signal, sDispatchTerminationSignal, reinterpret_cast<gpointer>(std::intptr_t(signal))));
	}
}

void MainLoop::endBySignal(int signal) {
	std::signal(signal, SIG_DFL);
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, signal);
	// The signal may be blocked in this thread; without unblocking, raise would not end the
	// process.
	pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
	std::raise(signal);
	// A signal whose default action does not end the process.
	std::_Exit(128 + signal);
}

} // namespace Platform
