// HVRewButton: the rewind button of the playback controls, a wind button with the
// pictures "RewButtonActive", "RewButtonActiveDown" and
// "RewButtonInactive".
#pragma once

#include "HVWindButton.h"

class HVRewButton : public HVWindButton {
public:
	explicit HVRewButton(QWidget* parent = nullptr);
};
