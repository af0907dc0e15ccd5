// Named detached threads, and the lock, read-write lock and condition under
// contention.
#include "CLock.h"
#include "CString.h"
#include "CThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CThreadTests {

namespace {

using namespace std::chrono_literals;

// Polls until the predicate holds or five seconds pass.
template <typename TPredicate>
bool sWaitFor(TPredicate predicate) {
	auto deadline = std::chrono::steady_clock::now() + 5s;
	while (!predicate()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(1ms);
	}

	return true;
}

struct SNameProbe {
	std::atomic<pid_t> mThreadID{0};
	std::atomic<bool> mRelease{false};
	std::atomic<bool> mFinished{false};
};

void sNameProbeProc(CThread&, void* userData) {
	SNameProbe* probe = static_cast<SNameProbe*>(userData);
	probe->mThreadID = gettid();
	while (!probe->mRelease)
		std::this_thread::sleep_for(1ms);
	probe->mFinished = true;
}

std::string sReadThreadName(pid_t threadID) {
	std::ifstream file("/proc/self/task/" + std::to_string(threadID) + "/comm");
	std::string name;
	std::getline(file, name);

	return name;
}

} // namespace

TEST(CThread, CarriesItsNameCutToFifteenBytes) {
	const struct {
		const char* mName;
		const char* mExpected;
	} cases[] = {
	    {"Short", "Short"},
	    {"Exactly 15 byte", "Exactly 15 byte"},
	    {"CWorkItemQueue Thread #12", "CWorkItemQueue "},
	    // The "ä" after "Zähler " would straddle byte 15: it is dropped
	    // whole rather than split.
	    {"Audio Zähler \xC3\xA4\xC3\xB6", "Audio Z\xC3\xA4hler "},
	    {"Lesefaden \xC3\xA4\xC3\xB6\xC3\xBC", "Lesefaden \xC3\xA4\xC3\xB6"},
	};
	for (const auto& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		SNameProbe probe;
		auto thread = std::make_unique<CThread>(sNameProbeProc, &probe, CString(testCase.mName));
		ASSERT_TRUE(sWaitFor([&] { return probe.mThreadID != 0; }));
		EXPECT_EQ(sReadThreadName(probe.mThreadID), testCase.mExpected);
		probe.mRelease = true;
		ASSERT_TRUE(sWaitFor([&] { return probe.mFinished.load(); }));
	}
}

TEST(CThread, IsDetachedAndOutlivesItsObject) {
	SNameProbe probe;
	auto thread = std::make_unique<CThread>(sNameProbeProc, &probe, CString("Outliver"));
	ASSERT_TRUE(sWaitFor([&] { return probe.mThreadID != 0; }));
	pthread_t handle = thread->getPlatformHandle();
	EXPECT_FALSE(pthread_equal(handle, CThread::getCurrentPlatformHandle()));

	pthread_attr_t attributes;
	ASSERT_EQ(pthread_getattr_np(handle, &attributes), 0);
	int detachState = 0;
	pthread_attr_getdetachstate(&attributes, &detachState);
	pthread_attr_destroy(&attributes);
	EXPECT_EQ(detachState, PTHREAD_CREATE_DETACHED);

	// Destroying the object neither stops nor waits for the proc.
	thread.reset();
	EXPECT_FALSE(probe.mFinished);
	EXPECT_EQ(sReadThreadName(probe.mThreadID), "Outliver");
	probe.mRelease = true;
	EXPECT_TRUE(sWaitFor([&] { return probe.mFinished.load(); }));
}

TEST(CThread, ObjectDestroyedAtOnceStillRunsTheProc) {
	// The new thread used to read its name from the object's record, which
	// may already be gone.
	std::atomic<int> finished{0};
	for (int i = 0; i < 20; i++)
		CThread([](CThread&, void* userData) { (*static_cast<std::atomic<int>*>(userData))++; }, &finished,
		        CString::format("Short-lived %d", i));
	EXPECT_TRUE(sWaitFor([&] { return finished == 20; }));
}

TEST(CThread, ProcGetsItsThreadAndUserData) {
	struct SSeen {
		std::atomic<CThread*> mThread{nullptr};
		std::atomic<bool> mSameHandle{false};
	} seen;
	CThread thread(
	    [](CThread& thread, void* userData) {
		    SSeen* seen = static_cast<SSeen*>(userData);
		    seen->mSameHandle = pthread_equal(CThread::getCurrentPlatformHandle(), thread.getPlatformHandle());
		    seen->mThread = &thread;
	    },
	    &seen, CString("Self"));
	ASSERT_TRUE(sWaitFor([&] { return seen.mThread != nullptr; }));
	EXPECT_EQ(seen.mThread, &thread);
	EXPECT_TRUE(seen.mSameHandle);
}

