// Co-operative and threaded tasks, their reports, and perform-on-main.
#include "CLock.h"
#include "CString.h"
#include "CThreadX.h"
#include "MainLoop.h"
#include "SDateTime.h"

#include "../Events/SRecordingHandler.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CThreadXTests {

using Platform::MainLoop;

namespace {

// The wake time for the last hold case, one that is never reached.
constexpr Float64 kInfinity = std::numeric_limits<Float64>::infinity();

// A task whose step or body is a function of the test.
class STask : public CThreadX {
public:
	STask(UInt32 options, CEventHandler* target = nullptr, const char* name = "Test Task")
	    : CThreadX(CString(name), options, target) {}
	// stop runs before STask's own members are destroyed, so no step or body is left using mWork
	// or mWorkCount once they are gone.
	~STask() override { stop(); }

	// mWorkCount rises before mWork runs, so a step is counted even when mWork stops the task.
	UInt64 doWork() override {
		mWorkCount++;
		if (mWork)
			mWork(*this);
		return 0;
	}

	std::function<void(STask&)> mWork;
	// Atomic because threaded bodies raise it off the main thread while the test reads it on the
	// main thread.
	std::atomic<int> mWorkCount = 0;
};

// One main-loop pass per turn; the co-operative tests below expect one step per turn, so turns
// bound the step count.
void sTurns(int turns) {
	for (int i = 0; i < turns; i++)
		MainLoop::runOnce(false);
}

// The end and progress events that reached the handler.
int sCount(const SRecordingHandler& handler, OSType kind) {
	// Matches each delivery against the custom-class event ID built from kind, such as the
	// progress or end kind.
	int count = 0;
	for (const SDelivery& delivery : handler.mDeliveries)
		if (delivery.mID == sMakeEventID(kEventClassCustom, kind))
			count++;
	return count;
}

bool sMentions(const std::vector<std::string>& entries, const std::string& text) {
	for (const std::string& entry : entries)
		if (entry.find(text) != std::string::npos)
			return true;
	return false;
}

} // namespace

TEST(CThreadXCooperative, StepsOncePerTurnOfTheMainLoop) {
	STask task(CThreadX::kOptionCooperative);
	EXPECT_FALSE(task.isRunning());
	ASSERT_EQ(task.start(), 0u);
	EXPECT_TRUE(task.isRunning());
	EXPECT_EQ(task.mWorkCount, 0) << "the first step comes at the next turn";
	sTurns(5);
	EXPECT_EQ(task.mWorkCount, 5);
	// After stop, further turns add no steps: the count stays at 5.
	task.stop();
	EXPECT_FALSE(task.isRunning());
	sTurns(3);
	EXPECT_EQ(task.mWorkCount, 5);
}

TEST(CThreadXCooperative, StartNowOptionStartsInTheConstructor) {
	// kOptionStartNow makes a call to start unnecessary: two turns give two steps.
	STask task(CThreadX::kOptionCooperative | CThreadX::kOptionStartNow);
	EXPECT_TRUE(task.isRunning());
	sTurns(2);
	EXPECT_EQ(task.mWorkCount, 2);
}

TEST(CThreadXCooperative, StartingTwiceReportsAndKeepsTheTimer) {
	STask task(CThreadX::kOptionCooperative);
	ASSERT_EQ(task.start(), 0u);
	SErrorRecorder errors;
	// A second start fails with kThreadAlreadyRunningError and makes both reports checked below.
	EXPECT_EQ(task.start(), kThreadAlreadyRunningError);
	EXPECT_TRUE(sMentions(errors.getEntries(), "thread already running"));
	EXPECT_TRUE(sMentions(errors.getEntries(), "starting co-op thread"));
	// Two turns still give two steps and not four, so the failed start added no second timer.
	sTurns(2);
	EXPECT_EQ(task.mWorkCount, 2);
}

TEST(CThreadXCooperative, PauseAndResume) {
	STask task(CThreadX::kOptionCooperative);
	ASSERT_EQ(task.start(), 0u);
	sTurns(1);
	task.pause();
	// While paused, the task runs no step in 50 ms of the main loop, yet still counts as running.
	MainLoop::runFor(0.05);
	EXPECT_EQ(task.mWorkCount, 1);
	EXPECT_TRUE(task.isRunning());
	task.resume();
	sTurns(1);
	EXPECT_EQ(task.mWorkCount, 2);
	EXPECT_TRUE(task.isRunning());
}

