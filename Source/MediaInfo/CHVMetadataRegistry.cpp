/*
 * Puts every non-shared registry on top of the process-wide shared one. Each query asks the
 * CMetadataRegistry base for this instance's own records and then asks the shared instance through
 * getLayeredShared. The shared instance answers from its own base alone, because its
 * getLayeredShared is null. Lists from the two layers are joined unsorted and sorted once at the
 * end when kMetadataRegistryFlagSortByName is set, so the order spans both layers. The two static
 * sorts serve list views: by name through sortItemsByName, and by value through a temporary array
 * of item and text pairs sorted with sCompareValueTexts.
 */
#include "CHVMetadataRegistry.h"

#include "CErrors.h"

namespace {

// Item and family names shown in lists.
constexpr UInt32 kItemNameCompareFlags = CString::kCompareCaseInsensitive | CString::kCompareNonLiteral |
                                         CString::kCompareLocalized | CString::kCompareNumerically;
// Family names, unlike item names, are compared case-sensitively and without numeric digit
// comparison.
constexpr UInt32 kFamilyNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;
// Value texts.
constexpr UInt32 kValueCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// An item with its common value text, computed once before sorting.
struct SItemValueText {
	const CMetadataItem* mItem;
	CString mText;
};

// The empty check comes before the direction is applied. Example: for "b", "" and "a", ascending
// gives "a", "b", "" and descending gives "b", "a", "".
SInt32 sCompareValueTexts(const SItemValueText* a, const SItemValueText* b, const bool* ascending) {
	bool aEmpty = a->mText.getLength() == 0;
	bool bEmpty = b->mText.getLength() == 0;
	// Items without a value go last whatever the direction.
	if (aEmpty || bEmpty)
		return (aEmpty && bEmpty) ? 0 : (aEmpty ? 1 : -1);
	SInt32 result = a->mText.compare(b->mText, kValueCompareFlags);
	return *ascending ? result : -result;
}

} // namespace

CHVMetadataRegistry::CHVMetadataRegistry() = default;

CHVMetadataRegistry::~CHVMetadataRegistry() = default;

CHVMetadataRegistry* CHVMetadataRegistry::getSharedMetadataRegistry() {
	static CHVMetadataRegistry* sShared = new CHVMetadataRegistry;
	return sShared;
}

const CHVMetadataRegistry* CHVMetadataRegistry::getLayeredShared() const {
	const CHVMetadataRegistry* shared = getSharedMetadataRegistry();
	// Comparing with this keeps the shared instance from consulting itself and recursing without
	// end.
	return (shared != this) ? shared : nullptr;
}

// Two items are equivalent if either layer links them.
bool CHVMetadataRegistry::areEquivalent(const CMetadataItem& a, const CMetadataItem& b) const {
	if (CMetadataRegistry::areEquivalent(a, b))
		return true;
	const CHVMetadataRegistry* shared = getLayeredShared();
	return (shared != nullptr) && shared->areEquivalent(a, b);
}

CEquivalentMetadataItemInfoArray CHVMetadataRegistry::getEquivalentItemInfos(OSType itemID) const {
	CEquivalentMetadataItemInfoArray links = CMetadataRegistry::getEquivalentItemInfos(itemID);
	const CHVMetadataRegistry* shared = getLayeredShared();
	if (shared != nullptr)
		links.addFrom(shared->getEquivalentItemInfos(itemID));
	return links;
}

CMetadataFamilyArray CHVMetadataRegistry::getFamilies(UInt32 kindMask, UInt32 flags) const {
	// Both layers are called with flags 0 so that neither sorts its part; the joined list is
	// sorted once below.
	CMetadataFamilyArray families = CMetadataRegistry::getFamilies(kindMask, 0);
	const CHVMetadataRegistry* shared = getLayeredShared();
	if (shared != nullptr)
		families.addFrom(shared->getFamilies(kindMask, 0));
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortFamiliesByName(families, kFamilyNameCompareFlags);
	return families;
}

