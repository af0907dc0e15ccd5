/*
 * Implements CArray as a handle onto a shared, copy-on-write record of untyped item pointers.
 * Copies of a CArray share one CArrayInternals until a mutating method calls prepareForWrite,
 * which puts a private copy in place; that copy's items pass through the copy proc. The dispose
 * proc runs on items that are removed, not detached, and on every item when a record is destroyed.
 * Lookup and equality compare pointers only. Iterators walk a record's slots directly.
 */
#include "CArray.h"

#include "CErrors.h"
#include "TReferenceCountable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

class CArrayInternals : public TCopyOnWriteReferenceCountable<CArrayInternals> {
public:
	// calloc is asked for at least one slot, even at capacity 0, and zeroes every slot, so unused
	// slots stay null.
	CArrayInternals(UInt32 capacity, CArrayItemCopyProc copyProc, CArrayItemDisposeProc disposeProc)
	    : mCapacity(capacity),
	      mItems(static_cast<CArrayItemRef*>(std::calloc(std::max<UInt32>(capacity, 1), sizeof(CArrayItemRef)))),
	      mCopyProc(copyProc), mDisposeProc(disposeProc) {}
	// The private copy of copy on write: exactly as many slots as items, the
	// items through the copy proc.
	CArrayInternals(const CArrayInternals& other)
	    : TCopyOnWriteReferenceCountable<CArrayInternals>(other), mSorted(other.mSorted), mCapacity(other.mCount),
	      mCount(other.mCount),
	      mItems(static_cast<CArrayItemRef*>(std::calloc(std::max<UInt32>(other.mCount, 1), sizeof(CArrayItemRef)))),
	      mCopyProc(other.mCopyProc), mDisposeProc(other.mDisposeProc) {
		// Owned items without a copy proc would be disposed by both records.
		if (AssertFailIf((mCount > 0) && (mDisposeProc != nullptr) && (mCopyProc == nullptr))) {
			mCount = 0;
			return;
		}
		for (UInt32 i = 0; i < mCount; i++)
			mItems[i] = (mCopyProc != nullptr) ? mCopyProc(other.mItems[i]) : other.mItems[i];
	}
	~CArrayInternals() override {
		if (mDisposeProc != nullptr)
			for (UInt32 i = 0; i < mCount; i++)
				mDisposeProc(mItems[i]);
		std::free(mItems);
	}

	void ensureRoomFor(UInt32 additional) {
		if (mCapacity >= mCount + additional)
			return;
		// Growth doubles the capacity unless more is needed at once. For example, 10 slots holding
		// 10 items grow to 20 for one more item, and to max(20, 35) = 35 when 25 are added
		// together.
		UInt32 capacity = std::max(mCapacity * 2, mCount + additional);
		auto* items = static_cast<CArrayItemRef*>(std::realloc(mItems, std::size_t(capacity) * sizeof(CArrayItemRef)));
		if (items == nullptr)
			std::abort();
		std::memset(items + mCapacity, 0, std::size_t(capacity - mCapacity) * sizeof(CArrayItemRef));
		mItems = items;
		mCapacity = capacity;
	}
	// Precondition: index < mCount. Later items shift down one slot and the emptied last slot is
	// set to null. No item is disposed here.
	void removeAt(UInt32 index) {
		std::memmove(mItems + index, mItems + index + 1, std::size_t(mCount - index - 1) * sizeof(CArrayItemRef));
		mCount--;
		mItems[mCount] = nullptr;
	}
	// This is a linear search by pointer identity. With duplicates, only the lowest matching index
	// is ever returned.
	TOptional<UInt32> indexOf(const void* item) const {
		for (UInt32 i = 0; i < mCount; i++)
			if (mItems[i] == item)
				return i;
		return {};
	}

	bool mSorted = true;
	UInt32 mCapacity;
	UInt32 mCount = 0;
	CArrayItemRef* mItems;
	CArrayItemCopyProc mCopyProc;
	CArrayItemDisposeProc mDisposeProc;
	UInt32 mChangeCount = 0;
};

namespace {

// Walks the record it was made on, without holding a reference; the count is
// read anew at every step.
class CArrayIteratorInfo : public CIteratorInfo {
public:
	CArrayIteratorInfo(const CArrayInternals& internals, UInt32 changeCount)
	    : mInternals(internals), mChangeCount(changeCount) {}
	CIteratorInfo* copy() const override {
		auto* info = new CArrayIteratorInfo(mInternals, mChangeCount);
		info->mIndex = mIndex;
		return info;
	}

