/*
 * Tests for CWorkItemQueue: run order by priority and age, pausing a subtree, the running limit, a
 * caller-owned item's states and hooks, destroying a queue, and the shared queue on one processor.
 * Most tests hand the queue sRecordProc with an SLabelledItem as user data, so each run appends
 * its label to a shared SRecorder. A gated item records "started" and then blocks at the gate,
 * which keeps a queue slot taken until the test calls openGate. The one-processor test runs this
 * same executable again under taskset, and an environment variable tells that child run which
 * branch to take.
 */
#include "CSystem.h"
#include "CWorkItemQueue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CWorkItemQueueTests {

namespace {

using namespace std::chrono_literals;

// Records the order in which items ran; items may wait at a gate.
struct SRecorder {
	// notify_all, because waitForCount and waitAtGate can both be waiting on the one condition
	// variable.
	void record(const std::string& label) {
		std::lock_guard<std::mutex> guard(mMutex);
		mOrder.push_back(label);
		mChanged.notify_all();
	}
	// Returns false when the timeout passes first, so a test that ASSERTs on it fails instead of
	// hanging.
	bool waitForCount(size_t count, std::chrono::milliseconds timeout = 10s) {
		std::unique_lock<std::mutex> guard(mMutex);
		return mChanged.wait_for(guard, timeout, [&] { return mOrder.size() >= count; });
	}
	std::vector<std::string> getOrder() {
		std::lock_guard<std::mutex> guard(mMutex);
		return mOrder;
	}
	void openGate() {
		std::lock_guard<std::mutex> guard(mMutex);
		mGateOpen = true;
		mChanged.notify_all();
	}
	// Gives up after 10s even if the gate stays shut. Once it is opened it stays open, so every
	// gated item after that passes straight through.
	void waitAtGate() {
		std::unique_lock<std::mutex> guard(mMutex);
		mChanged.wait_for(guard, 10s, [&] { return mGateOpen; });
	}

	std::mutex mMutex;
	std::condition_variable mChanged;
	std::vector<std::string> mOrder;
	bool mGateOpen = false;
};

struct SLabelledItem {
	SRecorder* mRecorder;
	std::string mLabel;
	bool mWaitsAtGate = false;
};

// A gated item records "<label> started" before it blocks, so the test can wait for it to hold its
// slot; its plain label comes only after the gate opens.
void sRecordProc(void* userData, CProcWorkItem&) {
	auto* item = static_cast<SLabelledItem*>(userData);
	if (item->mWaitsAtGate) {
		item->mRecorder->record(item->mLabel + " started");
		item->mRecorder->waitAtGate();
	}
	item->mRecorder->record(item->mLabel);
}

class CHookCountingWorkItem : public CWorkItem {
public:
	void perform() override { mPerformedState = getState(); }
	// Counted under the mutex and notified, because the test thread waits in waitForHook2 while a
	// worker runs this.
	void stateHook2() override {
		std::lock_guard<std::mutex> guard(mMutex);
		mHook2Count++;
		mChanged.notify_all();
	}
	void stateHook3() override { mHook3Count++; }

	bool waitForHook2() {
		std::unique_lock<std::mutex> guard(mMutex);
		return mChanged.wait_for(guard, 10s, [&] { return mHook2Count > 0; });
	}

	std::mutex mMutex;
	std::condition_variable mChanged;
	UInt32 mPerformedState = 99;
	int mHook2Count = 0;
	int mHook3Count = 0;
};

// readlink does not null-terminate, so the length it returns sizes the string; a failed read gives
// an empty path.
std::string sRunningExecutable() {
	char buffer[4096];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
	return (length > 0) ? std::string(buffer, size_t(length)) : std::string();
}

} // namespace

TEST(CWorkItemQueue, RunsBySmallerPriorityThenOlderWithinAQueue) {
	SRecorder recorder;
	CWorkItemQueue queue(1);
	// Paused before adding, so all three items are queued before any can start; the sleep then
	// shows that nothing ran.
	queue.pause();
	SLabelledItem first{&recorder, "first 5"};
	SLabelledItem one{&recorder, "1"};
	SLabelledItem second{&recorder, "second 5"};
	queue.add(sRecordProc, &first, 5);
	queue.add(sRecordProc, &one, 1);
	queue.add(sRecordProc, &second, 5);
	std::this_thread::sleep_for(50ms);
	EXPECT_TRUE(recorder.getOrder().empty());

	queue.resume();
	ASSERT_TRUE(recorder.waitForCount(3));
	// Priority 1 runs first, and the two priority-5 items run in the order they were added.
	EXPECT_EQ(recorder.getOrder(), (std::vector<std::string>{"1", "first 5", "second 5"}));
}

