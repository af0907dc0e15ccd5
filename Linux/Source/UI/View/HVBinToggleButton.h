// HVBinToggleButton: a button that shows whether a click adds to the bin
// ("TagButton…" pictures) or takes out of it ("UntagButton…"), each with
// "Active", "ActiveDown" while pressed and "Inactive" when disabled.
#pragma once

#include "HVImageButton.h"

class HVBinToggleButton : public HVImageButton {
public:
	// Not adding to the bin at first.
	explicit HVBinToggleButton(QWidget* parent = nullptr);

	bool isAddingToBin() const { return mIsAddingToBin; }
	// Refreshes the pictures.
	void setIsAddingToBin(bool isAddingToBin);

protected:
	void refreshPictures() override;

private:
	bool mIsAddingToBin = false;
};
