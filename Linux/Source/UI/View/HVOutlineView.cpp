/*
 * Implements HVListView over a QTreeView, where a shown row is an item visible in the tree given
 * its expansion. The rows are cached as a flat list with a reverse map, built lazily by
 * updateRows. rowsChanged is called on expand, collapse and model row changes. An
 * HVOutlineViewDelegate, when set, answers whether cells are editable or may track clicks, and it
 * may give a cell its own item delegate. Mouse and context events go first to the HVListView
 * handlers and reach QTreeView only when unhandled.
 */
#include "HVOutlineView.h"

#include "CPreferences.h"

#include <QHeaderView>
#include <QMouseEvent>

// HVTableView declares the same key: both classes read and write one value.
static const SUInt32Pref sDoubleClickActionPref("dataBrowserDoubleClickAction", 1);

bool HVOutlineViewDelegate::outlineViewShouldEditTableColumn(HVOutlineView& outlineView, int column,
                                                             const QModelIndex& item) {
	// The default answer comes from the model: the cell must carry ItemIsEditable.
	if (column < 0 || !item.isValid() || outlineView.model() == nullptr)
		return false;
	return outlineView.model()->flags(item.siblingAtColumn(column)).testFlag(Qt::ItemIsEditable);
}

QAbstractItemDelegate* HVOutlineViewDelegate::outlineViewDataCellForTableColumn(HVOutlineView& outlineView, int column,
                                                                                const QModelIndex& item) {
	(void)outlineView;
	(void)column;
	(void)item;
	// Null makes itemDelegateForIndex fall back to the tree's own delegate.
	return nullptr;
}

bool HVOutlineViewDelegate::outlineViewShouldTrackCell(HVOutlineView& outlineView, QAbstractItemDelegate& cell,
                                                       int column, const QModelIndex& item) {
	(void)outlineView;
	(void)cell;
	(void)column;
	(void)item;
	// By default every button cell may track its clicks.
	return true;
}

UInt32 HVOutlineView::doubleClickAction() {
	// The value is kept in the preferences, not in the view, so every outline view shares it.
	return CPreferences::getUInt32(sDoubleClickActionPref);
}

UInt64 HVOutlineView::setDoubleClickAction(UInt32 doubleClickAction) {
	return CPreferences::set(sDoubleClickActionPref, doubleClickAction);
}

HVOutlineView::HVOutlineView(QWidget* parent) : QTreeView(parent), HVListView(static_cast<QTreeView&>(*this)) {
	// Expanding or collapsing changes which rows are shown, so the row cache has to follow.
	connect(this, &QTreeView::expanded, this, [this] { rowsChanged(); });
	connect(this, &QTreeView::collapsed, this, [this] { rowsChanged(); });
	// QTreeView has already made its header by this point, as followColumnHeaderClicks needs.
	followColumnHeaderClicks();
}

HVOutlineView::~HVOutlineView() = default;

QHeaderView& HVOutlineView::columnHeader() const {
	return *header();
}

void HVOutlineView::setModel(QAbstractItemModel* newModel) {
	// Only this view's own connections: the base keeps its own.
	for (const QMetaObject::Connection& connection : mModelConnections)
		disconnect(connection);
	mModelConnections.clear();
	QTreeView::setModel(newModel);
	// The cached rows belong to the old model.
	rowsChanged();
	if (newModel == nullptr)
		return;
	auto changed = [this] { rowsChanged(); };
	// All of these signals can change which items are shown or their order; dataChanged is not
	// followed.
	mModelConnections = {
	    connect(newModel, &QAbstractItemModel::rowsInserted, this, changed),
	    connect(newModel, &QAbstractItemModel::rowsRemoved, this, changed),
	    connect(newModel, &QAbstractItemModel::rowsMoved, this, changed),
	    connect(newModel, &QAbstractItemModel::modelReset, this, changed),
	    connect(newModel, &QAbstractItemModel::layoutChanged, this, changed),
	};
}

