// The broadcast registry: handlers register for an event's class and kind
// (its 64-bit id, sMakeEventID), and a sender hands an event to every handler
// registered for it without knowing them. Process-wide; any thread.
#pragma once

#include "PlatformDefinitions.h"

class CEvent;
class CEventHandler;

// A handler occurs at most once per class and kind, in registration order.
void registerEventHandlerForEventClassAndKind(UInt64 classAndKind, CEventHandler* handler);
void registerEventHandlerForEventClassAndKinds(const UInt64* classAndKinds, UInt32 count, CEventHandler* handler);
void unregisterEventHandlerForEventClassAndKind(UInt64 classAndKind, CEventHandler* handler);
void unregisterEventHandlerForEventClassAndKinds(const UInt64* classAndKinds, UInt32 count, CEventHandler* handler);
// From every class and kind; the handler base destructor calls it.
void unregisterEventHandler(CEventHandler* handler);

// Sends the event (forced: its minimum interval does not apply) to each
// handler registered for its id when the broadcast starts, in registration
// order, on the calling thread. A handler that is unregistered or destroyed
// by an earlier receiver is skipped; one registered meanwhile gets the next
// broadcast. With a sender, the event's parameter 'NCES' is set to it.
void sendEventToRegisteredHandlers(CEvent& event, const void* sender);
// Posts the event (not forced) to each registered handler; posted delivery
// drops handlers that are gone by then.
void postEventToRegisteredHandlers(CEvent& event, const void* sender);
