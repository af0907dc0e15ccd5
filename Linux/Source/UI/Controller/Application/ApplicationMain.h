// The program's main: the application object, the log file with the
// start-up report, then the interface and its launch.
#pragma once

// The process's exit status. Without a display to show windows on, it writes
// why to standard error (naming xvfb-run) and returns 1 before anything else.
int sApplicationMain(int argc, char** argv);

// True when Qt has somewhere to show windows: a platform chosen through
// QT_QPA_PLATFORM, or an X11 or Wayland display.
bool sHasDisplay();