// A click that pauses a task is handled in the same turn of the main loop as
// the task's timer: a task paused or put to sleep there used to step right
// after, and went on stepping as if never paused.
TEST(CThreadXCooperative, PausedOrPutToSleepByAnotherSourceOfTheSameTurnItDoesNotStep) {
	struct SCase {
		const char* mName;
		std::function<void(CThreadX&)> mHold;
	};
	// Each case holds the task in a different way: a pause, a relative sleep, an absolute sleep,
	// and an absolute sleep that never ends.
	const SCase cases[] = {
	    {"paused", [](CThreadX& task) { task.pause(); }},
	    {"asleep for a minute", [](CThreadX& task) { task.sleep(60.0); }},
	    {"asleep until a minute from now", [](CThreadX& task) { task.sleepUntil(sGetCurrentTime() + 60.0); }},
	    {"asleep until +infinity", [](CThreadX& task) { task.sleepUntil(kInfinity); }},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		// Started first, so its timer is dispatched first in each turn.
		STask holder(CThreadX::kOptionCooperative);
		STask held(CThreadX::kOptionCooperative);
		// The holder acts on the held task during its own first step, then stops so that it steps
		// no more.
		holder.mWork = [&](STask& self) {
			test.mHold(held);
			self.stop();
		};
		ASSERT_EQ(holder.start(), 0u);
		ASSERT_EQ(held.start(), 0u);
		sTurns(1);
		EXPECT_EQ(holder.mWorkCount, 1);
		EXPECT_EQ(held.mWorkCount, 0) << "stepped in the turn that held it";
		MainLoop::runFor(0.05);
		EXPECT_EQ(held.mWorkCount, 0);
		EXPECT_TRUE(held.isRunning());

		// resume lifts a sleep as well as a pause: in every case the task steps twice in two
		// turns.
		held.resume();
		sTurns(2);
		EXPECT_EQ(held.mWorkCount, 2);
	}
}

// Stopped while paused, a task started again steps at once.
TEST(CThreadXCooperative, APausedTaskStartedAgainSteps) {
	STask task(CThreadX::kOptionCooperative);
	ASSERT_EQ(task.start(), 0u);
	task.pause();
	task.stop();
	// start after a stop clears the paused state, so two turns give two steps.
	ASSERT_EQ(task.start(), 0u);
	sTurns(2);
	EXPECT_EQ(task.mWorkCount, 2);
}

TEST(CThreadXCooperative, SleepMovesTheNextStep) {
	STask task(CThreadX::kOptionCooperative);
	// Each step sleeps 200 ms, long enough that three quick turns on a loaded
	// machine cannot reach the next step. The wait is measured from the step
	// itself, not from after those turns.
	std::chrono::steady_clock::time_point slept;
	task.mWork = [&](STask& self) {
		slept = std::chrono::steady_clock::now();
		self.sleep(0.2);
	};
	ASSERT_EQ(task.start(), 0u);
	sTurns(3);
	EXPECT_EQ(task.mWorkCount, 1);
	// slept was set inside the first step, so the wait is measured from that step.
	auto start = slept;
	ASSERT_TRUE(MainLoop::runUntil([&] { return task.mWorkCount == 2; }, 5.0));
	// 0.19 allows 10 ms below the 0.2 s sleep.
	EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.19);

	// A time already past steps at the next turn.
	task.mWork = nullptr;
	task.pause();
	// Although the task is paused, sleepUntil a past time makes it step at the next turn, bringing
	// the count to 3.
	task.sleepUntil(0.0);
	sTurns(1);
	EXPECT_EQ(task.mWorkCount, 3);
	// An hour ahead: no step comes within 30 ms.
	task.sleepUntil(sGetCurrentTime() + 3600.0);
	MainLoop::runFor(0.03);
	EXPECT_EQ(task.mWorkCount, 3);
}

TEST(CThreadXCooperative, StopInsideAStepEndsSteppingAndStartSteppsAgain) {
	STask task(CThreadX::kOptionCooperative);
	// The first step stops the task, so four turns give one step.
	task.mWork = [](STask& self) { self.stop(); };
	ASSERT_EQ(task.start(), 0u);
	sTurns(4);
	EXPECT_EQ(task.mWorkCount, 1);
	EXPECT_FALSE(task.isRunning());

	task.mWork = nullptr;
	// Restarting continues the count: two more turns bring it to 3.
	ASSERT_EQ(task.start(), 0u);
	sTurns(2);
	EXPECT_EQ(task.mWorkCount, 3);
}

