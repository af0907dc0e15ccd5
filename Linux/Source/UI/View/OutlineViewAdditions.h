// Additions to the program's outline views: removing the columns other than
// the outline column, and the selection as items.
#pragma once

#include <QList>
#include <QModelIndex>

class HVOutlineView;

// Removes every column except the first, which holds the tree (through the
// model).
void removeAllTableColumns(HVOutlineView& outlineView);
// The items of the selected rows, in ascending row order.
QList<QModelIndex> selectedItems(const HVOutlineView& outlineView);
// The rows of the items, ascending and without repeats; items that are not
// shown (inside a collapsed parent, or not in the view) are skipped.
QList<int> rowIndexesForItems(const HVOutlineView& outlineView, const QList<QModelIndex>& items);
