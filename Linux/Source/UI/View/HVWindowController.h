// HVWindowController: the controller of one HVWindow, which it owns. It may
// validate the window's menu items, and it runs its window modally until
// its OK or Cancel button ends the run: 0 for OK, 1 for Cancel.
#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class HVWindow;
class QAbstractButton;
class QAction;

class HVWindowController : public QObject {
public:
	// Takes the window and becomes its controller.
	explicit HVWindowController(HVWindow* window);
	~HVWindowController() override;

	HVWindow* window() const;

	// The controller's answer for a menu item of its window; nothing when it
	// does not validate menu items (the default).
	virtual std::optional<bool> validateMenuItem(QAction* item);

	// Clicking the button ends the modal run with 0 (OK) or 1 (Cancel).
	void setOKButton(QAbstractButton* button);
	void setCancelButton(QAbstractButton* button);
	// End the innermost modal run of the program with 0 or 1.
	void confirmModal();
	void cancelModal();

	// Centres the window on its screen, shows it, runs it modally for the
	// whole program, closes it and returns how the run ended: 0 after OK, 1
	// after Cancel. Closing the window by other means during the run answers
	// 1, as Cancel does.
	int runModalAndReturnClickedButtonTag();

	// The window is closing; a modal run of it ends as Cancel ends it.
	void windowWillClose();

	// Ends the innermost modal run with the code; nothing when none runs.
	static void stopModalWithCode(int code);

private:
	QPointer<HVWindow> mWindow;
	bool mIsRunningModal = false;
};
