// CRecentItemsCategory: one list of recently used files, most recent first,
// with its four-character id and name. Every read of the items first drops
// the files that no longer exist.
#pragma once

#include "CDictionary.h"
#include "CFileX.h"
#include "CRecentItemsItem.h"
#include "TArray.h"

class CRecentItemsCategory {
public:
	CRecentItemsCategory(OSType id, const CString& name);
	// {"ID", "name", "items"}; items whose files are gone are dropped.
	explicit CRecentItemsCategory(const CDictionary& info);
	CRecentItemsCategory(const CRecentItemsCategory&) = delete;
	CRecentItemsCategory& operator=(const CRecentItemsCategory&) = delete;
	~CRecentItemsCategory();

	OSType getID() const;
	const CString& getName() const;
	void setName(const CString& name);

	// After dropping missing files.
	UInt32 getItemCount();
	// After dropping missing files. An index out of range (a file can vanish
	// between a count and a read) gives the empty text or a copy of the no-file
	// value (CFileX::getTemporaryFile), with a warning.
	CString getItemNameAtIndex(UInt32 index);
	CFileX getItemFileAtIndex(UInt32 index);

	// Puts the file first (moving its item when the file is already listed),
	// then trims to the maximum.
	void addFile(const CFileX& file, UInt32 maxItemsCount);
	// Deletes the oldest items beyond the maximum.
	void trim(UInt32 maxItemsCount);
	void removeAllItems();
	void removeMissingFiles();

	// {"ID", "name", "items" (only when there are items)}
	CDictionary getInfo() const;

private:
	CString mName;
	OSType mID;
	// Owned, most recent first.
	TPtrArray<CRecentItemsItem*> mItems;
};
