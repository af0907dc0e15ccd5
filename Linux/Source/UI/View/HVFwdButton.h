// HVFwdButton: the forward button of the playback controls, a wind button with the
// pictures "FwdButtonActive", "FwdButtonActiveDown" and
// "FwdButtonInactive".
#pragma once

#include "HVWindButton.h"

class HVFwdButton : public HVWindButton {
public:
	explicit HVFwdButton(QWidget* parent = nullptr);
};
