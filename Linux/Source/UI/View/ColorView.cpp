#include "ColorView.h"

#include <QPaintEvent>
#include <QPainter>

ColorView::ColorView(QWidget* parent) : QWidget(parent) {}

void ColorView::setColor(const QColor& color) {
	mColor = color;
	update();
}

void ColorView::paintEvent(QPaintEvent* event) {
	if (!mColor.isValid())
		return;
	// The fill is clipped to the view's own bounds, wherever it is placed.
	QPainter painter(this);
	painter.fillRect(event->rect().intersected(rect()), mColor);
}
