// HVListView: what the program's outline view and table view share on top of
// Qt's item views. A list's columns are the model's columns; a column's
// identifier is its header data under kTableColumnIdentifierRole (the
// header's text when that is empty), and a "table column" is the logical
// index of a column, -1 standing for none.
//
// The list redraws the cell under the mouse as the mouse moves (so that cells
// can show a hover state), edits a cell on a click with Alt alone when
// allowsOptionClickEdit is set and the delegate agrees, asks for a context
// menu per clicked cell, routes clicks on a cell's button to the cell while
// it tracks them, and keeps the list's sort descriptors. Editing starts only
// through editColumn: the lists set no edit triggers of their own.
#pragma once

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemDelegate;
class QAbstractItemView;
class QContextMenuEvent;
class QEvent;
class QHeaderView;
class QMenu;
class QMouseEvent;
class TextAndButtonCell;

// The header data role that holds a column's identifier.
constexpr int kTableColumnIdentifierRole = Qt::UserRole + 0x4944;

// One sort key of a list, in order of precedence.
struct SSortDescriptor {
	QString mKey;
	bool mAscending = true;

	bool operator==(const SSortDescriptor& other) const = default;
};

class HVListView {
public:
	using SortDescriptorsChangedProc = std::function<void(const QList<SSortDescriptor>& oldDescriptors)>;

	virtual ~HVListView();

	QAbstractItemView& itemView();
	const QAbstractItemView& itemView() const;
	// The header of the columns.
	virtual QHeaderView& columnHeader() const = 0;

	bool allowsOptionClickEdit() const { return mAllowsOptionClickEdit; }
	void setAllowsOptionClickEdit(bool allowsOptionClickEdit) { mAllowsOptionClickEdit = allowsOptionClickEdit; }

	// Where the mouse was last seen over the list's cells (viewport
	// coordinates); none once it has left them.
	std::optional<QPoint> mouseLocation() const { return mMouseLocation; }

	// Rows: the shown rows, top to bottom (an outline's collapsed children
	// are not shown).
	virtual int numberOfRows() const = 0;
	// The index of the row's first column; invalid for a row that does not
	// exist.
	virtual QModelIndex indexOfRow(int row) const = 0;
	// The row of the index's item, -1 when it is not shown.
	virtual int rowOfIndex(const QModelIndex& index) const = 0;
	// The row and table column at a point of the viewport, -1 for none.
	int rowAtPoint(const QPoint& point) const;
	int columnAtPoint(const QPoint& point) const;
	// The cell's rectangle in the viewport; empty for a cell that does not
	// exist.
	QRect frameOfCellAtColumnRow(int column, int row) const;
	// The rows of the selection, ascending.
	QList<int> selectedRowIndexes() const;
	// Selects the rows, adding them to the selection when extending.
	void selectRowIndexes(const QList<int>& rows, bool extendSelection);

	// The column with the identifier, -1 when none has it.
	int tableColumnWithIdentifier(const QString& identifier) const;
	QString identifierOfTableColumn(int column) const;

	// Starts editing the cell (a no-op for a cell that does not exist or that
	// the model does not let edit); with select the editor's text is
	// selected, else the caret goes to its end. The trigger event may be null.
	virtual void editColumn(int column, int row, QEvent* event, bool select);
	// True while a cell's editor is open.
	virtual bool isEditing() const = 0;
	// Asks the data again for every shown cell.
	virtual void reloadData();

	const QList<SSortDescriptor>& sortDescriptors() const { return mSortDescriptors; }
	// Stores the descriptors (the list's owner sorts), shows the first one whose key names a column
	// in the header, and runs the procedure with the former ones when they
	// changed.
	void setSortDescriptors(const QList<SSortDescriptor>& sortDescriptors);
	void setSortDescriptorsChangedProc(SortDescriptorsChangedProc proc) {
		mSortDescriptorsChangedProc = std::move(proc);
	}

protected:
	// The subclass passes itself; the list follows the mouse over its
	// viewport and takes no edit triggers.
	explicit HVListView(QAbstractItemView& itemView);

	// Opens the cell's editor (the item view's own edit, whatever the edit
	// triggers); true when an editor opened.
	virtual bool startEditing(const QModelIndex& index, QEvent* event) = 0;
	// Whether the delegate lets the cell be edited (column -1 or an invalid
	// index for none). Without a delegate: no.
	virtual bool delegateShouldEditCell(int column, int row) = 0;
	// Whether the cell may track a click on it itself. Without a delegate:
	// yes.
	virtual bool delegateShouldTrackCell(QAbstractItemDelegate& cell, int column, int row) = 0;
	// The context menu of the cell (column -1 or row -1 for none), or null.
	virtual QMenu* menuForCell(int column, int row) = 0;

	// Called by the subclass once its header exists: a click on a column
	// header that shows a sort indicator makes that column's key the first
	// sort descriptor (flipping its direction when it already was first).
	void followColumnHeaderClicks();

	// Called by the subclass from its event handlers; each returns true when
	// it handled the event, so that the inherited handler is not called.
	bool handleViewportEvent(QEvent* event);
	bool handleMousePress(QMouseEvent* event);
	bool handleMouseMove(QMouseEvent* event);
	bool handleMouseRelease(QMouseEvent* event);
	// Shows the cell's context menu; true when there was one.
	bool handleContextMenu(QContextMenuEvent* event);

public:
	// The menu for a click at the point of the viewport, as the context menu
	// would show it; null when the cell has none.
	QMenu* menuForPoint(const QPoint& point);

private:
	void markCellUnderPoint(const QPoint& point);

	QAbstractItemView* mItemView;
	bool mAllowsOptionClickEdit = false;
	std::optional<QPoint> mMouseLocation;
	QList<SSortDescriptor> mSortDescriptors;
	SortDescriptorsChangedProc mSortDescriptorsChangedProc = [](const QList<SSortDescriptor>&) {};
	// The cell that tracks a click on its button, and where.
	QPointer<TextAndButtonCell> mTrackingCell;
	QPersistentModelIndex mTrackingIndex;
	// An Alt-click was handled: its moves and release go nowhere else.
	bool mSwallowingClick = false;
};
