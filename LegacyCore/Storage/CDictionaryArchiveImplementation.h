// CDictionaryArchiveImplementation: a dictionary view of an archive (kind
// 'ArDi').
//
// Read role: answers each query from the bytes of one dictionary object,
// decoding only the value asked for; it refuses changes (isWritable is false,
// so a CDictionaryX over it turns into a platform-backed copy first).
// Write role: every setter writes the key's string object and the value's
// objects into the archive at once and keeps only the two object indexes;
// the view itself then answers as empty.
//
// A view points into its archive: it is valid only while the CArchive lives.
#pragma once

#include "CDictionaryImplementation.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CArchiveInternals;

class CDictionaryArchiveImplementation : public CDictionaryImplementation {
public:
	static constexpr UInt32 kKind = sFourCharCode("ArDi");

	// An empty view in the archive's role.
	explicit CDictionaryArchiveImplementation(CArchiveInternals& archive);

	// Read role: takes the entries of the dictionary object (already checked
	// by the archive's open). Another object leaves the view empty.
	void fill(UInt64 objectIndex);

	bool isBoundTo(const CArchiveInternals& archive) const { return mArchive == &archive; }
	bool isWriteView() const;
	const std::vector<UInt8>& getKeyReferences() const { return mKeyReferences; }
	const std::vector<UInt8>& getValueReferences() const { return mValueReferences; }
	// Write role: sets every entry of any dictionary implementation, value by
	// value in the order of its keys; values of no known type are left out.
	void addEntriesFrom(const CDictionaryImplementation& other);

	UInt32 getCount() const override;
	bool containsKey(const CString& key) const override;
	TPtrArray<CString*> getKeys() const override;
	void removeAllKeys() override;
	TNArray<const void*> getValues() const override;
	UInt32 getValueType(const CString& key) const override;
	bool getBool(const CString& key, bool defaultValue) const override;
	CArrayX getArray(const CString& key) const override;
	CData getData(const CString& key) const override;
	CDictionaryX getDictionary(const CString& key) const override;
	CNumber getNumber(const CString& key, const CNumber& defaultValue) const override;
	CString getString(const CString& key, const CString& defaultValue) const override;
	Float32 getFloat32(const CString& key, Float32 defaultValue) const override;
	Float64 getFloat64(const CString& key, Float64 defaultValue) const override;
	SInt8 getSInt8(const CString& key, SInt8 defaultValue) const override;
	SInt16 getSInt16(const CString& key, SInt16 defaultValue) const override;
	SInt32 getSInt32(const CString& key, SInt32 defaultValue) const override;
	SInt64 getSInt64(const CString& key, SInt64 defaultValue) const override;
	UInt8 getUInt8(const CString& key, UInt8 defaultValue) const override;
	UInt16 getUInt16(const CString& key, UInt16 defaultValue) const override;
	UInt32 getUInt32(const CString& key, UInt32 defaultValue) const override;
	UInt64 getUInt64(const CString& key, UInt64 defaultValue) const override;
	const void* getValue(const CString& key) const override;
	void removeKey(const CString& key) override;
	void set(const CString& key, bool value) override;
	void set(const CString& key, const CArrayX& value) override;
	void set(const CString& key, const CData& value) override;
	void set(const CString& key, const CDictionaryX& value) override;
	void set(const CString& key, const CNumber& value) override;
	void set(const CString& key, const CString& value) override;
	void set(const CString& key, Float32 value) override;
	void set(const CString& key, Float64 value) override;
	void set(const CString& key, SInt8 value) override;
	void set(const CString& key, SInt16 value) override;
	void set(const CString& key, SInt32 value) override;
	void set(const CString& key, SInt64 value) override;
	void set(const CString& key, UInt8 value) override;
	void set(const CString& key, UInt16 value) override;
	void set(const CString& key, UInt32 value) override;
	void set(const CString& key, UInt64 value) override;
	void setValue(const CString& key, const void* value) override;
	void addFrom(const CDictionaryImplementation& other) override;
	UInt32 getKind() const override { return kKind; }
	CDictionaryImplementation* copy() const override;
	bool isWritable() const override;

private:
	// Read role: the object indexes of each entry's key and value, and the
	// index of the entries by key, so that a lookup costs the same in a
	// dictionary of any size and whole-dictionary operations (copies,
	// writing) stay linear. Shared by copies, never changed once filled.
	struct SEntries {
		std::vector<UInt64> mKeys;
		std::vector<UInt64> mValues;
		// The first entry for each lookup form of a key (sLookupForm).
		std::unordered_map<std::u16string, UInt32> mSlots;
	};

	bool find(const CString& key, UInt64& valueIndex) const;
	// Write role: writes the key and the value (by writeValue) and records
	// both indexes when both were written.
	void addEntry(const CString& key, const std::function<UInt64(UInt64& index)>& writeValue);

	CArchiveInternals* mArchive;
	std::vector<UInt8> mKeyReferences;
	std::vector<UInt8> mValueReferences;
	std::shared_ptr<const SEntries> mEntries;
};
