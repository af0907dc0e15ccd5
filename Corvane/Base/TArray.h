// Typed arrays over CArray. Each keeps CArray's layout and adds no virtual
// operation, so any of them can be passed where a CArray is expected.
//   TArray<T>         a typed view of an array whose items point to T values
//   TNArray<T>        owns value copies of its items
//   TPtrArray<T*>     object pointers, owned or borrowed
//   TNumericArray<T>  numbers kept as heap copies
//   TIArray<T>        owns the objects given to it; never copied
// TILockingArray<T> (an owning array with a reader-writer lock) is in
// TILockingArray.h.
#pragma once

#include "CArray.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

// Index-based forward iteration for range-for over the typed arrays. Getter
// reads the value at an index.
template <typename A, typename R>
class TArrayIndexIterator {
public:
	using iterator_category = std::input_iterator_tag;
	using value_type = std::remove_cvref_t<R>;
	using difference_type = std::ptrdiff_t;
	using pointer = void;
	using reference = R;

	TArrayIndexIterator(const A* array, UInt32 index) : mArray(array), mIndex(index) {}
	R operator*() const { return mArray->getAt(mIndex); }
	TArrayIndexIterator& operator++() {
		mIndex++;
		return *this;
	}
	bool operator!=(const TArrayIndexIterator& other) const { return mIndex != other.mIndex; }
	bool operator==(const TArrayIndexIterator& other) const { return mIndex == other.mIndex; }

private:
	const A* mArray;
	UInt32 mIndex;
};

// Sorting with a typed compare proc: the untyped proc unpacks the items and
// hands them on with the caller's user data.
template <typename V, typename U>
struct STypedSortInfo {
	SInt32 (*mCompareProc)(V item1, V item2, U* userData);
	U* mUserData;

	static SInt32 sCompare(CArrayItemRef item1, CArrayItemRef item2, void* userData) {
		auto* info = static_cast<STypedSortInfo*>(userData);
		return info->mCompareProc(sValue(item1), sValue(item2), info->mUserData);
	}
	static V sValue(CArrayItemRef item) {
		if constexpr (std::is_pointer_v<V>)
			return static_cast<V>(item);
		else
			return *static_cast<std::remove_reference_t<V>*>(item);
	}
};

template <typename T>
class TArray : public CArray {
public:
	// Shares the other array's record; the items must point to T values.
	TArray(const CArray& array) : CArray(array) {}
	TArray(const TArray& other) = default;
	TArray& operator=(const TArray& other) = default;

	T& getAt(UInt32 index) const { return *static_cast<T*>(getItemAt(index)); }
	T& operator[](UInt32 index) const { return getAt(index); }
	T& getFirst() const { return getAt(0); }
	T& getLastValue() const { return *static_cast<T*>(getLast()); }

	// Adds a copy of the value through the array's copy proc.
	TArray<T>& add(const T& value) {
		CArray::add(copyItem(&value));
		return *this;
	}
	// Appends a copy of each value of the other array.
	TArray<T>& addFrom(const TArray<T>& other) {
		TArray<T> source(other);
		for (UInt32 i = 0; i < source.getCount(); i++)
			add(source.getAt(i));
		return *this;
	}
	TArray<T>& insertAtIndex(const T& value, UInt32 index) {
		if (index > getCount()) {
			// Fails the check without leaking a copy.
			CArray::insertAtIndex(&value, index);
			return *this;
		}
		CArray::insertAtIndex(copyItem(&value), index);
		return *this;
	}

	// Sorts the values with a typed compare proc.
	template <typename U>
	TArray<T>& sort(SInt32 (*compareProc)(const T& value1, const T& value2, U* userData), U* userData = nullptr) {
		STypedSortInfo<const T&, U> info{compareProc, userData};
		CArray::sort(STypedSortInfo<const T&, U>::sCompare, &info);
		return *this;
	}

	using Iterator = TArrayIndexIterator<TArray<T>, T&>;
	Iterator begin() const { return Iterator(this, 0); }
	Iterator end() const { return Iterator(this, getCount()); }

protected:
	TArray(UInt32 initialCapacity, CArrayItemCopyProc copyProc, CArrayItemDisposeProc disposeProc)
	    : CArray(initialCapacity, copyProc, disposeProc) {}
};

template <typename T>
class TNArray : public TArray<T> {
public:
	TNArray() : TArray<T>(0, sCopy, sDispose) {}
	explicit TNArray(const T& value) : TArray<T>(0, sCopy, sDispose) { TArray<T>::add(value); }
	TNArray(const TNArray& other) = default;
	// Shares the record of a view whose items are owned T copies.
	TNArray(const TArray<T>& other) : TArray<T>(other) {}
	TNArray& operator=(const TNArray& other) = default;

private:
	static CArrayItemRef sCopy(CArrayItemRef item) { return new T(*static_cast<const T*>(item)); }
	static void sDispose(CArrayItemRef item) { delete static_cast<T*>(item); }
};

// Items are the object pointers themselves. An owning array deletes them when
// they leave it; it has no copy proc, so it must not be changed while a copy
// shares its record (the internal check stops that).
template <typename T>
class TPtrArray : public CArray {
	static_assert(std::is_pointer_v<T>, "TPtrArray holds object pointers: TPtrArray<CFoo*>");

public:
	explicit TPtrArray(bool ownsItems = false) : CArray(0, nullptr, ownsItems ? sDispose : nullptr) {}
	TPtrArray(T item, bool ownsItems) : CArray(0, nullptr, ownsItems ? sDispose : nullptr) { CArray::add(item); }
	TPtrArray(const TPtrArray& other) = default;
	TPtrArray& operator=(const TPtrArray& other) = default;

