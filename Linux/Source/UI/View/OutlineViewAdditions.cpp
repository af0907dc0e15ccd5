/*
 * Converts between an outline view's rows and the model indexes of its items, and trims the view's
 * model down to its first column.
 */
#include "OutlineViewAdditions.h"

#include "HVOutlineView.h"

#include <algorithm>

void removeAllTableColumns(HVOutlineView& outlineView) {
	QAbstractItemModel* model = outlineView.model();
	if (model == nullptr)
		return;
	int count = model->columnCount(outlineView.rootIndex());
	// With one column, no columns or no model nothing is removed; with five columns, columns 1 to
	// 4 go under the root index.
	if (count > 1)
		model->removeColumns(1, count - 1, outlineView.rootIndex());
}

QList<QModelIndex> selectedItems(const HVOutlineView& outlineView) {
	QList<QModelIndex> items;
	for (int row : outlineView.selectedRowIndexes())
		items.append(outlineView.itemAtRow(row));
	return items;
}

QList<int> rowIndexesForItems(const HVOutlineView& outlineView, const QList<QModelIndex>& items) {
	QList<int> rows;
	for (const QModelIndex& item : items) {
		int row = outlineView.rowForItem(item);
		if (row >= 0)
			rows.append(row);
	}
	std::sort(rows.begin(), rows.end());
	rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
	return rows;
}
