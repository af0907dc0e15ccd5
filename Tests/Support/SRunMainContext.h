// Running the GLib main context of the test's thread until something
// happens, for tests of code that finishes its work on that context.
#pragma once

// Qt's "signals" keyword is a macro that GIO's headers use as a name.
#pragma push_macro("signals")
#undef signals
#include <glib.h>
#pragma pop_macro("signals")

#include <chrono>
#include <functional>

// Dispatches the main context until done() or the seconds have passed;
// returns done().
inline bool sRunMainContextUntil(const std::function<bool()>& done, double seconds) {
	// A tick wakes the blocking iteration now and then to look at the time.
	guint tick = g_timeout_add(
	    20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!done() && (std::chrono::steady_clock::now() < deadline))
		g_main_context_iteration(nullptr, TRUE);
	g_source_remove(tick);
	return done();
}
