// CArrayCFImplementation (kind 'CFAr'): the array implementation backed by a
// platform array. A typed store holds retained platform objects (and is what
// nested containers share); an untyped store made empty holds untyped
// pointers it neither retains nor releases. A store copied from a platform
// array keeps holding (retaining) that array's platform objects.
#pragma once

#include "CArrayImplementation.h"
#include "Object.h"

namespace Platform {
class Array;
class MutableArray;
} // namespace Platform

class CArrayCFImplementationInternals;

class CArrayCFImplementation : public CArrayImplementation {
public:
	static constexpr UInt32 kKind = sFourCharCode("CFAr");

	// An empty untyped store.
	explicit CArrayCFImplementation(UInt32 capacity = 0);
	// A shallow mutable copy of the platform array (nested containers stay
	// shared). With detection, the first item's kind gives the element type
	// (into *elementType) and a typed store; otherwise, and for an empty, null
	// or otherwise-kinded array, element type none and an untyped store.
	CArrayCFImplementation(const Platform::Array* array, UInt32* elementType, bool detectElementType);
	~CArrayCFImplementation() override;

	CArrayCFImplementation(const CArrayCFImplementation&) = delete;
	CArrayCFImplementation& operator=(const CArrayCFImplementation&) = delete;

	void add(const void* item) override;
	void addData(const CData& data) override;
	void addDictionary(const CDictionaryX& dictionary) override;
	void addNumber(const CNumber& number) override;
	void addString(const CString& string) override;
	bool contains(const void* item) const override;
	CArrayX getArrayAtIndex(UInt32 index) const override;
	CData getDataAtIndex(UInt32 index) const override;
	CDictionaryX getDictionaryAtIndex(UInt32 index) const override;
	CNumber getNumberAtIndex(UInt32 index) const override;
	CString getStringAtIndex(UInt32 index) const override;
	UInt32 getIndexOf(const void* item) const override;
	const void* getItemAt(UInt32 index) const override;
	UInt32 getCount() const override;
	void insertAtIndex(const void* item, UInt32 index) override;
	void setAtIndex(const void* item, UInt32 index) override;
	void setAtIndex(const CData& data, UInt32 index) override;
	void setAtIndex(const CDictionaryX& dictionary, UInt32 index) override;
	void setAtIndex(const CNumber& number, UInt32 index) override;
	void setAtIndex(const CString& string, UInt32 index) override;
	void removeAtIndex(UInt32 index) override;
	void removeAll() override;
	void apply(CArrayXApplyProc proc, void* context) const override;
	void sort(CArrayXCompareProc proc, void* context) override;
	void sortCDictionaryArray(const CString& key) override;
	UInt32 getKind() const override { return kKind; }
	CArrayImplementation* copy() const override;
	void addArray(const CArrayImplementation& other) override;
	void setAtIndex(const CArrayImplementation& other, UInt32 index) override;
	void addFrom(const CArrayImplementation& other) override;

	bool isTyped() const;
	// The store as a platform array: a typed store as it is; an empty
	// untyped store becomes a new typed one; null for a store of untyped
	// pointers.
	const Platform::Array* getCFArrayRef() const;

	// A new platform array with the array's contents converted by its element
	// type (nested arrays and dictionaries converted the same way); empty for
	// element type none. Used for arrays that have no platform array (archive
	// views).
	static Platform::Ref<Platform::MutableArray> makePlatformArray(const CArrayX& array);

private:
	void startTypedStore();
	void setItem(UInt32 index, Platform::Ref<const Platform::Object> item);

	CArrayCFImplementationInternals* mInternals;
};
