#include "HVWindowController.h"

#include "CLogFile.h"
#include "HVWindow.h"
#include "WindowMapRequest.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <vector>

namespace {

// The modal runs in progress, innermost last.
std::vector<QEventLoop*>& sModalLoops() {
	static std::vector<QEventLoop*> sLoops;
	return sLoops;
}

// How often a modal run looks whether a window manager lost its window, and
// how many looks in a row may find it lost (each asking the window system
// again to show it) before the run gives up: ten seconds.
constexpr int kLostCheckMilliseconds = 500;
constexpr int kLostChecksLimit = 20;

} // namespace

HVWindowController::HVWindowController(HVWindow* window) : mWindow(window) {
	if (window != nullptr)
		window->setWindowController(this);
}

HVWindowController::~HVWindowController() {
	delete mWindow;
}

HVWindow* HVWindowController::window() const {
	return mWindow;
}

std::optional<bool> HVWindowController::validateMenuItem(QAction*) {
	return std::nullopt;
}

void HVWindowController::setOKButton(QAbstractButton* button) {
	QObject::connect(button, &QAbstractButton::clicked, this, [this]() { confirmModal(); });
}

void HVWindowController::setCancelButton(QAbstractButton* button) {
	QObject::connect(button, &QAbstractButton::clicked, this, [this]() { cancelModal(); });
}

void HVWindowController::confirmModal() {
	stopModalWithCode(0);
}

void HVWindowController::cancelModal() {
	stopModalWithCode(1);
}

void HVWindowController::stopModalWithCode(int code) {
	if (!sModalLoops().empty())
		sModalLoops().back()->exit(code);
}

void HVWindowController::showWindow() {
	if (mWindow != nullptr)
		mWindow->show();
}

int HVWindowController::runModalAndReturnClickedButtonTag() {
	if (mWindow == nullptr)
		return 1;

	QScreen* screen = mWindow->screen() != nullptr ? mWindow->screen() : QGuiApplication::primaryScreen();
	if (screen != nullptr) {
		QRect frame = mWindow->frameGeometry();
		frame.moveCenter(screen->availableGeometry().center());
		mWindow->move(frame.topLeft());
	}
	// Qt makes a window modal only as it shows it. A window that shows
	// already is not hidden and shown again for that: hiding a window whose
	// map is still on its way to the window manager and mapping it again at
	// once lets the manager withdraw it after the second map, and the run
	// then blocked every window behind a window that never showed.
	if (!mWindow->isVisible())
		mWindow->setWindowModality(Qt::ApplicationModal);
	showWindow();

	QEventLoop loop;
	sModalLoops().push_back(&loop);
	mIsRunningModal = true;
	QTimer lostCheck;
	int lostChecks = 0;
	QObject::connect(&lostCheck, &QTimer::timeout, &loop, [this, &loop, &lostChecks]() {
		if ((mWindow == nullptr) || !isWindowLost(*mWindow)) {
			lostChecks = 0;
			return;
		}
		if (++lostChecks > kLostChecksLimit) {
			sLogError(CString("HVWindowController - the window system did not show the window \"") +
			          CString(mWindow->windowTitle().toUtf8().constData()) +
			          CString("\" of a modal run; the run ends as Cancel"));
			loop.exit(1);
			return;
		}
		(void)requestWindowMap(*mWindow);
	});
	lostCheck.start(kLostCheckMilliseconds);
	int code = loop.exec();
	lostCheck.stop();
	mIsRunningModal = false;
	sModalLoops().pop_back();

	if (mWindow != nullptr) {
		mWindow->close();
		mWindow->setWindowModality(Qt::NonModal);
	}
	return code;
}

void HVWindowController::windowWillClose() {
	if (mIsRunningModal)
		cancelModal();
}
