/*
 * Picks the button's normal and pressed images from whether it is enabled and from its play state.
 * The images are picked again after each setPlayState and whenever HVImageButton calls the
 * refreshPictures override.
 */
#include "HVPlayPauseButton.h"

HVPlayPauseButton::HVPlayPauseButton(QWidget* parent) : HVImageButton(parent) {
	// Sets the first images, since nothing else picks them at construction.
	refreshPictures();
}

void HVPlayPauseButton::setPlayState(PlayState playState) {
	mPlayState = playState;
	refreshPictures();
}

void HVPlayPauseButton::refreshPictures() {
	if (!isEnabled()) {
		setImage(QStringLiteral("PlayButtonInactive"));
		setAlternateImage(QStringLiteral("PlayButtonInactive"));
	} else if (mPlayState == kPlayStatePlay) {
		setImage(QStringLiteral("PlayButtonActive"));
		setAlternateImage(QStringLiteral("PlayButtonActiveDown"));
	} else {
		setImage(QStringLiteral("PauseButtonActive"));
		setAlternateImage(QStringLiteral("PauseButtonActiveDown"));
	}
}