TEST(CWorkItemQueue, OldestItemWinsAcrossQueuesWhateverThePriorities) {
	SRecorder recorder;
	CWorkItemQueue parent(1);
	// The child's own limit is 4, but its items still need a slot from the parent, which has only
	// one.
	CWorkItemQueue child(parent, 4);
	SLabelledItem blocker{&recorder, "blocker", true};
	SLabelledItem childItem{&recorder, "child"};
	SLabelledItem parentItem{&recorder, "parent"};
	parent.add(sRecordProc, &blocker, 0);
	ASSERT_TRUE(recorder.waitForCount(1));
	// The parent's one slot is taken: both wait, the child's item being the
	// older one although its priority is worse.
	child.add(sRecordProc, &childItem, 100);
	parent.add(sRecordProc, &parentItem, -100);
	std::this_thread::sleep_for(50ms);
	EXPECT_EQ(recorder.getOrder().size(), 1u);
	// Only the blocker holds the parent's slot; both newer items are still waiting.
	EXPECT_EQ(parent.getActiveCount(), 1u);

	recorder.openGate();
	ASSERT_TRUE(recorder.waitForCount(4));
	EXPECT_EQ(recorder.getOrder(), (std::vector<std::string>{"blocker started", "blocker", "child", "parent"}));
}

TEST(CWorkItemQueue, PausedQueueStartsNothingInItsSubtreeButLetsRunningItemsFinish) {
	SRecorder recorder;
	CWorkItemQueue parent(4);
	CWorkItemQueue child(parent, 4);
	SLabelledItem running{&recorder, "running", true};
	SLabelledItem parentItem{&recorder, "parent"};
	SLabelledItem childItem{&recorder, "child"};
	child.add(sRecordProc, &running, 0);
	// The child's item must already be running before the parent pauses, or the pause would keep
	// it from starting.
	ASSERT_TRUE(recorder.waitForCount(1));

	parent.pause();
	parent.add(sRecordProc, &parentItem, 0);
	child.add(sRecordProc, &childItem, 0);
	recorder.openGate();
	ASSERT_TRUE(recorder.waitForCount(2));
	// The gated item has finished; the sleep gives the two new items time to start if the pause
	// failed to stop them.
	std::this_thread::sleep_for(50ms);
	EXPECT_EQ(recorder.getOrder(), (std::vector<std::string>{"running started", "running"}));

	parent.resume();
	ASSERT_TRUE(recorder.waitForCount(4));
}

TEST(CWorkItemQueue, RunsNoMoreThanTheQueueLimitAtOnce) {
	struct SCounter {
		std::mutex mMutex;
		int mRunning = 0;
		int mMostRunning = 0;
		int mDone = 0;
	} counter;
	CWorkItemQueue queue(2);
	auto proc = [](void* userData, CProcWorkItem&) {
		auto* counter = static_cast<SCounter*>(userData);
		{
			std::lock_guard<std::mutex> guard(counter->mMutex);
			counter->mRunning++;
			counter->mMostRunning = std::max(counter->mMostRunning, counter->mRunning);
		}
		std::this_thread::sleep_for(20ms);
		std::lock_guard<std::mutex> guard(counter->mMutex);
		counter->mRunning--;
		counter->mDone++;
	};
	for (int i = 0; i < 6; i++)
		queue.add(proc, &counter, 0);
	// Polls for up to 500 × 10ms = 5s for all six items to finish.
	for (int i = 0; i < 500; i++) {
		{
			std::lock_guard<std::mutex> guard(counter.mMutex);
			if (counter.mDone == 6)
				break;
		}
		std::this_thread::sleep_for(10ms);
	}
	std::lock_guard<std::mutex> guard(counter.mMutex);
	EXPECT_EQ(counter.mDone, 6);
	// The shared root allows processors - 1 (at least 1) workers in all.
	UInt32 processors = sGetProcessorCount();
	// Expected peak: with 8 processors min(2, 7) = 2, with 2 processors min(2, 1) = 1, so on a
	// two-processor machine the root, not this queue, is the limit.
	int limit = int(std::min<UInt32>(2, (processors > 1) ? processors - 1 : 1));
	EXPECT_EQ(counter.mMostRunning, limit);
}

