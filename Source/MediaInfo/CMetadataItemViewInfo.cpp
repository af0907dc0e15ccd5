/*
 * Implements a column's settings as a handle to internals that keep a borrowed item pointer, the
 * caller's flag and the three stored settings. Values read from a preference dictionary pass
 * through getStoredInteger, which accepts any integer type and reports any other type.
 * sReadStoredInteger then logs a warning naming the key and the item. getDictionary writes the
 * settings back as integers under the same keys, so the dictionary form it produces can be read by
 * the second constructor.
 */
#include "CMetadataItemViewInfo.h"

#include "CLogFile.h"

const CString CMetadataItemViewInfo::kTypeIDKey("typeID");
const CString CMetadataItemViewInfo::kIsDisplayedKey("isDisplayed");
const CString CMetadataItemViewInfo::kIsSearchedKey("isSearched");
const CString CMetadataItemViewInfo::kWidthKey("width");

class CMetadataItemViewInfoInternals {
public:
	// The item pointer is set here and never changed, so the item must outlive this view info.
	CMetadataItemViewInfoInternals(const CMetadataItem& item, UInt8 flag) : mMetadataItem(&item), mFlag(flag) {}

	const CMetadataItem* mMetadataItem;
	UInt8 mFlag = 0;
	bool mIsDisplayed = false;
	bool mIsSearched = false;
	UInt16 mWidth = 0;
};

namespace {

// The stored integer, or none. A value of another type (the preference file
// was edited by hand) is warned about and read as absent.
TOptional<UInt64> sReadStoredInteger(const CMetadataItem& item, const CDictionary& info, const CString& key) {
	bool isWrongType = false;
	TOptional<UInt64> value = CMetadataItemViewInfo::getStoredInteger(info, key, &isWrongType);
	// The warning names the key and gives the item's id as four-character text, so a hand-edited
	// entry can be traced to its column.
	if (isWrongType)
		sLogWarning(CString::format("Metadata Item View Info - \"%@\" of the stored column settings of %@ is not "
		                            "an integer; reading it as absent",
		                            key.getPlatformText(),
		                            CString(item.getID(), true, CString::kOSType).getPlatformText()));
	return value;
}

} // namespace

CMetadataItemViewInfo::CMetadataItemViewInfo(const CMetadataItem& item, UInt8 flag, bool isDisplayed, bool isSearched,
                                             UInt16 width)
    : mInternals(new CMetadataItemViewInfoInternals(item, flag)) {
	mInternals->mIsDisplayed = isDisplayed;
	mInternals->mIsSearched = isSearched;
	mInternals->mWidth = width;
}

CMetadataItemViewInfo::CMetadataItemViewInfo(const CMetadataItem& item, UInt8 flag, const CDictionary& info,
                                             bool defaultIsSearched)
    : mInternals(new CMetadataItemViewInfoInternals(item, flag)) {
	// Only the value 1 counts as true: a stored 2 is not shown.
	mInternals->mIsDisplayed = UInt32(sReadStoredInteger(item, info, kIsDisplayedKey).getValue(0)) == 1;
	// Only the searched setting tells absent from zero: an absent key takes the caller's default,
	// while a stored 0 means not searched.
	TOptional<UInt64> isSearched = sReadStoredInteger(item, info, kIsSearchedKey);
	mInternals->mIsSearched = isSearched.hasValue() ? (UInt32(*isSearched) == 1) : defaultIsSearched;
	// The width is cut to 16 bits, so a stored 70000 becomes 4464.
	mInternals->mWidth = UInt16(sReadStoredInteger(item, info, kWidthKey).getValue(0));
}

CMetadataItemViewInfo::~CMetadataItemViewInfo() {
	delete mInternals;
}

CDictionary CMetadataItemViewInfo::getDictionary() const {
	CDictionary info;
	// The id goes under "typeID", unlike the "itemID" key of compare dictionaries; the flag is not
	// written.
	info.set(kTypeIDKey, UInt32(mInternals->mMetadataItem->getID()));
	info.set(kIsDisplayedKey, UInt32(mInternals->mIsDisplayed ? 1 : 0));
	info.set(kIsSearchedKey, UInt32(mInternals->mIsSearched ? 1 : 0));
	info.set(kWidthKey, mInternals->mWidth);
	return info;
}

const CMetadataItem& CMetadataItemViewInfo::getMetadataItem() const {
	return *mInternals->mMetadataItem;
}

UInt8 CMetadataItemViewInfo::getFlag() const {
	return mInternals->mFlag;
}

bool CMetadataItemViewInfo::isDisplayed() const {
	return mInternals->mIsDisplayed;
}

void CMetadataItemViewInfo::setDisplayed(bool isDisplayed) {
	mInternals->mIsDisplayed = isDisplayed;
}

bool CMetadataItemViewInfo::isSearched() const {
	return mInternals->mIsSearched;
}

void CMetadataItemViewInfo::setSearched(bool isSearched) {
	mInternals->mIsSearched = isSearched;
}

UInt16 CMetadataItemViewInfo::getWidth() const {
	return mInternals->mWidth;
}

void CMetadataItemViewInfo::setWidth(UInt16 width) {
	mInternals->mWidth = width;
}

TOptional<UInt64> CMetadataItemViewInfo::getStoredInteger(const CDictionary& info, const CString& key,
                                                          bool* isWrongType) {
	if (isWrongType != nullptr)
		*isWrongType = false;
	const SDictionaryItem* item = info.getItem(key);
	if (item == nullptr)
		return std::nullopt;
	// Depends on the integer type codes forming one contiguous range from kSInt8 to kUInt64; any
	// code outside that range counts as the wrong type.
	if ((item->mType < SDictionaryItem::kSInt8) || (item->mType > SDictionaryItem::kUInt64)) {
		if (isWrongType != nullptr)
			*isWrongType = true;
		return std::nullopt;
	}
	// Every integer width is widened to UInt64, and the callers narrow it to the size they keep.
	return CDictionary::getUInt64(*item);
}
