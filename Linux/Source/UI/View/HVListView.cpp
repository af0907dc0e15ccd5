/*
 * Implements the list behaviour that outline and table views share, on top of a QAbstractItemView
 * supplied by the subclass. The subclass maps between shown rows and model indexes and answers the
 * delegate questions. It also forwards viewport and mouse events to the handle methods, which keep
 * the hovered point, the Alt-click flag and the tracking button cell from press through move to
 * release. The selection helpers convert between shown row numbers and model ranges. The sort
 * descriptors live here and are mirrored into the header's sort indicator, and header clicks come
 * back in through setSortDescriptors.
 */
#include "HVListView.h"

#include "TextAndButtonCell.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

HVListView::HVListView(QAbstractItemView& itemView) : mItemView(&itemView) {
	// Mouse tracking delivers move events with no button held, which the hover redraw in
	// handleMouseMove needs.
	itemView.viewport()->setMouseTracking(true);
	itemView.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

HVListView::~HVListView() = default;

QAbstractItemView& HVListView::itemView() {
	return *mItemView;
}

const QAbstractItemView& HVListView::itemView() const {
	return *mItemView;
}

int HVListView::rowAtPoint(const QPoint& point) const {
	// Rows run the whole width: look inside the first shown column at the
	// point's height.
	const QHeaderView& header = columnHeader();
	// Sections are walked in visual order, so the leftmost section on screen is used even after
	// the user moves columns.
	for (int visual = 0; visual < header.count(); visual++) {
		int column = header.logicalIndex(visual);
		if (header.isSectionHidden(column) || header.sectionSize(column) <= 0)
			continue;
		// The probe x is that section's left edge in viewport coordinates. A point below the last
		// row finds no item and gives -1 through rowOfIndex.
		return rowOfIndex(mItemView->indexAt(QPoint(header.sectionViewportPosition(column), point.y())));
	}
	return -1;
}

int HVListView::columnAtPoint(const QPoint& point) const {
	const QHeaderView& header = columnHeader();
	// The point is shifted into header coordinates only to check that it lies within the sections;
	// a point past the last section gives -1.
	int x = point.x() + header.offset();
	if (x < 0 || x >= header.length())
		return -1;
	// logicalIndexAt takes a viewport position, so the unshifted x is passed.
	return header.logicalIndexAt(point.x());
}

QRect HVListView::frameOfCellAtColumnRow(int column, int row) const {
	QModelIndex index = indexOfRow(row);
	if (!index.isValid() || column < 0)
		return QRect();
	// A column past the model's last column gives an invalid sibling, and with it an empty
	// rectangle.
	return mItemView->visualRect(index.siblingAtColumn(column));
}

QList<int> HVListView::selectedRowIndexes() const {
	QList<int> rows;
	QItemSelectionModel* selectionModel = mItemView->selectionModel();
	if (selectionModel == nullptr)
		return rows;
	// The selection's ranges give the rows at once when each range spans
	// every column, as selecting rows does: asking the model which rows are
	// selected compares every row with every range, and thousands of rows
	// selected one by one held the window for seconds each time.
	const QItemSelection selection = selectionModel->selection();
	const QAbstractItemModel* model = mItemView->model();
	// Without a model the fast path is off. An empty selection keeps the flag true and yields no
	// rows.
	bool wholeRows = (model != nullptr);
	for (const QItemSelectionRange& range : selection)
		wholeRows = wholeRows && (range.left() == 0) && (range.right() == model->columnCount(range.parent()) - 1);
	if (wholeRows) {
		for (const QItemSelectionRange& range : selection)
			for (int modelRow = range.top(); modelRow <= range.bottom(); modelRow++) {
				// Model rows become shown rows through rowOfIndex, which drops items that are not
				// shown, such as children of collapsed parents.
				int row = rowOfIndex(model->index(modelRow, 0, range.parent()));
				if (row >= 0)
					rows.append(row);
			}
	} else {
		for (const QModelIndex& index : selectionModel->selectedRows()) {
			int row = rowOfIndex(index);
			if (row >= 0)
				rows.append(row);
		}
	}
	// Ranges come in selection order rather than row order and may repeat rows; sorting and
	// removing duplicates gives the ascending list the header promises.
	std::sort(rows.begin(), rows.end());
	rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
	return rows;
}

void HVListView::selectRowIndexes(const QList<int>& rows, bool extendSelection) {
	QItemSelectionModel* selectionModel = mItemView->selectionModel();
	if (selectionModel == nullptr)
		return;
	// Neighbouring rows of one parent go into one range: a range per row
	// makes every later question about the selection cost the number of
	// ranges for each row.
	QList<int> sortedRows = rows;
	std::sort(sortedRows.begin(), sortedRows.end());
	// Duplicates are removed first so that a repeated row cannot break a run of neighbours.
	sortedRows.erase(std::unique(sortedRows.begin(), sortedRows.end()), sortedRows.end());
	QItemSelection selection;
	QModelIndex first;
	QModelIndex last;
	// Example: if shown rows 3, 4, 5 and 8 are siblings under one parent, they become the ranges
	// 3–5 and 8–8. In an outline, a parent and its first child are neighbouring rows, but they
	// start separate runs because their parents differ.
	for (int row : sortedRows) {
		QModelIndex index = indexOfRow(row);
		// Rows past the end give an invalid index and are skipped.
		if (!index.isValid())
			continue;
		if (last.isValid() && (index.parent() == last.parent()) && (index.row() == last.row() + 1)) {
			last = index;
			continue;
		}
		if (first.isValid())
			selection.select(first, last);
		first = index;
		last = index;
	}
	// The last run is still open after the loop.
	if (first.isValid())
		selection.select(first, last);
	QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows | QItemSelectionModel::Select;
	// Without extending, Clear drops the old selection in the same select call.
	if (!extendSelection)
		flags |= QItemSelectionModel::Clear;
	selectionModel->select(selection, flags);
}

int HVListView::tableColumnWithIdentifier(const QString& identifier) const {
	const QAbstractItemModel* model = mItemView->model();
	if (model == nullptr)
		return -1;
	// Columns are counted under the root index, the level the view shows.
	for (int column = 0; column < model->columnCount(mItemView->rootIndex()); column++)
		if (identifierOfTableColumn(column) == identifier)
			return column;
	return -1;
}

QString HVListView::identifierOfTableColumn(int column) const {
	const QAbstractItemModel* model = mItemView->model();
	if (model == nullptr || column < 0)
		return QString();
	QString identifier = model->headerData(column, Qt::Horizontal, kTableColumnIdentifierRole).toString();
	// Falls back to the header text when no identifier is stored, so a column without one still
	// matches by its title.
	return identifier.isEmpty() ? model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : identifier;
}

void HVListView::editColumn(int column, int row, QEvent* event, bool select) {
	QModelIndex index = indexOfRow(row);
	if (!index.isValid() || column < 0)
		return;
	index = index.siblingAtColumn(column);
	if (!startEditing(index, event))
		return;
	// The view selects the whole text of a new line editor; keep that only
	// when asked.
	if (!select) {
		// The edit call does not return the editor, so it is searched for among the viewport's
		// line edits. end(false) moves the caret to the end and clears the selection.
		for (QLineEdit* editor : mItemView->viewport()->findChildren<QLineEdit*>()) {
			if (editor->isVisible() || editor->hasFocus())
				editor->end(false);
		}
	}
}

void HVListView::reloadData() {
	// doItemsLayout lays the items out again from the model, and the viewport update then repaints
	// every cell.
	mItemView->doItemsLayout();
	mItemView->viewport()->update();
}

void HVListView::setSortDescriptors(const QList<SSortDescriptor>& sortDescriptors) {
	QList<SSortDescriptor> oldDescriptors = mSortDescriptors;
	mSortDescriptors = sortDescriptors;
	QHeaderView& header = columnHeader();
	// Stays -1 when no descriptor names a column, and the header then shows no indicator.
	int shownColumn = -1;
	Qt::SortOrder order = Qt::AscendingOrder;
	// Example: descriptors "date" (which has no column) and then "name" ascending put an ascending
	// indicator on the name column.
	for (const SSortDescriptor& descriptor : sortDescriptors) {
		shownColumn = tableColumnWithIdentifier(descriptor.mKey);
		if (shownColumn >= 0) {
			order = descriptor.mAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
			break;
		}
	}
	{
		// Blocking the signal keeps the lambda in followColumnHeaderClicks from taking this change
		// for a click and calling back in here.
		QSignalBlocker blocker(header);
		header.setSortIndicator(shownColumn, order);
	}
	// Only a real change runs the procedure, and it receives the old list; the default procedure
	// does nothing.
	if (oldDescriptors != mSortDescriptors)
		mSortDescriptorsChangedProc(oldDescriptors);
}

void HVListView::followColumnHeaderClicks() {
	QHeaderView& header = columnHeader();
	// Indicator changes made by setSortDescriptors are blocked: only the
	// user's clicks arrive here.
	QObject::connect(&header, &QHeaderView::sortIndicatorChanged, mItemView, [this](int column, Qt::SortOrder order) {
		QString key = identifierOfTableColumn(column);
		// A column with neither an identifier nor header text cannot become a sort key.
		if (key.isEmpty())
			return;
		// Example: with descriptors name and date, a click that sets date descending gives date
		// descending followed by name. The header chooses the order.
		QList<SSortDescriptor> descriptors{{key, order == Qt::AscendingOrder}};
		for (const SSortDescriptor& descriptor : mSortDescriptors)
			if (descriptor.mKey != key)
				descriptors.append(descriptor);
		setSortDescriptors(descriptors);
	});
}

void HVListView::markCellUnderPoint(const QPoint& point) {
	// A point outside every cell gives column or row -1 and an empty frame, so nothing is
	// repainted.
	QRect frame = frameOfCellAtColumnRow(columnAtPoint(point), rowAtPoint(point));
	if (!frame.isEmpty())
		mItemView->viewport()->update(frame);
}

bool HVListView::handleViewportEvent(QEvent* event) {
	switch (event->type()) {
	case QEvent::Enter: {
		QPoint point = static_cast<QEnterEvent*>(event)->position().toPoint();
		mMouseLocation = point;
		markCellUnderPoint(point);
		break;
	}
	case QEvent::Leave:
		// The location is cleared before the repaint, so the old cell draws without hover.
		if (mMouseLocation) {
			QPoint point = *mMouseLocation;
			mMouseLocation.reset();
			markCellUnderPoint(point);
		}
		break;
	default:
		break;
	}
	// Always false, so the subclass still passes the event on to its inherited handler.
	return false;
}

bool HVListView::handleMouseMove(QMouseEvent* event) {
	QPoint point = event->position().toPoint();
	// The old cell first, so that it loses its hover state.
	if (mMouseLocation)
		markCellUnderPoint(*mMouseLocation);
	mMouseLocation = point;
	markCellUnderPoint(point);

	// While a cell tracks a click, a move reaches the cell only with the left button held. It
	// never reaches the view, so no drag or rubber band starts.
	if (mTrackingCell) {
		if (event->buttons() & Qt::LeftButton)
			mTrackingCell->trackMouseDragged(point);
		return true;
	}
	// After an Alt-click, moves are swallowed until the release.
	return mSwallowingClick;
}

bool HVListView::handleMousePress(QMouseEvent* event) {
	QPoint point = event->position().toPoint();
	int row = rowAtPoint(point);
	int column = columnAtPoint(point);

	// Alt alone: no Shift, Control or Meta with it.
	Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
	if (mAllowsOptionClickEdit && event->button() == Qt::LeftButton && modifiers == Qt::AltModifier) {
		// The click neither selects nor starts a drag, whatever the answer.
		mSwallowingClick = true;
		if (delegateShouldEditCell(column, row))
			editColumn(column, row, event, true);
		return true;
	}

	// A cell with a button tracks clicks on it itself.
	QModelIndex index = indexOfRow(row);
	if (index.isValid() && column >= 0) {
		index = index.siblingAtColumn(column);
		// Only a TextAndButtonCell delegate can track a click; any other delegate falls through to
		// the view's own press handling.
		auto* cell = dynamic_cast<TextAndButtonCell*>(mItemView->itemDelegateForIndex(index));
		// trackMouseDown gets the cell's rectangle and decides whether the point hit its button;
		// false leaves the press to the view.
		if (cell != nullptr && event->button() == Qt::LeftButton && delegateShouldTrackCell(*cell, column, row) &&
		    cell->trackMouseDown(point, mItemView->visualRect(index), *mItemView->viewport(), index)) {
			mTrackingCell = cell;
			// A persistent index follows the item if rows change while the click is tracked.
			mTrackingIndex = index;
			return true;
		}
	}
	return false;
}

bool HVListView::handleMouseRelease(QMouseEvent* event) {
	// The release that ends an Alt-click is swallowed, and the flag is reset for the next click.
	if (mSwallowingClick) {
		mSwallowingClick = false;
		return true;
	}
	if (!mTrackingCell)
		return false;
	QPointer<TextAndButtonCell> cell = mTrackingCell;
	// The tracking state is cleared before the cell hears of the release, so the next press starts
	// with none.
	mTrackingCell.clear();
	mTrackingIndex = QPersistentModelIndex();
	// A release of another button still ends tracking but is not passed to the cell.
	if (event->button() == Qt::LeftButton)
		cell->trackMouseUp(event->position().toPoint());
	return true;
}

QMenu* HVListView::menuForPoint(const QPoint& point) {
	return menuForCell(columnAtPoint(point), rowAtPoint(point));
}

bool HVListView::handleContextMenu(QContextMenuEvent* event) {
	QMenu* menu = menuForPoint(event->pos());
	if (menu == nullptr)
		return false;
	// popup returns at once, without waiting for a choice.
	menu->popup(event->globalPos());
	return true;
}
