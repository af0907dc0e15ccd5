// CRecentItemsItem: one recently used file of a recent-items category. Its
// dictionary form is {"bookmarkData": a bookmark record of the file}; older
// preference files hold the record under "alias" instead.
#pragma once

#include "CDictionary.h"
#include "CFileX.h"

class CRecentItemsItem {
public:
	explicit CRecentItemsItem(const CFileX& file);
	// From "bookmarkData", else "alias". Data that is missing or does not
	// resolve gives a copy of the no-file value (CFileX::getTemporaryFile),
	// which never exists.
	explicit CRecentItemsItem(const CDictionary& info);

	const CFileX& getFile() const;
	CDictionary getInfo() const;

private:
	CFileX mFile;
};
