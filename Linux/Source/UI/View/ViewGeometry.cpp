/*
 * Converts between Qt's upper-left widget geometry and frames with a lower-left origin by flipping
 * y through the superview's height, and stores a view's autoresizing mask as a dynamic property.
 */
#include "ViewGeometry.h"

#include <QWidget>

#include <cmath>

namespace {

double sSuperviewHeight(const QWidget& view) {
	const QWidget* superview = view.parentWidget();
	return ((superview != nullptr) && !view.isWindow()) ? superview->height() : 0.0;
}

} // namespace

QRectF getViewFrame(const QWidget& view) {
	QRect geometry = view.geometry();
	// Superview height 300 with y 20 and height 100 gives frame y = 300-120 = 180.
	return QRectF(geometry.x(), sSuperviewHeight(view) - (geometry.y() + geometry.height()), geometry.width(),
	              geometry.height());
}

void setViewFrame(QWidget& view, const QRectF& frame) {
	double top = sSuperviewHeight(view) - (frame.y() + frame.height());
	int left = int(std::lround(frame.x()));
	int topPixel = int(std::lround(top));
	// Width is the rounded right edge less the rounded left, so frames that touch still touch: x
	// 10.4, width 20.4 gives left 10, right 31, width 21.
	int width = int(std::lround(frame.x() + frame.width())) - left;
	int height = int(std::lround(top + frame.height())) - topPixel;
	view.setGeometry(left, topPixel, width, height);
}

namespace {

const char* const kAutoresizingMaskProperty = "orvalisAutoresizingMask";

} // namespace

unsigned getAutoresizingMask(const QWidget& view) {
	// A view never given a mask reads 0, kViewNotSizable.
	return view.property(kAutoresizingMaskProperty).toUInt();
}

void setAutoresizingMask(QWidget& view, unsigned mask) {
	view.setProperty(kAutoresizingMaskProperty, mask);
}
