/*
 * Implements an item whose value is a string read from a provider and written to storage under the
 * item's id. Conditions travel as a compare dictionary holding the text under the value key.
 * filterProviders tests each provider's shown text against that text with sMeetsCondition. For
 * sorting, newValueProviderInfo captures each provider's text once, and sCompareTexts orders those
 * captured texts with kSortFlags.
 */
#include "CStringMetadataItem.h"

namespace {

// Whole texts and contained texts are matched as a person reads them: case,
// width and composed or decomposed characters do not matter.
constexpr UInt32 kMatchFlags =
    CString::kCompareCaseInsensitive | CString::kCompareNonLiteral | CString::kCompareLocalized;
// Sorting tells case apart, so that the order is stable between runs.
constexpr UInt32 kSortFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// Applies one text operation to a provider's shown text; value is the condition's text. Is,
// contains and their negations use kMatchFlags, but the prefix and suffix tests pass no flags. Any
// operation not listed returns false, so filterProviders keeps no provider for it.
bool sMeetsCondition(const CString& text, const CString& value, UInt32 operation) {
	switch (operation) {
	case CMetadataItemValueCompareInfo::kOperationTextIs:
		return text.compare(value, kMatchFlags) == 0;
	case CMetadataItemValueCompareInfo::kOperationTextIsNot:
		return text.compare(value, kMatchFlags) != 0;
	case CMetadataItemValueCompareInfo::kOperationTextContains:
		return text.contains(value, kMatchFlags);
	case CMetadataItemValueCompareInfo::kOperationTextDoesNotContain:
		return !text.contains(value, kMatchFlags);
	case CMetadataItemValueCompareInfo::kOperationTextBeginsWith:
		return text.hasPrefix(value);
	case CMetadataItemValueCompareInfo::kOperationTextDoesNotBeginWith:
		return !text.hasPrefix(value);
	case CMetadataItemValueCompareInfo::kOperationTextEndsWith:
		return text.hasSuffix(value);
	case CMetadataItemValueCompareInfo::kOperationTextDoesNotEndWith:
		return !text.hasSuffix(value);
	default:
		return false;
	}
}

// Both infos must be TMetadataValueProviderInfo<CString>, as newValueProviderInfo creates them, or
// the casts read the wrong type. A descending sort only flips the sign: a compare result of 1
// becomes -1.
SInt32 sCompareTexts(const SMetadataValueProviderInfo* a, const SMetadataValueProviderInfo* b, const bool* ascending) {
	const CString& textA = static_cast<const TMetadataValueProviderInfo<CString>*>(a)->mValue;
	const CString& textB = static_cast<const TMetadataValueProviderInfo<CString>*>(b)->mValue;
	SInt32 result = textA.compare(textB, kSortFlags);
	return *ascending ? result : -result;
}

} // namespace

CStringMetadataItem::CStringMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags)
    : CMetadataItem(itemID, name, qualifiedName, flags) {}

CStringMetadataItem::CStringMetadataItem(const CStringMetadataItem& other) = default;

CStringMetadataItem::~CStringMetadataItem() = default;

OSType CStringMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeString;
}

CMetadataItem* CStringMetadataItem::clone() const {
	return new CStringMetadataItem(*this);
}

// Reads the string from one provider and writes it under the same id in the storage, so the copy
// keeps the item's key.
void CStringMetadataItem::copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const {
	to.setString(getID(), from.getString(getID()));
}

CString CStringMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	return provider.getString(getID());
}

void CStringMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	storage.setString(getID(), text);
}

// The text kind tells callers to offer the text operations that sMeetsCondition handles.
CMetadataItemValueCompareInfo CStringMetadataItem::getValueCompareInfo(const CDictionaryX& compareDictionary) const {
	return makeValueCompareInfo(compareDictionary, CMetadataItemValueCompareInfo::kKindText);
}

CString CStringMetadataItem::getCompareValueString(const CDictionaryX& compareDictionary) const {
	return compareDictionary.getString(CMetadataItemValueCompareInfo::mValueKey);
}

CDictionaryX CStringMetadataItem::makeCompareDictionaryFromString(UInt8 operation, const CString& value) const {
	CDictionaryX compareDictionary = makeCompareDictionary(operation);
	compareDictionary.set(CMetadataItemValueCompareInfo::mValueKey, value);

	return compareDictionary;
}

CMetadataValueProviderArray
CStringMetadataItem::filterProviders(const CMetadataValueProviderArray& providers,
                                     const CMetadataItemValueCompareInfo& compareInfo) const {
	// If the compare info names an item, that item's getValueString supplies the text to match;
	// otherwise this item's own text form is used.
	const CMetadataItem* item = (compareInfo.getItem() != nullptr) ? compareInfo.getItem() : this;
	// The condition text is read once, before the loop, and reused for every provider.
	CString value = compareInfo.getCompareDictionary().getString(CMetadataItemValueCompareInfo::mValueKey);
	CMetadataValueProviderArray selected;
	// Matching providers keep their input order; an empty input gives an empty result.
	for (const CMetadataValueProvider* provider : providers)
		if (sMeetsCondition(item->getValueString(*provider, false), value, compareInfo.getOperation()))
			selected.add(provider);

	return selected;
}

// Builds a new info on each call, holding the text as it reads now, so sorting compares these
// captured texts and does not re-read the providers.
SMetadataValueProviderInfo* CStringMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

CMetadataValueProviderInfoCompareProc CStringMetadataItem::getValueProviderInfoCompareProc() const {
	return sCompareTexts;
}
