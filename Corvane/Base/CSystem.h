// Facts about the running process and machine that the base library needs,
// read from the operating system (never by running a command).
#pragma once

#include "PlatformDefinitions.h"

// The number of processors this process may run on (what `nproc` says); 0
// when it cannot be read.
UInt32 sGetProcessorCount();

// Whether a debugger (any tracer) is attached to the process.
bool sIsDebuggerAttached();

// Stops in the attached debugger, as a breakpoint would; without a debugger
// it does nothing. The process always continues afterwards.
void sInterruptSelf();
