// HVSplitSubview: one pane of an HVSplitView. Besides its frame a pane keeps
// its share of the split view's length (its fraction, kept while it is
// collapsed, so that expanding gives it its former size back), a minimum and
// a maximum dimension along the split view's axis, whether the user and the
// program may collapse it, and the frame last reported to the split view's
// delegate. Its one child (the pane's content) fills it.
#pragma once

#include <QRect>
#include <QWidget>

class HVSplitView;

class HVSplitSubview : public QWidget {
public:
	explicit HVSplitSubview(QWidget* parent = nullptr);
	~HVSplitSubview() override;

	// The split view holding the pane, or null.
	HVSplitView* splitView() const;
	// The pane's position in its split view, -1 outside one.
	int position() const;

	// The dimension along the split view's axis: the height when the dividers
	// are horizontal, else the width.
	int dimension() const;
	// Gives the pane that dimension (clamped to its limits), taking the space
	// from or giving it to its neighbours; a collapsed pane expands first.
	void setDimension(int dimension);

	int minDimension() const { return mMinDimension; }
	void setMinDimension(int minDimension);
	// QWIDGETSIZE_MAX: no limit.
	int maxDimension() const { return mMaxDimension; }
	void setMaxDimension(int maxDimension);

	bool canCollapse() const { return mCanCollapse; }
	void setCanCollapse(bool canCollapse);
	bool isCollapsed() const { return mIsCollapsed; }
	// Gives the pane's space to its neighbours and keeps its fraction; a pane
	// that cannot collapse or is collapsed stays as it is.
	void collapse();
	// Expands a collapsed pane to its fraction of the split view's length;
	// returns that dimension rounded down, 0 when nothing changed.
	double expand() { return expandWithMinimumDimension(false); }
	// The same, at the minimum dimension instead when asked.
	virtual double expandWithMinimumDimension(bool useMinimumDimension);

	double fraction() const { return mFraction; }
	void setFraction(double fraction) { mFraction = fraction; }
	// The frame last reported to the delegate; empty when the last change
	// reached no delegate.
	QRect lastReportedFrame() const { return mLastReportedFrame; }

	// Sets the frame and the fraction, so that the content is resized even
	// when the frame does not change; with notify, tells the split view's
	// delegate of the change unless it was told of this very frame last time.
	virtual void setFrameWithFraction(const QRect& newFrame, double fraction, bool notify);

private:
	friend class HVSplitView;

	void applyDimensionLimits();
	void setCollapsedState(bool isCollapsed) { mIsCollapsed = isCollapsed; }

	double mFraction = 0.0;
	int mMinDimension = 0;
	int mMaxDimension = QWIDGETSIZE_MAX;
	bool mCanCollapse = false;
	bool mIsCollapsed = false;
	QRect mLastReportedFrame;
};
