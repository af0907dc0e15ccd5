/*
 * A dictionary keyed by strings whose values are typed items: bools, numbers, data, strings,
 * nested dictionaries, arrays of those, and opaque item references. CDictionary holds only a
 * pointer to a reference-counted internals record; copies share that record, and every changing
 * call goes through the record, which answers the record to keep from then on (itself or a private
 * copy made for copy on write). The standard record is a fixed 16-bucket chained hash table, and a
 * procs record forwards count and lookup to caller procs and asserts on any change.
 * SDictionaryItem makes and disposes items: object values live on the heap and are deleted on
 * dispose, while item references go to a dispose proc. Typed getters check an item's type, convert
 * between number widths, and fall back to a default for a missing key or a failed check.
 */
#include "CDictionary.h"

#include "CErrors.h"
#include "TBucketIteratorInfo.h"
#include "TReferenceCountable.h"

#include <cstring>

// The internals interface: the operations that change the dictionary return
// the record to use from then on, so copy on write can replace it.
class CDictionaryInternals {
public:
	// Virtual, so the derived destructors (freeing the chains, or calling the user-data dispose
	// proc) run when a record is deleted through this interface.
	virtual ~CDictionaryInternals() = default;

	// Answers the record the new holder must keep; CDictionary's copy constructor and operator=
	// store exactly this pointer.
	virtual CDictionaryInternals* addInternalsReference() = 0;
	// Drops one holder's share; CDictionary calls it once from its destructor and once for the old
	// record in operator=.
	virtual void removeInternalsReference() = 0;

	virtual UInt32 getCount() const = 0;
	// Null when the key is absent. The pointer points into the record, so a later set or remove of
	// that key, or removeAll, can replace or free what it points at.
	virtual const SDictionaryItem* getItem(const CString& key) const = 0;
	// Takes ownership of the item.
	virtual CDictionaryInternals* set(const CString& key, const SDictionaryItem& item) = 0;
	virtual CDictionaryInternals* remove(const CString& key) = 0;
	virtual CDictionaryInternals* removeAll() = 0;
	virtual TIterator getIterator() const = 0;
	virtual CDictionaryItemIsEqualProc getItemRefIsEqualProc() const = 0;
	// Bumped only when a key is added or removed; replacing the value of an existing key leaves it
	// as it is (see set).
	virtual UInt32 getChangeCount() const = 0;
};

// Joins the virtual interface to the copy-on-write base, so each concrete record gets its counting
// and prepareForWrite from TCopyOnWriteReferenceCountable<T> while CDictionary only sees
// CDictionaryInternals.
template <typename T>
class TDictionaryInternals : public CDictionaryInternals, public TCopyOnWriteReferenceCountable<T> {
public:
	CDictionaryInternals* addInternalsReference() override { return this->addReference(); }
	void removeInternalsReference() override { this->removeReference(); }
};

