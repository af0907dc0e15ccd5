// HVContentView: the content view of the program's windows. When its size
// changes, each direct subview that no layout manages follows its
// autoresizing mask (ViewGeometry.h), keeping its frame from the lower-left
// corner where nothing is flexible, as the window code reckons frames.
// With autoresizesSubviews off, no subview is resized or moved (relative to
// the lower-left corner), and the layout, if any, is suspended.
#pragma once

#include <QWidget>

class HVContentView : public QWidget {
public:
	explicit HVContentView(QWidget* parent = nullptr);

	bool autoresizesSubviews() const { return mAutoresizesSubviews; }
	void setAutoresizesSubviews(bool autoresizesSubviews);

	// Takes the geometry and lets the subviews follow at once. Qt delivers
	// the resize event of a hidden view only when it is shown, and then
	// without the old size, so the window moves its content view this way.
	void setGeometryResizingSubviews(const QRect& geometry);
	// The subviews' frames belong to the current size: an interface file has
	// just placed them (and sized the view without telling it).
	void acceptSubviewFrames() { mLaidOutSize = size(); }
	// The size the subviews' frames belong to.
	QSize laidOutSize() const { return mLaidOutSize; }

protected:
	void resizeEvent(QResizeEvent* event) override;

private:
	// Moves the subviews from the size they were placed for to the current one.
	void resizeSubviews();

	bool mAutoresizesSubviews = true;
	// The size that the subviews' frames belong to.
	QSize mLaidOutSize;
};
