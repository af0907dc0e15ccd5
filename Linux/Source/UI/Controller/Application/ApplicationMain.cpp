#include "ApplicationMain.h"
#include "QtStrings.h"

#include "ApplicationActivation.h"
#include "CApplication.h"
#include "CColorRegistry.h"
#include "CCommandLineRequest.h"
#include "CHVApplication.h"
#include "CLogFile.h"
#include "CPreferences.h"
#include "CQtClipboardProvider.h"
#include "CView.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MainLoop.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PictureEncoder.h"
#include "PlatformAudioCodecRegistrations.h"
#include "PresetsUIServices.h"
#include "ProcessSettingsOptionWindows.h"
#include "ProgramStartUp.h"
#include "RequestReceiver.h"
#include "SessionWindowController.h"

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

bool sIsSet(const char* name) {
	const char* value = std::getenv(name);
	return (value != nullptr) && (*value != 0);
}

std::string sCurrentFolder() {
	std::vector<char> buffer(4096);
	while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
		if ((errno != ERANGE) || (buffer.size() > (1u << 20)))
			return std::string();
		buffer.resize(buffer.size() * 2);
	}
	return std::string(buffer.data());
}

} // namespace

SCommandLineStart sStartFromCommandLine(const std::vector<std::string>& arguments, const std::string& currentFolder,
                                        const std::string& channelFolder) {
	SCommandLineStart start;
	SCommandLine line = CCommandLineRequest::parse(arguments, currentFolder);
	switch (line.mAction) {
	case SCommandLine::kActionHelp:
		start.mExit = true;
		start.mOutput = CCommandLineRequest::getUsage();
		return start;
	case SCommandLine::kActionUsageError:
		start.mExit = true;
		start.mExitStatus = 2;
		start.mErrorOutput = "orvalis: " + line.mError + "\nTry \"orvalis --help\".\n";
		return start;
	case SCommandLine::kActionRequest:
		start.mRequest = line.mRequest;
		if (!line.mSettingsPath.empty()) {
			CData settings;
			std::string error;
			if (!CCommandLineRequest::readSettingsFile(line.mSettingsPath, settings, error)) {
				start.mExit = true;
				start.mExitStatus = 1;
				start.mErrorOutput = "orvalis: " + error + "\n";
				return start;
			}
			start.mRequest->mParameterData = settings;
		}
		break;
	case SCommandLine::kActionStart:
		break;
	}

	auto channel = std::make_unique<CRequestChannel>(channelFolder);
	switch (channel->getState()) {
	case CRequestChannel::kStateOwner:
		start.mChannel = std::move(channel);
		break;
	case CRequestChannel::kStateOwnedElsewhere: {
		channel.reset();
		// A plain start asks the running instance to show itself.
		SRequestMessage request = start.mRequest.value_or(SRequestMessage());
		std::string error;
		start.mExit = true;
		if (!CRequestChannel::sendRequest(channelFolder, CRequestMessage::write(request), error)) {
			start.mExitStatus = 1;
			start.mErrorOutput = "orvalis: the running instance did not take the request: " + error + "\n";
		}
		break;
	}
	case CRequestChannel::kStateUnavailable:
		// This instance runs on alone; later ones cannot reach it.
		start.mErrorOutput =
		    "orvalis: requests of other orvalis commands cannot reach this instance: " + channel->getError() + "\n";
		break;
	}
	return start;
}

void sRegisterInterfaceServices() {
	sRegisterView();
	sRegisterPictureEncoder();
	sRegisterPresetsUIServices();
	sRegisterProcessSettingsOptionWindows();
	CQtClipboardProvider::install();
	installApplicationActivateProc();
}

bool sHasDisplay() {
	return sIsSet("QT_QPA_PLATFORM") || sIsSet("DISPLAY") || sIsSet("WAYLAND_DISPLAY");
}

int sApplicationMain(int argc, char** argv) {
	SCommandLineStart start = sStartFromCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc),
	                                                sCurrentFolder(), CRequestChannel::getDefaultFolder());
	std::fputs(start.mOutput.c_str(), stdout);
	std::fputs(start.mErrorOutput.c_str(), stderr);
	if (start.mExit)
		return start.mExitStatus;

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

	// The command line is the program's own (above): Qt reads none of it, so
	// that a file name is never taken for one of Qt's options.
	int qtArgumentCount = std::min(argc, 1);
	QApplication application(qtArgumentCount, argv);
	CApplication* shared = CApplication::getApplication();
	QApplication::setApplicationDisplayName(sQString(shared->getName()));
	sRegisterInterfaceServices();

	// The launch, in its fixed order (OVAppDelegate). The registry and the
	// delegate's windows are made after the application and destroyed before
	// it, as every widget must.
	CColorRegistry colorRegistry;
	int status = 0;
	{
		OVAppDelegate delegate(colorRegistry);
		delegate.applicationWillFinishLaunching();
		// From here on requests are held until start-up is complete: the
		// command line's own, and those that later orvalis commands hand over.
		std::unique_ptr<RequestReceiver> receiver;
		if (start.mChannel != nullptr)
			receiver = std::make_unique<RequestReceiver>(std::move(start.mChannel), delegate);
		if (start.mRequest)
			RequestReceiver::deliver(*start.mRequest, delegate);
		delegate.applicationDidFinishLaunching();
		// A logout, a shutdown or a kill ends the program as a stopped run
		// ends: no unfinished output is left behind, then the process ends
		// by the signal, so that whoever sent it sees it.
		Platform::MainLoop::setTerminationHandler([&delegate](int signal) {
			delegate.stopAllRunningWork();
			// A stopped rapid convert removes its unfinished outputs as its
			// controller goes, which was only scheduled.
			QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
			sLogMessage(CString("Application - ended by signal ") + CString(SInt32(signal)) +
			            CString("; the conversions running were stopped"));
			// Ending by the signal skips what exit does: a window's frame
			// still waiting for the end of a drag, and changes still waiting
			// for the end of a turn, are written now.
			for (SessionWindowController* controller : delegate.sessionWindowControllers())
				controller->storeChangedFrame();
			(void)CPreferences::synchronizeQueuedWrites();
			Platform::MainLoop::endBySignal(signal);
		});
		// A start that left no session window (a rapid convert, or a session
		// document that could not be read) shows the log window, so that the
		// program never runs on without a window of its own.
		if (delegate.sessionWindowControllers().empty() && (delegate.logWindowController() != nullptr))
			delegate.logWindowController()->showWindow();
		status = application.exec();
		Platform::MainLoop::setTerminationHandler({});
	}

	HVWindow::setColorRegistry(nullptr);
	HVPanel::setColorRegistry(nullptr);
	return status;
}
