// Events: ids, typed parameters, the throttle, sending and posting.
#include "CEvent.h"
#include "CEventHandler.h"
#include "CEventHandlers.h"
#include "CString.h"
#include "MainLoop.h"
#include "SRecordingHandler.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <thread>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CEventTests {

namespace {

// One four-char key shared by several tests for typed, object and string parameters.
constexpr UInt32 kKey = sFourCharCode("Key1");

// Substring search across all entries. An empty list gives false.
bool sMentions(const std::vector<std::string>& entries, const std::string& text) {
	for (const std::string& entry : entries)
		if (entry.find(text) != std::string::npos)
			return true;
	return false;
}

// Runs the loop until nothing more is ready.
void sDrainMainLoop() {
	// Ten non-blocking passes are a fixed bound, not a check that the queue is empty. Tests that
	// count deliveries rely on their posts being handled within these passes.
	for (int i = 0; i < 10; i++)
		Platform::MainLoop::runOnce(false);
}

} // namespace

// An event built from a kind alone gets class Cust. Its id puts the class in the high 32 bits and
// the kind in the low 32.
TEST(CEvent, IDsCombineClassAndKind) {
	CEvent progress(sFourCharCode("Thr1"));
	progress.setObjectParameter(kKey, &progress);
	EXPECT_EQ(progress.getID(), (UInt64(sFourCharCode("Cust")) << 32) | sFourCharCode("Thr1"));
	EXPECT_EQ(progress.getKind(), sFourCharCode("Thr1"));

	CEvent classed(sFourCharCode("Abcd"), sFourCharCode("Efgh"));
	EXPECT_EQ(classed.getID(), sMakeEventID(sFourCharCode("Abcd"), sFourCharCode("Efgh")));

	// Other kinds and classes over the same parameters.
	CEvent rekinded(progress, sFourCharCode("Thr2"));
	// Re-kinding keeps the custom class and the parameters of the source event.
	EXPECT_EQ(rekinded.getID(), sMakeEventID(kEventClassCustom, sFourCharCode("Thr2")));
	EXPECT_EQ(rekinded.getObjectParameter(kKey), &progress);
	CEvent reclassed(sFourCharCode("Abcd"), sFourCharCode("Thr3"), progress);
	EXPECT_EQ(reclassed.getID(), sMakeEventID(sFourCharCode("Abcd"), sFourCharCode("Thr3")));
	EXPECT_EQ(reclassed.getObjectParameter(kKey), &progress);
}

TEST(CEvent, TypedParametersReadBackAndAreReplacedInPlace) {
	CEvent event(sFourCharCode("Test"));
	Float32 progress = 0.25f;
	// setParameter takes a key, a type tag, a byte size and a pointer. The reads below must match
	// all three.
	event.setParameter(kKey, kEventParameterTypeFloat32, sizeof(progress), &progress);
	UInt32 category = 7;
	event.setParameter(sFourCharCode("RICa"), kEventParameterTypeUInt32, sizeof(category), &category);

	Float32 readProgress = 0.0f;
	event.getParameter(kKey, kEventParameterTypeFloat32, sizeof(readProgress), &readProgress);
	EXPECT_EQ(readProgress, 0.25f);
	// The value form returns the parameter as an integer instead of copying it out.
	EXPECT_EQ(event.getParameter(sFourCharCode("RICa"), kEventParameterTypeUInt32, 4), 7u);
	EXPECT_EQ(event.getParameterSize(kKey), 4u);
	// An absent key reports size 0, and hasParameter is false.
	EXPECT_EQ(event.getParameterSize(sFourCharCode("None")), 0u);
	EXPECT_FALSE(event.hasParameter(sFourCharCode("None")));

	// The same key again changes that parameter: another type and size.
	event.setObjectParameter(kKey, &event);
	// Reusing the key switches the float's 4 bytes to an object pointer of 8 bytes.
	EXPECT_EQ(event.getParameterSize(kKey), 8u);
	EXPECT_EQ(event.getObjectParameter(kKey), &event);
	// A string parameter over a typed one, and a typed one over it.
	event.setStringParameter(kKey, CString("status"));
	EXPECT_EQ(sUTF8(*static_cast<const CString*>(event.getObjectParameter(kKey))), "status");
	event.setParameter(kKey, kEventParameterTypeUInt32, sizeof(category), &category);
	EXPECT_EQ(event.getParameter(kKey, kEventParameterTypeUInt32, 4), 7u);
}

