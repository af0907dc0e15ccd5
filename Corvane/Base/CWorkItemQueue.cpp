#include "CWorkItemQueue.h"

#include "CLock.h"
#include "CString.h"
#include "CSystem.h"
#include "CThread.h"
#include "TArray.h"
#include "TILockingArray.h"
#include "TReferenceCountable.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

// Lock order: the scheduler lock, then a queue's lock or a children list's
// read lock. A worker never holds a queue lock while it takes the scheduler
// lock, and no lock is held while a work item performs.

namespace {

// One queued or running item. Holds a reference on its queue's record, so a
// queue destroyed while its items run keeps its record until they finish.
struct SWorkItemInfo : public CEquatable {
	SWorkItemInfo(CWorkItemQueueInternals& queueInternals, CWorkItem& workItem, bool ownsWorkItem, SInt32 priority,
	              UInt32 sequenceNumber);
	~SWorkItemInfo() override;
	SWorkItemInfo(const SWorkItemInfo&) = delete;
	SWorkItemInfo& operator=(const SWorkItemInfo&) = delete;

	bool equals(const CEquatable& other) const override { return this == &other; }

	CWorkItemQueueInternals* mQueueInternals;
	CWorkItem* mWorkItem;
	// A proc item made by the queue; deleted with the entry.
	bool mOwnsWorkItem;
	SInt32 mPriority;
	UInt32 mSequenceNumber;
};

// How a parent lists a child queue.
struct SWorkItemQueueReference {
	CWorkItemQueueInternals* mInternals;
};

// One worker. The assignment and the worker's check of it share mMutex, so a
// hand-off made just before the worker waits is never lost.
struct SWorkItemThreadInfo {
	std::mutex mMutex;
	std::condition_variable mCondition;
	SWorkItemInfo* mAssigned = nullptr;
	CThread* mThread = nullptr;
};

} // namespace

struct CWorkItemQueueInternals : public TReferenceCountable<CWorkItemQueueInternals> {
	explicit CWorkItemQueueInternals(UInt32 maximumActive) : mMaximumActive(maximumActive) {}

	std::atomic<bool> mPaused{false};
	// Changed and read under the scheduler lock; none only for the root (and
	// for a destroyed queue once its last item finished).
	CWorkItemQueueInternals* mParent = nullptr;
	// The queue object has gone; the record stays in the tree while items run
	// so that they still count against the ancestors' limits. Under the
	// scheduler lock.
	bool mClosed = false;
	const UInt32 mMaximumActive;
	// Owned by the parent's children list.
	SWorkItemQueueReference* mOwnReference = nullptr;
	TILockingArray<SWorkItemQueueReference> mChildren;
	// Under mLock.
	TIArray<SWorkItemInfo> mActive;
	TIArray<SWorkItemInfo> mPending;
	CLock mLock;
};

