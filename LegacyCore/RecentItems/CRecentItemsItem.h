// CRecentItemsItem: one recently used file of a recent-items category. Its
// dictionary form is {"bookmarkData": a bookmark record of the file}; older
// preference files hold the record under "alias" instead.
#pragma once

#include "CDictionary.h"
#include "CFile.h"

class CRecentItemsItem {
public:
	explicit CRecentItemsItem(const CFile& file);
	// From "bookmarkData", else "alias". Data that is missing or does not
	// resolve gives the no-file value (sGetNoFile), which never exists.
	explicit CRecentItemsItem(const CDictionary& info);

	const CFile& getFile() const;
	CDictionary getInfo() const;

	// The file that getters answer when they have none: a name made from a new
	// UUID in the temporary folder, never created on disk.
	static const CFile& sGetNoFile();

private:
	CFile mFile;
};
