/*
 * Gives CArrayX a typed, checked front over a replaceable CArrayImplementation: most methods check
 * their arguments with AssertFail calls and then delegate to the implementation the array owns.
 * The array keeps its own element type, which every typed getter and setter must match. The first
 * typed append sets it, or the first addFrom into an empty array. It also keeps a sorted flag,
 * which sort sets and appends and setters clear. When arrays of different implementation kinds
 * meet, sGetCompatibleImplementation converts the other into something this one can take, or the
 * caller falls back to item-by-item work. Copies duplicate the implementation through copy(), so
 * each CArrayX owns exactly one.
 */
#include "CArrayX.h"

#include "CArrayArchiveImplementation.h"
#include "CArrayCFImplementation.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "CErrors.h"
#include "CNumber.h"
#include "CString.h"
#include "Values.h"

#include <memory>

// Owned state of a CArrayX; the destructor deletes both this object and mImplementation.
class CArrayInternalsX {
public:
	// True for a new empty array and after either sort. Appends and setters clear it, while copies
	// and an addFrom into an empty array take the other array's value.
	bool mSorted = false;
	// Owned: deleted in the destructor and replaced by a fresh copy on assignment.
	CArrayImplementation* mImplementation = nullptr;
	// kElementTypeNone for arrays of untyped pointers; typed getters and setters refuse unless it
	// matches.
	UInt32 mElementType = CArrayX::kElementTypeNone;
};

namespace {

// Orders items by address so that identical pointers become neighbours; removeDuplicates depends
// on this.
SInt32 sCompareAddresses(const void* item1, const void* item2, void*) {
	return (item1 < item2) ? -1 : ((item1 > item2) ? 1 : 0);
}

// The other array's implementation as one this array's implementation can
// take directly: the same one when both are of one kind; a platform-backed
// copy when this one is platform-backed and the other is not (an archive
// view); null otherwise.
const CArrayImplementation* sGetCompatibleImplementation(const CArrayImplementation& implementation,
                                                         const CArrayX& other,
                                                         std::unique_ptr<CArrayImplementation>& holder) {
	const CArrayImplementation* otherImplementation = other.getImplementation();
	// Of the same kind: used directly, as the interface requires of operations taking another
	// implementation.
	if (otherImplementation->getKind() == implementation.getKind())
		return otherImplementation;
	// Only a platform-backed destination can receive a converted copy. For an archive view this
	// returns null, and the caller falls back or refuses.
	if (implementation.getKind() != CArrayCFImplementation::kKind)
		return nullptr;
	// The other array is converted by its element type into a new platform array, which the
	// copying constructor then copies with detection. holder owns that copy, so the returned
	// pointer is valid only while the caller's holder lives.
	Platform::Ref<Platform::MutableArray> array = CArrayCFImplementation::makePlatformArray(other);
	UInt32 elementType = CArrayX::kElementTypeNone;
	holder.reset(new CArrayCFImplementation(array.get(), &elementType, true));
	return holder.get();
}

} // namespace

CArrayX::CArrayX(UInt32 capacity) : mInternals(new CArrayInternalsX) {
	// A new array is an empty untyped platform-backed store, which counts as sorted.
	mInternals->mImplementation = new CArrayCFImplementation(capacity);
	mInternals->mSorted = true;
}

CArrayX::CArrayX(CArrayImplementation* implementation, UInt32 elementType) : mInternals(new CArrayInternalsX) {
	// Takes ownership of implementation; the sorted flag starts false.
	mInternals->mImplementation = implementation;
	mInternals->mElementType = elementType;
}

CArrayX::CArrayX(const CArrayX& other) : mInternals(new CArrayInternalsX) {
	// Each copy owns a new implementation from copy(); for a platform-backed store the item
	// objects are shared, not duplicated.
	mInternals->mImplementation = other.mInternals->mImplementation->copy();
	mInternals->mElementType = other.mInternals->mElementType;
	mInternals->mSorted = other.mInternals->mSorted;
}

CArrayX::~CArrayX() {
	delete mInternals->mImplementation;
	delete mInternals;
}

CArrayX& CArrayX::operator=(const CArrayX& other) {
	if (this == &other)
		return *this;
	// The copy is made before the old implementation is deleted, so if copy throws, this array
	// keeps its old state.
	CArrayImplementation* implementation = other.mInternals->mImplementation->copy();
	delete mInternals->mImplementation;
	mInternals->mImplementation = implementation;
	mInternals->mElementType = other.mInternals->mElementType;
	mInternals->mSorted = other.mInternals->mSorted;
	return *this;
}

