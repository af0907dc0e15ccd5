// The update check against the feed server on 127.0.0.1: the address and the
// parameters it asks with, with and without the system profile; the alert of
// a newer version (whose release notes open on request, named with the
// running version), of being up to date and of a failed check, each answered
// by clicking its button; automatic checks; and the menu item of automatic
// checks.
#include "AlertAdditions.h"
#include "AppDelegateCheckForUpdate.h"
#include "CPreferences.h"
#include "CString.h"
#include "HVWorkspace.h"
#include "MainLoop.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "StepRecorder.h"
#include "TestSupport.h"
#include "Timer.h"
#include "UpdaterInstance.h"

#include "../../../../../Platform/Network/STestServer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <ostream>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace UpdaterInstanceTests {

namespace {

// What an application-modal alert showed, and the button clicked.
struct SShownAlert {
	bool mShown = false;
	QString mMessage;
	QString mInformation;
	QStringList mButtons;
	// The informative text shows as plain text, without links to click.
	bool mInformationIsPlain = false;
};

bool sShowsPlainTextOnly(const QMessageBox& alert) {
	for (QLabel* label : alert.findChildren<QLabel*>()) {
		if (label->text().isEmpty())
			continue;
		if ((label->textFormat() != Qt::PlainText) || label->openExternalLinks() ||
		    (label->textInteractionFlags() & Qt::LinksAccessibleByMouse))
			return false;
	}
	return true;
}

// Runs the action, then waits until done() is true: by default until an
// alert has been answered and has closed (a check's alert comes when its
// thread has the answer). The first alert is answered by a click on the
// button titled buttonTitle.
SShownAlert sAnswerAlert(const QString& buttonTitle, const std::function<void()>& action,
                         std::function<bool()> done = {}) {
	SShownAlert shown;
	QTimer timer;
	timer.setInterval(10);
	QObject::connect(&timer, &QTimer::timeout, [&]() {
		auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		if ((alert == nullptr) || shown.mShown)
			return;
		shown.mShown = true;
		shown.mMessage = alert->text();
		shown.mInformation = alert->informativeText();
		shown.mInformationIsPlain = sShowsPlainTextOnly(*alert);
		QAbstractButton* target = nullptr;
		for (QAbstractButton* button : alert->buttons()) {
			shown.mButtons.append(button->text());
			if (button->text() == buttonTitle)
				target = button;
		}
		timer.stop();
		if (target != nullptr)
			QTest::mouseClick(target, Qt::LeftButton);
		else
			alert->reject();
	});
	timer.start();
	action();
	if (!done)
		done = [&shown] { return shown.mShown && (QApplication::activeModalWidget() == nullptr); };
	EXPECT_TRUE(QTest::qWaitFor(done, 90000)) << "the check did not end";
	timer.stop();
	return shown;
}

// A loopback port nobody listens on.
int sClosedPort() {
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
	socklen_t length = sizeof(address);
	getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
	close(fd);
	return ntohs(address.sin_port);
}

class SOpenedURLs {
public:
	SOpenedURLs() {
		mPrevious = HVWorkspace::setOpenURLProc([this](const QUrl& url) -> UInt64 {
			mOpened.push_back(url);
			return 0;
		});
	}
	~SOpenedURLs() { HVWorkspace::setOpenURLProc(mPrevious); }

	std::vector<QUrl> mOpened;

private:
	HVWorkspace::OpenURLProc mPrevious;
};

class SUpdaterTest : public testing::Test {
protected:
	void SetUp() override {
		unsetenv("http_proxy");
		unsetenv("HTTP_PROXY");
		unsetenv("all_proxy");
		ASSERT_NE(mServer.getPort(), 0) << "the feed server did not start (needs python3)";
	}
	void TearDown() override {
		(void)CPreferences::set(UpdaterInstance::feedEndpointPref(), CString::mEmpty);
		(void)CPreferences::set(UpdaterInstance::kSendsSystemProfilePref, UInt32(0));
		(void)CPreferences::set(UpdaterInstance::kAutomaticallyChecksPref, UInt32(0));
		(void)CPreferences::set(UpdaterInstance::kLastCheckTimePref, Float64(0.0));
	}