void HVOutlineView::updateRows() const {
	if (mRowsAreCurrent)
		return;
	mRows.clear();
	mRowOfItem.clear();
	// The cache is marked current before the walk, so a missing model or an empty one still leaves
	// a valid empty cache.
	mRowsAreCurrent = true;
	const QAbstractItemModel* itemModel = model();
	if (itemModel == nullptr)
		return;
	// Depth first, children only under expanded items.
	std::vector<QModelIndex> pending;
	auto pushChildren = [&](const QModelIndex& parent) {
		// Children are pushed in reverse so that the stack pops them top to bottom.
		for (int row = itemModel->rowCount(parent) - 1; row >= 0; row--)
			pending.push_back(itemModel->index(row, 0, parent));
	};
	pushChildren(rootIndex());
	while (!pending.empty()) {
		QModelIndex index = pending.back();
		pending.pop_back();
		// A hidden row is skipped together with its whole subtree, because its children are never
		// pushed.
		if (isRowHidden(index.row(), index.parent()))
			continue;
		// Example: root items A (expanded, with children A1 and A2) and B give rows A 0, A1 1, A2
		// 2 and B 3.
		mRowOfItem.insert(index, int(mRows.size()));
		mRows.emplace_back(index);
		if (isExpanded(index))
			pushChildren(index);
	}
}

int HVOutlineView::numberOfRows() const {
	updateRows();
	return int(mRows.size());
}

QModelIndex HVOutlineView::indexOfRow(int row) const {
	updateRows();
	if (row < 0 || size_t(row) >= mRows.size())
		return QModelIndex();
	return mRows[size_t(row)];
}

int HVOutlineView::rowOfIndex(const QModelIndex& index) const {
	if (!index.isValid())
		return -1;
	updateRows();
	// Any column of an item maps to its row through the item's first column, which is the key in
	// mRowOfItem.
	return mRowOfItem.value(QPersistentModelIndex(index.siblingAtColumn(0)), -1);
}

QMenu* HVOutlineView::menuForTableColumn(int column, const QModelIndex& item) {
	(void)column;
	(void)item;
	return nullptr;
}

bool HVOutlineView::startEditing(const QModelIndex& index, QEvent* event) {
	return edit(index, AllEditTriggers, event);
}

bool HVOutlineView::delegateShouldEditCell(int column, int row) {
	// Without a delegate, no cell is editable by Alt-click.
	return (mDelegate != nullptr) && mDelegate->outlineViewShouldEditTableColumn(*this, column, itemAtRow(row));
}

QAbstractItemDelegate* HVOutlineView::itemDelegateForIndex(const QModelIndex& index) const {
	if (mDelegate != nullptr && index.isValid()) {
		// A cell from the delegate takes precedence over the tree's own delegate. The const_cast
		// is needed because the delegate takes a non-const view.
		if (QAbstractItemDelegate* cell = mDelegate->outlineViewDataCellForTableColumn(
		        const_cast<HVOutlineView&>(*this), index.column(), index.siblingAtColumn(0)))
			return cell;
	}
	return QTreeView::itemDelegateForIndex(index);
}

bool HVOutlineView::delegateShouldTrackCell(QAbstractItemDelegate& cell, int column, int row) {
	// Without a delegate, every button cell tracks its clicks.
	return (mDelegate == nullptr) || mDelegate->outlineViewShouldTrackCell(*this, cell, column, itemAtRow(row));
}

QMenu* HVOutlineView::menuForCell(int column, int row) {
	return menuForTableColumn(column, itemAtRow(row));
}

bool HVOutlineView::viewportEvent(QEvent* event) {
	// The answer is ignored, so the tree always sees the viewport event as well.
	handleViewportEvent(event);
	return QTreeView::viewportEvent(event);
}

void HVOutlineView::mousePressEvent(QMouseEvent* event) {
	if (!handleMousePress(event))
		QTreeView::mousePressEvent(event);
}

void HVOutlineView::mouseMoveEvent(QMouseEvent* event) {
	if (!handleMouseMove(event))
		QTreeView::mouseMoveEvent(event);
}

void HVOutlineView::mouseReleaseEvent(QMouseEvent* event) {
	if (!handleMouseRelease(event))
		QTreeView::mouseReleaseEvent(event);
}

void HVOutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
	// The second press of a double-click is a press like any other for
	// Alt-click editing and for a cell's button.
	if (!handleMousePress(event))
		QTreeView::mouseDoubleClickEvent(event);
}

void HVOutlineView::contextMenuEvent(QContextMenuEvent* event) {
	if (!handleContextMenu(event))
		QTreeView::contextMenuEvent(event);
}
