#include "CEventHandler.h"

#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CLock.h"

#include <atomic>
#include <unordered_map>

namespace {

// The live handlers with their serials. The list and its lock live as long
// as the process: freeing them with the last handler would pull the lock away
// from a thread about to take it (a posting thread, a delivery on the main
// thread).
struct SLiveHandlers {
	CLock mLock;
	std::unordered_map<const CEventHandler*, UInt64> mSerials;
};

SLiveHandlers& sLiveHandlers() {
	static auto* sHandlers = new SLiveHandlers();
	return *sHandlers;
}

std::atomic<UInt64> sNextSerial{1};

} // namespace

struct CEventHandlerInternals {
	UInt64 mSerial = sNextSerial.fetch_add(1);
};

CEventHandler::CEventHandler() : mInternals(new CEventHandlerInternals) {
	CEvent::registerErrorTexts();
	SLiveHandlers& handlers = sLiveHandlers();
	handlers.mLock.lock();
	handlers.mSerials[this] = mInternals->mSerial;
	handlers.mLock.unlock();
}

CEventHandler::~CEventHandler() {
	SLiveHandlers& handlers = sLiveHandlers();
	handlers.mLock.lock();
	handlers.mSerials.erase(this);
	handlers.mLock.unlock();
	// A handler that is gone must not be reached by a later broadcast.
	unregisterEventHandler(this);
	delete mInternals;
}

UInt64 CEventHandler::callNextEventHandler() {
	// There is never a current platform event to pass on.
	sAssertionFailed(kNilValueError, __FILE__, __func__, __LINE__);
	return kParamError;
}

UInt64 CEventHandler::getSerial() const {
	return mInternals->mSerial;
}

UInt64 CEventHandler::getLiveSerial(const CEventHandler* handler) {
	SLiveHandlers& handlers = sLiveHandlers();
	handlers.mLock.lock();
	auto found = handlers.mSerials.find(handler);
	UInt64 serial = (found != handlers.mSerials.end()) ? found->second : 0;
	handlers.mLock.unlock();
	return serial;
}
