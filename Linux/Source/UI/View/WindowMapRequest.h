// Finding and mending a window that a window manager lost: the program shows
// it (Qt counts it as visible), but the window system does not, and no window
// manager keeps it either. That comes about when a window manager withdraws a
// window while the program's show is still on its way to it; showing it
// again through Qt does nothing, as Qt counts it as shown already.
#pragma once

class QWidget;

// Whether the window is lost: on X11, the window system does not show it and
// it carries no window manager state (WM_STATE absent or Withdrawn). A window
// that a window manager keeps unshown (minimized, or on another desktop) is
// not lost. False on other window systems, which cannot tell.
bool isWindowLost(QWidget& window);

// Sends the window system a new map request for the window's native window
// (a window manager then frames and shows it; a window that shows already is
// left as it is). False when there is no native window or the window system
// is not X11, which has no such request: nothing was sent.
bool requestWindowMap(QWidget& window);
