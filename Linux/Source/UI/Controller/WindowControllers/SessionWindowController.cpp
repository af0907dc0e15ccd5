#include "SessionWindowController.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CFileX.h"
#include "CSession.h"
#include "CURLX.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "MenuItemAdditions.h"
#include "PanelFolders.h"
#include "PointerButtons.h"
#include "SessionWindowResources.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

const QString kStringsTable = QStringLiteral("SessionWindow");
// The largest coordinate or size taken from the frame preferences.
constexpr Float32 kMaximumFrameValue = 100000.0f;
// The answers of the save question, in the order of its buttons.
constexpr SInt32 kSaveAnswer = kAlertFirstButtonReturn;
constexpr SInt32 kCancelAnswer = kAlertFirstButtonReturn + 1;
constexpr SInt32 kDontSaveAnswer = kAlertFirstButtonReturn + 2;
// How often a window whose frame a drag changes asks whether the user has
// let go, in milliseconds.
constexpr int kLetGoPollInterval = 100;

// A stored value that is no number, or beyond any desktop (the file may
// have been edited), counts as unset.
bool sIsUsableFrameValue(Float32 value) {
	return std::isfinite(value) && (std::fabs(value) <= kMaximumFrameValue);
}

CFileX sFileAtPath(const QString& path) {
	return CFileX(CURLX(sCString(path), false, 0));
}

// The action a menu item sends, as the menu additions keep it.
QByteArray sItemAction(const QAction& item) {
	return item.property("orvalisAction").toByteArray();
}

// Forwards the session's events to the controller while it lives.
class SSessionWindowEventReceiver : public CEventReceiver {
public:
	explicit SSessionWindowEventReceiver(SessionWindowController* controller) : mController(controller) {}

	UInt64 handleEvent(CEvent* event) override { return mController->handleEvent(event); }

private:
	SessionWindowController* mController;
};

} // namespace

const QByteArray SessionWindowController::kCloseWindowAction("closeWindow");
const QByteArray SessionWindowController::kSaveSessionAction("saveSession");
const QByteArray SessionWindowController::kSaveSessionAsAction("saveSessionAs");

struct SessionWindowControllerInternals {
	std::shared_ptr<SSessionWindowEventReceiver> mReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;
	std::unique_ptr<CSession> mSession;
	SessionWindowControllerDelegate* mDelegate = nullptr;

	SFloat32Pref mWindowXPref{nullptr, 0.0f};
	SFloat32Pref mWindowYPref{nullptr, 0.0f};
	SFloat32Pref mWindowWidthPref{nullptr, 0.0f};
	SFloat32Pref mWindowHeightPref{nullptr, 0.0f};

	// Set once showWindow has placed the window: only moves and resizes
	// after that are the user's and get stored.
	bool mFrameRestored = false;
	// The window moved, or was resized, since its frame was last stored.
	bool mMovedSinceStored = false;
	bool mResizedSinceStored = false;
	// Runs while the frame changed under a pointer button held down: asks
	// whether the user has let go.
	QTimer* mLetGoTimer = nullptr;
	// Set by doClose, so that its own close passes the close box's question.
	bool mIsClosing = false;
	// The save question or its save panel is up; its answer ends the close.
	bool mIsAskingToSave = false;
	// The question whether to stop the running work is up.
	bool mIsAskingToStop = false;
};

SessionWindowController::SessionWindowController(HVWindow* window, CSession* session,
                                                 UInt64& outReadSessionFromFileError, const SFloat32Pref& windowXPref,
                                                 const SFloat32Pref& windowYPref, const SFloat32Pref& windowWidthPref,
                                                 const SFloat32Pref& windowHeightPref)
    : HVWindowController(window), mInternals(new SessionWindowControllerInternals) {
	sRegisterSessionWindowResources();
	mInternals->mReceiver = std::make_shared<SSessionWindowEventReceiver>(this);
	mInternals->mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mInternals->mReceiver);
	mInternals->mSession.reset(session);
	if (session != nullptr)
		session->setListener(mInternals->mEventHandlerBridge.get());

	outReadSessionFromFileError = 0;
	if ((session != nullptr) && session->getFile().exists())
		outReadSessionFromFileError = session->readFromFile();

	mInternals->mWindowXPref = windowXPref;
	mInternals->mWindowYPref = windowYPref;
	mInternals->mWindowWidthPref = windowWidthPref;
	mInternals->mWindowHeightPref = windowHeightPref;

	mInternals->mLetGoTimer = new QTimer(this);
	mInternals->mLetGoTimer->setInterval(kLetGoPollInterval);
	connect(mInternals->mLetGoTimer, &QTimer::timeout, this, [this] {
		if (!isPointerButtonDown())
			storeChangedFrame();
	});

	if (window != nullptr)
		window->installEventFilter(this);
	updateWindowTitle();
}

