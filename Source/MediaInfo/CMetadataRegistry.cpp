/*
 * Keeps the registry's families and item records in two id-keyed maps behind
 * CMetadataRegistryInternals, and each record owns its prototype clone and the links of the items
 * that can supply its value. Registration fills those maps, and the five equivalence calls all go
 * through addLink, which checks both ids and appends a link to the target's list. Queries walk the
 * maps in id order, filter by kind mask and by flags through isItemAllowed, and can sort by name
 * through the two static comparators. The value helpers (copyValues, getValueStringForProviders
 * and the compare-info calls) work on providers through the item prototypes. Apart from the
 * process-wide placeholder text, they keep no state of their own.
 */
#include "CMetadataRegistry.h"

#include "CErrors.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// An item's record: its family, the registry's clone and the links of items
// that can supply its value, in the order they were added.
struct SMetadataItemRecord {
	OSType mFamilyID = 0;
	std::unique_ptr<CMetadataItem> mItem;
	std::vector<std::unique_ptr<SEquivalentMetadataItemInfo>> mEquivalents;
};

// The three sort parameters are bundled in one object because the array's sort passes a single
// context pointer to sCompareItemNames.
struct SNameSortInfo {
	UInt32 mNameKind;
	UInt32 mCompareFlags;
	bool mAscending;
};

// Negating the result gives descending order: a compare result of -1 ("Alpha" before "Beta")
// becomes 1 when mAscending is false.
SInt32 sCompareItemNames(const CMetadataItem* item1, const CMetadataItem* item2, const SNameSortInfo* info) {
	SInt32 result = item1->getName(info->mNameKind).compare(item2->getName(info->mNameKind), info->mCompareFlags);
	return info->mAscending ? result : -result;
}

SInt32 sCompareFamilyNames(const SMetadataFamily* family1, const SMetadataFamily* family2, const UInt32* compareFlags) {
	return family1->mName.compare(family2->mName, *compareFlags);
}

// Name sorts ignore case and compare digits as numbers ("Track 2" before
// "Track 10").
constexpr UInt32 kNameCompareFlags = CString::kCompareCaseInsensitive | CString::kCompareNonLiteral |
                                     CString::kCompareLocalized | CString::kCompareNumerically;

} // namespace

class CMetadataRegistryInternals {
public:
	// Null for an id that was never registered; the record stays owned by the map, so the pointer
	// is only borrowed.
	SMetadataItemRecord* findItem(OSType itemID) const {
		auto found = mItems.find(itemID);
		return (found != mItems.end()) ? found->second.get() : nullptr;
	}

	// Keyed by id; iteration in id order stands for the unspecified table
	// order.
	std::map<OSType, std::unique_ptr<SMetadataFamily>> mFamilies;
	std::map<OSType, std::unique_ptr<SMetadataItemRecord>> mItems;
	// Prototypes replaced by a second registration of their id: callers may
	// still hold them.
	std::vector<std::unique_ptr<CMetadataItem>> mReplacedItems;
};

const CString CMetadataRegistry::mMultipleValuesPlaceholder("<MULTIPLE VALUES PLACEHOLDER>");

namespace {

// Built from mMultipleValuesPlaceholder on its first use; setMultipleValuesPlaceholder overwrites
// this copy, so the constant itself never changes.
CString& sMultipleValuesPlaceholder() {
	static CString sPlaceholder(CMetadataRegistry::mMultipleValuesPlaceholder);
	return sPlaceholder;
}

} // namespace

const CString& CMetadataRegistry::getMultipleValuesPlaceholder() {
	return sMultipleValuesPlaceholder();
}

void CMetadataRegistry::setMultipleValuesPlaceholder(const CString& placeholder) {
	sMultipleValuesPlaceholder() = placeholder;
}

CMetadataRegistry::CMetadataRegistry() : mInternals(new CMetadataRegistryInternals) {}

CMetadataRegistry::~CMetadataRegistry() {
	delete mInternals;
}

void CMetadataRegistry::addMetadataFamily(OSType familyID, const CString& name, UInt32 kindMask) {
	// Replaced in place: family pointers handed out stay valid.
	std::unique_ptr<SMetadataFamily>& family = mInternals->mFamilies[familyID];
	// For a new id, operator[] has just inserted an empty slot, so the object is made here; an
	// existing family keeps its object and only its fields are assigned.
	if (!family)
		family = std::make_unique<SMetadataFamily>();
	family->mFamilyID = familyID;
	family->mName = name;
	family->mKindMask = kindMask;
}