UInt32 CArrayX::getCount() const {
	return mInternals->mImplementation->getCount();
}

UInt32 CArrayX::getElementType() const {
	return mInternals->mElementType;
}

bool CArrayX::isSorted() const {
	return mInternals->mSorted;
}

CArrayImplementation* CArrayX::getImplementation() const {
	return mInternals->mImplementation;
}

void CArrayX::add(const void* item, bool unique) {
	if (AssertFailIfNil(item))
		return;
	// unique goes through the implementation's contains, which matches equal values in a store
	// with a platform array and addresses otherwise.
	if (unique && mInternals->mImplementation->contains(item))
		return;
	mInternals->mImplementation->add(item);
	mInternals->mSorted = false;
}

void CArrayX::addFrom(const CArrayX& other, bool removeDuplicates) {
	// An empty source changes nothing, not even the sorted flag.
	if (other.getCount() == 0)
		return;
	if (getCount() > 0) {
		// A non-empty array only takes items of its own element type. An empty one adopts the
		// other's type and sorted flag: adding three sorted strings to an empty array leaves it
		// string-typed and sorted.
		if (AssertFailIf(other.mInternals->mElementType != mInternals->mElementType))
			return;
		mInternals->mSorted = false;
	} else {
		mInternals->mElementType = other.mInternals->mElementType;
		mInternals->mSorted = other.mInternals->mSorted;
	}

	CArrayImplementation& implementation = *mInternals->mImplementation;
	std::unique_ptr<CArrayImplementation> holder;
	const CArrayImplementation* source = sGetCompatibleImplementation(implementation, other, holder);
	// A compatible source is appended in one call. Otherwise, as when this is an archive view and
	// the other is platform-backed, each raw item pointer is added on its own.
	if (source != nullptr)
		implementation.addFrom(*source);
	else {
		UInt32 count = other.getCount();
		for (UInt32 i = 0; i < count; i++)
			implementation.add(other.mInternals->mImplementation->getItemAt(i));
	}

	if (removeDuplicates)
		this->removeDuplicates();
}

void CArrayX::removeDuplicates() {
	// Works on a copy sorted by address so that duplicates are adjacent; identity, not value
	// equality, decides what counts as a duplicate.
	std::unique_ptr<CArrayImplementation> byAddress(mInternals->mImplementation->copy());
	byAddress->sort(sCompareAddresses, nullptr);

	UInt32 count = byAddress->getCount();
	// Each adjacent equal pair removes the first remaining occurrence from this array, so n copies
	// lose n-1 and the last one survives. Example: A, B, A sorts to A, A, B; the pair at 1 removes
	// A at index 0, leaving B, A.
	for (UInt32 i = 1; i < count; i++) {
		const void* item = byAddress->getItemAt(i);
		if (item != byAddress->getItemAt(i - 1))
			continue;
		// The first occurrence of this very item (not merely an equal one).
		UInt32 ownCount = getCount();
		for (UInt32 j = 0; j < ownCount; j++)
			if (mInternals->mImplementation->getItemAt(j) == item) {
				mInternals->mImplementation->removeAtIndex(j);
				break;
			}
	}
}

const void* CArrayX::getItemAt(UInt32 index) const {
	// An out-of-range index trips the assertion and returns null, unlike getLastItem.
	if (AssertFailIf(index >= getCount()))
		return nullptr;
	return mInternals->mImplementation->getItemAt(index);
}

bool CArrayX::contains(const void* item) const {
	if (AssertFailIfNil(item))
		return false;
	return mInternals->mImplementation->contains(item);
}

CArrayX CArrayX::getArrayAtIndex(UInt32 index) const {
	// Each typed getter checks both range and element type and returns an empty value of the
	// requested kind on failure.
	if (AssertFailIf((index >= getCount()) || (mInternals->mElementType != kElementTypeArray)))
		return CArrayX();
	return mInternals->mImplementation->getArrayAtIndex(index);
}

CData CArrayX::getDataAtIndex(UInt32 index) const {
	if (AssertFailIf((index >= getCount()) || (mInternals->mElementType != kElementTypeData)))
		return CData();
	return mInternals->mImplementation->getDataAtIndex(index);
}

CDictionaryX CArrayX::getDictionaryAtIndex(UInt32 index) const {
	if (AssertFailIf((index >= getCount()) || (mInternals->mElementType != kElementTypeDictionary)))
		return CDictionaryX();
	return mInternals->mImplementation->getDictionaryAtIndex(index);
}

CNumber CArrayX::getNumberAtIndex(UInt32 index) const {
	if (AssertFailIf((index >= getCount()) || (mInternals->mElementType != kElementTypeNumber)))
		return CNumber::mZero;
	return mInternals->mImplementation->getNumberAtIndex(index);
}