	void setEndpoint(const std::string& address) {
		(void)CPreferences::set(UpdaterInstance::feedEndpointPref(), CString(address.c_str()));
	}
	std::string requests() const { return (access(mRecordPath.c_str(), F_OK) == 0) ? sReadFile(mRecordPath) : ""; }

	std::string mRecordPath = sFreshTestFolder() + "/requests.txt";
	STestServer mServer{"update_feed_server.py", {mRecordPath}};
};

struct SRequestCase {
	const char* mName;
	bool mSendsSystemProfile;
	const char* mRequest;
};

void PrintTo(const SRequestCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

const SRequestCase kRequestCases[] = {
    {"WithoutTheSystemProfile", false, "/same/updates?application=Orvalis_macOS\n"},
    {"WithTheSystemProfile", true,
     "/same/updates?application=Orvalis_macOS&applicationVersion=0.1.0&applicationBuild=42%20b\n"},
};

class UpdaterFeedRequest : public SUpdaterTest, public testing::WithParamInterface<SRequestCase> {};

TEST_P(UpdaterFeedRequest, AsksTheConfiguredFeedWithTheAgreedParameters) {
	const SRequestCase& testCase = GetParam();
	setEndpoint(mServer.getURL("/same"));
	(void)CPreferences::set(UpdaterInstance::kSendsSystemProfilePref, UInt32(testCase.mSendsSystemProfile ? 1 : 0));
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("42 b"));
	EXPECT_EQ(updater.feedURL(), QString::fromStdString(mServer.getURL("/same/updates?application=Orvalis_macOS")));
	SShownAlert shown = sAnswerAlert(QStringLiteral("OK"), [&]() { updater.checkForUpdates(); });
	EXPECT_TRUE(shown.mShown);
	EXPECT_EQ(requests(), testCase.mRequest);
}

INSTANTIATE_TEST_SUITE_P(Profiles, UpdaterFeedRequest, testing::ValuesIn(kRequestCases),
                         [](const testing::TestParamInfo<SRequestCase>& info) { return info.param.mName; });

TEST_F(SUpdaterTest, TheFeedParametersAreTheVersionAndBuildOnlyWhileTheProfileIsSent) {
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("42"));
	EXPECT_TRUE(updater.feedParametersSendingSystemProfile(false).empty());
	std::vector<Platform::UpdateFeedParameter> parameters = updater.feedParametersSendingSystemProfile(true);
	ASSERT_EQ(parameters.size(), 2u);
	EXPECT_EQ(parameters[0].mKey, "applicationVersion");
	EXPECT_EQ(parameters[0].mDisplayKey, "Application Version");
	EXPECT_EQ(parameters[0].mValue, "0.1.0");
	EXPECT_EQ(parameters[0].mDisplayValue, "0.1.0");
	EXPECT_EQ(parameters[1].mKey, "applicationBuild");
	EXPECT_EQ(parameters[1].mDisplayKey, "Application Build");
	EXPECT_EQ(parameters[1].mValue, "42");
	EXPECT_EQ(parameters[1].mDisplayValue, "42");
}

struct SCheckCase {
	const char* mName;
	const char* mBase; // "" for a closed port
	const char* mButton;
	const char* mMessage;
	const char* mInformationPart;
	const char* mOpened; // "" when nothing opens
};

