// CDictionary: text keys to typed values, the program's common record format.
// A value type: copies share the internals, and the first change through a
// shared copy takes a private copy. The internals are either a hash table of
// 16 fixed buckets or a read-only dictionary answered by procs.
#pragma once

#include "CData.h"
#include "CEquatable.h"
#include "CSet.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"
#include "TOptional.h"

#include <type_traits>

class CDictionary;
class CDictionaryInternals;

using CDictionaryItemRef = void*;
using CDictionaryItemCopyProc = CDictionaryItemRef (*)(CDictionaryItemRef itemRef);
using CDictionaryItemDisposeProc = void (*)(CDictionaryItemRef itemRef);
using CDictionaryItemIsEqualProc = bool (*)(CDictionaryItemRef itemRef1, CDictionaryItemRef itemRef2);

// One value: its type and an 8-byte slot. Object values (types 1 to 5) are
// heap objects owned by whoever holds the item (the dictionary, or the
// provider of a procs dictionary).
struct SDictionaryItem {
	enum Type : UInt32 {
		kBool = 0,
		kArrayOfDictionaries = 1,
		kArrayOfStrings = 2,
		kData = 3,
		kDictionary = 4,
		kString = 5,
		kFloat32 = 6,
		kFloat64 = 7,
		kSInt8 = 8,
		kSInt16 = 9,
		kSInt32 = 10,
		kSInt64 = 11,
		kUInt8 = 12,
		kUInt16 = 13,
		kUInt32 = 14,
		kUInt64 = 15,
		kItemRef = 16,
	};
	union Value {
		bool mBool;
		TArray<CDictionary>* mArrayOfDictionaries;
		TArray<CString>* mArrayOfStrings;
		CData* mData;
		CDictionary* mDictionary;
		CString* mString;
		Float32 mFloat32;
		Float64 mFloat64;
		SInt8 mSInt8;
		SInt16 mSInt16;
		SInt32 mSInt32;
		SInt64 mSInt64;
		UInt8 mUInt8;
		UInt16 mUInt16;
		UInt32 mUInt32;
		UInt64 mUInt64;
		CDictionaryItemRef mItemRef;
	};

	Type mType = kBool;
	Value mValue{.mUInt64 = 0};

	// Items whose object values are new heap objects sharing the given
	// contents; the holder disposes them with sDispose.
	static SDictionaryItem sMake(bool value);
	static SDictionaryItem sMake(const TArray<CDictionary>& value);
	static SDictionaryItem sMake(const TArray<CString>& value);
	static SDictionaryItem sMake(const CData& value);
	static SDictionaryItem sMake(const CDictionary& value);
	static SDictionaryItem sMake(const CString& value);
	static SDictionaryItem sMake(Float32 value);
	static SDictionaryItem sMake(Float64 value);
	static SDictionaryItem sMake(SInt8 value);
	static SDictionaryItem sMake(SInt16 value);
	static SDictionaryItem sMake(SInt32 value);
	static SDictionaryItem sMake(SInt64 value);
	static SDictionaryItem sMake(UInt8 value);
	static SDictionaryItem sMake(UInt16 value);
	static SDictionaryItem sMake(UInt32 value);
	static SDictionaryItem sMake(UInt64 value);
	static SDictionaryItem sMakeItemRef(CDictionaryItemRef itemRef);
	// Deletes the held object of types 1 to 5; calls the dispose proc (if any)
	// for type 16.
	static void sDispose(SDictionaryItem& item, CDictionaryItemDisposeProc disposeProc = nullptr);
};

// The key and item of one entry, as an iterator yields them.
struct SDictionaryItemInfo {
	CString mKey;
	SDictionaryItem mItem;
};

// A read-only dictionary answered by procs. The item a get-item proc returns
// stays owned by the provider and must live as long as the dictionary; the
// dispose proc is called with the user data when the last copy goes.
struct SDictionaryProcsInfo {
	using GetCountProc = UInt32 (*)(void* userData);
	using GetItemProc = const SDictionaryItem* (*)(const CString& key, void* userData);
	using DisposeUserDataProc = void (*)(void* userData);

	GetCountProc mGetCountProc = nullptr;
	GetItemProc mGetItemProc = nullptr;
	DisposeUserDataProc mDisposeUserDataProc = nullptr;
	void* mUserData = nullptr;
};

class CDictionary : public CEquatable {
public:
	CDictionary(CDictionaryItemCopyProc itemCopyProc = nullptr, CDictionaryItemDisposeProc itemDisposeProc = nullptr,
	            CDictionaryItemIsEqualProc itemIsEqualProc = nullptr);
	explicit CDictionary(const SDictionaryProcsInfo& procsInfo);
	CDictionary(const CDictionary& other);
	~CDictionary() override;

