/*
 * Keeps the process-wide set of recent-items categories and mirrors it in the "recentItems"
 * preference. Every public call goes through sLoad, which reads the preference on the first call
 * and afterwards returns the same registry. Calls that change the categories or the maximum write
 * the whole registry back with sSave. Calls that change items also broadcast a change event
 * carrying the category id, or kRecentItemsAllCategories. Reads do not save, so files dropped
 * while reading reach the preference only with the next change.
 */
#include "CRecentItemsRegistry.h"

#include "BookmarkData.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CLogFile.h"
#include "CPreferences.h"
#include "CRecentItemsCategory.h"

#include <memory>
#include <vector>

namespace {

const SPref kRecentItemsPref("recentItems");
const CString kMaxItemsCountKey("maxItemsCount");
const CString kItemsKey("items");

constexpr UInt32 kDefaultMaxItemsCount = 10;

// Process-wide; categories live until exit.
struct SRegistry {
	std::vector<std::unique_ptr<CRecentItemsCategory>> mCategories;
	bool mLoaded = false;
	UInt32 mMaxItemsCount = kDefaultMaxItemsCount;
};

SRegistry& sGetRegistry() {
	static SRegistry sRegistry;

	return sRegistry;
}

// The registry, loaded from the preference by the first operation.
SRegistry& sLoad() {
	SRegistry& registry = sGetRegistry();
	if (registry.mLoaded)
		return registry;
	// Set before reading, so even a preference with bad or missing values is read only once, and
	// the defaults then stay.
	registry.mLoaded = true;

	// Each item's bookmark may be stale, and each stale one is searched for
	// by identity: all of them share the preferences' one bound.
	Platform::BookmarkResolutionScope bookmarks(Platform::BookmarkSearchBudget::getPreferencesBudget());
	CDictionary info = CPreferences::getDictionary(kRecentItemsPref);
	const SDictionaryItem* maxItem = info.getItem(kMaxItemsCountKey);
	// Any integer kind is accepted and read as UInt32. A value of another type keeps the default
	// of 10 with a warning, and a missing key keeps it silently.
	if ((maxItem != nullptr) && (maxItem->mType >= SDictionaryItem::kSInt8) &&
	    (maxItem->mType <= SDictionaryItem::kUInt64))
		registry.mMaxItemsCount = info.getUInt32(kMaxItemsCountKey);
	else if (maxItem != nullptr)
		sLogWarning(CString("CRecentItemsRegistry - \"maxItemsCount\" is not a number; using 10"));
	const SDictionaryItem* itemsItem = info.getItem(kItemsKey);
	// Each category dictionary becomes a category, and its missing files are dropped while it is
	// built.
	if ((itemsItem != nullptr) && (itemsItem->mType == SDictionaryItem::kArrayOfDictionaries))
		for (const CDictionary& categoryInfo : info.getArrayOfDictionaries(kItemsKey, TNArray<CDictionary>()))
			registry.mCategories.push_back(std::make_unique<CRecentItemsCategory>(categoryInfo));
	else if (itemsItem != nullptr)
		sLogWarning(CString("CRecentItemsRegistry - \"items\" is not a list of categories; ignoring it"));

	return registry;
}

void sSave(const SRegistry& registry) {
	CDictionary info;
	info.set(kMaxItemsCountKey, registry.mMaxItemsCount);
	// With no categories the "items" key is left out, which sLoad reads back as no categories.
	if (!registry.mCategories.empty()) {
		TNArray<CDictionary> categoryInfos;
		for (const auto& category : registry.mCategories)
			categoryInfos.add(category->getInfo());
		info.set(kItemsKey, categoryInfos);
	}
	// A failed write has been reported; the lists stay in this process.
	(void)CPreferences::set(kRecentItemsPref, info);
}

void sBroadcast(OSType id) {
	CEvent event(kRecentItemsChangedEventKind);
	// The category id travels as a UInt32 parameter, which lets handlers tell which list changed.
	event.setParameter(kRecentItemsCategoryParameter, kEventParameterTypeUInt32, sizeof(id), &id);
	sendEventToRegisteredHandlers(event, nullptr);
}

CRecentItemsCategory* sFindCategory(const SRegistry& registry, OSType id) {
	for (const auto& category : registry.mCategories)
		if (category->getID() == id)
			return category.get();

	return nullptr;
}

void sWarnIndexOutOfRange(const char* operation, UInt32 index, UInt32 count) {
	sLogWarning(CString("CRecentItemsRegistry - ") + CString(operation) + CString(": index ") + CString(index) +
	            CString(" is beyond the ") + CString(count) + CString(" categories"));
}

} // namespace

