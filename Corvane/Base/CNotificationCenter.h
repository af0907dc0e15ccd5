// CNotificationCenter: delivers named notifications with an info dictionary
// to the procs registered for the name, optionally only for one sender.
// Delivery is synchronous on the posting thread; no lock is taken, so
// registration, removal and posting happen on one thread.
#pragma once

#include "PlatformDefinitions.h"

class CDictionary;
class CNotificationCenterInternals;
class CString;

using CNotificationProc = void (*)(const CString& name, const void* senderRef, const CDictionary& info, void* userData);

// What the registering code gives: the observer reference identifies the
// observer for later removal.
struct SNotificationObserverInfo {
	const void* mObserverRef = nullptr;
	CNotificationProc mProc = nullptr;
	void* mUserData = nullptr;
};

// One registration: the sender (null for any sender) and the observer.
struct SNotificationObserverFullInfo {
	const void* mSenderRef = nullptr;
	SNotificationObserverInfo mObserverInfo;
};

class CNotificationCenter {
public:
	CNotificationCenter();
	CNotificationCenter(const CNotificationCenter&) = delete;
	CNotificationCenter& operator=(const CNotificationCenter&) = delete;
	virtual ~CNotificationCenter();

	// Appends a registration (registering twice means being called twice).
	void addObserver(const CString& name, const void* senderRef, const SNotificationObserverInfo& observerInfo);
	void addObserver(const CString& name, const SNotificationObserverInfo& observerInfo);
	// Every registration of the observer under the name, or under every name.
	void removeObserver(const CString& name, const void* observerRef);
	void removeObserver(const void* observerRef);

	// Calls, in registration order, each observer of the name registered for
	// this sender or for any sender. An observer removed by an earlier one
	// during the post is not called; one added during the post is called from
	// the next post on.
	void postNotification(const CString& name, const void* senderRef, const CDictionary& info);

	static CNotificationCenter mStandard;

private:
	CNotificationCenterInternals* mInternals;
};