TEST(CEvent, StringParametersOwnTheirTextAndCopiesOwnAnother) {
	auto event = std::make_unique<CEvent>(sFourCharCode("Test"));
	event->setStringParameter(kKey, CString("first"));
	event->setStringParameter(kKey, CString("second"));
	// A string parameter reports 8 bytes, the same as an object parameter, and setting it a second
	// time replaces the first text.
	EXPECT_EQ(event->getParameterSize(kKey), 8u);
	const auto* text = static_cast<const CString*>(event->getObjectParameter(kKey));
	// Adding parameters does not move the text.
	for (UInt32 i = 0; i < 20; i++)
		event->setObjectParameter(sFourCharCode("P000") + i, nullptr);
	// Twenty more keys are added, and the CString pointer handed out earlier must still be the
	// stored one.
	EXPECT_EQ(event->getObjectParameter(kKey), text);

	// Copying an event gives it its own CString, so its text outlives the original event.
	CEvent copy(*event);
	const auto* copiedText = static_cast<const CString*>(copy.getObjectParameter(kKey));
	EXPECT_NE(copiedText, text);
	event.reset();
	// Still readable after the original is gone (ASan would catch a shared one).
	EXPECT_EQ(sUTF8(*copiedText), "second");
}

TEST(CEvent, MismatchedParameterReadsReportAndCopyNothing) {
	CEvent event(sFourCharCode("Test"));
	Float32 value = 1.5f;
	event.setParameter(kKey, kEventParameterTypeFloat32, sizeof(value), &value);
	struct SCase {
		const char* mName;
		UInt32 mKey;
		UInt32 mType;
		UInt32 mSize;
	};
	static const SCase kCases[] = {
	    {"absent key", sFourCharCode("None"), kEventParameterTypeFloat32, 4},
	    {"other type", kKey, kEventParameterTypeUInt32, 4},
	    {"other size", kKey, kEventParameterTypeFloat32, 8},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		SErrorRecorder errors;
		// The sentinel is chosen so that any partial or full write by a failed read would change
		// it.
		UInt64 destination = 0x1122334455667788u;
		event.getParameter(testCase.mKey, testCase.mType, testCase.mSize, &destination);
		EXPECT_EQ(destination, 0x1122334455667788u);
		// Each failed read logs exactly one entry naming the error and the action.
		EXPECT_EQ(errors.getEntries().size(), 1u);
		EXPECT_TRUE(sMentions(errors.getEntries(), "Can't Get Event Parameter Error"));
		EXPECT_TRUE(sMentions(errors.getEntries(), "getting event parameter"));
		// The value form gives 0.
		EXPECT_EQ(event.getParameter(testCase.mKey, testCase.mType, testCase.mSize), 0u);
	}
	SErrorRecorder errors;
	// An object read of an absent key returns nullptr and also logs one error.
	EXPECT_EQ(event.getObjectParameter(sFourCharCode("None")), nullptr);
	EXPECT_EQ(errors.getEntries().size(), 1u);
}

TEST(CEvent, ErrorTextsAreRegistered) {
	CEvent event(sFourCharCode("Test"));
	struct SCase {
		UInt64 mError;
		const char* mText;
	};
	static const SCase kCases[] = {
	    {kEventParameterError, "Can't Get Event Parameter Error"},
	    {kEventSetParameterError, "Can't Set Event Parameter Error"},
	    {kEventTargetNilError, "Event Target is NULL Error"},
	    {kEventTargetNotRegisteredError, "Event Target is not registered Error"},
	};
	// Each event error code must map to its description text through sGetErrorDescription.
	for (const SCase& testCase : kCases)
		EXPECT_EQ(sUTF8(sGetErrorDescription(testCase.mError)), testCase.mText);
}

