// CArrayImplementation: what a CArrayX delegates every operation to. The
// platform-backed implementation (kind 'CFAr') keeps its items in a platform
// array; archive views (kind 'ArAr') read or write an array object of an
// archive. Operations taking another implementation are only called with one
// of the same kind, so that two implementations of a kind can exchange their
// stores directly.
#pragma once

#include "PlatformDefinitions.h"

class CArrayX;
class CData;
class CDictionaryX;
class CNumber;
class CString;

using CArrayXApplyProc = void (*)(const void* item, void* context);
using CArrayXCompareProc = SInt32 (*)(const void* item1, const void* item2, void* context);

class CArrayImplementation {
public:
	virtual ~CArrayImplementation() = default;

	virtual void add(const void* item) = 0;
	virtual void addData(const CData& data) = 0;
	virtual void addDictionary(const CDictionaryX& dictionary) = 0;
	virtual void addNumber(const CNumber& number) = 0;
	virtual void addString(const CString& string) = 0;
	virtual bool contains(const void* item) const = 0;
	virtual CArrayX getArrayAtIndex(UInt32 index) const = 0;
	virtual CData getDataAtIndex(UInt32 index) const = 0;
	virtual CDictionaryX getDictionaryAtIndex(UInt32 index) const = 0;
	virtual CNumber getNumberAtIndex(UInt32 index) const = 0;
	virtual CString getStringAtIndex(UInt32 index) const = 0;
	// 0xFFFFFFFF when absent.
	virtual UInt32 getIndexOf(const void* item) const = 0;
	virtual const void* getItemAt(UInt32 index) const = 0;
	virtual UInt32 getCount() const = 0;
	virtual void insertAtIndex(const void* item, UInt32 index) = 0;
	virtual void setAtIndex(const void* item, UInt32 index) = 0;
	virtual void setAtIndex(const CData& data, UInt32 index) = 0;
	virtual void setAtIndex(const CDictionaryX& dictionary, UInt32 index) = 0;
	virtual void setAtIndex(const CNumber& number, UInt32 index) = 0;
	virtual void setAtIndex(const CString& string, UInt32 index) = 0;
	virtual void removeAtIndex(UInt32 index) = 0;
	virtual void removeAll() = 0;
	virtual void apply(CArrayXApplyProc proc, void* context) const = 0;
	virtual void sort(CArrayXCompareProc proc, void* context) = 0;
	// Ascending by the string under the key, literally (case-sensitive); a
	// missing value sorts as the empty string.
	virtual void sortCDictionaryArray(const CString& key) = 0;
	virtual UInt32 getKind() const = 0;
	virtual CArrayImplementation* copy() const = 0;
	// Appends the other's array as one element.
	virtual void addArray(const CArrayImplementation& other) = 0;
	virtual void setAtIndex(const CArrayImplementation& other, UInt32 index) = 0;
	// Appends all of the other's items.
	virtual void addFrom(const CArrayImplementation& other) = 0;
};
