#include "HVAppDelegate.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "ApplicationResources.h"
#include "Bundle.h"
#include "CApplication.h"
#include "CAudioConvertSession.h"
#include "CColorRegistry.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMacOSApplication.h"
#include "CMetadataRegistry.h"
#include "CRecentItemsRegistry.h"
#include "CThreadX.h"
#include "CURLX.h"
#include "HVPanel.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "WindowPlacement.h"
#include "LogWindowController.h"
#include "AudioRapidConvertWindowController.h"
#include "SplashScreenWindowController.h"
#include "TextDisplayWindowController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

const QString kStringsTable = QStringLiteral("HVAppDelegate");

// Forwards the broadcasts to the delegate while it lives.
class SAppDelegateEventReceiver : public CEventReceiver {
public:
	explicit SAppDelegateEventReceiver(HVAppDelegate* delegate) : mDelegate(delegate) {}

	UInt64 handleEvent(CEvent* event) override { return mDelegate->handleEvent(event); }

private:
	HVAppDelegate* mDelegate;
};

// Makes the window key and orders it to the front.
void sBringToFront(SessionWindowController& controller) {
	if (HVWindow* window = controller.window(); window != nullptr) {
		window->show();
		window->raise();
		window->activateWindow();
	}
}

} // namespace

const SUInt32Pref HVAppDelegate::kLicenseAgreementViewedPref("licenseAgreementVersion4.5.1Viewed", 0);
const SUInt32Pref HVAppDelegate::kReadMeViewedPref("readMeVersion4.5.1Viewed", 0);

struct HVAppDelegateInternals {
	// A request arrived before start-up completed: the splash screen has no
	// minimum time.
	bool mMinimizeSplashScreenDelay = false;
	// A quit is being reviewed.
	bool mApplicationShouldTerminate = false;
	bool mApplicationStartupComplete = false;

	std::shared_ptr<SAppDelegateEventReceiver> mReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;

	// Owned; the raw list in creation order is what callers see.
	std::vector<std::unique_ptr<SessionWindowController>> mSessionWindowControllers;
	std::vector<SessionWindowController*> mSessionWindowControllerList;
	bool mExitUponCompletionOfRapidConvert = true;
	std::vector<std::unique_ptr<QObject>> mRapidConvertWindowControllers;

	// The held requests: the latest of each kind.
	bool mHasOpenFilesRequest = false;
	QStringList mOpenFilesURLsArray;
	UInt32 mOpenFilesModifierFlags = 0;
	bool mHasInitiateProcessingRequest = false;
	SInt32 mInitiateProcessingFilesAction = 0;
	CString mInitiateProcessingParameterString;
	CData mInitiateProcessingParameterData;
	QStringList mInitiateProcessingURLsArray;

	std::unique_ptr<LogWindowController> mLogWindowController;

	void updateList() {
		mSessionWindowControllerList.clear();
		for (const auto& controller : mSessionWindowControllers)
			mSessionWindowControllerList.push_back(controller.get());
	}
};

HVAppDelegate::HVAppDelegate() : mInternals(new HVAppDelegateInternals) {
	sRegisterApplicationResources();
	// Quit's key from windows that have no menus of their own (sheets,
	// progress and log windows): see eventFilter.
	if (QCoreApplication::instance() != nullptr)
		QCoreApplication::instance()->installEventFilter(this);
}

bool HVAppDelegate::eventFilter(QObject* watched, QEvent* event) {
	// Only the menus of session windows hold Quit; a key press that reaches
	// a widget is one no shortcut took. Quit stays reachable from every
	// window, as the application's menu is on a desktop with a menu bar of
	// its own, but not while a modal window waits for an answer.
	if ((event->type() == QEvent::KeyPress) && (QApplication::activeModalWidget() == nullptr)) {
		auto* key = static_cast<QKeyEvent*>(event);
		if (QKeySequence(key->keyCombination()) == QKeySequence(Qt::CTRL | Qt::Key_Q)) {
			key->accept();
			requestTermination();
			return true;
		}
	}
	return QObject::eventFilter(watched, event);
}