	CDictionary& operator=(const CDictionary& other);

	bool equals(const CEquatable& other) const override;
	bool operator==(const CDictionary& other) const { return equals(other); }
	bool operator!=(const CDictionary& other) const { return !equals(other); }

	UInt32 getCount() const;
	bool isEmpty() const { return getCount() == 0; }
	bool containsKey(const CString& key) const;
	// Over SDictionaryItemInfo records (the current value points at one).
	// Adding or removing a key while iterating fails the next advance.
	TIterator getIterator() const;
	// An owning set of copies of the keys, in iteration order.
	TSet<CString> getKeys() const;
	// The key's item, or null.
	const SDictionaryItem* getItem(const CString& key) const;

	// Typed getters: the default when the key is absent; an item of a type the
	// getter does not accept fails the internal check.
	bool getBool(const CString& key, bool defaultValue = false) const;
	const TArray<CDictionary>& getArrayOfDictionaries(const CString& key,
	                                                  const TArray<CDictionary>& defaultValue) const;
	const TArray<CString>& getArrayOfStrings(const CString& key, const TArray<CString>& defaultValue) const;
	const CData& getData(const CString& key, const CData& defaultValue = CData::mEmpty) const;
	const CDictionary& getDictionary(const CString& key, const CDictionary& defaultValue = mEmpty) const;
	const CString& getString(const CString& key, const CString& defaultValue = CString::mEmpty) const;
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
	TOptional<CDictionaryItemRef> getItemRef(const CString& key) const;

	// The same rules for an item met while iterating.
	static bool getBool(const SDictionaryItem& item);
	static const TArray<CDictionary>& getArrayOfDictionaries(const SDictionaryItem& item);
	static const TArray<CString>& getArrayOfStrings(const SDictionaryItem& item);
	static const CData& getData(const SDictionaryItem& item);
	static const CDictionary& getDictionary(const SDictionaryItem& item);
	static const CString& getString(const SDictionaryItem& item);
	static Float32 getFloat32(const SDictionaryItem& item);
	static Float64 getFloat64(const SDictionaryItem& item);
	static SInt8 getSInt8(const SDictionaryItem& item);
	static SInt16 getSInt16(const SDictionaryItem& item);
	static SInt32 getSInt32(const SDictionaryItem& item);
	static SInt64 getSInt64(const SDictionaryItem& item);
	static UInt8 getUInt8(const SDictionaryItem& item);
	static UInt16 getUInt16(const SDictionaryItem& item);
	static UInt32 getUInt32(const SDictionaryItem& item);
	static UInt64 getUInt64(const SDictionaryItem& item);
	static CDictionaryItemRef getItemRef(const SDictionaryItem& item);

	// Setters replace any item of the key. Object values are stored as new
	// heap objects sharing the given contents.
	CDictionary& set(const CString& key, bool value);
	CDictionary& set(const CString& key, const TArray<CDictionary>& value);
	CDictionary& set(const CString& key, const TArray<CString>& value);
	CDictionary& set(const CString& key, const CData& value);
	CDictionary& set(const CString& key, const CDictionary& value);
	CDictionary& set(const CString& key, const CString& value);
	// A literal is a string, never a bool.
	CDictionary& set(const CString& key, const char* value) { return set(key, CString(value)); }
	CDictionary& set(const CString& key, Float32 value);
	CDictionary& set(const CString& key, Float64 value);
	CDictionary& set(const CString& key, SInt8 value);
	CDictionary& set(const CString& key, SInt16 value);
	CDictionary& set(const CString& key, SInt32 value);
	CDictionary& set(const CString& key, SInt64 value);
	CDictionary& set(const CString& key, UInt8 value);
	CDictionary& set(const CString& key, UInt16 value);
	CDictionary& set(const CString& key, UInt32 value);
	CDictionary& set(const CString& key, UInt64 value);
	// Stores the pointer itself; the dictionary disposes it through its item
	// dispose proc, if any.
	CDictionary& setItemRef(const CString& key, CDictionaryItemRef itemRef);
	// Stores a copy of a ready-made item: object values shared as by the
	// setters, an item reference unchanged as by setItemRef.
	CDictionary& set(const CString& key, const SDictionaryItem& item);

	CDictionary& remove(const CString& key);
	CDictionary& removeAll();

	// Diagnostics and tests: the hash table's change count (0 for procs).
	UInt32 getChangeCount() const;

