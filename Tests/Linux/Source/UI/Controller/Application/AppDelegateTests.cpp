// The application delegate: the launch in its fixed order (seen through a
// delegate that records its hooks and what had been done when each ran), the
// requests held until start-up is complete, the licence, and quitting with
// unsaved sessions: the windows' own close questions and the quit question
// are answered by clicking their buttons.
#include "CColor.h"
#include "CColorRegistry.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CMetadataRegistry.h"
#include "CPreferences.h"
#include "CRecentItemsRegistry.h"
#include "CURLX.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "SRecordedLog.h"
#include "STextTestSupport.h"
#include "TextDisplayWindowController.h"
#include "UpdaterInstance.h"
#include "Values.h"

#include "../WindowControllers/STestSessionWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AppDelegateTests {

namespace {

// A preference that only the legacy domain holds.
const SUInt32Pref kLegacyOnlyPref("appDelegateTestsLegacyOnly", 0);

bool sHasRecentDocumentsCategory() {
	for (UInt32 i = 0; i < CRecentItemsRegistry::getCategoryCount(); i++) {
		if (CRecentItemsRegistry::getCategoryIDAtIndex(i) == OVAppDelegate::kRecentDocumentsCategory)
			return true;
	}
	return false;
}

// Records every hook of the launch, and when the licence is asked what the
// launch had done by then.
class SRecordingAppDelegate : public OVAppDelegate {
public:
	explicit SRecordingAppDelegate(CColorRegistry& registry) : OVAppDelegate(registry) {}

	std::vector<std::string> mCalls;
	// What the licence window answers (TextDisplayWindowController's types).
	UInt64 mLicenceAnswer = TextDisplayWindowController::kClickedButtonAccept;
	// The state of the launch when the licence was asked.
	std::string mStateAtLicence;
	// The session window that "new convert window" opens, when wanted.
	bool mOpenTestWindows = false;

protected:
	void installInitiateProcessingHandler() override { mCalls.push_back("install handler"); }
	void startCrashReporter(const CString& path) override {
		mCalls.push_back(std::string("crash reporter") + ((path.getLength() == 0) ? " without log" : ""));
		mGreyAtCrashReporter = isWindowGrey();
	}
	void registerServicesProvider() override { mCalls.push_back("services"); }
	void updateOpenRecentSessionsMenu() override { mCalls.push_back("recent menu"); }
	UInt64 showTextDisplayWindow(const QString& interfaceFileName, const CString& resourceName) override {
		mCalls.push_back("licence " + interfaceFileName.toStdString() + " " + sUTF8(resourceName));
		mStateAtLicence = std::string("grey=") + (isWindowGrey() ? "yes" : "no") +
		                  " windows=" + ((HVWindow::getColorRegistry() == &colorRegistry()) ? "yes" : "no") +
		                  " panels=" + ((HVPanel::getColorRegistry() == &colorRegistry()) ? "yes" : "no") +
		                  " log=" + ((logWindowController() != nullptr) ? "yes" : "no") +
		                  " placeholder=" + sUTF8(CMetadataRegistry::getMultipleValuesPlaceholder()) +
		                  " extension=" + sUTF8(CAudioConvertSession().getDefaultFileExtension()) +
		                  " legacy=" + std::to_string(CPreferences::getUInt32(kLegacyOnlyPref)) +
		                  " docs=" + (sHasRecentDocumentsCategory() ? "yes" : "no");
		return mLicenceAnswer;
	}
	void exitProcess(int status) override { mCalls.push_back("exit " + std::to_string(status)); }
	void startUpMediaFileRegistry() override {
		mCalls.push_back("media file registry");
		OVAppDelegate::startUpMediaFileRegistry();
	}
	void registerMediaInfoMetadata() override {
		mCalls.push_back("media info metadata");
		OVAppDelegate::registerMediaInfoMetadata();
	}
	void showSplashScreenWithActions(const std::vector<CThreadX*>& actions) override {
		mCalls.push_back("splash " + std::to_string(int(splashScreenMinimumDisplayTime())));
		// Without a minimum time the real splash screen returns at once.
		if (splashScreenMinimumDisplayTime() == 0.0)
			OVAppDelegate::showSplashScreenWithActions(actions);
	}
	void setupCheckForUpdateWithApplicationName(const CString& name) override {
		mCalls.push_back("update " + sUTF8(name));
	}
	void startupInstallFinderContextualMenuPlugin() override { mCalls.push_back("finder plugin"); }
	std::unique_ptr<HVWindowController> createAboutWindowController() override {
		mCalls.push_back("about");
		return nullptr;
	}
	void performOpenFiles(const QStringList& paths, UInt32 modifierFlags) override {
		mCalls.push_back("open " + paths.join(",").toStdString() + " " + std::to_string(modifierFlags) +
		                 (applicationStartupIsComplete() ? " complete" : ""));
	}
	void performInitiateProcessing(SInt32 action, const CString& parameterString, const CData&,
	                               const QStringList& paths) override {
		mCalls.push_back("process " + std::to_string(action) + " " + sUTF8(parameterString) + " " +
		                 paths.join(",").toStdString() + (applicationStartupIsComplete() ? " complete" : ""));
	}
	SessionWindowController* createAudioConvertWindowControllerWithFileOrNil(const CFileX*) override {
		mCalls.push_back(std::string("new convert window") + (applicationStartupIsComplete() ? " complete" : ""));
		if (!mOpenTestWindows)
			return nullptr;
		return addSessionWindowController(std::make_unique<STestSessionWindowController>(new STestSession));
	}
	void finishTermination() override { mCalls.push_back("terminate"); }

public:
	bool mGreyAtCrashReporter = true;

private:
	bool isWindowGrey() const {
		return colorRegistry()
		           .getCurrentColorSet()
		           .getColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, CColor::mClear)
		           ->getRed() > 0.5f;
	}
};

