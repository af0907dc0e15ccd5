// CDictionaryX: the string-keyed dictionary of the older containers. It holds
// nothing itself: every operation goes to its CDictionaryImplementation
// (platform-backed or an archive view). Every change made through it first
// makes the dictionary writable, which turns a read-only view into a
// platform-backed copy.
#pragma once

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryImplementation.h"
#include "CNumber.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

namespace Platform {
class Dictionary;
}

class CDictionaryX {
public:
	enum : UInt32 {
		kValueTypeBool = 0,
		kValueTypeArray = 1,
		kValueTypeData = 2,
		kValueTypeDictionary = 3,
		kValueTypeNumber = 4,
		// Also any other kind of value (a date, for example).
		kValueTypeString = 5,
		kValueTypeNone = 6,
	};

	// A platform-backed dictionary (capacity 0: no limit).
	explicit CDictionaryX(UInt32 capacity = 0);
	// Parses property list data (XML or binary) whose top level is a
	// dictionary. Data that does not parse is reported and gives an empty
	// dictionary.
	explicit CDictionaryX(const CData& data);
	// Takes ownership of the implementation (archive views are wrapped so).
	explicit CDictionaryX(CDictionaryImplementation* implementation);
	// A platform-backed dictionary over a shallow mutable copy of the platform
	// dictionary (nested containers stay shared); null gives an empty one.
	explicit CDictionaryX(const Platform::Dictionary* dictionary);
	CDictionaryX(const CDictionaryX& other);
	virtual ~CDictionaryX();

	CDictionaryX& operator=(const CDictionaryX& other);

	CDictionaryImplementation* getImplementation() const;

	UInt32 getCount() const;
	bool containsKey(const CString& key) const;
	TPtrArray<CString*> getKeys() const;
	TNArray<const void*> getValues() const;
	UInt32 getValueType(const CString& key) const;
	// A value of another type than the reader's, as from a damaged preference
	// file, reads as the default (or an empty value) with a warning; getBool
	// alone reads false for any present value but the true boolean.
	bool getBool(const CString& key, bool defaultValue = false) const;
	CArrayX getArray(const CString& key) const;
	CData getData(const CString& key) const;
	CDictionaryX getDictionary(const CString& key) const;
	CNumber getNumber(const CString& key, const CNumber& defaultValue = CNumber::mZero) const;
	CString getString(const CString& key, const CString& defaultValue = CString::mEmpty) const;
	Float32 getFloat32(const CString& key, Float32 defaultValue = 0.0f) const;
	Float64 getFloat64(const CString& key, Float64 defaultValue = 0.0) const;
	SInt8 getSInt8(const CString& key, SInt8 defaultValue = 0) const;
	SInt16 getSInt16(const CString& key, SInt16 defaultValue = 0) const;
	SInt32 getSInt32(const CString& key, SInt32 defaultValue = 0) const;
	SInt64 getSInt64(const CString& key, SInt64 defaultValue = 0) const;
	UInt8 getUInt8(const CString& key, UInt8 defaultValue = 0) const;
	UInt16 getUInt16(const CString& key, UInt16 defaultValue = 0) const;
	UInt32 getUInt32(const CString& key, UInt32 defaultValue = 0) const;
	UInt64 getUInt64(const CString& key, UInt64 defaultValue = 0) const;
	// The raw value (a platform object for platform-backed dictionaries), null
	// when absent.
	const void* getValue(const CString& key) const;
	void getValue(const CString& key, Float32& value, Float32 defaultValue) const;
	void getValue(const CString& key, Float64& value, Float64 defaultValue) const;
	void getValue(const CString& key, SInt8& value, SInt8 defaultValue) const;
	void getValue(const CString& key, SInt16& value, SInt16 defaultValue) const;
	void getValue(const CString& key, SInt32& value, SInt32 defaultValue) const;
	void getValue(const CString& key, SInt64& value, SInt64 defaultValue) const;
	void getValue(const CString& key, UInt8& value, UInt8 defaultValue) const;
	void getValue(const CString& key, UInt16& value, UInt16 defaultValue) const;
	void getValue(const CString& key, UInt32& value, UInt32 defaultValue) const;
	void getValue(const CString& key, UInt64& value, UInt64 defaultValue) const;

	void set(const CString& key, bool value);
	void set(const CString& key, const CArrayX& value);
	void set(const CString& key, const CData& value);
	void set(const CString& key, const CDictionaryX& value);
	void set(const CString& key, const CNumber& value);
	void set(const CString& key, const CString& value);
	// Keeps a text literal from choosing the bool form.
	void set(const CString& key, const char* value) { set(key, CString(value)); }
	void set(const CString& key, Float32 value);
	void set(const CString& key, Float64 value);
	void set(const CString& key, SInt8 value);
	void set(const CString& key, SInt16 value);
	void set(const CString& key, SInt32 value);
	void set(const CString& key, SInt64 value);
	void set(const CString& key, UInt8 value);
	void set(const CString& key, UInt16 value);
	void set(const CString& key, UInt32 value);
	void set(const CString& key, UInt64 value);
	// The value must be a platform object (const Platform::Object*).
	void setValue(const CString& key, const void* value);
	void removeKey(const CString& key);
	void removeAll();

	// Replaces an implementation that refuses changes by a platform-backed
	// copy of all its values.
	void makeWritable();
	// Copies one key's value from other by its type; nothing when other has
	// none.
	void copyValueFrom(const CString& key, const CDictionaryX& other);
	void addFrom(const CDictionaryX& other);
	// The objects a binary property list needs for the contents: 2 per key,
	// plus the deep counts of array values and the object counts of
	// dictionary values.
	UInt32 getObjectCount() const;
	// Format 0: the whole dictionary as one binary property list
	// ("bplist00"); any other format gives an empty CData. Keys are written
	// once each, values never shared; values of no known type and the elements
	// of arrays of element type none are left out. Only reads the dictionary.
	CData getAsBinaryPropertyList(UInt32 format) const;

	bool operator==(const CDictionaryX& other) const;
	bool operator!=(const CDictionaryX& other) const { return !(*this == other); }

	// The platform dictionary of a platform-backed implementation, not
	// retained for the caller (nested containers share it); null for archive
	// views.
	const Platform::Dictionary* getCFDictionaryRef() const;

	// The shared empty dictionary; only read.
	static const CDictionaryX mEmpty;

private:
	CDictionaryImplementation* mImplementation;
};
