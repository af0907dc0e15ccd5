// Bringing the program to the front on the desktop: the proc behind
// CApplication::activate. It raises the program's windows and asks the
// window system to make the frontmost one the active window (Qt's window
// activation: on X11 the _NET_ACTIVE_WINDOW request). A desktop that refuses
// to hand the focus over (its focus-stealing prevention) gets the window's
// request for attention instead.
#pragma once

#include "PlatformDefinitions.h"

class QWidget;

// Registers the proc with CApplication and starts following which of the
// program's windows was active last. Needs the QApplication; at most once a
// process.
void installApplicationActivateProc();

// The proc: options as CApplication::activate takes them. 0 when a window was
// brought forward, -1 when the program shows no window (or there is no
// QApplication).
SInt32 sActivateApplication(UInt32 options);

// The window that activation brings forward: the active window, else the one
// active last that is still shown, else any shown window; null when none is
// shown.
QWidget* sFrontmostApplicationWindow();