	const CArrayInternals& mInternals;
	UInt32 mChangeCount;
	UInt32 mIndex = 0;
};

// Returns the address of the next slot rather than the item, or null past the end. getIterator
// supplies the address of the first slot.
void* sAdvance(CIteratorInfo& iteratorInfo) {
	auto& info = static_cast<CArrayIteratorInfo&>(iteratorInfo);
	info.mIndex++;
	return (info.mIndex < info.mInternals.mCount) ? &info.mInternals.mItems[info.mIndex] : nullptr;
}

struct SSortInfo {
	CArrayCompareProc mCompareProc;
	void* mUserData;
};

// qsort_r passes slot addresses, so each one is dereferenced to the stored item before the
// caller's compare proc sees it. The caller's user data travels inside SSortInfo.
int sCompareSlots(const void* slot1, const void* slot2, void* userData) {
	auto* info = static_cast<SSortInfo*>(userData);
	return info->mCompareProc(*static_cast<CArrayItemRef const*>(slot1), *static_cast<CArrayItemRef const*>(slot2),
	                          info->mUserData);
}

} // namespace

CArray::CArray(UInt32 initialCapacity, CArrayItemCopyProc copyProc, CArrayItemDisposeProc disposeProc)
    : mInternals(new CArrayInternals(std::max<UInt32>(initialCapacity, 10), copyProc, disposeProc)) {}

// Shares the record. No items are copied until one of the arrays writes.
CArray::CArray(const CArray& other) : CEquatable(other), mInternals(other.mInternals->addReference()) {}

// Shares the record first. Because other still holds that record, sort's prepareForWrite makes a
// private copy, and the source keeps its order.
CArray::CArray(const CArray& other, CArrayCompareProc compareProc, void* userData)
    : mInternals(other.mInternals->addReference()) {
	sort(compareProc, userData);
}

// The filtered array has no copy or dispose proc, so it holds the same pointers as the source and
// owns none of them.
CArray::CArray(const CArray& other, CArrayIsIncludedProc isIncludedProc, void* userData)
    : mInternals(new CArrayInternals(10, nullptr, nullptr)) {
	for (UInt32 i = 0; i < other.mInternals->mCount; i++)
		if (isIncludedProc(other.mInternals->mItems[i], userData))
			add(other.mInternals->mItems[i]);
}

CArray::~CArray() {
	mInternals->removeReference();
}

// Assignment from an array on the same record is skipped, so removeReference cannot free the
// record that is about to be taken.
CArray& CArray::operator=(const CArray& other) {
	if (other.mInternals != mInternals) {
		mInternals->removeReference();
		mInternals = other.mInternals->addReference();
	}
	return *this;
}

// Two arrays are equal when they hold the same pointers in the same order. The items themselves
// are never compared.
bool CArray::equals(const CEquatable& other) const {
	const auto* array = dynamic_cast<const CArray*>(&other);
	if (array == nullptr)
		return false;
	if (array->mInternals == mInternals)
		return true;
	if (array->mInternals->mCount != mInternals->mCount)
		return false;
	for (UInt32 i = 0; i < mInternals->mCount; i++)
		if (array->mInternals->mItems[i] != mInternals->mItems[i])
			return false;
	return true;
}

UInt32 CArray::getCount() const {
	return mInternals->mCount;
}

CArrayItemRef CArray::getItemAt(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mCount))
		return nullptr;
	return mInternals->mItems[index];
}

CArrayItemRef CArray::getLast() const {
	if (AssertFailIf(mInternals->mCount == 0))
		return nullptr;
	return mInternals->mItems[mInternals->mCount - 1];
}

bool CArray::contains(const void* item) const {
	if (AssertFailIfNil(item))
		return false;
	return mInternals->indexOf(item).hasValue();
}

TOptional<UInt32> CArray::getIndexOf(const void* item) const {
	if (AssertFailIfNil(item))
		return {};
	return mInternals->indexOf(item);
}

bool CArray::isSorted() const {
	return mInternals->mSorted;
}

// The iterator starts at the address of slot 0, or at null for an empty array; sAdvance moves it
// forward.
TIterator CArray::getIterator() const {
	return TIterator((mInternals->mCount > 0) ? &mInternals->mItems[0] : nullptr, sAdvance,
	                 new CArrayIteratorInfo(*mInternals, mInternals->mChangeCount));
}

// Returns the item as a private copy of the record would hold it: through the copy proc when there
// is one, else the pointer itself.
CArrayItemRef CArray::copyItem(const void* item) const {
	return (mInternals->mCopyProc != nullptr) ? mInternals->mCopyProc(const_cast<void*>(item))
	                                          : const_cast<void*>(item);
}

void CArray::apply(CArrayApplyProc applyProc, void* userData) const {
	for (UInt32 i = 0; i < mInternals->mCount; i++)
		applyProc(mInternals->mItems[i], userData);
}

// With onlyIfAbsent, an item already present is not added again, but the array is still marked
// unsorted and its change count still rises.
CArray& CArray::add(const void* item, bool onlyIfAbsent) {
	if (AssertFailIfNil(item))
		return *this;
	prepareForWrite();
	if (!onlyIfAbsent || !mInternals->indexOf(item).hasValue())
		insert(item, mInternals->mCount);
	mInternals->mSorted = false;
	mInternals->mChangeCount++;
	return *this;
}