namespace {

constexpr int kWorkerCount = 8;
constexpr int kIterations = 20000;

struct SCounterWork {
	CLock mLock;
	long mCounter = 0;
	std::atomic<int> mFinished{0};
};

void sIncrementProc(CThread&, void* userData) {
	SCounterWork* work = static_cast<SCounterWork*>(userData);
	for (int i = 0; i < kIterations; i++) {
		work->mLock.lock();
		// A read and a write apart: lost updates show without the lock.
		long value = work->mCounter;
		work->mCounter = value + 1;
		work->mLock.unlock();
	}
	work->mFinished++;
}

} // namespace

TEST(CLock, SerialisesContendingThreads) {
	SCounterWork work;
	std::vector<std::unique_ptr<CThread>> threads;
	for (int i = 0; i < kWorkerCount; i++)
		threads.push_back(std::make_unique<CThread>(sIncrementProc, &work, CString::format("Counter %d", i)));
	ASSERT_TRUE(sWaitFor([&] { return work.mFinished == kWorkerCount; }));
	EXPECT_EQ(work.mCounter, long(kWorkerCount) * kIterations);
}

TEST(CLock, TryLockFailsAtOnceWhileAnotherThreadHoldsIt) {
	struct SHolder {
		CLock mLock;
		std::atomic<bool> mHolding{false};
		std::atomic<bool> mRelease{false};
		std::atomic<bool> mReleased{false};
	} holder;
	CThread thread(
	    [](CThread&, void* userData) {
		    SHolder* holder = static_cast<SHolder*>(userData);
		    holder->mLock.lock();
		    holder->mHolding = true;
		    while (!holder->mRelease)
			    std::this_thread::sleep_for(1ms);
		    holder->mLock.unlock();
		    holder->mReleased = true;
	    },
	    &holder, CString("Holder"));
	ASSERT_TRUE(sWaitFor([&] { return holder.mHolding.load(); }));

	auto start = std::chrono::steady_clock::now();
	EXPECT_FALSE(holder.mLock.tryLock());
	EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);

	holder.mRelease = true;
	ASSERT_TRUE(sWaitFor([&] { return holder.mReleased.load(); }));
	EXPECT_TRUE(holder.mLock.tryLock());
	// Held now: a second try fails even on the same thread (not recursive).
	EXPECT_FALSE(holder.mLock.tryLock());
	EXPECT_EQ(holder.mLock.unlock(), 0);
}

namespace {

struct SReadWriteWork {
	CReadWriteLock mLock;
	// Writers keep both equal; a reader that sees them differ saw a write
	// half done.
	long mFirst = 0;
	long mSecond = 0;
	std::atomic<int> mReadersInside{0};
	std::atomic<int> mMostReadersInside{0};
	std::atomic<int> mTornReads{0};
	std::atomic<int> mFinished{0};
};

void sReaderProc(CThread&, void* userData) {
	SReadWriteWork* work = static_cast<SReadWriteWork*>(userData);
	for (int i = 0; i < kIterations / 4; i++) {
		work->mLock.readLock();
		int inside = ++work->mReadersInside;
		int most = work->mMostReadersInside;
		while ((inside > most) && !work->mMostReadersInside.compare_exchange_weak(most, inside)) {
		}
		if (work->mFirst != work->mSecond)
			work->mTornReads++;
		work->mReadersInside--;
		work->mLock.unlock();
	}
	work->mFinished++;
}

void sWriterProc(CThread&, void* userData) {
	SReadWriteWork* work = static_cast<SReadWriteWork*>(userData);
	for (int i = 0; i < kIterations / 4; i++) {
		work->mLock.writeLock();
		if (work->mReadersInside != 0)
			work->mTornReads++;
		work->mFirst++;
		std::atomic_signal_fence(std::memory_order_seq_cst);
		work->mSecond++;
		work->mLock.unlock();
	}
	work->mFinished++;
}

} // namespace

TEST(CReadWriteLock, WritersExcludeEveryoneUnderContention) {
	SReadWriteWork work;
	std::vector<std::unique_ptr<CThread>> threads;
	for (int i = 0; i < 4; i++) {
		threads.push_back(std::make_unique<CThread>(sReaderProc, &work, CString::format("Reader %d", i)));
		threads.push_back(std::make_unique<CThread>(sWriterProc, &work, CString::format("Writer %d", i)));
	}
	ASSERT_TRUE(sWaitFor([&] { return work.mFinished == 8; }));
	EXPECT_EQ(work.mTornReads, 0);
	EXPECT_EQ(work.mFirst, 4L * (kIterations / 4));
	EXPECT_EQ(work.mSecond, work.mFirst);
}

