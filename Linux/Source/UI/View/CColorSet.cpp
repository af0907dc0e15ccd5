/*
 * A colour set is a handle to one reference-counted record holding a name, an optional factory id
 * and colours keyed by sColorKey(group, colour). Colours are read and replaced in that shared
 * record, so a change through any handle shows through all of them. getDictionary() writes the
 * stored form and the dictionary constructor reads it back. The factory id takes no part in that
 * form, so a factory set that is written and read back returns as a user set.
 */
#include "CColorSet.h"

#include "CColor.h"
#include "CLogFile.h"
#include "SStoredDictionary.h"
#include "TArray.h"
#include "TReferenceCountable.h"

namespace {

const CString& sNameKey() {
	static const CString sKey("name");
	return sKey;
}
const CString& sColorsKey() {
	static const CString sKey("colors");
	return sKey;
}
const CString& sSetGroupIDKey() {
	static const CString sKey("groupID");
	return sKey;
}
const CString& sSetColorIDKey() {
	static const CString sKey("colorID");
	return sKey;
}
const CString& sColorItemKey() {
	static const CString sKey("color");
	return sKey;
}

bool sSetHasItemOfType(const CDictionary& info, const CString& key, SDictionaryItem::Type type) {
	return SStoredDictionary::hasItemOfType(info, key, type, "CColorSet");
}

// Accepts an id stored as any integer item type. A missing item gives 0 without a warning; a
// non-integer item gives 0 with a warning. The range test treats every type from kSInt8 to kUInt64
// as an integer.
UInt32 sReadID(const CDictionary& info, const CString& key) {
	const SDictionaryItem* item = info.getItem(key);
	if (item == nullptr)
		return 0;
	if ((item->mType < SDictionaryItem::kSInt8) || (item->mType > SDictionaryItem::kUInt64)) {
		sLogWarning(CString("CColorSet - the value of \"") + key + CString("\" is not an integer (item type ") +
		            CString(UInt32(item->mType)) + CString("); 0 used"));
		return 0;
	}
	return CDictionary::getUInt32(*item);
}

} // namespace

class CColorSetInternals : public TReferenceCountable<CColorSetInternals> {
public:
	CString mName;
	// Set only by the factory-id constructor; absent for user sets and for sets read from storage.
	TOptional<UInt32> mFactoryID;
	// Values compared by equals, so two dictionaries are equal when their
	// colours are.
	TKeyConvertibleDictionary<UInt64, CColor> mColors{true};
};

CColorSet::CColorSet(const CString& name) : mInternals(new CColorSetInternals) {
	mInternals->mName = name;
}

CColorSet::CColorSet(UInt32 factoryID) : mInternals(new CColorSetInternals) {
	mInternals->mFactoryID = factoryID;
}

CColorSet::CColorSet(const CDictionary& info) : mInternals(new CColorSetInternals) {
	if (sSetHasItemOfType(info, sNameKey(), SDictionaryItem::kString))
		mInternals->mName = info.getString(sNameKey());
	if (!sSetHasItemOfType(info, sColorsKey(), SDictionaryItem::kArrayOfDictionaries))
		return;
	// Each entry becomes one colour. A later entry with the same group and colour id replaces an
	// earlier one. An entry without a colour dictionary gets a CColor built from an empty
	// dictionary.
	for (const CDictionary& colorInfo : info.getArrayOfDictionaries(sColorsKey(), TNArray<CDictionary>())) {
		UInt32 groupID = sReadID(colorInfo, sSetGroupIDKey());
		UInt32 colorID = sReadID(colorInfo, sSetColorIDKey());
		CDictionary colorDictionary;
		if (sSetHasItemOfType(colorInfo, sColorItemKey(), SDictionaryItem::kDictionary))
			colorDictionary = colorInfo.getDictionary(sColorItemKey());
		mInternals->mColors.set(sColorKey(groupID, colorID), CColor(colorDictionary));
	}
}

CColorSet::CColorSet(const CColorSet& other) : mInternals(other.mInternals->addReference()) {}

CColorSet::~CColorSet() {
	mInternals->removeReference();
}

CColorSet& CColorSet::operator=(const CColorSet& other) {
	if (mInternals != other.mInternals) {
		mInternals->removeReference();
		mInternals = other.mInternals->addReference();
	}
	return *this;
}

const CString& CColorSet::getName() const {
	return mInternals->mName;
}

const TOptional<UInt32>& CColorSet::getFactoryID() const {
	return mInternals->mFactoryID;
}

UInt32 CColorSet::getColorCount() const {
	return mInternals->mColors.getCount();
}

const CColor* CColorSet::getColor(OSType groupID, OSType colorID, const CColor& defaultColor) const {
	// A stored colour is returned as a pointer into the dictionary; otherwise the default's own
	// address is returned, so the default must outlive the use of the pointer.
	const CColor* color = mInternals->mColors.get(sColorKey(groupID, colorID));
	return (color != nullptr) ? color : &defaultColor;
}

void CColorSet::setColor(OSType groupID, OSType colorID, const CColor& color) {
	mInternals->mColors.set(sColorKey(groupID, colorID), color);
}

void CColorSet::setColors(const CColorSet& other) {
	// Replaces the whole colour dictionary, so keys that only this set had are dropped.
	mInternals->mColors = other.mInternals->mColors;
}

CDictionary CColorSet::getDictionary() const {
	TNArray<CDictionary> colors;
	for (TIterator iterator = mInternals->mColors.getIterator(); iterator.hasValue(); iterator.advance()) {
		const auto& itemInfo = *static_cast<const SDictionaryItemInfo*>(iterator.getValue());
		// The key splits back into its ids. Group 2 with colour 5 gives key 0x0000000200000005,
		// whose high word is 2 and low word is 5.
		UInt64 key = itemInfo.mKey.getUInt64();
		CDictionary colorInfo;
		colorInfo.set(sSetGroupIDKey(), UInt32(key >> 32));
		colorInfo.set(sSetColorIDKey(), UInt32(key & 0xFFFFFFFF));
		colorInfo.set(sColorItemKey(), TKeyConvertibleDictionary<UInt64, CColor>::getValue(itemInfo).getDictionary());
		colors.add(colorInfo);
	}

	CDictionary info;
	// The name is always written, empty for a factory set, so reading it back yields a user set
	// with an empty name.
	info.set(sNameKey(), mInternals->mName);
	info.set(sColorsKey(), colors);
	return info;
}

bool CColorSet::hasSameColors(const CColorSet& other) const {
	return mInternals->mColors.equals(other.mInternals->mColors);
}

bool CColorSet::operator==(const CColorSet& other) const {
	// The name is compared with the non-literal and localized options. Two factory sets with equal
	// ids, both with empty names, compare by their colours alone.
	return mInternals->mName.equals(other.mInternals->mName,
	                                CString::kCompareNonLiteral | CString::kCompareLocalized) &&
	       (mInternals->mFactoryID == other.mInternals->mFactoryID) && hasSameColors(other);
}