CArray& CArray::addFrom(const CArray& other, bool onlyIfAbsent) {
	UInt32 count = other.mInternals->mCount;
	if (count == 0)
		return *this;
	prepareForWrite();
	mInternals->ensureRoomFor(count);
	// The other array may be this one: its items are read through its record
	// at each step (growth may have moved them), and only the first count.
	for (UInt32 i = 0; i < count; i++) {
		void* item = other.mInternals->mItems[i];
		if (!onlyIfAbsent || !mInternals->indexOf(item).hasValue())
			insert(item, mInternals->mCount);
	}
	mInternals->mSorted = false;
	mInternals->mChangeCount++;
	return *this;
}

CArray& CArray::insertAtIndex(const void* item, UInt32 index) {
	if (AssertFailIfNil(item) || AssertFailIf(index > mInternals->mCount))
		return *this;
	prepareForWrite();
	insert(item, index);
	mInternals->mSorted = false;
	mInternals->mChangeCount++;
	return *this;
}

// Detaching takes the item out without calling the dispose proc, so the caller still holds it.
CArray& CArray::detach(const void* item) {
	TOptional<UInt32> index = mInternals->indexOf(item);
	if (index.hasValue())
		detachAtIndex(*index);
	return *this;
}

CArray& CArray::detachAtIndex(UInt32 index) {
	if (AssertFailIf(index >= mInternals->mCount))
		return *this;
	prepareForWrite();
	mInternals->removeAt(index);
	mInternals->mChangeCount++;
	return *this;
}

CArray& CArray::remove(const void* item) {
	TOptional<UInt32> index = mInternals->indexOf(item);
	if (index.hasValue())
		removeAtIndex(*index);
	return *this;
}

CArray& CArray::removeAtIndex(UInt32 index) {
	if (AssertFailIf(index >= mInternals->mCount))
		return *this;
	prepareForWrite();
	// The item is read before its slot is shifted away, and it is disposed only after the record
	// no longer holds it.
	CArrayItemRef item = mInternals->mItems[index];
	mInternals->removeAt(index);
	mInternals->mChangeCount++;
	if (mInternals->mDisposeProc != nullptr)
		mInternals->mDisposeProc(item);
	return *this;
}

CArray& CArray::remove(const CArray& other) {
	// The copy keeps other's original list. When other is this array, the first remove makes this
	// array's record private, so the loop still walks every original item while this array
	// shrinks.
	CArray source(other);
	for (UInt32 i = 0; i < source.mInternals->mCount; i++)
		remove(source.mInternals->mItems[i]);
	return *this;
}

// The item is detached rather than removed, so it is not disposed. The target then adds the very
// same pointer.
CArray& CArray::move(const void* item, CArray& targetArray) {
	TOptional<UInt32> index = mInternals->indexOf(item);
	if (!index.hasValue())
		return *this;
	detachAtIndex(*index);
	targetArray.add(item);
	return *this;
}

CArray& CArray::removeAll() {
	if (mInternals->mCount == 0)
		return *this;
	prepareForWrite();
	UInt32 count = mInternals->mCount;
	// The count is already 0 when the dispose proc runs, so anything it reads of this array finds
	// the array empty.
	mInternals->mCount = 0;
	if (mInternals->mDisposeProc != nullptr)
		for (UInt32 i = 0; i < count; i++)
			mInternals->mDisposeProc(mInternals->mItems[i]);
	std::memset(mInternals->mItems, 0, std::size_t(count) * sizeof(CArrayItemRef));
	mInternals->mChangeCount++;
	return *this;
}

CArray& CArray::sort(CArrayCompareProc compareProc, void* userData) {
	prepareForWrite();
	SSortInfo info{compareProc, userData};
	qsort_r(mInternals->mItems, mInternals->mCount, sizeof(CArrayItemRef), sCompareSlots, &info);
	mInternals->mSorted = true;
	return *this;
}

UInt32 CArray::getCapacity() const {
	return mInternals->mCapacity;
}

UInt32 CArray::getChangeCount() const {
	return mInternals->mChangeCount;
}

void CArray::prepareForWrite() {
	mInternals = mInternals->prepareForWrite();
}

// Makes room, then shifts items from index upward by one slot. An index equal to the count
// appends. Callers have already called prepareForWrite.
void CArray::insert(const void* item, UInt32 index) {
	mInternals->ensureRoomFor(1);
	std::memmove(mInternals->mItems + index + 1, mInternals->mItems + index,
	             std::size_t(mInternals->mCount - index) * sizeof(CArrayItemRef));
	mInternals->mItems[index] = const_cast<void*>(item);
	mInternals->mCount++;
}
