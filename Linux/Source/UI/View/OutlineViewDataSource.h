// OutlineViewDataSource: the item model of every outline list of the
// program. It feeds an HVOutlineView from a tree of small records
// (SOutlineViewDataSourceItem) that a delegate supplies on demand: the
// delegate says whether a row has children, fills a row's children the first
// time the view needs them, gives each cell's value and may take over
// sorting, editing and dragging.
//
// The data source keeps one row object (OutlineViewItem) per record, so the
// view sees the same rows across refills and re-sorts: a refill reuses the
// rows whose mItem comes again (with their loaded children and expansion),
// and the rows that stay selected through a refill or a re-sort are exactly
// the selected rows that survived it. Only the first filling of the top level
// expands the containers the delegate wants open.
//
// Columns are the data source's: each has an identifier (the key the
// delegate is asked by, and the sort descriptors' key) and a title. A
// model index's internal pointer is its OutlineViewItem.
//
// Main thread only.
#pragma once

#include "HVListView.h"
#include "HVOutlineView.h"
#include "OutlineViewItem.h"
#include "PlatformDefinitions.h"

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QSet>

#include <vector>

class OutlineViewDataSourceDelegate;

// A column of the data source.
struct SOutlineViewDataSourceColumn {
	QString mIdentifier;
	QString mTitle;
};

// The context handed down a sort.
struct SOutlineViewDataSourceSortInfo {
	OutlineViewDataSource* mDataSource = nullptr;
	OutlineViewDataSourceDelegate* mDelegate = nullptr;
	QList<SSortDescriptor> mOldSortDescriptors;
	QList<SSortDescriptor> mNewSortDescriptors;
};

class OutlineViewDataSource : public QAbstractItemModel {
public:
	explicit OutlineViewDataSource(QObject* parent = nullptr);
	// Releases every row (the delegate hears of each, operation 6).
	~OutlineViewDataSource() override;

	// The delegate is not owned; it must outlive the data source or be unset.
	OutlineViewDataSourceDelegate* delegate() const { return mDelegate; }
	void setDelegate(OutlineViewDataSourceDelegate* delegate) { mDelegate = delegate; }

	HVOutlineView* outlineView() const { return mOutlineView; }
	// Stores the view and becomes its model; the view's sort changes reach
	// the data source from then on.
	void setOutlineView(HVOutlineView* outlineView);

	const QList<SOutlineViewDataSourceColumn>& tableColumns() const { return mTableColumns; }
	void addTableColumn(const QString& identifier, const QString& title);
	// The column with the identifier, -1 for none.
	int tableColumnWithIdentifier(const QString& identifier) const;

	// The parent's children (the top level for a null parent) become rows
	// for the records, in order: rows whose mItem comes again are kept
	// (mItemUserData is not compared), the others made anew, the rest leave
	// the tree. The children are then sorted by the view's sort descriptors
	// when the delegate can sort. Unless the view is asking for the number of
	// children right now, the view shows the change and keeps selected the
	// selected rows that survived it. The first filling of the top level
	// expands the rows the delegate wants open.
	void setOutlineViewDataSourceItemItemsCount(SOutlineViewDataSourceItem* parent,
	                                            const SOutlineViewDataSourceItem* items, UInt32 count);
	// One record per object (mItem the object), in order.
	void setOutlineViewDataSourceItemItemsArray(SOutlineViewDataSourceItem* parent,
	                                            const std::vector<void*>& itemsArray);
	// The set's objects in its enumeration order.
	void setOutlineViewDataSourceItemItemsSet(SOutlineViewDataSourceItem* parent, const QSet<void*>& itemsSet);

	// The record of the row shown at the row number; null for none.
	SOutlineViewDataSourceItem* outlineViewDataSourceItemAtRow(int row) const;
	SOutlineViewDataSourceItem* outlineViewDataSourceItemForOutlineViewItem(OutlineViewItem* item) const;
	// The first loaded row, depth first from the root (the root itself
	// first), whose record holds both pointers; null when none does.
	SOutlineViewDataSourceItem* outlineViewDataSourceItemForItemItemUserData(void* item, void* itemUserData) const;
	OutlineViewItem* outlineViewItemForOutlineViewDataSourceItem(SOutlineViewDataSourceItem* item) const;
	// Expands, depth first, every child that the delegate says is a
	// container to be expanded, loading children where needed.
	void expandChildItemsOfOutlineViewItem(OutlineViewItem* item);

	OutlineViewItem* rootItem() const { return mRootItem; }
	// The row of a model index (the root for the invalid index), and the
	// index of a row (invalid for the root and for null).
	OutlineViewItem* outlineViewItemForIndex(const QModelIndex& index) const;
	QModelIndex indexForOutlineViewItem(OutlineViewItem* item, int column = 0) const;

	// The view changed its sort descriptors (the old ones given): the rows
	// are re-sorted at every loaded level, the same rows stay selected and
	// the delegate is told (operation 11).
	void sortDescriptorsDidChange(const QList<SSortDescriptor>& oldDescriptors);

	// QAbstractItemModel.
	QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
	QModelIndex parent(const QModelIndex& child) const override;
	int rowCount(const QModelIndex& parent = QModelIndex()) const override;
	int columnCount(const QModelIndex& parent = QModelIndex()) const override;
	bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
	QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
	bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
	Qt::ItemFlags flags(const QModelIndex& index) const override;
	QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
	bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
	QStringList mimeTypes() const override;
	QMimeData* mimeData(const QModelIndexList& indexes) const override;
	Qt::DropActions supportedDragActions() const override;
	Qt::DropActions supportedDropActions() const override;
	bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
	                     const QModelIndex& parent) const override;
	bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
	                  const QModelIndex& parent) override;

private:
	friend class OutlineViewItem;

	bool delegateImplements(UInt32 operation) const;
	bool delegateCanSort() const;
	// The number of children as the view asks it: a filling the delegate
	// makes meanwhile does not notify the view.
	int answerNumberOfChildren(OutlineViewItem* item) const;
	// Sorts the list of children of the parent by the context.
	void sortChildItems(OutlineViewItem* parent, std::vector<OutlineViewItem*>& childItems,
	                    const SOutlineViewDataSourceSortInfo& sortInfo);
	// Replaces the parent's children with the list, showing the change in
	// the view: removals, a reordering of the rows that stay (with the
	// sorting of the loaded levels below them), insertions.
	void replaceChildItems(OutlineViewItem* parent, const std::vector<OutlineViewItem*>& newChildItems,
	                       const SOutlineViewDataSourceSortInfo* sortInfo);
	// Runs the change of row order inside a layout change of the model,
	// moving the persistent indexes along with their rows.
	template <typename Change>
	void changeLayout(Change change);
	// Tells the view that every cell of the row's loaded subtree may show
	// another value.
	void emitDataChangedBelow(OutlineViewItem* item);
	void releaseAndDelete(OutlineViewItem* item);
	SOutlineViewDataSourceSortInfo sortInfo(const QList<SSortDescriptor>& oldDescriptors) const;
	QList<SSortDescriptor> viewSortDescriptors() const;
	// The rows of the items still in the tree, selected alone.
	void selectItems(const QList<QPersistentModelIndex>& items);
	QList<QPersistentModelIndex> selectedItems() const;

	mutable bool mInReload = false;
	OutlineViewDataSourceDelegate* mDelegate = nullptr;
	QPointer<HVOutlineView> mOutlineView;
	OutlineViewItem* mRootItem = nullptr;
	QList<SOutlineViewDataSourceColumn> mTableColumns;
};
