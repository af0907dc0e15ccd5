#include "CEventBroadcastRegistry.h"

#include "CEvent.h"
#include "CEventHandler.h"
#include "CLock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UInt32 kSenderParameter = sFourCharCode("NCES");

// A registered handler, known by address and serial: a handler destroyed
// during a broadcast and a new one built at its address are not the same.
struct SRegisteredHandler {
	CEventHandler* mHandler = nullptr;
	UInt64 mSerial = 0;

	bool operator==(const SRegisteredHandler&) const = default;
};

struct CEventClassAndKindRecord {
	UInt64 mClassAndKind = 0;
	std::vector<SRegisteredHandler> mHandlers;

	bool contains(const SRegisteredHandler& handler) const {
		return std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end();
	}
	void remove(const CEventHandler* handler) {
		std::erase_if(mHandlers, [=](const SRegisteredHandler& entry) { return entry.mHandler == handler; });
	}
};

// Records in creation order; they live as long as the process, so a record
// pointer stays valid outside the lock.
struct SRegistry {
	CLock mLock;
	std::vector<std::unique_ptr<CEventClassAndKindRecord>> mRecords;
};

SRegistry& sRegistry() {
	static auto* sTheRegistry = new SRegistry();
	return *sTheRegistry;
}

// With the lock held. Every operation that names a class and kind leaves a
// record for it.
CEventClassAndKindRecord& sGetEventClassAndKindRecord(UInt64 classAndKind) {
	SRegistry& registry = sRegistry();
	for (const auto& record : registry.mRecords)
		if (record->mClassAndKind == classAndKind)
			return *record;
	registry.mRecords.push_back(std::make_unique<CEventClassAndKindRecord>());
	registry.mRecords.back()->mClassAndKind = classAndKind;
	return *registry.mRecords.back();
}

// Sets the sender and takes the snapshot of the event's handlers.
std::vector<SRegisteredHandler> sSnapshot(CEvent& event, const void* sender, CEventClassAndKindRecord*& record) {
	if (sender != nullptr)
		event.setObjectParameter(kSenderParameter, sender);
	SRegistry& registry = sRegistry();
	registry.mLock.lock();
	record = &sGetEventClassAndKindRecord(event.getID());
	std::vector<SRegisteredHandler> snapshot = record->mHandlers;
	registry.mLock.unlock();
	return snapshot;
}

} // namespace

void registerEventHandlerForEventClassAndKind(UInt64 classAndKind, CEventHandler* handler) {
	registerEventHandlerForEventClassAndKinds(&classAndKind, 1, handler);
}

void registerEventHandlerForEventClassAndKinds(const UInt64* classAndKinds, UInt32 count, CEventHandler* handler) {
	// The serial is read before the registry lock is taken: the live-handler
	// lock is never taken inside it.
	SRegisteredHandler entry{handler, CEventHandler::getLiveSerial(handler)};
	SRegistry& registry = sRegistry();
	registry.mLock.lock();
	for (UInt32 i = 0; i < count; i++) {
		CEventClassAndKindRecord& record = sGetEventClassAndKindRecord(classAndKinds[i]);
		if (entry.mSerial != 0 && !record.contains(entry)) {
			// A stale entry of a handler that died at this address goes.
			record.remove(handler);
			record.mHandlers.push_back(entry);
		}
	}
	registry.mLock.unlock();
}

void unregisterEventHandlerForEventClassAndKind(UInt64 classAndKind, CEventHandler* handler) {
	unregisterEventHandlerForEventClassAndKinds(&classAndKind, 1, handler);
}

void unregisterEventHandlerForEventClassAndKinds(const UInt64* classAndKinds, UInt32 count, CEventHandler* handler) {
	SRegistry& registry = sRegistry();
	registry.mLock.lock();
	for (UInt32 i = 0; i < count; i++)
		sGetEventClassAndKindRecord(classAndKinds[i]).remove(handler);
	registry.mLock.unlock();
}

void unregisterEventHandler(CEventHandler* handler) {
	SRegistry& registry = sRegistry();
	registry.mLock.lock();
	for (const auto& record : registry.mRecords)
		record->remove(handler);
	registry.mLock.unlock();
}

void sendEventToRegisteredHandlers(CEvent& event, const void* sender) {
	CEventClassAndKindRecord* record = nullptr;
	std::vector<SRegisteredHandler> snapshot = sSnapshot(event, sender, record);
	SRegistry& registry = sRegistry();
	for (const SRegisteredHandler& entry : snapshot) {
		// Every receiver, the first included, is checked: an earlier receiver
		// or another thread may have destroyed or unregistered it.
		registry.mLock.lock();
		bool registered = record->contains(entry);
		registry.mLock.unlock();
		if (registered)
			event.send(entry.mHandler, CEvent::kFlagForce);
	}
}

void postEventToRegisteredHandlers(CEvent& event, const void* sender) {
	CEventClassAndKindRecord* record = nullptr;
	for (const SRegisteredHandler& entry : sSnapshot(event, sender, record))
		// Not to a newer handler built where a registered one died.
		if (CEventHandler::getLiveSerial(entry.mHandler) == entry.mSerial)
			event.post(entry.mHandler);
}
