/*
 * Keeps the interface colours: groups keyed by id, factory and user presets, and one current set
 * that is made lazily and held through a shared_ptr. Every change to the current set or to the
 * user presets ends in save(). When a preference was given, save() writes the user presets and the
 * current set as one dictionary. load() reads the same two items back during construction. Colour
 * changes go out through the standard notification centre, with the group id, the colour id and
 * the colour in the info.
 */
#include "CColorRegistry.h"

#include "CColor.h"
#include "CNotificationCenter.h"
#include "SStoredDictionary.h"

#include <memory>

namespace {

// These are the key names of the stored dictionary and of the notification info. load() must read
// the same names that save() writes.
const CString& sPresetsKey() {
	static const CString sKey("presets");
	return sKey;
}
const CString& sCurrentColorSetKey() {
	static const CString sKey("currentColorSet");
	return sKey;
}
const CString& sGroupIDKey() {
	static const CString sKey("groupID");
	return sKey;
}
const CString& sColorIDKey() {
	static const CString sKey("colorID");
	return sKey;
}
const CString& sColorKey() {
	static const CString sKey("color");
	return sKey;
}

// Checks that the item is present and has the type, through SStoredDictionary, naming this class
// as the source.
bool sHasItemOfType(const CDictionary& info, const CString& key, SDictionaryItem::Type type) {
	return SStoredDictionary::hasItemOfType(info, key, type, "CColorRegistry");
}

// A three-way comparison for sort. Orders 2 and 5 give -1, orders 5 and 2 give 1, and equal orders
// give 0.
SInt32 sCompareListingOrders(const CColorGroup& group1, const CColorGroup& group2, void*) {
	UInt32 order1 = group1.getListingOrder();
	UInt32 order2 = group2.getListingOrder();
	return (order1 < order2) ? -1 : ((order2 < order1) ? 1 : 0);
}

} // namespace

class CColorRegistryInternals {
public:
	// Null until getCurrentColorSet() or load() makes it. save() writes the current set only once
	// it exists.
	std::shared_ptr<CColorSet> mCurrentColorSet;
	// Null when the registry is built without a preference, which makes save() return at once.
	std::shared_ptr<SPref> mPref;
	// Keyed by group id, so a second addColorGroup with the same id replaces the earlier group.
	TKeyConvertibleDictionary<UInt32, CColorGroup> mColorGroups;
	TNArray<CColorSet> mUserColorSets;
	TNArray<CColorSet> mFactoryColorSets;
};

CColorRegistry::CColorRegistry() : mInternals(new CColorRegistryInternals) {}

CColorRegistry::CColorRegistry(const SPref& pref) : mInternals(new CColorRegistryInternals) {
	// The preference must be stored before load(), because load() reads through it.
	mInternals->mPref = std::make_shared<SPref>(pref);
	load();
}

CColorRegistry::~CColorRegistry() {
	delete mInternals;
}

const CString& CColorRegistry::getColorChangedNotificationName() {
	static const CString sName("colorRegistryColorChangedNotification");
	return sName;
}

CColorGroup CColorRegistry::addColorGroup(OSType groupID, UInt32 listingOrder) {
	CColorGroup group(groupID, listingOrder);
	mInternals->mColorGroups.set(groupID, group);
	return group;
}

TNArray<CColorGroup> CColorRegistry::getColorGroups() const {
	TNArray<CColorGroup> groups;
	// The groups are first gathered from the dictionary and then sorted by listing order below.
	for (TIterator iterator = mInternals->mColorGroups.getIterator(); iterator.hasValue(); iterator.advance())
		groups.add(TKeyConvertibleDictionary<UInt32, CColorGroup>::getValue(
		    *static_cast<const SDictionaryItemInfo*>(iterator.getValue())));
	groups.sort<void>(sCompareListingOrders);
	return groups;
}

CColorSet CColorRegistry::addFactoryColorSet(UInt32 factoryID) {
	CColorSet colorSet(factoryID);
	mInternals->mFactoryColorSets.add(colorSet);
	return colorSet;
}

TNArray<CColorSet> CColorRegistry::getColorSets(bool withFactorySets) const {
	TNArray<CColorSet> colorSets;
	if (withFactorySets)
		colorSets.addFrom(mInternals->mFactoryColorSets);
	colorSets.addFrom(mInternals->mUserColorSets);
	return colorSets;
}

CColorSet CColorRegistry::addUserColorSet(const CString& name) {
	CColorSet colorSet(name);
	// Makes the current set first if needed. The new set then takes its colours, and the two share
	// them until either changes.
	colorSet.setColors(getCurrentColorSet());
	mInternals->mUserColorSets.add(colorSet);
	save();
	return colorSet;
}

void CColorRegistry::removeUserColorSet(const CColorSet& colorSet) {
	// Matches with operator== (name, factory id and colours), so only the first equal preset is
	// removed.
	for (UInt32 i = 0; i < mInternals->mUserColorSets.getCount(); i++) {
		if (mInternals->mUserColorSets.getAt(i) == colorSet) {
			mInternals->mUserColorSets.removeAtIndex(i);
			break;
		}
	}
	save();
}

