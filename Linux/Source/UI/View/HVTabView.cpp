/*
 * Keeps the tab widget's frame inside two limits by re-checking it after each setter, move and
 * resize, and by shaping frames passed to setFrame. constrainedFrame is a pure calculation.
 * applyConstraint reads the current frame, computes its constrained form and writes it back only
 * when the two differ.
 */
#include "HVTabView.h"

#include "ViewGeometry.h"

#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>

HVTabView::HVTabView(QWidget* parent) : QTabWidget(parent) {}

void HVTabView::setMaximumY(double maximumY) {
	mMaximumY = maximumY;
	applyConstraint();
}

void HVTabView::setMinimumHeight(double minimumHeight) {
	mMinimumHeight = minimumHeight;
	applyConstraint();
}

void HVTabView::moveEvent(QMoveEvent* event) {
	QTabWidget::moveEvent(event);
	applyConstraint();
}

void HVTabView::resizeEvent(QResizeEvent* event) {
	QTabWidget::resizeEvent(event);
	applyConstraint();
}

void HVTabView::applyConstraint() {
	// Layouts place the view with setGeometry, which is not virtual: the
	// geometry they gave is constrained once it has arrived.
	if (mIsApplyingConstraint || (mMinimumHeight <= 0.0) || (parentWidget() == nullptr))
		return;
	QRectF current = frame();
	QRectF constrained = constrainedFrame(current, mMaximumY, mMinimumHeight);
	// Frames that differ only below whole pixels count as equal, so rounding alone never triggers
	// another write.
	if (constrained.toRect() == current.toRect())
		return;
	// setViewFrame raises move and resize events that call back in here; while the flag is set
	// those calls return at once.
	mIsApplyingConstraint = true;
	setViewFrame(*this, constrained);
	mIsApplyingConstraint = false;
}

QRectF HVTabView::frame() const {
	return getViewFrame(*this);
}

void HVTabView::setFrame(const QRectF& frame) {
	setViewFrame(*this, constrainedFrame(frame, mMaximumY, mMinimumHeight));
}

QRectF HVTabView::constrainedFrame(const QRectF& requested, double maximumY, double minimumHeight) {
	QRectF frame = requested;
	if (minimumHeight <= 0.0)
		return frame;

	double upperEdge = requested.y() + requested.height();
	// Example: y 10 and height 20 with minimumHeight 50 give an upper edge of 30, so the frame
	// becomes y -20 and height 50.
	if (requested.height() < minimumHeight) {
		frame = QRectF(requested.x(), upperEdge - minimumHeight, requested.width(), minimumHeight);
	} else if ((requested.y() < maximumY) && (requested.height() > minimumHeight)) {
		// Example: maximumY 40, y 10, height 100 and minimumHeight 50 give an upper edge of 110,
		// so y becomes min(40, 60) = 40 and the height 70.
		double y = std::min(maximumY, upperEdge - minimumHeight);
		frame = QRectF(requested.x(), y, requested.width(), upperEdge - y);
	}
	return frame;
}
