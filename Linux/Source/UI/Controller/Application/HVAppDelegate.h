// HVAppDelegate: the program's coordinator. It holds what the program needs at
// any time: whether start-up is complete, the requests that arrived before it
// was, the open session windows and rapid-convert windows (which it owns and
// whose delegate it is), the bridge through which it receives broadcasts, and
// the log window. It runs the base share of the launch
// (finishLaunchingWithColorRegistry), the splash screen and the licence, and
// quitting: a quit with unsaved sessions is answered later, after every
// session window has been closed through its own close (which asks to save),
// or not at all when one of those closes is cancelled.
//
// Quitting goes through requestTermination, which asks
// applicationShouldTerminate: "now" ends the program at once (finishTermination),
// "later" waits for replyToApplicationShouldTerminate, "cancel" keeps it
// running.
//
// Menus (HVAppDelegateMenus.cpp). Linux has no menu bar of the program's
// own: the delegate keeps the main menu as a template (mainMenuBar, never
// shown; the application menu is its item 0, the File menu its item 1), and
// every session window gets a copy of it in front of its own menus, in the
// menu bar that sessionWindowMenuBar finds. The copies' items of the
// application (new and open session, Open Recent, the open-with
// applications, About, Preferences, the update check, the log window, the
// web links, Quit) are sent to the delegate; those of the window (close,
// save, save as) to the window's controller; those of the Edit menu to the
// widget that has the keyboard focus. Each copied menu is brought up to date
// when it is about to open: menuNeedsUpdate, then the enabling of every item
// without a tag.
//
// Requests (opened files, processing requests) become one action code each
// and are dispatched by performAction: session documents open in their
// windows, imports go to a convert session, rapid converts to
// performRapidConvert.
//
// The pieces of the shell that the product's delegate supplies (the convert
// session window, rapid convert, the crash reporter, the update check, the
// About and Preferences windows) are reached through the virtual members
// marked as hooks; their defaults do nothing.
//
// Main thread only.
#pragma once

#include "CData.h"
#include "CPreferences.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "SessionWindowController.h"

#include <QObject>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class AudioRapidConvertWindowController;
class CColorRegistry;
class CEvent;
class CEventHandlerBridge;
class CFileX;
class CThreadX;
class LogWindowController;
class QAction;
class QMenu;
class QMenuBar;
struct HVAppDelegateInternals;
struct HVAppDelegateMenusInternals;

class HVAppDelegate : public QObject, public SessionWindowControllerDelegate {
	Q_OBJECT

public:
	// The answers of applicationShouldTerminate.
	enum ETerminateReply { kTerminateCancel = 0, kTerminateNow = 1, kTerminateLater = 2 };

	// Set to 1 once the user accepted the end-user agreement; once the
	// read-me was shown.
	static const SUInt32Pref kLicenseAgreementViewedPref;
	static const SUInt32Pref kReadMeViewedPref;
	// The minimum time of the splash screen of a plain start, in seconds.
	static constexpr Float64 kSplashScreenMinimumDisplayTime = 3.0;

	HVAppDelegate();
	// Unregisters and deletes the bridge; the windows go with the delegate.
	~HVAppDelegate() override;

	// The first step of the launch: the handler of the initiate-processing
	// request is installed (hook installInitiateProcessingHandler). From
	// here on, requests are held until start-up is complete.
	virtual void applicationWillFinishLaunching();

	// The base share of the launch: the application object, the bridge and
	// the window lists, the application's location in preference
	// "locationURLBookmarkData", the placeholder of differing metadata
	// values, the colour registry of windows and panels, the log window and
	// its menu item, the Services provider, the recent sessions menu, and
	// the bridge registered for the recent-items broadcast.
	void finishLaunchingWithColorRegistry(CColorRegistry& colorRegistry);

	bool applicationStartupIsComplete() const;
	void setApplicationStartupIsComplete(bool complete);
	// The platform's question at a start without documents: only once
	// start-up is complete.
	bool applicationShouldOpenUntitledFile() const;
	// Before start-up is complete: false, nothing opened. Afterwards a new
	// empty convert session window, true.
	virtual bool applicationOpenUntitledFile();

