/*
 * A tree of rows, each built around a copy of a delegate record, with the rows of its children in
 * their shown order. Every call that has a data source and a delegate forwards to the delegate,
 * and each is passed a pointer to the row's own record. A row's children stay unasked until
 * numberOfChildren is first called. The delegate then fills them through the data source, which
 * installs them with setChildItemsArray. Sorting, release and the data source pointer each walk
 * down the whole loaded subtree. Deleting a row deletes its children, while releaseData only
 * empties the records.
 */
#include "OutlineViewItem.h"

#include "OutlineViewDataSource.h"
#include "OutlineViewDataSourceDelegate.h"

OutlineViewItem::OutlineViewItem(const SOutlineViewDataSourceItem* item, OutlineViewDataSource* dataSource,
                                 OutlineViewItem* parentItem)
    : mDataSource(dataSource), mParentItem(parentItem) {
	if (item != nullptr) {
		mOutlineViewDataSourceItem.mItem = item->mItem;
		mOutlineViewDataSourceItem.mItemUserData = item->mItemUserData;
	}
	// The record the delegate receives is the member itself, so this back pointer lets a record
	// pointer lead back to its row.
	mOutlineViewDataSourceItem.mReserved = this;
	// The retain notice comes after the copy, so the delegate already sees the record's mItem and
	// mItemUserData.
	if ((mDataSource != nullptr) &&
	    mDataSource->delegateImplements(OutlineViewDataSourceDelegate::kRetainOutlineViewDataSourceItem))
		mDataSource->delegate()->outlineViewDataSourceRetainOutlineViewDataSourceItem(*mDataSource,
		                                                                              &mOutlineViewDataSourceItem);
}

OutlineViewItem* OutlineViewItem::itemWithItem(const SOutlineViewDataSourceItem* item,
                                               OutlineViewDataSource* dataSource, OutlineViewItem* parentItem) {
	return new OutlineViewItem(item, dataSource, parentItem);
}

OutlineViewItem::~OutlineViewItem() {
	for (OutlineViewItem* child : mChildItemsArray)
		delete child;
}

int OutlineViewItem::numberOfChildren() {
	// While mNeedsDataReload is set, the delegate fills the children during this call through the
	// data source, so the size read below counts them. A delegate that fills nothing leaves zero.
	if (mNeedsDataReload && (mDataSource != nullptr) && (mDataSource->delegate() != nullptr))
		mDataSource->delegate()->outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(
		    *mDataSource, &mOutlineViewDataSourceItem);
	return int(mChildItemsArray.size());
}

OutlineViewItem* OutlineViewItem::childItemAtIndex(int index) const {
	// A negative index or one at or past the size gives null, and an unloaded row has an empty
	// list.
	if ((index < 0) || (size_t(index) >= mChildItemsArray.size()))
		return nullptr;
	return mChildItemsArray[size_t(index)];
}

bool OutlineViewItem::isExpandable() {
	// A row without a data source or delegate is never shown as expandable.
	if ((mDataSource == nullptr) || (mDataSource->delegate() == nullptr))
		return false;
	return mDataSource->delegate()->outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(
	    *mDataSource, &mOutlineViewDataSourceItem);
}

void OutlineViewItem::sortDidChange(const SOutlineViewDataSourceSortInfo& sortInfo) {
	if (sortInfo.mDataSource != nullptr)
		sortInfo.mDataSource->sortChildItems(this, mChildItemsArray, sortInfo);
	// Each child's mIndexInParent must match its new place after the sort, for example [c, a, b]
	// becomes 0, 1, 2.
	renumberChildItems();
	// Only loaded levels are visited, because an unloaded row has no children in its list.
	for (OutlineViewItem* child : mChildItemsArray)
		child->sortDidChange(sortInfo);
}

void OutlineViewItem::releaseData() {
	// The delegate is told before the pointers are emptied, so it still sees the record's mItem.
	if ((mDataSource != nullptr) &&
	    mDataSource->delegateImplements(OutlineViewDataSourceDelegate::kReleaseOutlineViewDataSourceItem))
		mDataSource->delegate()->outlineViewDataSourceReleaseOutlineViewDataSourceItem(*mDataSource,
		                                                                               &mOutlineViewDataSourceItem);
	mOutlineViewDataSourceItem.mItem = nullptr;
	mOutlineViewDataSourceItem.mItemUserData = nullptr;
	for (OutlineViewItem* child : mChildItemsArray)
		child->releaseData();
}

void OutlineViewItem::setDataSource(OutlineViewDataSource* dataSource) {
	mDataSource = dataSource;
	for (OutlineViewItem* child : mChildItemsArray)
		child->setDataSource(dataSource);
}

void OutlineViewItem::setChildItemsArray(std::vector<OutlineViewItem*> childItems) {
	mChildItemsArray = std::move(childItems);
	// Renumbering also sets each child's mParentItem, so rows that came from another list now
	// point to this row.
	renumberChildItems();
}

void OutlineViewItem::renumberChildItems() {
	for (size_t i = 0; i < mChildItemsArray.size(); i++) {
		mChildItemsArray[i]->mIndexInParent = int(i);
		mChildItemsArray[i]->mParentItem = this;
	}
}