namespace {

struct SScheduler {
	CWorkItemQueueInternals* mRoot = nullptr;
	TIArray<SWorkItemThreadInfo> mBusyWorkers;
	TIArray<SWorkItemThreadInfo> mIdleWorkers;
	CLock mLock;
	std::atomic<UInt32> mSequenceCounter{0};
};

// Never destroyed: idle workers wait on their conditions until the process
// ends, and a running item may still finish during exit.
SScheduler& sScheduler() {
	static SScheduler* sSchedulerState = new SScheduler;
	return *sSchedulerState;
}

SWorkItemInfo::SWorkItemInfo(CWorkItemQueueInternals& queueInternals, CWorkItem& workItem, bool ownsWorkItem,
                             SInt32 priority, UInt32 sequenceNumber)
    : mQueueInternals(queueInternals.addReference()), mWorkItem(&workItem), mOwnsWorkItem(ownsWorkItem),
      mPriority(priority), mSequenceNumber(sequenceNumber) {}

SWorkItemInfo::~SWorkItemInfo() {
	if (mOwnsWorkItem)
		delete mWorkItem;
	mQueueInternals->removeReference();
}

SInt32 sComparePending(const SWorkItemInfo& info1, const SWorkItemInfo& info2, void*) {
	if (info1.mPriority != info2.mPriority)
		return (info1.mPriority < info2.mPriority) ? -1 : 1;
	if (info1.mSequenceNumber != info2.mSequenceNumber)
		return (info1.mSequenceNumber < info2.mSequenceNumber) ? -1 : 1;
	return 0;
}

UInt32 sActiveCount(const CWorkItemQueueInternals& internals) {
	internals.mLock.lock();
	UInt32 count = internals.mActive.getCount();
	internals.mLock.unlock();

	internals.mChildren.readLock();
	for (UInt32 i = 0; i < internals.mChildren.getCount(); i++)
		count += sActiveCount(*internals.mChildren.getAt(i).mInternals);
	internals.mChildren.unlock();
	return count;
}

// Under the scheduler lock.
SWorkItemInfo* sNextEntry(CWorkItemQueueInternals& internals) {
	if (internals.mPaused.load())
		return nullptr;
	if (sActiveCount(internals) >= internals.mMaximumActive)
		return nullptr;

	SWorkItemInfo* candidate = nullptr;
	internals.mLock.lock();
	if (!internals.mPending.isEmpty()) {
		internals.mPending.sort<void>(sComparePending);
		candidate = &internals.mPending.getFirst();
	}
	internals.mLock.unlock();

	internals.mChildren.readLock();
	for (UInt32 i = 0; i < internals.mChildren.getCount(); i++) {
		SWorkItemInfo* childEntry = sNextEntry(*internals.mChildren.getAt(i).mInternals);
		if (childEntry != nullptr && (candidate == nullptr || childEntry->mSequenceNumber < candidate->mSequenceNumber))
			candidate = childEntry;
	}
	internals.mChildren.unlock();
	return candidate;
}

void sRunScheduler();

// Under the scheduler lock. The parent's list holds a reference on the child's
// record.
void sAttach(CWorkItemQueueInternals& internals, CWorkItemQueueInternals& parent) {
	internals.mParent = &parent;
	internals.mOwnReference = new SWorkItemQueueReference{internals.addReference()};
	parent.mChildren.add(internals.mOwnReference);
}

// Under the scheduler lock; the caller holds a reference of its own.
void sDetach(CWorkItemQueueInternals& internals) {
	if (internals.mParent == nullptr)
		return;
	internals.mParent->mChildren.remove(internals.mOwnReference);
	internals.mParent = nullptr;
	internals.mOwnReference = nullptr;
	internals.removeReference();
}

void sWorkerThreadProc(CThread&, void* userData) {
	SWorkItemThreadInfo& worker = *static_cast<SWorkItemThreadInfo*>(userData);
	SScheduler& scheduler = sScheduler();
	for (;;) {
		SWorkItemInfo* entry = nullptr;
		{
			std::unique_lock<std::mutex> guard(worker.mMutex);
			worker.mCondition.wait(guard, [&worker] { return worker.mAssigned != nullptr; });
			entry = worker.mAssigned;
		}

		entry->mWorkItem->perform();
		entry->mWorkItem->setState(CWorkItem::kStatePerformed);

		{
			std::lock_guard<std::mutex> guard(worker.mMutex);
			worker.mAssigned = nullptr;
		}
		// Removing the entry drops its reference on the queue's record, which
		// may be the last one when the queue has gone; keep the record alive
		// until its lock is released.
		CWorkItemQueueInternals* queueInternals = entry->mQueueInternals->addReference();
		queueInternals->mLock.lock();
		queueInternals->mActive.remove(entry);
		bool queueIsIdle = queueInternals->mActive.isEmpty();
		queueInternals->mLock.unlock();

		scheduler.mLock.lock();
		if (queueIsIdle && queueInternals->mClosed)
			sDetach(*queueInternals);
		scheduler.mBusyWorkers.move(&worker, scheduler.mIdleWorkers);
		scheduler.mLock.unlock();
		queueInternals->removeReference();

		sRunScheduler();
	}
}

void sRunScheduler() {
	SScheduler& scheduler = sScheduler();
	scheduler.mLock.lock();
	CWorkItemQueueInternals* root = scheduler.mRoot;
	SWorkItemInfo* entry = (root != nullptr) ? sNextEntry(*root) : nullptr;
	while (entry != nullptr && scheduler.mBusyWorkers.getCount() < root->mMaximumActive) {
		CWorkItemQueueInternals& queueInternals = *entry->mQueueInternals;
		queueInternals.mLock.lock();
		queueInternals.mPending.move(entry, queueInternals.mActive);
		entry->mWorkItem->setState(CWorkItem::kStateRunning);
		queueInternals.mLock.unlock();

		if (!scheduler.mIdleWorkers.isEmpty()) {
			SWorkItemThreadInfo& worker = scheduler.mIdleWorkers.getFirst();
			{
				std::lock_guard<std::mutex> guard(worker.mMutex);
				worker.mAssigned = entry;
			}
			worker.mCondition.notify_one();
			scheduler.mIdleWorkers.move(&worker, scheduler.mBusyWorkers);
		} else {
			auto* worker = new SWorkItemThreadInfo;
			worker->mAssigned = entry;
			scheduler.mBusyWorkers.add(worker);
			worker->mThread =
			    new CThread(sWorkerThreadProc, worker,
			                CString("CWorkItemQueue Thread #") + CString(scheduler.mBusyWorkers.getCount()));
		}
		entry = sNextEntry(*root);
	}
	scheduler.mLock.unlock();
}

CWorkItemQueueInternals* sMakeChild(CWorkItemQueueInternals& parent, UInt32 maximumActive) {
	auto* internals = new CWorkItemQueueInternals(maximumActive);
	SScheduler& scheduler = sScheduler();
	scheduler.mLock.lock();
	sAttach(*internals, parent);
	scheduler.mLock.unlock();
	return internals;
}

CWorkItemQueueInternals* sMakeRoot() {
	UInt32 processorCount = sGetProcessorCount();
	// One processor less than the machine has, so the caller's thread keeps
	// one; but never none, or a one-processor machine would run nothing.
	auto* internals = new CWorkItemQueueInternals((processorCount > 1) ? processorCount - 1 : 1);
	SScheduler& scheduler = sScheduler();
	scheduler.mLock.lock();
	scheduler.mRoot = internals;
	scheduler.mLock.unlock();
	return internals;
}

} // namespace