void PrintTo(const SCheckCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

const SCheckCase kCheckCases[] = {
    {"NewerVersionReleaseNotes", "/newer", "Show Release Notes", "A new version of Orvalis is available.",
     "Orvalis 2.5.1 is available; you have 0.1.0.", "https://updates.test/notes?version=2.5.1&fromVersion=0.1.0"},
    {"NewerVersionLater", "/newer", "Later", "A new version of Orvalis is available.", "2.5.1", ""},
    {"UpToDate", "/same", "OK", "You’re up to date.", "Orvalis 0.1.0 is the newest version available.", ""},
    {"NoItems", "/empty", "OK", "You’re up to date.", "0.1.0", ""},
    {"NetworkError", "", "OK", "The update check failed.", "The update information could not be read: ", ""},
    {"NotAFeed", "/broken", "OK", "The update check failed.", "the update feed cannot be read", ""},
    {"NoFeedThere", "/gone", "OK", "The update check failed.", "404", ""},
    // The feed's version text holds markup, a file: link and a right-to-left
    // override: shown as it is, never as a link, and the override dropped so
    // the sentence keeps its order. It used to show as a heading and a link
    // that a click handed to the desktop.
    {"MarkupInTheFeed", "/markup", "OK", "A new version of Orvalis is available.",
     "Orvalis \u20689.0<a href=\"file:///etc/passwd\"><h1>notes</h1></a>gpj.exe\u2069 is available; you have 0.1.0.",
     ""},
};

class UpdaterCheck : public SUpdaterTest, public testing::WithParamInterface<SCheckCase> {};

TEST_P(UpdaterCheck, TellsTheUserWhatTheFeedSaysAndNeverDownloads) {
	const SCheckCase& testCase = GetParam();
	setEndpoint((*testCase.mBase == 0) ? "http://127.0.0.1:" + std::to_string(sClosedPort())
	                                   : mServer.getURL(testCase.mBase));
	SOpenedURLs opened;
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("100"));
	SShownAlert shown = sAnswerAlert(QString::fromUtf8(testCase.mButton), [&]() { updater.checkForUpdates(); });
	ASSERT_TRUE(shown.mShown);
	EXPECT_TRUE(shown.mButtons.contains(QString::fromUtf8(testCase.mButton))) << shown.mButtons.join(",").toStdString();
	EXPECT_EQ(shown.mMessage, QString::fromUtf8(testCase.mMessage));
	EXPECT_TRUE(shown.mInformation.contains(QString::fromUtf8(testCase.mInformationPart)))
	    << shown.mInformation.toStdString();
	EXPECT_TRUE(shown.mInformationIsPlain);
	EXPECT_FALSE(shown.mInformation.contains(QChar(0x202E)));
	if (*testCase.mOpened == 0)
		EXPECT_TRUE(opened.mOpened.empty());
	else
		EXPECT_EQ(opened.mOpened, (std::vector<QUrl>{QUrl(QString::fromUtf8(testCase.mOpened))}));
	// Only the feed was asked for: nothing it names was fetched.
	if (*testCase.mBase != 0) {
		EXPECT_EQ(requests(), std::string(testCase.mBase) + "/updates?application=Orvalis_macOS\n");
	}
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdaterCheck, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<SCheckCase>& info) { return info.param.mName; });

TEST_F(SUpdaterTest, WithoutAConfiguredEndpointNothingIsAskedAndTheUserIsTold) {
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("100"));
	EXPECT_TRUE(updater.feedURL().isEmpty());
	EXPECT_FALSE(updater.start());
	SShownAlert shown = sAnswerAlert(QStringLiteral("OK"), [&]() { updater.checkForUpdates(); });
	EXPECT_EQ(shown.mMessage, QStringLiteral("No update address is set."));
	EXPECT_EQ(requests(), "");
}

TEST_F(SUpdaterTest, AnEndpointThatIsNotAWebAddressDoesNotStart) {
	setEndpoint("file:///etc");
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("100"));
	EXPECT_FALSE(updater.start());
}

