// A guard that lets a computation catch an arithmetic fault (SIGFPE) and
// leave it by a jump instead of being stopped. One guarded computation at a
// time in the whole process: the handler and the jump buffer are global.
//
//     SFloatingPointGuard* guard = sNewFloatingPointGuard();
//     sSuspendExceptionPorts(guard);
//     sSetJumpingSignalHandler(guard, SIGFPE);
//     if (sigsetjmp(sFloatingPointJumpBuffer, 1) == 0)
//         compute();
//     else
//         faulted();
//     sRestoreSignalHandler(guard);
//     sRestoreExceptionPorts(guard);
//     delete guard;
#pragma once

#include "PlatformDefinitions.h"

#include <csetjmp>
#include <csignal>

using SignalHandler = void (*)(int signal);

struct SFloatingPointGuard {
	// Exception ports saved by sSuspendExceptionPorts; Linux has none, so
	// this stays 0.
	UInt32 mSavedExceptionPortCount = 0;
	// The SIGFPE action replaced by sSetSignalHandler, SIG_DFL included.
	bool mHasPreviousAction = false;
	struct sigaction mPreviousAction {};
};

// The target of the jumping handler, which jumps with the value 1. Prepare it
// with sigsetjmp(sFloatingPointJumpBuffer, 1) so the signal mask is restored.
extern sigjmp_buf sFloatingPointJumpBuffer;

// A new guard, owned by the caller (delete it).
SFloatingPointGuard* sNewFloatingPointGuard();

// The system's exception ports for bad access, bad instruction, arithmetic and
// breakpoint faults do not exist on Linux, where faults reach the signal
// handler directly: nothing is saved and the result is true.
bool sSuspendExceptionPorts(SFloatingPointGuard* guard);
void sRestoreExceptionPorts(SFloatingPointGuard* guard);

// For SIGFPE only (other signals are ignored): installs the handler and keeps
// the previous action in the guard.
void sSetSignalHandler(SFloatingPointGuard* guard, int signal, SignalHandler handler);
// The same with the guard's own handler, which jumps to
// sFloatingPointJumpBuffer with 1. SIGFPE stays unblocked after the jump, so a
// second fault is caught too.
void sSetJumpingSignalHandler(SFloatingPointGuard* guard, int signal);
// Installs the kept action again, if one was kept.
void sRestoreSignalHandler(SFloatingPointGuard* guard);
