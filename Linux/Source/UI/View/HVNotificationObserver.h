// HVNotificationObserver: lets an interface object receive the notifications
// of a CNotificationCenter. The object derives from this class, registers
// for names (from one sender or from any), and receives each notification
// in handleNotificationWithName. The observer's identity in the centre is
// the object itself.
//
// The destructor removes every registration the object still has at every
// centre it registered with, so a destroyed observer is never called.
#pragma once

#include "CDictionary.h"
#include "CString.h"

#include <vector>

class CNotificationCenter;

class HVNotificationObserver {
public:
	HVNotificationObserver() = default;
	HVNotificationObserver(const HVNotificationObserver&) = delete;
	HVNotificationObserver& operator=(const HVNotificationObserver&) = delete;
	virtual ~HVNotificationObserver();

	// The name from that sender only.
	void registerNotificationObserverForNotificationCenter(CNotificationCenter& center, const CString& name,
	                                                       const void* senderRef);
	// The name from every sender.
	void registerNotificationObserverForNotificationCenter(CNotificationCenter& center, const CString& name);
	// Every registration of this object for the name.
	void unregisterNotificationObserverForNotificationCenter(CNotificationCenter& center, const CString& name);
	// Every registration of this object for every name.
	void unregisterNotificationObserverForNotificationCenter(CNotificationCenter& center);

	// Called synchronously by the posting centre, with what it was posted with.
	virtual void handleNotificationWithName(const CString& name, const void* senderRef, const CDictionary& info) = 0;

private:
	static void sHandleNotification(const CString& name, const void* senderRef, const CDictionary& info,
	                                void* userData);

	// The centres this object registered with, for the destructor.
	std::vector<CNotificationCenter*> mCenters;
};
