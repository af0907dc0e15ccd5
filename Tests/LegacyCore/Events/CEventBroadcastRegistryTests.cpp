// The broadcast registry. It is process-wide, so each test uses kinds of its
// own.
#include "CEventBroadcastRegistry.h"
#include "MainLoop.h"
#include "SRecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CEventBroadcastRegistryTests {

namespace {

// Builds the 64-bit registry id for a kind in the custom class, the same id that a CEvent built
// from only that kind reports, so registrations here match the events sent below.
UInt64 sID(const char (&kind)[5]) {
	return sMakeEventID(kEventClassCustom, sFourCharCode(kind));
}

} // namespace

// Duplicate registrations must not double deliveries. Trace: two sends of BR01 bring first to 2
// and second to 2, then BR02 brings second to 3 and leaves first at 2.
TEST(CEventBroadcastRegistry, RegisteringTwiceDeliversOnce) {
	SRecordingHandler first, second;
	registerEventHandlerForEventClassAndKind(sID("BR01"), &first);
	registerEventHandlerForEventClassAndKind(sID("BR01"), &first);
	const UInt64 kinds[] = {sID("BR01"), sID("BR02")};
	registerEventHandlerForEventClassAndKinds(kinds, 2, &second);

	CEvent event(sFourCharCode("BR01"));
	// A minimum interval does not hold a broadcast back.
	event.setMinimumInterval(3600.0);
	// Deliveries are counted right after the call, so sending to registered handlers is expected
	// to run them before it returns.
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_EQ(first.mDeliveries.size(), 1u);
	EXPECT_EQ(second.mDeliveries.size(), 1u);
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_EQ(first.mDeliveries.size(), 2u);

	CEvent other(sFourCharCode("BR02"));
	sendEventToRegisteredHandlers(other, nullptr);
	EXPECT_EQ(first.mDeliveries.size(), 2u);
	EXPECT_EQ(second.mDeliveries.size(), 3u);

	// The counts stay at 2 and 3 after this, so one unregister for first removes the id even
	// though it was registered twice.
	unregisterEventHandlerForEventClassAndKinds(kinds, 2, &second);
	unregisterEventHandlerForEventClassAndKind(sID("BR01"), &first);
	sendEventToRegisteredHandlers(event, nullptr);
	sendEventToRegisteredHandlers(other, nullptr);
	EXPECT_EQ(first.mDeliveries.size(), 2u);
	EXPECT_EQ(second.mDeliveries.size(), 3u);
}

// The sender pointer reaches every registered handler as mSender. When the sender is nullptr, the
// caller's event must come back without an NCES parameter.
TEST(CEventBroadcastRegistry, SenderTravelsInNCESOnlyWhenGiven) {
	SRecordingHandler first, second;
	registerEventHandlerForEventClassAndKind(sID("BR03"), &first);
	registerEventHandlerForEventClassAndKind(sID("BR03"), &second);
	int sender = 0;
	CEvent event(sFourCharCode("BR03"));
	sendEventToRegisteredHandlers(event, &sender);
	EXPECT_EQ(first.mDeliveries.at(0).mSender, &sender);
	EXPECT_EQ(second.mDeliveries.at(0).mSender, &sender);

	CEvent anonymous(sFourCharCode("BR03"));
	sendEventToRegisteredHandlers(anonymous, nullptr);
	EXPECT_FALSE(anonymous.hasParameter(sFourCharCode("NCES")));
	EXPECT_EQ(first.mDeliveries.at(1).mSender, nullptr);
}

// Unregistering a handler that was never registered is expected to do nothing harmful. Neither the
// send nor the post for an unused kind reaches it, even after a main loop pass.
TEST(CEventBroadcastRegistry, BroadcastNobodyRegisteredForReachesNobody) {
	SRecordingHandler handler;
	unregisterEventHandler(&handler);
	CEvent event(sFourCharCode("BR04"));
	sendEventToRegisteredHandlers(event, nullptr);
	postEventToRegisteredHandlers(event, nullptr);
	Platform::MainLoop::runOnce(false);
	EXPECT_TRUE(handler.mDeliveries.empty());
}

