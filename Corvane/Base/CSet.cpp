/*
 * Builds a hash set on a shared, copy-on-write record of 16 bucket chains. The low bits of each
 * item's hash pick its bucket. Copies and assignment only add a reference to the record. Every
 * mutator first calls prepareForWrite, so it works on a record it does not share. An owning set
 * deletes its items when they are removed or rejected as duplicates, and when the record is
 * destroyed. Each effective change raises mChangeCount, and the iterator info is told whether it
 * has gone stale before every advance.
 */
#include "CSet.h"

#include "CErrors.h"
#include "TBucketIteratorInfo.h"
#include "TReferenceCountable.h"

namespace {

// Must stay a power of two, because `hash & (kBucketCount - 1)` stands in for hash modulo the
// count; a hash of 0x35 goes to bucket 5.
constexpr UInt32 kBucketCount = 16;

// The cached hash is compared before equals, so most non-matching entries in a chain cost no
// equals call.
struct SSetEntry {
	UInt32 mHash;
	CHashable* mItem;
	SSetEntry* mNext = nullptr;
};

} // namespace

class CSetInternals : public TCopyOnWriteReferenceCountable<CSetInternals> {
public:
	explicit CSetInternals(bool ownsItems) : mOwnsItems(ownsItems) {}
	// The private copy of copy on write. Owned items cannot be shared by two
	// records, so copying a non-empty owning set fails the check (and, should
	// the check return, the copy starts empty).
	CSetInternals(const CSetInternals& other)
	    : TCopyOnWriteReferenceCountable<CSetInternals>(other), mOwnsItems(other.mOwnsItems) {
		if (AssertFailIf(mOwnsItems && (other.mCount > 0)))
			return;
		// The tail pointer appends each copied entry after the one before it, so every chain keeps
		// its order and iteration order matches the source.
		for (UInt32 bucket = 0; bucket < kBucketCount; bucket++) {
			SSetEntry** tail = &mBuckets[bucket];
			for (const SSetEntry* entry = other.mBuckets[bucket]; entry != nullptr; entry = entry->mNext) {
				*tail = new SSetEntry{entry->mHash, entry->mItem};
				tail = &(*tail)->mNext;
			}
		}
		mCount = other.mCount;
	}
	~CSetInternals() override { deleteEntries(); }

	SSetEntry* find(const CHashable& item, UInt32 hash) const {
		for (SSetEntry* entry = mBuckets[hash & (kBucketCount - 1)]; entry != nullptr; entry = entry->mNext)
			if ((entry->mHash == hash) && item.equals(*entry->mItem))
				return entry;
		return nullptr;
	}
	// bucket is in and out: it is left at the bucket whose head is returned, or at kBucketCount
	// when every bucket from the starting one is empty.
	const SSetEntry* firstEntryFrom(UInt32& bucket) const {
		for (; bucket < kBucketCount; bucket++)
			if (mBuckets[bucket] != nullptr)
				return mBuckets[bucket];
		return nullptr;
	}
	// Works through references to the heads, so every bucket is null afterwards and the record can
	// be filled again; mCount is left for the caller to reset.
	void deleteEntries() {
		for (SSetEntry*& head : mBuckets) {
			while (head != nullptr) {
				SSetEntry* entry = head;
				head = entry->mNext;
				if (mOwnsItems)
					delete entry->mItem;
				delete entry;
			}
		}
	}

	bool mOwnsItems;
	UInt32 mCount = 0;
	UInt32 mChangeCount = 0;
	SSetEntry* mBuckets[kBucketCount] = {};
};

namespace {

using CSetIteratorInfo = TBucketIteratorInfo<CSetInternals, SSetEntry>;

// A null return ends the iteration, both at the end of the set and after a failed staleness check.
void* iteratorAdvance(CIteratorInfo& iteratorInfo) {
	auto& info = static_cast<CSetIteratorInfo&>(iteratorInfo);
	if (AssertFailIf(info.isStale()))
		return nullptr;
	const SSetEntry* entry = info.advance();
	return (entry != nullptr) ? entry->mItem : nullptr;
}

} // namespace

CSet::CSet(bool ownsItems) : mInternals(new CSetInternals(ownsItems)) {}

CSet::CSet(const CSet& other) : mInternals(other.mInternals->addReference()) {}

CSet::~CSet() {
	mInternals->removeReference();
}

// The reference to the new record is taken before the old one is dropped. Assigning a set that
// shares this set's record changes nothing.
CSet& CSet::operator=(const CSet& other) {
	if (other.mInternals != mInternals) {
		CSetInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

UInt32 CSet::getCount() const {
	return mInternals->mCount;
}

bool CSet::contains(const CHashable& item) const {
	return mInternals->find(item, item.getHash()) != nullptr;
}

// The iterator info is given the bucket and entry where the walk stands, so the next advance
// carries on from them.
TIterator CSet::getIterator() const {
	UInt32 bucket = 0;
	const SSetEntry* entry = mInternals->firstEntryFrom(bucket);
	return TIterator((entry != nullptr) ? entry->mItem : nullptr, iteratorAdvance,
	                 new CSetIteratorInfo(*mInternals, bucket, entry));
}

void CSet::apply(CSetApplyProc applyProc, void* userData) const {
	for (TIterator iterator = getIterator(); iterator.hasValue(); iterator.advance())
		applyProc(*static_cast<CHashable*>(iterator.getValue()), userData);
}

// After this call an owning set may already have deleted the item (when it was a duplicate), so
// the caller must not use the pointer again. A new entry goes at the end of its chain.
CSet& CSet::add(CHashable* item) {
	if (AssertFailIfNil(item))
		return *this;
	prepareForWrite();
	UInt32 hash = item->getHash();
	if (mInternals->find(*item, hash) != nullptr) {
		if (mInternals->mOwnsItems)
			delete item;
		return *this;
	}
	SSetEntry** tail = &mInternals->mBuckets[hash & (kBucketCount - 1)];
	while (*tail != nullptr)
		tail = &(*tail)->mNext;
	*tail = new SSetEntry{hash, item};
	mInternals->mCount++;
	mInternals->mChangeCount++;
	return *this;
}

// The link pointer lets the head and inner entries be unlinked the same way. The loop stops at the
// first match, since add never stores two equal items. The record is made private even when
// nothing matches.
CSet& CSet::remove(const CHashable& item) {
	prepareForWrite();
	UInt32 hash = item.getHash();
	for (SSetEntry** link = &mInternals->mBuckets[hash & (kBucketCount - 1)]; *link != nullptr;
	     link = &(*link)->mNext) {
		SSetEntry* entry = *link;
		if ((entry->mHash == hash) && item.equals(*entry->mItem)) {
			*link = entry->mNext;
			if (mInternals->mOwnsItems)
				delete entry->mItem;
			delete entry;
			mInternals->mCount--;
			mInternals->mChangeCount++;
			break;
		}
	}
	return *this;
}

// The change count rises even when the set was already empty.
CSet& CSet::removeAll() {
	prepareForWrite();
	mInternals->deleteEntries();
	mInternals->mCount = 0;
	mInternals->mChangeCount++;
	return *this;
}

UInt32 CSet::getChangeCount() const {
	return mInternals->mChangeCount;
}

// Takes the record that prepareForWrite returns, which may be a new private copy, and keeps it
// from then on.
void CSet::prepareForWrite() {
	mInternals = mInternals->prepareForWrite();
}