namespace {

// Object values become new heap objects sharing the contents; an item
// reference goes through the copy proc when there is one.
SDictionaryItem sCopyItem(const SDictionaryItem& item, CDictionaryItemCopyProc copyProc) {
	switch (item.mType) {
	case SDictionaryItem::kArrayOfDictionaries:
		return SDictionaryItem::sMake(*item.mValue.mArrayOfDictionaries);
	case SDictionaryItem::kArrayOfStrings:
		return SDictionaryItem::sMake(*item.mValue.mArrayOfStrings);
	case SDictionaryItem::kData:
		return SDictionaryItem::sMake(*item.mValue.mData);
	case SDictionaryItem::kDictionary:
		return SDictionaryItem::sMake(*item.mValue.mDictionary);
	case SDictionaryItem::kString:
		return SDictionaryItem::sMake(*item.mValue.mString);
	case SDictionaryItem::kItemRef:
		// With a copy proc the new item holds the proc's result; without one both items hold the
		// same reference.
		return SDictionaryItem::sMakeItemRef((copyProc != nullptr) ? copyProc(item.mValue.mItemRef)
		                                                           : item.mValue.mItemRef);
	// Bool and number kinds keep their value inline in the union, so a plain copy of the item is
	// already independent.
	default:
		return item;
	}
}

// Items of different types are never equal, even for equal values: SInt32 5 and UInt32 5 compare
// false here.
bool sItemsAreEqual(const SDictionaryItem& item1, const SDictionaryItem& item2,
                    CDictionaryItemIsEqualProc isEqualProc) {
	if (item1.mType != item2.mType)
		return false;
	const SDictionaryItem::Value& value1 = item1.mValue;
	const SDictionaryItem::Value& value2 = item2.mValue;
	switch (item1.mType) {
	case SDictionaryItem::kBool:
		return value1.mBool == value2.mBool;
	case SDictionaryItem::kArrayOfDictionaries:
		return value1.mArrayOfDictionaries->equals(*value2.mArrayOfDictionaries);
	case SDictionaryItem::kArrayOfStrings:
		return value1.mArrayOfStrings->equals(*value2.mArrayOfStrings);
	case SDictionaryItem::kData:
		return *value1.mData == *value2.mData;
	case SDictionaryItem::kDictionary:
		return value1.mDictionary->equals(*value2.mDictionary);
	case SDictionaryItem::kString:
		return value1.mString->equals(*value2.mString);
	// Plain float comparison, so a NaN never equals itself, while 0.0 equals -0.0.
	case SDictionaryItem::kFloat32:
		return value1.mFloat32 == value2.mFloat32;
	case SDictionaryItem::kFloat64:
		return value1.mFloat64 == value2.mFloat64;
	// Signed and unsigned kinds of one width share the unsigned member; the types already match,
	// so comparing the same bits is enough.
	case SDictionaryItem::kSInt8:
	case SDictionaryItem::kUInt8:
		return value1.mUInt8 == value2.mUInt8;
	case SDictionaryItem::kSInt16:
	case SDictionaryItem::kUInt16:
		return value1.mUInt16 == value2.mUInt16;
	case SDictionaryItem::kSInt32:
	case SDictionaryItem::kUInt32:
		return value1.mUInt32 == value2.mUInt32;
	case SDictionaryItem::kSInt64:
	case SDictionaryItem::kUInt64:
		return value1.mUInt64 == value2.mUInt64;
	// Without an equality proc, references are equal only when they are the same pointer.
	case SDictionaryItem::kItemRef:
		return (isEqualProc != nullptr) ? isEqualProc(value1.mItemRef, value2.mItemRef)
		                                : value1.mItemRef == value2.mItemRef;
	}
	// Reached only for a type code outside the listed cases.
	return false;
}

// One entry of a bucket's chain.
struct SEntry {
	// The key's hash, kept so find and remove can skip the string comparison for most keys of the
	// same bucket.
	UInt32 mHash;
	SDictionaryItemInfo mInfo;
	SEntry* mNext = nullptr;
};

// Must stay a power of two, since a bucket is chosen with hash & (kBucketCount - 1): hash 0x35
// (53) lands in bucket 5.
constexpr UInt32 kBucketCount = 16;

} // namespace

// The hash table: 16 buckets for the life of the record, no growth.
class CStandardDictionaryInternals : public TDictionaryInternals<CStandardDictionaryInternals> {
public:
	// The three procs act only on item-reference values; every other kind is copied, disposed and
	// compared by sCopyItem, sDispose and sItemsAreEqual.
	CStandardDictionaryInternals(CDictionaryItemCopyProc copyProc, CDictionaryItemDisposeProc disposeProc,
	                             CDictionaryItemIsEqualProc isEqualProc)
	    : mCopyProc(copyProc), mDisposeProc(disposeProc), mIsEqualProc(isEqualProc) {}
	// The private copy of copy on write: every chain copied in order, object
	// values shared by new heap objects.
	CStandardDictionaryInternals(const CStandardDictionaryInternals& other)
	    : TDictionaryInternals<CStandardDictionaryInternals>(other), mCopyProc(other.mCopyProc),
	      mDisposeProc(other.mDisposeProc), mIsEqualProc(other.mIsEqualProc) {
		// Item references without a copy proc would be disposed by both
		// records.
		bool ownsUncopiableItems = (mDisposeProc != nullptr) && (mCopyProc == nullptr);
		for (UInt32 bucket = 0; bucket < kBucketCount; bucket++) {
			// tail is the link to fill next, so entries are appended and each chain keeps the
			// source's order, which keeps iteration order the same in both records.
			SEntry** tail = &mBuckets[bucket];
			for (const SEntry* entry = other.mBuckets[bucket]; entry != nullptr; entry = entry->mNext) {
				// When the assertion answers true, the item-reference entry is left out of the
				// copy, and mCount counts only the entries actually copied.
				if (ownsUncopiableItems && (entry->mInfo.mItem.mType == SDictionaryItem::kItemRef) &&
				    AssertFailIf(ownsUncopiableItems))
					continue;
				*tail = new SEntry{entry->mHash, {entry->mInfo.mKey, sCopyItem(entry->mInfo.mItem, mCopyProc)}};
				tail = &(*tail)->mNext;
				mCount++;
			}
		}
	}
	// Every remaining item is disposed through the dispose proc before its entry is deleted.
	~CStandardDictionaryInternals() override { deleteEntries(); }

