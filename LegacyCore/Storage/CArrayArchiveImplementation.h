// CArrayArchiveImplementation: an array view of an archive (kind 'ArAr').
//
// Read role: answers from the bytes of one array object; every change
// reaches the internal check ('Core' '!imp').
// Write role: each typed append writes the element's objects into the archive
// at once and keeps only its index; setting the array into a parent then
// writes only the array object.
//
// A view points into its archive: it is valid only while the CArchive lives.
#pragma once

#include "CArrayImplementation.h"

#include <memory>
#include <vector>

class CArchiveInternals;
class CArrayX;

class CArrayArchiveImplementation : public CArrayImplementation {
public:
	static constexpr UInt32 kKind = sFourCharCode("ArAr");

	// An empty view in the archive's role.
	explicit CArrayArchiveImplementation(CArchiveInternals& archive);

	// Read role: takes the elements of the array object (already checked by
	// the archive's open) and gives the element type (the kind of the first
	// element). Another object leaves the view empty.
	UInt32 fill(UInt64 objectIndex);

	bool isBoundTo(const CArchiveInternals& archive) const { return mArchive == &archive; }
	bool isWriteView() const;
	const std::vector<UInt8>& getReferences() const { return mReferences; }
	// Read role: the element type by the first element.
	UInt32 getElementType() const;
	// Write role: appends an array of any kind. A new array of this archive
	// is written as its array object only; any other (platform-backed, a view
	// of a read archive) element by element by its element type. A read view
	// refuses at the internal check ('Core' '!imp'); a failed write leaves
	// the array unchanged.
	void addArrayX(const CArrayX& array);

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

private:
	// Whether a write may go on; a read view refuses at the internal check.
	bool checkWritable() const;
	void appendElement(UInt64 error, UInt64 index);

	CArchiveInternals* mArchive;
	UInt64 mCount = 0;
	// Read role: the object index of each element, shared by copies.
	std::shared_ptr<const std::vector<UInt64>> mElements;
	std::vector<UInt8> mReferences;
};
