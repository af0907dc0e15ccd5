// CAudioPluginRegistryFindPluginsThread: the task that finds the plug-ins of
// every registered family, reads their stored states, validates those not yet
// validated (on the main thread) and then marks the plug-in registry as
// started. It runs on a thread of its own named "Audio Plugin Registry Find
// Plugins" and reports its progress to the event target ('Thr1' with a
// status text) and its end ('Thr2').
#pragma once

#include "CThreadX.h"

class CAudioPluginRegistryFindPluginsThread : public CThreadX {
public:
	// Not started: call start. The event target is not owned (may be null).
	explicit CAudioPluginRegistryFindPluginsThread(CEventHandler* eventTarget);

	// The whole work; 0.
	UInt64 doWork() override;
};