	UInt32 getCount() const override { return mCount; }
	const SDictionaryItem* getItem(const CString& key) const override {
		const SEntry* entry = find(key, key.getHash());
		return (entry != nullptr) ? &entry->mInfo.mItem : nullptr;
	}
	CDictionaryInternals* set(const CString& key, const SDictionaryItem& item) override {
		// The record to change; everything after this line works on it, and it is what set answers
		// for CDictionary to store.
		CStandardDictionaryInternals* internals = prepareForWrite();
		UInt32 hash = key.getHash();
		// The lookup must run on the writable record, since its entries are distinct from those of
		// a shared record.
		SEntry* entry = internals->find(key, hash);
		if (entry != nullptr) {
			// Same place in its chain; iterators stay valid.
			SDictionaryItem::sDispose(entry->mInfo.mItem, internals->mDisposeProc);
			entry->mInfo.mItem = item;
			return internals;
		}
		// A new key goes to the end of its bucket's chain, after any keys already there.
		SEntry** tail = &internals->mBuckets[hash & (kBucketCount - 1)];
		while (*tail != nullptr)
			tail = &(*tail)->mNext;
		*tail = new SEntry{hash, {key, item}};
		internals->mCount++;
		internals->mChangeCount++;
		return internals;
	}
	CDictionaryInternals* remove(const CString& key) override {
		UInt32 hash = key.getHash();
		// An absent key answers this before prepareForWrite, so removing a missing key from a
		// shared dictionary makes no copy.
		if (find(key, hash) == nullptr)
			return this;
		CStandardDictionaryInternals* internals = prepareForWrite();
		// Walking the links rather than the entries lets one assignment unlink the head of a chain
		// or any later entry.
		for (SEntry** link = &internals->mBuckets[hash & (kBucketCount - 1)]; *link != nullptr;
		     link = &(*link)->mNext) {
			SEntry* entry = *link;
			if ((entry->mHash == hash) && key.equals(entry->mInfo.mKey)) {
				*link = entry->mNext;
				SDictionaryItem::sDispose(entry->mInfo.mItem, internals->mDisposeProc);
				delete entry;
				internals->mCount--;
				internals->mChangeCount++;
				break;
			}
		}
		return internals;
	}
	CDictionaryInternals* removeAll() override {
		// Clearing an empty dictionary answers this and makes no copy.
		if (mCount == 0)
			return this;
		CStandardDictionaryInternals* internals = prepareForWrite();
		// deleteEntries leaves every bucket head null but does not touch mCount, which is reset on
		// the next line.
		internals->deleteEntries();
		internals->mCount = 0;
		internals->mChangeCount++;
		return internals;
	}
	// Defined below, after the iterator info type it needs.
	TIterator getIterator() const override;
	CDictionaryItemIsEqualProc getItemRefIsEqualProc() const override { return mIsEqualProc; }
	UInt32 getChangeCount() const override { return mChangeCount; }

	// bucket is both in and out: the search starts at it and it ends at the index of the answered
	// chain, or kBucketCount when none is left. With buckets 0 to 2 empty and 3 filled, 0 goes in
	// and 3 comes out.
	const SEntry* firstEntryFrom(UInt32& bucket) const {
		for (; bucket < kBucketCount; bucket++)
			if (mBuckets[bucket] != nullptr)
				return mBuckets[bucket];
		return nullptr;
	}

	CDictionaryItemCopyProc mCopyProc;
	CDictionaryItemDisposeProc mDisposeProc;
	CDictionaryItemIsEqualProc mIsEqualProc;
	UInt32 mCount = 0;
	// The empty initializer makes every chain head null.
	SEntry* mBuckets[kBucketCount] = {};
	UInt32 mChangeCount = 0;

private:
	// The hash is passed in so set and remove compute it only once per call.
	SEntry* find(const CString& key, UInt32 hash) const {
		for (SEntry* entry = mBuckets[hash & (kBucketCount - 1)]; entry != nullptr; entry = entry->mNext)
			if ((entry->mHash == hash) && key.equals(entry->mInfo.mKey))
				return entry;
		return nullptr;
	}
	void deleteEntries() {
		// A reference to each head, so the loop leaves every bucket null as it frees the chain.
		for (SEntry*& head : mBuckets) {
			while (head != nullptr) {
				SEntry* entry = head;
				head = entry->mNext;
				SDictionaryItem::sDispose(entry->mInfo.mItem, mDisposeProc);
				delete entry;
			}
		}
	}
};

