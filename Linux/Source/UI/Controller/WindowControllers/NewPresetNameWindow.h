// NewPresetNameWindow: the sheet that asks for the name of a new preset. OK
// is enabled exactly while the name field holds at least one character; the
// name is taken as typed (not trimmed, not checked against the names of the
// other presets). Cancel ends the sheet with 0, OK with 1; on 1 the one who
// began the sheet reads the name field and makes the preset.
//
// Built from the interface file of the same name; texts from its strings
// table. Main thread only.
#pragma once

#include "PresetsSheet.h"

class HVTextField;
class QPushButton;

class NewPresetNameWindow : public PresetsSheet {
public:
	static constexpr SInt32 kReturnCodeCancel = 0;
	static constexpr SInt32 kReturnCodeOK = 1;

	explicit NewPresetNameWindow(QWidget* parent = nullptr);
	~NewPresetNameWindow() override;

	HVTextField* presetNameTextField() const { return mPresetNameTextField; }
	QPushButton* okButton() const { return mOKButton; }
	QPushButton* cancelButton() const { return mCancelButton; }

	// Empties the name field and disables OK; run before every use.
	void reset();
	// The actions of the Cancel and OK buttons.
	void cancelSheet();
	void confirmSheet();

protected:
	// Return is OK (while it is enabled), Escape is Cancel.
	void keyPressEvent(QKeyEvent* event) override;

private:
	HVTextField* mPresetNameTextField = nullptr;
	QPushButton* mOKButton = nullptr;
	QPushButton* mCancelButton = nullptr;
};
