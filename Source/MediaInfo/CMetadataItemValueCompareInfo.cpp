/*
 * Implements the condition as a handle to an internals object that holds a copied compare
 * dictionary, a borrowed item pointer, the kind and the operation. Copies duplicate the internals,
 * so two conditions never share a dictionary. Reading and setting the compare value are delegated
 * to the item's virtual methods, so the item class decides the layout of "value". Each delegating
 * call first checks for a null item.
 */
#include "CMetadataItemValueCompareInfo.h"

#include "CMetadataItem.h"

class CMetadataItemValueCompareInfoInternals {
public:
	CDictionaryX mCompareDictionary;
	const CMetadataItem* mItem = nullptr;
	UInt32 mKind = CMetadataItemValueCompareInfo::kKindNone;
	UInt32 mOperation = 0;
};

// These texts are the keys of the stored form, so they must match the dictionaries already stored.
const CString CMetadataItemValueCompareInfo::mItemIDKey("itemID");
const CString CMetadataItemValueCompareInfo::mDataTypeIDKey("dataTypeID");
const CString CMetadataItemValueCompareInfo::mOperationKey("operation");
const CString CMetadataItemValueCompareInfo::mValueKey("value");

// Delegates with kind none and operation 0, the form that the base item returns for no comparison.
CMetadataItemValueCompareInfo::CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary,
                                                             const CMetadataItem* item)
    : CMetadataItemValueCompareInfo(compareDictionary, item, kKindNone, 0) {}

CMetadataItemValueCompareInfo::CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary,
                                                             const CMetadataItem* item, UInt32 kind, UInt32 operation)
    : mInternals(new CMetadataItemValueCompareInfoInternals) {
	// Copied value by value: a view into an archive would go on referring to
	// the archive.
	mInternals->mCompareDictionary.addFrom(compareDictionary);
	mInternals->mItem = item;
	mInternals->mKind = kind;
	mInternals->mOperation = operation;
}

CMetadataItemValueCompareInfo::CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary,
                                                             const CMetadataItem* item, UInt32 operation)
    : CMetadataItemValueCompareInfo(compareDictionary, item, kKindText, operation) {}

CMetadataItemValueCompareInfo::CMetadataItemValueCompareInfo(const CMetadataItemValueCompareInfo& other)
    : mInternals(new CMetadataItemValueCompareInfoInternals(*other.mInternals)) {}

// The self check avoids copying the internals onto themselves; the internals pointer is kept and
// only its contents are replaced.
CMetadataItemValueCompareInfo& CMetadataItemValueCompareInfo::operator=(const CMetadataItemValueCompareInfo& other) {
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

CMetadataItemValueCompareInfo::~CMetadataItemValueCompareInfo() {
	delete mInternals;
}

CMetadataItemValueCompareInfo* CMetadataItemValueCompareInfo::copy() const {
	return new CMetadataItemValueCompareInfo(*this);
}

const CDictionaryX& CMetadataItemValueCompareInfo::getCompareDictionary() const {
	return mInternals->mCompareDictionary;
}

const CMetadataItem* CMetadataItemValueCompareInfo::getItem() const {
	return mInternals->mItem;
}

UInt32 CMetadataItemValueCompareInfo::getKind() const {
	return mInternals->mKind;
}

UInt32 CMetadataItemValueCompareInfo::getOperation() const {
	return mInternals->mOperation;
}

CString CMetadataItemValueCompareInfo::getValueString() const {
	if (mInternals->mItem == nullptr)
		return CString::mEmpty;
	return mInternals->mItem->getCompareValueString(mInternals->mCompareDictionary);
}

Float64 CMetadataItemValueCompareInfo::getValueFloat64() const {
	if (mInternals->mItem == nullptr)
		return 0.0;
	return mInternals->mItem->getCompareValueFloat64(mInternals->mCompareDictionary);
}

// The operation is set before the dictionary, so it changes even without an item. The new
// dictionary replaces the old one whole, and the kind stays as it was.
void CMetadataItemValueCompareInfo::setTextValue(UInt8 operation, const CString& text) {
	mInternals->mOperation = operation;
	if (mInternals->mItem != nullptr)
		mInternals->mCompareDictionary = mInternals->mItem->makeCompareDictionaryFromText(operation, text);
}

void CMetadataItemValueCompareInfo::setFloat64Value(UInt8 operation, Float64 value) {
	mInternals->mOperation = operation;
	if (mInternals->mItem != nullptr)
		mInternals->mCompareDictionary = mInternals->mItem->makeCompareDictionaryFromFloat64(operation, value);
}

void CMetadataItemValueCompareInfo::setStringValue(UInt8 operation, const CString& value) {
	mInternals->mOperation = operation;
	if (mInternals->mItem != nullptr)
		mInternals->mCompareDictionary = mInternals->mItem->makeCompareDictionaryFromString(operation, value);
}

// When "itemID" is absent, the older key is read instead; for example, {"dataTypeID": id} yields
// that id.
UInt32 CMetadataItemValueCompareInfo::getItemIDOfDictionary(const CDictionaryX& compareDictionary) {
	if (compareDictionary.containsKey(mItemIDKey))
		return compareDictionary.getUInt32(mItemIDKey);
	return compareDictionary.getUInt32(mDataTypeIDKey);
}
