/*
 * Moves and resizes unmanaged subviews by the size change since they were last placed. Each axis's
 * change is shared among the flexible parts named in the autoresizing mask.
 */
#include "HVContentView.h"

#include "ViewGeometry.h"

#include <QLayout>
#include <QResizeEvent>

namespace {

// One axis: the change is shared equally by the flexible parts (margin
// before, size, margin after). Returns the new start and length.
void sResizeAxis(double delta, bool flexibleBefore, bool flexibleSize, bool flexibleAfter, double& start,
                 double& length) {
	// Example: width grows by 30 with both margins and the width flexible, so x and width each
	// grow 10; the after-margin's share needs no write.
	int parts = int(flexibleBefore) + int(flexibleSize) + int(flexibleAfter);
	if (parts == 0)
		return;
	double share = delta / parts;
	if (flexibleBefore)
		start += share;
	if (flexibleSize)
		length += share;
}

} // namespace

HVContentView::HVContentView(QWidget* parent) : QWidget(parent), mLaidOutSize(size()) {}

void HVContentView::setAutoresizesSubviews(bool autoresizesSubviews) {
	mAutoresizesSubviews = autoresizesSubviews;
	if (layout() != nullptr)
		layout()->setEnabled(autoresizesSubviews);
}

void HVContentView::setGeometryResizingSubviews(const QRect& geometry) {
	setGeometry(geometry);
	resizeSubviews();
}

void HVContentView::resizeEvent(QResizeEvent* event) {
	QWidget::resizeEvent(event);
	resizeSubviews();
}

void HVContentView::resizeSubviews() {
	QSize oldSize = mLaidOutSize;
	QSize newSize = size();
	// Stops a second pass for the same size when setGeometry's own resize event has already run
	// this.
	if (oldSize == newSize)
		return;
	mLaidOutSize = newSize;
	double deltaWidth = newSize.width() - oldSize.width();
	double deltaHeight = newSize.height() - oldSize.height();

	for (QObject* child : children()) {
		auto* view = qobject_cast<QWidget*>(child);
		if ((view == nullptr) || view->isWindow())
			continue;
		if ((layout() != nullptr) && (layout()->indexOf(view) >= 0))
			continue;
		// Frames from the lower-left corner, as they were before the change.
		QRect geometry = view->geometry();
		double x = geometry.x();
		double width = geometry.width();
		// Gap below the view at the old height: old height 200, top 150, height 30 gives 20.
		double y = oldSize.height() - (geometry.y() + geometry.height());
		double height = geometry.height();
		if (mAutoresizesSubviews) {
			unsigned mask = getAutoresizingMask(*view);
			sResizeAxis(deltaWidth, mask & kViewMinXMargin, mask & kViewWidthSizable, mask & kViewMaxXMargin, x, width);
			sResizeAxis(deltaHeight, mask & kViewMinYMargin, mask & kViewHeightSizable, mask & kViewMaxYMargin, y,
			            height);
		}
		// Written even with autoresizing off, so the view keeps its distance from the bottom.
		setViewFrame(*view, QRectF(x, y, width, height));
	}
}