namespace {

using CDictionaryIteratorInfo = TBucketIteratorInfo<CStandardDictionaryInternals, SEntry>;

// The advance proc handed to TIterator; it answers the next item info, or null at the end.
void* iteratorAdvance(CIteratorInfo& iteratorInfo) {
	auto& info = static_cast<CDictionaryIteratorInfo&>(iteratorInfo);
	// A stale iterator answers null, which ends the iteration.
	if (AssertFailIf(info.isStale()))
		return nullptr;
	const SEntry* entry = info.advance();
	// TIterator carries an untyped pointer, hence the const_cast; callers cast it back to const
	// SDictionaryItemInfo*.
	return (entry != nullptr) ? const_cast<SDictionaryItemInfo*>(&entry->mInfo) : nullptr;
}

} // namespace

// Starting from bucket 0, firstEntryFrom moves bucket to the first filled chain; the iterator info
// keeps the record, that bucket and that entry so advancing can continue from there. An empty
// dictionary starts with a null value.
TIterator CStandardDictionaryInternals::getIterator() const {
	UInt32 bucket = 0;
	const SEntry* entry = firstEntryFrom(bucket);
	return TIterator((entry != nullptr) ? const_cast<SDictionaryItemInfo*>(&entry->mInfo) : nullptr, iteratorAdvance,
	                 new CDictionaryIteratorInfo(*this, bucket, entry));
}

// A read-only dictionary answered by procs; it never changes, so it is never
// copied.
class CProcsDictionaryInternals : public TDictionaryInternals<CProcsDictionaryInternals> {
public:
	// The procs info is kept by value; its user data is disposed once, in the destructor.
	explicit CProcsDictionaryInternals(const SDictionaryProcsInfo& procsInfo) : mProcsInfo(procsInfo) {}
	~CProcsDictionaryInternals() override {
		if (mProcsInfo.mDisposeUserDataProc != nullptr)
			mProcsInfo.mDisposeUserDataProc(mProcsInfo.mUserData);
	}

	// Count and lookup call the procs every time; nothing is cached in the record.
	UInt32 getCount() const override { return mProcsInfo.mGetCountProc(mProcsInfo.mUserData); }
	const SDictionaryItem* getItem(const CString& key) const override {
		return mProcsInfo.mGetItemProc(key, mProcsInfo.mUserData);
	}
	// The dictionary owns the item it is given, so the item is disposed here even though it is
	// never stored; otherwise its heap value would stay allocated.
	CDictionaryInternals* set(const CString&, const SDictionaryItem& item) override {
		SDictionaryItem unused = item;
		SDictionaryItem::sDispose(unused);
		sAssertionFailed(kUnimplementedError, __FILE__, "set", __LINE__);
		return this;
	}
	CDictionaryInternals* remove(const CString&) override {
		sAssertionFailed(kUnimplementedError, __FILE__, "remove", __LINE__);
		return this;
	}
	CDictionaryInternals* removeAll() override {
		sAssertionFailed(kUnimplementedError, __FILE__, "removeAll", __LINE__);
		return this;
	}
	// Iteration is not supported, so the iterator is built from a null value with no advance proc.
	TIterator getIterator() const override {
		sAssertionFailed(kUnimplementedError, __FILE__, "getIterator", __LINE__);
		return TIterator(nullptr, nullptr, nullptr);
	}
	// Item references have no equality proc here, and the change count stays 0 because the record
	// never changes.
	CDictionaryItemIsEqualProc getItemRefIsEqualProc() const override { return nullptr; }
	UInt32 getChangeCount() const override { return 0; }

private:
	SDictionaryProcsInfo mProcsInfo;
};

// SDictionaryItem

SDictionaryItem SDictionaryItem::sMake(bool value) {
	SDictionaryItem item;
	item.mType = kBool;
	item.mValue.mBool = value;
	return item;
}

// Each object maker puts a heap copy of the value in the item; sDispose deletes it, and whoever
// holds the item is responsible for that.
SDictionaryItem SDictionaryItem::sMake(const TArray<CDictionary>& value) {
	SDictionaryItem item;
	item.mType = kArrayOfDictionaries;
	item.mValue.mArrayOfDictionaries = new TArray<CDictionary>(value);
	return item;
}

