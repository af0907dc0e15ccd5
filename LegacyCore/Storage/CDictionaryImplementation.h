// CDictionaryImplementation: what a CDictionaryX delegates every operation to.
// The platform-backed implementation (kind 'CFDi') keeps its values in a
// platform dictionary and is always writable; archive views (kind 'ArDi')
// answer from an archive and are writable only while it is being written.
#pragma once

#include "PlatformDefinitions.h"
#include "TArray.h"

class CArrayX;
class CData;
class CDictionaryX;
class CNumber;
class CString;

class CDictionaryImplementation {
public:
	virtual ~CDictionaryImplementation() = default;

	virtual UInt32 getCount() const = 0;
	virtual bool containsKey(const CString& key) const = 0;
	// New CString keys, owned by the array.
	virtual TPtrArray<CString*> getKeys() const = 0;
	virtual void removeAllKeys() = 0;
	// The raw values (copies of the pointers; the values are not owned).
	virtual TNArray<const void*> getValues() const = 0;
	// A CDictionaryX value type (kValueTypeBool ... kValueTypeNone).
	virtual UInt32 getValueType(const CString& key) const = 0;
	virtual bool getBool(const CString& key, bool defaultValue) const = 0;
	virtual CArrayX getArray(const CString& key) const = 0;
	virtual CData getData(const CString& key) const = 0;
	virtual CDictionaryX getDictionary(const CString& key) const = 0;
	virtual CNumber getNumber(const CString& key, const CNumber& defaultValue) const = 0;
	virtual CString getString(const CString& key, const CString& defaultValue) const = 0;
	virtual Float32 getFloat32(const CString& key, Float32 defaultValue) const = 0;
	virtual Float64 getFloat64(const CString& key, Float64 defaultValue) const = 0;
	virtual SInt8 getSInt8(const CString& key, SInt8 defaultValue) const = 0;
	virtual SInt16 getSInt16(const CString& key, SInt16 defaultValue) const = 0;
	virtual SInt32 getSInt32(const CString& key, SInt32 defaultValue) const = 0;
	virtual SInt64 getSInt64(const CString& key, SInt64 defaultValue) const = 0;
	virtual UInt8 getUInt8(const CString& key, UInt8 defaultValue) const = 0;
	virtual UInt16 getUInt16(const CString& key, UInt16 defaultValue) const = 0;
	virtual UInt32 getUInt32(const CString& key, UInt32 defaultValue) const = 0;
	virtual UInt64 getUInt64(const CString& key, UInt64 defaultValue) const = 0;
	// The raw value, null when absent.
	virtual const void* getValue(const CString& key) const = 0;
	virtual void removeKey(const CString& key) = 0;
	virtual void set(const CString& key, bool value) = 0;
	virtual void set(const CString& key, const CArrayX& value) = 0;
	virtual void set(const CString& key, const CData& value) = 0;
	virtual void set(const CString& key, const CDictionaryX& value) = 0;
	virtual void set(const CString& key, const CNumber& value) = 0;
	virtual void set(const CString& key, const CString& value) = 0;
	virtual void set(const CString& key, Float32 value) = 0;
	virtual void set(const CString& key, Float64 value) = 0;
	virtual void set(const CString& key, SInt8 value) = 0;
	virtual void set(const CString& key, SInt16 value) = 0;
	virtual void set(const CString& key, SInt32 value) = 0;
	virtual void set(const CString& key, SInt64 value) = 0;
	virtual void set(const CString& key, UInt8 value) = 0;
	virtual void set(const CString& key, UInt16 value) = 0;
	virtual void set(const CString& key, UInt32 value) = 0;
	virtual void set(const CString& key, UInt64 value) = 0;
	virtual void setValue(const CString& key, const void* value) = 0;
	// Copies all pairs of an implementation of the same kind.
	virtual void addFrom(const CDictionaryImplementation& other) = 0;
	virtual UInt32 getKind() const = 0;
	virtual CDictionaryImplementation* copy() const = 0;
	virtual bool isWritable() const = 0;
};
