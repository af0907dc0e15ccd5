/*
 * Places windows by their frame corner. Frame margins come from the window itself once framed,
 * else from another framed window of the same type. frameInsideArea clamps a frame into a screen's
 * available area, and placeWindowFrame, centring and cascading all build on it. SFrameWatcher,
 * made by keepFrameOnScreenOnceFramed, waits for the first event after the window gets its real
 * frame, corrects the position once and deletes itself.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QMargins sMarginsOf(const QWidget& window) {
	QRect frame = window.frameGeometry();
	QRect content = window.geometry();
	// A 28-pixel title bar and 1-pixel borders give margins (1, 28, 1, 1).
	return QMargins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
	                frame.bottom() - content.bottom());
}

bool sIsFramed(const QWidget& window) {
	// A window whose frame equals its content, such as an undecorated one, never counts as framed.
	return window.isVisible() && (window.frameGeometry() != window.geometry());
}

QRect sAvailableArea(QScreen* screen) {
	return (screen != nullptr) ? screen->availableGeometry() : QRect();
}

// Watches a shown window until the window manager has framed it, then moves
// it into its screen's available area when the frame does not fit there.
class SFrameWatcher : public QObject {
public:
	explicit SFrameWatcher(QWidget& window) : QObject(&window), mWindow(&window) { window.installEventFilter(this); }

	bool eventFilter(QObject* watched, QEvent* event) override {
		if ((watched != mWindow) || (mWindow == nullptr))
			return false;
		// Any of these may be the first event seen after framing; the correction runs once, then
		// the watcher detaches and deletes itself, and as the window's child it also goes with the
		// window.
		switch (event->type()) {
		case QEvent::Move:
		case QEvent::Resize:
		case QEvent::Show:
		case QEvent::Paint:
		case QEvent::WindowActivate:
			if (sIsFramed(*mWindow)) {
				correct();
				mWindow->removeEventFilter(this);
				deleteLater();
			}
			break;
		default:
			break;
		}
		return false;
	}

private:
	void correct() {
		QRect frame = mWindow->frameGeometry();
		// The screen under the frame's centre, else the pointer's screen.
		QScreen* screen = screenAtPoint(frame.center());
		if (screen == nullptr)
			screen = screenWithPointer();
		QRect area = sAvailableArea(screen);
		if (area.isEmpty() || area.contains(frame))
			return;
		QRect inside = frameInsideArea(frame, area);
		QMargins margins = sMarginsOf(*mWindow);
		// The new content size is the clamped frame less the margins, never below 1x1.
		QSize content = inside.marginsRemoved(margins).size();
		if (content != mWindow->size())
			mWindow->resize(content.expandedTo(QSize(1, 1)));
		mWindow->move(inside.topLeft());
	}

	QPointer<QWidget> mWindow;
};

} // namespace

QScreen* screenWithPointer() {
	QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
	return (screen != nullptr) ? screen : QGuiApplication::primaryScreen();
}

QScreen* screenAtPoint(const QPoint& point) {
	// The first screen, in the application's list order, containing the point.
	for (QScreen* screen : QGuiApplication::screens())
		if (screen->geometry().contains(point))
			return screen;
	return nullptr;
}

QMargins windowFrameMargins(const QWidget& window) {
	// Another framed window of the same type stands in before the window is framed.
	if (sIsFramed(window))
		return sMarginsOf(window);
	// The window manager frames the program's windows alike.
	for (QWidget* other : QApplication::topLevelWidgets())
		if ((other != &window) && (other->windowType() == window.windowType()) && sIsFramed(*other))
			return sMarginsOf(*other);
	return QMargins();
}

QRect frameInsideArea(const QRect& frame, const QRect& area) {
	if (area.isEmpty())
		return frame;
	QRect inside = frame;
	inside.setWidth(std::min(frame.width(), area.width()));
	inside.setHeight(std::min(frame.height(), area.height()));
	// Frame x 1900, width 400 in area (0,0,1920,1080): left is clamped to at most 1919-400+1 =
	// 1520; a frame wider than the area takes its width and starts at its left.
	inside.moveLeft(std::clamp(inside.left(), area.left(), area.right() - inside.width() + 1));
	inside.moveTop(std::clamp(inside.top(), area.top(), area.bottom() - inside.height() + 1));
	return inside;
}

void placeWindowFrame(QWidget& window, const QPoint& framePosition, const QSize& contentSize) {
	QScreen* screen = screenAtPoint(framePosition);
	if (screen == nullptr)
		screen = screenWithPointer();
	QMargins margins = windowFrameMargins(window);
	QRect frame = QRect(framePosition, contentSize).marginsAdded(margins);
	// Moved so the frame, not the content, starts at framePosition.
	frame.moveTopLeft(framePosition);
	QRect inside = frameInsideArea(frame, sAvailableArea(screen));
	// At least 1x1, even when margins exceed the area.
	QSize content = inside.marginsRemoved(margins).size().expandedTo(QSize(1, 1));
	window.resize(content);
	window.move(inside.topLeft());
}

void centerWindowOnScreenWithPointer(QWidget& window) {
	QScreen* screen = screenWithPointer();
	QRect area = sAvailableArea(screen);
	QMargins margins = windowFrameMargins(window);
	QRect frame = QRect(QPoint(0, 0), window.size()).marginsAdded(margins);
	if (!area.isEmpty())
		frame.moveCenter(area.center());
	placeWindowFrame(window, frame.topLeft(), window.size());
}

QPoint cascadedFramePosition(const QWidget& window, const QPoint& fromFramePosition, int step) {
	QScreen* screen = screenAtPoint(fromFramePosition);
	if (screen == nullptr)
		screen = screenWithPointer();
	QRect area = sAvailableArea(screen);
	QMargins margins = windowFrameMargins(window);
	QRect frame = QRect(QPoint(0, 0), window.size()).marginsAdded(margins);
	frame.moveTopLeft(fromFramePosition + QPoint(step, step));
	if (area.isEmpty() || area.contains(frame))
		return frame.topLeft();
	// From (100,100) with step 22 the frame moves to (122,122); if that frame would leave the
	// area, the area's corner is returned instead.
	return area.topLeft();
}

void keepFrameOnScreenOnceFramed(QWidget& window) {
	// Owned by the window as its QObject child; it deletes itself once done.
	new SFrameWatcher(window);
}
