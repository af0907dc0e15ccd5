// ParameterViewListView: a vertical list of equally tall parameter rows
// (ParameterView), each with a remove button, and one add button below the
// last row. Adding or removing a row grows or shrinks the window that holds
// the list by one row height, keeping the window's top edge, so the list
// shows exactly its rows: the window is expected to let the list grow and
// shrink with it (for instance, height-sizable in an HVContentView). The
// only row cannot be removed. Frames as in ViewGeometry.h.
#pragma once

#include "HVContentView.h"

#include <QList>
#include <QRectF>

class ParameterView;
class ParameterViewListView;
class QAbstractButton;
class QPushButton;

class ParameterViewListViewDelegate {
public:
	virtual ~ParameterViewListViewDelegate() = default;
	// A new row for the list, which takes ownership of it; null for none.
	virtual ParameterView* parameterViewForNewRow(ParameterViewListView& listView) = 0;
};

class ParameterViewListView : public HVContentView {
public:
	// The height of every row and of the add button's strip.
	static constexpr double kRowHeight = 28.0;

	// An empty list placed at the frame in its parent, showing the add
	// button.
	ParameterViewListView(QWidget* parent, const QRectF& frame);
	~ParameterViewListView() override;

	// Not owned; it must outlive the list or be reset.
	ParameterViewListViewDelegate* delegate() const { return mDelegate; }
	void setDelegate(ParameterViewListViewDelegate* delegate) { mDelegate = delegate; }
	// The rows, top first.
	const QList<ParameterView*>& parameterViewsArray() const { return mParameterViewsArray; }
	// Removes every row (last first) and adds the given ones in order, with
	// no animation. Rows removed and not given again are destroyed.
	void setParameterViewsArray(const QList<ParameterView*>& parameterViews);

	// The add button's action: adds the delegate's new row, animated. Without
	// a delegate, or when it gives no row, nothing changes.
	void addParameter();
	// The remove buttons' action: removes the row the sender stands for,
	// animated.
	void removeParameter(QAbstractButton* sender);

	// Adds the row (the list takes ownership) in the slot just above the add
	// button's strip, after growing the window by one row.
	void addParameterView(ParameterView* parameterView, bool showResize);
	// Takes the row out (destroying it once control returns to the event
	// loop) and shrinks the window by one row. A row not in the list changes
	// nothing.
	void removeParameterView(ParameterView* parameterView, bool showResize);
	// Grows or shrinks the window so that the list is (count + 1) rows high,
	// keeping the window's top edge. A list in no window sizes nothing.
	void resizeWindowToTargetParameterCount(unsigned count, bool showResize);

	QPushButton* addButton() const { return mPlusButton; }

protected:
	void paintEvent(QPaintEvent* event) override;

private:
	void takeParameterView(ParameterView* parameterView, bool showResize, bool destroy);

	ParameterViewListViewDelegate* mDelegate = nullptr;
	QList<ParameterView*> mParameterViewsArray;
	QPushButton* mPlusButton = nullptr;
};
