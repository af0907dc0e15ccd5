#include "ApplicationMain.h"
#include "QtStrings.h"

#include "CApplication.h"
#include "CColorRegistry.h"
#include "CHVApplication.h"
#include "CQtClipboardProvider.h"
#include "CView.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PictureEncoder.h"
#include "PlatformAudioCodecRegistrations.h"
#include "PresetsUIServices.h"
#include "ProcessSettingsOptionWindows.h"
#include "ProgramStartUp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool sIsSet(const char* name) {
	const char* value = std::getenv(name);
	return (value != nullptr) && (*value != 0);
}

} // namespace

bool sHasDisplay() {
	return sIsSet("QT_QPA_PLATFORM") || sIsSet("DISPLAY") || sIsSet("WAYLAND_DISPLAY");
}

int sApplicationMain(int argc, char** argv) {
	if (!sHasDisplay()) {
		std::fprintf(stderr,
		             "orvalis: there is no display to show its windows on (neither DISPLAY nor WAYLAND_DISPLAY is "
		             "set).\nStart it from a desktop session, or under a virtual X server: xvfb-run -a %s\n",
		             (argc > 0) ? argv[0] : "orvalis");
		return 1;
	}

	// What registers before anything runs: error texts of the libraries, the
	// codecs and the queued media file types, the application object (which
	// installs the warning and error procs).
	sRegisterPlatformAudioCodecs();
	sRegisterMediaEngine();
	sMakeSharedApplication();

	sOpenDefaultLogFile();
	sWriteStartUpReport();

	QApplication application(argc, argv);
	CApplication* shared = CApplication::getApplication();
	QApplication::setApplicationDisplayName(sQString(shared->getName()));
	sRegisterView();
	sRegisterPictureEncoder();
	sRegisterPresetsUIServices();
	sRegisterProcessSettingsOptionWindows();
	CQtClipboardProvider::install();

	// The launch, in its fixed order (OVAppDelegate). The registry and the
	// delegate's windows are made after the application and destroyed before
	// it, as every widget must.
	CColorRegistry colorRegistry;
	int status = 0;
	{
		OVAppDelegate delegate(colorRegistry);
		delegate.applicationWillFinishLaunching();
		delegate.applicationDidFinishLaunching();
		// Until the convert session window exists, a start without a request
		// opens no session window: the log window is then the program's one
		// window, and closing it ends the program.
		if (delegate.sessionWindowControllers().empty() && (delegate.logWindowController() != nullptr))
			delegate.logWindowController()->showWindow();
		status = application.exec();
	}

	HVWindow::setColorRegistry(nullptr);
	HVPanel::setColorRegistry(nullptr);
	return status;
}
