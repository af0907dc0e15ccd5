// HVTabView: a tab widget that keeps a minimum height and does not reach
// below a lowest origin when it is resized (frames as in ViewGeometry.h:
// origin at the lower left, y upwards). Both limits are 0 at first, which
// switches the constraint off. The limits hold whoever sizes the view: a
// frame set through setFrame, and a geometry that a layout or splitter gives
// it, which is constrained in turn (the view then reaches past its
// superview's lower edge, where it is clipped, rather than becoming lower).
#pragma once

#include <QRectF>
#include <QTabWidget>

class HVTabView : public QTabWidget {
public:
	explicit HVTabView(QWidget* parent = nullptr);

	double maximumY() const { return mMaximumY; }
	void setMaximumY(double maximumY);
	double minimumHeight() const { return mMinimumHeight; }
	void setMinimumHeight(double minimumHeight);

	QRectF frame() const;
	// Places the view at the constrained frame.
	void setFrame(const QRectF& frame);

	// The frame a request becomes: never lower than minimumHeight (the upper
	// edge stays), and its origin raised towards maximumY while that leaves
	// at least minimumHeight. x and the width are never changed.
	static QRectF constrainedFrame(const QRectF& requested, double maximumY, double minimumHeight);

protected:
	void moveEvent(QMoveEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;

private:
	// Gives the view the constrained form of its current frame.
	void applyConstraint();

	double mMaximumY = 0.0;
	double mMinimumHeight = 0.0;
	bool mIsApplyingConstraint = false;
};
