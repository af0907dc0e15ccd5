// Asking the window system again to show a window that the program shows
// already: for a top-level window whose map a window manager lost (it
// withdrew the window while the program's show was on its way), the program
// still counts it as shown, so showing it again through Qt does nothing.
#pragma once

class QWidget;

// Sends the window system a new map request for the window's native window
// (a window manager then frames and shows it; a window that shows already is
// left as it is). False when there is no native window or the window system
// is not X11, which has no such request: nothing was sent.
bool requestWindowMap(QWidget& window);
