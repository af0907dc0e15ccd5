/*
 * Keeps a pane's own state (fraction, limits, collapsibility, collapsed flag and last reported
 * frame) and leaves the layout to the parent split view. Each call that touches the pane's size
 * finds the split view by casting the parent, and does nothing outside one. Collapsing sets the
 * collapsed flag and asks the split view for dimension 0; expanding builds a frame and hands it to
 * the split view's finishExpansion. The split view's layout pass then calls setFrameWithFraction
 * on each pane, which stores the fraction and reports the frame to the delegate.
 */
#include "HVSplitSubview.h"

#include "HVSplitView.h"

#include <algorithm>
#include <cmath>

HVSplitSubview::HVSplitSubview(QWidget* parent) : QWidget(parent) {}

HVSplitSubview::~HVSplitSubview() = default;

// Null when the parent is missing or is not an HVSplitView, as after removeSubview.
HVSplitView* HVSplitSubview::splitView() const {
	return dynamic_cast<HVSplitView*>(parentWidget());
}

int HVSplitSubview::position() const {
	HVSplitView* view = splitView();
	// The cast only meets indexOf's non-const parameter.
	return (view != nullptr) ? view->indexOf(const_cast<HVSplitSubview*>(this)) : -1;
}

// Outside a split view the height, as applyDimensionLimits also treats a pane without a split view
// as stacked.
int HVSplitSubview::dimension() const {
	HVSplitView* view = splitView();
	if (view == nullptr)
		return height();
	return view->isHorizontal() ? height() : width();
}

void HVSplitSubview::setDimension(int dimension) {
	HVSplitView* view = splitView();
	if (view == nullptr)
		return;
	// Cleared first because setDimensionOfSubview forces a collapsed pane to 0.
	if (mIsCollapsed)
		mIsCollapsed = false;
	view->setDimensionOfSubview(*this, dimension);
}

void HVSplitSubview::setMinDimension(int minDimension) {
	// Negative limits become 0.
	mMinDimension = std::max(minDimension, 0);
	applyDimensionLimits();
}

void HVSplitSubview::setMaxDimension(int maxDimension) {
	mMaxDimension = std::max(maxDimension, 0);
	applyDimensionLimits();
}

void HVSplitSubview::applyDimensionLimits() {
	HVSplitView* view = splitView();
	// Horizontal dividers stack the panes, so the limits bound the height; a pane without a split
	// view is bounded by height too.
	bool vertical = (view == nullptr) || view->isHorizontal();
	if (vertical) {
		setMinimumSize(0, mMinDimension);
		setMaximumSize(QWIDGETSIZE_MAX, mMaxDimension);
	} else {
		setMinimumSize(mMinDimension, 0);
		setMaximumSize(mMaxDimension, QWIDGETSIZE_MAX);
	}
}

void HVSplitSubview::setCanCollapse(bool canCollapse) {
	mCanCollapse = canCollapse;
	if (HVSplitView* view = splitView())
		view->applySubviewSettings(*this);
}

void HVSplitSubview::collapse() {
	HVSplitView* view = splitView();
	if (view == nullptr || !mCanCollapse || mIsCollapsed)
		return;
	// Set before the call so that setDimensionOfSubview gives 0 instead of clamping to the
	// minimum.
	mIsCollapsed = true;
	view->setDimensionOfSubview(*this, 0);
}

double HVSplitSubview::expandWithMinimumDimension(bool useMinimumDimension) {
	HVSplitView* view = splitView();
	if (view == nullptr || !mIsCollapsed)
		return 0.0;
	QRect frame = geometry();
	double dimension = 0.0;
	double result = 0.0;
	// Example: a split view of length 500 with one 4-pixel divider leaves 496; fraction 0.3 gives
	// 148.8, returned as 148 and shown as 149 pixels.
	if (useMinimumDimension) {
		dimension = mMinDimension;
		result = dimension;
	} else {
		dimension = mFraction * (view->length() - view->dividersLength());
		result = std::floor(dimension);
	}
	// A frame holds whole pixels: the fraction's dimension is rounded there.
	int shown = int(std::lround(dimension));
	if (view->isHorizontal())
		frame.setHeight(shown);
	else
		frame.setWidth(shown);
	// finishExpansion clears the collapsed flag before it sets the dimension, so the dimension is
	// clamped to the limits and not forced to 0.
	view->finishExpansion(*this, frame, 0.0);
	return result;
}

void HVSplitSubview::setFrameWithFraction(const QRect& newFrame, double fraction, bool notify) {
	// A copy: the caller may pass this very widget's geometry.
	const QRect frame = newFrame;
	HVSplitView* view = splitView();
	HVSplitViewDelegate* delegate = nullptr;
	// The delegate is chosen before the frame changes: it hears only with notify and when this
	// frame differs from the last one reported.
	if (notify && view != nullptr && view->delegate() != nullptr && frame != mLastReportedFrame)
		delegate = view->delegate();
	if (view != nullptr)
		view->update();

	// Through a different frame first, so that the content is resized even
	// when the frame stays the same.
	setGeometry(frame.adjusted(0, 0, 10, 10));
	setGeometry(frame);
	mFraction = fraction;

	if (delegate != nullptr)
		delegate->splitViewSubviewFrameChanged(*view, *this, mLastReportedFrame, frame);
	// Without a report the remembered frame is cleared, so the next notified call reports even an
	// unchanged frame. Example: subviewsDidLayOut passes each pane its own geometry, so the
	// delegate hears of a pane again only after its frame moved or a silent call came between.
	mLastReportedFrame = (delegate != nullptr) ? frame : QRect();
}