class AppDelegateTests : public testing::Test {
protected:
	static void SetUpTestSuite() {
		sRegisterPlatformAudioCodecs();
		sRegisterMediaEngine();
	}
	void SetUp() override {
		(void)CPreferences::remove(HVAppDelegate::kLicenseAgreementViewedPref);
		SRecordedLog::shared().clear();
	}
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
		CPreferences::setFallbackApplicationID(CString::mEmpty);
		CMetadataRegistry::setMultipleValuesPlaceholder(CMetadataRegistry::mMultipleValuesPlaceholder);
	}

	SRecordingAppDelegate& makeDelegate() {
		mDelegate = std::make_unique<SRecordingAppDelegate>(mRegistry);
		return *mDelegate;
	}

	// The platform's launch.
	void launch() {
		mDelegate->applicationWillFinishLaunching();
		mDelegate->applicationDidFinishLaunching();
	}

	CColorRegistry mRegistry;
	std::unique_ptr<SRecordingAppDelegate> mDelegate;
};

} // namespace

TEST_F(AppDelegateTests, APlainStartRunsEveryStepInOrderThenOpensAnEmptyWindow) {
	// The legacy domain holds a value the program's own does not.
	std::string error;
	ASSERT_TRUE(Platform::Preferences::setValue(u"appDelegateTestsLegacyOnly", Platform::Number::makeSInt64(7),
	                                            u"org.orvalis.OrvalisLegacy", &error));
	ASSERT_TRUE(Platform::Preferences::synchronize(u"org.orvalis.OrvalisLegacy", &error, nullptr));

	SRecordingAppDelegate& delegate = makeDelegate();
	launch();
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{
	                               "install handler",
	                               "crash reporter",
	                               "services",
	                               "recent menu",
	                               "licence LicenseAgreementWindow LicenseAgreement.html",
	                               "media file registry",
	                               "media info metadata",
	                               "splash 3",
	                               "update Orvalis_macOS",
	                               "finder plugin",
	                               "about",
	                               "new convert window complete",
	                           }));
	// The colour is set after the crash reporter starts and before the base
	// share of the launch; the extension, the legacy domain and the recent
	// documents' category come before the licence.
	EXPECT_FALSE(delegate.mGreyAtCrashReporter);
	EXPECT_EQ(delegate.mStateAtLicence, "grey=yes windows=yes panels=yes log=yes placeholder=<multiple values> "
	                                    "extension=ovcf legacy=7 docs=yes");
	EXPECT_TRUE(delegate.applicationStartupIsComplete());
	// Accepting the licence is remembered, with its log lines.
	EXPECT_EQ(CPreferences::getUInt32(HVAppDelegate::kLicenseAgreementViewedPref), 1u);
	const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
	EXPECT_NE(std::find(messages.begin(), messages.end(), "User has not viewed license agreement."), messages.end());
	EXPECT_NE(std::find(messages.begin(), messages.end(), "User said ok to license."), messages.end());
	EXPECT_NE(std::find(messages.begin(), messages.end(), "Media File Registry - Starting up..."), messages.end());
}

