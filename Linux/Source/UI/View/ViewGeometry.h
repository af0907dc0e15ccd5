// The toolkit's frames: a view's rectangle in its superview, with the origin
// at the superview's lower-left corner and y growing upwards, as the window
// code of the program reckons (a window's "lower edge", a view's "lowest
// origin"). Qt places widgets from the upper-left corner; these two
// functions convert through the superview's height (0 without a superview).
#pragma once

#include <QRectF>

class QWidget;

QRectF getViewFrame(const QWidget& view);
// Whole pixels: each edge is rounded to the nearest one.
void setViewFrame(QWidget& view, const QRectF& frame);

// How a view follows its superview's size changes (HVContentView applies
// it): the flexible parts share the change equally; with none flexible on an
// axis the view keeps its frame on that axis, measured from the lower-left
// corner.
enum EAutoresizingMask : unsigned {
	kViewNotSizable = 0,
	kViewMinXMargin = 1,
	kViewWidthSizable = 2,
	kViewMaxXMargin = 4,
	kViewMinYMargin = 8,
	kViewHeightSizable = 16,
	kViewMaxYMargin = 32,
};
unsigned getAutoresizingMask(const QWidget& view);
void setAutoresizingMask(QWidget& view, unsigned mask);
