// Quitting the program for real: the delegate's own end of the program (not
// a recording stand-in) after each answer of the quit question, and Quit's
// key while conversions run, pressed in a session window and in a window
// without menus (a processing sheet), asking first whether to stop them.
#include "CColorRegistry.h"
#include "CPreferences.h"
#include "HVPanel.h"
#include "HVWindow.h"
#include "OVAppDelegate.h"

#include "../WindowControllers/STestSessionWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace QuitTests {

namespace {

// A session window whose session may run a conversion.
class SWorkingSessionWindowController : public STestSessionWindowController {
public:
	using STestSessionWindowController::STestSessionWindowController;

	bool isRunningWork() const override { return mRunning; }
	void stopRunningWork() override {
		mRunning = false;
		mCalls.push_back("stop");
	}

	bool mRunning = false;
};

class QuitTests : public testing::Test {
protected:
	void SetUp() override { mDelegate = std::make_unique<OVAppDelegate>(mRegistry); }
	void TearDown() override {
		mDelegate.reset();
		HVWindow::setColorRegistry(nullptr);
		HVPanel::setColorRegistry(nullptr);
	}

	SWorkingSessionWindowController* addWindow(bool modified, bool running) {
		auto* controller = static_cast<SWorkingSessionWindowController*>(mDelegate->addSessionWindowController(
		    std::make_unique<SWorkingSessionWindowController>(new STestSession)));
		controller->mRunning = running;
		controller->showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
		if (modified)
			controller->session()->setNeedsSave(true);
		mWindows.emplace_back(controller->window());
		return controller;
	}

	// Whether a window shows its save question.
	bool anySaveQuestion() const {
		for (const QPointer<HVWindow>& window : mWindows)
			if ((window != nullptr) && (sSaveQuestionOf(*window) != nullptr))
				return true;
		return false;
	}

	// Runs an event loop in which start() begins the quit and the
	// application-modal question is answered with the button; returns the
	// loop's result: 0 when the program's end ended it, 7 when settled()
	// became true first, 2 when neither came.
	int runQuit(const std::function<void()>& start, int button, const std::function<bool()>& settled) {
		QEventLoop loop;
		bool answered = false;
		QTimer poll;
		poll.setInterval(20);
		QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
			if (!answered) {
				auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
				if ((alert == nullptr) || !alert->isVisible())
					return;
				answered = true;
				mQuestionText = alert->text().toStdString();
				sClickAlertButton(*alert, button);
				return;
			}
			if (settled())
				loop.exit(7);
		});
		poll.start();
		QTimer failsafe;
		failsafe.setSingleShot(true);
		QObject::connect(&failsafe, &QTimer::timeout, &loop, [&loop] { loop.exit(2); });
		failsafe.start(60000);
		QTimer::singleShot(0, &loop, start);
		return loop.exec();
	}

	// The program's end (QCoreApplication::exit) leaves every event loop
	// refusing to run until the application's own loop has run once; the
	// next case needs them again.
	static void runApplicationLoopOnce() {
		QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
		(void)QCoreApplication::exec();
	}

	CColorRegistry mRegistry;
	std::unique_ptr<OVAppDelegate> mDelegate;
	std::vector<QPointer<HVWindow>> mWindows;
	std::string mQuestionText;
};

} // namespace

TEST_F(QuitTests, TheQuitQuestionsThreeAnswersDoWhatTheirTitlesSay) {
	struct SCase {
		const char* mName;
		int mButton;
		int mLoopResult;
		bool mSaveQuestion;
	};
	const SCase cases[] = {
	    // Each window with changes asks in turn.
	    {"Review Changes", 0, 7, true},
	    {"Cancel", 1, 7, false},
	    // Used to ask every window again: the end of the program sent each a
	    // close request.
	    {"Discard Changes", 2, 0, false},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mWindows.clear();
		mDelegate = std::make_unique<OVAppDelegate>(mRegistry);
		addWindow(true, false);
		addWindow(true, false);
		int result = runQuit([this] { mDelegate->requestTermination(); }, test.mButton, [&] {
			return test.mSaveQuestion ? anySaveQuestion() : !mDelegate->applicationShouldTerminateIsPending();
		});
		EXPECT_EQ(result, test.mLoopResult);
		EXPECT_EQ(mQuestionText,
		          "You have 2 sessions with unsaved changes. Do you want to review these changes before quitting?");
		EXPECT_EQ(anySaveQuestion(), test.mSaveQuestion);
		runApplicationLoopOnce();
	}
}

TEST_F(QuitTests, QuitsKeyWhileConvertingAsksToStopFirstFromEveryWindow) {
	struct SCase {
		const char* mName;
		// The key goes to the session window (its menu's Quit) or to a
		// window without menus, as the processing sheet is.
		bool mInSheet;
		int mButton;
		int mLoopResult;
	};
	const SCase cases[] = {
	    {"session window, cancel", false, 1, 7},
	    {"session window, stop and quit", false, 0, 0},
	    {"sheet, cancel", true, 1, 7},
	    {"sheet, stop and quit", true, 0, 0},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mWindows.clear();
		mDelegate = std::make_unique<OVAppDelegate>(mRegistry);
		SWorkingSessionWindowController* working = addWindow(false, true);
		SWorkingSessionWindowController* idle = addWindow(false, false);
		QWidget sheet(working->window(), Qt::Window);
		sheet.resize(300, 120);
		if (test.mInSheet) {
			sheet.show();
			ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
		}
		QWidget* target = test.mInSheet ? &sheet : static_cast<QWidget*>(working->window());
		int result = runQuit([target] { QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier); }, test.mButton,
		                     [&] { return !mDelegate->applicationShouldTerminateIsPending(); });
		EXPECT_EQ(result, test.mLoopResult);
		EXPECT_EQ(mQuestionText, "Files are being converted. Do you want to stop the conversion and quit?");
		bool stopped = (test.mButton == 0);
		EXPECT_EQ(working->mRunning, !stopped);
		EXPECT_EQ((working->mCalls == std::vector<std::string>{"finalize", "stop"}), stopped);
		EXPECT_EQ(idle->mCalls, std::vector<std::string>{"finalize"}) << "a window without work is not stopped";
		runApplicationLoopOnce();
	}
}

} // namespace QuitTests
