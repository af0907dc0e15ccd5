// Requests and their dispatch: every form of the command line performed by a
// program that starts with it and by one that already runs (handed over
// through the per-user channel), seen through a delegate that records the
// windows it is asked for and the rapid converts it is asked to start; the
// sorting of files, folders and session documents; the actions of modifier
// keys and commands; a stranger's request refused.
#include "ApplicationMain.h"
#include "CAudioConvertSession.h"
#include "CColorRegistry.h"
#include "CCommandLineRequest.h"
#include "CFileX.h"
#include "CMediaAssetLibrary.h"
#include "CMetadataRegistry.h"
#include "CPreferences.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PlatformAudioCodecRegistrations.h"
#include "RequestReceiver.h"
#include "SRecordedLog.h"
#include "STextTestSupport.h"
#include "TextDisplayWindowController.h"

#include "../WindowControllers/STestSessionWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace RequestTests {

namespace {

namespace fs = std::filesystem;

std::string sNames(const QStringList& paths) {
	QStringList names;
	for (const QString& path : paths)
		names.append(QFileInfo(path).fileName());
	return names.join(",").toStdString();
}

// Launches without the windows of a real launch, opens real convert
// sessions in small test windows, and records what it is asked.
class SRequestDelegate : public OVAppDelegate {
public:
	explicit SRequestDelegate(CColorRegistry& registry) : OVAppDelegate(registry) {}

	std::vector<std::string> mCalls;

	// The libraries of each session window's convert session, in order: "0,2".
	std::string libraryCounts() const {
		std::string counts;
		for (SessionWindowController* controller : sessionWindowControllers()) {
			auto* session = dynamic_cast<CAudioConvertSession*>(controller->session());
			counts += (counts.empty() ? "" : ",") +
			          (session ? std::to_string(session->getMediaAssetLibraries().getCount()) : std::string("-"));
		}
		return counts;
	}

protected:
	void installInitiateProcessingHandler() override {}
	void startCrashReporter(const CString&) override {}
	void registerServicesProvider() override {}
	void updateOpenRecentSessionsMenu() override {}
	UInt64 showTextDisplayWindow(const QString&, const CString&) override {
		return TextDisplayWindowController::kClickedButtonAccept;
	}
	void startUpMediaFileRegistry() override {}
	void registerMediaInfoMetadata() override {}
	void showSplashScreenWithActions(const std::vector<CThreadX*>&) override {
		mCalls.push_back("splash " + std::to_string(int(splashScreenMinimumDisplayTime())));
	}
	void setupCheckForUpdateWithApplicationName(const CString&) override {}
	std::unique_ptr<HVWindowController> createAboutWindowController() override { return nullptr; }
	void finishTermination() override {}

	SessionWindowController* createAudioConvertWindowControllerWithFileOrNil(const CFileX* file) override {
		mCalls.push_back((file != nullptr) ? "open document " + sUTF8(file->getName()) : "new convert window");
		UInt64 error = 0;
		CAudioConvertSession* session = (file != nullptr) ? new CAudioConvertSession(*file) : new CAudioConvertSession;
		auto controller = std::make_unique<STestSessionWindowController>(session, &error);
		if (error != 0)
			return nullptr;
		SessionWindowController* added = addSessionWindowController(std::move(controller));
		added->showWindow();
		return added;
	}
	void performRapidConvert(UInt64 action, const QStringList& folderPaths, const QStringList& filePaths,
	                         const CString& parameterString, const CData& parameterData) override {
		mCalls.push_back("rapid " + std::to_string(action) + " folders=" + sNames(folderPaths) +
		                 " files=" + sNames(filePaths) + " string=" + sUTF8(parameterString) +
		                 " data=" + std::to_string(parameterData.getLength()));
	}
};

// A folder with a short path for the channel's socket; removed at the end.
class SChannelFolder {
public:
	SChannelFolder() {
		char name[] = "/tmp/ovrq.XXXXXX";
		mBase = ::mkdtemp(name);
	}
	~SChannelFolder() {
		std::error_code error;
		fs::remove_all(mBase, error);
	}
	std::string path() const { return mBase + "/orvalis"; }

private:
	std::string mBase;
};

class RequestTests : public testing::Test {
protected:
	static void SetUpTestSuite() {
		sRegisterPlatformAudioCodecs();
		sRegisterMediaEngine();
	}
	void SetUp() override {
		(void)CPreferences::set(HVAppDelegate::kLicenseAgreementViewedPref, 1);
		SRecordedLog::shared().clear();
		mFolder = sFreshTestFolder();
		// Files the program never reads here: the dispatch looks at names
		// and kinds only.
		sWriteFile(mFolder + "/a.wav", "not audio");
		fs::create_directories(mFolder + "/Folder");
		sWriteFile(mFolder + "/Folder/b.wav", "not audio");
		std::string settings;
		ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
		ASSERT_EQ(sRunTool({"python3", "-c",
		                    "import plistlib, sys; sys.stdout.buffer.write(plistlib.dumps({'rate': 44100}, "
		                    "fmt=plistlib.FMT_BINARY))"},
		                   "", &settings),
		          0);
		sWriteFile(mFolder + "/settings.plist", settings);
		mSettingsSize = settings.size();
	}
	void TearDown() override {
		mReceiver.reset();
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
		CPreferences::setFallbackApplicationID(CString::mEmpty);
		CMetadataRegistry::setMultipleValuesPlaceholder(CMetadataRegistry::mMultipleValuesPlaceholder);
	}

