#include "HVWindowController.h"

#include "CLogFile.h"
#include "HVWindow.h"
#include "WindowMapRequest.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace {

// The modal runs in progress, innermost last.
std::vector<QEventLoop*>& sModalLoops() {
	static std::vector<QEventLoop*> sLoops;
	return sLoops;
}

// How often a modal run looks whether the window system shows its window,
// and how many looks in a row may find it not shown (each asking again)
// before the run gives up: ten seconds.
constexpr int kShownCheckMilliseconds = 500;
constexpr int kNotShownChecksLimit = 20;

// Whether the window system shows the window, or keeps it minimized (a
// window the user minimized is not asked back).
bool sIsShownOrMinimized(QWidget& window) {
	const QWindow* handle = window.windowHandle();
	return (handle == nullptr) || handle->isExposed() || window.isMinimized();
}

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
	QTimer shownCheck;
	int notShownChecks = 0;
	QObject::connect(&shownCheck, &QTimer::timeout, &loop, [this, &loop, &notShownChecks]() {
		if ((mWindow == nullptr) || !mWindow->isVisible() || sIsShownOrMinimized(*mWindow)) {
			notShownChecks = 0;
			return;
		}
		if (++notShownChecks > kNotShownChecksLimit) {
			sLogError(CString("HVWindowController - the window system did not show the window \"") +
			          CString(mWindow->windowTitle().toUtf8().constData()) +
			          CString("\" of a modal run; the run ends as Cancel"));
			loop.exit(1);
			return;
		}
		(void)requestWindowMap(*mWindow);
	});
	shownCheck.start(kShownCheckMilliseconds);
	int code = loop.exec();
	shownCheck.stop();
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