TEST_F(AppDelegateTests, HeldRequestsReplaceTheEmptyWindowAndTheSplashScreensMinimumTime) {
	struct SCase {
		const char* mName;
		bool mOpenFiles;
		bool mProcessing;
		const char* mSplash;
		const char* mLast;
	};
	const SCase cases[] = {
	    {"nothing held", false, false, "splash 3", "new convert window complete"},
	    {"files opened", true, false, "splash 0", "open /a.wav,/b.aif 2 complete"},
	    {"a processing request", false, true, "splash 0", "process 4 preset /c.flac complete"},
	    {"both: only the files", true, true, "splash 0", "open /a.wav,/b.aif 2 complete"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		SRecordedLog::shared().clear();
		SRecordingAppDelegate& delegate = makeDelegate();
		delegate.applicationWillFinishLaunching();
		if (test.mOpenFiles) {
			// The latest request of a kind is the one held.
			delegate.openFiles({"/old.wav"}, 0);
			delegate.openFiles({"/a.wav", "/b.aif"}, 2);
		}
		if (test.mProcessing)
			delegate.initiateProcessing(4, CString("preset"), CData(), {"/c.flac"});
		delegate.applicationDidFinishLaunching();
		ASSERT_GE(delegate.mCalls.size(), 5u);
		EXPECT_NE(std::find(delegate.mCalls.begin(), delegate.mCalls.end(), test.mSplash), delegate.mCalls.end());
		EXPECT_EQ(delegate.mCalls.back(), test.mLast);
		EXPECT_EQ(std::count_if(delegate.mCalls.begin(), delegate.mCalls.end(),
		                        [](const std::string& call) {
			                        return (call.rfind("open", 0) == 0) || (call.rfind("process", 0) == 0) ||
			                               (call.rfind("new convert window", 0) == 0);
		                        }),
		          1);

		// Of two kinds held, the processing request is dropped and the log
		// says so. It used to stay held with nothing left to perform it, so
		// it was lost without a word.
		EXPECT_FALSE(delegate.hasPendingActions());
		const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
		EXPECT_EQ(std::count(messages.begin(), messages.end(),
		                     "HVAppDelegate - handlePendingActions: dropped the pending processing request (action 4, "
		                     "1 items) because files were opened at the same time"),
		          (test.mOpenFiles && test.mProcessing) ? 1 : 0);
		EXPECT_FALSE(delegate.handlePendingActions());

		// Once started, a request is performed at once and nothing is held.
		delegate.mCalls.clear();
		delegate.openFiles({"/d.wav"}, 0);
		delegate.initiateProcessing(6, CString(), CData(), {"/e.wav"});
		EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"open /d.wav 0 complete", "process 6  /e.wav complete"}));
		mDelegate.reset();
	}
}

TEST_F(AppDelegateTests, TheLicenceIsAskedUntilAcceptedAndDecliningEndsTheProcess) {
	SRecordingAppDelegate& delegate = makeDelegate();
	delegate.mLicenceAnswer = TextDisplayWindowController::kClickedButtonDecline;
	delegate.showLicenseAgreement();
	EXPECT_EQ(delegate.mCalls,
	          (std::vector<std::string>{"licence LicenseAgreementWindow LicenseAgreement.html", "exit 0"}));
	EXPECT_EQ(CPreferences::getUInt32(HVAppDelegate::kLicenseAgreementViewedPref), 0u);
	const std::vector<std::string>& messages = SRecordedLog::shared().mMessages;
	EXPECT_NE(std::find(messages.begin(), messages.end(), "User said no to license."), messages.end());

	delegate.mCalls.clear();
	delegate.mLicenceAnswer = TextDisplayWindowController::kClickedButtonAccept;
	delegate.showLicenseAgreement();
	delegate.showLicenseAgreement();
	// Asked once more, then never again.
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"licence LicenseAgreementWindow LicenseAgreement.html"}));
	EXPECT_EQ(CPreferences::getUInt32(HVAppDelegate::kLicenseAgreementViewedPref), 1u);
}

// The real licence window, whose decline button the user clicks.
class SClickingLicenceDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::OVAppDelegate;
	std::vector<int> mExits;