CWorkItemQueue::CWorkItemQueue(CWorkItemQueueInternals* internals) : mInternals(internals) {}

CWorkItemQueue::CWorkItemQueue(UInt32 maximumActive) : mInternals(sMakeChild(*getShared().mInternals, maximumActive)) {}

CWorkItemQueue::CWorkItemQueue(CWorkItemQueue& parent, UInt32 maximumActive)
    : mInternals(sMakeChild(*parent.mInternals, maximumActive)) {}

CWorkItemQueue::~CWorkItemQueue() {
	SScheduler& scheduler = sScheduler();
	scheduler.mLock.lock();
	// Hand the children to the parent.
	CWorkItemQueueInternals* parent = mInternals->mParent;
	while (mInternals->mChildren.getCount() > 0) {
		mInternals->mChildren.readLock();
		CWorkItemQueueInternals* child = mInternals->mChildren.getAt(0).mInternals;
		mInternals->mChildren.unlock();
		child->addReference();
		sDetach(*child);
		if (parent != nullptr)
			sAttach(*child, *parent);
		child->removeReference();
	}

	mInternals->mLock.lock();
	mInternals->mPending.removeAll();
	bool isIdle = mInternals->mActive.isEmpty();
	mInternals->mLock.unlock();
	// Running items keep the record in the tree until the last one finishes
	// (see sWorkerThreadProc).
	mInternals->mClosed = true;
	if (isIdle)
		sDetach(*mInternals);
	scheduler.mLock.unlock();

	mInternals->removeReference();
	// The children moved up may now fit under the parent's limit.
	sRunScheduler();
}

CWorkItemQueue& CWorkItemQueue::getShared() {
	// Made once, thread-safely; never destroyed (see sScheduler).
	static CWorkItemQueue* sShared = new CWorkItemQueue(sMakeRoot());
	return *sShared;
}

void CWorkItemQueue::add(CWorkItem& workItem, SInt32 priority) {
	mInternals->mLock.lock();
	mInternals->mPending.add(
	    new SWorkItemInfo(*mInternals, workItem, false, priority, sScheduler().mSequenceCounter.fetch_add(1)));
	mInternals->mLock.unlock();
	sRunScheduler();
}

CProcWorkItem& CWorkItemQueue::add(CWorkItemProc proc, void* userData, SInt32 priority) {
	auto* workItem = new CProcWorkItem(proc, userData);
	mInternals->mLock.lock();
	mInternals->mPending.add(
	    new SWorkItemInfo(*mInternals, *workItem, true, priority, sScheduler().mSequenceCounter.fetch_add(1)));
	mInternals->mLock.unlock();
	sRunScheduler();
	return *workItem;
}

void CWorkItemQueue::pause() {
	mInternals->mPaused.store(true);
}

void CWorkItemQueue::resume() {
	mInternals->mPaused.store(false);
	sRunScheduler();
}

UInt32 CWorkItemQueue::getActiveCount() const {
	return sActiveCount(*mInternals);
}
