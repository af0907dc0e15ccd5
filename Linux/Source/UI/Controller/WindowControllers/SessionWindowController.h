// SessionWindowController: the base of a window that shows one session
// document. It owns the session and the event-handler bridge through which
// the session's events (and those of its engines) reach handleEvent, restores
// the window's frame from four preferences and stores it again after the
// window moves or is resized (once per drag of its frame, when the user lets
// go; at the latest when the window closes or the controller goes), saves the
// session in place or under a new name, asks before a modified session is
// closed, validates the session's menu items, and tells its delegate how
// every close ended: closed
// (sessionWindowControllerClose) or given up (sessionWindowControllerCancelledClose),
// exactly one of the two, so that a quit reviewing the windows always hears
// back.
//
// The window's close box and the close menu item both ask the controller;
// the window only ever closes through doClose.
//
// Frame preferences: x is the left edge of the window's frame (its title bar
// and borders included) in desktop coordinates, y the distance from the top
// edge of the screen that holds the point (x, y) down to the frame's top
// edge, width and height the size of the window's content. A stored frame is
// brought back wholly onto the available area of a screen; a window with
// neither x nor y stored (NaN) opens in the middle of the screen with the
// pointer. A stored size smaller than the interface file's is ignored.
//
// Main thread only.
#pragma once

#include "CPreferences.h"
#include "HVWindowController.h"
#include "PlatformDefinitions.h"

#include <QByteArray>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class CEvent;
class CEventHandlerBridge;
class CSession;
class QFileDialog;
class QMenu;
class SessionWindowController;
struct SessionWindowControllerInternals;

// What the owner of the session windows hears from them. Not retained by the
// controllers.
class SessionWindowControllerDelegate {
public:
	virtual ~SessionWindowControllerDelegate() = default;

	// The frame was restored and the window is about to be shown; the
	// delegate may move it (off the other session windows).
	virtual void sessionWindowControllerAdjustWindowOriginIfNecessary(SessionWindowController& controller) = 0;
	// The window has been closed; the delegate drops the controller (later,
	// not from inside this call) and goes on with a pending quit.
	virtual void sessionWindowControllerClose(SessionWindowController& controller) = 0;
	// A close was given up; the delegate cancels a pending quit.
	virtual void sessionWindowControllerCancelledClose(SessionWindowController& controller) = 0;
};

class SessionWindowController : public HVWindowController {
	Q_OBJECT

public:
	// The actions of the session's menu items, as menu items name them.
	static const QByteArray kCloseWindowAction;
	static const QByteArray kSaveSessionAction;
	static const QByteArray kSaveSessionAsAction;

	// Takes the window (built by the subclass from its interface file) and
	// the session, both owned from now on. The bridge becomes the session's
	// listener. When the session's document file exists the document is read
	// and the result goes to outReadSessionFromFileError (0 on success);
	// otherwise it is 0. A non-zero error tells the creator to report it and
	// discard the controller without showing it. The frame descriptors are
	// copied.
	SessionWindowController(HVWindow* window, CSession* session, UInt64& outReadSessionFromFileError,
	                        const SFloat32Pref& windowXPref, const SFloat32Pref& windowYPref,
	                        const SFloat32Pref& windowWidthPref, const SFloat32Pref& windowHeightPref);
	// Deletes the bridge, then the session, then the window.
	~SessionWindowController() override;

	CEventHandlerBridge* eventHandlerBridge() const;
	CSession* session() const;
	SessionWindowControllerDelegate* delegate() const;
	void setDelegate(SessionWindowControllerDelegate* delegate);

	// Restores the frame, lets the delegate adjust it, finishes the
	// subclass's set-up and shows the window.
	void showWindow();

	// The close box and the close menu item: while the session runs work
	// that closing ends (isRunningWork), asks first whether to stop it (and
	// a "continue" cancels the close); then pauses the session's work and
	// closes at once, or asks whether to save first when needToSaveSession.
	Q_INVOKABLE void closeWindow();
	// Saves in place when the document file exists, else as saveSessionAs.
	Q_INVOKABLE void saveSession();
	// Asks for a location in a save panel on the window; a name without an
	// extension gets the session's. The title follows a successful save.
	Q_INVOKABLE void saveSessionAs();

	virtual bool needToSaveSession();
	// Whether the session runs work that closing the window would end (a
	// batch conversion). The base runs none.
	virtual bool isRunningWork() const;
	// Ends that work now, as its Stop button does (unfinished outputs are
	// removed). The base does nothing.
	virtual void stopRunningWork();
	// Asks on the window (the message of the strings table's key, with
	// <SESSIONNAME>) whether to stop the running work; on "stop" the work is
	// stopped, then the completion learns the answer (true: stopped). Does
	// nothing while the question is already up.
	void askToStopRunningWork(const QString& messageTextKey, std::function<void(bool stopped)> completion);

	// 'Cust' 'Ses1' sets or clears the window's edited mark and answers 0;
	// every other event answers kEventNotHandledError.
	virtual UInt64 handleEvent(CEvent* event);

	// The item's action (see kCloseWindowAction...) answered by
	// isActionEnabled; an action the controller does not have is disabled.
	std::optional<bool> validateMenuItem(QAction* item) override;
	virtual bool isActionEnabled(const QByteArray& action, QAction* menuItem);
	// The application's menus, about to be shown while this window is key.
	virtual void updateMenuItem(QAction* menuItem, int tag);
	virtual void updateMenu(QMenu* menu, int superMenuItemTag);

	// A new save panel for this session (the caller owns it): may create
	// folders, shows the extension, the name field holds the session's file
	// name, or "Untitled." and the session's extension.
	QFileDialog* savePanel();
	// The title is the session's name; an existing document becomes the
	// window's represented file.
	void updateWindowTitle();
	// Closes the window, then tells the delegate.
	virtual void doClose();
	// Stores the frame now if the window moved or was resized since it was
	// last stored, without waiting for the user to let go of a drag: for a
	// process about to end by a signal (closing the window and destroying
	// the controller store it themselves).
	void storeChangedFrame();

	// The frame that showWindow gives the window for an interface frame:
	// the stored preferences applied to it as described above, with screens
	// as given (in order; geometries in desktop coordinates).
	QRect restoredFrame(const QRect& interfaceFrame, const QList<QRect>& screenFrames) const;

protected:
	// Writes the session to its file. The base answers false.
	virtual bool saveAndReturnSuccess();
	// Last step of showWindow before the window shows.
	virtual void finalizeSubviewSetup();
	// The session's work around the save question.
	virtual void pauseActivity();
	virtual void resumeActivity();

	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	void windowFrameDidChange(bool moved, bool resized);
	void windowDidMove();
	void windowDidResize();
	void answerSaveChangesQuestion(SInt32 response);
	void saveThroughPanelAndClose();
	void closeAfterSave(bool success);

	SessionWindowControllerInternals* mInternals;
};
