/*
 * Adapts a CNotificationCenter callback to the virtual handleNotificationWithName. Each
 * registration passes this object both as the observer identity and as user data, and the static
 * sHandleNotification casts the user data back. The object lists each centre once, so that its
 * destructor can remove all of its registrations there.
 */
#include "HVNotificationObserver.h"

#include "CNotificationCenter.h"

#include <algorithm>

HVNotificationObserver::~HVNotificationObserver() {
	for (CNotificationCenter* center : mCenters)
		center->removeObserver(this);
}

void HVNotificationObserver::registerNotificationObserverForNotificationCenter(CNotificationCenter& center,
                                                                               const CString& name,
                                                                               const void* senderRef) {
	SNotificationObserverInfo observerInfo{this, sHandleNotification, this};
	center.addObserver(name, senderRef, observerInfo);
	// A centre is listed only once, however many names are registered with it.
	if (std::find(mCenters.begin(), mCenters.end(), &center) == mCenters.end())
		mCenters.push_back(&center);
}

void HVNotificationObserver::registerNotificationObserverForNotificationCenter(CNotificationCenter& center,
                                                                               const CString& name) {
	SNotificationObserverInfo observerInfo{this, sHandleNotification, this};
	center.addObserver(name, observerInfo);
	if (std::find(mCenters.begin(), mCenters.end(), &center) == mCenters.end())
		mCenters.push_back(&center);
}

void HVNotificationObserver::unregisterNotificationObserverForNotificationCenter(CNotificationCenter& center,
                                                                                 const CString& name) {
	// The centre stays listed, since other names may still be registered there.
	center.removeObserver(name, this);
}

void HVNotificationObserver::unregisterNotificationObserverForNotificationCenter(CNotificationCenter& center) {
	center.removeObserver(this);
	// Once every name is removed, the centre is dropped from the list and the destructor no longer
	// touches it.
	mCenters.erase(std::remove(mCenters.begin(), mCenters.end(), &center), mCenters.end());
}

void HVNotificationObserver::sHandleNotification(const CString& name, const void* senderRef, const CDictionary& info,
                                                 void* userData) {
	// userData is the this pointer given at registration.
	static_cast<HVNotificationObserver*>(userData)->handleNotificationWithName(name, senderRef, info);
}