TEST(CEvent, SendRunsTheHandlerAtOnceAndThrottles) {
	SRecordingHandler handler;
	handler.mResult = kEventNotHandledError;
	CEvent event(sFourCharCode("Test"));
	// The interval is long enough that a second plain send falls inside it.
	event.setMinimumInterval(3600.0);
	// A new event always passes.
	event.send(&handler);
	ASSERT_EQ(handler.mDeliveries.size(), 1u);
	// send runs the handler on the calling thread, here the main thread.
	EXPECT_TRUE(handler.mDeliveries[0].mOnMainThread);
	event.send(&handler);
	EXPECT_EQ(handler.mDeliveries.size(), 1u);
	// kFlagForce bypasses the throttle: the count goes 1, then stays 1, then becomes 2.
	event.send(&handler, CEvent::kFlagForce);
	EXPECT_EQ(handler.mDeliveries.size(), 2u);

	// A copy starts with a fresh throttle and no minimum interval.
	CEvent copy(event);
	// The copy has no interval, so both plain sends deliver: 3, then 4.
	copy.send(&handler);
	EXPECT_EQ(handler.mDeliveries.size(), 3u);
	copy.send(&handler);
	EXPECT_EQ(handler.mDeliveries.size(), 4u);
}

TEST(CEventHandlers, ThrottledEventReachesOnlyTheFirstHandlerUnlessForced) {
	SRecordingHandler first, second, third;
	CEventHandlers handlers;
	handlers.add(&first).add(&second).add(&third);
	CEvent event(sFourCharCode("Test"));
	event.setMinimumInterval(3600.0);
	// The throttle belongs to the event, not to each handler. It opens for first and then holds
	// back second and third within the same send.
	handlers.send(event);
	EXPECT_EQ(first.mDeliveries.size(), 1u);
	EXPECT_EQ(second.mDeliveries.size(), 0u);
	// The forced send reaches all three handlers: first 2, second 1, third 1. The forced post then
	// adds one each, giving 3, 2 and 2.
	handlers.send(event, CEvent::kFlagForce);
	EXPECT_EQ(third.mDeliveries.size(), 1u);

	CEvent unthrottled(sFourCharCode("Tes2"));
	handlers.post(unthrottled, CEvent::kFlagForce);
	sDrainMainLoop();
	EXPECT_EQ(first.mDeliveries.size(), 3u);
	EXPECT_EQ(second.mDeliveries.size(), 2u);
	EXPECT_EQ(third.mDeliveries.size(), 2u);
}

TEST(CEvent, PostedEventsArriveLaterOnTheMainThread) {
	SRecordingHandler handler;
	CEvent event(sFourCharCode("Test"));
	event.setStringParameter(kKey, CString("text"));
	std::string receivedText;
	handler.mOnEvent = [&](CEvent& received) {
		receivedText = sUTF8(*static_cast<const CString*>(received.getObjectParameter(kKey)));
	};
	event.post(&handler);
	EXPECT_TRUE(handler.mDeliveries.empty());
	// This event is destroyed as soon as the thread ends, before delivery. Its text still arrives
	// as "thread", so a post must keep its own copy of the parameters, and delivery happens on the
	// main thread.
	std::thread([&] {
		CEvent fromThread(sFourCharCode("Thrd"));
		fromThread.setStringParameter(kKey, CString("thread"));
		fromThread.post(&handler);
	}).join();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return handler.mDeliveries.size() == 2; }, 5.0));
	EXPECT_EQ(handler.mDeliveries[0].mID, event.getID());
	EXPECT_EQ(handler.mDeliveries[1].mID, sMakeEventID(kEventClassCustom, sFourCharCode("Thrd")));
	EXPECT_TRUE(handler.mDeliveries[0].mOnMainThread);
	EXPECT_TRUE(handler.mDeliveries[1].mOnMainThread);
	EXPECT_EQ(receivedText, "thread");
}

