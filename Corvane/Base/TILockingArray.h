// TILockingArray<T>: an owning array of T objects (made with new) with its own
// reader-writer lock, for lists that several threads change. add and remove
// take the write lock, getIndexOf the read lock; the owner walks the items
// (getCount, getAt, apply) between readLock and unlock. Not copyable: two
// records would own the same objects.
#pragma once

#include "CArray.h"
#include "CLock.h"

template <typename T>
class TILockingArray : public CArray {
public:
	TILockingArray() : CArray(0, nullptr, sDispose) {}
	TILockingArray(const TILockingArray&) = delete;
	TILockingArray& operator=(const TILockingArray&) = delete;

	// Takes ownership of the item.
	TILockingArray& add(T* item) {
		mLock.writeLock();
		CArray::add(item);
		mLock.unlock();
		return *this;
	}
	// Finds the item by pointer and disposes it, under one write lock.
	TILockingArray& remove(T* item) {
		mLock.writeLock();
		TOptional<UInt32> index = CArray::getIndexOf(item);
		if (index.hasValue())
			CArray::removeAtIndex(*index);
		mLock.unlock();
		return *this;
	}
	TOptional<UInt32> getIndexOf(T* item) const {
		mLock.readLock();
		TOptional<UInt32> index = CArray::getIndexOf(item);
		mLock.unlock();
		return index;
	}

	// For walks, between readLock and unlock.
	T& getAt(UInt32 index) const { return *static_cast<T*>(getItemAt(index)); }
	void readLock() const { mLock.readLock(); }
	void unlock() const { mLock.unlock(); }

private:
	static void sDispose(CArrayItemRef item) { delete static_cast<T*>(item); }

	CReadWriteLock mLock;
};
