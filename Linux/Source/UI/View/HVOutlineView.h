// HVOutlineView: the program's outline view, a tree view with the behaviour
// of HVListView. An outline's "item" is the index of its row's first column;
// rows are the shown rows top to bottom, so the children of a collapsed item
// have none.
//
// The double-click action is one preference, "dataBrowserDoubleClickAction"
// (1 by default), shared with HVTableView: 1 means that a double-click edits
// the clicked cell in the lists that honour it, any other value that it does
// not. The lists themselves never edit on a double-click; their owners ask
// this value.
#pragma once

#include "HVListView.h"
#include "PlatformDefinitions.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QTreeView>

#include <vector>

class HVOutlineView;

// What an outline view asks of its delegate; each answer has a default.
class HVOutlineViewDelegate {
public:
	virtual ~HVOutlineViewDelegate() = default;

	// Whether the cell may be edited (column -1 or an invalid item for none).
	// Default: a cell that exists and that the model lets edit.
	virtual bool outlineViewShouldEditTableColumn(HVOutlineView& outlineView, int column, const QModelIndex& item);
	// The cell that draws, sizes and edits the cell; null (the default) for
	// the view's own delegate of that index.
	virtual QAbstractItemDelegate* outlineViewDataCellForTableColumn(HVOutlineView& outlineView, int column,
	                                                                 const QModelIndex& item);
	// Whether the cell may track a click itself (a text-and-button cell on
	// its button). Default: yes.
	virtual bool outlineViewShouldTrackCell(HVOutlineView& outlineView, QAbstractItemDelegate& cell, int column,
	                                        const QModelIndex& item);
};

class HVOutlineView : public QTreeView, public HVListView {
public:
	static UInt32 doubleClickAction();
	// Returns 0 or the error value of writing the preference (reported).
	static UInt64 setDoubleClickAction(UInt32 doubleClickAction);

	explicit HVOutlineView(QWidget* parent = nullptr);
	~HVOutlineView() override;

	// The delegate is not owned; it must outlive the view or be unset first.
	HVOutlineViewDelegate* delegate() const { return mDelegate; }
	void setDelegate(HVOutlineViewDelegate* delegate) { mDelegate = delegate; }

	QHeaderView& columnHeader() const override;
	int numberOfRows() const override;
	QModelIndex indexOfRow(int row) const override;
	int rowOfIndex(const QModelIndex& index) const override;
	bool isEditing() const override { return state() == EditingState; }
	// The delegate's data cell for the index, else the view's own.
	QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;
	QModelIndex itemAtRow(int row) const { return indexOfRow(row); }
	int rowForItem(const QModelIndex& item) const { return rowOfIndex(item); }

	void setModel(QAbstractItemModel* model) override;

	// The context menu of the clicked cell (column -1 past the last column,
	// an invalid item past the last row); none here. The subclass keeps the
	// menu it returns.
	virtual QMenu* menuForTableColumn(int column, const QModelIndex& item);

protected:
	bool startEditing(const QModelIndex& index, QEvent* event) override;
	bool delegateShouldEditCell(int column, int row) override;
	bool delegateShouldTrackCell(QAbstractItemDelegate& cell, int column, int row) override;
	QMenu* menuForCell(int column, int row) override;

	bool viewportEvent(QEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	void contextMenuEvent(QContextMenuEvent* event) override;

private:
	void rowsChanged() { mRowsAreCurrent = false; }
	void updateRows() const;

	HVOutlineViewDelegate* mDelegate = nullptr;
	QList<QMetaObject::Connection> mModelConnections;
	// The shown rows, rebuilt after any change of the model or of what is
	// expanded.
	mutable std::vector<QPersistentModelIndex> mRows;
	mutable QHash<QPersistentModelIndex, int> mRowOfItem;
	mutable bool mRowsAreCurrent = false;
};
