/*
 * Keeps one view info per metadata item id for one window kind, seeded from the stored preference
 * value and written back by save. The constructor reads the stored forms once. Each
 * addMetadataItem then makes a view info from the stored form when one exists, or from the given
 * defaults otherwise. It files the view info under its id and under its family's category, with
 * the category order and family names kept for the chooser.
 */
#include "CMetadataItemViewInfos.h"

#include "CLogFile.h"
#include "MediaInfoMetadataItemDisplay.h"

const CString CMetadataItemViewInfos::kNoCategory("----");

class CMetadataItemViewInfosInternals {
public:
	explicit CMetadataItemViewInfosInternals(const SPref& pref) : mPref(pref) {}

	SPref mPref;
	// Stored dictionary forms by item id text.
	CDictionary mStoredInfos;
	// Every view info in add order; owned.
	CMetadataItemViewInfoArray mInfos{true};
	// Item id text to view info (borrowed from mInfos).
	TDictionaryX<CMetadataItemViewInfo*> mInfosByID;
	// Category text to the category's view infos in add order (borrowed), and
	// the category texts in the order they first appeared.
	TDictionary<CMetadataItemViewInfoArray> mInfosByCategory;
	TNArray<CString> mCategories;
	// Category text to the family's display name.
	CDictionary mCategoryNames;
};

namespace {

// Reads the stored forms. Elements that are not dictionaries and ids that are
// not integers are each counted into one warning: a damaged file may hold
// thousands of them.
void sLoadStoredInfos(const SPref& pref, CDictionary& storedInfos) {
	// An unset preference gives no value, and the set then starts with no stored forms.
	Platform::Ref<const Platform::Object> value = CPreferences::copyPlatformValue(pref, CString::mEmpty, true);
	if (!value)
		return;
	const Platform::Array* array = Platform::asArray(value.get());
	if (array == nullptr) {
		sLogWarning(CString::format("Metadata Item View Infos - \"%s\" is not an array; every column takes its "
		                            "default",
		                            pref.mKeyString));
		return;
	}
	// This pass only counts and reports; the dictionaries themselves are read by the next loop
	// through the preference store.
	UInt32 skippedCount = 0;
	for (const Platform::Ref<const Platform::Object>& element : array->getItems())
		if (Platform::asDictionary(element.get()) == nullptr)
			skippedCount++;
	if (skippedCount > 0)
		sLogWarning(CString::format("Metadata Item View Infos - \"%s\" holds %u elements that are not "
		                            "dictionaries; leaving them out",
		                            pref.mKeyString, skippedCount));

	UInt32 wrongTypeCount = 0;
	for (const CDictionary& info : CPreferences::getDictionaryArray(pref)) {
		bool isWrongType = false;
		// An absent or non-integer id reads as 0 here, and the form is still filed under the id
		// text of 0.
		OSType itemID = OSType(
		    CMetadataItemViewInfo::getStoredInteger(info, CMetadataItemViewInfo::kTypeIDKey, &isWrongType).getValue(0));
		if (isWrongType)
			wrongTypeCount++;
		// A later form of the same id replaces an earlier one.
		storedInfos.set(CMetadataItemViewInfos::getIDText(itemID), info);
	}
	if (wrongTypeCount > 0)
		sLogWarning(CString::format("Metadata Item View Infos - %u stored column settings of \"%s\" hold a "
		                            "\"typeID\" that is not an integer; reading it as absent",
		                            wrongTypeCount, pref.mKeyString));
}

} // namespace

CMetadataItemViewInfos::CMetadataItemViewInfos(const SPref& pref)
    : mInternals(new CMetadataItemViewInfosInternals(pref)) {
	sLoadStoredInfos(pref, mInternals->mStoredInfos);
}

CMetadataItemViewInfos::~CMetadataItemViewInfos() {
	delete mInternals;
}

