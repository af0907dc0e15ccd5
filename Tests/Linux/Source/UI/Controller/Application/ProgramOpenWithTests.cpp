// Open with, in the program as its main starts it: an application added
// through File › Add Open-With Application… while the session window is
// open reaches that window's pop-up at once, Open with is ticked on it, and
// the conversion hands its outputs to the application (a D-Bus activatable
// stand-in on a private session bus) or its summary says why not. With the
// bus stopped, the batch ends, the main loop steps on, and the start that
// failed is told in words.
#include "ApplicationMain.h"
#include "AudioConvertWindowController.h"
#include "CAudioConvertSession.h"
#include "CColorRegistry.h"
#include "CFolderX.h"
#include "CHVApplication.h"
#include "CMediaAssetProcessSettings.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferences.h"
#include "CURLX.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVPanel.h"
#include "HVPopUpButton.h"
#include "HVWindow.h"
#include "MainLoop.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaEngineStartUp.h"
#include "OVAppDelegate.h"
#include "PlatformAudioCodecRegistrations.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "SStandInApplication.h"
#include "SWidgetClicks.h"
#include "Status.h"
#include "StepRecorder.h"
#include "TestSupport.h"
#include "Timer.h"
#include "Workspace.h"

#include "../ViewControllers/ProcessSettingsViewTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProgramOpenWithTests {

namespace {

// The application the tests add: D-Bus activatable, so that it is asked on
// the session bus by its well-known name.
const std::string kBusName = "org.orvalis.OpenWithTest";
const std::string kEntryName = kBusName + ".desktop";
const QString kApplicationTitle = QStringLiteral("Open With Test");

// The product's delegate as the program makes it. Only the crash reporter
// stays out of a test process, whose fatal signals are the sanitizers'.
class SLaunchedDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::OVAppDelegate;

protected:
	void startCrashReporter(const CString&) override {}
};

// Answers the modal windows that come up (the open panel, the report
// alerts) while it lives, as the user answers them, and keeps what they
// said.
class SModalAnswerer : public QObject {
public:
	// Takes the shown modal window; returns whether it answered it.
	using Answer = std::function<bool(QWidget& modal)>;

	explicit SModalAnswerer(Answer answer) : mAnswer(std::move(answer)) {
		auto* timer = new QTimer(this);
		timer->setInterval(10);
		QObject::connect(timer, &QTimer::timeout, this, [this] {
			QWidget* modal = QApplication::activeModalWidget();
			if ((modal != nullptr) && modal->isVisible() && (modal != mAnswering)) {
				mAnswering = modal;
				if (!mAnswer(*modal))
					mAnswering = nullptr;
			}
		});
		timer->start();
	}

private:
	Answer mAnswer;
	QPointer<QWidget> mAnswering;
};

// Picks the file in the open panel as a user does: a click on it in the
// panel's list of its folder, then one on the Open button. False while the
// panel is not there yet (it reads the folder on a thread of its own).
bool sPickInOpenPanel(QWidget& modal, const QString& path) {
	auto* panel = qobject_cast<QFileDialog*>(&modal);
	auto* list = (panel != nullptr) ? panel->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
	auto* files = (panel != nullptr) ? panel->findChild<QFileSystemModel*>() : nullptr;
	auto* buttons = (panel != nullptr) ? panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
	if ((list == nullptr) || (files == nullptr) || (buttons == nullptr))
		return false;
	auto* filter = qobject_cast<QAbstractProxyModel*>(list->model());
	QModelIndex index = files->index(path);
	if (filter != nullptr)
		index = filter->mapFromSource(index);
	QRect rect = index.isValid() ? list->visualRect(index) : QRect();
	if (rect.isEmpty() || (list->indexAt(rect.center()) != index))
		return false;
	if (list->currentIndex() != index)
		QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
	QPushButton* open = buttons->button(QDialogButtonBox::Open);
	if ((list->currentIndex() != index) || (open == nullptr) || !open->isEnabled())
		return false;
	QTest::mouseClick(open, Qt::LeftButton);
	return true;
}

