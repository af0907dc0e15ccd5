/*
 * Keeps one category's list of recent files and converts it to and from a preference dictionary.
 * The dictionary constructor reads each key only when its value has the expected type and keeps
 * only the items whose files exist. Every item read first calls removeMissingFiles, so counts and
 * indexes refer to the pruned list. addFile and trim keep the newest entries at the front.
 */
#include "CRecentItemsCategory.h"

#include "CLogFile.h"

namespace {

const CString kIDKey("ID");
const CString kNameKey("name");
const CString kItemsKey("items");

// Preference values are outside data: a value of another type reads as the
// default, with a warning, instead of failing the dictionary's type check.
bool sHasItemOfType(const CDictionary& info, const CString& key, SDictionaryItem::Type lowest,
                    SDictionaryItem::Type highest) {
	const SDictionaryItem* item = info.getItem(key);
	if (item == nullptr)
		return false;
	// Treats every kind from kSInt8 to kUInt64 as acceptable for a numeric key.
	if ((item->mType >= lowest) && (item->mType <= highest))
		return true;
	sLogWarning(CString("CRecentItemsCategory - the value of \"") + key +
	            CString("\" has an unexpected type; using the default"));

	return false;
}

void sWarnIndexOutOfRange(const char* operation, UInt32 index, UInt32 count) {
	sLogWarning(CString("CRecentItemsCategory - ") + CString(operation) + CString(": index ") + CString(index) +
	            CString(" is beyond the ") + CString(count) + CString(" items"));
}

} // namespace

CRecentItemsCategory::CRecentItemsCategory(OSType id, const CString& name) : mName(name), mID(id), mItems(true) {}

CRecentItemsCategory::CRecentItemsCategory(const CDictionary& info) : mID(0), mItems(true) {
	if (sHasItemOfType(info, kIDKey, SDictionaryItem::kSInt8, SDictionaryItem::kUInt64))
		mID = info.getUInt32(kIDKey);
	if (sHasItemOfType(info, kNameKey, SDictionaryItem::kString, SDictionaryItem::kString))
		mName = info.getString(kNameKey);
	if (sHasItemOfType(info, kItemsKey, SDictionaryItem::kArrayOfDictionaries, SDictionaryItem::kArrayOfDictionaries))
		for (const CDictionary& itemInfo : info.getArrayOfDictionaries(kItemsKey, TNArray<CDictionary>())) {
			// An item whose bookmark no longer resolves is deleted here, not listed.
			auto* item = new CRecentItemsItem(itemInfo);
			if (item->getFile().exists())
				mItems.add(item);
			else
				delete item;
		}
}

CRecentItemsCategory::~CRecentItemsCategory() = default;

OSType CRecentItemsCategory::getID() const {
	return mID;
}

const CString& CRecentItemsCategory::getName() const {
	return mName;
}

void CRecentItemsCategory::setName(const CString& name) {
	mName = name;
}

UInt32 CRecentItemsCategory::getItemCount() {
	removeMissingFiles();

	return mItems.getCount();
}

CString CRecentItemsCategory::getItemNameAtIndex(UInt32 index) {
	removeMissingFiles();
	if (index >= mItems.getCount()) {
		sWarnIndexOutOfRange("getItemNameAtIndex", index, mItems.getCount());
		return CString::mEmpty;
	}

	return mItems[index]->getFile().getName();
}

CFileX CRecentItemsCategory::getItemFileAtIndex(UInt32 index) {
	removeMissingFiles();
	if (index >= mItems.getCount()) {
		sWarnIndexOutOfRange("getItemFileAtIndex", index, mItems.getCount());
		// A copy of the no-file value, which never exists, so callers can tell it from a real
		// item.
		return CFileX::getTemporaryFile();
	}

	return mItems[index]->getFile();
}

void CRecentItemsCategory::addFile(const CFileX& file, UInt32 maxItemsCount) {
	CRecentItemsItem* found = nullptr;
	// Files are compared with CFileX equality; a match means the file is already listed.
	for (CRecentItemsItem* item : mItems)
		if (item->getFile() == file) {
			found = item;
			break;
		}
	// Detaching keeps the item alive for reinsertion; with [A, B, C], adding B again gives [B, A,
	// C].
	if (found != nullptr)
		// Taken out without being deleted, then put first.
		mItems.detach(found);
	else
		found = new CRecentItemsItem(file);
	mItems.insertAtIndex(found, 0);
	trim(maxItemsCount);
}

void CRecentItemsCategory::trim(UInt32 maxItemsCount) {
	// Removes from the end, where the oldest items are; 12 items and a maximum of 10 delete
	// indexes 11 and then 10. A maximum of 0 empties the list.
	while (mItems.getCount() > maxItemsCount)
		mItems.removeAtIndex(mItems.getCount() - 1);
}

void CRecentItemsCategory::removeAllItems() {
	mItems.removeAll();
}

void CRecentItemsCategory::removeMissingFiles() {
	// Walks backwards so that a removal does not shift the indexes still to be checked.
	for (UInt32 i = mItems.getCount(); i > 0; i--)
		if (!mItems[i - 1]->getFile().exists())
			mItems.removeAtIndex(i - 1);
}

CDictionary CRecentItemsCategory::getInfo() const {
	CDictionary info;
	info.set(kIDKey, mID);
	info.set(kNameKey, mName);
	// An empty list writes no "items" key; the dictionary constructor then leaves the category
	// empty.
	if (!mItems.isEmpty()) {
		TNArray<CDictionary> itemInfos;
		for (const CRecentItemsItem* item : mItems)
			itemInfos.add(item->getInfo());
		info.set(kItemsKey, itemInfos);
	}

	return info;
}
