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

protected:
	void resizeEvent(QResizeEvent* event) override;

private:
	bool mAutoresizesSubviews = true;
};
