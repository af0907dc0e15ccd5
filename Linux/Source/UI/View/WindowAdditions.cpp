/*
 * Resizes a window on one side and replaces its content. sSetGeometry either applies the geometry
 * at once or animates it while a local event loop waits, so callers continue only once the window
 * has its final size; each path then lays the content view out again to the window's new
 * rectangle.
 */
#include "WindowAdditions.h"

#include "HVContentView.h"
#include "HVWindow.h"

#include <QEventLoop>
#include <QPropertyAnimation>

namespace {

constexpr int kAnimationMilliseconds = 150;

// Applies the window geometry, animated or at once; returns when it is done.
void sSetGeometry(HVWindow& window, const QRect& geometry, bool animate) {
	if (!animate || !window.isVisible()) {
		window.setGeometry(geometry);
		return;
	}
	// A local event loop handles events until the animation finishes.
	QPropertyAnimation animation(&window, "geometry");
	animation.setDuration(kAnimationMilliseconds);
	animation.setStartValue(window.geometry());
	animation.setEndValue(geometry);
	QEventLoop loop;
	QObject::connect(&animation, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
	animation.start();
	loop.exec();
	// Set again so the window ends exactly at the target.
	window.setGeometry(geometry);
}

void sOffset(HVWindow& window, double delta, bool autoresizeSubviews, bool animate, bool vertical) {
	HVContentView* contentView = window.contentView();
	// Switched back on afterwards whatever it was before.
	if (!autoresizeSubviews)
		contentView->setAutoresizesSubviews(false);

	QRect geometry = window.geometry();
	// Truncated toward zero: 10.9 gives 10, -10.9 gives -10.
	int pixels = int(delta);
	if (vertical)
		geometry.setHeight(geometry.height() + pixels);
	else
		geometry.setLeft(geometry.left() - pixels);
	sSetGeometry(window, geometry, animate);
	contentView->setGeometryResizingSubviews(window.rect());

	if (!autoresizeSubviews)
		contentView->setAutoresizesSubviews(true);
}

} // namespace

void offsetHeight(HVWindow& window, double delta, bool autoresizeSubviews, bool animate) {
	sOffset(window, delta, autoresizeSubviews, animate, true);
}

void offsetWidth(HVWindow& window, double delta, bool autoresizeSubviews, bool animate) {
	sOffset(window, delta, autoresizeSubviews, animate, false);
}

void setContentTo(HVWindow& window, QWidget* view, bool resize, bool animate) {
	HVContentView* contentView = window.contentView();
	// Direct children other than the view are deleted at once; the view is kept if it is already
	// there.
	for (QWidget* subview : contentView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
		if (subview != view)
			delete subview;
	}
	if (resize) {
		QRect geometry = window.geometry();
		geometry.setSize(view->size());
		sSetGeometry(window, geometry, animate);
		contentView->setGeometryResizingSubviews(window.rect());
		view->setGeometry(contentView->rect());
	}
	// A widget given a new parent is hidden, hence the show.
	view->setParent(contentView);
	view->show();
}
