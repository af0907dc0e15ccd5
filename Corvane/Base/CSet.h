// CSet: a hash set of CHashable objects in 16 fixed buckets, owning its items
// or not; TSet<T> holds owned heap copies of T values. Copies share the
// record; an owning set must not be changed while shared (the internal check
// stops it, since both records would delete the same items).
#pragma once

#include "CArray.h"
#include "CHashable.h"
#include "PlatformDefinitions.h"

class CSetInternals;

using CSetApplyProc = void (*)(const CHashable& item, void* userData);

class CSet {
public:
	explicit CSet(bool ownsItems = false);
	CSet(const CSet& other);
	virtual ~CSet();

	CSet& operator=(const CSet& other);

	UInt32 getCount() const;
	bool isEmpty() const { return getCount() == 0; }
	bool contains(const CHashable& item) const;
	// The current value of the iterator is the item (a CHashable*). Adding or
	// removing while iterating fails the next advance.
	TIterator getIterator() const;
	void apply(CSetApplyProc applyProc, void* userData) const;

	// Adds the item unless an equal one is present; an owning set takes the
	// item and deletes it when it was a duplicate.
	CSet& add(CHashable* item);
	// Removes the equal item (deleted when owned).
	CSet& remove(const CHashable& item);
	CSet& removeAll();

	// Diagnostics and tests.
	UInt32 getChangeCount() const;

private:
	void prepareForWrite();

	CSetInternals* mInternals;
};

// Owned heap copies of T (a CHashable value type such as CString).
template <typename T>
class TSet : public CSet {
public:
	TSet() : CSet(true) {}
	TSet(const TSet& other) = default;
	TSet& operator=(const TSet& other) = default;

	TSet& add(const T& value) {
		CSet::add(new T(value));
		return *this;
	}

	// Range-for over the values, in iteration order.
	class Iterator {
	public:
		explicit Iterator(const TIterator& iterator) : mIterator(iterator) {}
		const T& operator*() const { return *static_cast<const T*>(static_cast<CHashable*>(mIterator.getValue())); }
		Iterator& operator++() {
			mIterator.advance();
			return *this;
		}
		bool operator!=(const Iterator& other) const { return mIterator.getValue() != other.mIterator.getValue(); }

	private:
		TIterator mIterator;
	};
	Iterator begin() const { return Iterator(getIterator()); }
	Iterator end() const { return Iterator(TIterator(nullptr, nullptr, nullptr)); }
};
