// HVWindow: the base of every window and sheet of the program. Its content
// view is filled with the background colour that the class-wide colour
// registry holds under 'WIND'/'BGCo' (clear when it holds none), and the
// window repaints at once when the registry posts a change of that colour.
// Key events that reach the window go through its keyboard input handler
// chain first; without a chain, Return and Enter that no view took press the
// window's default button. Its menus are validated through its window
// controller.
//
// The class-wide registry must be set (setColorRegistry) before the first
// window is made, and must outlive every window.
#pragma once

#include "HVNotificationObserver.h"
#include "PlatformDefinitions.h"

#include <QKeyCombination>
#include <QList>
#include <QPointer>
#include <QWidget>

class CColor;
class CColorRegistry;
class ColorView;
class HVContentView;
class HVResponder;
class HVWindowController;
class QAction;
class QMenu;

class HVWindow : public QWidget, public HVNotificationObserver {
public:
	static constexpr OSType kBackgroundColorGroupID = sFourCharCode("WIND");
	static constexpr OSType kBackgroundColorID = sFourCharCode("BGCo");

	static void setColorRegistry(CColorRegistry* colorRegistry);
	static CColorRegistry* getColorRegistry();

	// Builds the content view and the colour view (which enters the content
	// view's visible subviews in awakeFromInterfaceFile), takes the current
	// background colour and starts following its changes.
	explicit HVWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
	~HVWindow() override;

	// The view that the interface file's widgets go into.
	HVContentView* contentView() const;
	// The background view; null once setContentTo has removed it. A view set
	// here takes the background colour from then on; it is not placed.
	ColorView* colorView() const;
	void setColorView(ColorView* colorView);

	// Called once the interface file has filled the content view: the window
	// takes the size the file gave the content view, and the colour view
	// shows behind every other subview.
	void awakeFromInterfaceFile();

	HVWindowController* windowController() const;
	void setWindowController(HVWindowController* windowController);

	// Yes when the window controller answers yes; otherwise the window's own
	// answer (validateMenuItemByDefault), so a controller's no never disables
	// what the window allows.
	bool validateMenuItem(QAction* item);
	// Enables each action of the menu by validateMenuItem; connect it to the
	// menu's aboutToShow.
	void validateMenuItems(QMenu& menu);

	// The handler becomes the first of the chain, with the former first
	// handler as its next responder. The caller keeps the handlers alive; a
	// destroyed first handler returns the keys to the window's own handling.
	void addKeyboardInputHandler(HVResponder* handler);
	HVResponder* keyboardInputHandlerFirstResponder() const;
	void setKeyboardInputHandlerFirstResponder(HVResponder* handler);

	// Keys that go to the keyboard input handler chain before the control
	// with the focus gets them, whatever control of this window has it
	// (a list would take Space and letters for itself), except one that
	// edits text. Each key with exactly its modifiers (the keypad's flag
	// aside). Empty at first: every key goes to the focused control first.
	void setKeysTakenBeforeControls(const QList<QKeyCombination>& keys);
	const QList<QKeyCombination>& keysTakenBeforeControls() const { return mKeysTakenBeforeControls; }

	// Follows changes of 'WIND'/'BGCo'; every other notification is ignored.
	void handleNotificationWithName(const CString& name, const void* senderRef, const CDictionary& info) override;

protected:
	// Every item is allowed.
	virtual bool validateMenuItemByDefault(QAction* item);

	void keyPressEvent(QKeyEvent* event) override;
	void keyReleaseEvent(QKeyEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void closeEvent(QCloseEvent* event) override;
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	void setBackgroundColor(const CColor& color);

	HVContentView* mContentView = nullptr;
	QPointer<ColorView> mColorView;
	QPointer<HVResponder> mKeyboardInputHandlerFirstResponder;
	QPointer<HVWindowController> mWindowController;
	QList<QKeyCombination> mKeysTakenBeforeControls;
};
