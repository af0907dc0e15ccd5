// CArrayX: the ordered array of the older containers. It holds no items
// itself: every operation goes to its CArrayImplementation (platform-backed or
// an archive view). It also knows the element type of its items, so that
// typed access is checked.
//
// Raw items are untyped pointers; in an array of a typed element type (and in
// any array that came from a platform array) they are platform objects
// (const Platform::Object*).
//
// CDictionaryX.h includes this header; include it for the dictionary readers.
#pragma once

#include "CArrayImplementation.h"
#include "CData.h"
#include "CNumber.h"
#include "CString.h"
#include "PlatformDefinitions.h"

namespace Platform {
class Array;
}

class CArrayInternalsX;

class CArrayX {
public:
	enum : UInt32 {
		kElementTypeNone = 0,
		kElementTypeArray = 1,
		kElementTypeData = 2,
		kElementTypeDictionary = 3,
		kElementTypeNumber = 4,
		kElementTypeString = 5,
	};
	// Returned by getIndexOf for an absent item.
	static constexpr UInt32 kNotFound = 0xFFFFFFFF;

	// A platform-backed array (capacity 0: no limit), element type none, sorted.
	explicit CArrayX(UInt32 capacity = 0);
	// Takes ownership of the implementation; not sorted.
	CArrayX(CArrayImplementation* implementation, UInt32 elementType);
	CArrayX(const CArrayX& other);
	virtual ~CArrayX();

	CArrayX& operator=(const CArrayX& other);

	UInt32 getCount() const;
	UInt32 getElementType() const;
	bool isSorted() const;
	CArrayImplementation* getImplementation() const;

	void add(const void* item, bool unique = false);
	void addFrom(const CArrayX& other, bool removeDuplicates = false);
	// Of n identical items (the same pointer), the last one remains.
	void removeDuplicates();
	const void* getItemAt(UInt32 index) const;
	bool contains(const void* item) const;
	CArrayX getArrayAtIndex(UInt32 index) const;
	CData getDataAtIndex(UInt32 index) const;
	CDictionaryX getDictionaryAtIndex(UInt32 index) const;
	CNumber getNumberAtIndex(UInt32 index) const;
	CString getStringAtIndex(UInt32 index) const;
	// kNotFound when absent.
	UInt32 getIndexOf(const void* item) const;
	// Null for an empty array.
	const void* getLastItem() const;
	// The count plus the deep counts of element arrays and the object counts
	// of element dictionaries.
	UInt32 getDeepCount() const;

	void insertAtIndex(const void* item, UInt32 index);
	void setAtIndex(const void* item, UInt32 index);
	void setAtIndex(const CArrayX& array, UInt32 index);
	void setAtIndex(const CData& data, UInt32 index);
	void setAtIndex(const CDictionaryX& dictionary, UInt32 index);
	void setAtIndex(const CNumber& number, UInt32 index);
	void setAtIndex(const CString& string, UInt32 index);
	void remove(const void* item);
	void removeAtIndex(UInt32 index);
	void removeFrom(const CArrayX& other);
	void removeAll();
	void apply(CArrayXApplyProc proc, void* context) const;
	void sort(CArrayXCompareProc proc, void* context);
	// Dictionary elements in ascending literal order of their string under
	// the key ("B" before "a"); a missing value sorts as the empty string.
	void sortCDictionaryArray(const CString& key);

	// Same count and the very same raw items, index by index.
	bool operator==(const CArrayX& other) const;
	bool operator!=(const CArrayX& other) const { return !(*this == other); }

	CArrayX& operator+=(const CArrayX& array);
	CArrayX& operator+=(const CData& data);
	CArrayX& operator+=(const CDictionaryX& dictionary);
	CArrayX& operator+=(const CNumber& number);
	CArrayX& operator+=(const CString& string);

	// The platform array of a platform-backed implementation, not retained
	// for the caller (nested containers share it); null for archive views and
	// for arrays of untyped pointers.
	const Platform::Array* getCFArrayRef() const;

private:
	CArrayInternalsX* mInternals;
};