	T getAt(UInt32 index) const { return static_cast<T>(getItemAt(index)); }
	T operator[](UInt32 index) const { return getAt(index); }
	T getFirst() const { return getAt(0); }
	T getLastValue() const { return static_cast<T>(getLast()); }

	TPtrArray& add(T item, bool onlyIfAbsent = false) {
		CArray::add(item, onlyIfAbsent);
		return *this;
	}
	TPtrArray& insertAtIndex(T item, UInt32 index) {
		CArray::insertAtIndex(item, index);
		return *this;
	}

	template <typename U>
	TPtrArray& sort(SInt32 (*compareProc)(T item1, T item2, U* userData), U* userData = nullptr) {
		STypedSortInfo<T, U> info{compareProc, userData};
		CArray::sort(STypedSortInfo<T, U>::sCompare, &info);
		return *this;
	}

	using Iterator = TArrayIndexIterator<TPtrArray<T>, T>;
	Iterator begin() const { return Iterator(this, 0); }
	Iterator end() const { return Iterator(this, getCount()); }

private:
	static void sDispose(CArrayItemRef item) { delete static_cast<T>(item); }
};

// Numbers kept as heap copies; adding a number allocates its copy.
template <typename T>
class TNumericArray : public CArray {
	static_assert(std::is_arithmetic_v<T>, "TNumericArray holds numbers");

public:
	TNumericArray() : CArray(0, sCopy, sDispose) {}
	TNumericArray(const TNumericArray& other) = default;
	TNumericArray& operator=(const TNumericArray& other) = default;

	T getAt(UInt32 index) const { return *static_cast<T*>(getItemAt(index)); }
	T operator[](UInt32 index) const { return getAt(index); }
	T getLastValue() const { return *static_cast<T*>(getLast()); }

	TNumericArray& add(T value) {
		CArray::add(copyItem(&value));
		return *this;
	}
	TNumericArray& insertAtIndex(T value, UInt32 index) {
		if (index > getCount()) {
			CArray::insertAtIndex(&value, index);
			return *this;
		}
		CArray::insertAtIndex(copyItem(&value), index);
		return *this;
	}

	template <typename U>
	TNumericArray& sort(SInt32 (*compareProc)(T value1, T value2, U* userData), U* userData = nullptr) {
		STypedSortInfo<T, U> info{compareProc, userData};
		CArray::sort(sCompare<U>, &info);
		return *this;
	}
	// Ascending order.
	TNumericArray& sort() {
		CArray::sort(sCompareAscending);
		return *this;
	}

	using Iterator = TArrayIndexIterator<TNumericArray<T>, T>;
	Iterator begin() const { return Iterator(this, 0); }
	Iterator end() const { return Iterator(this, getCount()); }

private:
	template <typename U>
	static SInt32 sCompare(CArrayItemRef item1, CArrayItemRef item2, void* userData) {
		auto* info = static_cast<STypedSortInfo<T, U>*>(userData);
		return info->mCompareProc(*static_cast<T*>(item1), *static_cast<T*>(item2), info->mUserData);
	}
	static SInt32 sCompareAscending(CArrayItemRef item1, CArrayItemRef item2, void*) {
		T value1 = *static_cast<T*>(item1);
		T value2 = *static_cast<T*>(item2);
		return (value1 < value2) ? -1 : ((value2 < value1) ? 1 : 0);
	}
	static CArrayItemRef sCopy(CArrayItemRef item) { return new T(*static_cast<const T*>(item)); }
	static void sDispose(CArrayItemRef item) { delete static_cast<T*>(item); }
};

// Owns the objects given to it (made with new). Not copyable: two records
// would own the same objects.
template <typename T>
class TIArray : public CArray {
public:
	TIArray() : CArray(0, nullptr, sDispose) {}
	TIArray(const TIArray&) = delete;
	TIArray& operator=(const TIArray&) = delete;

	T& getAt(UInt32 index) const { return *static_cast<T*>(getItemAt(index)); }
	T& operator[](UInt32 index) const { return getAt(index); }
	T& getFirst() const { return getAt(0); }
	T& getLastValue() const { return *static_cast<T*>(getLast()); }

	// Takes ownership of the object.
	TIArray& add(T* item) {
		CArray::add(item);
		return *this;
	}
	TIArray& insertAtIndex(T* item, UInt32 index) {
		CArray::insertAtIndex(item, index);
		return *this;
	}

	template <typename U>
	TIArray& sort(SInt32 (*compareProc)(const T& item1, const T& item2, U* userData), U* userData = nullptr) {
		STypedSortInfo<const T&, U> info{compareProc, userData};
		CArray::sort(STypedSortInfo<const T&, U>::sCompare, &info);
		return *this;
	}

	using Iterator = TArrayIndexIterator<TIArray<T>, T&>;
	Iterator begin() const { return Iterator(this, 0); }
	Iterator end() const { return Iterator(this, getCount()); }

private:
	static void sDispose(CArrayItemRef item) { delete static_cast<T*>(item); }
};
