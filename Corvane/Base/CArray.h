// CArray: the ordered container of untyped item pointers under every typed
// array. What an item pointer means (an owned value copy, an owned object, a
// borrowed pointer) is decided by the copy and dispose procs stored with the
// items. Copies share the items record; the first change through a shared copy
// gives it a private record (copy on write).
#pragma once

#include "CEquatable.h"
#include "PlatformDefinitions.h"
#include "TOptional.h"

#include <memory>

using CArrayItemRef = void*;
using CArrayItemCopyProc = CArrayItemRef (*)(CArrayItemRef item);
using CArrayItemDisposeProc = void (*)(CArrayItemRef item);
using CArrayCompareProc = SInt32 (*)(CArrayItemRef item1, CArrayItemRef item2, void* userData);
using CArrayApplyProc = void (*)(CArrayItemRef item, void* userData);
using CArrayIsIncludedProc = bool (*)(CArrayItemRef item, void* userData);

// The iteration state of an iterator; containers derive their own.
class CIteratorInfo {
public:
	virtual ~CIteratorInfo() = default;
	virtual CIteratorInfo* copy() const = 0;
};

// An iterator over arrays, dictionaries and sets: an advance proc, the owned
// iteration state and the current item (null at the end).
class TIterator {
public:
	using AdvanceProc = void* (*)(CIteratorInfo& info);

	TIterator(void* firstValue, AdvanceProc advanceProc, CIteratorInfo* info)
	    : mCurrent(firstValue), mAdvanceProc(advanceProc), mInfo(info) {}
	TIterator(const TIterator& other)
	    : mCurrent(other.mCurrent), mAdvanceProc(other.mAdvanceProc),
	      mInfo(other.mInfo ? other.mInfo->copy() : nullptr) {}
	TIterator& operator=(const TIterator&) = delete;

	bool hasValue() const { return mCurrent != nullptr; }
	void* getValue() const { return mCurrent; }
	void advance() { mCurrent = (mCurrent != nullptr) ? mAdvanceProc(*mInfo) : nullptr; }
	CIteratorInfo& getInfo() const { return *mInfo; }

private:
	void* mCurrent;
	AdvanceProc mAdvanceProc;
	std::unique_ptr<CIteratorInfo> mInfo;
};

class CArrayInternals;

class CArray : public CEquatable {
public:
	CArray(UInt32 initialCapacity = 0, CArrayItemCopyProc copyProc = nullptr,
	       CArrayItemDisposeProc disposeProc = nullptr);
	CArray(const CArray& other);
	CArray(const CArray& other, CArrayCompareProc compareProc, void* userData);
	CArray(const CArray& other, CArrayIsIncludedProc isIncludedProc, void* userData);
	~CArray() override;

	CArray& operator=(const CArray& other);

	bool equals(const CEquatable& other) const override;
	virtual UInt32 getCount() const;

	bool isEmpty() const { return getCount() == 0; }
	CArrayItemRef getItemAt(UInt32 index) const;
	CArrayItemRef getLast() const;
	bool contains(const void* item) const;
	TOptional<UInt32> getIndexOf(const void* item) const;
	bool isSorted() const;
	TIterator getIterator() const;
	CArrayItemRef copyItem(const void* item) const;
	void apply(CArrayApplyProc applyProc, void* userData) const;

	CArray& add(const void* item, bool onlyIfAbsent = false);
	CArray& addFrom(const CArray& other, bool onlyIfAbsent = false);
	CArray& insertAtIndex(const void* item, UInt32 index);
	CArray& detach(const void* item);
	CArray& detachAtIndex(UInt32 index);
	CArray& remove(const void* item);
	CArray& removeAtIndex(UInt32 index);
	CArray& remove(const CArray& other);
	CArray& move(const void* item, CArray& targetArray);
	CArray& removeAll();
	CArray& sort(CArrayCompareProc compareProc, void* userData = nullptr);

	// Storage figures, for tests and diagnostics.
	UInt32 getCapacity() const;
	UInt32 getChangeCount() const;

private:
	void prepareForWrite();
	void insert(const void* item, UInt32 index);

	CArrayInternals* mInternals;
};