SessionWindowController::~SessionWindowController() {
	// A frame changed by a drag that has not ended yet is not lost.
	storeChangedFrame();
	if (window() != nullptr)
		window()->removeEventFilter(this);
	// The bridge first: the session may send while it is torn down, and the
	// controller no longer answers then.
	mInternals->mReceiver.reset();
	if (mInternals->mSession != nullptr)
		mInternals->mSession->setListener(nullptr);
	mInternals->mEventHandlerBridge.reset();
	mInternals->mSession.reset();
	delete mInternals;
}

CEventHandlerBridge* SessionWindowController::eventHandlerBridge() const {
	return mInternals->mEventHandlerBridge.get();
}

CSession* SessionWindowController::session() const {
	return mInternals->mSession.get();
}

SessionWindowControllerDelegate* SessionWindowController::delegate() const {
	return mInternals->mDelegate;
}

void SessionWindowController::setDelegate(SessionWindowControllerDelegate* delegate) {
	mInternals->mDelegate = delegate;
}

QRect SessionWindowController::restoredFrame(const QRect& interfaceFrame, const QList<QRect>& screenFrames) const {
	QRect frame = interfaceFrame;

	auto usable = sIsUsableFrameValue;

	Float32 x = CPreferences::getFloat32(mInternals->mWindowXPref);
	if (usable(x))
		frame.moveLeft(int(std::lround(x)));
	Float32 y = CPreferences::getFloat32(mInternals->mWindowYPref);
	if (usable(y))
		frame.moveTop(int(std::lround(y)));

	// Never smaller than the interface file makes the window.
	Float32 width = CPreferences::getFloat32(mInternals->mWindowWidthPref);
	if (usable(width) && (width >= Float32(frame.width())))
		frame.setWidth(int(std::lround(width)));
	Float32 height = CPreferences::getFloat32(mInternals->mWindowHeightPref);
	if (usable(height) && (height >= Float32(frame.height())))
		frame.setHeight(int(std::lround(height)));

	// The y value counts from the top edge of the screen that holds the
	// point; this holds for the interface file's y too. On no screen it is
	// used as it is.
	for (const QRect& screenFrame : screenFrames) {
		if (screenFrame.contains(frame.topLeft())) {
			frame.moveTop(screenFrame.top() + frame.top());
			break;
		}
	}
	return frame;
}

void SessionWindowController::showWindow() {
	HVWindow* theWindow = window();
	if (theWindow != nullptr) {
		QList<QRect> screenFrames;
		for (QScreen* screen : QGuiApplication::screens())
			screenFrames.append(screen->geometry());
		QRect frame = restoredFrame(theWindow->geometry(), screenFrames);
		// A stored place is brought back wholly onto a screen (the screens
		// may have changed since); a window never placed opens in the middle
		// of the screen with the pointer. Either way the window manager
		// places the frame, title bar included.
		if (sIsUsableFrameValue(CPreferences::getFloat32(mInternals->mWindowXPref)) ||
		    sIsUsableFrameValue(CPreferences::getFloat32(mInternals->mWindowYPref))) {
			placeWindowFrame(*theWindow, frame.topLeft(), frame.size());
		} else {
			theWindow->resize(frame.size());
			centerWindowOnScreenWithPointer(*theWindow);
		}
	}
	if (mInternals->mDelegate != nullptr)
		mInternals->mDelegate->sessionWindowControllerAdjustWindowOriginIfNecessary(*this);
	finalizeSubviewSetup();
	mInternals->mFrameRestored = true;
	if (theWindow != nullptr) {
		theWindow->show();
		theWindow->raise();
		theWindow->activateWindow();
		keepFrameOnScreenOnceFramed(*theWindow);
	}
}