HVAppDelegate::~HVAppDelegate() {
	deleteMenus();
	if (mInternals->mEventHandlerBridge != nullptr)
		unregisterEventHandler(mInternals->mEventHandlerBridge.get());
	mInternals->mReceiver.reset();
	mInternals->mEventHandlerBridge.reset();
	// The windows before the log window, which may still receive reports.
	mInternals->mSessionWindowControllers.clear();
	mInternals->mSessionWindowControllerList.clear();
	mInternals->mRapidConvertWindowControllers.clear();
	mInternals->mLogWindowController.reset();
	delete mInternals;
}

void HVAppDelegate::applicationWillFinishLaunching() {
	installInitiateProcessingHandler();
}

void HVAppDelegate::finishLaunchingWithColorRegistry(CColorRegistry& colorRegistry) {
	(void)CMacOSApplication::getApplication();

	mInternals->mReceiver = std::make_shared<SAppDelegateEventReceiver>(this);
	mInternals->mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mInternals->mReceiver);
	mInternals->mSessionWindowControllers.clear();
	mInternals->updateList();
	mInternals->mExitUponCompletionOfRapidConvert = true;
	mInternals->mRapidConvertWindowControllers.clear();

	// Where the program is, for programs outside it that start it (the
	// droplets); skipped when the program does not run from its bundle.
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	if (bundle) {
		CString path(bundle->getPath().c_str(), SInt32(bundle->getPath().size()), CString::kEncodingUTF8);
		CURLX folder(path, true, 0);
		sLogMessage(CString("Writing out app location as ") + path);
		CData bookmark = folder.getFilesystemBookmarkData();
		if (bookmark.getLength() > 0)
			(void)CPreferences::set(kLocationURLBookmarkDataPref, bookmark);
	}

	CMetadataRegistry::setMultipleValuesPlaceholder(CString("<multiple values>"));

	HVPanel::setColorRegistry(&colorRegistry);
	HVWindow::setColorRegistry(&colorRegistry);

	mInternals->mLogWindowController = std::make_unique<LogWindowController>();
	if (QMenuBar* menuBar = mainMenuBar(); menuBar != nullptr)
		(void)mInternals->mLogWindowController->setupMenuItemWithTitle(
		    QStringLiteral("<LOGWINDOW>"),
		    HVStringsTable::get(kStringsTable).localizedString(QStringLiteral("logWindowMenuItemMenuTitle")), *menuBar);

	registerServicesProvider();
	updateOpenRecentSessionsMenu();

	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kRecentItemsChangedEventKind),
	                                         mInternals->mEventHandlerBridge.get());
}

bool HVAppDelegate::applicationStartupIsComplete() const {
	return mInternals->mApplicationStartupComplete;
}

void HVAppDelegate::setApplicationStartupIsComplete(bool complete) {
	mInternals->mApplicationStartupComplete = complete;
}

bool HVAppDelegate::applicationShouldOpenUntitledFile() const {
	return mInternals->mApplicationStartupComplete;
}

bool HVAppDelegate::applicationOpenUntitledFile() {
	if (!mInternals->mApplicationStartupComplete)
		return false;
	(void)createAudioConvertWindowControllerWithFileOrNil(nullptr);
	return true;
}

Float64 HVAppDelegate::splashScreenMinimumDisplayTime() const {
	return mInternals->mMinimizeSplashScreenDelay ? 0.0 : kSplashScreenMinimumDisplayTime;
}

void HVAppDelegate::showSplashScreenWithActions(const std::vector<CThreadX*>& actions) {
	std::unique_ptr<SplashScreenWindowController> splash =
	    SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName(
	        QStringLiteral("SplashScreenWindow"));
	splash->setMinimumDisplayTime(splashScreenMinimumDisplayTime());
	CApplication* application = CApplication::getApplication();
	if (application != nullptr)
		splash->setCopyrightText(sQString(application->getCopyright()));
	splash->setVersionText(sQString(CApplication::getVersionString().mText));
	for (CThreadX* action : actions)
		splash->addAction(action);
	// Both return at once when there is nothing to wait for.
	splash->show();
	splash->runModal();
}

