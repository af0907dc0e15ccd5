/*
 * Adapts QTableView to the hooks of HVListView, which shares the same object. The event overrides
 * pass mouse, viewport and context-menu events to HVListView first. HVListView calls back through
 * the overrides here for rows, edit permission, cell delegates, tracking and menus, and most of
 * these consult an optional HVTableViewDelegate. Each row maps to the model index in column 0
 * under the root index. The double-click action is a static preference that every table view
 * shares.
 */
#include "HVTableView.h"

#include "CPreferences.h"

#include <QHeaderView>
#include <QMouseEvent>

// HVOutlineView declares the same key: both classes read and write one value.
static const SUInt32Pref sTableDoubleClickActionPref("dataBrowserDoubleClickAction", 1);

bool HVTableViewDelegate::tableViewShouldEditTableColumn(HVTableView& tableView, int column, int row) {
	QModelIndex index = tableView.indexOfRow(row);
	if (column < 0 || !index.isValid())
		return false;
	// indexOfRow gives the column-0 index, so siblingAtColumn moves it to the asked column before
	// the model's flags are read.
	return tableView.model()->flags(index.siblingAtColumn(column)).testFlag(Qt::ItemIsEditable);
}

QAbstractItemDelegate* HVTableViewDelegate::tableViewDataCellForTableColumn(HVTableView& tableView, int column,
                                                                            int row) {
	(void)tableView;
	(void)column;
	(void)row;
	return nullptr;
}

bool HVTableViewDelegate::tableViewShouldTrackCell(HVTableView& tableView, QAbstractItemDelegate& cell, int column,
                                                   int row) {
	(void)tableView;
	(void)cell;
	(void)column;
	(void)row;
	return true;
}

UInt32 HVTableView::doubleClickAction() {
	// Static, so every table view reads the same stored value.
	return CPreferences::getUInt32(sTableDoubleClickActionPref);
}

UInt64 HVTableView::setDoubleClickAction(UInt32 doubleClickAction) {
	// Passes back the result of CPreferences::set unchanged.
	return CPreferences::set(sTableDoubleClickActionPref, doubleClickAction);
}

// The QTableView base is built first, so HVListView receives a reference to a table that already
// exists; followColumnHeaderClicks runs once both bases are built.
HVTableView::HVTableView(QWidget* parent) : QTableView(parent), HVListView(static_cast<QTableView&>(*this)) {
	followColumnHeaderClicks();
}

HVTableView::~HVTableView() = default;

QHeaderView& HVTableView::columnHeader() const {
	return *horizontalHeader();
}

int HVTableView::numberOfRows() const {
	// A table without a model reports zero rows rather than failing.
	return (model() != nullptr) ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex HVTableView::indexOfRow(int row) const {
	if (model() == nullptr || row < 0)
		return QModelIndex();
	return model()->index(row, 0, rootIndex());
}

int HVTableView::rowOfIndex(const QModelIndex& index) const {
	// Inverse of indexOfRow: only an index directly under the root index maps to its row; an
	// invalid index, or one nested under another row, gives -1.
	return (index.isValid() && index.parent() == rootIndex()) ? index.row() : -1;
}

void HVTableView::editColumn(int column, int row, QEvent* event, bool select) {
	// Without a delegate the edit still starts, only without the two notifications.
	if (mDelegate != nullptr)
		mDelegate->hvTableViewWillBeginEditing(*this);
	HVListView::editColumn(column, row, event, select);
	if (mDelegate != nullptr)
		mDelegate->hvTableViewDidBeginEditing(*this);
}

QMenu* HVTableView::menuForTableColumn(int column, int row) {
	(void)column;
	(void)row;
	return nullptr;
}

bool HVTableView::startEditing(const QModelIndex& index, QEvent* event) {
	// AllEditTriggers keeps the view's editTriggers setting from holding back an edit that starts
	// here.
	return edit(index, AllEditTriggers, event);
}

bool HVTableView::delegateShouldEditCell(int column, int row) {
	// Unlike tracking, a missing delegate means no cell may be edited.
	return (mDelegate != nullptr) && mDelegate->tableViewShouldEditTableColumn(*this, column, row);
}

QAbstractItemDelegate* HVTableView::itemDelegateForIndex(const QModelIndex& index) const {
	if (mDelegate != nullptr && index.isValid()) {
		// The delegate takes a non-const view while this override is const, hence the cast; the
		// row passed may be -1 if the index is not under the root.
		if (QAbstractItemDelegate* cell = mDelegate->tableViewDataCellForTableColumn(const_cast<HVTableView&>(*this),
		                                                                             index.column(), rowOfIndex(index)))
			return cell;
	}
	// A null answer falls back to Qt's usual choice of delegate for the index.
	return QTableView::itemDelegateForIndex(index);
}

bool HVTableView::delegateShouldTrackCell(QAbstractItemDelegate& cell, int column, int row) {
	// Without a delegate, every cell may track its own clicks.
	return (mDelegate == nullptr) || mDelegate->tableViewShouldTrackCell(*this, cell, column, row);
}

QMenu* HVTableView::menuForCell(int column, int row) {
	return menuForTableColumn(column, row);
}

bool HVTableView::viewportEvent(QEvent* event) {
	// HVListView sees each viewport event but cannot consume it; the table always handles the
	// event as well.
	handleViewportEvent(event);
	return QTableView::viewportEvent(event);
}

void HVTableView::mousePressEvent(QMouseEvent* event) {
	// When HVListView's handler returns true it has taken the press, and the table's own selection
	// and edit handling is skipped.
	if (!handleMousePress(event))
		QTableView::mousePressEvent(event);
}

void HVTableView::mouseMoveEvent(QMouseEvent* event) {
	if (!handleMouseMove(event))
		QTableView::mouseMoveEvent(event);
}

void HVTableView::mouseReleaseEvent(QMouseEvent* event) {
	if (!handleMouseRelease(event))
		QTableView::mouseReleaseEvent(event);
}

void HVTableView::mouseDoubleClickEvent(QMouseEvent* event) {
	// The second press of a double-click is a press like any other for
	// Alt-click editing and for a cell's button.
	if (!handleMousePress(event))
		QTableView::mouseDoubleClickEvent(event);
}

void HVTableView::contextMenuEvent(QContextMenuEvent* event) {
	if (!handleContextMenu(event))
		QTableView::contextMenuEvent(event);
}
