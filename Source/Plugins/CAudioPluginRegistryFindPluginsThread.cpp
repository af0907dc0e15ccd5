/*
 * Hands the thread's work to the registry's private findPlugins, reaching it as a friend class,
 * and always returns 0.
 */
#include "CAudioPluginRegistryFindPluginsThread.h"

#include "CAudioPluginRegistry.h"
#include "CString.h"

CAudioPluginRegistryFindPluginsThread::CAudioPluginRegistryFindPluginsThread(CEventHandler* eventTarget)
    : CThreadX(CString("Audio Plugin Registry Find Plugins"), kOptionReport, eventTarget) {}

UInt64 CAudioPluginRegistryFindPluginsThread::doWork() {
	CAudioPluginRegistry::findPlugins(*this);
	return 0;
}
