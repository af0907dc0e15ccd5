/*
 * Implements CArrayX over an array object of a read archive, or over a new array of a write
 * archive; it shares the archive's CArchiveInternals without owning it. A read view is loaded by
 * fill with its elements' object indexes. It reads each element from the archive when asked and
 * hands out nested arrays and dictionaries as new views. A write view writes each added value as
 * an object at once and keeps only its reference; the array object itself is written when the view
 * is stored into a parent. The remaining operations, including insertion, removal, replacement,
 * search and sorting, assert as unimplemented.
 */
#include "CArrayArchiveImplementation.h"

#include "CArchiveInternals.h"
#include "CArrayX.h"
#include "CDictionaryArchiveImplementation.h"
#include "CDictionaryX.h"
#include "CErrors.h"

// Starts with an empty shared element list, so a view that is never filled reports no elements.
CArrayArchiveImplementation::CArrayArchiveImplementation(CArchiveInternals& archive)
    : mArchive(&archive), mElements(std::make_shared<std::vector<UInt64>>()) {}

UInt32 CArrayArchiveImplementation::fill(UInt64 objectIndex) {
	// A fresh vector replaces the shared one instead of being cleared, so copies that still share
	// the old list keep their elements. An index out of range, or an object that is not an array,
	// leaves the view empty.
	auto elements = std::make_shared<std::vector<UInt64>>();
	if ((objectIndex < mArchive->getObjectCount()) &&
	    ((mArchive->getMarker(objectIndex) & CArchiveFormat::kKindMask) == CArchiveFormat::kKindArray))
		mArchive->readReferences(objectIndex, *elements, nullptr);
	mCount = elements->size();
	mElements = elements;
	return getElementType();
}

bool CArrayArchiveImplementation::isWriteView() const {
	return !mArchive->mReading;
}

// Only the first element's marker decides. A mixed array takes the type of its first element, and
// an array that starts with a boolean reports none.
UInt32 CArrayArchiveImplementation::getElementType() const {
	if (mElements->empty())
		return CArrayX::kElementTypeNone;
	return CArchiveFormat::getElementType(mArchive->getMarker(mElements->front()));
}

bool CArrayArchiveImplementation::checkWritable() const {
	// Appending to a view of a read archive would have nowhere to go: it must
	// never write into the archive's file or the caller's bytes.
	if (isWriteView())
		return true;
	AssertFailUnimplemented();
	return false;
}

// The count grows only when the object was written and its reference appended. Otherwise the error
// stays in the archive for closeWriteArchive to return, and the element is left out.
void CArrayArchiveImplementation::appendElement(UInt64 error, UInt64 index) {
	if ((error != 0) || (mArchive->appendReference(mReferences, index) != 0))
		return;
	mCount++;
}

void CArrayArchiveImplementation::add(const void*) {
	AssertFailUnimplemented();
}

// Each adder writes the value as its own object first, and only then records its reference.
void CArrayArchiveImplementation::addData(const CData& data) {
	if (!checkWritable())
		return;
	UInt64 index = 0;
	UInt64 error = mArchive->addDataObject(data, index);
	appendElement(error, index);
}

void CArrayArchiveImplementation::addDictionary(const CDictionaryX& dictionary) {
	if (!checkWritable())
		return;
	UInt64 index = 0;
	UInt64 error = mArchive->addDictionaryX(dictionary, index);
	appendElement(error, index);
}

void CArrayArchiveImplementation::addNumber(const CNumber& number) {
	if (!checkWritable())
		return;
	UInt64 index = 0;
	UInt64 error = mArchive->addNumberObject(number, index);
	appendElement(error, index);
}

void CArrayArchiveImplementation::addString(const CString& string) {
	if (!checkWritable())
		return;
	UInt64 index = 0;
	UInt64 error = mArchive->addStringObject(string, index);
	appendElement(error, index);
}

bool CArrayArchiveImplementation::contains(const void*) const {
	AssertFailUnimplemented();
	return false;
}

