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

	// Shows the window. The modal run shows its window through this, so a
	// controller that fills its window as it shows overrides it and calls
	// this one last.
	virtual void showWindow();

	// Centres the window on its screen, shows it (showWindow), runs it
	// modally for the whole program, closes it and returns how the run ended:
	// 0 after OK, 1 after Cancel. Closing the window by other means during
	// the run answers 1, as Cancel does. The window becomes modal as it
	// shows: one that shows already before the run is not hidden and shown
	// again, and stays as it was. While a window manager has lost the window
	// (the window system does not show it, and no window manager keeps it,
	// minimized or on another desktop), the run asks the window system again
	// to show it, twice a second; when it is still lost after ten seconds the
	// run closes the window and answers 1, so no run blocks the program's
	// other windows behind a window nobody can see.
	int runModalAndReturnClickedButtonTag();

	// The window is closing; a modal run of it ends as Cancel ends it.
	void windowWillClose();

	// Ends the innermost modal run with the code; nothing when none runs.
	static void stopModalWithCode(int code);

private:
	QPointer<HVWindow> mWindow;
	bool mIsRunningModal = false;
};
