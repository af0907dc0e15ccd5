// HVTabView: a tab widget that keeps a minimum height and does not reach
// below a lowest origin when it is resized (frames as in ViewGeometry.h:
// origin at the lower left, y upwards). Both limits are 0 at first, which
// switches the constraint off.
#pragma once

#include <QRectF>
#include <QTabWidget>

class HVTabView : public QTabWidget {
public:
	explicit HVTabView(QWidget* parent = nullptr);

	double maximumY() const { return mMaximumY; }
	void setMaximumY(double maximumY) { mMaximumY = maximumY; }
	double minimumHeight() const { return mMinimumHeight; }
	void setMinimumHeight(double minimumHeight) { mMinimumHeight = minimumHeight; }

	QRectF frame() const;
	// Places the view at the constrained frame.
	void setFrame(const QRectF& frame);

	// The frame a request becomes: never lower than minimumHeight (the upper
	// edge stays), and its origin raised towards maximumY while that leaves
	// at least minimumHeight. x and the width are never changed.
	static QRectF constrainedFrame(const QRectF& requested, double maximumY, double minimumHeight);

private:
	double mMaximumY = 0.0;
	double mMinimumHeight = 0.0;
};