SDictionaryItem SDictionaryItem::sMake(const TArray<CString>& value) {
	SDictionaryItem item;
	item.mType = kArrayOfStrings;
	item.mValue.mArrayOfStrings = new TArray<CString>(value);
	return item;
}

SDictionaryItem SDictionaryItem::sMake(const CData& value) {
	SDictionaryItem item;
	item.mType = kData;
	item.mValue.mData = new CData(value);
	return item;
}

SDictionaryItem SDictionaryItem::sMake(const CDictionary& value) {
	SDictionaryItem item;
	item.mType = kDictionary;
	item.mValue.mDictionary = new CDictionary(value);
	return item;
}

SDictionaryItem SDictionaryItem::sMake(const CString& value) {
	SDictionaryItem item;
	item.mType = kString;
	item.mValue.mString = new CString(value);
	return item;
}

// Number makers store the value inline in the union member of its type; no heap object is
// involved.
#define DICTIONARY_MAKE_INLINE(ValueType, TypeCode, Member)                                                            \
	SDictionaryItem SDictionaryItem::sMake(ValueType value) {                                                          \
		SDictionaryItem item;                                                                                          \
		item.mType = TypeCode;                                                                                         \
		item.mValue.Member = value;                                                                                    \
		return item;                                                                                                   \
	}
DICTIONARY_MAKE_INLINE(Float32, kFloat32, mFloat32)
DICTIONARY_MAKE_INLINE(Float64, kFloat64, mFloat64)
DICTIONARY_MAKE_INLINE(SInt8, kSInt8, mSInt8)
DICTIONARY_MAKE_INLINE(SInt16, kSInt16, mSInt16)
DICTIONARY_MAKE_INLINE(SInt32, kSInt32, mSInt32)
DICTIONARY_MAKE_INLINE(SInt64, kSInt64, mSInt64)
DICTIONARY_MAKE_INLINE(UInt8, kUInt8, mUInt8)
DICTIONARY_MAKE_INLINE(UInt16, kUInt16, mUInt16)
DICTIONARY_MAKE_INLINE(UInt32, kUInt32, mUInt32)
DICTIONARY_MAKE_INLINE(UInt64, kUInt64, mUInt64)
#undef DICTIONARY_MAKE_INLINE

SDictionaryItem SDictionaryItem::sMakeItemRef(CDictionaryItemRef itemRef) {
	// The reference is stored as given; its release is up to the dispose proc passed to sDispose.
	SDictionaryItem item;
	item.mType = kItemRef;
	item.mValue.mItemRef = itemRef;
	return item;
}

void SDictionaryItem::sDispose(SDictionaryItem& item, CDictionaryItemDisposeProc disposeProc) {
	switch (item.mType) {
	case kArrayOfDictionaries:
		delete item.mValue.mArrayOfDictionaries;
		break;
	case kArrayOfStrings:
		delete item.mValue.mArrayOfStrings;
		break;
	case kData:
		delete item.mValue.mData;
		break;
	case kDictionary:
		delete item.mValue.mDictionary;
		break;
	case kString:
		delete item.mValue.mString;
		break;
	case kItemRef:
		if (disposeProc != nullptr)
			disposeProc(item.mValue.mItemRef);
		break;
	default:
		break;
	}
	// Resetting to false leaves no dangling pointer, so a second dispose of the same item does
	// nothing.
	item.mType = kBool;
	item.mValue.mUInt64 = 0;
}

// CDictionary

const CDictionary CDictionary::mEmpty;

CDictionary::CDictionary(CDictionaryItemCopyProc itemCopyProc, CDictionaryItemDisposeProc itemDisposeProc,
                         CDictionaryItemIsEqualProc itemIsEqualProc)
    : mInternals(new CStandardDictionaryInternals(itemCopyProc, itemDisposeProc, itemIsEqualProc)) {}

CDictionary::CDictionary(const SDictionaryProcsInfo& procsInfo)
    : mInternals(new CProcsDictionaryInternals(procsInfo)) {}

// A copy shares the other dictionary's record, adding one reference to it.
CDictionary::CDictionary(const CDictionary& other)
    : CEquatable(other), mInternals(other.mInternals->addInternalsReference()) {}

CDictionary::~CDictionary() {
	mInternals->removeInternalsReference();
}