	SRequestDelegate& makeDelegate() {
		mReceiver.reset();
		mDelegate = std::make_unique<SRequestDelegate>(mRegistry);
		return *mDelegate;
	}

	// A program that already runs and owns the channel.
	SRequestDelegate& runningProgram(const std::string& channelFolder) {
		SRequestDelegate& delegate = makeDelegate();
		delegate.applicationWillFinishLaunching();
		delegate.applicationDidFinishLaunching();
		auto channel = std::make_unique<CRequestChannel>(channelFolder);
		EXPECT_EQ(channel->getState(), CRequestChannel::kStateOwner) << channel->getError();
		mReceiver = std::make_unique<RequestReceiver>(std::move(channel), delegate);
		delegate.mCalls.clear();
		SRecordedLog::shared().clear();
		return delegate;
	}

	// Runs the command line of a later orvalis while this program's event
	// loop turns, as two processes would.
	SCommandLineStart forward(const std::vector<std::string>& arguments, const std::string& channelFolder) {
		std::atomic<bool> done = false;
		SCommandLineStart start;
		std::thread sender([&]() {
			start = sStartFromCommandLine(arguments, mFolder, channelFolder);
			done = true;
		});
		// The bound only keeps a broken build from hanging.
		(void)QTest::qWaitFor([&done]() { return done.load(); }, 60000);
		sender.join();
		QCoreApplication::processEvents();
		return start;
	}

	bool logged(const std::string& message) const {
		const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
		return std::find(messages.begin(), messages.end(), message) != messages.end();
	}

	std::string mFolder;
	std::size_t mSettingsSize = 0;
	CColorRegistry mRegistry;
	std::unique_ptr<SRequestDelegate> mDelegate;
	std::unique_ptr<RequestReceiver> mReceiver;
};

struct SCommandCase {
	std::vector<std::string> mArguments;
	// After "HVAppDelegate - performAction: ".
	const char* mLogged;
	// The call that performed it ("rapid ..."), or empty for an import.
	std::string mRapid;
	// The libraries of each session window afterwards, started fresh and
	// already running (where the launch opened an empty window).
	const char* mFreshLibraries;
	const char* mRunningLibraries;
};

std::vector<SCommandCase> sCommandCases(std::size_t settingsSize) {
	const std::string data = " data=" + std::to_string(settingsSize);
	return {
	    {{"a.wav", "Folder"}, "Import to Existing Convert Session", "", "2", "2"},
	    {{"--import", "Folder"}, "Import to Existing Convert Session", "", "1", "1"},
	    {{"--import-new", "a.wav"}, "Import to New Convert Session", "", "1", "0,1"},
	    {{"--rapid-convert", "a.wav", "Folder"},
	     "Rapid Convert use stored settings",
	     "rapid 3 folders=Folder files=a.wav string= data=0",
	     "",
	     "0"},
	    {{"--rapid-convert-show-settings", "a.wav"},
	     "Rapid Convert show settings",
	     "rapid 6 folders= files=a.wav string= data=0",
	     "",
	     "0"},
	    {{"--rapid-convert-use-settings", "settings.plist", "--", "a.wav"},
	     "Rapid Convert use given settings",
	     "rapid 4 folders= files=a.wav string=" + data,
	     "",
	     "0"},
	    {{"--rapid-convert-use-settings", "--", "a.wav"},
	     "Rapid Convert show settings",
	     "rapid 6 folders= files=a.wav string= data=0",
	     "",
	     "0"},
	    {{"--rapid-convert-with-options", "settings.plist", "--", "Folder"},
	     "Rapid Convert use given settings",
	     "rapid 4 folders=Folder files= string=" + data,
	     "",
	     "0"},
	    {{"--rapid-convert-with-options", "--", "Folder"},
	     "Rapid Convert show settings",
	     "rapid 6 folders=Folder files= string= data=0",
	     "",
	     "0"},
	};
}

} // namespace

