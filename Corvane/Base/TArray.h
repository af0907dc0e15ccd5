// Typed arrays over CArray. TArray<T> is a typed view of an array whose items
// point to T values; TNArray<T> owns value copies of its items; TPtrArray<T*>
// holds object pointers, owning them or not.
#pragma once

#include "CArray.h"

template <typename T>
class TArray : public CArray {
public:
	TArray(const CArray& array) : CArray(array) {}

	T& getAt(UInt32 index) const { return *static_cast<T*>(getItemAt(index)); }
	T& operator[](UInt32 index) const { return getAt(index); }
	T& getFirst() const { return getAt(0); }
	T& getLastValue() const { return *static_cast<T*>(getLast()); }

	// Adds a copy of the value through the array's copy proc.
	TArray<T>& add(const T& value)
	{
		CArray::add(copyItem(&value));
		return *this;
	}
	TArray<T>& addFrom(const TArray<T>& other)
	{
		for (UInt32 i = 0; i < other.getCount(); i++)
			add(other.getAt(i));
		return *this;
	}
	TArray<T>& insertAtIndex(const T& value, UInt32 index)
	{
		CArray::insertAtIndex(copyItem(&value), index);
		return *this;
	}

	// Range-for over the values.
	class Iterator {
	public:
		Iterator(const TArray<T>* array, UInt32 index) : mArray(array), mIndex(index) {}
		T& operator*() const { return mArray->getAt(mIndex); }
		Iterator& operator++()
		{
			mIndex++;
			return *this;
		}
		bool operator!=(const Iterator& other) const { return mIndex != other.mIndex; }

	private:
		const TArray<T>* mArray;
		UInt32 mIndex;
	};
	Iterator begin() const { return Iterator(this, 0); }
	Iterator end() const { return Iterator(this, getCount()); }

protected:
	TArray(UInt32 initialCapacity, CArrayItemCopyProc copyProc, CArrayItemDisposeProc disposeProc) :
		CArray(initialCapacity, copyProc, disposeProc)
	{
	}
};

template <typename T>
class TNArray : public TArray<T> {
public:
	TNArray() : TArray<T>(0, sCopy, sDispose) {}
	TNArray(const T& value) : TArray<T>(0, sCopy, sDispose) { TArray<T>::add(value); }
	TNArray(const TNArray& other) = default;
	TNArray(const TArray<T>& other) : TArray<T>(other) {}
	TNArray& operator=(const TNArray& other) = default;

private:
	static CArrayItemRef sCopy(CArrayItemRef item) { return new T(*static_cast<const T*>(item)); }
	static void sDispose(CArrayItemRef item) { delete static_cast<T*>(item); }
};