void SessionWindowController::windowFrameDidChange(bool moved, bool resized) {
	mInternals->mMovedSinceStored = mInternals->mMovedSinceStored || moved;
	mInternals->mResizedSinceStored = mInternals->mResizedSinceStored || resized;
	// A window manager moving or resizing the window by its frame reports
	// each step of the drag and nothing of its end: stored at each step,
	// the frame rewrote the preferences file at each. While a button is
	// held the frame waits, and is stored once the user lets go.
	if (isPointerButtonDown()) {
		if (!mInternals->mLetGoTimer->isActive())
			mInternals->mLetGoTimer->start();
		return;
	}
	storeChangedFrame();
}

void SessionWindowController::storeChangedFrame() {
	mInternals->mLetGoTimer->stop();
	if (window() == nullptr)
		return;
	if (mInternals->mMovedSinceStored)
		windowDidMove();
	if (mInternals->mResizedSinceStored)
		windowDidResize();
	mInternals->mMovedSinceStored = false;
	mInternals->mResizedSinceStored = false;
}

void SessionWindowController::windowDidResize() {
	QRect frame = window()->geometry();
	(void)CPreferences::set(mInternals->mWindowWidthPref, Float32(frame.width()));
	(void)CPreferences::set(mInternals->mWindowHeightPref, Float32(frame.height()));
}

void SessionWindowController::windowDidMove() {
	// The frame's corner, title bar included, where showWindow places it.
	QRect frame = window()->frameGeometry();
	QScreen* screen = window()->screen();
	int screenTop = (screen != nullptr) ? screen->geometry().top() : 0;
	(void)CPreferences::set(mInternals->mWindowXPref, Float32(frame.left()));
	(void)CPreferences::set(mInternals->mWindowYPref, Float32(frame.top() - screenTop));
}

bool SessionWindowController::eventFilter(QObject* watched, QEvent* event) {
	if ((watched != window()) || (window() == nullptr))
		return HVWindowController::eventFilter(watched, event);
	switch (event->type()) {
	case QEvent::Close:
		if (mInternals->mIsClosing)
			break;
		// The close box asks as the close menu item does; only doClose
		// closes the window, on the next turn of the event loop, since a
		// window cannot be closed from inside its own close.
		event->ignore();
		QMetaObject::invokeMethod(this, &SessionWindowController::closeWindow, Qt::QueuedConnection);
		return true;
	case QEvent::Move:
		if (mInternals->mFrameRestored)
			windowFrameDidChange(true, false);
		break;
	case QEvent::Resize:
		if (mInternals->mFrameRestored)
			windowFrameDidChange(false, true);
		break;
	default:
		break;
	}
	return HVWindowController::eventFilter(watched, event);
}

void SessionWindowController::updateWindowTitle() {
	HVWindow* theWindow = window();
	CSession* theSession = session();
	if ((theWindow == nullptr) || (theSession == nullptr))
		return;
	// "[*]" is where the edited mark shows.
	theWindow->setWindowTitle(sQString(theSession->getDisplayName()) + QStringLiteral("[*]"));
	const CFileX& file = theSession->getFile();
	theWindow->setWindowFilePath(file.exists() ? sQString(file.getPath()) : QString());
}

UInt64 SessionWindowController::handleEvent(CEvent* event) {
	if ((event != nullptr) &&
	    (event->getID() == sMakeEventID(kEventClassCustom, CSession::kNeedsSaveChangedEventKind))) {
		UInt64 needsSave =
		    event->getParameter(CSession::kNeedsSaveParameter, kEventParameterTypeUInt32, sizeof(UInt32));
		if (window() != nullptr)
			window()->setWindowModified(needsSave == 1);
		return 0;
	}
	return kEventNotHandledError;
}

bool SessionWindowController::needToSaveSession() {
	return (session() != nullptr) && session()->needsSave();
}

std::optional<bool> SessionWindowController::validateMenuItem(QAction* item) {
	if (item == nullptr)
		return false;
	QByteArray action = sItemAction(*item);
	// Only the actions the controller has: invokable methods of its class.
	bool responds = !action.isEmpty() && ((metaObject()->indexOfMethod(action + "()") >= 0) ||
	                                      (metaObject()->indexOfMethod(action + "(QAction*)") >= 0));
	if (!responds)
		return false;
	return isActionEnabled(action, item);
}

