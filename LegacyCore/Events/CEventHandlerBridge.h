// CEventHandlerBridge: an event handler that forwards events to an interface
// object, which it holds weakly. While the object lives, each event is passed
// to its handleEvent; once it is gone, events count as handled (0).
#pragma once

#include "CEventHandler.h"

#include <memory>

class CEventReceiver;
struct CEventHandlerBridgeInternals;

class CEventHandlerBridge : public CEventHandler {
public:
	explicit CEventHandlerBridge(const std::weak_ptr<CEventReceiver>& receiver);
	~CEventHandlerBridge() override;

	UInt64 handleEvent(CEvent* event) override;

private:
	CEventHandlerBridgeInternals* mInternals;
};