void CMetadataRegistry::addMetadataItem(OSType familyID, const CMetadataItem& prototype) {
	OSType itemID = prototype.getID();
	// The new record starts with no links, so re-registering an item drops the links it held
	// before; links that other items hold to it are moved over below.
	auto record = std::make_unique<SMetadataItemRecord>();
	record->mFamilyID = familyID;
	record->mItem.reset(prototype.clone());
	const CMetadataItem* item = record->mItem.get();

	std::unique_ptr<SMetadataItemRecord>& slot = mInternals->mItems[itemID];
	if (slot) {
		// Links of other items to the replaced prototype follow the id.
		const CMetadataItem* replaced = slot->mItem.get();
		// Every record's links are scanned, so the cost grows with the number of items times their
		// links.
		for (auto& [otherID, otherRecord] : mInternals->mItems)
			for (std::unique_ptr<SEquivalentMetadataItemInfo>& link : otherRecord->mEquivalents)
				if (link->mItem == replaced)
					link->mItem = item;
		// The old prototype is moved to mReplacedItems before slot is overwritten, because that
		// assignment destroys the old record together with its links.
		mInternals->mReplacedItems.push_back(std::move(slot->mItem));
	}
	slot = std::move(record);
}

void CMetadataRegistry::addEquivalentMetadataItems(OSType itemA, OSType itemB) {
	// Each addLink call puts its first id into the second id's list, so B goes into A's list first
	// and then A into B's.
	addLink(itemB, itemA, SEquivalentMetadataItemInfo());
	addLink(itemA, itemB, SEquivalentMetadataItemInfo());
}

void CMetadataRegistry::addEquivalentMetadataItemsWithDataConverter(OSType itemA, OSType itemB,
                                                                    CMetadataItemDataConverter dataConverter) {
	SEquivalentMetadataItemInfo converters;
	converters.mDataConverter = dataConverter;
	addLink(itemB, itemA, converters);
	addLink(itemA, itemB, converters);
}

void CMetadataRegistry::addEquivalentMetadataItemWithUInt32Converter(OSType sourceItem, OSType targetItem,
                                                                     CMetadataItemUInt32Converter uint32Converter) {
	SEquivalentMetadataItemInfo converters;
	converters.mUInt32Converter = uint32Converter;
	// One-way: only targetItem's list gains the link, so areEquivalent(target, source) is true and
	// the reverse is not, unless it is linked separately.
	addLink(sourceItem, targetItem, converters);
}

void CMetadataRegistry::addEquivalentMetadataItemWithStringConverter(OSType sourceItem, OSType targetItem,
                                                                     CMetadataItemStringConverter stringConverter) {
	SEquivalentMetadataItemInfo converters;
	converters.mStringConverter = stringConverter;
	addLink(sourceItem, targetItem, converters);
}

void CMetadataRegistry::addEquivalentMetadataItemWithDataConverter(OSType sourceItem, OSType targetItem,
                                                                   CMetadataItemDataConverter dataConverter) {
	SEquivalentMetadataItemInfo converters;
	converters.mDataConverter = dataConverter;
	addLink(sourceItem, targetItem, converters);
}

void CMetadataRegistry::addLink(OSType sourceItem, OSType targetItem, const SEquivalentMetadataItemInfo& converters) {
	// The target is checked before the source; a null on either reports through AssertFailIfNil
	// and adds nothing.
	SMetadataItemRecord* target = mInternals->findItem(targetItem);
	if (AssertFailIfNil(target))
		return;
	// A link without its source item would be followed by every resolver.
	const CMetadataItem* source = getItem(sourceItem);
	if (AssertFailIfNil(source))
		return;

	// The link copies the caller's converters, and only then receives the source prototype
	// pointer.
	auto link = std::make_unique<SEquivalentMetadataItemInfo>(converters);
	link->mItem = source;
	target->mEquivalents.push_back(std::move(link));
}

bool CMetadataRegistry::areEquivalent(const CMetadataItem& a, const CMetadataItem& b) const {
	const SMetadataItemRecord* record = mInternals->findItem(a.getID());
	if (record == nullptr)
		return false;
	// Compares ids, not pointers, so b may be any item object with that id, not only the
	// registry's prototype.
	for (const std::unique_ptr<SEquivalentMetadataItemInfo>& link : record->mEquivalents)
		if (link->mItem->getID() == b.getID())
			return true;
	return false;
}

