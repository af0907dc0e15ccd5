/*
 * Keeps, for each notification name, an array of registrations (sender, observer reference, proc,
 * user data) in registration order, and drops the name once its array is empty. addObserver
 * appends to that array, or creates it holding the first registration. Both removeObserver forms
 * go through sRemoveObserver, which matches on the observer reference alone. postNotification
 * walks a copy of the name's array and checks each entry against the live array before calling it,
 * because a proc may add or remove registrations, or delete the array, during the walk.
 */
#include "CNotificationCenter.h"

#include "CDictionary.h"
#include "CErrors.h"

#include <vector>

using CObserverArray = TNArray<SNotificationObserverFullInfo>;

class CNotificationCenterInternals {
public:
	// Each name maps to its registrations in registration order; a name is
	// present only while it has at least one.
	TDictionary<CObserverArray> mObserversByName;
};

namespace {

// Two registrations match only when all four fields are equal. An identical registration added
// twice matches either copy.
bool sIsSameRegistration(const SNotificationObserverFullInfo& info1, const SNotificationObserverFullInfo& info2) {
	return (info1.mSenderRef == info2.mSenderRef) &&
	       (info1.mObserverInfo.mObserverRef == info2.mObserverInfo.mObserverRef) &&
	       (info1.mObserverInfo.mProc == info2.mObserverInfo.mProc) &&
	       (info1.mObserverInfo.mUserData == info2.mObserverInfo.mUserData);
}

void sRemoveObserver(TDictionary<CObserverArray>& observersByName, const CString& name, const void* observerRef) {
	CObserverArray* observers = observersByName.get(name);
	if (observers == nullptr)
		return;
	// Walks from the end so that removing index i - 1 shifts only entries already visited. For
	// example, with matches at 0 and 2 of 3, index 2 goes first and index 0 is still in place.
	for (UInt32 i = observers->getCount(); i > 0; i--)
		if (observers->getAt(i - 1).mObserverInfo.mObserverRef == observerRef)
			observers->removeAtIndex(i - 1);
	// Keeps the rule that a listed name has at least one registration.
	if (observers->isEmpty())
		observersByName.remove(name);
}

} // namespace

CNotificationCenter CNotificationCenter::mStandard;

CNotificationCenter::CNotificationCenter() : mInternals(new CNotificationCenterInternals) {}

CNotificationCenter::~CNotificationCenter() {
	delete mInternals;
}

void CNotificationCenter::addObserver(const CString& name, const void* senderRef,
                                      const SNotificationObserverInfo& observerInfo) {
	SNotificationObserverFullInfo fullInfo{senderRef, observerInfo};
	CObserverArray* observers = mInternals->mObserversByName.get(name);
	if (observers != nullptr)
		observers->add(fullInfo);
	else
		mInternals->mObserversByName.set(name, CObserverArray(fullInfo));
}

void CNotificationCenter::addObserver(const CString& name, const SNotificationObserverInfo& observerInfo) {
	addObserver(name, nullptr, observerInfo);
}

void CNotificationCenter::removeObserver(const CString& name, const void* observerRef) {
	sRemoveObserver(mInternals->mObserversByName, name, observerRef);
}

void CNotificationCenter::removeObserver(const void* observerRef) {
	// Copies the keys first, because sRemoveObserver may remove a name from the dictionary while
	// the loop is still going through names.
	TSet<CString> names = mInternals->mObserversByName.getKeys();
	for (const CString& name : names) {
		// Every listed name has its registrations.
		if (AssertFailIf(mInternals->mObserversByName.get(name) == nullptr))
			continue;
		sRemoveObserver(mInternals->mObserversByName, name, observerRef);
	}
}

void CNotificationCenter::postNotification(const CString& name, const void* senderRef, const CDictionary& info) {
	// Observers may register or unregister (themselves or others) from their
	// procs, which changes or deletes the live array: walk a snapshot, and
	// call a registration only while it is still registered.
	const CObserverArray* observers = mInternals->mObserversByName.get(name);
	if (observers == nullptr)
		return;
	// Copies the registrations by value, so a proc that frees the array leaves this walk intact;
	// the pointer `observers` is not used after this line.
	std::vector<SNotificationObserverFullInfo> snapshot(observers->begin(), observers->end());
	for (const SNotificationObserverFullInfo& registration : snapshot) {
		// A null registered sender matches every post; otherwise the sender pointers must be
		// equal.
		if ((registration.mSenderRef != nullptr) && (registration.mSenderRef != senderRef))
			continue;
		// Looks the name up again on each pass, since an earlier proc may have removed the last
		// registration and deleted the array.
		const CObserverArray* current = mInternals->mObserversByName.get(name);
		bool isRegistered = false;
		if (current != nullptr)
			for (const SNotificationObserverFullInfo& live : *current)
				if (sIsSameRegistration(live, registration)) {
					isRegistered = true;
					break;
				}
		if (!isRegistered)
			continue;
		// The proc gets the posting sender, not the registered one, which may be null.
		registration.mObserverInfo.mProc(name, senderRef, info, registration.mObserverInfo.mUserData);
	}
}
