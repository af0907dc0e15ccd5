/*
 * An image button that builds its picture names from a stem and surrounds each left-button press
 * with down and up callbacks. mTracking links a press that ran the down callback to the release
 * that follows it.
 */
#include "HVWindButton.h"

#include <QMouseEvent>

#include <utility>

HVWindButton::HVWindButton(const QString& pictureStem, QWidget* parent)
    : HVImageButton(parent), mPictureStem(pictureStem) {
	refreshPictures();
}

void HVWindButton::setMouseDownProc(Proc proc) {
	mMouseDownProc = proc ? std::move(proc) : Proc([] {});
}

void HVWindButton::setMouseUpProc(Proc proc) {
	mMouseUpProc = proc ? std::move(proc) : Proc([] {});
}

void HVWindButton::refreshPictures() {
	if (isEnabled()) {
		setImage(mPictureStem + QStringLiteral("Active"));
		setAlternateImage(mPictureStem + QStringLiteral("ActiveDown"));
	} else {
		setImage(mPictureStem + QStringLiteral("Inactive"));
		setAlternateImage(mPictureStem + QStringLiteral("Inactive"));
	}
}

void HVWindButton::mousePressEvent(QMouseEvent* event) {
	// A disabled button, or a press with another mouse button, goes straight to the base without
	// setting mTracking, so its release runs no up callback.
	if (!isEnabled() || (event->button() != Qt::LeftButton)) {
		HVImageButton::mousePressEvent(event);
		return;
	}
	mTracking = true;
	// A copy: the procedure may replace itself.
	Proc downProc = mMouseDownProc;
	downProc();
	HVImageButton::mousePressEvent(event);
}

void HVWindButton::mouseReleaseEvent(QMouseEvent* event) {
	// The base handles the release first, so the button's click comes before the up callback.
	HVImageButton::mouseReleaseEvent(event);
	if (!mTracking || (event->button() != Qt::LeftButton))
		return;
	mTracking = false;
	// A copy, as at the press, so the callback may replace itself while it runs.
	Proc upProc = mMouseUpProc;
	upProc();
}
