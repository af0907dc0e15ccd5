/*
 * Connects an option window's OK and Cancel buttons to its controller and runs the window over a
 * settings record: set-up, a modal run, then collection only when the run answers 0.
 */
#include "OptionWindow.h"

#include "CMediaAssetProcessSettings.h"

#include <QAbstractButton>

OptionWindow::OptionWindow(QWidget* parent) : HVWindow(parent, Qt::Dialog) {}

OptionWindowController::OptionWindowController(OptionWindow* window) : HVWindowController(window) {
	// A null window leaves the controller without buttons; runWithSettings then answers 1 without
	// showing anything.
	if (window == nullptr)
		return;
	if (window->okButton() != nullptr)
		setOKButton(window->okButton());
	if (window->cancelButton() != nullptr)
		setCancelButton(window->cancelButton());
}

OptionWindow* OptionWindowController::optionWindow() const {
	return static_cast<OptionWindow*>(window());
}

int OptionWindowController::runWithSettings(CMediaAssetProcessSettings& settings) {
	OptionWindow* window = optionWindow();
	if (window == nullptr)
		return 1;
	window->setupUIWithSettings(settings);
	int code = runModalAndReturnClickedButtonTag();
	// The window is checked again after the run, before its controls are collected into the
	// record.
	if ((code == 0) && (optionWindow() != nullptr))
		optionWindow()->collectUIToSettings(settings);
	return code;
}
