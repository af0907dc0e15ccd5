// CEventHandler: the base of every object that receives events. A handler is
// live from the end of its base constructor to the start of its base
// destructor; posted events reach only live handlers, and each handler has a
// serial number of its own, so an event posted to a handler that has gone
// never reaches a new handler that happens to get the same address.
#pragma once

#include "PlatformDefinitions.h"

class CEvent;
struct CEventHandlerInternals;

class CEventHandler {
public:
	CEventHandler();
	CEventHandler(const CEventHandler&) = delete;
	CEventHandler& operator=(const CEventHandler&) = delete;
	// Leaves the live-handler list and unregisters the handler from every
	// broadcast it was registered for.
	virtual ~CEventHandler();

	// 0 when handled; kEventNotHandledError for an event this handler does not
	// handle.
	virtual UInt64 handleEvent(CEvent* event) = 0;

	// Passes the platform event being handled on to the next platform handler.
	// No platform event handlers exist here, so there is never a current event:
	// fails the internal check and returns kParamError.
	UInt64 callNextEventHandler();

	// The handler's serial number, unique in the process (never 0).
	UInt64 getSerial() const;
	// The serial of the live handler at the address, or 0 when no handler
	// lives there. Any thread.
	static UInt64 getLiveSerial(const CEventHandler* handler);

private:
	CEventHandlerInternals* mInternals;
};
