/*
 * Builds the tree behind a column-settings editor. A leaf wraps one view info and keeps a pending
 * copy of its displayed and searched settings; a category groups leaves under a name. Edits change
 * only the pending copies: apply writes them into the view infos, and revert reloads them,
 * recursing through categories. A category's state is worked out from its children each time it is
 * asked and is never stored. A configurator is a category exactly when it has no view info.
 */
#include "CMetadataItemViewInfoConfigurator.h"

#include "CMetadataItemViewInfoConfigurators.h"

class CMetadataItemViewInfoConfiguratorInternals {
public:
	// Empty for a leaf; the category constructor fills it once.
	CMetadataItemViewInfoConfigurators mChildren;
	CMetadataItemViewInfo* mMetadataItemViewInfo = nullptr;
	UInt32 mNameKind = kMetadataItemNameKindPlain;
	bool mIsDisplayed = false;
	bool mIsSearched = false;
	CString mName;
};

namespace {

// The check state of a category from its children's states: all agreeing on
// none or on some gives that, disagreement gives mixed.
template <typename GetState>
UInt32 sCategoryState(const CMetadataItemViewInfoConfigurators& children, GetState getState) {
	// An empty category reports none, so it shows as unchecked.
	if (children.isEmpty())
		return CMetadataItemViewInfoConfigurator::kStateNone;
	// Each child is tested only for being none or not, against the first child. For example,
	// children all and none give mixed, while none and none give none.
	bool firstIsOn = getState(*children.getFirst()) != CMetadataItemViewInfoConfigurator::kStateNone;
	for (UInt32 i = 1; i < children.getCount(); i++)
		if ((getState(*children[i]) != CMetadataItemViewInfoConfigurator::kStateNone) != firstIsOn)
			return CMetadataItemViewInfoConfigurator::kStateMixed;
	return firstIsOn ? CMetadataItemViewInfoConfigurator::kStateAll : CMetadataItemViewInfoConfigurator::kStateNone;
}

} // namespace

CMetadataItemViewInfoConfigurator::CMetadataItemViewInfoConfigurator(CMetadataItemViewInfo& viewInfo, UInt32 nameKind)
    : mInternals(new CMetadataItemViewInfoConfiguratorInternals) {
	mInternals->mMetadataItemViewInfo = &viewInfo;
	mInternals->mNameKind = nameKind;
	// The pending settings start from the view info, so applying an untouched leaf writes back its
	// current values.
	revert();
}

CMetadataItemViewInfoConfigurator::CMetadataItemViewInfoConfigurator(const CString& name,
                                                                     const CMetadataItemViewInfoArray& viewInfos)
    : mInternals(new CMetadataItemViewInfoConfiguratorInternals) {
	mInternals->mName = name;
	// Each leaf uses its item's plain name, and the children are sorted by name once all of them
	// are added.
	for (CMetadataItemViewInfo* viewInfo : viewInfos)
		mInternals->mChildren.add(new CMetadataItemViewInfoConfigurator(*viewInfo, kMetadataItemNameKindPlain));
	mInternals->mChildren.sortByName();
}

CMetadataItemViewInfoConfigurator::~CMetadataItemViewInfoConfigurator() {
	delete mInternals;
}

bool CMetadataItemViewInfoConfigurator::isCategory() const {
	return mInternals->mMetadataItemViewInfo == nullptr;
}

const CMetadataItemViewInfoConfigurators& CMetadataItemViewInfoConfigurator::getChildren() const {
	return mInternals->mChildren;
}

CMetadataItemViewInfo* CMetadataItemViewInfoConfigurator::getMetadataItemViewInfo() const {
	return mInternals->mMetadataItemViewInfo;
}

CString CMetadataItemViewInfoConfigurator::getName() const {
	if (isCategory())
		return mInternals->mName;
	// A leaf's name is read through the item each time, so it follows a later setName on the item.
	return mInternals->mMetadataItemViewInfo->getMetadataItem().getName(mInternals->mNameKind);
}

UInt32 CMetadataItemViewInfoConfigurator::getState() const {
	if (!isCategory())
		return mInternals->mIsDisplayed ? kStateAll : kStateNone;
	return sCategoryState(mInternals->mChildren,
	                      [](const CMetadataItemViewInfoConfigurator& child) { return child.getState(); });
}

void CMetadataItemViewInfoConfigurator::setState(bool isDisplayed) {
	if (!isCategory()) {
		mInternals->mIsDisplayed = isDisplayed;
		return;
	}
	// Setting a category passes the value to every child, recursing through nested categories; the
	// category keeps no setting of its own.
	for (CMetadataItemViewInfoConfigurator* child : mInternals->mChildren)
		child->setState(isDisplayed);
}

UInt32 CMetadataItemViewInfoConfigurator::getSearchedState() const {
	if (!isCategory())
		return mInternals->mIsSearched ? kStateAll : kStateNone;
	return sCategoryState(mInternals->mChildren,
	                      [](const CMetadataItemViewInfoConfigurator& child) { return child.getSearchedState(); });
}

void CMetadataItemViewInfoConfigurator::setSearchedState(bool isSearched) {
	if (!isCategory()) {
		mInternals->mIsSearched = isSearched;
		return;
	}
	for (CMetadataItemViewInfoConfigurator* child : mInternals->mChildren)
		child->setSearchedState(isSearched);
}

UInt8 CMetadataItemViewInfoConfigurator::getFlag() const {
	if (!isCategory())
		return mInternals->mMetadataItemViewInfo->getFlag();
	// A category gives the first nonzero flag among its children in their sorted order, or 0 when
	// none has one.
	for (const CMetadataItemViewInfoConfigurator* child : mInternals->mChildren)
		if (UInt8 flag = child->getFlag(); flag != 0)
			return flag;
	return 0;
}

void CMetadataItemViewInfoConfigurator::apply() {
	if (!isCategory()) {
		// Only the displayed and searched settings are written; the view info's width is left as
		// it is.
		mInternals->mMetadataItemViewInfo->setDisplayed(mInternals->mIsDisplayed);
		mInternals->mMetadataItemViewInfo->setSearched(mInternals->mIsSearched);
		return;
	}
	mInternals->mChildren.applyAll();
}

void CMetadataItemViewInfoConfigurator::revert() {
	if (!isCategory()) {
		mInternals->mIsDisplayed = mInternals->mMetadataItemViewInfo->isDisplayed();
		mInternals->mIsSearched = mInternals->mMetadataItemViewInfo->isSearched();
		return;
	}
	mInternals->mChildren.revertAll();
}
