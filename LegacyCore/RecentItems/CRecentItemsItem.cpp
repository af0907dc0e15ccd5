#include "CRecentItemsItem.h"

#include "CFilesystem.h"
#include "CFolder.h"
#include "CLogFile.h"
#include "CPlatformValues.h"
#include "CUUID.h"
#include "PropertyList.h"

#include <optional>
#include <string>

#include <sys/stat.h>

namespace {

const CString kBookmarkDataKey("bookmarkData");
const CString kAliasKey("alias");

// The bookmark record: a binary property list {"path", "device", "inode"}
// naming the file by its absolute path and, for a later resolution by inode,
// its file system identity. It is resolved by its path.
const CString kPathKey("path");
const CString kDeviceKey("device");
const CString kInodeKey("inode");

CData sMakeBookmarkData(const CFile& file) {
	CString path = file.getFilesystemPath().getString();
	CDictionary record;
	record.set(kPathKey, path);
	struct stat status = {};
	if (stat(path.getCString(), &status) == 0) {
		record.set(kDeviceKey, SInt64(status.st_dev));
		record.set(kInodeKey, SInt64(status.st_ino));
	}
	std::string bytes;
	if (!Platform::writePropertyList(*sCreateCFDictionary(record), Platform::PropertyListFormat::kBinary, bytes,
	                                 nullptr))
		return CData::mEmpty;

	return CData(bytes.data(), UInt32(bytes.size()), true);
}

// The file the record names, or nothing for data that is no record.
std::optional<CFile> sResolveBookmarkData(const CData& data) {
	if (data.getLength() == 0)
		return std::nullopt;
	std::string error;
	Platform::Ref<const Platform::Object> value = Platform::readPropertyList(
	    data.getBytes(), data.getLength(), Platform::PropertyListMutability::kImmutable, nullptr, &error);
	const Platform::Dictionary* dictionary = Platform::asDictionary(value.get());
	if (dictionary == nullptr)
		return std::nullopt;
	CDictionary record = sCreateDictionary(*dictionary);
	const SDictionaryItem* pathItem = record.getItem(kPathKey);
	if ((pathItem == nullptr) || (pathItem->mType != SDictionaryItem::kString) ||
	    !record.getString(kPathKey).hasPrefix(CString("/")))
		return std::nullopt;

	return std::optional<CFile>(CFile(CFilesystemPath(record.getString(kPathKey))));
}

CFile sResolveItemInfo(const CDictionary& info) {
	for (const CString* key : {&kBookmarkDataKey, &kAliasKey}) {
		const SDictionaryItem* item = info.getItem(*key);
		if (item == nullptr)
			continue;
		if (item->mType != SDictionaryItem::kData)
			break;
		std::optional<CFile> file = sResolveBookmarkData(info.getData(*key));
		if (file.has_value())
			return *file;
		break;
	}

	return CRecentItemsItem::sGetNoFile();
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