TEST(CThreadXCooperative, TaskDestroyedInsideItsOwnStep) {
	auto* task = new STask(CThreadX::kOptionCooperative);
	int steps = 0;
	task->mWork = [&steps](STask& self) {
		steps++;
		// Deleting the task runs ~STask, which calls stop from inside the running step.
		delete &self;
	};
	ASSERT_EQ(task->start(), 0u);
	sTurns(3);
	// The step ran once, and its task's timer went with the task; ASan would
	// report any later use of the deleted task.
	EXPECT_EQ(steps, 1);
}

TEST(CThreadXCooperative, ProgressArrivesAsThr1WithItsParameters) {
	SRecordingHandler target;
	Float32 progress = -1.0f;
	std::string status;
	void* sender = nullptr;
	target.mOnEvent = [&](CEvent& event) {
		// progress starts at -1, so a missing parameter leaves a value that fails the check.
		event.getParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(progress), &progress);
		status = static_cast<const CString*>(event.getObjectParameter(kThreadStatusParameter))
		             ->getCString(CString::kEncodingUTF8)
		             .getChars();
		sender = event.getObjectParameter(kThreadParameter);
	};
	STask task(CThreadX::kOptionCooperative | CThreadX::kOptionReport, &target);
	task.mWork = [](STask& self) {
		self.postProgress(CString("Importing"), 0.5f);
		self.stop();
	};
	ASSERT_EQ(task.start(), 0u);
	sTurns(1);
	// The step posts progress during the first turn, but delivery comes in a later turn.
	EXPECT_TRUE(target.mDeliveries.empty()) << "progress is posted, not sent";
	sTurns(2);
	ASSERT_EQ(sCount(target, kThreadProgressEventKind), 1);
	EXPECT_EQ(progress, 0.5f);
	EXPECT_EQ(status, "Importing");
	EXPECT_EQ(sender, &task);
	// A co-operative task posts no end event.
	EXPECT_EQ(sCount(target, kThreadEndEventKind), 0);
}

TEST(CThreadXThreaded, BodyThatReturnsPostsThr2ToTheTarget) {
	SRecordingHandler target;
	void* sender = nullptr;
	target.mOnEvent = [&](CEvent& event) { sender = event.getObjectParameter(kThreadParameter); };
	STask task(CThreadX::kOptionReport, &target);
	std::atomic<bool> onMain = true;
	std::string name;
	task.mWork = [&](STask&) {
		// onMain starts true, so only a body that ran off the main thread makes it false.
		onMain = MainLoop::isMainThread();
		char buffer[32] = {};
		pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
		name = buffer;
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return !target.mDeliveries.empty(); }, 5.0));
	EXPECT_FALSE(onMain);
	// The body's thread carries the task's name.
	EXPECT_EQ(name, "Test Task");
	EXPECT_EQ(task.mWorkCount, 1);
	EXPECT_EQ(sCount(target, kThreadEndEventKind), 1);
	// The end event is delivered on the main thread, though the body ran elsewhere.
	EXPECT_TRUE(target.mDeliveries[0].mOnMainThread);
	EXPECT_EQ(sender, &task);
	// The thread lets go of the task just after posting its end.
	EXPECT_TRUE(MainLoop::runUntil([&] { return !task.isRunning(); }, 5.0));
}

TEST(CThreadXThreaded, ProgressFromTheBodyArrivesOnTheMainThreadBeforeTheEnd) {
	SRecordingHandler target;
	std::vector<void*> senders;
	std::string status;
	target.mOnEvent = [&](CEvent& event) {
		senders.push_back(event.getObjectParameter(kThreadParameter));
		if (event.getKind() == kThreadProgressEventKind)
			status = static_cast<const CString*>(event.getObjectParameter(kThreadStatusParameter))
			             ->getCString(CString::kEncodingUTF8)
			             .getChars();
	};
	STask task(CThreadX::kOptionReport, &target);
	// The status text is a temporary of the body's thread: the posted copy
	// must own its own.
	task.mWork = [](STask& self) { self.postProgress(CString("Reading"), 0.75f); };
	ASSERT_EQ(task.start(), 0u);
	// Expects two deliveries, progress then end, both on the main thread and both naming the task
	// as sender.
	ASSERT_TRUE(MainLoop::runUntil([&] { return target.mDeliveries.size() == 2; }, 5.0));
	EXPECT_EQ(target.mDeliveries[0].mID, sMakeEventID(kEventClassCustom, kThreadProgressEventKind));
	EXPECT_EQ(target.mDeliveries[1].mID, sMakeEventID(kEventClassCustom, kThreadEndEventKind));
	EXPECT_TRUE(target.mDeliveries[0].mOnMainThread);
	EXPECT_TRUE(target.mDeliveries[1].mOnMainThread);
	EXPECT_EQ(status, "Reading");
	EXPECT_EQ(senders, (std::vector<void*>{&task, &task}));
}