void HVAppDelegate::showLicenseAgreement() {
	if (CPreferences::getUInt32(kLicenseAgreementViewedPref) != 0)
		return;
	sLogMessage(CString("User has not viewed license agreement."));
	UInt64 button = showTextDisplayWindow(QStringLiteral("LicenseAgreementWindow"), CString("LicenseAgreement.html"));
	if (button == TextDisplayWindowController::kClickedButtonDecline) {
		sLogMessage(CString("User said no to license."));
		exitProcess(0);
		return;
	}
	sLogMessage(CString("User said ok to license."));
	(void)CPreferences::set(kLicenseAgreementViewedPref, 1);
}

void HVAppDelegate::showReadme() {
	if (CPreferences::getUInt32(kReadMeViewedPref) != 0)
		return;
	sLogMessage(CString("User has not viewed ReadMe."));
	(void)showTextDisplayWindow(QStringLiteral("ReadmeWindow"), CString("ReadMe.html"));
	(void)CPreferences::set(kReadMeViewedPref, 1);
}

void HVAppDelegate::openFiles(const QStringList& paths, UInt32 modifierFlags) {
	if (mInternals->mApplicationStartupComplete) {
		performOpenFiles(paths, modifierFlags);
		return;
	}
	mInternals->mMinimizeSplashScreenDelay = true;
	mInternals->mHasOpenFilesRequest = true;
	mInternals->mOpenFilesURLsArray = paths;
	mInternals->mOpenFilesModifierFlags = modifierFlags;
}

void HVAppDelegate::initiateProcessing(SInt32 action, const CString& parameterString, const CData& parameterData,
                                       const QStringList& paths) {
	if (mInternals->mApplicationStartupComplete) {
		performInitiateProcessing(action, parameterString, parameterData, paths);
		return;
	}
	mInternals->mMinimizeSplashScreenDelay = true;
	mInternals->mHasInitiateProcessingRequest = true;
	mInternals->mInitiateProcessingFilesAction = action;
	mInternals->mInitiateProcessingParameterString = parameterString;
	mInternals->mInitiateProcessingParameterData = parameterData;
	mInternals->mInitiateProcessingURLsArray = paths;
}

bool HVAppDelegate::handlePendingActions() {
	// One request per call; with both held, the open-files request. The
	// processing request is dropped then, and said so in the log: start-up
	// runs this once, and afterwards every request is performed as it
	// arrives, so nothing would ever perform the held one.
	if (mInternals->mHasOpenFilesRequest) {
		QStringList paths = mInternals->mOpenFilesURLsArray;
		mInternals->mHasOpenFilesRequest = false;
		mInternals->mOpenFilesURLsArray.clear();
		if (mInternals->mHasInitiateProcessingRequest) {
			sLogMessage(
			    CString("HVAppDelegate - handlePendingActions: dropped the pending processing request (action ") +
			    CString(UInt64(mInternals->mInitiateProcessingFilesAction)) + CString(", ") +
			    CString(UInt64(mInternals->mInitiateProcessingURLsArray.size())) +
			    CString(" items) because files were opened at the same time"));
			mInternals->mHasInitiateProcessingRequest = false;
			mInternals->mInitiateProcessingURLsArray.clear();
			mInternals->mInitiateProcessingParameterString = CString();
			mInternals->mInitiateProcessingParameterData = CData();
		}
		performOpenFiles(paths, mInternals->mOpenFilesModifierFlags);
		return true;
	}
	if (mInternals->mHasInitiateProcessingRequest) {
		QStringList paths = mInternals->mInitiateProcessingURLsArray;
		CString parameterString = mInternals->mInitiateProcessingParameterString;
		CData parameterData = mInternals->mInitiateProcessingParameterData;
		mInternals->mHasInitiateProcessingRequest = false;
		mInternals->mInitiateProcessingURLsArray.clear();
		mInternals->mInitiateProcessingParameterString = CString();
		mInternals->mInitiateProcessingParameterData = CData();
		performInitiateProcessing(mInternals->mInitiateProcessingFilesAction, parameterString, parameterData, paths);
		return true;
	}
	return false;
}

bool HVAppDelegate::hasPendingActions() const {
	return mInternals->mHasOpenFilesRequest || mInternals->mHasInitiateProcessingRequest;
}