bool SessionWindowController::isActionEnabled(const QByteArray& action, QAction* menuItem) {
	if (action == kCloseWindowAction) {
		// The title only: the key the item shows stays.
		if (menuItem != nullptr)
			setTitle(*menuItem,
			         HVStringsTable::get(kStringsTable).localizedString(QStringLiteral("closeWindowMenuItemTitle")));
		return true;
	}
	if (action == kSaveSessionAction)
		return (session() != nullptr) && session()->needsSave();
	if (action == kSaveSessionAsAction)
		return true;
	return false;
}

void SessionWindowController::updateMenuItem(QAction* menuItem, int) {
	if (menuItem != nullptr)
		menuItem->setEnabled(false);
}

void SessionWindowController::updateMenu(QMenu*, int) {}

QFileDialog* SessionWindowController::savePanel() {
	auto* panel = new QFileDialog(window());
	panel->setAcceptMode(QFileDialog::AcceptSave);
	panel->setFileMode(QFileDialog::AnyFile);
	// The program's own panel, the same on every desktop (and drivable by
	// tests), with its "new folder" button.
	panel->setOption(QFileDialog::DontUseNativeDialog, true);
	panel->setOption(QFileDialog::ShowDirsOnly, false);
	panel->setOption(QFileDialog::ReadOnly, false);
	if (session() != nullptr) {
		// Session documents are what the panel lists and saves.
		const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
		panel->setNameFilter(strings.localizedString(QStringLiteral("savePanelFilterName")) + QStringLiteral(" (*.") +
		                     sQString(session()->getDefaultFileExtension()) + QStringLiteral(")"));
		const CFileX& file = session()->getFile();
		QStringList fallbacks;
		if (file.exists())
			fallbacks.append(QFileInfo(sQString(file.getPath())).absolutePath());
		usePanelFolderForPurpose(*panel, "saveSessionPanelFolder", fallbacks);
		panel->selectFile(sQString(session()->getFileName()));
	}
	return panel;
}

void SessionWindowController::saveSession() {
	if ((session() != nullptr) && session()->getFile().exists())
		(void)saveAndReturnSuccess();
	else
		saveSessionAs();
}

void SessionWindowController::saveSessionAs() {
	if (session() == nullptr)
		return;
	QFileDialog* panel = savePanel();
	panel->setWindowModality(Qt::WindowModal);
	QPointer<SessionWindowController> self(this);
	QObject::connect(panel, &QFileDialog::finished, this, [self, panel](int result) {
		panel->deleteLater();
		if ((self == nullptr) || (result != QDialog::Accepted) || panel->selectedFiles().isEmpty())
			return;
		QString path = panel->selectedFiles().first();
		if (QFileInfo(path).suffix().isEmpty())
			path += QStringLiteral(".") + sQString(self->session()->getDefaultFileExtension());
		self->session()->setFile(sFileAtPath(path));
		if (self->saveAndReturnSuccess())
			self->updateWindowTitle();
	});
	panel->open();
}

void SessionWindowController::closeWindow() {
	// A close asked again while the question is up (the close box, or a quit
	// reviewing the windows) waits for the answer already asked for, which
	// ends in exactly one of the delegate's two calls.
	if (mInternals->mIsAskingToSave || mInternals->mIsAskingToStop)
		return;
	if (isRunningWork()) {
		askToStopRunningWork(QStringLiteral("askStopWorkMessageText"), [this](bool stopped) {
			if (stopped) {
				closeWindow();
				return;
			}
			// The window stays; a quit that was closing the windows is given up.
			if (mInternals->mDelegate != nullptr)
				mInternals->mDelegate->sessionWindowControllerCancelledClose(*this);
		});
		return;
	}
	pauseActivity();
	if (!needToSaveSession()) {
		doClose();
		return;
	}

	QList<SAlertTextReplacement> replacements{{QStringLiteral("<SESSIONNAME>"), sQString(session()->getDisplayName())}};
	QPointer<SessionWindowController> self(this);
	mInternals->mIsAskingToSave = true;
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleWarning, kStringsTable, QStringLiteral("askSaveChangesMessageText"),
	    QStringLiteral("askSaveChangesInfoText"), QStringLiteral("askSaveChangesButtonTitles"), QString(), replacements,
	    window(), [self](SInt32 response, bool) {
		    if (self != nullptr)
			    self->answerSaveChangesQuestion(response);
	    });
}