protected:
	void exitProcess(int status) override { mExits.push_back(status); }
};

TEST_F(AppDelegateTests, ClickingDeclineInTheLicenceWindowEndsTheProcess) {
	SClickingLicenceDelegate delegate(mRegistry);
	bool clicked = false;
	QTimer::singleShot(0, [&clicked]() {
		auto* window = dynamic_cast<HVWindow*>(QApplication::activeModalWidget());
		ASSERT_NE(window, nullptr);
		auto* controller = dynamic_cast<TextDisplayWindowController*>(window->windowController());
		ASSERT_NE(controller, nullptr);
		QTest::mouseClick(controller->declineButton(), Qt::LeftButton);
		clicked = true;
	});
	delegate.showLicenseAgreement();
	EXPECT_TRUE(clicked);
	EXPECT_EQ(delegate.mExits, (std::vector<int>{0}));
	EXPECT_EQ(CPreferences::getUInt32(HVAppDelegate::kLicenseAgreementViewedPref), 0u);
}

TEST_F(AppDelegateTests, NoUntitledWindowOpensBeforeStartUpIsComplete) {
	SRecordingAppDelegate& delegate = makeDelegate();
	EXPECT_FALSE(delegate.applicationShouldOpenUntitledFile());
	EXPECT_FALSE(delegate.applicationOpenUntitledFile());
	EXPECT_TRUE(delegate.mCalls.empty());
	delegate.setApplicationStartupIsComplete(true);
	EXPECT_TRUE(delegate.applicationShouldOpenUntitledFile());
	EXPECT_TRUE(delegate.applicationOpenUntitledFile());
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"new convert window complete"}));
}

TEST_F(AppDelegateTests, TheRecentItemsBroadcastRebuildsTheRecentSessionsMenu) {
	SRecordingAppDelegate& delegate = makeDelegate();
	delegate.finishLaunchingWithColorRegistry(mRegistry);
	delegate.mCalls.clear();
	CEvent changed(kEventClassCustom, kRecentItemsChangedEventKind);
	sendEventToRegisteredHandlers(changed, nullptr);
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"recent menu"}));
	CEvent other(kEventClassCustom, sFourCharCode("AsUp"));
	EXPECT_EQ(delegate.handleEvent(&other), kEventNotHandledError);
}

TEST_F(AppDelegateTests, TheRealSplashScreenWithoutMinimumTimeShowsNothing) {
	SRecordingAppDelegate& delegate = makeDelegate();
	delegate.openFiles({"/a.wav"}, 0);
	EXPECT_EQ(delegate.splashScreenMinimumDisplayTime(), 0.0);
	// Returns at once; no window is left behind.
	delegate.OVAppDelegate::showSplashScreenWithActions({});
	EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AppDelegateTests, ThePreferencesWindowIsMadeOnceAndRunsModallyUntilOK) {
	SRecordingAppDelegate& delegate = makeDelegate();
	HVWindow::setColorRegistry(&mRegistry);
	(void)CPreferences::remove(UpdaterInstance::kSendsSystemProfilePref);
	auto preferencesWindow = []() -> QWidget* {
		for (QWidget* widget : QApplication::topLevelWidgets())
			if (widget->isVisible() && (widget->windowTitle() == QLatin1String("Preferences")))
				return widget;
		return nullptr;
	};
	std::vector<QWidget*> shown;
	for (int run = 0; run < 2; run++) {
		SCOPED_TRACE(run);
		QTimer::singleShot(0, [&]() {
			QWidget* window = preferencesWindow();
			ASSERT_NE(window, nullptr);
			EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
			shown.push_back(window);
			// The consent check box is the updater's preference.
			auto* consent = window->findChild<QCheckBox*>("generalPrivacySendsSystemProfileCheckBox");
			ASSERT_NE(consent, nullptr);
			EXPECT_TRUE(consent->isVisible());
			EXPECT_EQ(consent->isChecked(), run == 1);
			if (run == 0)
				QTest::mouseClick(consent, Qt::LeftButton, {}, QPoint(6, consent->height() / 2));
			auto* ok = window->findChild<QPushButton*>("okButton");
			ASSERT_NE(ok, nullptr);
			QTest::mouseClick(ok, Qt::LeftButton);
		});
		delegate.showPreferencesWindow();
		EXPECT_EQ(preferencesWindow(), nullptr);
	}
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_EQ(shown[0], shown[1]);
	EXPECT_EQ(CPreferences::getUInt32(UpdaterInstance::kSendsSystemProfilePref), 1u);
	(void)CPreferences::remove(UpdaterInstance::kSendsSystemProfilePref);
}