UInt64 HVAppDelegate::handleEvent(CEvent* event) {
	if ((event != nullptr) && (event->getID() == sMakeEventID(kEventClassCustom, kRecentItemsChangedEventKind))) {
		updateOpenRecentSessionsMenu();
		return 0;
	}
	return kEventNotHandledError;
}

const std::vector<SessionWindowController*>& HVAppDelegate::sessionWindowControllers() const {
	return mInternals->mSessionWindowControllerList;
}

SessionWindowController*
HVAppDelegate::addSessionWindowController(std::unique_ptr<SessionWindowController> controller) {
	if (controller == nullptr)
		return nullptr;
	controller->setDelegate(this);
	mInternals->mExitUponCompletionOfRapidConvert = false;
	mInternals->mSessionWindowControllers.push_back(std::move(controller));
	mInternals->updateList();
	installMainMenuInSessionWindow(*mInternals->mSessionWindowControllers.back());
	return mInternals->mSessionWindowControllers.back().get();
}

void HVAppDelegate::addRapidConvertWindowController(std::unique_ptr<QObject> controller) {
	if (controller != nullptr)
		mInternals->mRapidConvertWindowControllers.push_back(std::move(controller));
}

std::size_t HVAppDelegate::rapidConvertWindowControllerCount() const {
	return mInternals->mRapidConvertWindowControllers.size();
}

bool HVAppDelegate::exitUponCompletionOfRapidConvert() const {
	return mInternals->mExitUponCompletionOfRapidConvert;
}

void HVAppDelegate::audioRapidConvertWindowControllerFinished(QObject* controller) {
	auto& controllers = mInternals->mRapidConvertWindowControllers;
	auto found = std::find_if(controllers.begin(), controllers.end(),
	                          [controller](const std::unique_ptr<QObject>& held) { return held.get() == controller; });
	if (found != controllers.end()) {
		// It is still on the call stack that reports its end.
		found->release()->deleteLater();
		controllers.erase(found);
	}
	// A program that showed session windows quits too once they are all
	// closed: no menu is left to use.
	if (controllers.empty() &&
	    (mInternals->mExitUponCompletionOfRapidConvert || mInternals->mSessionWindowControllers.empty()))
		QTimer::singleShot(0, this, [this]() {
			// A quit under way (one that stopped this job) goes on by itself.
			if (!mInternals->mApplicationShouldTerminate)
				requestTermination();
		});
}

void HVAppDelegate::requestTermination() {
	switch (applicationShouldTerminate()) {
	case kTerminateNow:
		finishTermination();
		break;
	case kTerminateLater:
	case kTerminateCancel:
		break;
	}
}

HVAppDelegate::ETerminateReply HVAppDelegate::applicationShouldTerminate() {
	mInternals->mApplicationShouldTerminate = true;
	// Conversions that quitting would end are asked about first.
	if (runningWorkCount() > 0) {
		QTimer::singleShot(0, this, [this]() { askToStopWorkBeforeTerminating(); });
		return kTerminateLater;
	}
	return reviewUnsavedSessionsBeforeTerminating();
}

// The rapid converts whose job has not finished.
std::vector<AudioRapidConvertWindowController*> HVAppDelegate::runningRapidConverts() const {
	std::vector<AudioRapidConvertWindowController*> running;
	for (const std::unique_ptr<QObject>& held : mInternals->mRapidConvertWindowControllers) {
		auto* rapidConvert = dynamic_cast<AudioRapidConvertWindowController*>(held.get());
		if ((rapidConvert != nullptr) && !rapidConvert->isFinished())
			running.push_back(rapidConvert);
	}
	return running;
}

std::size_t HVAppDelegate::runningWorkCount() const {
	std::size_t count = runningRapidConverts().size();
	for (SessionWindowController* controller : mInternals->mSessionWindowControllerList)
		if (controller->isRunningWork())
			count++;
	return count;
}

