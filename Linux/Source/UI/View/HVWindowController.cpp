#include "HVWindowController.h"

#include "HVWindow.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace {

// The modal runs in progress, innermost last.
std::vector<QEventLoop*>& sModalLoops() {
	static std::vector<QEventLoop*> sLoops;
	return sLoops;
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

int HVWindowController::runModalAndReturnClickedButtonTag() {
	if (mWindow == nullptr)
		return 1;

	QScreen* screen = mWindow->screen() != nullptr ? mWindow->screen() : QGuiApplication::primaryScreen();
	if (screen != nullptr) {
		QRect frame = mWindow->frameGeometry();
		frame.moveCenter(screen->availableGeometry().center());
		mWindow->move(frame.topLeft());
	}
	// The modality of a window that shows already takes effect only when it
	// shows again: hidden first, or the "modal" run would leave every other
	// window usable (and the window unknown as the modal one).
	if (mWindow->isVisible() && (mWindow->windowModality() != Qt::ApplicationModal))
		mWindow->hide();
	mWindow->setWindowModality(Qt::ApplicationModal);
	mWindow->show();

	QEventLoop loop;
	sModalLoops().push_back(&loop);
	mIsRunningModal = true;
	int code = loop.exec();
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
