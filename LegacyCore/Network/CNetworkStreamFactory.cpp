/*
 * Builds and posts the events of the network stream tasks. The start event and each progress event
 * share one helper, which sets the status text, the show-progress flag and, for progress only, the
 * fraction done. A failure posts an event with no parameters.
 */
#include "CNetworkStreamFactory.h"

#include "CEvent.h"
#include "CString.h"
#include "CThreadX.h"

namespace {

void sPostProgress(CThreadX& task, const CString& status, UInt32 showProgress, const Float32* progress) {
	CEvent event(kNetworkStreamProgressEventKind);
	event.setStringParameter(kThreadStatusParameter, status);
	event.setParameter(kNetworkStreamShowProgressParameter, kEventParameterTypeUInt32, sizeof(showProgress),
	                   &showProgress);
	// The start event passes no progress, so it carries no 'Prg%' parameter and shows no bar.
	if (progress != nullptr)
		event.setParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(*progress), progress);
	task.postEvent(event);
}

} // namespace

void sPostNetworkStreamStartEvent(CThreadX& task) {
	sPostProgress(task, CString("Connecting..."), 0, nullptr);
}

void sPostNetworkStreamProgressEvent(CThreadX& task, const CString& status, Float32 progress) {
	sPostProgress(task, status, 1, &progress);
}

void sPostNetworkStreamFailureEvent(CThreadX& task) {
	CEvent event(kNetworkStreamFailureEventKind);
	task.postEvent(event);
}
