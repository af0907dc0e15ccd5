// The program's main: the command line (a request handed to the instance
// that already runs, or held for this one), the application object, the log
// file with the start-up report, then the interface and its launch.
#pragma once

#include "CRequestChannel.h"
#include "CRequestMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The process's exit status. Arguments are read first (CCommandLineRequest):
// --help prints the usage; a wrong command line says why on standard error
// and returns 2; a settings file that cannot be used returns 1. When another
// instance of this user runs, the request (for no arguments: to show itself)
// is handed to it and the status is 0, or 1 when it was not taken. Without a
// display to show windows on, it writes why to standard error (naming
// xvfb-run) and returns 1 before anything else.
int sApplicationMain(int argc, char** argv);

// What the interface hands to the engine and the views once the Qt
// application exists and the engine has started, before the launch: the
// view registrations, the picture encoder, the presets' sheets, the
// processing settings' option windows and the system clipboard. (The format
// and codec settings windows join the write types when the launch starts the
// media file registry.) The program's main calls it; a test that
// starts the program as main does calls it too.
void sRegisterInterfaceServices();

// True when Qt has somewhere to show windows: a platform chosen through
// QT_QPA_PLATFORM, or an X11 or Wayland display.
bool sHasDisplay();

// What the command line leads to before any window exists.
struct SCommandLineStart {
	// The process ends now with mExitStatus (help, a wrong command line, a
	// bad settings file, or a request handed to the running instance).
	bool mExit = false;
	int mExitStatus = 0;
	// What to print on standard output and on standard error.
	std::string mOutput;
	std::string mErrorOutput;
	// The request this instance performs once started, when there is one.
	std::optional<SRequestMessage> mRequest;
	// The channel this instance owns, when it could take it.
	std::unique_ptr<CRequestChannel> mChannel;
};

// Reads the arguments (after the program's name) against the current
// folder, and hands the request over through the channel in channelFolder
// when another instance owns it.
SCommandLineStart sStartFromCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder,
                                        const std::string& channelFolder);
