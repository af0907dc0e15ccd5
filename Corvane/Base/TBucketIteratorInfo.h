// The iteration state shared by the hash tables (dictionaries, sets): a
// bucket and an entry of the table it was made on (not counted). The table's
// advance proc stops at the internal check when the state is stale (an entry
// was added or removed since it was made).
#pragma once

#include "CArray.h"

// TInternals gives mChangeCount and firstEntryFrom(UInt32& bucket), the first
// entry at or after the bucket (moving the bucket to it); TEntry gives mNext.
template <typename TInternals, typename TEntry>
class TBucketIteratorInfo : public CIteratorInfo {
public:
	TBucketIteratorInfo(const TInternals& internals, UInt32 bucket, const TEntry* entry)
	    : mInternals(internals), mChangeCount(internals.mChangeCount), mBucket(bucket), mEntry(entry) {}
	CIteratorInfo* copy() const override { return new TBucketIteratorInfo(*this); }

	bool isStale() const { return mInternals.mChangeCount != mChangeCount; }

	// The next entry, null at the end.
	const TEntry* advance() {
		if (mEntry == nullptr)
			return nullptr;
		mEntry = mEntry->mNext;
		if (mEntry == nullptr) {
			mBucket++;
			mEntry = mInternals.firstEntryFrom(mBucket);
		}
		return mEntry;
	}

private:
	const TInternals& mInternals;
	UInt32 mChangeCount;
	UInt32 mBucket;
	const TEntry* mEntry;
};