TEST(CThreadXThreaded, LongNamesAreCutForTheThread) {
	STask task(0, nullptr, "A rather long task name \xC3\xA9");
	std::string name;
	task.mWork = [&](STask&) {
		char buffer[32] = {};
		pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
		name = buffer;
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return !task.isRunning(); }, 5.0));
	// The name is cut to its first fifteen bytes, "A rather long t", before any non-ASCII byte is
	// reached.
	EXPECT_EQ(name, "A rather long t");
}

TEST(CThreadXThreaded, NoTaskEventsWithoutTheReportOptionOrATarget) {
	SRecordingHandler target;
	struct SCase {
		const char* mName;
		UInt32 mOptions;
		CEventHandler* mTarget;
	};
	const SCase cases[] = {{"no report option", 0, &target}, {"no target", CThreadX::kOptionReport, nullptr}};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// Each case lacks one of the two things events need, so neither the body's progress nor
		// the task's end may be delivered.
		STask task(testCase.mOptions, testCase.mTarget);
		task.mWork = [](STask& self) { self.postProgress(CString("x"), 1.0f); };
		ASSERT_EQ(task.start(), 0u);
		ASSERT_TRUE(MainLoop::runUntil([&] { return task.mWorkCount == 1 && !task.isRunning(); }, 5.0));
		// Gives posted events time to arrive before the emptiness check after the loop.
		MainLoop::runFor(0.02);
	}
	EXPECT_TRUE(target.mDeliveries.empty());
}

TEST(CThreadXThreaded, StopWaitsForThePollingBodyAndPostsNoEndEvent) {
	SRecordingHandler target;
	STask task(CThreadX::kOptionReport, &target);
	std::atomic<bool> started = false;
	std::atomic<bool> returned = false;
	task.mWork = [&](STask& self) {
		started = true;
		// The body polls shouldStop every millisecond; stop returns only after the body has
		// returned, so returned is already true right after it.
		while (!self.shouldStop())
			self.sleep(0.001);
		returned = true;
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return started.load(); }, 5.0));
	EXPECT_TRUE(task.isRunning());
	task.stop();
	EXPECT_TRUE(returned);
	EXPECT_TRUE(task.shouldStop());
	EXPECT_FALSE(task.isRunning());
	MainLoop::runFor(0.05);
	// A stopped body posts no end event, unlike one that returns by itself.
	EXPECT_EQ(sCount(target, kThreadEndEventKind), 0);
}

TEST(CThreadXThreaded, StopSignalsTheConditionTheBodyWaitsOn) {
	STask task(0);
	CCondition condition;
	std::atomic<bool> waiting = false;
	task.mWork = [&](STask& self) {
		while (!self.shouldStop()) {
			waiting = true;
			condition.wait();
		}
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return waiting.load(); }, 5.0));
	// stop signals condition, so the waiting body wakes, sees shouldStop and returns; without it
	// the wait would not end.
	task.stop(&condition);
	EXPECT_FALSE(task.isRunning());
}

TEST(CThreadXThreaded, PausedBodyEndsWhenStopped) {
	STask task(0);
	std::atomic<bool> started = false;
	task.mWork = [&](STask& self) {
		started = true;
		// The body pauses its own thread, and stop must still end it.
		self.pause();
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return started.load(); }, 5.0));
	task.stop();
	EXPECT_FALSE(task.isRunning());
}

TEST(CThreadXThreaded, SleepUntilAPastTimeReturnsAtOnce) {
	STask task(0);
	std::atomic<double> slept = -1.0;
	task.mWork = [&](STask& self) {
		auto start = std::chrono::steady_clock::now();
		// Both past times return at once, so nearly all of the measured time is the 20 ms sleep.
		self.sleepUntil(sGetCurrentTime() - 10.0);
		self.sleepUntil(0.0);
		self.sleep(0.02);
		slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return slept >= 0.0; }, 5.0));
	// At least 19 ms for the 0.02 s sleep, and under a second, which shows the past sleeps did not
	// wait.
	EXPECT_GE(slept, 0.019);
	EXPECT_LT(slept, 1.0);
}

