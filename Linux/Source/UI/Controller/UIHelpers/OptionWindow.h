// OptionWindow: the contract of every option window of the processing
// settings. The window fills its controls from a whole settings record
// (setupUIWithSettings) and writes them back into one (collectUIToSettings);
// it keeps no pointer to the record between the two calls. It offers its OK
// and Cancel buttons and has no action of its own for them: the runner
// connects them so that OK ends an application-modal run with 0 and Cancel
// with 1, and collects only after 0, so a cancelled run leaves the record as
// the set-up left it.
#pragma once

#include "HVWindow.h"
#include "HVWindowController.h"

class CMediaAssetProcessSettings;
class QAbstractButton;

class OptionWindow : public HVWindow {
public:
	explicit OptionWindow(QWidget* parent = nullptr);

	virtual void setupUIWithSettings(CMediaAssetProcessSettings& settings) = 0;
	virtual void collectUIToSettings(CMediaAssetProcessSettings& settings) = 0;

	virtual QAbstractButton* okButton() const = 0;
	virtual QAbstractButton* cancelButton() const = 0;
};

// Owns one option window and runs it over settings records: set-up, an
// application-modal run, and the collection after OK only.
class OptionWindowController : public HVWindowController {
public:
	// Takes the window and connects its OK and Cancel buttons.
	explicit OptionWindowController(OptionWindow* window);

	OptionWindow* optionWindow() const;

	// 0 after OK (the settings were collected), 1 after Cancel or a close.
	int runWithSettings(CMediaAssetProcessSettings& settings);
};
