/*
 * Keeps a naming option's name, separator and owned item list behind a CNamingOptionInternals
 * pointer, and moves them to and from a dictionary. Copy construction and assignment both go
 * through setNamingOptionItems, which gives each option its own copies, so two options do not
 * share items.
 */
#include "CNamingOption.h"

#include "SettingsValues.h"

class CNamingOptionInternals {
public:
	CString mName;
	CString mSeparator{"_"};
	// Owns its items (true) and deletes them when they are removed or when it is destroyed.
	TPtrArray<CNamingOptionItem*> mItems{true};
};

namespace {

const CString kNameKey("name");
const CString kSeparatorKey("separator");
const CString kItemsKey("items");

// A name is at most 255 characters; an option with more items than that
// cannot contribute to one.
constexpr UInt32 kMaxStoredItemCount = 1024;

} // namespace

CNamingOption::CNamingOption() : mInternals(new CNamingOptionInternals) {
	mInternals->mName = CString("New Naming Option");
	mInternals->mItems.add(new CNamingOptionItem);
}

CNamingOption::CNamingOption(const CDictionaryX& dictionary) : mInternals(new CNamingOptionInternals) {
	mInternals->mName = dictionary.getString(kNameKey);
	mInternals->mSeparator = dictionary.getString(kSeparatorKey, CString("_"));
	// Items come only from the "items" array, with no default item added. A dictionary without
	// items therefore gives an option with none, unlike the default constructor's one base-name
	// item.
	for (const CDictionaryX& item : sReadDictionaries(dictionary, kItemsKey, kMaxStoredItemCount))
		mInternals->mItems.add(new CNamingOptionItem(item));
}

CNamingOption::CNamingOption(const CNamingOption& other) : mInternals(new CNamingOptionInternals) {
	*this = other;
}

CNamingOption::~CNamingOption() {
	delete mInternals;
}

CNamingOption& CNamingOption::operator=(const CNamingOption& other) {
	// Self-assignment returns early; even without this check the copy would hold, because
	// setNamingOptionItems copies before it clears.
	if (this == &other)
		return *this;
	mInternals->mName = other.mInternals->mName;
	mInternals->mSeparator = other.mInternals->mSeparator;
	setNamingOptionItems(other.mInternals->mItems);

	return *this;
}

CDictionaryX CNamingOption::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kNameKey, mInternals->mName);
	dictionary.set(kSeparatorKey, mInternals->mSeparator);
	// An empty list writes no "items" key, which reads back as no items.
	if (mInternals->mItems.getCount() > 0) {
		CArrayX items;
		for (CNamingOptionItem* item : mInternals->mItems)
			items += item->toDictionary();
		dictionary.set(kItemsKey, items);
	}

	return dictionary;
}

const CString& CNamingOption::getName() const {
	return mInternals->mName;
}

void CNamingOption::setName(const CString& name) {
	mInternals->mName = name;
}

const CString& CNamingOption::getSeparator() const {
	return mInternals->mSeparator;
}

void CNamingOption::setSeparator(const CString& separator) {
	mInternals->mSeparator = separator;
}

UInt32 CNamingOption::getNamingOptionItemCount() const {
	return mInternals->mItems.getCount();
}

const CNamingOptionItem* CNamingOption::getNamingOptionItemAtIndex(UInt32 index) const {
	return (index < mInternals->mItems.getCount()) ? mInternals->mItems[index] : nullptr;
}

const TPtrArray<CNamingOptionItem*>& CNamingOption::getNamingOptionItems() const {
	return mInternals->mItems;
}

void CNamingOption::setNamingOptionItems(const TPtrArray<CNamingOptionItem*>& items) {
	// The given list may be this option's own.
	TPtrArray<CNamingOptionItem*> copies(true);
	for (CNamingOptionItem* item : items)
		copies.add(new CNamingOptionItem(*item));
	// removeAll deletes the old items, which is why the copies are made beforehand: when items is
	// this option's own list, copying afterwards would read deleted items.
	mInternals->mItems.removeAll();
	// Each copy is detached from the temporary owner after it is added, so that only this option
	// deletes it.
	while (copies.getCount() > 0) {
		mInternals->mItems.add(copies[0]);
		copies.detachAtIndex(0);
	}
}
