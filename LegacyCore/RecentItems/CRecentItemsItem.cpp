#include "CRecentItemsItem.h"

#include "CURLX.h"

namespace {

const CString kBookmarkDataKey("bookmarkData");
const CString kAliasKey("alias");

// The file the item's data names, or the no-file value. "alias" data of older
// preference files is resolved as alias data; data that names nothing any
// more gives a file that does not exist, which the category drops silently.
CFileX sResolveItemInfo(const CDictionary& info) {
	const SDictionaryItem* bookmarkItem = info.getItem(kBookmarkDataKey);
	const SDictionaryItem* aliasItem = info.getItem(kAliasKey);
	UInt64 error = 0;
	CURLX url((const Platform::URL*)nullptr);
	if (bookmarkItem != nullptr) {
		if (bookmarkItem->mType != SDictionaryItem::kData)
			return CFileX::getTemporaryFile();
		url = CURLX::getFilesystemURLFromBookmarkData(info.getData(kBookmarkDataKey), false, &error);
	} else if (aliasItem != nullptr) {
		if (aliasItem->mType != SDictionaryItem::kData)
			return CFileX::getTemporaryFile();
		url = CURLX::getFilesystemURLFromAliasData(info.getData(kAliasKey), false, &error);
	} else
		return CFileX::getTemporaryFile();
	if (error != 0)
		return CFileX::getTemporaryFile();

	return CFileX(url);
}

} // namespace

CRecentItemsItem::CRecentItemsItem(const CFileX& file) : mFile(file) {}

CRecentItemsItem::CRecentItemsItem(const CDictionary& info) : mFile(sResolveItemInfo(info)) {}

const CFileX& CRecentItemsItem::getFile() const {
	return mFile;
}

CDictionary CRecentItemsItem::getInfo() const {
	CDictionary info;
	info.set(kBookmarkDataKey, mFile.getURL().getFilesystemBookmarkData());

	return info;
}