	// The splash screen with the tasks (owned by it from here), shown until
	// they are done and for kSplashScreenMinimumDisplayTime, or without a
	// minimum time when a request arrived before start-up completed; with
	// no task and no minimum time it is neither shown nor run.
	virtual void showSplashScreenWithActions(const std::vector<CThreadX*>& actions);
	// What the next splash screen's minimum time is, in seconds.
	Float64 splashScreenMinimumDisplayTime() const;
	// The end-user agreement until it is accepted; declining ends the
	// process at once with status 0 (exitProcess), nothing stored.
	void showLicenseAgreement();
	// The read-me, once.
	void showReadme();

	// Requests from outside. Before start-up is complete the latest of each
	// kind is held (and the splash screen loses its minimum time); afterwards
	// it is performed at once.
	void openFiles(const QStringList& paths, UInt32 modifierFlags);
	void initiateProcessing(SInt32 action, const CString& parameterString, const CData& parameterData,
	                        const QStringList& paths);
	// Performs one held request: the open-files request, else the processing
	// request; true when there was one. With both held, the open-files
	// request is performed and the processing request is dropped with a log
	// line saying so: after start-up nothing would ever perform it.
	bool handlePendingActions();
	bool hasPendingActions() const;

	// The action codes of requests (performAction).
	enum EFilesAction : UInt64 {
		kFilesActionNone = 0,
		kFilesActionImportToNewSession = 1,
		kFilesActionImportToExistingSession = 2,
		kFilesActionRapidConvertStoredSettings = 3,
		kFilesActionRapidConvertGivenSettings = 4,
		kFilesActionRapidConvertPreset = 5,
		kFilesActionRapidConvertShowSettings = 6,
	};
	// The modifier keys that count for opened files.
	static constexpr UInt32 kOptionKeyModifierFlag = 0x80000;
	static constexpr UInt32 kCommandKeyModifierFlag = 0x100000;
	// The action of files opened with the modifier keys, and of a processing
	// request's command with its parameters (an empty text or data counts as
	// absent); the base class answers kFilesActionNone to both.
	virtual UInt64 filesActionForOpenFilesModifierFlags(UInt32 modifierFlags) const;
	virtual UInt64 filesActionForInitiateProcessingCommandString(const CString& command, const CString& parameterString,
	                                                             const CData& parameterData) const;

	// The open session window whose document is the file, or null.
	SessionWindowController* sessionWindowControllerForSessionFile(const CFileX& file) const;

	// Broadcasts through the bridge: 'Cust' 'RIGU' rebuilds the recent
	// sessions menu (0); everything else kEventNotHandledError.
	UInt64 handleEvent(CEvent* event);

	// The session windows in creation order, owned by the delegate.
	const std::vector<SessionWindowController*>& sessionWindowControllers() const;
	// Takes the controller, becomes its delegate, and from now on finishing
	// rapid converts no longer quits the program. The caller shows it.
	SessionWindowController* addSessionWindowController(std::unique_ptr<SessionWindowController> controller);
	// The rapid-convert windows, owned by the delegate.
	void addRapidConvertWindowController(std::unique_ptr<QObject> controller);
	std::size_t rapidConvertWindowControllerCount() const;
	// The rapid convert ended: the controller goes; when it was the last one
	// and no convert session window was ever made, the program quits on the
	// next turn of the event loop.
	void audioRapidConvertWindowControllerFinished(QObject* controller);
	bool exitUponCompletionOfRapidConvert() const;

	// Quitting.
	void requestTermination();
	// Asks first, while conversions run, whether to stop them (later: the
	// answer stops them and goes on, or cancels the quit); then as
	// reviewUnsavedSessionsBeforeTerminating.
	ETerminateReply applicationShouldTerminate();
	// The conversions running: session windows whose batch runs, and rapid
	// converts not finished.
	std::size_t runningWorkCount() const;
	// Stops every running conversion now, as its Stop button does: the
	// outputs not finished are removed. (The quit that the user agreed to,
	// and a termination signal.)
	void stopAllRunningWork();
	// From the zero-delay timer of a "later" answer: the one window's close,
	// or with several the question whether to review them, cancel or quit.
	void applicationShouldTerminateTimerProc(UInt32 count);
	void applicationShouldTerminateProcessNextItem();
	void replyToApplicationShouldTerminate(bool shouldTerminate);
	bool applicationShouldTerminateIsPending() const;