CEquivalentMetadataItemInfoArray CMetadataRegistry::getEquivalentItemInfos(OSType itemID) const {
	CEquivalentMetadataItemInfoArray links;
	const SMetadataItemRecord* record = mInternals->findItem(itemID);
	if (record != nullptr)
		for (const std::unique_ptr<SEquivalentMetadataItemInfo>& link : record->mEquivalents)
			links.add(link.get());
	return links;
}

CMetadataFamilyArray CMetadataRegistry::getFamilies(UInt32 kindMask, UInt32 flags) const {
	CMetadataFamilyArray families;
	// Families come in id order; a kindMask of 0 selects none, because its AND with any mask is
	// zero.
	for (const auto& [familyID, family] : mInternals->mFamilies)
		if ((family->mKindMask & kindMask) != 0)
			families.add(family.get());
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortFamiliesByName(families, kNameCompareFlags);
	return families;
}

const SMetadataFamily* CMetadataRegistry::getFamilyOfItem(OSType itemID) const {
	OSType familyID = 0;
	// An unregistered item gives null without a check failing; a registered item whose family id
	// has no family record fails the check and also gives null.
	if (!findItemFamilyID(itemID, familyID))
		return nullptr;
	const SMetadataFamily* family = findFamily(familyID);
	if (AssertFailIfNil(family))
		return nullptr;
	return family;
}

CMetadataItemArray CMetadataRegistry::getItems(UInt32 kindMask, UInt32 flags, UInt32 nameKind) const {
	CMetadataItemArray items;
	for (const auto& [itemID, record] : mInternals->mItems) {
		// Through the virtual lookup, so that a subclass can supply families.
		const SMetadataFamily* family = getFamilyOfItem(itemID);
		if (AssertFailIfNil(family))
			continue;
		// Both the family's kind and the flags must pass; an item whose family lookup failed was
		// already skipped above.
		if (((family->mKindMask & kindMask) != 0) && isItemAllowed(*record->mItem, flags))
			items.add(record->mItem.get());
	}
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortItemsByName(items, true, nameKind, kNameCompareFlags);
	return items;
}

CMetadataItemArray CMetadataRegistry::getItemsOfFamily(OSType familyID, UInt32 flags, UInt32 nameKind) const {
	CMetadataItemArray items;
	for (const auto& [itemID, record] : mInternals->mItems)
		if ((record->mFamilyID == familyID) && isItemAllowed(*record->mItem, flags))
			items.add(record->mItem.get());
	if ((flags & kMetadataRegistryFlagSortByName) != 0)
		sortItemsByName(items, true, nameKind, kNameCompareFlags);
	return items;
}

const CMetadataItem* CMetadataRegistry::getItem(OSType itemID) const {
	const SMetadataItemRecord* record = mInternals->findItem(itemID);
	return (record != nullptr) ? record->mItem.get() : nullptr;
}

void CMetadataRegistry::copyValues(UInt32 kindMask, const CMetadataValueProvider& from,
                                   CMetadataValueStorage& to) const {
	// Flags 0 keep every item of the kind and skip sorting, so the name kind passed here has no
	// effect.
	CMetadataItemArray items = getItems(kindMask, 0, kMetadataItemNameKindQualified);
	for (const CMetadataItem* item : items)
		if (!item->isReadOnly() && item->hasValue(from))
			item->copyValue(from, to);
}

CString CMetadataRegistry::getValueStringForProviders(const CMetadataItem& item,
                                                      const CMetadataValueProviderArray& providers,
                                                      bool forEditing) const {
	if (providers.getCount() == 0)
		return CString::mEmpty;

	// The first provider's text is the reference: with texts "Rock", "Rock", "Pop", the third
	// differs, so the call answers "Rock" for editing and the placeholder otherwise.
	CString text = item.getValueString(*providers.getAt(0), forEditing);
	for (UInt32 i = 1; i < providers.getCount(); i++)
		if (item.getValueString(*providers.getAt(i), forEditing) != text)
			return forEditing ? text : getMultipleValuesPlaceholder();
	return text;
}