// Chooses an item of the window's menu bar as a user does: a click on the
// menu's title opens it, a click on the item chooses it. Returns once the
// item has done its work (a modal window it opens included).
void sChooseMenuItem(QMenuBar& bar, const char* menuName, const char* itemName) {
	QAction* top = nullptr;
	for (QAction* action : bar.actions())
		if (action->objectName() == QLatin1String(menuName))
			top = action;
	ASSERT_NE(top, nullptr) << menuName;
	QMenu* menu = top->menu();
	ASSERT_NE(menu, nullptr);
	QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
	ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << "the menu did not open";
	QAction* item = nullptr;
	for (QAction* action : menu->actions())
		if (action->objectName() == QLatin1String(itemName))
			item = action;
	ASSERT_NE(item, nullptr) << itemName;
	ASSERT_TRUE(item->isEnabled());
	QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Keeps a stopped bus from staying stopped for good: it goes on after the
// given time, when the test has not let it go on before.
class SBusWatchdog {
public:
	SBusWatchdog(SStandInBusService& bus, std::chrono::seconds after) {
		mThread = std::thread([this, &bus, after] {
			std::unique_lock<std::mutex> lock(mMutex);
			if (!mCondition.wait_for(lock, after, [this] { return mReleased; }))
				mFired = true;
			bus.continueBus();
		});
	}
	~SBusWatchdog() { release(); }
	void release() {
		{
			std::lock_guard<std::mutex> lock(mMutex);
			mReleased = true;
		}
		mCondition.notify_all();
		if (mThread.joinable())
			mThread.join();
	}
	bool hasFired() const { return mFired; }

private:
	std::mutex mMutex;
	std::condition_variable mCondition;
	bool mReleased = false;
	bool mFired = false;
	std::thread mThread;
};

class ProgramOpenWithTests : public testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
		// The application waits on a private session bus from the start, as
		// a desktop's applications do.
		mStandIn = std::make_unique<SStandInApplication>(kBusName, "/org/orvalis/OpenWithTest");
		ASSERT_TRUE(mStandIn->isReady()) << "the private session bus did not start";
		// What main does before its launch: the registrations, the
		// application object (which installs the warning and error procs),
		// the interface's services.
		sRegisterPlatformAudioCodecs();
		sRegisterMediaEngine();
		mApplication = std::make_unique<CHVApplication>();
		sRegisterInterfaceServices();
		// A user who accepted the licence before; every other preference is
		// a new user's, with no open-with application.
		(void)CPreferences::set(HVAppDelegate::kLicenseAgreementViewedPref, UInt32(1));
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
		mDelegate = std::make_unique<SLaunchedDelegate>(mRegistry);
		mDelegate->applicationWillFinishLaunching();
		mDelegate->applicationDidFinishLaunching();
		// Error reports show as alerts, as they do for a user: each one is
		// answered and kept. (The run's summary is the window's own.)
		gErrorReportingMode = 0;
		mAlertAnswerer = std::make_unique<SModalAnswerer>([this](QWidget& modal) {
			auto* alert = qobject_cast<QMessageBox*>(&modal);
			if ((alert == nullptr) || (alert->objectName() == QLatin1String("processorRunSummaryAlert")))
				return false;
			mAlerts.append(alert->text() + QLatin1Char('\n') + alert->informativeText() + QLatin1Char('\n') +
			               alert->detailedText());
			QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
			return true;
		});
		mFolder = sFreshTestFolder();
		std::filesystem::create_directories(mFolder + "/out");
		mEntry = Platform::Workspace::getUserDataFolder() + "/applications/" + kEntryName;
		std::filesystem::create_directories(std::filesystem::path(mEntry).parent_path());
		sWriteFile(mEntry, "[Desktop Entry]\nType=Application\nName=" + kApplicationTitle.toStdString() +
		                       "\nDBusActivatable=true\nExec=true %F\n");
	}
	void TearDown() override {
		// No later step may meet a blocking alert.
		gErrorReportingMode = 2;
		mAlertAnswerer.reset();
		mDelegate.reset();
		mApplication.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
		mStandIn.reset();
	}

	// The session window the launch opened, shown, with a file imported and
	// the outputs going to "out".
	AudioConvertWindowController& sessionWindow() {
		EXPECT_EQ(mDelegate->sessionWindowControllers().size(), 1u);
		auto* controller = dynamic_cast<AudioConvertWindowController*>(mDelegate->sessionWindowControllers().front());
		EXPECT_NE(controller, nullptr);
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
		std::filesystem::copy_file(sTestFixturePath("WAVE", "ff-pcm16-stereo.wav"), mFolder + "/tune.wav");
		TPtrArray<CFileX*> files(true);
		files.add(new CFileX(CURLX(CString((mFolder + "/tune.wav").c_str()), false, 0)));
		CAudioConvertSession* session = controller->audioConvertSession();
		session->addFiles(files);
		session->startImport();
		EXPECT_TRUE(Platform::MainLoop::runUntil(
		    [&] {
			    return !session->isImporting() &&
			           (controller->mediaAssetsOutlineView()->allMediaAssets().getCount() == 1);
		    },
		    60.0))
		    << "the import did not end";
		CMediaAssetProcessSettings& settings = session->getMediaAssetProcessSettings();
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = CFolderX(CURLX(CString((mFolder + "/out").c_str()), true, CURLX::kPathStylePOSIX));
		controller->mediaAssetProcessSettingsViewController()->updateUI();
		controller->updateUI();
		return *controller;
	}

	static const MediaAssetProcessSettingsViewController::SControls& sControls(AudioConvertWindowController& window) {
		return window.mediaAssetProcessSettingsViewController()->controls();
	}

	// Shows the settings' general tab, where Open with is, as a user brings
	// it forward: a click on the tab of every tab view it lies in, the
	// window's own first.
	static void sShowGeneralTab(AudioConvertWindowController& window) {
		QWidget* openWith = sControls(window).mGeneralOpenWithCheckBox;
		std::vector<std::pair<QTabWidget*, int>> tabs;
		for (QWidget* page = openWith; page != nullptr; page = page->parentWidget()) {
			// A page's parent is its tab view's stack of pages.
			QWidget* stack = page->parentWidget();
			auto* view = (stack != nullptr) ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
			if ((view != nullptr) && (view->indexOf(page) >= 0))
				tabs.emplace_back(view, view->indexOf(page));
		}
		ASSERT_FALSE(tabs.empty());
		for (auto tab = tabs.rbegin(); tab != tabs.rend(); tab++) {
			QTabBar* bar = tab->first->tabBar();
			QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab->second).center());
			ASSERT_EQ(tab->first->currentIndex(), tab->second);
		}
		ASSERT_TRUE(openWith->isVisible());
	}

	// Adds the test's application through File › Add Open-With
	// Application…, picking its entry in the panel.
	void addApplicationFromTheFileMenu(AudioConvertWindowController& window) {
		QString entry = QString::fromStdString(mEntry);
		SModalAnswerer answerer([&entry](QWidget& modal) { return sPickInOpenPanel(modal, entry); });
		sChooseMenuItem(*window.menuBar(), "fileMenuTitle", "addOpenWithApplication");
		ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000))
		    << "the panel stayed open";
	}

	// Clicks the window's Convert button and runs until the run has ended.
	static void sConvert(AudioConvertWindowController& window) {
		ASSERT_TRUE(window.processButton()->isEnabled());
		QTest::mouseClick(window.processButton(), Qt::LeftButton);
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !window.audioConvertSession()->isProcessing(); }, 120.0))
		    << "the run did not end";
		QApplication::processEvents();
	}

	// The URIs of the files in "out".
	std::vector<std::string> outputURIs() const {
		std::vector<std::string> uris;
		for (const auto& entry : std::filesystem::directory_iterator(mFolder + "/out")) {
			char* uri = g_filename_to_uri(entry.path().c_str(), nullptr, nullptr);
			uris.emplace_back((uri != nullptr) ? uri : "");
			g_free(uri);
		}
		return uris;
	}

	std::unique_ptr<SStandInApplication> mStandIn;
	std::unique_ptr<CHVApplication> mApplication;
	CColorRegistry mRegistry;
	std::unique_ptr<SLaunchedDelegate> mDelegate;
	std::unique_ptr<SModalAnswerer> mAlertAnswerer;
	// What the report alerts said: header, text and details.
	QStringList mAlerts;
	std::string mFolder;
	std::string mEntry;
};

} // namespace