// Quitting: windows of the test session, owned by the delegate.
class AppDelegateQuitTests : public AppDelegateTests {
protected:
	void SetUp() override {
		AppDelegateTests::SetUp();
		makeDelegate().mOpenTestWindows = true;
	}

	// A shown window; modified when asked.
	STestSessionWindowController* addWindow(bool modified) {
		auto* controller = static_cast<STestSessionWindowController*>(
		    mDelegate->addSessionWindowController(std::make_unique<STestSessionWindowController>(new STestSession)));
		controller->showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
		if (modified)
			controller->session()->setNeedsSave(true);
		mWindows.emplace_back(controller->window());
		return controller;
	}

	// Lets the quit's timer and the closes run.
	static void settle() {
		for (int i = 0; i < 5; i++)
			QApplication::processEvents();
	}

	// The save question of the window at the index, or null.
	QMessageBox* questionOf(size_t index) {
		return (mWindows[index] != nullptr) ? sSaveQuestionOf(*mWindows[index]) : nullptr;
	}

	// Which windows are still open, as "1" and "0" in creation order.
	std::string openWindows() const {
		std::string open;
		for (const QPointer<HVWindow>& window : mWindows)
			open += ((window != nullptr) && window->isVisible()) ? "1" : "0";
		return open;
	}

	// Clicks the button of the application-modal alert once it runs, and
	// keeps its text.
	void clickQuitQuestionWhenShown(int index) {
		auto* timer = new QTimer(mDelegate.get());
		timer->setInterval(10);
		QObject::connect(timer, &QTimer::timeout, [this, timer, index]() {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			if (alert == nullptr)
				return;
			timer->stop();
			mQuitQuestionText = alert->text();
			QTest::mouseClick(alert->buttons().at(index), Qt::LeftButton);
		});
		timer->start();
	}

	std::vector<QPointer<HVWindow>> mWindows;
	QString mQuitQuestionText;
};

TEST_F(AppDelegateQuitTests, WithoutUnsavedSessionsTheProgramQuitsAtOnce) {
	addWindow(false);
	addWindow(false);
	EXPECT_EQ(mDelegate->applicationShouldTerminate(), HVAppDelegate::kTerminateNow);
	EXPECT_TRUE(mDelegate->mCalls.empty());
	mDelegate->requestTermination();
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"terminate"}));
	settle();
	// No window was asked or closed.
	EXPECT_EQ(openWindows(), "11");
}

TEST_F(AppDelegateQuitTests, WithOneUnsavedSessionEveryWindowClosesAndItsQuestionDecides) {
	struct SCase {
		const char* mName;
		int mButton;
		const char* mOpen;
		bool mTerminated;
	};
	const SCase cases[] = {
	    {"save", 0, "000", true},
	    {"don't save", 2, "000", true},
	    // The window before it stays closed; the quit is over.
	    {"cancel", 1, "011", false},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mWindows.clear();
		makeDelegate().mOpenTestWindows = true;
		addWindow(false);
		STestSessionWindowController* modified = addWindow(true);
		addWindow(false);
		auto* session = static_cast<STestSession*>(modified->session());
		// A document to save into, so that Save needs no panel.
		std::string path = sFreshTestFolder() + "/Unsaved.ovcf";
		sWriteFile(path, "document");
		session->setFile(CFileX(CURLX(CString(path.c_str()), false, 0)));

		mDelegate->requestTermination();
		EXPECT_TRUE(mDelegate->mCalls.empty());
		settle();
		// The clean first window closed without a question.
		EXPECT_EQ(openWindows(), "011");
		QMessageBox* question = questionOf(1);
		ASSERT_NE(question, nullptr);
		sClickAlertButton(*question, test.mButton);
		settle();
		EXPECT_EQ(openWindows(), test.mOpen);
		EXPECT_EQ(mDelegate->mCalls == std::vector<std::string>{"terminate"}, test.mTerminated);
		EXPECT_EQ(mDelegate->applicationShouldTerminateIsPending(), test.mTerminated);
		EXPECT_EQ(mDelegate->sessionWindowControllers().size(),
		          std::string(test.mOpen).find('1') == std::string::npos ? 0u : 2u);
	}
}