TEST(CWorkItemQueue, CallerOwnedItemGoesThroughItsStatesAndHooks) {
	CWorkItemQueue queue(1);
	CHookCountingWorkItem item;
	EXPECT_EQ(item.getState(), CWorkItem::kStateWaiting);
	// The queue takes the item by reference, so it must outlive its run; waiting for the hook and
	// then for the active count to reach zero ensures that.
	queue.add(item, 0);
	ASSERT_TRUE(item.waitForHook2());
	EXPECT_EQ(item.mPerformedState, CWorkItem::kStateRunning);
	EXPECT_EQ(item.getState(), CWorkItem::kStatePerformed);
	// The worker is done with the entry once the queue shows no active item.
	for (int i = 0; i < 500 && queue.getActiveCount() > 0; i++)
		std::this_thread::sleep_for(10ms);
	EXPECT_EQ(queue.getActiveCount(), 0u);

	// Together these three calls are expected to fire hook3 once and hook2 no more, leaving the
	// item in kStateRunning.
	item.setState(CWorkItem::kStateCustom);
	item.setState(7);
	item.setState(CWorkItem::kStateRunning);
	EXPECT_EQ(item.mHook2Count, 1);
	EXPECT_EQ(item.mHook3Count, 1);
	EXPECT_EQ(item.getState(), CWorkItem::kStateRunning);
}

TEST(CWorkItemQueue, DestroyingAQueueLetsRunningItemsFinishAndHandsChildrenUp) {
	SRecorder recorder;
	CWorkItemQueue grandparent(1);
	SLabelledItem running{&recorder, "running", true};
	SLabelledItem dropped{&recorder, "dropped"};
	SLabelledItem childItem{&recorder, "child"};
	// Made on the heap so the parent can be deleted partway through while the child lives on; the
	// child is deleted at the end.
	auto* parent = new CWorkItemQueue(grandparent, 1);
	auto* child = new CWorkItemQueue(*parent, 1);
	parent->add(sRecordProc, &running, 0);
	ASSERT_TRUE(recorder.waitForCount(1));
	// Queued while the parent's one slot is busy, so it is still waiting when the parent goes.
	parent->add(sRecordProc, &dropped, 0);
	child->add(sRecordProc, &childItem, 0);

	delete parent;
	recorder.openGate();
	// The child now hangs under the grandparent, so its item still runs; the
	// parent's waiting item went with the parent.
	ASSERT_TRUE(recorder.waitForCount(3));
	std::this_thread::sleep_for(50ms);
	EXPECT_EQ(recorder.getOrder(), (std::vector<std::string>{"running started", "running", "child"}));
	delete child;
}

// Guards a mended fault: with one processor the shared queue's limit used to
// be 0, so nothing added to any queue ever ran.
TEST(CWorkItemQueue, SharedQueueRunsItemsOnAOneProcessorMachine) {
	// The taskset-pinned child run takes this branch, where sGetProcessorCount should report 1.
	if (std::getenv("ORVALIS_TEST_ONE_PROCESSOR") != nullptr) {
		ASSERT_EQ(sGetProcessorCount(), 1u);
		SRecorder recorder;
		SLabelledItem item{&recorder, "ran"};
		CWorkItemQueue::getShared().add(sRecordProc, &item, 0);
		// A queue made with only a limit must run its item too, not just the shared queue itself.
		CWorkItemQueue queue(3);
		SLabelledItem childItem{&recorder, "child ran"};
		queue.add(sRecordProc, &childItem, 0);
		ASSERT_TRUE(recorder.waitForCount(2));
		return;
	}
	ASSERT_TRUE(sHasTool("taskset")) << "needs taskset (util-linux)";
	// The child process inherits this variable; it is unset afterwards so later tests in this
	// process take the normal path.
	setenv("ORVALIS_TEST_ONE_PROCESSOR", "1", 1);
	std::string output;
	// The filter makes the child run only this test.
	int status = sRunTool({"taskset", "-c", "0", sRunningExecutable(),
	                       "--gtest_filter=CWorkItemQueue.SharedQueueRunsItemsOnAOneProcessorMachine"},
	                      "", &output);
	unsetenv("ORVALIS_TEST_ONE_PROCESSOR");
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}
} // namespace CWorkItemQueueTests