// Guards a mended fault: only the handlers after the first were checked, and
// a handler destroyed without unregistering stayed in the registry.
TEST(CEventBroadcastRegistry, HandlersDestroyedDuringABroadcastAreSkipped) {
	// The test relies on handlers being visited in registration order: destroyer runs before both
	// victims, and last runs after them.
	SRecordingHandler destroyer;
	auto victim = std::make_unique<SRecordingHandler>();
	auto secondVictim = std::make_unique<SRecordingHandler>();
	SRecordingHandler last;
	// The destroyer is reached first and destroys both others; neither
	// unregisters itself explicitly.
	registerEventHandlerForEventClassAndKind(sID("BR05"), &destroyer);
	registerEventHandlerForEventClassAndKind(sID("BR05"), victim.get());
	registerEventHandlerForEventClassAndKind(sID("BR05"), secondVictim.get());
	registerEventHandlerForEventClassAndKind(sID("BR05"), &last);
	destroyer.mOnEvent = [&](CEvent&) {
		victim.reset();
		secondVictim.reset();
	};
	CEvent event(sFourCharCode("BR05"));
	sendEventToRegisteredHandlers(event, nullptr);
	// Only destroyer and last may count a delivery. The handlers destroyed mid-broadcast must be
	// skipped, not called through their freed storage.
	EXPECT_EQ(destroyer.mDeliveries.size(), 1u);
	EXPECT_EQ(last.mDeliveries.size(), 1u);

	// A handler destroyed without unregistering, before any broadcast.
	auto first = std::make_unique<SRecordingHandler>();
	SRecordingHandler survivor;
	registerEventHandlerForEventClassAndKind(sID("BR06"), first.get());
	registerEventHandlerForEventClassAndKind(sID("BR06"), &survivor);
	CEvent other(sFourCharCode("BR06"));
	// first dies while still registered and before the send. survivor must still get exactly one
	// delivery, so the dead entry is passed over.
	first.reset();
	sendEventToRegisteredHandlers(other, nullptr);
	EXPECT_EQ(survivor.mDeliveries.size(), 1u);
}

TEST(CEventBroadcastRegistry, ANewHandlerAtAReusedAddressIsNotRegistered) {
	// Placement new into the same bytes gives newer exactly the address of old. The registry must
	// still treat it as a different, unregistered handler.
	alignas(SRecordingHandler) unsigned char storage[sizeof(SRecordingHandler)];
	auto* old = new (storage) SRecordingHandler;
	registerEventHandlerForEventClassAndKind(sID("BR07"), old);
	old->~SRecordingHandler();
	auto* newer = new (storage) SRecordingHandler;
	CEvent event(sFourCharCode("BR07"));
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_TRUE(newer->mDeliveries.empty());
	// The storage is raw bytes, so the object must be destroyed explicitly.
	newer->~SRecordingHandler();
}

// The set of recipients is fixed when a send starts. A handler registered from inside the
// broadcast misses that one and receives the next.
TEST(CEventBroadcastRegistry, HandlersRegisteredDuringABroadcastGetTheNextOne) {
	SRecordingHandler registrar, latecomer;
	registerEventHandlerForEventClassAndKind(sID("BR08"), &registrar);
	registrar.mOnEvent = [&](CEvent&) { registerEventHandlerForEventClassAndKind(sID("BR08"), &latecomer); };
	CEvent event(sFourCharCode("BR08"));
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_TRUE(latecomer.mDeliveries.empty());
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_EQ(latecomer.mDeliveries.size(), 1u);
}

TEST(CEventBroadcastRegistry, PostedBroadcastsReachLiveHandlersOnTheMainThread) {
	SRecordingHandler stays;
	auto goes = std::make_unique<SRecordingHandler>();
	bool goneCalled = false;
	goes->mOnEvent = [&](CEvent&) { goneCalled = true; };
	registerEventHandlerForEventClassAndKind(sID("BR09"), &stays);
	registerEventHandlerForEventClassAndKind(sID("BR09"), goes.get());
	int sender = 0;
	CEvent event(sFourCharCode("BR09"));
	// Posting defers delivery to the main loop, so nothing has arrived yet.
	postEventToRegisteredHandlers(event, &sender);
	EXPECT_TRUE(stays.mDeliveries.empty());
	// goes dies between the post and its delivery. Only stays may receive the event, still
	// carrying the sender, and goes's callback must never run.
	goes.reset();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !stays.mDeliveries.empty(); }, 5.0));
	EXPECT_EQ(stays.mDeliveries[0].mSender, &sender);
	EXPECT_FALSE(goneCalled);
}
} // namespace CEventBroadcastRegistryTests
