/*
 * Keeps a work item's state in an atomic behind a pointer, and calls the matching hook whenever
 * setState stores state 2 or 3.
 */
#include "CWorkItem.h"

#include <atomic>

struct CWorkItemInternals {
	// Read by the creating thread while a worker changes it.
	std::atomic<UInt32> mState{CWorkItem::kStateWaiting};
};

CWorkItem::CWorkItem() : mInternals(new CWorkItemInternals) {}

CWorkItem::~CWorkItem() {
	delete mInternals;
}

UInt32 CWorkItem::getState() const {
	return mInternals->mState.load();
}

void CWorkItem::setState(UInt32 state) {
	mInternals->mState.store(state);
	// The hook runs on whichever thread calls setState, after the new state is already visible to
	// getState.
	if (state == kStatePerformed)
		stateHook2();
	else if (state == kStateCustom)
		stateHook3();
}

struct CProcWorkItemInternals {
	CWorkItemProc mProc = nullptr;
	void* mUserData = nullptr;
};

CProcWorkItem::CProcWorkItem(CWorkItemProc proc, void* userData)
    : mInternals(new CProcWorkItemInternals{proc, userData}) {}

CProcWorkItem::~CProcWorkItem() {
	delete mInternals;
}

void CProcWorkItem::perform() {
	if (mInternals->mProc != nullptr)
		mInternals->mProc(mInternals->mUserData, *this);
}
