// The bridge to an interface object held weakly.
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "MainLoop.h"
#include "SRecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CEventHandlerBridgeTests {

namespace {

class SReceiver : public CEventReceiver {
public:
	UInt64 handleEvent(CEvent* event) override {
		mKinds.push_back(event->getKind());
		return mResult;
	}

	std::vector<UInt32> mKinds;
	UInt64 mResult = kEventNotHandledError;
};

} // namespace

TEST(CEventHandlerBridge, ForwardsWhileTheObjectLivesAndHandlesAfterwards) {
	auto receiver = std::make_shared<SReceiver>();
	CEventHandlerBridge bridge(receiver);
	CEvent event(sFourCharCode("Test"));
	EXPECT_EQ(bridge.handleEvent(&event), kEventNotHandledError);
	ASSERT_EQ(receiver->mKinds.size(), 1u);
	EXPECT_EQ(receiver->mKinds[0], sFourCharCode("Test"));

	// Posted while the object lives, delivered after it went: counted as
	// handled, and the object is not touched (ASan would see it).
	CEvent(sFourCharCode("Late")).post(&bridge);
	receiver.reset();
	for (int i = 0; i < 5; i++)
		Platform::MainLoop::runOnce(false);
	EXPECT_EQ(bridge.handleEvent(&event), 0u);
}

TEST(CEventHandlerBridge, KeepsTheObjectAliveDuringTheCall) {
	// The object's last owner lets go while the object handles the event.
	class SDropping : public CEventReceiver {
	public:
		UInt64 handleEvent(CEvent*) override {
			mOwner.reset();
			mAfterDrop = 1;
			return 0;
		}
		std::shared_ptr<CEventReceiver> mOwner;
		int mAfterDrop = 0;
	};
	auto dropping = std::make_shared<SDropping>();
	std::weak_ptr<SDropping> droppingWeak = dropping;
	dropping->mOwner = dropping;
	CEventHandlerBridge droppingBridge(dropping);
	dropping.reset();
	CEvent event(sFourCharCode("Test"));
	EXPECT_EQ(droppingBridge.handleEvent(&event), 0u);
	EXPECT_TRUE(droppingWeak.expired());
}
} // namespace CEventHandlerBridgeTests
