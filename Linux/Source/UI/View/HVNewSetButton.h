// HVNewSetButton: the button that makes a new set. Its pictures follow its enabled
// state: "CreateSetButtonActive" with "CreateSetButtonActiveDown" while pressed,
// "CreateSetButtonInactive" when disabled.
#pragma once

#include "HVImageButton.h"

class HVNewSetButton : public HVImageButton {
public:
	// Starts with the pictures of the enabled state, as the interface file
	// gives them.
	explicit HVNewSetButton(QWidget* parent = nullptr);

protected:
	void refreshPictures() override;
};
