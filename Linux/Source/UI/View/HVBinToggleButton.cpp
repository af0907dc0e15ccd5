/*
 * Picks the button's pictures from the bin mode and the enabled state; each mode change refreshes
 * them at once.
 */
#include "HVBinToggleButton.h"

HVBinToggleButton::HVBinToggleButton(QWidget* parent) : HVImageButton(parent) {
	refreshPictures();
}

void HVBinToggleButton::setIsAddingToBin(bool isAddingToBin) {
	mIsAddingToBin = isAddingToBin;
	refreshPictures();
}

void HVBinToggleButton::refreshPictures() {
	QString stem = mIsAddingToBin ? QStringLiteral("TagButton") : QStringLiteral("UntagButton");
	if (isEnabled()) {
		setImage(stem + QStringLiteral("Active"));
		setAlternateImage(stem + QStringLiteral("ActiveDown"));
	} else {
		setImage(stem + QStringLiteral("Inactive"));
		// When disabled, the pressed picture is the plain one, so a press shows no change.
		setAlternateImage(stem + QStringLiteral("Inactive"));
	}
}
