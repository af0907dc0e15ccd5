// The column settings of the convert window as a hand-edited preference file
// holds them. The bytes are read as a property list: a dictionary holding
// "convertColumnSettings" is a whole preference file and gives that value,
// anything else is taken as the value itself. The value becomes the stored
// preference, and a set of view infos reads it while items are added (with
// and without a family, twice, and as a family's items); the column chooser's
// tree is built and walked, edited, reverted and applied; the set is saved,
// and a second set must read back exactly what was saved.
#include "CMetadataItemViewInfoConfigurators.h"
#include "CMetadataItemViewInfos.h"
#include "CStringMetadataItem.h"
#include "FuzzSupport.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "Preferences.h"
#include "PropertyList.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const SPref kPref("convertColumnSettings");

struct SItems {
	SItems() {
		// The ids the seeds store, one that no seed stores, and the ids of
		// the no-family and the absent-id keys.
		const char* const kIDs[] = {"Dura", "BtRt", "ACdc", "FlNm", "FlNX", "TIT2", "TALB", "TPE1", "Gone", "    "};
		UInt32 flags = kMetadataItemFlagHasStringValue;
		for (const char* id : kIDs) {
			OSType itemID = (OSType(UInt8(id[0])) << 24) | (OSType(UInt8(id[1])) << 16) | (OSType(UInt8(id[2])) << 8) |
			                OSType(UInt8(id[3]));
			mItems.push_back(
			    std::make_unique<CStringMetadataItem>(itemID, CString(id), CString(id) + " (Test)", flags));
			// Every third item has neither a text value nor an editor.
			flags = (flags == kMetadataItemFlagHasStringValue)    ? kMetadataItemFlagHasCustomEditor
			        : (flags == kMetadataItemFlagHasCustomEditor) ? kMetadataItemFlagReadOnly
			                                                      : kMetadataItemFlagHasStringValue;
		}
		mItems.push_back(std::make_unique<CStringMetadataItem>(0, CString("zero"), CString("zero"),
		                                                       kMetadataItemFlagHasStringValue));
		for (UInt32 i = 5; i < mItems.size(); i++)
			mTagItems.add(mItems[i].get());
	}

	std::vector<std::unique_ptr<CMetadataItem>> mItems;
	CMetadataItemArray mTagItems;
	SMetadataFamily mInfoFamily{sFourCharCode("MInf"), CString("General Info"), kMetadataFamilyKindMediaInfo};
	SMetadataFamily mTagFamily{sFourCharCode("ID3 "), CString("ID3 Tag"), kMetadataFamilyKindTag};
};

const SItems& sItems() {
	static const SItems* sTheItems = new SItems;
	return *sTheItems;
}

void sAddItems(CMetadataItemViewInfos& viewInfos, bool isDisplayed, UInt16 width) {
	const SItems& items = sItems();
	viewInfos.addMetadataItem(*items.mItems[0], 1, isDisplayed, false, width, &items.mInfoFamily);
	viewInfos.addMetadataItem(*items.mItems[1], 2, isDisplayed, true, width, &items.mInfoFamily);
	viewInfos.addMetadataItem(*items.mItems[2], 0, !isDisplayed, false, width, nullptr);
	viewInfos.addMetadataItem(*items.mItems[3], 0, isDisplayed, true, width, nullptr);
	viewInfos.addMetadataItem(*items.mItems[4], 3, isDisplayed, false, width, &items.mTagFamily);
	viewInfos.addMetadataItemsOfFamily(items.mTagItems, items.mTagFamily);
	// Again, in another category: nothing changes.
	viewInfos.addMetadataItem(*items.mItems[0], 4, !isDisplayed, true, width + 1, nullptr);
}

void sWalk(CMetadataItemViewInfoConfigurator& configurator) {
	(void)configurator.getName().getLength();
	(void)configurator.getState();
	(void)configurator.getSearchedState();
	(void)configurator.getFlag();
	(void)configurator.getMetadataItemViewInfo();
	for (CMetadataItemViewInfoConfigurator* child : configurator.getChildren())
		sWalk(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	// Writes stay in memory: the outermost batch is never ended, and the
	// store forgets them (and its loaded domain) before every input.
	static bool sBatchOpen = [] {
		CPreferences::beginBatch();
		return true;
	}();
	(void)sBatchOpen;
	Platform::Preferences::resetForTesting();

	Platform::Ref<const Platform::Object> root =
	    Platform::readPropertyList(bytes, size, Platform::PropertyListMutability::kImmutable, nullptr, nullptr);
	const Platform::Object* value = root.get();
	if (const Platform::Dictionary* dictionary = Platform::asDictionary(value))
		if (const Platform::Object* stored = dictionary->get(u"convertColumnSettings"))
			value = stored;
	(void)CPreferences::setPlatformValue(kPref, value, false);

	CMetadataItemViewInfos viewInfos(kPref);
	sAddItems(viewInfos, true, 100);
	for (CMetadataItemViewInfo* viewInfo : viewInfos.getMetadataItemViewInfos())
		(void)viewInfo->getDictionary().getCount();
	for (const CString& category : viewInfos.getCategories()) {
		(void)viewInfos.getCategoryName(category).getLength();
		(void)viewInfos.getMetadataItemViewInfos(category).getCount();
	}
	(void)viewInfos.getSearchedMetadataItems().getCount();

	// The chooser: walked, edited and thrown away, edited and applied.
	CMetadataItemViewInfoConfigurators configurators(viewInfos);
	for (CMetadataItemViewInfoConfigurator* configurator : configurators)
		sWalk(*configurator);
	for (UInt32 i = 0; i < configurators.getCount(); i++)
		configurators[i]->setState((i % 2) == 0);
	configurators.revertAll();
	for (CMetadataItemViewInfoConfigurator* configurator : configurators)
		if (configurator->isCategory() && (configurator->getChildren().getCount() > 0))
			configurator->getChildren()[0]->setSearchedState(true);
	(void)configurators.hasSearchedEntries();
	configurators.applyAll();

	// What is saved reads back unchanged, whatever the defaults.
	(void)viewInfos.save();
	CMetadataItemViewInfos reread(kPref);
	sAddItems(reread, false, 7);
	const CMetadataItemViewInfoArray& saved = viewInfos.getMetadataItemViewInfos();
	if (reread.getMetadataItemViewInfos().getCount() != saved.getCount())
		std::abort();
	for (const CMetadataItemViewInfo* viewInfo : saved) {
		const CMetadataItemViewInfo* back = reread.getMetadataItemViewInfo(viewInfo->getMetadataItem().getID());
		if ((back == nullptr) || (back->isDisplayed() != viewInfo->isDisplayed()) ||
		    (back->isSearched() != viewInfo->isSearched()) || (back->getWidth() != viewInfo->getWidth()))
			std::abort();
	}
	return 0;
}
