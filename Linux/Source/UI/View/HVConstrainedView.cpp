/*
 * Keeps frames set here at or above a minimum height, through the ViewGeometry frame helpers.
 */
#include "HVConstrainedView.h"

#include "ViewGeometry.h"

HVConstrainedView::HVConstrainedView(QWidget* parent) : QWidget(parent) {}

QRectF HVConstrainedView::frame() const {
	return getViewFrame(*this);
}

void HVConstrainedView::setFrame(const QRectF& frame) {
	QRectF constrained = frame;
	// An equal height also takes the minimum; a negative minimum skips this.
	if ((mMininmumHeight >= 0.0) && (frame.height() <= mMininmumHeight))
		constrained.setHeight(mMininmumHeight);
	setViewFrame(*this, constrained);
}
