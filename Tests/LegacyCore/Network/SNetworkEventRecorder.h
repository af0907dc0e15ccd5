// A handler that keeps the network tasks' events as they reached it.
#pragma once

#include "CEvent.h"
#include "CEventHandler.h"
#include "CNetworkStreamFactory.h"
#include "CString.h"
#include "CThreadX.h"

#include <string>
#include <vector>

struct SNetworkEvent {
	UInt32 mKind = 0;
	std::string mStatus;
	// 0xFFFFFFFF means the event had no show-progress parameter, so a value of 0 that was sent can
	// be told apart from one that was absent.
	UInt32 mShowProgress = 0xFFFFFFFF;
	bool mHasProgress = false;
	Float32 mProgress = 0.0f;
};

class SNetworkEventRecorder : public CEventHandler {
public:
	// Records the kind of every event, copies whichever of status, show-progress and progress the
	// event carries while it is being handled, and returns 0 for every event.
	UInt64 handleEvent(CEvent* event) override {
		SNetworkEvent record;
		record.mKind = event->getKind();
		// Expects the status parameter to hold a CString and keeps its text as UTF-8.
		if (event->hasParameter(kThreadStatusParameter))
			record.mStatus = static_cast<const CString*>(event->getObjectParameter(kThreadStatusParameter))
			                     ->getCString(CString::kEncodingUTF8)
			                     .getChars();
		if (event->hasParameter(kNetworkStreamShowProgressParameter))
			record.mShowProgress = UInt32(
			    event->getParameter(kNetworkStreamShowProgressParameter, kEventParameterTypeUInt32, sizeof(UInt32)));
		if (event->hasParameter(kThreadProgressParameter)) {
			record.mHasProgress = true;
			event->getParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(Float32),
			                    &record.mProgress);
		}
		mEvents.push_back(record);
		return 0;
	}

	int count(UInt32 kind) const {
		int count = 0;
		for (const SNetworkEvent& event : mEvents)
			if (event.mKind == kind)
				count++;
		return count;
	}
	// The task's own end ('Thr2') arrived.
	bool hasEnded() const { return count(kThreadEndEventKind) > 0; }

	// Kept in arrival order; tests that run several tasks clear it between rounds.
	std::vector<SNetworkEvent> mEvents;
};