	static const CDictionary mEmpty;

private:
	void setItem(const CString& key, const SDictionaryItem& item);

	CDictionaryInternals* mInternals;
};

// Owned T values stored as item references.
template <typename T>
class TDictionary : public CDictionary {
public:
	TDictionary() : CDictionary(sCopy, sDispose, nullptr) {}
	TDictionary(const TDictionary& other) = default;
	TDictionary& operator=(const TDictionary& other) = default;

	// Stores a new heap copy of the value.
	TDictionary& set(const CString& key, const T& value) {
		setItemRef(key, new T(value));
		return *this;
	}
	// The held value, or null when the key is absent.
	T* get(const CString& key) const {
		TOptional<CDictionaryItemRef> itemRef = getItemRef(key);
		return itemRef.hasValue() ? static_cast<T*>(*itemRef) : nullptr;
	}
	// The value of an entry met while iterating.
	static T& getValue(const SDictionaryItemInfo& itemInfo) {
		return *static_cast<T*>(CDictionary::getItemRef(itemInfo.mItem));
	}

private:
	static CDictionaryItemRef sCopy(CDictionaryItemRef itemRef) { return new T(*static_cast<const T*>(itemRef)); }
	static void sDispose(CDictionaryItemRef itemRef) { delete static_cast<T*>(itemRef); }
};

// Owned V values under unsigned-integer keys, stored under the key's decimal
// text. With compareValues, dictionary equality compares the values (by
// equals for CEquatable values, else ==).
template <typename K, typename V>
class TKeyConvertibleDictionary : public CDictionary {
	static_assert(std::is_unsigned_v<K>, "keys are unsigned integers");

public:
	explicit TKeyConvertibleDictionary(bool compareValues = false)
	    : CDictionary(sCopy, sDispose, compareValues ? sIsEqual : nullptr) {}
	TKeyConvertibleDictionary(const TKeyConvertibleDictionary& other) = default;
	TKeyConvertibleDictionary& operator=(const TKeyConvertibleDictionary& other) = default;

	static CString sKeyText(K key) { return CString(key); }

	TKeyConvertibleDictionary& set(K key, const V& value) {
		setItemRef(sKeyText(key), new V(value));
		return *this;
	}
	// The held value, or null when the key is absent.
	V* get(K key) const {
		TOptional<CDictionaryItemRef> itemRef = getItemRef(sKeyText(key));
		return itemRef.hasValue() ? static_cast<V*>(*itemRef) : nullptr;
	}
	bool contains(K key) const { return containsKey(sKeyText(key)); }
	TKeyConvertibleDictionary& remove(K key) {
		CDictionary::remove(sKeyText(key));
		return *this;
	}
	static V& getValue(const SDictionaryItemInfo& itemInfo) {
		return *static_cast<V*>(CDictionary::getItemRef(itemInfo.mItem));
	}

private:
	static CDictionaryItemRef sCopy(CDictionaryItemRef itemRef) { return new V(*static_cast<const V*>(itemRef)); }
	static void sDispose(CDictionaryItemRef itemRef) { delete static_cast<V*>(itemRef); }
	static bool sIsEqual(CDictionaryItemRef itemRef1, CDictionaryItemRef itemRef2) {
		const V& value1 = *static_cast<const V*>(itemRef1);
		const V& value2 = *static_cast<const V*>(itemRef2);
		if constexpr (std::is_base_of_v<CEquatable, V>)
			return value1.equals(value2);
		else
			return value1 == value2;
	}
};

// Borrowed object pointers (owned elsewhere, typically by a TPtrArray beside
// it): TDictionaryX<CFoo*>.
template <typename T>
class TDictionaryX : public CDictionary {
	static_assert(std::is_pointer_v<T>, "TDictionaryX holds object pointers: TDictionaryX<CFoo*>");

public:
	TDictionaryX() : CDictionary() {}
	TDictionaryX(const TDictionaryX& other) = default;
	TDictionaryX& operator=(const TDictionaryX& other) = default;

	TDictionaryX& set(const CString& key, T item) {
		setItemRef(key, const_cast<std::remove_const_t<std::remove_pointer_t<T>>*>(item));
		return *this;
	}
	// The pointer, or null when the key is absent.
	T get(const CString& key) const {
		TOptional<CDictionaryItemRef> itemRef = getItemRef(key);
		return itemRef.hasValue() ? static_cast<T>(*itemRef) : nullptr;
	}
	static T getValue(const SDictionaryItemInfo& itemInfo) {
		return static_cast<T>(CDictionary::getItemRef(itemInfo.mItem));
	}
};
