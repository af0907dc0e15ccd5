// HVWaveformEditButton: the button that opens the selected assets in a waveform editor. Its pictures follow its enabled
// state: "EditButtonActive" with "EditButtonActiveDown" while pressed,
// "EditButtonInactive" when disabled.
#pragma once

#include "HVImageButton.h"

class HVWaveformEditButton : public HVImageButton {
public:
	// Starts with the pictures of the enabled state, as the interface file
	// gives them.
	explicit HVWaveformEditButton(QWidget* parent = nullptr);

protected:
	void refreshPictures() override;
};
