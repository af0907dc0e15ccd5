// CEventReceiver: what an interface object implements to receive events
// through a CEventHandlerBridge. The bridge holds it weakly (std::weak_ptr), so
// an object that goes away while events are on their way simply stops
// receiving them.
#pragma once

#include "PlatformDefinitions.h"

class CEvent;

class CEventReceiver {
public:
	virtual ~CEventReceiver() = default;

	// Returns 0 when handled, kEventNotHandledError when not, or an error.
	virtual UInt64 handleEvent(CEvent* event) = 0;
};