TPtrArray<CMetadataItemValueCompareInfo*>
CMetadataRegistry::makeValueCompareInfos(const CArrayX& compareDictionaries) const {
	// true makes the array own its elements; each element added is the heap copy made by
	// compareInfo.copy().
	TPtrArray<CMetadataItemValueCompareInfo*> compareInfos(true);
	UInt32 count = compareDictionaries.getCount();
	// An empty array, or one whose elements are not dictionaries, yields no conditions at all.
	if ((count == 0) || (compareDictionaries.getElementType() != CArrayX::kElementTypeDictionary))
		return compareInfos;

	for (UInt32 i = 0; i < count; i++) {
		CDictionaryX compareDictionary = compareDictionaries.getDictionaryAtIndex(i);
		const CMetadataItem* item = getItem(CMetadataItemValueCompareInfo::getItemIDOfDictionary(compareDictionary));
		if (item == nullptr)
			continue;
		CMetadataItemValueCompareInfo compareInfo = item->getValueCompareInfo(compareDictionary);
		// An item that offers no comparison for this dictionary answers kKindNone and is left out.
		if (compareInfo.getKind() != CMetadataItemValueCompareInfo::kKindNone)
			compareInfos.add(compareInfo.copy());
	}
	return compareInfos;
}

CArrayX CMetadataRegistry::getValueCompareDictionaries(const TPtrArray<CMetadataItemValueCompareInfo*>& compareInfos) {
	CArrayX compareDictionaries;
	for (const CMetadataItemValueCompareInfo* compareInfo : compareInfos)
		compareDictionaries += compareInfo->getCompareDictionary();
	return compareDictionaries;
}

CMetadataValueProviderArray
CMetadataRegistry::filterProviders(const CMetadataValueProviderArray& providers, UInt32 mode,
                                   const TPtrArray<CMetadataItemValueCompareInfo*>& compareInfos) {
	CMetadataValueProviderArray result;
	if (mode == kFilterModeAll) {
		// Each condition narrows the result of the previous one; a condition without an item is
		// skipped, so with no usable condition every provider passes.
		result.addFrom(providers);
		for (const CMetadataItemValueCompareInfo* compareInfo : compareInfos)
			if (compareInfo->getItem() != nullptr)
				result = compareInfo->getItem()->filterProviders(result, *compareInfo);
	} else {
		// Each condition filters the full input and its matches are added to the result; with no
		// usable condition the result is empty.
		for (const CMetadataItemValueCompareInfo* compareInfo : compareInfos)
			if (compareInfo->getItem() != nullptr)
				result.addFrom(compareInfo->getItem()->filterProviders(providers, *compareInfo), true);
	}
	return result;
}

const SMetadataFamily* CMetadataRegistry::findFamily(OSType familyID) const {
	auto found = mInternals->mFamilies.find(familyID);
	return (found != mInternals->mFamilies.end()) ? found->second.get() : nullptr;
}

bool CMetadataRegistry::findItemFamilyID(OSType itemID, OSType& familyID) const {
	const SMetadataItemRecord* record = mInternals->findItem(itemID);
	if (record == nullptr)
		return false;
	familyID = record->mFamilyID;
	return true;
}

void CMetadataRegistry::sortItemsByName(CMetadataItemArray& items, bool ascending, UInt32 nameKind,
                                        UInt32 compareFlags) {
	SNameSortInfo info{nameKind, compareFlags, ascending};
	items.sort<const SNameSortInfo>(sCompareItemNames, &info);
}

void CMetadataRegistry::sortFamiliesByName(CMetadataFamilyArray& families, UInt32 compareFlags) {
	families.sort<const UInt32>(sCompareFamilyNames, &compareFlags);
}

bool CMetadataRegistry::isItemAllowed(const CMetadataItem& item, UInt32 flags) {
	// Flags 0, or the sort flag alone, allow every item. With flags 0x05 an item needs a text
	// form, since the 0x04 test then passes whenever the 0x01 test does.
	if (((flags & kMetadataRegistryFlagWithStringValue) != 0) && !item.hasStringValue())
		return false;
	if (((flags & kMetadataRegistryFlagEditable) != 0) && !item.isEditable())
		return false;
	if (((flags & kMetadataRegistryFlagWithStringValueOrCustomEditor) != 0) && !item.hasStringValue() &&
	    !item.hasCustomEditor())
		return false;
	return true;
}
