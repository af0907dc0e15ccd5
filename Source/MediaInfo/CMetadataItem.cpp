/*
 * Implements the item base, whose id, both names and flags live in a separately allocated
 * internals object. The protected copy constructor duplicates that object, so a copy never shares
 * it with its source, and each flag query tests one bit. The typed behaviour is left to
 * subclasses: the base versions return empty values or do nothing. The base sortProviders works
 * only through newValueProviderInfo and getValueProviderInfoCompareProc, so it sorts only where
 * both are overridden. makeCompareDictionary and makeValueCompareInfo are the shared helpers for
 * building conditions.
 */
#include "CMetadataItem.h"

#include "CErrors.h"

class CMetadataItemInternals {
public:
	OSType mID = 0;
	CString mName;
	CString mQualifiedName;
	UInt32 mFlags = 0;
};

CMetadataItem::CMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags)
    : mInternals(new CMetadataItemInternals) {
	mInternals->mID = itemID;
	mInternals->mName = name;
	mInternals->mQualifiedName = qualifiedName;
	mInternals->mFlags = flags;
}

CMetadataItem::CMetadataItem(const CMetadataItem& other) : mInternals(new CMetadataItemInternals(*other.mInternals)) {}

CMetadataItem::~CMetadataItem() {
	delete mInternals;
}

OSType CMetadataItem::getID() const {
	return mInternals->mID;
}

// The names are returned by reference into the internals, so a reference stays valid only while
// the item lives and until setName replaces the name.
const CString& CMetadataItem::getName(UInt32 nameKind) const {
	switch (nameKind) {
	case kMetadataItemNameKindPlain:
		return mInternals->mName;
	case kMetadataItemNameKindQualified:
		return mInternals->mQualifiedName;
	default:
		return CString::mEmpty;
	}
}

UInt32 CMetadataItem::getFlags() const {
	return mInternals->mFlags;
}

bool CMetadataItem::isReadOnly() const {
	return (mInternals->mFlags & kMetadataItemFlagReadOnly) != 0;
}

bool CMetadataItem::hasStringValue() const {
	return (mInternals->mFlags & kMetadataItemFlagHasStringValue) != 0;
}

bool CMetadataItem::isEditable() const {
	return (mInternals->mFlags & kMetadataItemFlagEditable) != 0;
}

bool CMetadataItem::hasCustomEditor() const {
	return (mInternals->mFlags & kMetadataItemFlagHasCustomEditor) != 0;
}

// Calls the virtual single-storage overload for each element, so a subclass only needs to override
// that one.
void CMetadataItem::setValueString(const CString& text, const CMetadataValueStorageArray& storages) const {
	for (CMetadataValueStorage* storage : storages)
		setValueString(text, *storage);
}

void CMetadataItem::sortProviders(CMetadataValueProviderArray& providers, bool ascending) const {
	// Without a compare proc there is nothing to sort by, and the array is left untouched; a base
	// item always takes this path.
	CMetadataValueProviderInfoCompareProc compareProc = getValueProviderInfoCompareProc();
	if (compareProc == nullptr)
		return;

	// The records own their values; the array deletes the records.
	TPtrArray<const SMetadataValueProviderInfo*> records(true);
	for (const CMetadataValueProvider* provider : providers) {
		const SMetadataValueProviderInfo* record = newValueProviderInfo(provider);
		// An item with a compare proc makes a record for every provider.
		if (AssertFailIfNil(record))
			return;
		records.add(record);
	}
	// The compare proc receives &ascending as its extra argument and decides the direction from
	// it.
	records.sort<const bool>(compareProc, &ascending);

	// Detached, never removed: removing would delete the providers of an
	// owning array.
	while (providers.getCount() > 0)
		providers.detachAtIndex(providers.getCount() - 1);
	// Refills the emptied array in sorted record order. For example, providers with values 3, 1
	// and 2, sorted ascending, come back as 1, 2, 3.
	for (const SMetadataValueProviderInfo* record : records)
		providers.add(record->mProvider);
}

// Both names become the same text, so any qualified name given at construction is replaced.
void CMetadataItem::setName(const CString& name) {
	mInternals->mName = name;
	mInternals->mQualifiedName = name;
}

// The base asks the provider whether it holds a value under this item's id.
bool CMetadataItem::hasValue(const CMetadataValueProvider& provider) const {
	return provider.hasValue(mInternals->mID);
}

void CMetadataItem::copyValue(const CMetadataValueProvider&, CMetadataValueStorage&) const {}

void CMetadataItem::setValueString(const CString&, CMetadataValueStorage&) const {}

// Returns kind none with an empty dictionary, not a copy of the given one.
CMetadataItemValueCompareInfo CMetadataItem::getValueCompareInfo(const CDictionaryX&) const {
	return CMetadataItemValueCompareInfo(CDictionaryX(), this);
}

CString CMetadataItem::getCompareValueString(const CDictionaryX&) const {
	return CString::mEmpty;
}

Float64 CMetadataItem::getCompareValueFloat64(const CDictionaryX&) const {
	return 0.0;
}

CDictionaryX CMetadataItem::makeCompareDictionaryFromText(UInt8, const CString&) const {
	return CDictionaryX();
}

CDictionaryX CMetadataItem::makeCompareDictionaryFromFloat64(UInt8, Float64) const {
	return CDictionaryX();
}

CDictionaryX CMetadataItem::makeCompareDictionaryFromString(UInt8, const CString&) const {
	return CDictionaryX();
}

CMetadataValueProviderArray CMetadataItem::filterProviders(const CMetadataValueProviderArray&,
                                                           const CMetadataItemValueCompareInfo&) const {
	return CMetadataValueProviderArray();
}

SMetadataValueProviderInfo* CMetadataItem::newValueProviderInfo(const CMetadataValueProvider*) const {
	return nullptr;
}

CMetadataValueProviderInfoCompareProc CMetadataItem::getValueProviderInfoCompareProc() const {
	return nullptr;
}

// Stores the four-character id as a UInt32 under "itemID", the key getItemIDOfDictionary reads
// first, and the operation under "operation"; the subclass then adds "value".
CDictionaryX CMetadataItem::makeCompareDictionary(UInt8 operation) const {
	CDictionaryX compareDictionary;
	compareDictionary.set(CMetadataItemValueCompareInfo::mItemIDKey, UInt32(mInternals->mID));
	compareDictionary.set(CMetadataItemValueCompareInfo::mOperationKey, operation);

	return compareDictionary;
}

CMetadataItemValueCompareInfo CMetadataItem::makeValueCompareInfo(const CDictionaryX& compareDictionary,
                                                                  UInt32 kind) const {
	// A dictionary without "operation" yields 0, which is "is" for text conditions and "equal" for
	// numeric ones.
	UInt8 operation = compareDictionary.getUInt8(CMetadataItemValueCompareInfo::mOperationKey, 0);
	return CMetadataItemValueCompareInfo(compareDictionary, this, kind, operation);
}
