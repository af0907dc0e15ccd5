// CWorkItemQueue: runs work items on a pool of worker threads. Queues form a
// tree under one shared root queue. Within a queue the smaller priority runs
// first (then the older item); between a queue and its children the oldest
// waiting item wins. Each queue limits how many items run at once in it and
// its subtree together; the root's limit also bounds the number of workers.
// Workers are made on demand and live until the process ends.
#pragma once

#include "CWorkItem.h"

struct CWorkItemQueueInternals;

class CWorkItemQueue {
public:
	// A child of the shared queue (made first if need be).
	explicit CWorkItemQueue(UInt32 maximumActive);
	// A child of the parent queue, which must outlive this constructor call.
	CWorkItemQueue(CWorkItemQueue& parent, UInt32 maximumActive);
	// Items still waiting are dropped without running (owned ones deleted);
	// running items finish on their workers and count against the ancestors'
	// limits until they do. Child queues move to this queue's parent, so
	// their items still run.
	virtual ~CWorkItemQueue();
	CWorkItemQueue(const CWorkItemQueue&) = delete;
	CWorkItemQueue& operator=(const CWorkItemQueue&) = delete;

	// The root of every queue, made on first use. Its limit is the number of
	// processors minus one, but at least one, so that a one-processor machine
	// still runs work. Never destroyed.
	static CWorkItemQueue& getShared();

	// Queues an item that the caller owns and keeps alive until its state is
	// 2 (performed) and its hooks have returned.
	void add(CWorkItem& workItem, SInt32 priority = 0);
	// Queues a proc. The returned item belongs to the queue and is deleted
	// once performed (or when the queue goes while it waits); use it only
	// while it cannot have run yet.
	CProcWorkItem& add(CWorkItemProc proc, void* userData, SInt32 priority = 0);

	// A paused queue starts nothing of its own or of its subtree; running
	// items finish.
	void pause();
	void resume();

	// The running items of this queue and its subtree.
	UInt32 getActiveCount() const;

private:
	explicit CWorkItemQueue(CWorkItemQueueInternals* internals);

	CWorkItemQueueInternals* mInternals;
};
