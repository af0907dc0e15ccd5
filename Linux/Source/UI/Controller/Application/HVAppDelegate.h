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
// Requests (opened files, processing requests) become one action code each
// and are dispatched by performAction: session documents open in their
// windows, imports go to a convert session, rapid converts to
// performRapidConvert.
//
// The pieces of the shell that come with other parts of the program (the
// convert session window, rapid convert, the menus, the Services provider,
// the crash reporter, the update check, the About window) are reached
// through the virtual members marked as hooks; their defaults do nothing.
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

#include <memory>
#include <vector>

class CColorRegistry;
class CEvent;
class CEventHandlerBridge;
class CFileX;
class CThreadX;
class LogWindowController;
class QMenuBar;
struct HVAppDelegateInternals;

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
	ETerminateReply applicationShouldTerminate();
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
	// The menu bar that holds the log window's menu item; null while the
	// program has none.
	virtual QMenuBar* mainMenuBar();
	// Makes the delegate the Services provider.
	virtual void registerServicesProvider();
	virtual void updateOpenRecentSessionsMenu();

	// Shows the bundle resource in the text window of the interface file
	// and answers the clicked button (TextDisplayWindowController's types).
	virtual UInt64 showTextDisplayWindow(const QString& interfaceFileName, const CString& resourceName);
	// Ends the process at once.
	virtual void exitProcess(int status);
	// Ends the program after a "now" or a reply of yes.
	virtual void finishTermination();

private:
	HVAppDelegateInternals* mInternals;
};