void CColorRegistry::storeCurrentColorsInColorSet(CColorSet& colorSet) {
	colorSet.setColors(getCurrentColorSet());
	save();
}

std::optional<CColorSet> CColorRegistry::findColorSetWithCurrentColors() {
	CColorSet currentColorSet = getCurrentColorSet();
	// Factory presets are searched before user presets, each in the order they were added; the
	// first match is returned.
	for (const TNArray<CColorSet>* presets : {&mInternals->mFactoryColorSets, &mInternals->mUserColorSets}) {
		for (const CColorSet& colorSet : *presets) {
			if (colorSet.hasSameColors(currentColorSet))
				return colorSet;
		}
	}
	return std::nullopt;
}

CColorSet CColorRegistry::getCurrentColorSet() {
	if (!mInternals->mCurrentColorSet) {
		// An unnamed set that copies the colours of the first factory preset present at this first
		// call. Factory presets added later do not change it.
		mInternals->mCurrentColorSet = std::make_shared<CColorSet>(CString());
		if (mInternals->mFactoryColorSets.getCount() > 0)
			mInternals->mCurrentColorSet->setColors(mInternals->mFactoryColorSets.getFirst());
		else if (mInternals->mUserColorSets.getCount() > 0)
			mInternals->mCurrentColorSet->setColors(mInternals->mUserColorSets.getFirst());
	}
	// The returned copy shares the record, so setColor on it changes the registry's current set.
	return *mInternals->mCurrentColorSet;
}

void CColorRegistry::setCurrentColorSet(const CColorSet& colorSet) {
	// This copy and the registry's current set share one record, so setColors below changes the
	// registry's current set.
	CColorSet currentColorSet = getCurrentColorSet();
	currentColorSet.setColors(colorSet);
	// The new colours are saved before any notification is posted.
	save();

	// One info dictionary for every post; each post overwrites its items.
	CDictionary info;
	// Posts go out in the groups' listing order, then in the order the colour ids were added. A
	// colour the current set lacks is reported as CColor::mClear.
	TNArray<CColorGroup> groups = getColorGroups();
	for (const CColorGroup& group : groups) {
		for (OSType colorID : group.getColorIDs()) {
			const CColor* color = currentColorSet.getColor(group.getID(), colorID, CColor::mClear);
			info.set(sGroupIDKey(), group.getID());
			info.set(sColorIDKey(), colorID);
			info.setItemRef(sColorKey(), const_cast<CColor*>(color));
			CNotificationCenter::mStandard.postNotification(getColorChangedNotificationName(), this, info);
		}
	}
}

void CColorRegistry::setColor(OSType groupID, OSType colorID, const CColor& color) {
	getCurrentColorSet().setColor(groupID, colorID, color);
	save();

	CDictionary info;
	info.set(sGroupIDKey(), groupID);
	info.set(sColorIDKey(), colorID);
	// The info refers to the caller's colour, not to the copy stored in the set.
	info.setItemRef(sColorKey(), const_cast<CColor*>(&color));
	CNotificationCenter::mStandard.postNotification(getColorChangedNotificationName(), this, info);
}

void CColorRegistry::save() {
	if (!mInternals->mPref)
		return;

	TNArray<CDictionary> presets;
	// Only user presets are written; factory presets are never stored, and load() rebuilds only
	// user presets.
	for (const CColorSet& colorSet : mInternals->mUserColorSets)
		presets.add(colorSet.getDictionary());
	CDictionary info;
	info.set(sPresetsKey(), presets);
	// When the current set was never made, its key is left out, and a later load() leaves it null.
	if (mInternals->mCurrentColorSet)
		info.set(sCurrentColorSetKey(), mInternals->mCurrentColorSet->getDictionary());
	// A failed write has been reported by the preferences; the colours stay
	// in memory and go out with the next save.
	(void)CPreferences::set(*mInternals->mPref, info);
}

void CColorRegistry::load() {
	// load() is called only from the preference constructor, so mPref is set here.
	CDictionary info = CPreferences::getDictionary(*mInternals->mPref);
	if (sHasItemOfType(info, sPresetsKey(), SDictionaryItem::kArrayOfDictionaries)) {
		// Appends to the user presets. Each entry goes through CColorSet's reading constructor,
		// which turns bad items into defaults instead of failing.
		for (const CDictionary& colorSetInfo : info.getArrayOfDictionaries(sPresetsKey(), TNArray<CDictionary>()))
			mInternals->mUserColorSets.add(CColorSet(colorSetInfo));
	}
	if (sHasItemOfType(info, sCurrentColorSetKey(), SDictionaryItem::kDictionary)) {
		const CDictionary& currentInfo = info.getDictionary(sCurrentColorSetKey());
		// An empty stored dictionary leaves the current set null, so it is made from the presets
		// on first use.
		if (currentInfo.getCount() > 0)
			mInternals->mCurrentColorSet = std::make_shared<CColorSet>(currentInfo);
	}
}