TEST_F(RequestTests, EachCommandPerformsItsActionInAProgramStartedWithIt) {
	for (const SCommandCase& test : sCommandCases(mSettingsSize)) {
		SCOPED_TRACE(test.mArguments.front());
		SRecordedLog::shared().clear();
		SChannelFolder channelFolder;
		SCommandLineStart start = sStartFromCommandLine(test.mArguments, mFolder, channelFolder.path());
		ASSERT_FALSE(start.mExit) << start.mErrorOutput;
		ASSERT_TRUE(start.mRequest);
		ASSERT_NE(start.mChannel, nullptr);

		// The launch as the program runs it: the request is held until
		// start-up is complete, and then replaces the empty window.
		SRequestDelegate& delegate = makeDelegate();
		delegate.applicationWillFinishLaunching();
		mReceiver = std::make_unique<RequestReceiver>(std::move(start.mChannel), delegate);
		RequestReceiver::deliver(*start.mRequest, delegate);
		EXPECT_TRUE(delegate.mCalls.empty());
		delegate.applicationDidFinishLaunching();

		std::vector<std::string> expected = {"splash 0"};
		if (test.mRapid.empty())
			expected.push_back("new convert window");
		else
			expected.push_back(test.mRapid);
		EXPECT_EQ(delegate.mCalls, expected);
		EXPECT_TRUE(logged(std::string("HVAppDelegate - performAction: ") + test.mLogged));
		EXPECT_EQ(delegate.libraryCounts(), test.mFreshLibraries);
		// A program started only to rapid-convert quits when it is done;
		// one that showed a session window does not.
		EXPECT_EQ(delegate.exitUponCompletionOfRapidConvert(), !test.mRapid.empty());
	}
}

TEST_F(RequestTests, EachCommandOfALaterOrvalisIsPerformedByTheRunningOne) {
	SChannelFolder channelFolder;
	for (const SCommandCase& test : sCommandCases(mSettingsSize)) {
		SCOPED_TRACE(test.mArguments.front());
		SRequestDelegate& delegate = runningProgram(channelFolder.path());
		ASSERT_EQ(delegate.libraryCounts(), "0");

		SCommandLineStart start = forward(test.mArguments, channelFolder.path());
		EXPECT_TRUE(start.mExit);
		EXPECT_EQ(start.mExitStatus, 0);
		EXPECT_EQ(start.mErrorOutput, "");
		EXPECT_EQ(start.mChannel, nullptr);

		std::vector<std::string> expected;
		if (std::string(test.mArguments.front()) == "--import-new")
			expected.push_back("new convert window");
		if (!test.mRapid.empty())
			expected.push_back(test.mRapid);
		EXPECT_EQ(delegate.mCalls, expected);
		EXPECT_TRUE(logged("Request channel - request received"));
		EXPECT_TRUE(logged(std::string("HVAppDelegate - performAction: ") + test.mLogged));
		EXPECT_EQ(delegate.libraryCounts(), test.mRunningLibraries);
	}
}