// Guards a mended fault: a body that stopped its own task waited forever for
// itself to return.
TEST(CThreadXThreaded, BodyThatStopsItselfDoesNotWaitForItself) {
	SRecordingHandler target;
	STask task(CThreadX::kOptionReport, &target);
	std::atomic<bool> stopReturned = false;
	task.mWork = [&](STask& self) {
		// stop called from within the body must return and not wait for this same body to end.
		self.stop();
		stopReturned = true;
	};
	ASSERT_EQ(task.start(), 0u);
	ASSERT_TRUE(MainLoop::runUntil([&] { return stopReturned && !target.mDeliveries.empty(); }, 5.0));
	EXPECT_TRUE(task.shouldStop());
	// It returned by itself, so its end was reported.
	EXPECT_EQ(sCount(target, kThreadEndEventKind), 1);
}

// Guards a mended fault: stopping on the main thread a body that waited for
// the main thread (sPerformProcOnMainThread) deadlocked both.
TEST(CThreadXThreaded, MainThreadStoppingATaskServesItsPerformRequests) {
	STask task(0);
	struct SPerformed {
		std::atomic<int> mCount = 0;
		std::atomic<bool> mAllOnMain = true;
	} performed;
	task.mWork = [&](STask& self) {
		// Each pass blocks until the main thread has run the proc.
		while (!self.shouldStop())
			sPerformProcOnMainThread(
			    [](void* userData) -> std::intptr_t {
				    auto* flags = static_cast<SPerformed*>(userData);
				    flags->mCount++;
				    flags->mAllOnMain = flags->mAllOnMain && MainLoop::isMainThread();
				    return 0;
			    },
			    &performed);
	};
	ASSERT_EQ(task.start(), 0u);
	// Three round trips show the main thread is serving requests before stop is called.
	ASSERT_TRUE(MainLoop::runUntil([&] { return performed.mCount >= 3; }, 5.0));
	// stop on the main thread must keep serving the body's pending request, or the body never
	// reaches shouldStop and stop never returns.
	task.stop();
	EXPECT_FALSE(task.isRunning());
	EXPECT_TRUE(performed.mAllOnMain);
	sTurns(3);
}

TEST(CThreadX, PerformProcOnMainThreadReturnsItsResult) {
	auto proc = [](void* userData) -> std::intptr_t { return *static_cast<int*>(userData) * 2; };
	int value = 21;
	// On the main thread the proc's result comes straight back: 21 * 2 = 42.
	EXPECT_EQ(sPerformProcOnMainThread(proc, &value), 42);
	std::atomic<std::intptr_t> result = 0;
	// From another thread the call waits for the main loop, so result stays 0 until runUntil turns
	// it.
	std::thread caller([&] { result = sPerformProcOnMainThread(proc, &value); });
	ASSERT_TRUE(MainLoop::runUntil([&] { return result != 0; }, 5.0));
	caller.join();
	EXPECT_EQ(result, 42);
	EXPECT_TRUE(CThreadX::isMainThread());
}

TEST(CThreadX, HandlesNoEventItselfAndKeepsItsSettings) {
	SRecordingHandler target, other;
	STask task(CThreadX::kOptionCooperative | CThreadX::kOptionReport, &target);
	CEvent event(sFourCharCode("Test"));
	// CThreadX leaves the events it receives unhandled.
	EXPECT_EQ(task.handleEvent(&event), kEventNotHandledError);
	EXPECT_EQ(task.getOptions(), UInt32(CThreadX::kOptionCooperative | CThreadX::kOptionReport));
	EXPECT_EQ(task.getEventTarget(), &target);
	task.setEventTarget(&other);
	EXPECT_EQ(task.getEventTarget(), &other);
	task.setExtendedPolicy(1);
	task.setPrecedencePolicy(-3);
	CEvent custom(sFourCharCode("Mine"));
	// postEvent goes to the current target, so other receives it and target does not; it also sets
	// kThreadParameter on the caller's own event, as the check on custom shows.
	task.postEvent(custom);
	MainLoop::runFor(0.02);
	ASSERT_EQ(other.mDeliveries.size(), 1u);
	EXPECT_EQ(custom.getObjectParameter(kThreadParameter), &task);
	EXPECT_TRUE(target.mDeliveries.empty());
}
} // namespace CThreadXTests