const SMetadataFamily* CHVMetadataRegistry::getFamilyOfItem(OSType itemID) const {
	const CHVMetadataRegistry* shared = getLayeredShared();
	OSType familyID = 0;
	// An item this layer does not know is looked up in the shared layer, which has no further
	// layer.
	if (!findItemFamilyID(itemID, familyID))
		return (shared != nullptr) ? shared->getFamilyOfItem(itemID) : nullptr;

	// An own item may belong to a shared family.
	const SMetadataFamily* family = findFamily(familyID);
	if ((family == nullptr) && (shared != nullptr))
		family = shared->findFamily(familyID);
	// A family found in neither layer fails the internal check and gives null.
	if (AssertFailIfNil(family))
		return nullptr;
	return family;
}

CMetadataItemArray CHVMetadataRegistry::getItems(UInt32 kindMask, UInt32 flags, UInt32 nameKind) const {
	// The sort flag is removed before the parts are fetched, so only the joined list is sorted.
	UInt32 filterFlags = flags & ~UInt32(kMetadataRegistryFlagSortByName);
	CMetadataItemArray items = CMetadataRegistry::getItems(kindMask, filterFlags, kMetadataItemNameKindQualified);
	const CHVMetadataRegistry* shared = getLayeredShared();
	if (shared != nullptr)
		items.addFrom(shared->getItems(kindMask, filterFlags, nameKind));
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortItemsByName(items, true, nameKind, kItemNameCompareFlags);
	return items;
}

CMetadataItemArray CHVMetadataRegistry::getItemsOfFamily(OSType familyID, UInt32 flags, UInt32 nameKind) const {
	UInt32 filterFlags = flags & ~UInt32(kMetadataRegistryFlagSortByName);
	CMetadataItemArray items = CMetadataRegistry::getItemsOfFamily(familyID, filterFlags, kMetadataItemNameKindPlain);
	const CHVMetadataRegistry* shared = getLayeredShared();
	if (shared != nullptr)
		items.addFrom(shared->getItemsOfFamily(familyID, filterFlags, nameKind));
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortItemsByName(items, true, nameKind, kItemNameCompareFlags);
	return items;
}

const CMetadataItem* CHVMetadataRegistry::getItem(OSType itemID) const {
	// This layer's own prototype wins over a shared one with the same ID.
	const CMetadataItem* item = CMetadataRegistry::getItem(itemID);
	if (item != nullptr)
		return item;
	const CHVMetadataRegistry* shared = getLayeredShared();
	return (shared != nullptr) ? shared->getItem(itemID) : nullptr;
}

void CHVMetadataRegistry::copyValues(UInt32 kindMask, const CMetadataValueProvider& from,
                                     CMetadataValueStorage& to) const {
	// Both layers copy in turn into the same storage.
	CMetadataRegistry::copyValues(kindMask, from, to);
	const CHVMetadataRegistry* shared = getLayeredShared();
	if (shared != nullptr)
		shared->copyValues(kindMask, from, to);
}

void CHVMetadataRegistry::sortMetadataItemsByName(CMetadataItemArray& items, bool ascending, UInt32 nameKind) {
	sortItemsByName(items, ascending, nameKind, kItemNameCompareFlags);
}

void CHVMetadataRegistry::sortMetadataItemsByValue(const CMetadataRegistry& registry, CMetadataItemArray& items,
                                                   const CMetadataValueProviderArray& providers, bool ascending) {
	// Each item's text is computed once here, not in every comparison. The owning records array
	// deletes the records when it goes out of scope.
	TPtrArray<const SItemValueText*> records(true);
	for (const CMetadataItem* item : items)
		records.add(new SItemValueText{item, registry.getValueStringForProviders(*item, providers, false)});
	// ascending is handed to the comparison by pointer as its context.
	records.sort<const bool>(sCompareValueTexts, &ascending);

	// Detached, never removed: removing would delete the items of an owning
	// array.
	while (items.getCount() > 0)
		items.detachAtIndex(items.getCount() - 1);
	// The items are added back in sorted order. They are still valid because they were only
	// detached.
	for (const SItemValueText* record : records)
		items.add(record->mItem);
}