TEST_F(RequestTests, ARequestFromAnotherUserIsRefusedAndNeverPerformed) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	// Seen from an owner that belongs to another user.
	mReceiver->channel().setExpectedPeerUser(::geteuid() + 1);

	SCommandLineStart start = forward({"--rapid-convert", "a.wav"}, channelFolder.path());
	EXPECT_TRUE(start.mExit);
	EXPECT_EQ(start.mExitStatus, 1);
	EXPECT_EQ(start.mErrorOutput, "orvalis: the running instance did not take the request: the running instance "
	                              "refused the request: requests from another user are refused\n");
	EXPECT_TRUE(delegate.mCalls.empty());
	EXPECT_TRUE(logged("Request channel - refused a request from user " + std::to_string(::geteuid()) +
	                   ": requests are taken from user " + std::to_string(::geteuid() + 1) + " only"));
	EXPECT_FALSE(logged("HVAppDelegate - performAction: Rapid Convert use stored settings"));
}

TEST_F(RequestTests, AMalformedRequestIsRefusedWithItsReason) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	std::atomic<bool> done = false;
	bool sent = true;
	std::string error;
	std::thread sender([&]() {
		sent = CRequestChannel::sendRequest(channelFolder.path(), CData("OVRQ", 4), error);
		done = true;
	});
	(void)QTest::qWaitFor([&done]() { return done.load(); }, 60000);
	sender.join();
	EXPECT_FALSE(sent);
	EXPECT_EQ(error, "the running instance refused the request: the message ends inside its header");
	EXPECT_TRUE(logged("Request channel - refused a request: the message ends inside its header"));
	EXPECT_TRUE(delegate.mCalls.empty());
}

// Three hundred orvalis commands at once (a file manager starts one per
// chosen file) used to lose many of their requests: the socket queued 16
// connections, a sender gave up at once when the queue was full, and the
// receiver refused every connection past 32 it was reading.
TEST_F(RequestTests, ManyLaterOrvalisCommandsAtOnceAreAllPerformed) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	constexpr int kSenders = 300;
	std::atomic<int> done = 0;
	std::atomic<int> taken = 0;
	std::vector<std::string> errors(kSenders);
	std::vector<std::thread> senders;
	for (int index = 0; index < kSenders; index++)
		senders.emplace_back([&, index]() {
			SCommandLineStart start =
			    sStartFromCommandLine({"--rapid-convert", "a.wav"}, mFolder, channelFolder.path());
			if (start.mExit && (start.mExitStatus == 0))
				taken++;
			else
				errors[index] = start.mErrorOutput;
			done++;
		});
	// The bound only keeps a broken build from hanging.
	(void)QTest::qWaitFor([&done]() { return done.load() == kSenders; }, 300000);
	for (std::thread& sender : senders)
		sender.join();
	QCoreApplication::processEvents();
	EXPECT_EQ(taken.load(), kSenders);
	for (const std::string& error : errors)
		if (!error.empty()) {
			ADD_FAILURE() << error;
			break;
		}
	EXPECT_EQ(delegate.mCalls.size(), std::size_t(kSenders));
	const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
	EXPECT_EQ(std::count(messages.begin(), messages.end(), "Request channel - request received"), kSenders);
}

// Connections of the same user that never send anything used to hold the
// receiver's places for good: 32 of them made it refuse every later request.
// Each is now refused and closed when its time runs out, and a request that
// arrives meanwhile waits for a place instead of being refused.
TEST_F(RequestTests, IdleConnectionsAreClosedAndDoNotBlockALaterRequest) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	mReceiver->setConnectionTimeLimit(500);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	std::string socketPath = mReceiver->channel().getSocketPath();
	ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
	std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
	std::vector<int> idle;
	for (int index = 0; index < 40; index++) {
		int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
		ASSERT_GE(descriptor, 0);
		ASSERT_EQ(::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
		idle.push_back(descriptor);
	}
	// The receiver takes what it can of them.
	QCoreApplication::processEvents();

	SCommandLineStart start = forward({"--rapid-convert", "a.wav"}, channelFolder.path());
	EXPECT_TRUE(start.mExit);
	EXPECT_EQ(start.mExitStatus, 0) << start.mErrorOutput;
	EXPECT_EQ(delegate.mCalls, std::vector<std::string>{"rapid 3 folders= files=a.wav string= data=0"});

	// Every idle connection is answered "refused" and closed.
	for (int descriptor : idle) {
		std::string answer;
		char buffer[256];
		bool ended = QTest::qWaitFor(
		    [&]() {
			    pollfd wait{descriptor, POLLIN, 0};
			    if (::poll(&wait, 1, 0) <= 0)
				    return false;
			    ssize_t count = ::read(descriptor, buffer, sizeof(buffer));
			    if (count > 0) {
				    answer.append(buffer, std::size_t(count));
				    return false;
			    }
			    return true;
		    },
		    60000);
		EXPECT_TRUE(ended);
		EXPECT_EQ(answer, std::string("\1no complete request arrived within 500 ms"));
		::close(descriptor);
	}
	EXPECT_TRUE(logged("Request channel - refused a request: no complete request arrived within 500 ms"));
}

