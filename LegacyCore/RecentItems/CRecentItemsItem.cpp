#include "CRecentItemsItem.h"

#include "CFilesystem.h"
#include "CFolder.h"
#include "CLogFile.h"
#include "CURLX.h"
#include "CUUID.h"

namespace {

const CString kBookmarkDataKey("bookmarkData");
const CString kAliasKey("alias");

CData sMakeBookmarkData(const CFile& file) {
	return CURLX(file.getFilesystemPath().getString(), false, CURLX::kPathStylePOSIX).getFilesystemBookmarkData();
}

// The file the item's data names, or the no-file value. "alias" data of older
// preference files is resolved as alias data; data that names nothing any
// more is dropped later, silently.
CFile sResolveItemInfo(const CDictionary& info) {
	const SDictionaryItem* bookmarkItem = info.getItem(kBookmarkDataKey);
	const SDictionaryItem* aliasItem = info.getItem(kAliasKey);
	UInt64 error = 0;
	CURLX url((const Platform::URL*)nullptr);
	if (bookmarkItem != nullptr) {
		if (bookmarkItem->mType != SDictionaryItem::kData)
			return CRecentItemsItem::sGetNoFile();
		url = CURLX::getFilesystemURLFromBookmarkData(info.getData(kBookmarkDataKey), false, &error);
	} else if (aliasItem != nullptr) {
		if (aliasItem->mType != SDictionaryItem::kData)
			return CRecentItemsItem::sGetNoFile();
		url = CURLX::getFilesystemURLFromAliasData(info.getData(kAliasKey), false, &error);
	} else
		return CRecentItemsItem::sGetNoFile();
	if (error != 0)
		return CRecentItemsItem::sGetNoFile();

	return CFile(CFilesystemPath(url.getFilesystemPath()));
}

} // namespace

CRecentItemsItem::CRecentItemsItem(const CFile& file) : mFile(file) {}

CRecentItemsItem::CRecentItemsItem(const CDictionary& info) : mFile(sResolveItemInfo(info)) {}

const CFile& CRecentItemsItem::getFile() const {
	return mFile;
}

CDictionary CRecentItemsItem::getInfo() const {
	CDictionary info;
	info.set(kBookmarkDataKey, sMakeBookmarkData(mFile));

	return info;
}

const CFile& CRecentItemsItem::sGetNoFile() {
	static const CFile sNoFile(
	    CFilesystem::getTemporaryFolder().getFilesystemPath().getByAppendingComponent(CUUID().getString()));

	return sNoFile;
}
