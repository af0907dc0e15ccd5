// HVTableView: the program's table view, a table with the behaviour of
// HVListView. Rows are the model's rows. Its delegate hears before and after
// an edit begins, and the double-click action is the one preference it shares
// with HVOutlineView ("dataBrowserDoubleClickAction", 1 by default).
#pragma once

#include "HVListView.h"
#include "PlatformDefinitions.h"

#include <QTableView>

class HVTableView;

// What a table view asks of its delegate; each answer has a default.
class HVTableViewDelegate {
public:
	virtual ~HVTableViewDelegate() = default;

	// Whether the cell may be edited (column or row -1 for none). Default: a
	// cell that exists and that the model lets edit.
	virtual bool tableViewShouldEditTableColumn(HVTableView& tableView, int column, int row);
	// Around the start of every edit through editColumn.
	virtual void hvTableViewWillBeginEditing(HVTableView& tableView) { (void)tableView; }
	virtual void hvTableViewDidBeginEditing(HVTableView& tableView) { (void)tableView; }
	// The cell that draws, sizes and edits the cell; null (the default) for
	// the view's own delegate of that index.
	virtual QAbstractItemDelegate* tableViewDataCellForTableColumn(HVTableView& tableView, int column, int row);
	// Whether the cell may track a click itself (a text-and-button cell on
	// its button). Default: yes.
	virtual bool tableViewShouldTrackCell(HVTableView& tableView, QAbstractItemDelegate& cell, int column, int row);
};

class HVTableView : public QTableView, public HVListView {
public:
	static UInt32 doubleClickAction();
	// Returns 0 or the error value of writing the preference (reported).
	static UInt64 setDoubleClickAction(UInt32 doubleClickAction);

	explicit HVTableView(QWidget* parent = nullptr);
	~HVTableView() override;

	// The delegate is not owned; it must outlive the view or be unset first.
	HVTableViewDelegate* delegate() const { return mDelegate; }
	void setDelegate(HVTableViewDelegate* delegate) { mDelegate = delegate; }

	QHeaderView& columnHeader() const override;
	int numberOfRows() const override;
	QModelIndex indexOfRow(int row) const override;
	int rowOfIndex(const QModelIndex& index) const override;
	bool isEditing() const override { return state() == EditingState; }
	// The delegate's data cell for the index, else the view's own.
	QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;

	// Tells the delegate before and after the inherited start of the edit.
	void editColumn(int column, int row, QEvent* event, bool select) override;

	// The context menu of the clicked cell (-1 for none); none here. The
	// subclass keeps the menu it returns.
	virtual QMenu* menuForTableColumn(int column, int row);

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
	HVTableViewDelegate* mDelegate = nullptr;
};
