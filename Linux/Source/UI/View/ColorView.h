// ColorView: a view filled with one colour. Without a colour (an invalid
// QColor, the initial state) it draws nothing, so whatever lies behind it
// shows through.
#pragma once

#include <QColor>
#include <QWidget>

class ColorView : public QWidget {
public:
	explicit ColorView(QWidget* parent = nullptr);

	QColor color() const { return mColor; }
	// Repaints the view.
	void setColor(const QColor& color);

protected:
	void paintEvent(QPaintEvent* event) override;

private:
	QColor mColor;
};