TEST_F(RequestTests, APlainStartOfALaterOrvalisShowsTheRunningOne) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	SessionWindowController* window = delegate.sessionWindowControllers().back();
	window->window()->hide();
	SCommandLineStart start = forward({}, channelFolder.path());
	EXPECT_TRUE(start.mExit);
	EXPECT_EQ(start.mExitStatus, 0);
	EXPECT_TRUE(window->window()->isVisible());
	EXPECT_TRUE(delegate.mCalls.empty());

	// With no session window left, a new empty one opens.
	(void)CPreferences::set(CAudioConvertSession::kDisplaySaveAlertPref, 0);
	window->closeWindow();
	QCoreApplication::processEvents();
	ASSERT_TRUE(delegate.sessionWindowControllers().empty());
	start = forward({}, channelFolder.path());
	EXPECT_EQ(start.mExitStatus, 0);
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"new convert window"}));
	(void)CPreferences::remove(CAudioConvertSession::kDisplaySaveAlertPref);
}

TEST_F(RequestTests, TheCommandLineItselfAnswersHelpAndWrongUse) {
	SChannelFolder channelFolder;
	struct SCase {
		std::vector<std::string> mArguments;
		int mStatus;
		std::string mOutput;
		std::string mErrorOutput;
	};
	const SCase cases[] = {
	    {{"--help"}, 0, CCommandLineRequest::getUsage(), ""},
	    {{"--import"}, 2, "", "orvalis: --import names no files\nTry \"orvalis --help\".\n"},
	    {{"--rapid-convert-use-settings", "missing.plist", "--", "a.wav"},
	     1,
	     "",
	     "orvalis: the settings file \"" + mFolder + "/missing.plist\" cannot be used: No such file or directory\n"},
	    {{"--rapid-convert-use-settings", "a.wav", "--", "a.wav"},
	     1,
	     "",
	     "orvalis: the settings file \"" + mFolder + "/a.wav\" cannot be used: it is not a property list"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mArguments.front());
		SCommandLineStart start = sStartFromCommandLine(test.mArguments, mFolder, channelFolder.path());
		EXPECT_TRUE(start.mExit);
		EXPECT_EQ(start.mExitStatus, test.mStatus);
		EXPECT_EQ(start.mOutput, test.mOutput);
		EXPECT_EQ(start.mErrorOutput.rfind(test.mErrorOutput, 0), 0u) << start.mErrorOutput;
		// Nothing was taken: the channel is free for the program that runs.
		EXPECT_EQ(CRequestChannel(channelFolder.path()).getState(), CRequestChannel::kStateOwner);
	}
}

