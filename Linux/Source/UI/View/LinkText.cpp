/*
 * Draws one underlined link line and opens it on a click. Setting the text and URL recomputes a
 * fixed link rectangle from the font metrics and the control's size at that moment. Painting,
 * presses and pointer moves all test against that rectangle.
 */
#include "LinkText.h"

#include "HVWorkspace.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

LinkText::LinkText(QWidget* parent) : QWidget(parent) {
	// Cursor changes follow the pointer without a button held.
	setMouseTracking(true);
}

void LinkText::setTextLinkURL(const QString& text, const QUrl& linkURL) {
	mText = text;
	mFont.reset();
	mLinkURL = linkURL;
	finishSetup();
}

void LinkText::setTextLinkURLFont(const QString& text, const QUrl& linkURL, const QFont& font) {
	mText = text;
	mFont = font;
	mLinkURL = linkURL;
	finishSetup();
}

QFont LinkText::textFont() const {
	// An explicit font wins; without one, the control's current font is read at each call, and
	// underline is always added.
	QFont result = mFont.value_or(font());
	result.setUnderline(true);
	return result;
}

void LinkText::finishSetup() {
	QSizeF textSize = QFontMetricsF(textFont()).size(Qt::TextSingleLine, mText);
	// Example: a control 200 wide and 30 high with text 80×16 gives a rectangle at (60, 14).
	mLinkRect =
	    QRectF((width() - textSize.width()) / 2.0, height() - textSize.height(), textSize.width(), textSize.height());
	// The rectangle may have moved away from the pointer, so the cursor is reset; the next move
	// sets it again.
	unsetCursor();
	update();
}

void LinkText::paintEvent(QPaintEvent*) {
	if (mLinkRect.isEmpty())
		return;
	QPainter painter(this);
	painter.setFont(textFont());
	painter.setPen(QColor(Qt::blue));
	painter.drawText(mLinkRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, mText);
}

void LinkText::mousePressEvent(QMouseEvent* event) {
	// The click is taken either way: it never reaches the widgets behind.
	event->accept();
	if (mLinkRect.isEmpty() || !mLinkRect.contains(event->position()))
		return;
	(void)HVWorkspace::openURL(mLinkURL);
}

void LinkText::mouseMoveEvent(QMouseEvent* event) {
	if (!mLinkRect.isEmpty() && mLinkRect.contains(event->position()))
		setCursor(Qt::PointingHandCursor);
	else
		unsetCursor();
	QWidget::mouseMoveEvent(event);
}