// The new reference is taken before the old one is dropped: if other is held inside this
// dictionary's record, dropping first could free other while its record is still needed.
CDictionary& CDictionary::operator=(const CDictionary& other) {
	if (other.mInternals != mInternals) {
		CDictionaryInternals* internals = other.mInternals->addInternalsReference();
		mInternals->removeInternalsReference();
		mInternals = internals;
	}
	return *this;
}

// Same record answers true and different counts answer false; otherwise each of this dictionary's
// keys must be found in the other with an equal item. Since keys are unique, equal counts plus
// every key found mean both hold the same keys.
bool CDictionary::equals(const CEquatable& other) const {
	const auto* dictionary = dynamic_cast<const CDictionary*>(&other);
	if (dictionary == nullptr)
		return false;
	if (dictionary->mInternals == mInternals)
		return true;
	if (dictionary->getCount() != getCount())
		return false;
	// Item references are compared with this dictionary's proc, so a.equals(b) and b.equals(a) can
	// differ when the two dictionaries have different procs.
	CDictionaryItemIsEqualProc isEqualProc = mInternals->getItemRefIsEqualProc();
	for (TIterator iterator = getIterator(); iterator.hasValue(); iterator.advance()) {
		const auto* itemInfo = static_cast<const SDictionaryItemInfo*>(iterator.getValue());
		const SDictionaryItem* otherItem = dictionary->getItem(itemInfo->mKey);
		if ((otherItem == nullptr) || !sItemsAreEqual(itemInfo->mItem, *otherItem, isEqualProc))
			return false;
	}
	return true;
}

UInt32 CDictionary::getCount() const {
	return mInternals->getCount();
}

bool CDictionary::containsKey(const CString& key) const {
	return mInternals->getItem(key) != nullptr;
}

TIterator CDictionary::getIterator() const {
	return mInternals->getIterator();
}

// Keys are gathered through the iterator, so a procs dictionary yields no keys.
TSet<CString> CDictionary::getKeys() const {
	TSet<CString> keys;
	for (TIterator iterator = getIterator(); iterator.hasValue(); iterator.advance())
		keys.add(static_cast<const SDictionaryItemInfo*>(iterator.getValue())->mKey);
	return keys;
}

const SDictionaryItem* CDictionary::getItem(const CString& key) const {
	return mInternals->getItem(key);
}

UInt32 CDictionary::getChangeCount() const {
	return mInternals->getChangeCount();
}

// Typed getters

namespace {

// Relies on the integer type codes lying from kSInt8 to kUInt64 in the declaration; sIsNumber
// likewise starts at kFloat32.
bool sIsInteger(const SDictionaryItem& item) {
	return (item.mType >= SDictionaryItem::kSInt8) && (item.mType <= SDictionaryItem::kUInt64);
}

bool sIsNumber(const SDictionaryItem& item) {
	return (item.mType >= SDictionaryItem::kFloat32) && (item.mType <= SDictionaryItem::kUInt64);
}

// The stored integer at its own width, extended by its own signedness.
UInt64 sExtendedInteger(const SDictionaryItem& item) {
	// Signed values are sign-extended and unsigned ones zero-extended: SInt8 -1 gives all 64 bits
	// set, UInt8 255 gives 255.
	switch (item.mType) {
	case SDictionaryItem::kSInt8:
		return UInt64(SInt64(item.mValue.mSInt8));
	case SDictionaryItem::kSInt16:
		return UInt64(SInt64(item.mValue.mSInt16));
	case SDictionaryItem::kSInt32:
		return UInt64(SInt64(item.mValue.mSInt32));
	case SDictionaryItem::kSInt64:
		return UInt64(item.mValue.mSInt64);
	case SDictionaryItem::kUInt8:
		return item.mValue.mUInt8;
	case SDictionaryItem::kUInt16:
		return item.mValue.mUInt16;
	case SDictionaryItem::kUInt32:
		return item.mValue.mUInt32;
	case SDictionaryItem::kUInt64:
		return item.mValue.mUInt64;
	default:
		return 0;
	}
}

// Unsigned kinds convert from UInt64 directly; the rest go back through SInt64 first, so SInt8 -1
// becomes -1.0 rather than about 1.8e19.
template <typename F>
F sFloatValue(const SDictionaryItem& item) {
	switch (item.mType) {
	case SDictionaryItem::kFloat32:
		return F(item.mValue.mFloat32);
	case SDictionaryItem::kFloat64:
		return F(item.mValue.mFloat64);
	case SDictionaryItem::kUInt8:
	case SDictionaryItem::kUInt16:
	case SDictionaryItem::kUInt32:
	case SDictionaryItem::kUInt64:
		return F(sExtendedInteger(item));
	default:
		return F(SInt64(sExtendedInteger(item)));
	}
}

} // namespace