CArrayX CArrayArchiveImplementation::getArrayAtIndex(UInt32 index) const {
	// The view is made before the bounds check, so a bad index still returns an empty view of this
	// archive.
	auto* view = new CArrayArchiveImplementation(*mArchive);
	if (AssertFailIf(index >= mElements->size()))
		return CArrayX(view, CArrayX::kElementTypeNone);
	UInt32 elementType = view->fill((*mElements)[index]);
	return CArrayX(view, elementType);
}

CData CArrayArchiveImplementation::getDataAtIndex(UInt32 index) const {
	// The read getters index mElements, which fill sets and a write view leaves empty.
	if (AssertFailIf(index >= mElements->size()))
		return CData();
	return mArchive->readData((*mElements)[index]);
}

CDictionaryX CArrayArchiveImplementation::getDictionaryAtIndex(UInt32 index) const {
	auto* view = new CDictionaryArchiveImplementation(*mArchive);
	// A bad index leaves the dictionary view unfilled, so it is returned empty.
	if (!AssertFailIf(index >= mElements->size()))
		view->fill((*mElements)[index]);
	return CDictionaryX(view);
}

CNumber CArrayArchiveImplementation::getNumberAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mElements->size()))
		return CNumber(UInt32(0));
	return mArchive->readNumber((*mElements)[index]);
}

CString CArrayArchiveImplementation::getStringAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mElements->size()))
		return CString();
	// An element of another kind (arrays of mixed kinds come from other
	// software) has no text: the empty text stands for it.
	const CString* string = mArchive->getString((*mElements)[index]);
	return (string != nullptr) ? *string : CString();
}

UInt32 CArrayArchiveImplementation::getIndexOf(const void*) const {
	AssertFailUnimplemented();
	return CArrayX::kNotFound;
}

const void* CArrayArchiveImplementation::getItemAt(UInt32) const {
	AssertFailUnimplemented();
	return nullptr;
}

UInt32 CArrayArchiveImplementation::getCount() const {
	return UInt32(mCount);
}

void CArrayArchiveImplementation::insertAtIndex(const void*, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::setAtIndex(const void*, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::setAtIndex(const CData&, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::setAtIndex(const CDictionaryX&, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::setAtIndex(const CNumber&, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::setAtIndex(const CString&, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::removeAtIndex(UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::removeAll() {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::apply(CArrayXApplyProc, void*) const {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::sort(CArrayXCompareProc, void*) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::sortCDictionaryArray(const CString&) {
	AssertFailUnimplemented();
}

CArrayImplementation* CArrayArchiveImplementation::copy() const {
	// A copy of a write view keeps its references: a filled container that
	// was copied before being stored must not lose its elements.
	auto* view = new CArrayArchiveImplementation(*mArchive);
	// mElements is shared between the copies. mReferences is copied, so elements added later to
	// one write view do not reach the other.
	view->mCount = mCount;
	view->mElements = mElements;
	view->mReferences = mReferences;
	return view;
}

void CArrayArchiveImplementation::addArray(const CArrayImplementation& other) {
	if (!checkWritable())
		return;
	// The cast requires other to be a CArrayArchiveImplementation.
	const auto& otherView = static_cast<const CArrayArchiveImplementation&>(other);
	UInt64 index = 0;
	UInt64 error = 0;
	// A write view of this archive already has its elements as objects, so its references become
	// one new array object without rewriting the elements.
	if (otherView.isBoundTo(*mArchive) && otherView.isWriteView())
		error = mArchive->addArrayObject(otherView.mReferences, index);
	else {
		// A read view (of any archive) is written element by element.
		CArrayX array(otherView.copy(),
		              otherView.isWriteView() ? UInt32(CArrayX::kElementTypeNone) : otherView.getElementType());
		error = mArchive->addArrayX(array, index);
	}
	appendElement(error, index);
}

void CArrayArchiveImplementation::addArrayX(const CArrayX& array) {
	if (!checkWritable())
		return;
	UInt64 index = 0;
	// The archive's addArrayX chooses between writing references and writing value by value, by
	// the kind of array it is given.
	UInt64 error = mArchive->addArrayX(array, index);
	appendElement(error, index);
}

void CArrayArchiveImplementation::setAtIndex(const CArrayImplementation&, UInt32) {
	AssertFailUnimplemented();
}

void CArrayArchiveImplementation::addFrom(const CArrayImplementation&) {
	AssertFailUnimplemented();
}