void SessionWindowController::askToStopRunningWork(const QString& messageTextKey,
                                                   std::function<void(bool stopped)> completion) {
	if (mInternals->mIsAskingToStop)
		return;
	QList<SAlertTextReplacement> replacements{{QStringLiteral("<SESSIONNAME>"), sQString(session()->getDisplayName())}};
	QPointer<SessionWindowController> self(this);
	mInternals->mIsAskingToStop = true;
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleWarning, kStringsTable, messageTextKey, QStringLiteral("askStopWorkInfoText"),
	    QStringLiteral("askStopWorkButtonTitles"), QString(), replacements, window(),
	    [self, completion = std::move(completion)](SInt32 response, bool) {
		    if (self == nullptr)
			    return;
		    self->mInternals->mIsAskingToStop = false;
		    // The work may have ended by itself while the question was up.
		    bool stop = (response == kAlertFirstButtonReturn);
		    if (stop && self->isRunningWork())
			    self->stopRunningWork();
		    if (completion)
			    completion(stop);
	    });
}

bool SessionWindowController::isRunningWork() const {
	return false;
}

void SessionWindowController::stopRunningWork() {}

void SessionWindowController::answerSaveChangesQuestion(SInt32 response) {
	// The save panel keeps the question open until it is answered.
	mInternals->mIsAskingToSave = (response == kSaveAnswer) && !session()->getFile().exists();
	switch (response) {
	case kSaveAnswer:
		if (session()->getFile().exists())
			closeAfterSave(saveAndReturnSuccess());
		else
			saveThroughPanelAndClose();
		break;
	case kCancelAnswer:
		if (mInternals->mDelegate != nullptr)
			mInternals->mDelegate->sessionWindowControllerCancelledClose(*this);
		resumeActivity();
		break;
	case kDontSaveAnswer:
		doClose();
		break;
	default:
		break;
	}
}

void SessionWindowController::saveThroughPanelAndClose() {
	QFileDialog* panel = savePanel();
	panel->setWindowModality(Qt::WindowModal);
	QPointer<SessionWindowController> self(this);
	QObject::connect(panel, &QFileDialog::finished, this, [self, panel](int result) {
		panel->deleteLater();
		if (self == nullptr)
			return;
		self->mInternals->mIsAskingToSave = false;
		if ((result != QDialog::Accepted) || panel->selectedFiles().isEmpty()) {
			if (self->mInternals->mDelegate != nullptr)
				self->mInternals->mDelegate->sessionWindowControllerCancelledClose(*self);
			self->resumeActivity();
			return;
		}
		// The name as typed: the close question adds no extension.
		self->session()->setFile(sFileAtPath(panel->selectedFiles().first()));
		self->closeAfterSave(self->saveAndReturnSuccess());
	});
	panel->open();
}

void SessionWindowController::closeAfterSave(bool success) {
	if (success) {
		doClose();
		return;
	}
	// The window stays open with the session unsaved and its work still
	// paused, so that nothing goes on changing a session that could not be
	// kept; the close is given up as a cancelled one is. The writer has
	// reported why, and this says what became of the close.
	CReportWarningMessage(CString("The session \"") + session()->getDisplayName() +
	                          CString("\" could not be saved; its window stays open"),
	                      CString("closing the session window"));
	if (mInternals->mDelegate != nullptr)
		mInternals->mDelegate->sessionWindowControllerCancelledClose(*this);
}

void SessionWindowController::doClose() {
	// The frame the window closes with, though the user may not have let go
	// of a drag yet.
	storeChangedFrame();
	mInternals->mIsClosing = true;
	if (window() != nullptr)
		window()->close();
	mInternals->mIsClosing = false;
	if (mInternals->mDelegate != nullptr)
		mInternals->mDelegate->sessionWindowControllerClose(*this);
}

bool SessionWindowController::saveAndReturnSuccess() {
	return false;
}

void SessionWindowController::finalizeSubviewSetup() {}

void SessionWindowController::pauseActivity() {}

void SessionWindowController::resumeActivity() {}
