#include "CEventHandlerBridge.h"

#include "CEventReceiver.h"

struct CEventHandlerBridgeInternals {
	std::weak_ptr<CEventReceiver> mReceiver;
};

CEventHandlerBridge::CEventHandlerBridge(const std::weak_ptr<CEventReceiver>& receiver)
    : mInternals(new CEventHandlerBridgeInternals{receiver}) {}

CEventHandlerBridge::~CEventHandlerBridge() {
	delete mInternals;
}

UInt64 CEventHandlerBridge::handleEvent(CEvent* event) {
	// Held strongly for the call, so the object cannot go away inside it.
	std::shared_ptr<CEventReceiver> receiver = mInternals->mReceiver.lock();
	return receiver ? receiver->handleEvent(event) : 0;
}