TEST_F(AppDelegateQuitTests, WithSeveralUnsavedSessionsTheQuitQuestionCountsThem) {
	struct SCase {
		const char* mName;
		int mButton;
		const char* mOpen;
		bool mTerminated;
	};
	const SCase cases[] = {
	    {"cancel keeps every window", 1, "111", false},
	    {"discard quits without closing", 2, "111", true},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mWindows.clear();
		mQuitQuestionText.clear();
		makeDelegate().mOpenTestWindows = true;
		addWindow(true);
		addWindow(false);
		addWindow(true);
		clickQuitQuestionWhenShown(test.mButton);
		mDelegate->requestTermination();
		settle();
		EXPECT_EQ(mQuitQuestionText, "You have 2 sessions with unsaved changes. Do you want to review these changes "
		                             "before quitting?");
		EXPECT_EQ(openWindows(), test.mOpen);
		EXPECT_EQ(mDelegate->mCalls == std::vector<std::string>{"terminate"}, test.mTerminated);
		if (!test.mTerminated) {
			// A later close does not go on with the cancelled quit.
			EXPECT_FALSE(mDelegate->applicationShouldTerminateIsPending());
			mWindows[1]->close();
			settle();
			EXPECT_EQ(openWindows(), "101");
			EXPECT_TRUE(mDelegate->mCalls.empty());
		}
	}
}

TEST_F(AppDelegateQuitTests, ReviewingClosesEachWindowAndACancelledCloseStopsTheQuit) {
	addWindow(true);
	addWindow(true);
	addWindow(false);
	clickQuitQuestionWhenShown(0);
	mDelegate->requestTermination();
	settle();
	// The first window asks; Don't Save closes it and the next one asks.
	QMessageBox* first = questionOf(0);
	ASSERT_NE(first, nullptr);
	sClickAlertButton(*first, 2);
	settle();
	EXPECT_EQ(openWindows(), "011");
	QMessageBox* second = questionOf(1);
	ASSERT_NE(second, nullptr);
	sClickAlertButton(*second, 1);
	settle();
	EXPECT_EQ(openWindows(), "011");
	EXPECT_TRUE(mDelegate->mCalls.empty());
	EXPECT_FALSE(mDelegate->applicationShouldTerminateIsPending());

	// A second quit, reviewed to the end, quits after the last window. One
	// unsaved session is left: no quit question this time, its window asks.
	mQuitQuestionText.clear();
	mDelegate->requestTermination();
	settle();
	EXPECT_EQ(QApplication::activeModalWidget(), questionOf(1));
	QMessageBox* again = questionOf(1);
	ASSERT_NE(again, nullptr);
	sClickAlertButton(*again, 2);
	settle();
	EXPECT_EQ(openWindows(), "000");
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"terminate"}));
}

TEST_F(AppDelegateQuitTests, TheLastRapidConvertQuitsOnlyAProgramThatNeverShowedASessionWindow) {
	auto first = std::make_unique<QObject>();
	QObject* firstController = first.get();
	auto second = std::make_unique<QObject>();
	QObject* secondController = second.get();
	mDelegate->addRapidConvertWindowController(std::move(first));
	mDelegate->addRapidConvertWindowController(std::move(second));
	EXPECT_TRUE(mDelegate->exitUponCompletionOfRapidConvert());
	mDelegate->audioRapidConvertWindowControllerFinished(firstController);
	settle();
	EXPECT_TRUE(mDelegate->mCalls.empty());
	mDelegate->audioRapidConvertWindowControllerFinished(secondController);
	settle();
	EXPECT_EQ(mDelegate->mCalls, (std::vector<std::string>{"terminate"}));

	// After a session window was made, it no longer quits.
	mDelegate->mCalls.clear();
	addWindow(false);
	EXPECT_FALSE(mDelegate->exitUponCompletionOfRapidConvert());
	auto third = std::make_unique<QObject>();
	QObject* thirdController = third.get();
	mDelegate->addRapidConvertWindowController(std::move(third));
	mDelegate->audioRapidConvertWindowControllerFinished(thirdController);
	settle();
	EXPECT_TRUE(mDelegate->mCalls.empty());
	EXPECT_EQ(mDelegate->rapidConvertWindowControllerCount(), 0u);
}
} // namespace AppDelegateTests
