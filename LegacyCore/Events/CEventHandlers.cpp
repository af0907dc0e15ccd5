/*
 * Sends or posts one event to every listed handler in list order, registering the event error
 * texts when a list is built.
 */
#include "CEventHandlers.h"

#include "CEvent.h"

CEventHandlers::CEventHandlers() : TPtrArray<CEventHandler*>(false) {
	CEvent::registerErrorTexts();
}

void CEventHandlers::send(CEvent& event, UInt32 flags) const {
	for (CEventHandler* handler : *this)
		event.send(handler, flags);
}

void CEventHandlers::post(CEvent& event, UInt32 flags) const {
	for (CEventHandler* handler : *this)
		event.post(handler, flags);
}