void CMetadataItemViewInfos::addMetadataItem(const CMetadataItem& item, UInt8 flag, bool isDisplayed, bool isSearched,
                                             UInt16 width, const SMetadataFamily* family) {
	CString idText = getIDText(item.getID());
	// The first addition of an id wins.
	if (mInternals->mInfosByID.containsKey(idText))
		return;

	// A stored form wins over the given defaults.
	const SDictionaryItem* stored = mInternals->mStoredInfos.getItem(idText);
	CMetadataItemViewInfo* viewInfo;
	// A stored form with no keys counts as none, so the given defaults apply.
	if ((stored != nullptr) && !CDictionary::getDictionary(*stored).isEmpty())
		viewInfo = new CMetadataItemViewInfo(item, flag, CDictionary::getDictionary(*stored), isSearched);
	else
		viewInfo = new CMetadataItemViewInfo(item, flag, isDisplayed, isSearched, width);
	mInternals->mInfos.add(viewInfo);
	mInternals->mInfosByID.set(idText, viewInfo);

	// Items from different families whose ids match are still kept only once, under the category
	// of the first addition.
	CString category = (family != nullptr) ? getIDText(family->mFamilyID) : kNoCategory;
	if (CMetadataItemViewInfoArray* categoryInfos = mInternals->mInfosByCategory.get(category))
		categoryInfos->add(viewInfo);
	else {
		// The category array borrows the view info; only mInfos owns and deletes it.
		mInternals->mInfosByCategory.set(category, CMetadataItemViewInfoArray(viewInfo, false));
		mInternals->mCategories.add(category);
	}
	// The first family seen for a category names it, and later families with the same id do not
	// rename it.
	if ((family != nullptr) && !mInternals->mCategoryNames.containsKey(category))
		mInternals->mCategoryNames.set(category, family->mName);
}

void CMetadataItemViewInfos::addMetadataItemsOfFamily(const CMetadataItemArray& items, const SMetadataFamily& family) {
	// Items with neither a text value nor their own editor get no column at all.
	for (const CMetadataItem* item : items)
		if (item->hasStringValue() || item->hasCustomEditor())
			addMetadataItem(*item, 1, true, false, gDefaultMetadataItemWidth, &family);
}

CMetadataItemViewInfo* CMetadataItemViewInfos::getMetadataItemViewInfo(OSType itemID) const {
	return mInternals->mInfosByID.get(getIDText(itemID));
}

const CMetadataItemViewInfoArray& CMetadataItemViewInfos::getMetadataItemViewInfos() const {
	return mInternals->mInfos;
}

CMetadataItemArray CMetadataItemViewInfos::getSearchedMetadataItems() const {
	CMetadataItemArray items;
	for (const CMetadataItemViewInfo* viewInfo : mInternals->mInfos)
		if (viewInfo->isSearched())
			items.add(&viewInfo->getMetadataItem());
	return items;
}

TArray<CString> CMetadataItemViewInfos::getCategories() const {
	return mInternals->mCategories;
}

CMetadataItemViewInfoArray CMetadataItemViewInfos::getMetadataItemViewInfos(const CString& category) const {
	const CMetadataItemViewInfoArray* categoryInfos = mInternals->mInfosByCategory.get(category);
	// Returns a copy of the borrowed array, so adding to the set later does not change an array
	// already handed out.
	return (categoryInfos != nullptr) ? *categoryInfos : CMetadataItemViewInfoArray();
}

CString CMetadataItemViewInfos::getCategoryName(const CString& category) const {
	return mInternals->mCategoryNames.getString(category);
}

// Only view infos added in this run are written, so stored forms read at construction for ids
// never added are lost on save.
UInt64 CMetadataItemViewInfos::save() const {
	TNArray<CDictionary> infos;
	for (const CMetadataItemViewInfo* viewInfo : mInternals->mInfos)
		infos.add(viewInfo->getDictionary());
	return CPreferences::set(mInternals->mPref, infos);
}

CString CMetadataItemViewInfos::getIDText(OSType id) {
	return CString(id, false, CString::kOSType);
}

// The static locals are built on the first call, which also reads the preference, and live until
// exit.
CMetadataItemViewInfos& getConvertColumnSettingsViewInfos() {
	static const SPref sPref("convertColumnSettings");
	static CMetadataItemViewInfos sViewInfos(sPref);
	return sViewInfos;
}