void HVAppDelegate::askToStopWorkBeforeTerminating() {
	if (runningWorkCount() > 0) {
		SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
		    kAlertStyleWarning, kStringsTable, QStringLiteral("applicationShouldTerminateWhileWorkingMessageText"),
		    QStringLiteral("applicationShouldTerminateWhileWorkingInfoText"),
		    QStringLiteral("applicationShouldTerminateWhileWorkingButtonTitles"), QString(), {});
		if (answer != 0) {
			// Cancel: the work goes on, nothing quits.
			mInternals->mApplicationShouldTerminate = false;
			replyToApplicationShouldTerminate(false);
			return;
		}
		stopAllRunningWork();
	}
	if (reviewUnsavedSessionsBeforeTerminating() == kTerminateNow)
		replyToApplicationShouldTerminate(true);
}

void HVAppDelegate::stopAllRunningWork() {
	// Each run ends as its Stop button ends it, its unfinished outputs
	// removed; a rapid convert is stopped in whatever step it is.
	for (SessionWindowController* controller :
	     std::vector<SessionWindowController*>(mInternals->mSessionWindowControllerList))
		if (controller->isRunningWork())
			controller->stopRunningWork();
	// Each of the three acts only in its own step; a finished job's
	// controller is only scheduled for deletion, so it outlives the calls.
	for (AudioRapidConvertWindowController* rapidConvert : runningRapidConverts()) {
		rapidConvert->settingsCancel();
		rapidConvert->importStop();
		rapidConvert->processStop();
	}
}

HVAppDelegate::ETerminateReply HVAppDelegate::reviewUnsavedSessionsBeforeTerminating() {
	UInt32 count = 0;
	for (SessionWindowController* controller : mInternals->mSessionWindowControllerList) {
		if (controller->needToSaveSession())
			count++;
	}
	if (count == 0)
		return kTerminateNow;
	// The review runs from the event loop, not from inside this question,
	// and also while a modal window runs.
	QTimer::singleShot(0, this, [this, count]() { applicationShouldTerminateTimerProc(count); });
	return kTerminateLater;
}

void HVAppDelegate::applicationShouldTerminateTimerProc(UInt32 count) {
	if (count == 1) {
		applicationShouldTerminateProcessNextItem();
		return;
	}
	if (count < 1)
		return;
	SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
	    kAlertStyleInformational, kStringsTable, QStringLiteral("applicationShouldTerminateMessageText"),
	    QStringLiteral("applicationShouldTerminateInfoText"), QStringLiteral("applicationShouldTerminateButtonTitles"),
	    QString(), {{QStringLiteral("<SESSIONCOUNT>"), QString::number(count)}});
	switch (answer) {
	case 0:
		applicationShouldTerminateProcessNextItem();
		break;
	case 1:
		mInternals->mApplicationShouldTerminate = false;
		replyToApplicationShouldTerminate(false);
		break;
	case 2:
		replyToApplicationShouldTerminate(true);
		break;
	default:
		break;
	}
}

void HVAppDelegate::applicationShouldTerminateProcessNextItem() {
	if (mInternals->mSessionWindowControllerList.empty()) {
		replyToApplicationShouldTerminate(true);
		return;
	}
	// Every window closes, in list order, through its own close, which asks
	// to save where needed and ends in exactly one of the two delegate calls.
	mInternals->mSessionWindowControllerList.front()->closeWindow();
}

void HVAppDelegate::replyToApplicationShouldTerminate(bool shouldTerminate) {
	if (shouldTerminate) {
		finishTermination();
		return;
	}
	mInternals->mApplicationShouldTerminate = false;
}

bool HVAppDelegate::applicationShouldTerminateIsPending() const {
	return mInternals->mApplicationShouldTerminate;
}

void HVAppDelegate::sessionWindowControllerAdjustWindowOriginIfNecessary(SessionWindowController& controller) {
	HVWindow* window = controller.window();
	if (window == nullptr)
		return;
	// Off every other session window's exact place, one cascade step at a
	// time; each step moves further, so this ends after at most one step per
	// window.
	// The origin is the top-left corner of the window's frame, where the
	// session windows are placed (heights differ between kinds of windows).
	// A step that would leave the screen starts again at its upper-left
	// corner, so windows never cascade off the screen.
	const std::size_t steps = mInternals->mSessionWindowControllerList.size() + 1;
	for (std::size_t step = 0; step < steps; step++) {
		QPoint origin = window->frameGeometry().topLeft();
		HVWindow* onTheSamePlace = nullptr;
		for (SessionWindowController* other : mInternals->mSessionWindowControllerList) {
			if ((other != &controller) && (other->window() != nullptr) && (other->window() != window) &&
			    (other->window()->frameGeometry().topLeft() == origin)) {
				onTheSamePlace = other->window();
				break;
			}
		}
		if (onTheSamePlace == nullptr)
			return;
		window->move(cascadedFramePosition(*window, onTheSamePlace->frameGeometry().topLeft(), kCascadeOffset));
		if (window->frameGeometry().topLeft() == origin)
			return;
	}
}

