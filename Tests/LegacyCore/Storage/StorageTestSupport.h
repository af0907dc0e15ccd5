// Helpers of the storage tests: catching the internal check and error
// reports, and read-only container implementations that stand in for archive
// views (another kind, no platform store, refusing changes).
#pragma once

#include "CArrayCFImplementation.h"
#include "CArrayX.h"
#include "CDictionaryCFImplementation.h"
#include "CDictionaryX.h"
#include "CErrors.h"

#include <csignal>
#include <memory>

// While alive, the internal check returns (its fallback runs) and is counted;
// error reports are counted too.
class CCheckCatcher {
public:
	// Swaps in the counting SIGABRT handler, resets the shared check count and records the error
	// baseline; a catcher made inside another resets the count the outer one reads.
	CCheckCatcher();
	// Puts back the SIGABRT handler that was in place at construction.
	~CCheckCatcher();

	// Checks counted since the latest catcher was constructed; the count is shared by all live
	// catchers.
	int getCheckCount() const;
	int getErrorCount() const;

private:
	// Handler returned by std::signal at construction.
	void (*mPreviousHandler)(int);
	// Process-wide error count at construction, subtracted from later readings.
	int mFirstErrorCount;
};

// A read-only dictionary implementation of its own kind, answering from a
// platform-backed copy of the given dictionary.
class CReadOnlyDictionaryImplementation : public CDictionaryImplementation {
public:
	// Returned by getKind, so this view reports a kind value of its own and not its store's.
	static constexpr UInt32 kKind = sFourCharCode("TeRD");

	// Builds mStore as a CDictionaryCFImplementation over the platform dictionary reference of
	// contents.
	explicit CReadOnlyDictionaryImplementation(const CDictionaryX& contents);

	// Plain reads, such as count, keys, value types and scalar values with their defaults, go
	// straight to mStore.
	UInt32 getCount() const override { return mStore->getCount(); }
	bool containsKey(const CString& key) const override { return mStore->containsKey(key); }
	TPtrArray<CString*> getKeys() const override { return mStore->getKeys(); }
	// This and every removal, set overload, setValue and addFrom below end in
	// AssertFailUnimplemented and never touch mStore.
	void removeAllKeys() override { AssertFailUnimplemented(); }
	TNArray<const void*> getValues() const override { return TNArray<const void*>(); }
	UInt32 getValueType(const CString& key) const override { return mStore->getValueType(key); }
	bool getBool(const CString& key, bool value) const override { return mStore->getBool(key, value); }
	// Unlike the scalar reads, nested arrays and dictionaries come back wrapped again, so every
	// level stays read-only.
	CArrayX getArray(const CString& key) const override;
	CData getData(const CString& key) const override { return mStore->getData(key); }
	CDictionaryX getDictionary(const CString& key) const override;
	CNumber getNumber(const CString& key, const CNumber& value) const override { return mStore->getNumber(key, value); }
	CString getString(const CString& key, const CString& value) const override { return mStore->getString(key, value); }
	Float32 getFloat32(const CString& key, Float32 value) const override { return mStore->getFloat32(key, value); }
	Float64 getFloat64(const CString& key, Float64 value) const override { return mStore->getFloat64(key, value); }
	SInt8 getSInt8(const CString& key, SInt8 value) const override { return mStore->getSInt8(key, value); }
	SInt16 getSInt16(const CString& key, SInt16 value) const override { return mStore->getSInt16(key, value); }
	SInt32 getSInt32(const CString& key, SInt32 value) const override { return mStore->getSInt32(key, value); }
	SInt64 getSInt64(const CString& key, SInt64 value) const override { return mStore->getSInt64(key, value); }
	UInt8 getUInt8(const CString& key, UInt8 value) const override { return mStore->getUInt8(key, value); }
	UInt16 getUInt16(const CString& key, UInt16 value) const override { return mStore->getUInt16(key, value); }
	UInt32 getUInt32(const CString& key, UInt32 value) const override { return mStore->getUInt32(key, value); }
	UInt64 getUInt64(const CString& key, UInt64 value) const override { return mStore->getUInt64(key, value); }
	const void* getValue(const CString&) const override { return nullptr; }
	void removeKey(const CString&) override { AssertFailUnimplemented(); }
	void set(const CString&, bool) override { AssertFailUnimplemented(); }
	void set(const CString&, const CArrayX&) override { AssertFailUnimplemented(); }
	void set(const CString&, const CData&) override { AssertFailUnimplemented(); }
	void set(const CString&, const CDictionaryX&) override { AssertFailUnimplemented(); }
	void set(const CString&, const CNumber&) override { AssertFailUnimplemented(); }
	void set(const CString&, const CString&) override { AssertFailUnimplemented(); }
	void set(const CString&, Float32) override { AssertFailUnimplemented(); }
	void set(const CString&, Float64) override { AssertFailUnimplemented(); }
	void set(const CString&, SInt8) override { AssertFailUnimplemented(); }
	void set(const CString&, SInt16) override { AssertFailUnimplemented(); }
	void set(const CString&, SInt32) override { AssertFailUnimplemented(); }
	void set(const CString&, SInt64) override { AssertFailUnimplemented(); }
	void set(const CString&, UInt8) override { AssertFailUnimplemented(); }
	void set(const CString&, UInt16) override { AssertFailUnimplemented(); }
	void set(const CString&, UInt32) override { AssertFailUnimplemented(); }
	void set(const CString&, UInt64) override { AssertFailUnimplemented(); }
	void setValue(const CString&, const void*) override { AssertFailUnimplemented(); }
	void addFrom(const CDictionaryImplementation&) override { AssertFailUnimplemented(); }
	UInt32 getKind() const override { return kKind; }
	// The copy shares the same store through the shared_ptr.
	CDictionaryImplementation* copy() const override;
	// Answers false, matching the refusal of every mutator above.
	bool isWritable() const override { return false; }

private:
	// Assigned only in the constructor and shared by a view and all its copies.
	std::shared_ptr<CDictionaryCFImplementation> mStore;
};