TEST_F(RequestTests, FilesFoldersAndSessionDocumentsAreSortedBeforeTheAction) {
	// A session document on disk.
	const std::string document = mFolder + "/Saved.ovcf";
	{
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		CAudioConvertSession session;
		session.setFile(CFileX(CURLX(CString(document.c_str()), false, 0)));
		ASSERT_EQ(session.writeToFile(), 0u);
	}
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	const QString file = QString::fromStdString(mFolder + "/a.wav");
	const QString folder = QString::fromStdString(mFolder + "/Folder");
	const QString missing = QString::fromStdString(mFolder + "/missing.wav");
	const QString saved = QString::fromStdString(document);

	// Paths that do not exist are passed over; with nothing left, nothing
	// is imported.
	delegate.openFiles({missing}, 0);
	EXPECT_TRUE(delegate.mCalls.empty());
	EXPECT_EQ(delegate.libraryCounts(), "0");

	// A session document opens in its window; the media file beside it is
	// imported into the last convert window, which is that one.
	delegate.openFiles({saved, file}, 0);
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"open document Saved.ovcf"}));
	EXPECT_EQ(delegate.libraryCounts(), "0,1");

	// Opening it again brings its window to the front and imports nothing.
	SessionWindowController* savedWindow = delegate.sessionWindowControllers().back();
	savedWindow->window()->hide();
	delegate.mCalls.clear();
	delegate.openFiles({saved}, 0);
	EXPECT_TRUE(delegate.mCalls.empty());
	EXPECT_TRUE(savedWindow->window()->isVisible());
	EXPECT_EQ(delegate.libraryCounts(), "0,1");

	// An unknown command (action 0) only opens the session documents.
	delegate.initiateProcessing(
	    SInt32(delegate.filesActionForInitiateProcessingCommandString(CString("Convert"), CString(), CData())),
	    CString(), CData(), {file, folder, saved});
	EXPECT_TRUE(logged("HVAppDelegate - performAction: None"));
	EXPECT_TRUE(delegate.mCalls.empty());
	EXPECT_EQ(delegate.libraryCounts(), "0,1");

	// An action beyond the table is logged and does nothing.
	delegate.initiateProcessing(7, CString(), CData(), {file});
	EXPECT_TRUE(logged("HVAppDelegate - performAction unknown action"));
	EXPECT_TRUE(delegate.mCalls.empty());
}

TEST_F(RequestTests, ModifierKeysAndCommandsChooseTheAction) {
	SRequestDelegate& delegate = makeDelegate();
	const UInt32 kOption = HVAppDelegate::kOptionKeyModifierFlag;
	const UInt32 kCommand = HVAppDelegate::kCommandKeyModifierFlag;
	// Shift (0x20000) and Control (0x40000) do not count.
	const std::pair<UInt32, UInt64> flags[] = {
	    {0, 2}, {kOption, 1}, {kCommand, 3}, {kOption | kCommand, 6}, {0x20000 | 0x40000, 2}, {kCommand | 0x20000, 3},
	};
	for (const auto& [modifiers, action] : flags)
		EXPECT_EQ(delegate.filesActionForOpenFilesModifierFlags(modifiers), action) << modifiers;

	struct SCase {
		const char* mCommand;
		const char* mString;
		bool mData;
		UInt64 mAction;
	};
	const SCase cases[] = {
	    {"Import", "", false, 2},
	    {"Rapid Convert", "", false, 3},
	    {"Rapid Convert Use Settings", "", false, 6},
	    {"Rapid Convert Use Settings", "", true, 4},
	    {"Rapid Convert Use Settings", "Voice", false, 4},
	    {"Rapid Convert With Options", "", false, 6},
	    {"Rapid Convert With Options", "", true, 4},
	    {"import", "", false, 0},
	    {"", "", false, 0},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mCommand);
		EXPECT_EQ(delegate.filesActionForInitiateProcessingCommandString(CString(test.mCommand), CString(test.mString),
		                                                                 test.mData ? CData("x", 1) : CData()),
		          test.mAction);
	}
}

TEST_F(RequestTests, FilesDroppedOnAConvertWindowGoToThatWindow) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	delegate.openFiles({QString::fromStdString(mFolder + "/a.wav")}, HVAppDelegate::kOptionKeyModifierFlag);
	ASSERT_EQ(delegate.libraryCounts(), "0,1");
	// The first window, not the last one, receives the drop.
	delegate.audioConvertWindowControllerReceivedURLs(*delegate.sessionWindowControllers().front(),
	                                                  {QString::fromStdString(mFolder + "/Folder")});
	EXPECT_EQ(delegate.libraryCounts(), "1,1");
	EXPECT_TRUE(logged("HVAppDelegate - performAction: Import to Existing Convert Session"));
	EXPECT_FALSE(delegate.audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(
	    *delegate.sessionWindowControllers().front()));
}

