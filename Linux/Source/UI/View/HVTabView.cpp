#include "HVTabView.h"

#include "ViewGeometry.h"

#include <algorithm>

HVTabView::HVTabView(QWidget* parent) : QTabWidget(parent) {}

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
	if (requested.height() < minimumHeight) {
		frame = QRectF(requested.x(), upperEdge - minimumHeight, requested.width(), minimumHeight);
	} else if ((requested.y() < maximumY) && (requested.height() > minimumHeight)) {
		double y = std::min(maximumY, upperEdge - minimumHeight);
		frame = QRectF(requested.x(), y, requested.width(), upperEdge - y);
	}
	return frame;
}