// The window never heard of an application added while it was open: its
// pop-up went on saying "No application available" while Open with could
// be ticked, and the conversion ended as if all had gone well, opening
// nothing.
TEST_F(ProgramOpenWithTests, AnApplicationAddedWhileTheWindowIsOpenIsOfferedAtOnceAndOpensTheOutputs) {
	AudioConvertWindowController& window = sessionWindow();
	CMediaAssetProcessSettings& settings = window.audioConvertSession()->getMediaAssetProcessSettings();
	sShowGeneralTab(window);
	QCheckBox* openWith = sControls(window).mGeneralOpenWithCheckBox;
	HVPopUpButton* applications = sControls(window).mGeneralOpenWithPopUpButton;

	// A new user has no application: Open with cannot be ticked.
	EXPECT_EQ(applications->text(), "No application available");
	EXPECT_FALSE(applications->isEnabled());
	EXPECT_FALSE(openWith->isEnabled());
	sClickButton(openWith);
	EXPECT_FALSE(openWith->isChecked());
	EXPECT_FALSE(settings.mOpenWithEnabled);

	addApplicationFromTheFileMenu(window);
	ASSERT_EQ(COpenWithApplicationsRegistry::getOpenWithApplicationCount(), 1u);

	// The open window offers it at once, and Open with takes it.
	EXPECT_EQ(applications->text(), kApplicationTitle);
	EXPECT_EQ(applications->numberOfItems(), 1);
	EXPECT_TRUE(applications->isEnabled());
	ASSERT_TRUE(openWith->isEnabled());
	sClickButton(openWith);
	EXPECT_TRUE(openWith->isChecked());
	EXPECT_TRUE(settings.mOpenWithEnabled);
	ASSERT_NE(settings.mOpenWithApp, nullptr);
	EXPECT_EQ(sQString(settings.mOpenWithApp->getName()).toStdString(), kEntryName);
	ASSERT_FALSE(sWriteScreenshot(*window.window(), "AudioConvertWindowController", "openWithAdded").isNull());

	struct SCase {
		const char* mName;
		// Whether the application's entry is still installed at the run.
		bool mInstalled;
		// The summary's text, or empty when none comes.
		QString mSummary;
	};
	const SCase cases[] = {
	    {"installed: the outputs are handed to it", true, QString()},
	    {"uninstalled since: the summary says so", false,
	     QStringLiteral("The outputs were not opened with \"") + QString::fromStdString(kEntryName) +
	         QStringLiteral("\": it is not installed.")},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		std::filesystem::remove_all(mFolder + "/out");
		std::filesystem::create_directories(mFolder + "/out");
		if (!test.mInstalled)
			std::filesystem::remove(mEntry);
		std::size_t callsBefore = mStandIn->calls().size();
		sConvert(window);
		ASSERT_EQ(outputURIs().size(), 1u) << "one output";
		EXPECT_EQ(window.status()->text(), "1 file converted");

		QMessageBox* summary = nullptr;
		for (QMessageBox* alert :
		     window.window()->findChildren<QMessageBox*>(QStringLiteral("processorRunSummaryAlert")))
			if (alert->isVisible())
				summary = alert;
		if (test.mSummary.isEmpty()) {
			EXPECT_EQ(summary, nullptr) << summary->informativeText().toStdString();
			ASSERT_TRUE(QTest::qWaitFor([&] { return mStandIn->calls().size() > callsBefore; }, 60000))
			    << "the application was not asked to open the outputs";
			std::vector<SStandInApplication::SCall> calls = mStandIn->calls();
			EXPECT_EQ(calls.back().mMethod, "Open");
			EXPECT_EQ(calls.back().mURIs, outputURIs());
			continue;
		}
		ASSERT_NE(summary, nullptr) << "no summary says why nothing was opened";
		EXPECT_EQ(summary->text(), "1 file converted.");
		EXPECT_EQ(summary->informativeText(), test.mSummary);
		EXPECT_NE(summary->detailedText().indexOf(QStringLiteral("is not installed")), -1)
		    << summary->detailedText().toStdString();
		ASSERT_FALSE(sWriteScreenshot(*summary, "MediaAssetProcessorUI", "outputsNotOpened").isNull());
		QTest::mouseClick(summary->buttons().first(), Qt::LeftButton);
		QApplication::processEvents();
		EXPECT_EQ(mStandIn->calls().size(), callsBefore);
	}
	EXPECT_TRUE(mAlerts.isEmpty()) << mAlerts.join(QStringLiteral(" | ")).toStdString();
}

