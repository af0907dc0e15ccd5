/*
 * Picks the button's two images from its enabled state; when disabled both images are the same, so
 * a press shows no change.
 */
#include "HVWaveformEditButton.h"

HVWaveformEditButton::HVWaveformEditButton(QWidget* parent) : HVImageButton(parent) {
	refreshPictures();
}

void HVWaveformEditButton::refreshPictures() {
	if (isEnabled()) {
		setImage(QStringLiteral("EditButtonActive"));
		setAlternateImage(QStringLiteral("EditButtonActiveDown"));
	} else {
		setImage(QStringLiteral("EditButtonInactive"));
		setAlternateImage(QStringLiteral("EditButtonInactive"));
	}
}
