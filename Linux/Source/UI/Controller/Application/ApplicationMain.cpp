#include "ApplicationMain.h"

#include "CApplication.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CHVApplication.h"
#include "CQtClipboardProvider.h"
#include "CView.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MediaEngineStartUp.h"
#include "PictureEncoder.h"
#include "PlatformAudioCodecRegistrations.h"
#include "ProgramStartUp.h"
#include "SplashScreenWindowController.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool sIsSet(const char* name) {
	const char* value = std::getenv(name);
	return (value != nullptr) && (*value != 0);
}

QString sQString(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

// How long the splash screen of a plain start stays up, in seconds.
constexpr Float64 kSplashScreenMinimumDisplayTime = 3.0;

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
	// application object (which installs the warning and error procs).
	sRegisterPlatformAudioCodecs();
	sMakeSharedApplication();

	sOpenDefaultLogFile();
	sWriteStartUpReport();

	QApplication application(argc, argv);
	CApplication* shared = CApplication::getApplication();
	QApplication::setApplicationDisplayName(sQString(shared->getName()));
	sRegisterView();
	sRegisterPictureEncoder();
	CQtClipboardProvider::install();

	// The share of the launch that exists so far: the window background, the
	// log window, the media engine's start-up and the splash screen. Made
	// after the application and destroyed before it, as every widget must.
	CColorRegistry colorRegistry;
	colorRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
	                       CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	HVWindow::setColorRegistry(&colorRegistry);
	HVPanel::setColorRegistry(&colorRegistry);
	auto logWindowController = std::make_unique<LogWindowController>();

	sStartMediaEngine();

	{
		std::unique_ptr<SplashScreenWindowController> splash =
		    SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName(
		        QStringLiteral("SplashScreenWindow"));
		splash->setMinimumDisplayTime(kSplashScreenMinimumDisplayTime);
		splash->setCopyrightText(sQString(shared->getCopyright()));
		splash->setVersionText(sQString(CApplication::getVersionString().mText));
		splash->show();
		splash->runModal();
	}

	// Until the session windows exist, the log window is the program's one
	// window; closing it ends the program.
	logWindowController->showWindow();
	int status = application.exec();

	logWindowController.reset();
	HVWindow::setColorRegistry(nullptr);
	HVPanel::setColorRegistry(nullptr);
	return status;
}