CString CArrayX::getStringAtIndex(UInt32 index) const {
	if (AssertFailIf((index >= getCount()) || (mInternals->mElementType != kElementTypeString)))
		return CString();
	return mInternals->mImplementation->getStringAtIndex(index);
}

UInt32 CArrayX::getIndexOf(const void* item) const {
	if (AssertFailIfNil(item))
		return kNotFound;
	return mInternals->mImplementation->getIndexOf(item);
}

const void* CArrayX::getLastItem() const {
	UInt32 count = getCount();
	// An empty array gives null without asserting.
	return (count > 0) ? mInternals->mImplementation->getItemAt(count - 1) : nullptr;
}

UInt32 CArrayX::getDeepCount() const {
	UInt32 count = getCount();
	UInt32 deepCount = count;
	// Only arrays and dictionaries add nested counts, recursively for arrays: an array of two
	// arrays holding 3 and 1 items counts 2 + 3 + 1 = 6.
	if (mInternals->mElementType == kElementTypeArray)
		for (UInt32 i = 0; i < count; i++)
			deepCount += mInternals->mImplementation->getArrayAtIndex(i).getDeepCount();
	else if (mInternals->mElementType == kElementTypeDictionary)
		for (UInt32 i = 0; i < count; i++)
			deepCount += mInternals->mImplementation->getDictionaryAtIndex(i).getObjectCount();
	return deepCount;
}

void CArrayX::insertAtIndex(const void* item, UInt32 index) {
	// index may equal the count, which appends at the end.
	if (AssertFailIfNil(item) || AssertFailIf(index > getCount()))
		return;
	mInternals->mImplementation->insertAtIndex(item, index);
}

void CArrayX::setAtIndex(const void* item, UInt32 index) {
	// Untyped setter: allowed only while the element type is none.
	if (AssertFailIf(mInternals->mElementType != kElementTypeNone) || AssertFailIf(index >= getCount()))
		return;
	mInternals->mImplementation->setAtIndex(item, index);
	mInternals->mSorted = false;
}

void CArrayX::setAtIndex(const CArrayX& array, UInt32 index) {
	if (AssertFailIf((mInternals->mElementType != kElementTypeArray) || (index >= getCount())))
		return;
	std::unique_ptr<CArrayImplementation> holder;
	// The replacement must be convertible to this implementation; an archive view given another
	// kind is refused by the assertion.
	const CArrayImplementation* source = sGetCompatibleImplementation(*mInternals->mImplementation, array, holder);
	if (AssertFailIfNil(source))
		return;
	mInternals->mImplementation->setAtIndex(*source, index);
	mInternals->mSorted = false;
}

void CArrayX::setAtIndex(const CData& data, UInt32 index) {
	if (AssertFailIf((mInternals->mElementType != kElementTypeData) || (index >= getCount())))
		return;
	mInternals->mImplementation->setAtIndex(data, index);
	mInternals->mSorted = false;
}

void CArrayX::setAtIndex(const CDictionaryX& dictionary, UInt32 index) {
	if (AssertFailIf((mInternals->mElementType != kElementTypeDictionary) || (index >= getCount())))
		return;
	mInternals->mImplementation->setAtIndex(dictionary, index);
	mInternals->mSorted = false;
}

void CArrayX::setAtIndex(const CNumber& number, UInt32 index) {
	if (AssertFailIf((mInternals->mElementType != kElementTypeNumber) || (index >= getCount())))
		return;
	mInternals->mImplementation->setAtIndex(number, index);
	mInternals->mSorted = false;
}

void CArrayX::setAtIndex(const CString& string, UInt32 index) {
	if (AssertFailIf((mInternals->mElementType != kElementTypeString) || (index >= getCount())))
		return;
	mInternals->mImplementation->setAtIndex(string, index);
	mInternals->mSorted = false;
}

void CArrayX::remove(const void* item) {
	if (AssertFailIfNil(item))
		return;
	// Only the first match is removed, and getIndexOf may match by value in a store with a
	// platform array.
	UInt32 index = mInternals->mImplementation->getIndexOf(item);
	if (index != kNotFound)
		mInternals->mImplementation->removeAtIndex(index);
}

void CArrayX::removeAtIndex(UInt32 index) {
	if (AssertFailIf(index >= getCount()))
		return;
	mInternals->mImplementation->removeAtIndex(index);
}

