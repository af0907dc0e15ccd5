#include "ApplicationActivation.h"

#include "CApplication.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Bits of the options (CApplication::activate).
constexpr UInt32 kActivateFrontmostWindowOnly = 1;
constexpr UInt32 kActivateLeavingItToTheDesktop = 2;

// How long the desktop has to hand the focus over before the window asks for
// attention instead.
constexpr int kFocusGrantWaitMilliseconds = 1000;

// Follows the window that was active last: when another program is active,
// the program has no active window to bring back.
class SActiveWindowFollower : public QObject {
public:
	bool eventFilter(QObject* watched, QEvent* event) override {
		if (event->type() == QEvent::WindowActivate) {
			auto* widget = qobject_cast<QWidget*>(watched);
			if ((widget != nullptr) && widget->isWindow())
				mLastActiveWindow = widget;
		}
		return false;
	}

	QPointer<QWidget> mLastActiveWindow;
};

SActiveWindowFollower* sFollower = nullptr;

// A window the user works in: shown, and no menu, tool tip or splash screen.
bool sIsBroughtForward(const QWidget* widget) {
	if ((widget == nullptr) || !widget->isWindow() || !widget->isVisible())
		return false;
	Qt::WindowType type = widget->windowType();
	return (type == Qt::Window) || (type == Qt::Dialog) || (type == Qt::Sheet) || (type == Qt::Tool);
}

void sRaise(QWidget* window) {
	if (window->isMinimized())
		window->showNormal();
	window->raise();
}

} // namespace

void installApplicationActivateProc() {
	if ((sFollower != nullptr) || (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr))
		return;
	sFollower = new SActiveWindowFollower;
	sFollower->setParent(QCoreApplication::instance());
	QCoreApplication::instance()->installEventFilter(sFollower);
	QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
		sFollower = nullptr;
		CApplication::setActivateProc(nullptr);
	});
	CApplication::setActivateProc(sActivateApplication);
}

QWidget* sFrontmostApplicationWindow() {
	if (QWidget* active = QApplication::activeWindow(); sIsBroughtForward(active))
		return active;
	if ((sFollower != nullptr) && sIsBroughtForward(sFollower->mLastActiveWindow))
		return sFollower->mLastActiveWindow;
	for (QWidget* window : QApplication::topLevelWidgets())
		if (sIsBroughtForward(window))
			return window;
	return nullptr;
}

SInt32 sActivateApplication(UInt32 options) {
	auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
	if (application == nullptr)
		return -1;
	QWidget* front = sFrontmostApplicationWindow();
	if (front == nullptr)
		return -1;
	if ((options & kActivateFrontmostWindowOnly) == 0)
		for (QWidget* window : QApplication::topLevelWidgets())
			if ((window != front) && sIsBroughtForward(window))
				sRaise(window);
	bool programIsActive = (QApplication::activeWindow() != nullptr);
	if (((options & kActivateLeavingItToTheDesktop) == 0) || programIsActive) {
		sRaise(front);
		// Qt sends the window system's own activation request.
		front->activateWindow();
	}
	// A desktop that keeps the focus where it is (focus-stealing prevention)
	// is asked to draw the user's attention to the window instead.
	QPointer<QWidget> window(front);
	QTimer::singleShot(kFocusGrantWaitMilliseconds, application, [window] {
		if ((window != nullptr) && window->isVisible() && (QApplication::activeWindow() == nullptr))
			QApplication::alert(window);
	});
	return 0;
}