TEST_F(SUpdaterTest, AutomaticChecksRunWhenDueAndSpeakOnlyOfANewerVersion) {
	setEndpoint(mServer.getURL("/same"));
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("100"));
	updater.setAutomaticallyChecksForUpdates(true);
	updater.setUpdateCheckInterval(3600.0);
	EXPECT_EQ(updater.updateCheckInterval(), 3600.0);

	// Due (never checked): asked, up to date, no alert.
	SShownAlert shown = sAnswerAlert(
	    QStringLiteral("OK"), [&]() { EXPECT_TRUE(updater.start()); }, [&]() { return !updater.isChecking(); });
	EXPECT_FALSE(shown.mShown);
	EXPECT_EQ(requests(), "/same/updates?application=Orvalis_macOS\n");
	EXPECT_EQ(updater.lastResult().mKind, Platform::UpdateCheckResult::Kind::kUpToDate);

	// Checked a moment ago: not due.
	EXPECT_TRUE(updater.start());
	EXPECT_EQ(requests(), "/same/updates?application=Orvalis_macOS\n");

	// Due again, and a newer version is listed: the alert shows.
	(void)CPreferences::set(UpdaterInstance::kLastCheckTimePref, Float64(std::time(nullptr) - 7200));
	setEndpoint(mServer.getURL("/newer"));
	shown = sAnswerAlert(QStringLiteral("Later"), [&]() { EXPECT_TRUE(updater.start()); });
	EXPECT_EQ(shown.mMessage, QStringLiteral("A new version of Orvalis is available."));
}

TEST_F(SUpdaterTest, TheAutomaticCheckItemFollowsTheUpdatersSetting) {
	QMenuBar menuBar;
	QMenu* applicationMenu = menuBar.addMenu(QStringLiteral("Orvalis"));
	QAction* automatic = applicationMenu->addAction(QStringLiteral("Check for Updates Automatically"));
	automatic->setObjectName(QStringLiteral("automaticallyCheckForUpdates"));
	menuBar.addMenu(QStringLiteral("File"));

	setupCheckForUpdateWithApplicationName(CString("Orvalis_macOS"));
	ASSERT_NE(sharedUpdaterInstance(), nullptr);
	EXPECT_EQ(sharedUpdaterInstance()->applicationName(), QStringLiteral("Orvalis_macOS"));
	updateCheckForUpdateMenuItems(menuBar);
	EXPECT_TRUE(automatic->isCheckable());
	EXPECT_FALSE(automatic->isChecked());

	automaticallyCheckForUpdates();
	EXPECT_EQ(CPreferences::getUInt32(UpdaterInstance::kAutomaticallyChecksPref), 1u);
	updateCheckForUpdateMenuItems(menuBar);
	EXPECT_TRUE(automatic->isChecked());

	automaticallyCheckForUpdates();
	updateCheckForUpdateMenuItems(menuBar);
	EXPECT_FALSE(automatic->isChecked());

	// With no endpoint the user's check says so.
	SShownAlert shown = sAnswerAlert(QStringLiteral("OK"), []() { doCheckForUpdate(); });
	EXPECT_EQ(shown.mMessage, QStringLiteral("No update address is set."));
}

// The window's main loop keeps stepping while the feed's server says nothing
// or trickles its answer: the check waits on a thread of its own. (Steps
// are judged by their own time, leaving out what other programs took of the
// processors.) The check
// used to run on the main thread, holding the window for the whole time-out
// (and past it, while the server kept trickling).
TEST_F(SUpdaterTest, TheMainLoopKeepsRunningWhileTheServerIsSilentOrTrickles) {
	for (const char* base : {"/silent", "/trickle"}) {
		SCOPED_TRACE(base);
		setEndpoint(mServer.getURL(base));
		setupCheckForUpdateWithApplicationName(CString("Orvalis_macOS"));
		UpdaterInstance& updater = *sharedUpdaterInstance();
		// An alert that should not come is closed, so a check that does
		// hold the loop ends the test with a failure instead of waiting.
		QTimer closer;
		QObject::connect(&closer, &QTimer::timeout, [] {
			if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
				alert->reject();
		});
		closer.start(50);

		int ticks = 0;
		Platform::Timer ticker([&ticks] { ticks++; }, 0.0, 0.01);
		Platform::StepRecorder::start();
		// The menu item's action, run as one step of the loop.
		Platform::MainLoop::post([] { doCheckForUpdate(); });
		EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 100; }, 60000));
		Platform::StepRecorder::Statistics steps = Platform::StepRecorder::getStatistics();
		Platform::StepRecorder::stop();
		EXPECT_TRUE(updater.isChecking());
		EXPECT_LT(steps.mLongestOwnSeconds, 0.1)
		    << steps.mCount << " steps, the longest " << steps.mLongestSeconds << " s with its wait for the processor";
		// The check is abandoned with its updater.
		setupCheckForUpdateWithApplicationName(CString("Orvalis_macOS"));
	}
}