TEST(CReadWriteLock, ReadersShareAndAWriterWaits) {
	struct SShared {
		CReadWriteLock mLock;
		std::atomic<bool> mReaderInside{false};
		std::atomic<bool> mWriterInside{false};
	} shared;

	// A second reader gets in while this thread reads.
	ASSERT_EQ(shared.mLock.readLock(), 0);
	CThread reader(
	    [](CThread&, void* userData) {
		    SShared* shared = static_cast<SShared*>(userData);
		    shared->mLock.readLock();
		    shared->mReaderInside = true;
		    shared->mLock.unlock();
	    },
	    &shared, CString("Second reader"));
	EXPECT_TRUE(sWaitFor([&] { return shared.mReaderInside.load(); }));

	// A writer waits until the reading ends.
	CThread writer(
	    [](CThread&, void* userData) {
		    SShared* shared = static_cast<SShared*>(userData);
		    shared->mLock.writeLock();
		    shared->mWriterInside = true;
		    shared->mLock.unlock();
	    },
	    &shared, CString("Writer"));
	std::this_thread::sleep_for(50ms);
	EXPECT_FALSE(shared.mWriterInside);
	EXPECT_EQ(shared.mLock.unlock(), 0);
	EXPECT_TRUE(sWaitFor([&] { return shared.mWriterInside.load(); }));
}

TEST(CCondition, SignalWithoutWaiterIsLostAndAWaiterWaitsForTheNext) {
	struct SWaiter {
		CCondition mCondition;
		std::atomic<bool> mWaiting{false};
		std::atomic<bool> mWoken{false};
	} waiter;

	// Nobody waits: the signal changes nothing.
	EXPECT_EQ(waiter.mCondition.signal(), 0);

	CThread thread(
	    [](CThread&, void* userData) {
		    SWaiter* waiter = static_cast<SWaiter*>(userData);
		    waiter->mWaiting = true;
		    waiter->mCondition.wait();
		    waiter->mWoken = true;
	    },
	    &waiter, CString("Waiter"));
	ASSERT_TRUE(sWaitFor([&] { return waiter.mWaiting.load(); }));
	std::this_thread::sleep_for(50ms);
	EXPECT_FALSE(waiter.mWoken);

	// The waiter may not have reached its wait yet when a signal goes out, so
	// keep signalling until it wakes, as callers do.
	EXPECT_TRUE(sWaitFor([&] {
		waiter.mCondition.signal();
		return waiter.mWoken.load();
	}));
}

namespace {

// A one-slot queue: the consumer waits for the slot to fill, looping on the
// state as the condition's callers must; the producer keeps signalling while
// the slot is full, so a wake-up lost between the consumer's check and its
// wait costs one round, never the hand-off.
struct SHandOff {
	CLock mLock;
	CCondition mSlotFilled;
	bool mFull = false;
	long mValue = 0;
	long mSum = 0;
	std::atomic<bool> mConsumerDone{false};
	std::atomic<int> mFinished{0};
};

constexpr int kHandOffs = 2000;

void sProducerProc(CThread&, void* userData) {
	SHandOff* handOff = static_cast<SHandOff*>(userData);
	for (long value = 1; value <= kHandOffs; value++) {
		for (bool placed = false; !placed;) {
			handOff->mLock.lock();
			if (!handOff->mFull) {
				handOff->mValue = value;
				handOff->mFull = true;
				placed = true;
			}
			handOff->mLock.unlock();
			handOff->mSlotFilled.signal();
			if (!placed)
				std::this_thread::yield();
		}
	}
	while (!handOff->mConsumerDone) {
		handOff->mSlotFilled.signal();
		std::this_thread::sleep_for(1ms);
	}
	handOff->mFinished++;
}

void sConsumerProc(CThread&, void* userData) {
	SHandOff* handOff = static_cast<SHandOff*>(userData);
	for (int taken = 0; taken < kHandOffs;) {
		handOff->mLock.lock();
		bool full = handOff->mFull;
		if (full) {
			handOff->mSum += handOff->mValue;
			handOff->mFull = false;
			taken++;
		}
		handOff->mLock.unlock();
		if (!full)
			handOff->mSlotFilled.wait();
	}
	handOff->mConsumerDone = true;
	handOff->mFinished++;
}

} // namespace

TEST(CCondition, HandsOffValuesBetweenThreads) {
	SHandOff handOff;
	CThread consumer(sConsumerProc, &handOff, CString("Consumer"));
	CThread producer(sProducerProc, &handOff, CString("Producer"));
	ASSERT_TRUE(sWaitFor([&] { return handOff.mFinished == 2; }));
	EXPECT_EQ(handOff.mSum, long(kHandOffs) * (kHandOffs + 1) / 2);
}
} // namespace CThreadTests
