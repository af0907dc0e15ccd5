// CDictionaryCFImplementation (kind 'CFDi'): the dictionary implementation
// backed by a platform dictionary; always writable. Keys are platform texts;
// values are platform objects held by reference, so a stored platform-backed
// array or dictionary is shared, not copied.
#pragma once

#include "CDictionaryImplementation.h"
#include "Object.h"

namespace Platform {
class Dictionary;
class MutableDictionary;
} // namespace Platform

class CDictionaryCFImplementationInternals;

class CDictionaryCFImplementation : public CDictionaryImplementation {
public:
	static constexpr UInt32 kKind = sFourCharCode("CFDi");
	// Property list data that does not parse (or is not a dictionary).
	static constexpr UInt64 kParseError = sMakeError(sFourCharCode("CoFo"), SInt32(3840));

	// An empty typed store.
	explicit CDictionaryCFImplementation(UInt32 capacity = 0);
	// A shallow mutable copy of the platform dictionary with the typed flag;
	// null gives an empty typed store.
	CDictionaryCFImplementation(const Platform::Dictionary* dictionary, bool typed);
	// Parses property list data (XML or binary). Failure is reported and
	// leaves an empty store.
	explicit CDictionaryCFImplementation(const CData& data);
	~CDictionaryCFImplementation() override;

	CDictionaryCFImplementation(const CDictionaryCFImplementation&) = delete;
	CDictionaryCFImplementation& operator=(const CDictionaryCFImplementation&) = delete;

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
	bool isWritable() const override { return true; }

	bool isTyped() const;
	// The store, not retained for the caller.
	const Platform::Dictionary* getCFDictionaryRef() const;

	// A new platform dictionary with the dictionary's contents converted by
	// their value types (nested arrays and dictionaries converted the same
	// way; values of other kinds skipped). Used for dictionaries that have no
	// platform dictionary (archive views).
	static Platform::Ref<Platform::MutableDictionary> makePlatformDictionary(const CDictionaryX& dictionary);

private:
	void setObject(const CString& key, Platform::Ref<const Platform::Object> value);

	CDictionaryCFImplementationInternals* mInternals;
};
