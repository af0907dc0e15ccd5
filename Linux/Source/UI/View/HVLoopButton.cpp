/*
 * Shows the loop state by choosing a picture stem for each state. The stem is the rest image, and
 * the stem with "Down" appended is the pressed image. The pictures are chosen at construction and
 * on each setLoopState.
 */
#include "HVLoopButton.h"

HVLoopButton::HVLoopButton(QWidget* parent) : HVImageButton(parent) {
	refreshPictures();
}

void HVLoopButton::setLoopState(LoopState loopState) {
	mLoopState = loopState;
	refreshPictures();
}

void HVLoopButton::refreshPictures() {
	QString stem;
	switch (mLoopState) {
	case kLoopStateAll:
		stem = QStringLiteral("LoopButtonActiveAll");
		break;
	case kLoopStateOne:
		stem = QStringLiteral("LoopButtonActiveOne");
		break;
	default:
		stem = QStringLiteral("LoopButtonActiveOff");
		break;
	}
	setImage(stem);
	setAlternateImage(stem + QStringLiteral("Down"));
}
