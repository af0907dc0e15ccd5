// HVConstrainedView: a view that never becomes lower than a minimum height
// (frames as in ViewGeometry.h). A negative minimum, the initial -1, switches
// the constraint off.
#pragma once

#include <QRectF>
#include <QWidget>

class HVConstrainedView : public QWidget {
public:
	explicit HVConstrainedView(QWidget* parent = nullptr);

	double mininmumHeight() const { return mMininmumHeight; }
	void setMininmumHeight(double mininmumHeight) { mMininmumHeight = mininmumHeight; }

	QRectF frame() const;
	// A height not above the minimum becomes the minimum; the origin and the
	// width stay as requested.
	void setFrame(const QRectF& frame);

private:
	double mMininmumHeight = -1.0;
};