	// Convert-window delegate: files and folders dropped on a convert window
	// or picked in its open panel are imported into that window's session
	// (action 2). There is no waveform editor: false.
	void audioConvertWindowControllerReceivedURLs(SessionWindowController& controller, const QStringList& paths);
	bool audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(SessionWindowController& controller);

	// How far a new session window cascades from one it would cover, in
	// pixels right and down.
	static constexpr int kCascadeOffset = 22;

	// SessionWindowControllerDelegate. A window about to be shown exactly
	// where another session window is (the same top-left corner of its
	// client area) cascades from that window, as often as needed.
	void sessionWindowControllerAdjustWindowOriginIfNecessary(SessionWindowController& controller) override;
	void sessionWindowControllerClose(SessionWindowController& controller) override;
	void sessionWindowControllerCancelledClose(SessionWindowController& controller) override;

	LogWindowController* logWindowController() const;

	// Menu actions of the application (HVAppDelegateMenus.cpp), sent by the
	// menu items through their action names.
	// A new empty convert session window, then its panel for adding files.
	Q_INVOKABLE void createNewAudioConvertSession();
	// The open panel for session documents (mode 1); the chosen documents
	// are opened (action 0 of performAction).
	Q_INVOKABLE void openSession();
	// Opens the session document of an Open Recent item (its data is the path).
	Q_INVOKABLE void openRecentSession(QAction* item);
	// Empties the recent session documents; the broadcast rebuilds the menus.
	Q_INVOKABLE void clearOpenRecentSessions();
	// The open panel for an application's desktop entry (mode 2); a chosen
	// entry of an installed application joins the open-with applications,
	// anything else is refused with an alert that names it and says why.
	Q_INVOKABLE void addOpenWithApplication();
	// The web links: the address of the item's preference opened in the web
	// browser; an unset or non-web address is logged and nothing opens (and
	// the item is disabled, validateMenuItem).
	Q_INVOKABLE void goToHelpCenter();
	Q_INVOKABLE void goToHalvernOnline();
	// Only logs that feedback cannot be sent.
	Q_INVOKABLE void sendFeedbackToHalvern();
	// Not offered on this system: the item is hidden at launch.
	Q_INVOKABLE void installFinderContextualMenuPlugin();
	// The update check's items.
	Q_INVOKABLE void automaticallyCheckForUpdates();
	Q_INVOKABLE void doCheckForUpdate();
	// Shows or hides the log window.
	Q_INVOKABLE void toggleLogWindowShowHide();
	// Quit: the normal quit path (requestTermination).
	Q_INVOKABLE void terminate();

	// The clear item of Open Recent is enabled only with recent sessions;
	// the log window's item as the log window says (with its title); an
	// item whose action the delegate does not have is disabled; every other
	// item is enabled.
	virtual bool validateMenuItem(QAction* item);
	// The configured address that the web link item of the action opens;
	// nothing for an action that is not a web link.
	virtual std::optional<QString> webAddressForAction(const QByteArray& action) const;
	// Whether the address is one openWebAddress opens: http or https.
	static bool isWebAddress(const QString& address);
	// A menu of the delegate is about to open. A menu whose item in its
	// supermenu has a tag is emptied and filled by the key session window's
	// controller (updateMenu), or left empty without one; in any other menu
	// each item with a tag is updated by that controller (updateMenuItem),
	// or disabled without one.
	virtual void menuNeedsUpdate(QMenu* menu);
	// The session window controller whose window is the active window, the
	// first such in the list; null when none is.
	SessionWindowController* keySessionWindowController() const;

	// Which open panel runs (or ran last): 1 the session documents', 2 the
	// open-with applications'; 0 before the first.
	UInt64 shouldShowFilenameMode() const;
	// Whether the open panel lets the user choose the file or folder at the
	// path. Mode 1: folders, and files with a session document extension.
	// Mode 2: folders, and desktop-entry files (".desktop"). Otherwise
	// everything.
	bool panelShouldEnableURL(const QString& path) const;