void HVAppDelegate::audioConvertWindowControllerReceivedURLs(SessionWindowController& controller,
                                                             const QStringList& paths) {
	performAction(kFilesActionImportToExistingSession, paths, CString(), CData(), &controller);
}

bool HVAppDelegate::audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(SessionWindowController&) {
	return false;
}

void HVAppDelegate::sessionWindowControllerClose(SessionWindowController& controller) {
	auto& controllers = mInternals->mSessionWindowControllers;
	auto found = std::find_if(
	    controllers.begin(), controllers.end(),
	    [&controller](const std::unique_ptr<SessionWindowController>& held) { return held.get() == &controller; });
	if (found != controllers.end()) {
		// It is still on the call stack that closes it.
		found->release()->deleteLater();
		controllers.erase(found);
		mInternals->updateList();
	}
	if (mInternals->mApplicationShouldTerminate) {
		applicationShouldTerminateProcessNextItem();
		return;
	}
	// The menus live in the session windows: without one (and without a
	// rapid convert, which quits by itself) nothing is left to use, and the
	// program quits the normal way.
	if (controllers.empty() && mInternals->mRapidConvertWindowControllers.empty())
		QTimer::singleShot(0, this, [this]() {
			if (mInternals->mSessionWindowControllers.empty() && mInternals->mRapidConvertWindowControllers.empty() &&
			    !mInternals->mApplicationShouldTerminate)
				requestTermination();
		});
}

void HVAppDelegate::sessionWindowControllerCancelledClose(SessionWindowController&) {
	if (!mInternals->mApplicationShouldTerminate)
		return;
	mInternals->mApplicationShouldTerminate = false;
	replyToApplicationShouldTerminate(false);
}

LogWindowController* HVAppDelegate::logWindowController() const {
	return mInternals->mLogWindowController.get();
}

void HVAppDelegate::installInitiateProcessingHandler() {}

UInt64 HVAppDelegate::filesActionForOpenFilesModifierFlags(UInt32) const {
	return kFilesActionNone;
}

UInt64 HVAppDelegate::filesActionForInitiateProcessingCommandString(const CString&, const CString&,
                                                                    const CData&) const {
	return kFilesActionNone;
}

SessionWindowController* HVAppDelegate::sessionWindowControllerForSessionFile(const CFileX& file) const {
	for (SessionWindowController* controller : mInternals->mSessionWindowControllerList) {
		if ((controller->session() != nullptr) && (controller->session()->getFile() == file))
			return controller;
	}
	return nullptr;
}

void HVAppDelegate::performOpenFiles(const QStringList& paths, UInt32 modifierFlags) {
	performAction(filesActionForOpenFilesModifierFlags(modifierFlags), paths, CString(), CData(), nullptr);
}

void HVAppDelegate::performInitiateProcessing(SInt32 action, const CString& parameterString, const CData& parameterData,
                                              const QStringList& paths) {
	// A negative code is no action of the table: it is logged as unknown.
	performAction((action < 0) ? UInt64(kFilesActionRapidConvertShowSettings) + 1 : UInt64(action), paths,
	              parameterString, parameterData, nullptr);
}

