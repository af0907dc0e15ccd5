// CWorkItem: a unit of work with a state, run by a CWorkItemQueue on one of
// its worker threads. perform and the hooks run on that worker thread, so
// they must be safe against whatever the creating thread does meanwhile.
#pragma once

#include "PlatformDefinitions.h"

struct CWorkItemInternals;

class CWorkItem {
public:
	// The states: waiting in a queue, running, performed, and one that only
	// callers set.
	static constexpr UInt32 kStateWaiting = 0;
	static constexpr UInt32 kStateRunning = 1;
	static constexpr UInt32 kStatePerformed = 2;
	static constexpr UInt32 kStateCustom = 3;

	CWorkItem();
	CWorkItem(const CWorkItem&) = delete;
	CWorkItem& operator=(const CWorkItem&) = delete;
	virtual ~CWorkItem();

	// Does the work.
	virtual void perform() = 0;
	// Called when the state becomes 2 (on the worker, right after perform).
	virtual void stateHook2() {}
	// Called when a caller sets the state 3.
	virtual void stateHook3() {}

	// Any thread.
	UInt32 getState() const;
	// Stores the state, then calls stateHook2 for 2 or stateHook3 for 3.
	void setState(UInt32 state);

private:
	CWorkItemInternals* mInternals;
};

class CProcWorkItem;
struct CProcWorkItemInternals;

// The work of a CProcWorkItem: gets the user data and the item.
using CWorkItemProc = void (*)(void* userData, CProcWorkItem& workItem);

// A work item that calls a proc.
class CProcWorkItem : public CWorkItem {
public:
	CProcWorkItem(CWorkItemProc proc, void* userData);
	~CProcWorkItem() override;

	void perform() override;

private:
	CProcWorkItemInternals* mInternals;
};