// Integer items are accepted too, and read true only when the value is exactly 1: 2 gives false,
// and SInt8 -1 extends to all ones and gives false.
bool CDictionary::getBool(const SDictionaryItem& item) {
	if (AssertFailIf((item.mType != SDictionaryItem::kBool) && !sIsInteger(item)))
		return false;
	return (item.mType == SDictionaryItem::kBool) ? item.mValue.mBool : (sExtendedInteger(item) == 1);
}

bool CDictionary::getBool(const CString& key, bool defaultValue) const {
	const SDictionaryItem* item = getItem(key);
	// A missing key answers the default without any assertion; only a present key of the wrong
	// type asserts.
	if ((item == nullptr) || AssertFailIf((item->mType != SDictionaryItem::kBool) && !sIsInteger(*item)))
		return defaultValue;
	return getBool(*item);
}

// The object getters: the held object, else the default (or an empty
// object as the fallback of a failed check).
#define DICTIONARY_OBJECT_GETTER(Name, ResultType, TypeCode, Member, EmptyValue)                                       \
	const ResultType& CDictionary::Name(const SDictionaryItem& item) {                                                 \
		if (AssertFailIf(item.mType != SDictionaryItem::TypeCode))                                                     \
			return EmptyValue;                                                                                         \
		return *item.mValue.Member;                                                                                    \
	}                                                                                                                  \
	const ResultType& CDictionary::Name(const CString& key, const ResultType& defaultValue) const {                    \
		const SDictionaryItem* item = getItem(key);                                                                    \
		if ((item == nullptr) || AssertFailIf(item->mType != SDictionaryItem::TypeCode))                               \
			return defaultValue;                                                                                       \
		return *item->mValue.Member;                                                                                   \
	}

namespace {

// Function-local statics give the failed-check fallbacks a lasting object to return by reference,
// built on first use.
const TArray<CDictionary>& sEmptyArrayOfDictionaries() {
	static const TNArray<CDictionary> sEmpty;
	return sEmpty;
}

const TArray<CString>& sEmptyArrayOfStrings() {
	static const TNArray<CString> sEmpty;
	return sEmpty;
}

} // namespace

// Missing keys answer the caller's default; wrong types assert and also answer the default, while
// the item forms answer a shared empty object.
DICTIONARY_OBJECT_GETTER(getArrayOfDictionaries, TArray<CDictionary>, kArrayOfDictionaries, mArrayOfDictionaries,
                         sEmptyArrayOfDictionaries())
DICTIONARY_OBJECT_GETTER(getArrayOfStrings, TArray<CString>, kArrayOfStrings, mArrayOfStrings, sEmptyArrayOfStrings())
DICTIONARY_OBJECT_GETTER(getData, CData, kData, mData, CData::mEmpty)
DICTIONARY_OBJECT_GETTER(getDictionary, CDictionary, kDictionary, mDictionary, mEmpty)
DICTIONARY_OBJECT_GETTER(getString, CString, kString, mString, CString::mEmpty)
#undef DICTIONARY_OBJECT_GETTER

// The number getters: floats accept every number, integers every integer.
#define DICTIONARY_NUMBER_GETTER(Name, ResultType, IsAccepted, Convert)                                                \
	ResultType CDictionary::Name(const SDictionaryItem& item) {                                                        \
		if (AssertFailIf(!IsAccepted(item)))                                                                           \
			return ResultType(0);                                                                                      \
		return Convert(item);                                                                                          \
	}                                                                                                                  \
	ResultType CDictionary::Name(const CString& key, ResultType defaultValue) const {                                  \
		const SDictionaryItem* item = getItem(key);                                                                    \
		if ((item == nullptr) || AssertFailIf(!IsAccepted(*item)))                                                     \
			return defaultValue;                                                                                       \
		return Convert(*item);                                                                                         \
	}
#define DICTIONARY_INTEGER(ResultType) [](const SDictionaryItem& item) { return ResultType(sExtendedInteger(item)); }

