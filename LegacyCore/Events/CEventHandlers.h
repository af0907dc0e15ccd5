// CEventHandlers: a list of handlers (not owned) that one event is sent or
// posted to, in list order.
#pragma once

#include "CEventHandler.h"
#include "TArray.h"

class CEvent;

class CEventHandlers : public TPtrArray<CEventHandler*> {
public:
	CEventHandlers();

	// The event's send or post once per handler, with the same flags: an
	// unforced event with a minimum interval therefore reaches only the first.
	void send(CEvent& event, UInt32 flags = 0) const;
	void post(CEvent& event, UInt32 flags = 0) const;
};