// A check asked for while one runs joins it: one request, one alert.
TEST_F(SUpdaterTest, ASecondCheckJoinsTheRunningOne) {
	setEndpoint(mServer.getURL("/same"));
	UpdaterInstance updater(CString("Orvalis_macOS"), QStringLiteral("0.1.0"), QStringLiteral("100"));
	int alerts = 0;
	QTimer counter;
	QObject::connect(&counter, &QTimer::timeout, [&alerts] {
		if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
			alerts++;
			alert->reject();
		}
	});
	counter.start(10);
	updater.checkForUpdatesInBackground();
	updater.checkForUpdates();
	EXPECT_TRUE(updater.isChecking());
	EXPECT_TRUE(QTest::qWaitFor([&] { return !updater.isChecking() && (alerts > 0); }, 60000));
	EXPECT_EQ(alerts, 1);
	EXPECT_EQ(requests(), "/same/updates?application=Orvalis_macOS\n");
}

using ScreenshotsUpdateAlert = SUpdaterTest;

TEST_F(ScreenshotsUpdateAlert, TheNewerVersionAlertNamesBothVersions) {
	Platform::UpdateFeedItem item;
	item.mShortVersion = "2.5.1";
	item.mVersion = "251";
	item.mReleaseNotesURL = "https://updates.test/notes?version=2.5.1&fromVersion=0.1.0";
	QMessageBox alert;
	UpdaterInstance::setupUpdateAvailableAlert(alert, item, QStringLiteral("0.1.0"));
	EXPECT_EQ(alert.buttons().size(), 2);
	QImage image = sWriteScreenshot(alert, "UpdaterInstance", "updateAvailable");
	ASSERT_FALSE(image.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_TRUE(alert.informativeText().contains(QStringLiteral("2.5.1")));
	EXPECT_TRUE(alert.informativeText().contains(QStringLiteral("0.1.0")));
	// Texts and buttons on a plain background: neither blank nor one colour.
	EXPECT_LT(sShareOfPixelsNear(image, image.pixel(2, 2), 8), 0.98);
}

// A feed whose version is 50,000 letters (a 50 KB feed, well inside the
// feed's bound) cost the alert 6.3 s of the main thread and 266 MB to lay
// out: it shows the version's start and end, in a bounded text.
TEST_F(SUpdaterTest, AVersionOfFiftyThousandLettersShowsBounded) {
	Platform::UpdateFeedItem item;
	item.mShortVersion = std::string(50000, '7');
	item.mVersion = "1";
	QMessageBox alert;
	UpdaterInstance::setupUpdateAvailableAlert(alert, item, QStringLiteral("0.1.0"));
	for (const QString& text : {alert.text(), alert.informativeText()}) {
		SCOPED_TRACE(text.left(60).toStdString());
		EXPECT_LE(text.size(), kAlertShownInformativeTextLength);
		for (const QString& word : text.split(QLatin1Char(' ')))
			EXPECT_LE(word.size(), kShownWordLength);
	}
	EXPECT_TRUE(alert.informativeText().contains(QString(30, QLatin1Char('7')) + QChar(0x2026)))
	    << alert.informativeText().toStdString();
	EXPECT_TRUE(alert.informativeText().contains(QStringLiteral("0.1.0")));
}

} // namespace
} // namespace UpdaterInstanceTests