// With the session bus stopped, the start over the bus held the main thread
// at the end of the batch until the bus answered again: the window neither
// redrew nor took a click. The batch now ends, every step of the main loop
// stays far below the bus's own time-out, and the start that failed is told
// in words once that time has passed.
TEST_F(ProgramOpenWithTests, WithTheSessionBusStoppedTheBatchEndsTheWindowAnswersAndTheFailureIsTold) {
	AudioConvertWindowController& window = sessionWindow();
	CMediaAssetProcessSettings& settings = window.audioConvertSession()->getMediaAssetProcessSettings();
	sShowGeneralTab(window);
	addApplicationFromTheFileMenu(window);
	EXPECT_TRUE(sChoosePopUpItem(*sControls(window).mGeneralOpenWithPopUpButton, kApplicationTitle));
	QCheckBox* openWith = sControls(window).mGeneralOpenWithCheckBox;
	if (!openWith->isChecked())
		sClickButton(openWith);
	ASSERT_TRUE(settings.mOpenWithEnabled);
	ASSERT_NE(settings.mOpenWithApp, nullptr);

	const double timeout = Platform::Workspace::kActivationTimeoutSeconds;
	mStandIn->bus().stopBus();
	// Well past the bus's time-out and the failure it brings, however slow
	// the run, so that a step that waits for the bus shows as one.
	SBusWatchdog watchdog(mStandIn->bus(), std::chrono::seconds(int(4.0 * timeout)));
	int ticks = 0;
	Platform::Timer ticker([&ticks] { ticks++; }, 0.0, 0.01);
	Platform::StepRecorder::start();
	sConvert(window);
	EXPECT_EQ(window.status()->text(), "1 file converted");
	// The window takes a click while the bus is still stopped.
	sClickButtonWhileTheLoopTurns(openWith);
	EXPECT_FALSE(settings.mOpenWithEnabled);
	int ticksAtEnd = ticks;
	EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= ticksAtEnd + 100; }, 60000));
	Platform::StepRecorder::Statistics steps = Platform::StepRecorder::getStatistics();
	Platform::StepRecorder::stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the bus had to go on for the batch to end";
	EXPECT_LT(steps.mLongestOwnSeconds, timeout / 5.0)
	    << steps.mCount << " steps, the longest " << steps.mLongestSeconds << " s";

	// The bus stays stopped: the start is given up after the bus's
	// time-out and told in words, naming the output and the application.
	ASSERT_TRUE(QTest::qWaitFor([&] { return !mAlerts.isEmpty(); }, int((timeout + 60.0) * 1000.0)))
	    << "the failed start was not told";
	EXPECT_FALSE(watchdog.hasFired());
	watchdog.release();
	ASSERT_EQ(mAlerts.size(), 1) << mAlerts.join(QStringLiteral(" | ")).toStdString();
	for (const char* words : {"the session bus did not answer within 25 seconds", "tune.", "OpenWithTest"})
		EXPECT_NE(mAlerts.first().indexOf(QString::fromUtf8(words)), -1)
		    << words << " in " << mAlerts.first().toStdString();
	EXPECT_TRUE(mStandIn->calls().empty());
}

} // namespace ProgramOpenWithTests
