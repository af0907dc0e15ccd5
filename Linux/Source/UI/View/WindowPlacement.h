// Where windows open on the desktop. Positions here are those of a window's
// frame, its title bar and borders included, as the window manager draws
// them: a window is placed with its frame's upper-left corner (QWidget::move,
// which asks the window manager for that corner), never with its content's
// corner alone, which would leave the title bar above the screen.
//
// Before a window manager has framed a window its frame is not known; the
// margins of another framed window of the program stand in for it, and
// keepFrameOnScreenOnceFramed corrects the place once the real frame is
// there.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// The screen that holds the pointer; the primary screen when none does.
// Null only without any screen.
QScreen* screenWithPointer();

// The screen whose area holds the point; null when none does.
QScreen* screenAtPoint(const QPoint& point);

// The frame's margins around the window's content: the real ones once the
// window manager framed it, else those of another visible framed window,
// else none.
QMargins windowFrameMargins(const QWidget& window);

// The frame moved (and, when larger than the area, shrunk) so that it lies
// wholly inside the area.
QRect frameInsideArea(const QRect& frame, const QRect& area);

// Places a window whose content is to have the size: its frame's upper-left
// corner at framePosition, then moved into the available area (without the
// panels and docks) of the screen that holds framePosition, or of the
// screen with the pointer when no screen holds it. The content is made
// smaller only when the frame is larger than that area.
void placeWindowFrame(QWidget& window, const QPoint& framePosition, const QSize& contentSize);

// Places the window, at its current content size, in the middle of the
// available area of the screen with the pointer.
void centerWindowOnScreenWithPointer(QWidget& window);

// The frame position of a window cascaded from another window's frame
// position: one step (in pixels) right and down, or back at the upper-left
// corner of the available area when the window would then leave it.
QPoint cascadedFramePosition(const QWidget& window, const QPoint& fromFramePosition, int step);

// Once the window manager has framed the window (after it is shown), moves
// it wholly into the available area of its screen if its real frame does not
// fit there; once only, so the user's later moves are left alone.
void keepFrameOnScreenOnceFramed(QWidget& window);