void HVAppDelegate::performAction(UInt64 action, const QStringList& paths, const CString& parameterString,
                                  const CData& parameterData, SessionWindowController* audioConvertWindowController) {
	static const char* const kActionTexts[] = {
	    "None",
	    "Import to New Convert Session",
	    "Import to Existing Convert Session",
	    "Rapid Convert use stored settings",
	    "Rapid Convert use given settings",
	    "Rapid Convert use preset",
	    "Rapid Convert show settings",
	};
	if (action > kFilesActionRapidConvertShowSettings) {
		sLogMessage(CString("HVAppDelegate - performAction unknown action"));
		return;
	}
	sLogMessage(CString("HVAppDelegate - performAction: ") + CString(kActionTexts[action]));

	// Folders, files, and session documents, which open in their windows.
	QStringList folderPaths;
	QStringList filePaths;
	for (const QString& path : paths) {
		std::error_code error;
		std::filesystem::file_status status = std::filesystem::status(path.toStdString(), error);
		if (error || !std::filesystem::exists(status))
			continue;
		if (std::filesystem::is_directory(status)) {
			folderPaths.append(path);
			continue;
		}
		CFileX file(CURLX(sCString(path), false, 0));
		if (SessionWindowController* open = sessionWindowControllerForSessionFile(file); open != nullptr) {
			sBringToFront(*open);
			continue;
		}
		if (CAudioConvertSession::isSessionFileExtension(sCString(QFileInfo(path).suffix()))) {
			if (SessionWindowController* opened = createAudioConvertWindowControllerWithFileOrNil(&file);
			    opened != nullptr)
				sBringToFront(*opened);
			continue;
		}
		filePaths.append(path);
	}
	if (folderPaths.isEmpty() && filePaths.isEmpty())
		return;

	switch (action) {
	case kFilesActionImportToNewSession:
	case kFilesActionImportToExistingSession: {
		SessionWindowController* target = audioConvertWindowController;
		if ((target == nullptr) && (action == kFilesActionImportToExistingSession)) {
			const std::vector<SessionWindowController*>& controllers = mInternals->mSessionWindowControllerList;
			for (auto controller = controllers.rbegin(); controller != controllers.rend(); ++controller) {
				if (dynamic_cast<CAudioConvertSession*>((*controller)->session()) != nullptr) {
					target = *controller;
					break;
				}
			}
		}
		if (target == nullptr)
			target = createAudioConvertWindowControllerWithFileOrNil(nullptr);
		auto* session = (target != nullptr) ? dynamic_cast<CAudioConvertSession*>(target->session()) : nullptr;
		if (session == nullptr) {
			sLogMessage(CString("HVAppDelegate - performAction: no convert session to import into"));
			return;
		}
		TPtrArray<CFolderX*> folders(true);
		for (const QString& path : folderPaths)
			folders.add(new CFolderX(CURLX(sCString(path), true, 0)));
		TPtrArray<CFileX*> files(true);
		for (const QString& path : filePaths)
			files.add(new CFileX(CURLX(sCString(path), false, 0)));
		session->addFolders(folders);
		session->addFiles(files);
		session->startImport();
		break;
	}
	case kFilesActionRapidConvertStoredSettings:
	case kFilesActionRapidConvertGivenSettings:
	case kFilesActionRapidConvertPreset:
	case kFilesActionRapidConvertShowSettings:
		performRapidConvert(action, folderPaths, filePaths, parameterString, parameterData);
		break;
	default:
		break;
	}
}

void HVAppDelegate::performRapidConvert(UInt64, const QStringList&, const QStringList&, const CString&, const CData&) {}

SessionWindowController* HVAppDelegate::createAudioConvertWindowControllerWithFileOrNil(const CFileX*) {
	return nullptr;
}

void HVAppDelegate::registerServicesProvider() {}

UInt64 HVAppDelegate::showTextDisplayWindow(const QString& interfaceFileName, const CString& resourceName) {
	CApplication* application = CApplication::getApplication();
	QString path =
	    (application != nullptr) ? sQString(application->getResourceFile(resourceName).getPath()) : QString();
	return TextDisplayWindowController::showTextDisplayWindowControllerWithWindowNibName(interfaceFileName, path);
}

void HVAppDelegate::exitProcess(int status) {
	std::exit(status);
}

void HVAppDelegate::finishTermination() {
	// The quit has been decided (every session saved, reviewed or
	// discarded): the event loop ends now. QCoreApplication::quit would first
	// send every window a close request, and each session window with
	// changes would ask about them again.
	QCoreApplication::exit(0);
}