void CArrayX::removeFrom(const CArrayX& other) {
	UInt32 count = other.getCount();
	// Each item of other removes at most one matching occurrence here, so other holding A twice
	// removes two A's when present.
	for (UInt32 i = 0; i < count; i++) {
		const void* item = other.mInternals->mImplementation->getItemAt(i);
		UInt32 index = mInternals->mImplementation->getIndexOf(item);
		if (index != kNotFound)
			mInternals->mImplementation->removeAtIndex(index);
	}
}

void CArrayX::removeAll() {
	mInternals->mImplementation->removeAll();
}

void CArrayX::apply(CArrayXApplyProc proc, void* context) const {
	if (AssertFailIfNil(proc))
		return;
	mInternals->mImplementation->apply(proc, context);
}

void CArrayX::sort(CArrayXCompareProc proc, void* context) {
	if (AssertFailIfNil(proc))
		return;
	mInternals->mImplementation->sort(proc, context);
	// Marked sorted whatever comparator was used.
	mInternals->mSorted = true;
}

void CArrayX::sortCDictionaryArray(const CString& key) {
	if (AssertFailIf(mInternals->mElementType != kElementTypeDictionary))
		return;
	mInternals->mImplementation->sortCDictionaryArray(key);
	mInternals->mSorted = true;
}

bool CArrayX::operator==(const CArrayX& other) const {
	// Compares item pointers position by position, not values, and ignores element type and the
	// sorted flag.
	UInt32 count = getCount();
	if (count != other.getCount())
		return false;
	for (UInt32 i = 0; i < count; i++)
		if (mInternals->mImplementation->getItemAt(i) != other.mInternals->mImplementation->getItemAt(i))
			return false;
	return true;
}

CArrayX& CArrayX::operator+=(const CArrayX& array) {
	// A non-empty array must already hold arrays; an empty array of any type becomes array-typed
	// after the append.
	if (AssertFailIf((getCount() > 0) && (mInternals->mElementType != kElementTypeArray)))
		return *this;
	if (mInternals->mImplementation->getKind() == CArrayArchiveImplementation::kKind)
		// An archive's array takes an array of any kind: the archive writes it
		// element by element (by its element type) unless it is one of its
		// own new arrays.
		static_cast<CArrayArchiveImplementation*>(mInternals->mImplementation)->addArrayX(array);
	else {
		std::unique_ptr<CArrayImplementation> holder;
		// Otherwise the other array, converted if needed, is appended as one nested element.
		const CArrayImplementation* source = sGetCompatibleImplementation(*mInternals->mImplementation, array, holder);
		if (AssertFailIfNil(source))
			return *this;
		mInternals->mImplementation->addArray(*source);
	}
	mInternals->mElementType = kElementTypeArray;
	mInternals->mSorted = false;
	return *this;
}

CArrayX& CArrayX::operator+=(const CData& data) {
	// Each typed append follows the same steps: check the type of a non-empty array, append
	// through the implementation, then set the element type and clear the sorted flag.
	if (AssertFailIf((getCount() > 0) && (mInternals->mElementType != kElementTypeData)))
		return *this;
	mInternals->mImplementation->addData(data);
	mInternals->mElementType = kElementTypeData;
	mInternals->mSorted = false;
	return *this;
}

CArrayX& CArrayX::operator+=(const CDictionaryX& dictionary) {
	if (AssertFailIf((getCount() > 0) && (mInternals->mElementType != kElementTypeDictionary)))
		return *this;
	mInternals->mImplementation->addDictionary(dictionary);
	mInternals->mElementType = kElementTypeDictionary;
	mInternals->mSorted = false;
	return *this;
}

CArrayX& CArrayX::operator+=(const CNumber& number) {
	if (AssertFailIf((getCount() > 0) && (mInternals->mElementType != kElementTypeNumber)))
		return *this;
	mInternals->mImplementation->addNumber(number);
	mInternals->mElementType = kElementTypeNumber;
	mInternals->mSorted = false;
	return *this;
}

CArrayX& CArrayX::operator+=(const CString& string) {
	if (AssertFailIf((getCount() > 0) && (mInternals->mElementType != kElementTypeString)))
		return *this;
	mInternals->mImplementation->addString(string);
	mInternals->mElementType = kElementTypeString;
	mInternals->mSorted = false;
	return *this;
}

const Platform::Array* CArrayX::getCFArrayRef() const {
	// Other implementation kinds have no platform array and give null. A platform-backed store may
	// turn an empty pointer store typed to provide one.
	if (mInternals->mImplementation->getKind() != CArrayCFImplementation::kKind)
		return nullptr;
	return static_cast<const CArrayCFImplementation*>(mInternals->mImplementation)->getCFArrayRef();
}