// A read-only array implementation of its own kind over a platform-backed
// copy of the given array.
class CReadOnlyArrayImplementation : public CArrayImplementation {
public:
	// Returned by getKind, so this array view also reports a kind of its own.
	static constexpr UInt32 kKind = sFourCharCode("TeRA");

	// Builds mStore as a CArrayCFImplementation over the platform array reference of contents,
	// giving it the address of mElementType.
	explicit CReadOnlyArrayImplementation(const CArrayX& contents);

	// Every addition, insertion, replacement, removal and sort ends in AssertFailUnimplemented; so
	// does apply, although it only reads.
	void add(const void*) override { AssertFailUnimplemented(); }
	void addData(const CData&) override { AssertFailUnimplemented(); }
	void addDictionary(const CDictionaryX&) override { AssertFailUnimplemented(); }
	void addNumber(const CNumber&) override { AssertFailUnimplemented(); }
	void addString(const CString&) override { AssertFailUnimplemented(); }
	bool contains(const void*) const override { return false; }
	CArrayX getArrayAtIndex(UInt32 index) const override;
	// Data, number and string elements forward to mStore; nested arrays and dictionaries are
	// wrapped again as read-only views.
	CData getDataAtIndex(UInt32 index) const override { return mStore->getDataAtIndex(index); }
	CDictionaryX getDictionaryAtIndex(UInt32 index) const override;
	CNumber getNumberAtIndex(UInt32 index) const override { return mStore->getNumberAtIndex(index); }
	CString getStringAtIndex(UInt32 index) const override { return mStore->getStringAtIndex(index); }
	UInt32 getIndexOf(const void*) const override { return CArrayX::kNotFound; }
	const void* getItemAt(UInt32) const override { return nullptr; }
	UInt32 getCount() const override { return mStore->getCount(); }
	void insertAtIndex(const void*, UInt32) override { AssertFailUnimplemented(); }
	void setAtIndex(const void*, UInt32) override { AssertFailUnimplemented(); }
	void setAtIndex(const CData&, UInt32) override { AssertFailUnimplemented(); }
	void setAtIndex(const CDictionaryX&, UInt32) override { AssertFailUnimplemented(); }
	void setAtIndex(const CNumber&, UInt32) override { AssertFailUnimplemented(); }
	void setAtIndex(const CString&, UInt32) override { AssertFailUnimplemented(); }
	void removeAtIndex(UInt32) override { AssertFailUnimplemented(); }
	void removeAll() override { AssertFailUnimplemented(); }
	void apply(CArrayXApplyProc, void*) const override { AssertFailUnimplemented(); }
	void sort(CArrayXCompareProc, void*) override { AssertFailUnimplemented(); }
	void sortCDictionaryArray(const CString&) override { AssertFailUnimplemented(); }
	UInt32 getKind() const override { return kKind; }
	// The copy shares mStore and takes mElementType as it stands.
	CArrayImplementation* copy() const override { return new CReadOnlyArrayImplementation(*this); }
	void addArray(const CArrayImplementation&) override { AssertFailUnimplemented(); }
	void setAtIndex(const CArrayImplementation&, UInt32) override { AssertFailUnimplemented(); }
	void addFrom(const CArrayImplementation&) override { AssertFailUnimplemented(); }

	// Not part of CArrayImplementation; sMakeReadOnlyArray reads it to build the CArrayX around
	// this implementation.
	UInt32 getElementType() const { return mElementType; }

private:
	// Assigned only in the constructor and shared by a view and its copies.
	std::shared_ptr<CArrayCFImplementation> mStore;
	// Stays none unless the store writes through the address it was given.
	UInt32 mElementType = CArrayX::kElementTypeNone;
};

// A dictionary or array over a read-only view of a platform-backed copy of
// the contents; nested containers are read-only views too.
CDictionaryX sMakeReadOnlyDictionary(const CDictionaryX& contents);
// Passes CArrayX the element type the implementation holds right after construction, along with
// the implementation.
CArrayX sMakeReadOnlyArray(const CArrayX& contents);
