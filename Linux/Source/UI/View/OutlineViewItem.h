// OutlineViewItem: one row of an outline view data source (and its invisible
// root). It holds the delegate's record for the row, which points back to it,
// and the rows of its children in their shown order. A row is made with its
// children not yet asked of the delegate; the first question for their number
// loads them. Rows belong to their parent row (the root to the data source).
#pragma once

#include "PlatformDefinitions.h"

#include <vector>

class OutlineViewDataSource;
class OutlineViewItem;
struct SOutlineViewDataSourceSortInfo;

// The delegate's description of one row, copied into the row that
// represents it.
struct SOutlineViewDataSourceItem {
	// The delegate's object for the row, or a tag of its choosing: the row's
	// identity when children are refilled.
	void* mItem = nullptr;
	// A second word of the delegate's choosing.
	void* mItemUserData = nullptr;
	// The row that holds the record; set by the data source, left empty by
	// callers.
	OutlineViewItem* mReserved = nullptr;
};

class OutlineViewItem {
public:
	// A row for a copy of the record (the root: none), which the delegate is
	// told of (operation 5) when it implements it.
	OutlineViewItem(const SOutlineViewDataSourceItem* item, OutlineViewDataSource* dataSource,
	                OutlineViewItem* parentItem);
	static OutlineViewItem* itemWithItem(const SOutlineViewDataSourceItem* item, OutlineViewDataSource* dataSource,
	                                     OutlineViewItem* parentItem);
	// Deletes the child rows.
	~OutlineViewItem();
	OutlineViewItem(const OutlineViewItem&) = delete;
	OutlineViewItem& operator=(const OutlineViewItem&) = delete;

	SOutlineViewDataSourceItem* outlineViewDataSourceItem() { return &mOutlineViewDataSourceItem; }
	OutlineViewItem* parentItem() const { return mParentItem; }
	// The row's place among its parent's children.
	int indexInParent() const { return mIndexInParent; }
	bool needsDataReload() const { return mNeedsDataReload; }
	const std::vector<OutlineViewItem*>& childItemsArray() const { return mChildItemsArray; }
	OutlineViewDataSource* dataSource() const { return mDataSource; }

	// The number of children, asking the delegate for them first when they
	// are not loaded yet.
	int numberOfChildren();
	// The child at the index; null past the end. Never loads.
	OutlineViewItem* childItemAtIndex(int index) const;
	// The delegate's answer whether the row is a container (operation 1).
	bool isExpandable();
	// Sorts the children by the context, then every loaded level below.
	void sortDidChange(const SOutlineViewDataSourceSortInfo& sortInfo);
	// Tells the delegate (operation 6), empties the record's pointers and
	// releases every child; the row stays until its parent deletes it.
	void releaseData();
	// The row and every descendant now belong to the data source.
	void setDataSource(OutlineViewDataSource* dataSource);

private:
	friend class OutlineViewDataSource;

	// Takes the list as the children and renumbers them.
	void setChildItemsArray(std::vector<OutlineViewItem*> childItems);
	void renumberChildItems();

	bool mNeedsDataReload = true;
	OutlineViewDataSource* mDataSource;
	std::vector<OutlineViewItem*> mChildItemsArray;
	SOutlineViewDataSourceItem mOutlineViewDataSourceItem;
	OutlineViewItem* mParentItem;
	int mIndexInParent = 0;
};
