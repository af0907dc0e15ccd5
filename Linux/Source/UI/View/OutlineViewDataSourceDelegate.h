// OutlineViewDataSourceDelegate: what an outline view data source asks of
// the object that owns the rows' records. The first four operations are
// required; the others are optional: a delegate lists the ones it implements
// in implementsOptionalOperation, and the data source calls only those.
//
// Every record handed over is the one held inside its row object; the
// pointer stays valid as long as the row exists.
#pragma once

#include "HVListView.h"
#include "PlatformDefinitions.h"

#include <QList>
#include <QString>
#include <QVariant>

class OutlineViewDataSource;
class QMimeData;
struct SOutlineViewDataSourceItem;

class OutlineViewDataSourceDelegate {
public:
	// The optional operations, by the number of their place in the list.
	enum EOptionalOperation : UInt32 {
		kRetainOutlineViewDataSourceItem = 5,
		kReleaseOutlineViewDataSourceItem = 6,
		kSetObjectValue = 7,
		kWriteItemsToPasteboard = 8,
		kValidateDrop = 9,
		kAcceptDrop = 10,
		kSortDescriptorsChanged = 11,
		kSortOutlineViewDataSourceItems = 12,
		kSortObjectForOutlineViewDataSourceItem = 13,
		kCompareOutlineViewDataSourceItems = 14,
	};

	virtual ~OutlineViewDataSourceDelegate() = default;

	// 1. The row has children and can be expanded.
	virtual bool outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(OutlineViewDataSource& dataSource,
	                                                                        SOutlineViewDataSourceItem* item) = 0;
	// 2. The container is to be expanded when the tree is first filled.
	virtual bool
	outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(OutlineViewDataSource& dataSource,
	                                                                  SOutlineViewDataSourceItem* item) = 0;
	// 3. Supply the row's children now, through
	// setOutlineViewDataSourceItemItemsCount with this record; a row left
	// unfilled has no children and is asked again next time.
	virtual void outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                         SOutlineViewDataSourceItem* item) = 0;
	// 4. The value of the cell in the column (by identifier) for the item
	// data role (Qt::DisplayRole for the shown text, Qt::EditRole for the
	// text an edit starts with, and any other role the cells read); an
	// invalid value for none.
	virtual QVariant outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item, const QString& tableColumn, int role) = 0;

	virtual bool implementsOptionalOperation(EOptionalOperation operation) const {
		(void)operation;
		return false;
	}

	// 5. A row was made for the record.
	virtual void outlineViewDataSourceRetainOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                  SOutlineViewDataSourceItem* item) {
		(void)dataSource;
		(void)item;
	}
	// 6. The row is being released.
	virtual void outlineViewDataSourceReleaseOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                   SOutlineViewDataSourceItem* item) {
		(void)dataSource;
		(void)item;
	}
	// 7. The user finished editing a cell.
	virtual void outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
	    OutlineViewDataSource& dataSource, const QVariant& value, SOutlineViewDataSourceItem* item,
	    const QString& tableColumn) {
		(void)dataSource;
		(void)value;
		(void)item;
		(void)tableColumn;
	}
	// 8. Write the dragged rows (copies of their records, in the order
	// given) to the drag's data; no means that the drag does not start.
	virtual bool outlineViewDataSourceWriteItemsItemsCountToPasteboard(OutlineViewDataSource& dataSource,
	                                                                   const SOutlineViewDataSourceItem* items,
	                                                                   UInt32 itemsCount, QMimeData& pasteboard) {
		(void)dataSource;
		(void)items;
		(void)itemsCount;
		(void)pasteboard;
		return false;
	}
	// 9. May the drop happen there: the container (null for the top level),
	// the child index (-1 for a drop on the container) and the container's
	// child at that index (null for none). Qt::IgnoreAction refuses it.
	virtual Qt::DropAction
	outlineViewDataSourceValidateDropProposedContainerOutlineViewDataSourceItemProposedChildItemIndexProposedChildOutlineViewDataSourceItem(
	    OutlineViewDataSource& dataSource, const QMimeData& dragInfo, SOutlineViewDataSourceItem* container,
	    int childIndex, SOutlineViewDataSourceItem* child) {
		(void)dataSource;
		(void)dragInfo;
		(void)container;
		(void)childIndex;
		(void)child;
		return Qt::IgnoreAction;
	}
	// 10. Perform the drop; the same arguments.
	virtual bool
	outlineViewDataSourceAcceptDropContainerOutlineViewDataSourceItemItemIndexChildOutlineViewDataSourceItem(
	    OutlineViewDataSource& dataSource, const QMimeData& dragInfo, SOutlineViewDataSourceItem* container,
	    int childIndex, SOutlineViewDataSourceItem* child) {
		(void)dataSource;
		(void)dragInfo;
		(void)container;
		(void)childIndex;
		(void)child;
		return false;
	}
	// 11. The rows were re-sorted after the user changed the sort.
	virtual void outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource& dataSource) { (void)dataSource; }
	// 12. Reorder the pointers to the parent's children in place.
	virtual void
	outlineViewDataSourceSortOutlineViewDataSourceItemsForOutlineViewDataSourceItemOutlineViewDataSourceItemsCountSortDescriptors(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* parent, SOutlineViewDataSourceItem** items,
	    UInt32 count, const QList<SSortDescriptor>& sortDescriptors) {
		(void)dataSource;
		(void)parent;
		(void)items;
		(void)count;
		(void)sortDescriptors;
	}
	// 13. A value that stands for the row when sorting by the key; rows are
	// ordered by comparing these values (QVariant::compare).
	virtual QVariant outlineViewDataSourceSortObjectForOutlineViewDataSourceItemSortDescriptorKey(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item, const QString& sortDescriptorKey) {
		(void)dataSource;
		(void)item;
		(void)sortDescriptorKey;
		return QVariant();
	}
	// 14. The order of two rows: -1, 0 or 1.
	virtual int
	outlineViewDataSourceCompareOutlineViewDataSourceItemToOutlineViewDataSourceItemOldDescriptorsArrayNewDescriptorsArray(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item1, SOutlineViewDataSourceItem* item2,
	    const QList<SSortDescriptor>& oldDescriptors, const QList<SSortDescriptor>& newDescriptors) {
		(void)dataSource;
		(void)item1;
		(void)item2;
		(void)oldDescriptors;
		(void)newDescriptors;
		return 0;
	}
};