	// The main menu's template, built on first use and owned by the
	// delegate. Its menus are copied into the session windows.
	QMenuBar* mainMenuBar();
	// Puts a copy of the main menu in front of the menus of the window's
	// menu bar (sessionWindowMenuBar); nothing without one. The delegate
	// does it for every session window it takes.
	void installMainMenuInSessionWindow(SessionWindowController& controller);

protected:
	// Hooks (see above).
	// Installs the handler of the initiate-processing request.
	virtual void installInitiateProcessingHandler();
	// Performs an open-files or processing request.
	virtual void performOpenFiles(const QStringList& paths, UInt32 modifierFlags);
	// Performs one request by its action code (0 open session documents
	// only, 1 import into a new convert session, 2 import into an existing
	// one, 3 to 6 rapid convert) on the files and folders of the paths; the
	// import goes to audioConvertWindowController when one is given. Paths
	// that do not exist are passed over; a session document opens in its
	// window (or brings its open window to the front) and is not imported.
	virtual void performAction(UInt64 action, const QStringList& paths, const CString& parameterString,
	                           const CData& parameterData, SessionWindowController* audioConvertWindowController);
	// Starts a rapid convert (actions 3 to 6) on the sorted folders and
	// files, with the settings the action names.
	virtual void performRapidConvert(UInt64 action, const QStringList& folderPaths, const QStringList& filePaths,
	                                 const CString& parameterString, const CData& parameterData);
	virtual void performInitiateProcessing(SInt32 action, const CString& parameterString, const CData& parameterData,
	                                       const QStringList& paths);
	// Opens a convert session window on the document, or an empty one
	// without; the new controller, or null.
	virtual SessionWindowController* createAudioConvertWindowControllerWithFileOrNil(const CFileX* file);
	// Makes the delegate the Services provider.
	virtual void registerServicesProvider();
	// Rebuilds Open Recent from the recent session documents, most recent
	// first, in the template and in every session window's copy; its clear
	// item sends clearOpenRecentSessions.
	virtual void updateOpenRecentSessionsMenu();
	// Hides the application menu's item of the contextual-menu plug-in.
	virtual void startupInstallFinderContextualMenuPlugin();
	// The menu bar of the session window that takes the copy of the main
	// menu: the window's own QMenuBar, null when it has none.
	virtual QMenuBar* sessionWindowMenuBar(SessionWindowController& controller);
	// Starts the panel for adding files of a new convert session window
	// (its importFilesFolders).
	virtual void importFilesFoldersIntoSessionWindow(SessionWindowController& controller);
	// Opens the web address with the desktop's default application.
	virtual void openWebAddress(const QString& address);

	// Shows the bundle resource in the text window of the interface file
	// and answers the clicked button (TextDisplayWindowController's types).
	virtual UInt64 showTextDisplayWindow(const QString& interfaceFileName, const CString& resourceName);
	// Ends the process at once.
	virtual void exitProcess(int status);
	// Ends the program after a "now" or a reply of yes.
	virtual void finishTermination();

	// Quit's key (Ctrl+Q) pressed in a window whose menus do not hold Quit.
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	std::vector<AudioRapidConvertWindowController*> runningRapidConverts() const;
	// The question whether to stop the running conversions and quit.
	void askToStopWorkBeforeTerminating();
	// With unsaved sessions: "later", and the review starts from a timer
	// (the one window's close, or the question to review, cancel or quit);
	// else "now".
	ETerminateReply reviewUnsavedSessionsBeforeTerminating();
	HVAppDelegateMenusInternals& menus();
	void deleteMenus();
	void updateSessionWindowMenu(QMenu* menu, SessionWindowController* controller);
	void rebuildOpenRecentSessionsMenu();
	// Runs the open panel of the mode as the application's modal window,
	// with the title, message and prompt of the strings-table keys
	// <keyStem>Title, <keyStem>Message and <keyStem>Prompt; the chosen
	// paths, none when cancelled.
	QStringList runOpenPanel(UInt64 mode, const QString& keyStem, bool severalItems, const QString& directory);

	HVAppDelegateInternals* mInternals;
	HVAppDelegateMenusInternals* mMenusInternals = nullptr;
};
