// Platform::MainLoop: the program's main thread and its event loop, GLib's
// default main context. Timers (Timer.h), posted procs and perform-and-wait
// requests from other threads are all dispatched by it, one turn at a time;
// Qt's event loop on Linux dispatches the same context, so all of them keep
// running under dialogs and menus.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>

namespace Platform {

class MainLoop {
public:
	using PerformProc = std::intptr_t (*)(void* userData);

	MainLoop() = delete;

	// The process's initial thread, the one that runs the main loop.
	static bool isMainThread();
	// Whether the caller is the main thread inside a turn of the loop (a
	// timer, a posted proc or an event being dispatched, by run() or by any
	// other loop over the same context, such as the interface's), so that
	// work posted now runs after the current turn.
	static bool isInsideTurn();

	// Runs the loop until quit() (main thread only). Runs nest: quit() ends the
	// innermost run.
	static void run();
	// Any thread.
	static void quit();

	// One turn of the loop (main thread only): dispatches what is ready; with
	// mayBlock, first waits until something is. Returns whether anything was
	// dispatched.
	static bool runOnce(bool mayBlock);
	// Runs turns until done() is true or the seconds have passed (main thread
	// only); done() is checked at least every 10 ms. Returns done()'s last value.
	static bool runUntil(const std::function<bool()>& done, double seconds);
	static void runFor(double seconds);

	// Runs the proc on the main thread at a later turn, in posting order among
	// posted procs and timers of the same turn. Any thread.
	static void post(std::function<void()> proc);

	// Has the main loop call handler(signal) when the process receives
	// SIGINT, SIGTERM or SIGHUP (main thread, between two turns), instead of
	// ending at once; an empty handler gives them back their default action.
	// A signal the process was started ignoring (nohup, a background job) stays
	// ignored. The handler decides how the program ends; it must not return
	// into work that the signal asked to stop.
	static void setTerminationHandler(std::function<void(int signal)> handler);
	// Ends the process as the signal's default action does, so that whoever
	// started it sees the signal (after the handler has cleaned up).
	[[noreturn]] static void endBySignal(int signal);

	// Runs proc(userData) on the main thread and returns its result; the
	// calling thread waits for it. On the main thread the proc runs at once.
	static std::intptr_t performAndWait(PerformProc proc, void* userData);
	// Runs, on the main thread and at once, the waiting perform-and-wait
	// requests made by the thread. A main thread that has to wait for another
	// thread to finish calls it while it waits, so that a thread waiting on the
	// main thread cannot deadlock with it.
	static void servePerformRequestsFrom(pthread_t thread);
};

} // namespace Platform
