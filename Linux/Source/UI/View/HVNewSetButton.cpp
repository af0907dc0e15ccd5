/*
 * Chooses the create-set pictures from the enabled state. The base calls refreshPictures again on
 * each enabled change.
 */
#include "HVNewSetButton.h"

HVNewSetButton::HVNewSetButton(QWidget* parent) : HVImageButton(parent) {
	refreshPictures();
}

void HVNewSetButton::refreshPictures() {
	if (isEnabled()) {
		setImage(QStringLiteral("CreateSetButtonActive"));
		setAlternateImage(QStringLiteral("CreateSetButtonActiveDown"));
	} else {
		setImage(QStringLiteral("CreateSetButtonInactive"));
		setAlternateImage(QStringLiteral("CreateSetButtonInactive"));
	}
}