// Three plain posts within the interval give one delivery, and the forced post adds a second.
TEST(CEvent, PostingIsThrottledByTheMinimumInterval) {
	SRecordingHandler handler;
	CEvent event(sFourCharCode("Test"));
	event.setMinimumInterval(3600.0);
	for (int i = 0; i < 3; i++)
		event.post(&handler);
	event.post(&handler, CEvent::kFlagForce);
	sDrainMainLoop();
	EXPECT_EQ(handler.mDeliveries.size(), 2u);
}

// The handler dies before the loop runs. Its event is dropped without logging, unlike a failed
// parameter read.
TEST(CEvent, PostedEventToADestroyedHandlerIsDropped) {
	auto handler = std::make_unique<SRecordingHandler>();
	bool called = false;
	handler->mOnEvent = [&](CEvent&) { called = true; };
	CEvent(sFourCharCode("Test")).post(handler.get());
	handler.reset();
	SErrorRecorder errors;
	sDrainMainLoop();
	EXPECT_FALSE(called);
	// Dropped silently.
	EXPECT_TRUE(errors.getEntries().empty());
}

// Guards a mended fault: delivery used to look the target up by address only,
// so a new handler built where the old one died received its events.
TEST(CEvent, PostedEventNeverReachesANewHandlerAtTheSameAddress) {
	alignas(SRecordingHandler) unsigned char storage[sizeof(SRecordingHandler)];
	auto* old = new (storage) SRecordingHandler;
	UInt64 oldSerial = old->getSerial();
	CEvent(sFourCharCode("Test")).post(old);
	old->~SRecordingHandler();
	// getLiveSerial returns 0 for an address where no handler is alive.
	EXPECT_EQ(CEventHandler::getLiveSerial(old), 0u);

	auto* newer = new (storage) SRecordingHandler;
	ASSERT_EQ(static_cast<void*>(newer), static_cast<void*>(old));
	// The new object at the same address has a different serial, so the pending post, made for the
	// old serial, must not reach it.
	EXPECT_NE(newer->getSerial(), oldSerial);
	sDrainMainLoop();
	EXPECT_TRUE(newer->mDeliveries.empty());
	// Its own posted events still arrive.
	CEvent(sFourCharCode("Tes2")).post(newer);
	sDrainMainLoop();
	EXPECT_EQ(newer->mDeliveries.size(), 1u);
	newer->~SRecordingHandler();
}

TEST(CEvent, QueuedPostingModeDeliversOnlyWhenProcessed) {
	auto live = std::make_unique<SRecordingHandler>();
	auto gone = std::make_unique<SRecordingHandler>();
	// While the mode is 2, posts wait for processPostedEvents instead of the main loop. The mode
	// is set back to 1 before draining, and the handler destroyed in the meantime must not be
	// called.
	CEvent::setPostingMode(2);
	CEvent(sFourCharCode("Test")).post(live.get());
	CEvent(sFourCharCode("Test")).post(gone.get());
	CEvent::setPostingMode(1);
	gone.reset();
	sDrainMainLoop();
	EXPECT_TRUE(live->mDeliveries.empty());
	CEvent::processPostedEvents();
	EXPECT_EQ(live->mDeliveries.size(), 1u);
}

// Serials are nonzero and distinct. getLiveSerial matches getSerial for a live handler and gives 0
// for a destroyed address or nullptr.
TEST(CEventHandler, SerialsAreUniqueAndOnlyLiveHandlersHaveOne) {
	auto first = std::make_unique<SRecordingHandler>();
	SRecordingHandler second;
	EXPECT_NE(first->getSerial(), 0u);
	EXPECT_NE(first->getSerial(), second.getSerial());
	EXPECT_EQ(CEventHandler::getLiveSerial(&second), second.getSerial());
	const CEventHandler* address = first.get();
	first.reset();
	EXPECT_EQ(CEventHandler::getLiveSerial(address), 0u);
	EXPECT_EQ(CEventHandler::getLiveSerial(nullptr), 0u);
}
} // namespace CEventTests
