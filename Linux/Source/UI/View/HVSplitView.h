// HVSplitView: panes laid out along one axis with a divider between two
// neighbours, on top of QSplitter. Horizontal dividers stack the panes top to
// bottom; vertical ones put them side by side. Every pane is an
// HVSplitSubview: a plain view added is wrapped into a new one of its size.
//
// Beyond QSplitter: panes collapse and expand by a stored fraction, a
// delegate hears every layout, every mouse event in a divider first (and
// may keep the divider from handling it) and the end of a divider's drag,
// dividers show the pictures
// "SeparatorHorizontal" and "SeparatorVertical" on the split view's
// background colour, and all panes can be given the same size.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QSplitter>

#include <optional>

class HVSplitSubview;
class HVSplitView;
class QMouseEvent;
class QPainter;

// What a split view tells and asks its delegate; each has a default.
class HVSplitViewDelegate {
public:
	virtual ~HVSplitViewDelegate() = default;

	// The split view was resized and has spread the change over its panes in
	// proportion; the delegate may lay them out again (adjustSubviews...).
	virtual void splitViewWasResized(HVSplitView& splitView, const QSize& oldSize, const QSize& newSize);
	// A mouse event in the divider between leading and trailing (the panes
	// before and after it; divider 0 follows the first pane). False keeps
	// the divider from handling it. Default: true. A double-click arrives as
	// a QEvent::MouseButtonDblClick event.
	virtual bool splitViewShouldHandleEventInDivider(HVSplitView& splitView, QMouseEvent& event, int divider,
	                                                 HVSplitSubview* leading, HVSplitSubview* trailing);
	// After every layout of the panes; during it the split view tells
	// whether the user's drag of a divider made it (dividerMovedByUser).
	virtual void splitViewDidAdjustSubviews(HVSplitView& splitView);
	// The user let go of the divider after dragging it to a new place, once
	// per drag, after the drag's last layout (a drag lays the panes out at
	// every move of the pointer).
	virtual void splitViewDidEndDividerDrag(HVSplitView& splitView, int divider);
	// A pane's frame changed from the one last reported to this one.
	virtual void splitViewSubviewFrameChanged(HVSplitView& splitView, HVSplitSubview& subview, const QRect& fromFrame,
	                                          const QRect& toFrame);
	// Where to draw a divider's picture (in the divider's coordinates), given
	// the proposed rectangle; none keeps the proposal.
	virtual std::optional<QRect> splitViewDividerImageRect(HVSplitView& splitView, const QRect& divider,
	                                                       HVSplitSubview* leading, HVSplitSubview* trailing,
	                                                       const QRect& proposed);
};

class HVSplitView : public QSplitter {
public:
	// Picture names among the program's pictures.
	static const char* const kHorizontalDividerImageName;
	static const char* const kVerticalDividerImageName;

	explicit HVSplitView(QWidget* parent = nullptr);
	~HVSplitView() override;

	// Horizontal dividers: the panes are stacked top to bottom.
	bool isHorizontal() const { return orientation() == Qt::Vertical; }
	void setHorizontal(bool horizontal);

	// Adds the view as the last pane: an HVSplitSubview as it is, any other
	// view inside a new HVSplitSubview of the view's size, at its origin.
	void addSubview(QWidget* view);
	// The same for interface files, which add their panes with addWidget.
	void addWidget(QWidget* view) { addSubview(view); }
	// Takes the pane out of the split view; the caller owns it afterwards.
	void removeSubview(HVSplitSubview* subview);

	// QSplitter's sizes, followed by the layout notices.
	void setSizes(const QList<int>& sizes) { applySizes(sizes); }

	int subviewCount() const { return count(); }
	HVSplitSubview* subviewAtPosition(int position) const;

	// The delegate is not owned; it must outlive the split view or be unset.
	HVSplitViewDelegate* delegate() const { return mDelegate; }
	void setDelegate(HVSplitViewDelegate* delegate) { mDelegate = delegate; }

	// An invalid colour: none, and the dividers show only their pictures.
	QColor backgroundColor() const { return mBackgroundColor; }
	void setBackgroundColor(const QColor& color);

	// While the delegate hears of a layout that the user made by dragging a
	// divider: that divider (divider 0 follows the first pane). None for
	// every other layout: the split view resized with its window, sizes set
	// by the program, a pane collapsed or expanded.
	std::optional<int> dividerMovedByUser() const { return mDividerMovedByUser; }

	// The length along the axis, and what the dividers take of it.
	int length() const;
	int dividersLength() const;

	// The divider's picture for the orientation; null when it is missing.
	virtual QPixmap dividerImage() const;
	// The thickness of every divider: the width of "SeparatorHorizontal",
	// whatever the orientation.
	virtual int dividerThickness() const;
	// Draws one divider (its rectangle in the divider's coordinates).
	virtual void drawDivider(QPainter& painter, const QRect& divider, HVSplitSubview* leading,
	                         HVSplitSubview* trailing);

	// Gives every pane the same size: floor((height - dividers) / count),
	// the last pane taking what is left. The height is used whatever the
	// orientation.
	void equalizeSubviews();
	// Spreads the length over the panes in proportion to their sizes,
	// keeping the excepted pane's dimension; collapsed panes stay collapsed.
	void adjustSubviews() { adjustSubviewsExcepting(nullptr); }
	void adjustSubviewsExcepting(HVSplitSubview* excepted);

	// The last step of expanding a collapsed pane: the pane takes the frame's
	// dimension and the fraction.
	void finishExpansion(HVSplitSubview& subview, const QRect& frame, double fraction);

protected:
	QSplitterHandle* createHandle() override;
	void resizeEvent(QResizeEvent* event) override;
	void childEvent(QChildEvent* event) override;

private:
	friend class HVSplitSubview;
	// The dividers, which tell the split view of their drags.
	class SDivider;

	// A divider's press and release bracket a drag.
	void dividerWasPressed() { mDividerMovedByDrag.reset(); }
	void dividerWasReleased();

	// Sets the sizes and runs the layout pass.
	void applySizes(const QList<int>& sizes);
	// Gives the pane the dimension, taking the difference from its
	// neighbours (the next ones first, the previous ones for the last pane).
	void setDimensionOfSubview(HVSplitSubview& subview, int dimension);
	// After every layout: collapsed states and fractions follow the sizes,
	// each pane's frame is set with its fraction, the delegate hears of it.
	void subviewsDidLayOut();
	void applySubviewSettings(HVSplitSubview& subview);

	HVSplitViewDelegate* mDelegate = nullptr;
	QColor mBackgroundColor;
	bool mIsLayingOut = false;
	std::optional<int> mDividerMovedByUser;
	// The divider that the drag under way has moved, from the press on it
	// to its release.
	std::optional<int> mDividerMovedByDrag;
	std::optional<QList<int>> mSizesBeforeResize;
};
