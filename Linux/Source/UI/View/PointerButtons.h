// Whether the user holds a pointer button down, wherever the press went. A
// window manager that moves or resizes a window by its frame takes the press
// and every move until the release for itself: the program only sees its
// window's frame change, step by step, and hears nothing of the release. It
// asks instead whether the button is still held.
#pragma once

// Whether any pointer button is held down now. On X11 the window system is
// asked (one round trip), so that a press on a window manager's frame
// counts; on other window systems, or when the X11 connection does not
// answer, the buttons Qt saw pressed on the program's own windows.
bool isPointerButtonDown();
