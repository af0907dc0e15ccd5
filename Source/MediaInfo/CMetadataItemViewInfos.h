// CMetadataItemViewInfos: the column view information of one window kind,
// bound to one preference key: one CMetadataItemViewInfo per metadata item, in
// the order the items were added, grouped by category (the item's metadata
// family) for the column chooser, and stored as one preference value.
//
// The preference is read once, when the set is made, into a dictionary of
// stored forms by item id. Items are then added with their defaults; the first
// addition of an id wins, and a stored form of the id, when there is one,
// wins over the defaults. save writes the view infos of the added items, in
// add order, replacing the stored value: stored forms of items that were not
// added in this run are dropped.
//
// The stored value is an array of dictionaries, each the dictionary form of
// one view info. A hand-edited preference file may hold anything there: a
// value that is not an array reads as unset, elements that are not
// dictionaries are left out, and values of the wrong type read as absent, each
// with a warning.
//
// Main thread only. An identity object; not copyable.
#pragma once

#include "CMetadataItemViewInfo.h"
#include "CMetadataRegistry.h"
#include "CPreferences.h"

class CMetadataItemViewInfosInternals;

using CMetadataItemViewInfoArray = TPtrArray<CMetadataItemViewInfo*>;

class CMetadataItemViewInfos {
public:
	// The category text of the items added without a family.
	static const CString kNoCategory;

	// Reads the stored forms from the preference (nothing when unset). The
	// descriptor's key must live as long as the set.
	explicit CMetadataItemViewInfos(const SPref& pref);
	CMetadataItemViewInfos(const CMetadataItemViewInfos&) = delete;
	CMetadataItemViewInfos& operator=(const CMetadataItemViewInfos&) = delete;
	~CMetadataItemViewInfos();

	// Adds the item's view info unless its id was added before (then nothing
	// changes, whatever the category). A stored form with at least one key
	// gives the shown state, the width and the searched state (isSearched
	// being the default of the last); otherwise the given values hold. The
	// family (none: the item goes under kNoCategory) names the item's
	// category; its display name becomes the category's name when the
	// category has none yet. The item must outlive the set (a registry
	// prototype).
	void addMetadataItem(const CMetadataItem& item, UInt8 flag, bool isDisplayed, bool isSearched, UInt16 width,
	                     const SMetadataFamily* family);
	// Adds each item of the array that has a text value or an editor of its
	// own, in array order: flag 1, shown, not searched, the width
	// gDefaultMetadataItemWidth, the family as category.
	void addMetadataItemsOfFamily(const CMetadataItemArray& items, const SMetadataFamily& family);

	// The view info of the item id, or null when it was never added.
	CMetadataItemViewInfo* getMetadataItemViewInfo(OSType itemID) const;
	// Every view info, in add order (owned by the set).
	const CMetadataItemViewInfoArray& getMetadataItemViewInfos() const;
	// The items whose view info is searched, in add order.
	CMetadataItemArray getSearchedMetadataItems() const;

	// The category texts (a family id's four characters, or kNoCategory), in
	// the order their first item was added.
	TArray<CString> getCategories() const;
	// The view infos of a category in add order (not owned); empty for an
	// unknown category.
	CMetadataItemViewInfoArray getMetadataItemViewInfos(const CString& category) const;
	// The display name of a category's family; empty for kNoCategory and
	// unknown categories.
	CString getCategoryName(const CString& category) const;

	// Writes the dictionary forms of the view infos, in add order, as the
	// preference value. 0, or the error of the preference store, which has
	// already reported it (the value is then written with the next
	// synchronisation).
	[[nodiscard]] UInt64 save() const;

	// The id text of an item or category: its four characters, without
	// quotes ("FlNm").
	static CString getIDText(OSType id);

private:
	CMetadataItemViewInfosInternals* mInternals;
};

// The process-wide set of the convert window's columns, stored under the
// preference "convertColumnSettings": made (and the preference read) on the
// first call, destroyed at exit.
CMetadataItemViewInfos& getConvertColumnSettingsViewInfos();
