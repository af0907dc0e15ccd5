// CRecentItemsRegistry: the application's lists of recently used files, one
// per category, stored in the preference "recentItems". Every change to the
// items is announced by the broadcast 'Cust' 'RIGU', whose parameter 'RICa'
// ('magn') holds the id of the category that changed, or '****' when every
// category changed. The first operation of the process loads the preference.
// Main thread only.
#pragma once

#include "CFileX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

// The broadcast and its parameter.
constexpr OSType kRecentItemsChangedEventKind = sFourCharCode("RIGU");
constexpr OSType kRecentItemsCategoryParameter = sFourCharCode("RICa");
constexpr OSType kRecentItemsAllCategories = sFourCharCode("****");

class CRecentItemsRegistry {
public:
	CRecentItemsRegistry() = delete;

	// Renames the category with the id, or appends a new empty one; saves.
	static void addCategory(OSType id, const CString& name);
	// Puts the file first in the category and trims it to the maximum; saves
	// and broadcasts. Nothing for an id that no category has.
	static void addItem(OSType id, const CFileX& file);
	// Saves and broadcasts; nothing for an id that no category has.
	static void removeAllItems(OSType id);
	// Saves and broadcasts '****'.
	static void removeAllItemsOfAllCategories();
	// Trims every category to the new maximum and saves (no broadcast).
	static void setMaxItemsCount(UInt32 maxItemsCount);

	static UInt32 getCategoryCount();
	// 0 or the empty text, with a warning, for an index out of range.
	static OSType getCategoryIDAtIndex(UInt32 index);
	static CString getCategoryNameAtIndex(UInt32 index);
	// After dropping the category's missing files; 0, the empty text or the
	// no-file value (CFileX::getTemporaryFile) for an id that no category has.
	static UInt32 getItemCount(OSType id);
	static CString getItemNameAtIndex(OSType id, UInt32 index);
	static CFileX getItemFileAtIndex(OSType id, UInt32 index);
};