void CRecentItemsRegistry::addCategory(OSType id, const CString& name) {
	SRegistry& registry = sLoad();
	CRecentItemsCategory* category = sFindCategory(registry, id);
	// An existing id only gets the new name and keeps its items, so the call can be repeated for
	// the same category.
	if (category != nullptr)
		category->setName(name);
	else
		registry.mCategories.push_back(std::make_unique<CRecentItemsCategory>(id, name));
	sSave(registry);
}

void CRecentItemsRegistry::addItem(OSType id, const CFileX& file) {
	SRegistry& registry = sLoad();
	CRecentItemsCategory* category = sFindCategory(registry, id);
	// An unknown category id is ignored: nothing is saved and no event is sent.
	if (category == nullptr)
		return;
	category->addFile(file, registry.mMaxItemsCount);
	sSave(registry);
	sBroadcast(id);
}

void CRecentItemsRegistry::removeAllItems(OSType id) {
	SRegistry& registry = sLoad();
	CRecentItemsCategory* category = sFindCategory(registry, id);
	if (category == nullptr)
		return;
	category->removeAllItems();
	sSave(registry);
	sBroadcast(id);
}

void CRecentItemsRegistry::removeAllItemsOfAllCategories() {
	SRegistry& registry = sLoad();
	for (const auto& category : registry.mCategories)
		category->removeAllItems();
	sSave(registry);
	sBroadcast(kRecentItemsAllCategories);
}

void CRecentItemsRegistry::setMaxItemsCount(UInt32 maxItemsCount) {
	SRegistry& registry = sLoad();
	// Lowering the maximum trims each list at once; raising it restores nothing already deleted.
	registry.mMaxItemsCount = maxItemsCount;
	for (const auto& category : registry.mCategories)
		category->trim(maxItemsCount);
	sSave(registry);
}

UInt32 CRecentItemsRegistry::getCategoryCount() {
	return UInt32(sLoad().mCategories.size());
}

OSType CRecentItemsRegistry::getCategoryIDAtIndex(UInt32 index) {
	SRegistry& registry = sLoad();
	if (index >= registry.mCategories.size()) {
		sWarnIndexOutOfRange("getCategoryIDAtIndex", index, UInt32(registry.mCategories.size()));
		// Returns 0 for an index out of range; a category read without a numeric ID also has 0.
		return 0;
	}

	return registry.mCategories[index]->getID();
}

CString CRecentItemsRegistry::getCategoryNameAtIndex(UInt32 index) {
	SRegistry& registry = sLoad();
	if (index >= registry.mCategories.size()) {
		sWarnIndexOutOfRange("getCategoryNameAtIndex", index, UInt32(registry.mCategories.size()));
		return CString::mEmpty;
	}

	return registry.mCategories[index]->getName();
}

UInt32 CRecentItemsRegistry::getItemCount(OSType id) {
	CRecentItemsCategory* category = sFindCategory(sLoad(), id);

	// An unknown id counts as zero items.
	return (category != nullptr) ? category->getItemCount() : 0;
}

CString CRecentItemsRegistry::getItemNameAtIndex(OSType id, UInt32 index) {
	CRecentItemsCategory* category = sFindCategory(sLoad(), id);

	return (category != nullptr) ? category->getItemNameAtIndex(index) : CString::mEmpty;
}

CFileX CRecentItemsRegistry::getItemFileAtIndex(OSType id, UInt32 index) {
	CRecentItemsCategory* category = sFindCategory(sLoad(), id);

	// An unknown id gives the same no-file value as an index out of range.
	return (category != nullptr) ? category->getItemFileAtIndex(index) : CFileX::getTemporaryFile();
}