// `orvalis --import` of a file that the session holds already used to add it
// again as a second asset, whose conversion then collided with the first.
TEST_F(RequestTests, ImportingAFileTheSessionHoldsAddsItOnceAndSaysSoOnce) {
	// The file is identified and imported for real.
	sStartMediaEngine();
	fs::copy_file(sTestFixturePath("SessionEdits", "morning.wav"), mFolder + "/song.wav");
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	ASSERT_EQ(delegate.sessionWindowControllers().size(), 1u);
	auto* session = dynamic_cast<CAudioConvertSession*>(delegate.sessionWindowControllers().front()->session());
	ASSERT_NE(session, nullptr);
	auto countLines = [](const std::string& text) {
		const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
		return std::count_if(messages.begin(), messages.end(),
		                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
	};
	for (int request = 1; request <= 2; request++) {
		SCOPED_TRACE(request);
		SCommandLineStart start = forward({"--import", "song.wav"}, channelFolder.path());
		EXPECT_TRUE(start.mExit);
		EXPECT_EQ(start.mExitStatus, 0) << start.mErrorOutput;
		// The bound only keeps a broken build from hanging.
		ASSERT_TRUE(QTest::qWaitFor(
		    [&] {
			    return (countLines("performAction: Import to Existing Convert Session") == request) &&
			           !session->isImporting();
		    },
		    60000));
		EXPECT_EQ(session->getAllMediaAssets().getCount(), 1u);
	}
	EXPECT_EQ(delegate.libraryCounts(), "1");
	EXPECT_EQ(countLines("song.wav is in the session already; it is not added again"), 1);
}

TEST_F(RequestTests, ANewSessionWindowCascadesOffTheWindowsItWouldCover) {
	// Every test window restores the same stored place.
	(void)CPreferences::set(kTestWindowXPref, 100.0f);
	(void)CPreferences::set(kTestWindowYPref, 100.0f);
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	for (int i = 0; i < 3; i++)
		delegate.openFiles({QString::fromStdString(mFolder + "/a.wav")}, HVAppDelegate::kOptionKeyModifierFlag);
	const std::vector<SessionWindowController*>& windows = delegate.sessionWindowControllers();
	ASSERT_EQ(windows.size(), 4u);
	// No two windows' frames lie on the same place. (How far a cascade
	// steps, and that it stays on the screen, depends on the window manager
	// that places the frames: the WindowPlacement test judges it under one.)
	std::set<std::pair<int, int>> origins;
	for (SessionWindowController* controller : windows) {
		QPoint origin = controller->window()->frameGeometry().topLeft();
		EXPECT_TRUE(origins.insert({origin.x(), origin.y()}).second) << origin.x() << ", " << origin.y();
	}
	(void)CPreferences::remove(kTestWindowXPref);
	(void)CPreferences::remove(kTestWindowYPref);
}

#if defined(ORVALIS_PROGRAM_PATH)
TEST_F(RequestTests, TheRealProgramStartedLaterHandsItsRequestOverAndEnds) {
	SChannelFolder channelFolder;
	SRequestDelegate& delegate = runningProgram(channelFolder.path());
	const std::string runtime = fs::path(channelFolder.path()).parent_path().string();
	for (const SCommandCase& test : sCommandCases(mSettingsSize)) {
		// Two forms are enough here: the table runs in-process above.
		if ((test.mArguments.front() != "a.wav") && (test.mArguments.front() != "--rapid-convert-use-settings"))
			continue;
		SCOPED_TRACE(test.mArguments.front());
		delegate.mCalls.clear();
		SRecordedLog::shared().clear();
		QProcess program;
		QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
		environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
		// A later orvalis needs no display to hand its request over.
		for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "GTEST_FILTER", "GTEST_TOTAL_SHARDS",
		                         "GTEST_SHARD_INDEX"})
			environment.remove(QString::fromLatin1(name));
		program.setProcessEnvironment(environment);
		program.setWorkingDirectory(QString::fromStdString(mFolder));
		QStringList arguments;
		for (const std::string& argument : test.mArguments)
			arguments.append(QString::fromStdString(argument));
		program.start(QString::fromUtf8(ORVALIS_PROGRAM_PATH), arguments);
		ASSERT_TRUE(program.waitForStarted());
		// This program's event loop must turn while the other one waits for
		// its answer; the bound only keeps a broken build from hanging.
		(void)QTest::qWaitFor([&program]() { return program.state() == QProcess::NotRunning; }, 120000);
		QCoreApplication::processEvents();
		EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
		EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
		EXPECT_TRUE(logged(std::string("HVAppDelegate - performAction: ") + test.mLogged));
		if (!test.mRapid.empty()) {
			EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{test.mRapid}));
		}
	}
	EXPECT_EQ(delegate.libraryCounts(), "2");
}
#endif
} // namespace RequestTests
