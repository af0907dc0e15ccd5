// HVWindButton: the base of the forward and rewind buttons. Pressing an
// enabled wind button runs its mouse-down procedure, then the button tracks
// the mouse as any button does (sending its action, clicked, when released
// over it), then its mouse-up procedure runs, also when the mouse was
// released outside. A disabled button runs neither. Both procedures do
// nothing until they are set. The pictures follow the enabled state:
// "<stem>Active" with "<stem>ActiveDown" while pressed, "<stem>Inactive"
// when disabled.
#pragma once

#include "HVImageButton.h"

#include <functional>

class HVWindButton : public HVImageButton {
public:
	using Proc = std::function<void()>;

	HVWindButton(const QString& pictureStem, QWidget* parent);

	// Copies of the caller's procedures; setting none restores the one that
	// does nothing.
	const Proc& mouseDownProc() const { return mMouseDownProc; }
	void setMouseDownProc(Proc proc);
	const Proc& mouseUpProc() const { return mMouseUpProc; }
	void setMouseUpProc(Proc proc);

protected:
	void refreshPictures() override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;

private:
	QString mPictureStem;
	Proc mMouseDownProc = [] {};
	Proc mMouseUpProc = [] {};
	// A press that ran the down procedure waits for its release.
	bool mTracking = false;
};