DICTIONARY_NUMBER_GETTER(getFloat32, Float32, sIsNumber, sFloatValue<Float32>)
DICTIONARY_NUMBER_GETTER(getFloat64, Float64, sIsNumber, sFloatValue<Float64>)
DICTIONARY_NUMBER_GETTER(getSInt8, SInt8, sIsInteger, DICTIONARY_INTEGER(SInt8))
DICTIONARY_NUMBER_GETTER(getSInt16, SInt16, sIsInteger, DICTIONARY_INTEGER(SInt16))
DICTIONARY_NUMBER_GETTER(getSInt32, SInt32, sIsInteger, DICTIONARY_INTEGER(SInt32))
DICTIONARY_NUMBER_GETTER(getSInt64, SInt64, sIsInteger, DICTIONARY_INTEGER(SInt64))
DICTIONARY_NUMBER_GETTER(getUInt8, UInt8, sIsInteger, DICTIONARY_INTEGER(UInt8))
DICTIONARY_NUMBER_GETTER(getUInt16, UInt16, sIsInteger, DICTIONARY_INTEGER(UInt16))
DICTIONARY_NUMBER_GETTER(getUInt32, UInt32, sIsInteger, DICTIONARY_INTEGER(UInt32))
DICTIONARY_NUMBER_GETTER(getUInt64, UInt64, sIsInteger, DICTIONARY_INTEGER(UInt64))
#undef DICTIONARY_INTEGER
#undef DICTIONARY_NUMBER_GETTER

CDictionaryItemRef CDictionary::getItemRef(const SDictionaryItem& item) {
	// A wrong type answers null, which cannot be told apart from a stored null reference.
	if (AssertFailIf(item.mType != SDictionaryItem::kItemRef))
		return nullptr;
	return item.mValue.mItemRef;
}

// The keyed form answers an empty optional for a missing key or a wrong type, so a stored null
// reference stays distinguishable.
TOptional<CDictionaryItemRef> CDictionary::getItemRef(const CString& key) const {
	const SDictionaryItem* item = getItem(key);
	if ((item == nullptr) || AssertFailIf(item->mType != SDictionaryItem::kItemRef))
		return {};
	return item->mValue.mItemRef;
}

// Setters

void CDictionary::setItem(const CString& key, const SDictionaryItem& item) {
	// The record that set answers replaces the held one, since copy on write may have made a
	// private copy; the item's ownership passes to the dictionary.
	mInternals = mInternals->set(key, item);
}

CDictionary& CDictionary::set(const CString& key, bool value) {
	// Each setter builds a fresh item with sMake, so object values stored are heap copies the
	// dictionary owns and the caller's value stays its own.
	setItem(key, SDictionaryItem::sMake(value));
	return *this;
}

#define DICTIONARY_SETTER(ValueType)                                                                                   \
	CDictionary& CDictionary::set(const CString& key, ValueType value) {                                               \
		setItem(key, SDictionaryItem::sMake(value));                                                                   \
		return *this;                                                                                                  \
	}
DICTIONARY_SETTER(const TArray<CDictionary>&)
DICTIONARY_SETTER(const TArray<CString>&)
DICTIONARY_SETTER(const CData&)
DICTIONARY_SETTER(const CDictionary&)
DICTIONARY_SETTER(const CString&)
DICTIONARY_SETTER(Float32)
DICTIONARY_SETTER(Float64)
DICTIONARY_SETTER(SInt8)
DICTIONARY_SETTER(SInt16)
DICTIONARY_SETTER(SInt32)
DICTIONARY_SETTER(SInt64)
DICTIONARY_SETTER(UInt8)
DICTIONARY_SETTER(UInt16)
DICTIONARY_SETTER(UInt32)
DICTIONARY_SETTER(UInt64)
#undef DICTIONARY_SETTER

CDictionary& CDictionary::setItemRef(const CString& key, CDictionaryItemRef itemRef) {
	// The reference is stored as given, without the copy proc.
	setItem(key, SDictionaryItem::sMakeItemRef(itemRef));
	return *this;
}

// The caller keeps its item: object values get heap copies here, so the dictionary owns what it
// stores and the caller still disposes its own.
CDictionary& CDictionary::set(const CString& key, const SDictionaryItem& item) {
	// Item references are stored unchanged, as setItemRef does.
	setItem(key, sCopyItem(item, nullptr));
	return *this;
}

CDictionary& CDictionary::remove(const CString& key) {
	// Removing a missing key keeps the same record and makes no copy.
	mInternals = mInternals->remove(key);
	return *this;
}

CDictionary& CDictionary::removeAll() {
	// Clearing an empty dictionary keeps the same record; otherwise every item is disposed.
	mInternals = mInternals->removeAll();
	return *this;
}
