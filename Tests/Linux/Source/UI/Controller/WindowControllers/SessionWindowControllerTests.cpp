// The session window base: the frame restored from and stored into its
// preferences, the title and edited mark, menu validation, saving in place
// and under a new name through the save panel, and the close question with
// every answer, clicked as the user clicks.
#include "CAudioConvertSession.h"
#include "CEvent.h"
#include "CEventHandlerBridge.h"
#include "CFileX.h"
#include "CPreferences.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "SPreferencesFileWriteCounter.h"
#include "SRecordedLog.h"
#include "STestSessionWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SessionWindowControllerTests {

namespace {

CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, 0));
}

// While alive, no file of the process may grow past a few bytes: writes
// fail with EFBIG (instead of a signal), also for a privileged user, whom
// permission bits would not stop.
class SFileSizeLimit {
public:
	SFileSizeLimit() {
		::getrlimit(RLIMIT_FSIZE, &mPrevious);
		mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
		rlimit limit = mPrevious;
		limit.rlim_cur = 16;
		::setrlimit(RLIMIT_FSIZE, &limit);
	}
	~SFileSizeLimit() {
		::setrlimit(RLIMIT_FSIZE, &mPrevious);
		std::signal(SIGXFSZ, mPreviousHandler);
	}
	SFileSizeLimit(const SFileSizeLimit&) = delete;
	SFileSizeLimit& operator=(const SFileSizeLimit&) = delete;

private:
	rlimit mPrevious{};
	void (*mPreviousHandler)(int) = SIG_DFL;
};

void sClearFramePreferences() {
	(void)CPreferences::remove(kTestWindowXPref);
	(void)CPreferences::remove(kTestWindowYPref);
	(void)CPreferences::remove(kTestWindowWidthPref);
	(void)CPreferences::remove(kTestWindowHeightPref);
}

class SessionWindowControllerTests : public testing::Test {
protected:
	void SetUp() override {
		sClearFramePreferences();
		SRecordedLog::shared().clear();
	}
	void TearDown() override { sClearFramePreferences(); }

	// A window over a new test session, with the recording delegate.
	std::unique_ptr<STestSessionWindowController> makeController(STestSession*& outSession) {
		outSession = new STestSession;
		auto controller = std::make_unique<STestSessionWindowController>(outSession);
		controller->setDelegate(&mDelegate);
		return controller;
	}

	SRecordingSessionWindowDelegate mDelegate;
};

} // namespace

TEST_F(SessionWindowControllerTests, StoredFramePreferencesApplyAsDescribed) {
	struct SCase {
		const char* mName;
		Float32 mX, mY, mWidth, mHeight;
		QRect mInterfaceFrame;
		QRect mExpected;
	};
	// Two screens: the first at the origin, the second to its right and
	// 200 points lower.
	const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024)};
	const SCase cases[] = {
	    {"nothing stored keeps the interface frame", NAN, NAN, 0, 0, QRect(100, 50, 400, 300),
	     QRect(100, 50, 400, 300)},
	    {"the interface y counts from the top of the second screen", NAN, NAN, 0, 0, QRect(2000, 300, 400, 300),
	     QRect(2000, 500, 400, 300)},
	    {"a stored position on the second screen", 2100, 240, 0, 0, QRect(100, 50, 400, 300),
	     QRect(2100, 440, 400, 300)},
	    {"a stored position on no screen is used as it is", 5000, 40, 0, 0, QRect(100, 50, 400, 300),
	     QRect(5000, 40, 400, 300)},
	    {"a larger stored size is used", NAN, NAN, 640, 480, QRect(100, 50, 400, 300), QRect(100, 50, 640, 480)},
	    {"a smaller stored size is ignored", NAN, NAN, 300, 200, QRect(100, 50, 400, 300), QRect(100, 50, 400, 300)},
	    {"only x stored", 300, NAN, 0, 0, QRect(100, 50, 400, 300), QRect(300, 50, 400, 300)},
	    // Values no desktop has, as an edited preferences file may hold: the
	    // window used to take them and become unusable.
	    {"infinite values are ignored", INFINITY, -INFINITY, INFINITY, INFINITY, QRect(100, 50, 400, 300),
	     QRect(100, 50, 400, 300)},
	    {"huge values are ignored", 3e9f, 3e9f, 3e9f, 3e9f, QRect(100, 50, 400, 300), QRect(100, 50, 400, 300)},
	};
	STestSession* session = nullptr;
	auto controller = makeController(session);
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		sClearFramePreferences();
		if (!std::isnan(test.mX))
			(void)CPreferences::set(kTestWindowXPref, test.mX);
		if (!std::isnan(test.mY))
			(void)CPreferences::set(kTestWindowYPref, test.mY);
		if (test.mWidth > 0)
			(void)CPreferences::set(kTestWindowWidthPref, test.mWidth);
		if (test.mHeight > 0)
			(void)CPreferences::set(kTestWindowHeightPref, test.mHeight);
		EXPECT_EQ(controller->restoredFrame(test.mInterfaceFrame, screens), test.mExpected);
	}
}

TEST_F(SessionWindowControllerTests, AMovedAndResizedWindowReopensWhereItWasLeft) {
	QRect screen = QGuiApplication::primaryScreen()->geometry();
	QRect placed(screen.left() + 130, screen.top() + 90, 520, 360);
	{
		STestSessionWindowController controller(new STestSession);
		controller.setDelegate(&mDelegate);
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		controller.window()->setGeometry(placed);
		QApplication::processEvents();
		// The frame's corner is stored, title bar and borders included: the
		// corner the window manager places.
		QRect frame = controller.window()->frameGeometry();
		EXPECT_EQ(CPreferences::getFloat32(kTestWindowXPref), Float32(frame.left()));
		EXPECT_EQ(CPreferences::getFloat32(kTestWindowYPref), Float32(frame.top() - screen.top()));
		EXPECT_EQ(CPreferences::getFloat32(kTestWindowWidthPref), 520.0f);
		EXPECT_EQ(CPreferences::getFloat32(kTestWindowHeightPref), 360.0f);
	}
	STestSessionWindowController again(new STestSession);
	again.setDelegate(&mDelegate);
	again.showWindow();
	EXPECT_EQ(again.window()->geometry(), placed);
	// The delegate may move the window, after the frame was restored and
	// before the subclass finishes.
	EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"adjust", "adjust"}));
	EXPECT_EQ(again.mCalls, (std::vector<std::string>{"finalize"}));
}

// A drag of the window's frame by the window manager (its corner, or its
// title bar) reaches the window only as one new size or place at each move
// of the pointer: neither the press nor the release comes to the window.
// The frame was stored at each move, each time a rewrite of the whole
// preferences file. It is stored once, when the user lets go; a drag not
// let go yet when the window closes, when its controller goes or when the
// process is ended by a signal is stored then.
TEST_F(SessionWindowControllerTests, ADragOfTheFrameStoresItOnceWhenTheUserLetsGo) {
	enum class EDrag { kCorner, kTitleBar };
	enum class EEnd { kLetGo, kWindowClosed, kControllerGone, kSignal };
	struct SCase {
		const char* mName;
		EDrag mDrag;
		EEnd mEnd;
	};
	static const SCase kCases[] = {
	    {"the corner, let go", EDrag::kCorner, EEnd::kLetGo},
	    {"the title bar, let go", EDrag::kTitleBar, EEnd::kLetGo},
	    {"the corner, held as the window closes", EDrag::kCorner, EEnd::kWindowClosed},
	    {"the title bar, held as the controller goes", EDrag::kTitleBar, EEnd::kControllerGone},
	    {"the corner, held at a termination signal", EDrag::kCorner, EEnd::kSignal},
	};
	constexpr int kMoves = 8;
	const QPoint kStep(6, 4);
	// Where the release goes when the window is gone.
	QWidget elsewhere;
	elsewhere.resize(100, 100);
	elsewhere.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sClearFramePreferences();
		auto controller = std::make_unique<STestSessionWindowController>(new STestSession);
		controller->setDelegate(&mDelegate);
		controller->showWindow();
		HVWindow& window = *controller->window();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
		QApplication::processEvents();
		// The frame the window opened with is stored; its write done, the
		// count starts.
		ASSERT_EQ(CPreferences::synchronizeQueuedWrites(), 0u);
		const QRect start = window.geometry();
		SPreferencesFileWriteCounter writes(Platform::Preferences::getDomainFilePath(u""));
		ASSERT_TRUE(writes.isWatching());

		// The window manager's frame, just outside the window, takes the
		// press: the button is held for the whole drag.
		QWindow* handle = window.windowHandle();
		const QPoint pressed = (testCase.mDrag == EDrag::kCorner) ? QPoint(start.width() + 2, start.height() + 2)
		                                                          : QPoint(start.width() / 2, -10);
		QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, pressed);
		QRect dragged = start;
		for (int move = 1; move <= kMoves; move++) {
			dragged = (testCase.mDrag == EDrag::kCorner)
			              ? QRect(start.topLeft(), start.size() + QSize(move * kStep.x(), move * kStep.y()))
			              : start.translated(move * kStep);
			window.setGeometry(dragged);
			ASSERT_TRUE(QTest::qWaitFor([&] { return window.geometry() == dragged; }, 5000)) << "move " << move;
			// The turn after the move, when a write made in it reaches the
			// file.
			QApplication::processEvents();
			EXPECT_EQ(writes.count(), 0) << "written at move " << move;
		}
		const QRect frame = window.frameGeometry();
		const int screenTop = window.screen()->geometry().top();

		switch (testCase.mEnd) {
		case EEnd::kLetGo:
			QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, pressed + kMoves * kStep);
			break;
		case EEnd::kWindowClosed:
			controller->closeWindow();
			ASSERT_FALSE(mDelegate.mCalls.empty());
			EXPECT_EQ(mDelegate.mCalls.back(), "close");
			break;
		case EEnd::kControllerGone:
			controller.reset();
			break;
		case EEnd::kSignal:
			controller->storeChangedFrame();
			break;
		}
		EXPECT_TRUE(QTest::qWaitFor([&] { return writes.count() >= 1; }, 5000)) << "the frame was not written";
		if (testCase.mEnd != EEnd::kLetGo)
			QTest::mouseRelease(elsewhere.windowHandle(), Qt::LeftButton);
		QApplication::processEvents();
		EXPECT_EQ(writes.count(), 1);
		if (testCase.mDrag == EDrag::kCorner) {
			EXPECT_EQ(CPreferences::getFloat32(kTestWindowWidthPref), Float32(dragged.width()));
			EXPECT_EQ(CPreferences::getFloat32(kTestWindowHeightPref), Float32(dragged.height()));
		} else {
			EXPECT_EQ(CPreferences::getFloat32(kTestWindowXPref), Float32(frame.left()));
			EXPECT_EQ(CPreferences::getFloat32(kTestWindowYPref), Float32(frame.top() - screenTop));
		}
		controller.reset();
		QApplication::processEvents();
	}
}

TEST_F(SessionWindowControllerTests, TheTitleIsTheSessionsNameAndTheEditedMarkFollowsTheSession) {
	std::string folder = sFreshTestFolder();
	sWriteFile(folder + "/Evening Mix.ovcf", "document");
	auto* session = new STestSession(sFile(folder + "/Evening Mix.ovcf"));
	UInt64 readError = 1;
	STestSessionWindowController controller(session, &readError);
	// An existing document is read at creation.
	EXPECT_EQ(session->mReadCount, 1);
	EXPECT_EQ(readError, 0u);
	EXPECT_EQ(controller.window()->windowTitle(), "Evening Mix[*]");
	EXPECT_EQ(controller.window()->windowFilePath(), QString::fromStdString(folder + "/Evening Mix.ovcf"));

	EXPECT_FALSE(controller.window()->isWindowModified());
	session->setNeedsSave(true);
	EXPECT_TRUE(controller.window()->isWindowModified());
	session->setNeedsSave(false);
	EXPECT_FALSE(controller.window()->isWindowModified());

	// Other events are not the base's.
	CEvent other(kEventClassCustom, sFourCharCode("Imp1"));
	EXPECT_EQ(controller.handleEvent(&other), kEventNotHandledError);
}

TEST_F(SessionWindowControllerTests, ADocumentThatCannotBeReadIsReportedToTheCreator) {
	std::string folder = sFreshTestFolder();
	sWriteFile(folder + "/Broken.ovcf", "not a document");
	auto* session = new STestSession(sFile(folder + "/Broken.ovcf"));
	session->mReadError = CAudioConvertSession::kDocumentMissingError;
	UInt64 readError = 0;
	STestSessionWindowController controller(session, &readError);
	EXPECT_EQ(readError, CAudioConvertSession::kDocumentMissingError);

	// A session without a document is not read.
	auto* fresh = new STestSession;
	UInt64 freshError = 1;
	STestSessionWindowController untitled(fresh, &freshError);
	EXPECT_EQ(fresh->mReadCount, 0);
	EXPECT_EQ(freshError, 0u);
	EXPECT_EQ(untitled.window()->windowTitle(), "Untitled[*]");
}

TEST_F(SessionWindowControllerTests, MenuItemsAreEnabledByTheirActions) {
	STestSession* session = nullptr;
	auto controller = makeController(session);
	QMenu menu;
	auto item = [&menu](const char* title, const QByteArray& action) {
		QAction* added = menu.addAction(QString::fromLatin1(title));
		added->setProperty("orvalisAction", action);
		return added;
	};
	QAction* close = item("Close", SessionWindowController::kCloseWindowAction);
	QAction* save = item("Save", SessionWindowController::kSaveSessionAction);
	QAction* saveAs = item("Save As…", SessionWindowController::kSaveSessionAsAction);
	QAction* foreign = item("Import…", "importFiles");
	QAction* none = menu.addAction(QStringLiteral("Nothing"));

	EXPECT_EQ(controller->validateMenuItem(close), std::optional<bool>(true));
	// The close item is retitled from the strings table each time.
	EXPECT_EQ(close->text(), "Close Window");
	EXPECT_EQ(controller->validateMenuItem(save), std::optional<bool>(false));
	session->setNeedsSave(true);
	EXPECT_EQ(controller->validateMenuItem(save), std::optional<bool>(true));
	EXPECT_EQ(controller->validateMenuItem(saveAs), std::optional<bool>(true));
	EXPECT_EQ(controller->validateMenuItem(foreign), std::optional<bool>(false));
	EXPECT_EQ(controller->validateMenuItem(none), std::optional<bool>(false));

	// The application's menu update disables the item it is given.
	controller->updateMenuItem(saveAs, 0);
	EXPECT_FALSE(saveAs->isEnabled());
}

TEST_F(SessionWindowControllerTests, AnUnmodifiedSessionClosesWithoutAQuestion) {
	STestSession* session = nullptr;
	auto controller = makeController(session);
	controller->showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
	// The window manager's close (the close box).
	controller->window()->close();
	QApplication::processEvents();
	EXPECT_FALSE(controller->window()->isVisible());
	EXPECT_EQ(sSaveQuestionOf(*controller->window()), nullptr);
	EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"adjust", "close"}));
	EXPECT_EQ(controller->mCalls, (std::vector<std::string>{"finalize", "pause"}));
}

TEST_F(SessionWindowControllerTests, TheCloseBoxAsksAndEachAnswerEndsTheCloseAsItSays) {
	struct SCase {
		const char* mName;
		int mButton;
		bool mHasDocument;
		bool mWriteFails;
		std::vector<std::string> mDelegateCalls;
		std::vector<std::string> mControllerCalls;
		bool mStillOpen;
	};
	const SCase cases[] = {
	    {"save, then close", 0, true, false, {"close"}, {"pause", "save"}, false},
	    {"cancel keeps the window and resumes", 1, true, false, {"cancelled"}, {"pause", "resume"}, true},
	    {"don't save closes", 2, true, false, {"close"}, {"pause"}, false},
	    // Used to close the window with its changes unsaved, and later to
	    // resume its work; now the window stays open with its work paused
	    // and the failure is reported.
	    {"a failed save keeps the window open and paused", 0, true, true, {"cancelled"}, {"pause", "save"}, true},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		SRecordedLog::shared().clear();
		std::string folder = sFreshTestFolder();
		std::string path = folder + "/Session.ovcf";
		sWriteFile(path, "document");
		auto* session = new STestSession(sFile(path));
		session->mWriteError = test.mWriteFails ? STestSession::kWriteFailedError : 0;
		SRecordingSessionWindowDelegate delegate;
		STestSessionWindowController controller(session);
		controller.setDelegate(&delegate);
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		session->setNeedsSave(true);
		controller.mCalls.clear();
		delegate.mCalls.clear();

		controller.window()->close();
		QApplication::processEvents();
		// The question is up and the window is still open.
		QMessageBox* question = sSaveQuestionOf(*controller.window());
		ASSERT_NE(question, nullptr);
		EXPECT_TRUE(controller.window()->isVisible());
		EXPECT_EQ(question->text(), "Do you want to save the changes you made in the session \"Session\"?");
		ASSERT_EQ(question->buttons().size(), 3);
		EXPECT_TRUE(delegate.mCalls.empty());

		sClickAlertButton(*question, test.mButton);
		QApplication::processEvents();
		EXPECT_EQ(delegate.mCalls, test.mDelegateCalls);
		EXPECT_EQ(controller.mCalls, test.mControllerCalls);
		EXPECT_EQ(controller.window()->isVisible(), test.mStillOpen);
		if (test.mWriteFails) {
			EXPECT_TRUE(session->needsSave());
			ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
			ASSERT_EQ(SRecordedLog::shared().mWarnings.size(), 1u);
			EXPECT_NE(SRecordedLog::shared().mWarnings[0].find("could not be saved; its window stays open"),
			          std::string::npos);
		}
	}
}

TEST_F(SessionWindowControllerTests, ClosingAgainWhileTheQuestionIsUpAsksNothingMore) {
	STestSession* session = nullptr;
	auto controller = makeController(session);
	controller->showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
	session->setNeedsSave(true);
	controller->window()->close();
	QApplication::processEvents();
	controller->closeWindow();
	controller->window()->close();
	QApplication::processEvents();
	std::vector<QMessageBox*> questions;
	for (QMessageBox* box : controller->window()->findChildren<QMessageBox*>())
		if (box->isVisible())
			questions.push_back(box);
	ASSERT_EQ(questions.size(), 1u);
	EXPECT_EQ(controller->mCalls, (std::vector<std::string>{"finalize", "pause"}));
	// The one answer ends the close once.
	sClickAlertButton(*questions[0], 1);
	EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"adjust", "cancelled"}));
	// And a later close asks again.
	controller->closeWindow();
	EXPECT_NE(sSaveQuestionOf(*controller->window()), nullptr);
}

TEST_F(SessionWindowControllerTests, TheCloseMenuItemAsksToo) {
	STestSession* session = nullptr;
	auto controller = makeController(session);
	controller->showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
	session->setNeedsSave(true);

	// The close item with its key equivalent, as the menu holds it.
	QAction closeItem(QStringLiteral("Close"));
	closeItem.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
	closeItem.setProperty("orvalisAction", SessionWindowController::kCloseWindowAction);
	QObject::connect(&closeItem, &QAction::triggered, controller.get(), [&]() { controller->closeWindow(); });
	controller->window()->addAction(&closeItem);
	controller->window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
	QTest::keyClick(controller->window(), Qt::Key_W, Qt::ControlModifier);
	QApplication::processEvents();

	QMessageBox* question = sSaveQuestionOf(*controller->window());
	ASSERT_NE(question, nullptr);
	// Don't Save.
	sClickAlertButton(*question, 2);
	EXPECT_FALSE(controller->window()->isVisible());
	EXPECT_EQ(mDelegate.mCalls, (std::vector<std::string>{"adjust", "close"}));
}

TEST_F(SessionWindowControllerTests, SavingANewSessionFromTheQuestionKeepsTheNameAsTyped) {
	struct SCase {
		const char* mName;
		const char* mTyped; // nullptr: the panel is cancelled
		bool mWriteFails;
		std::vector<std::string> mDelegateCalls;
		std::vector<std::string> mControllerCalls;
	};
	const SCase cases[] = {
	    {"a name without extension stays so", "Typed Name", false, {"close"}, {"pause", "save"}},
	    {"cancelling the panel cancels the close", nullptr, false, {"cancelled"}, {"pause", "resume"}},
	    // A save through the panel that fails keeps the work paused; it used
	    // to resume it.
	    {"a failed save cancels the close and stays paused", "Unwritable", true, {"cancelled"}, {"pause", "save"}},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		std::string folder = sFreshTestFolder();
		auto* session = new STestSession;
		session->mWriteError = test.mWriteFails ? STestSession::kWriteFailedError : 0;
		SRecordingSessionWindowDelegate delegate;
		STestSessionWindowController controller(session);
		controller.setDelegate(&delegate);
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		session->setNeedsSave(true);
		controller.mCalls.clear();
		delegate.mCalls.clear();

		controller.window()->close();
		QApplication::processEvents();
		QMessageBox* question = sSaveQuestionOf(*controller.window());
		ASSERT_NE(question, nullptr);
		sClickAlertButton(*question, 0);
		QApplication::processEvents();
		QFileDialog* panel = sSavePanelOf(*controller.window());
		ASSERT_NE(panel, nullptr);
		// The name field starts with the untitled name.
		EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), "Untitled.ovcf");
		sAnswerSavePanel(*panel,
		                 (test.mTyped != nullptr) ? QString::fromStdString(folder + "/" + test.mTyped) : QString());
		QApplication::processEvents();
		EXPECT_EQ(delegate.mCalls, test.mDelegateCalls);
		EXPECT_EQ(controller.mCalls, test.mControllerCalls);
		if (test.mTyped != nullptr)
			EXPECT_EQ(session->mWrittenPaths, (std::vector<std::string>{folder + "/" + test.mTyped}));
		else
			EXPECT_TRUE(session->mWrittenPaths.empty());
	}
}

TEST_F(SessionWindowControllerTests, SaveAsAddsTheSessionExtensionToANameWithoutOne) {
	struct SCase {
		const char* mTyped;
		const char* mSaved;
	};
	const SCase cases[] = {{"Concert", "Concert.ovcf"}, {"Concert.session", "Concert.session"}};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mTyped);
		std::string folder = sFreshTestFolder();
		auto* session = new STestSession;
		STestSessionWindowController controller(session);
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		session->setNeedsSave(true);
		// Save on a session without a document goes to the panel.
		controller.saveSession();
		QFileDialog* panel = sSavePanelOf(*controller.window());
		ASSERT_NE(panel, nullptr);
		sAnswerSavePanel(*panel, QString::fromStdString(folder + "/" + test.mTyped));
		QApplication::processEvents();
		EXPECT_EQ(session->mWrittenPaths, (std::vector<std::string>{folder + "/" + test.mSaved}));
		EXPECT_EQ(controller.mCalls, (std::vector<std::string>{"finalize", "save"}));
	}
}

// Through the convert session's own writer: the document is a binary
// property list under the name with ".ovcf", and the title follows it. A
// document that cannot be written keeps the window open during a close.
class SessionWindowControllerConvertSessionTests : public SessionWindowControllerTests {
protected:
	static void SetUpTestSuite() {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
	}
};

TEST_F(SessionWindowControllerConvertSessionTests, SaveAsWritesTheDocumentAndRetitlesTheWindow) {
	std::string folder = sFreshTestFolder();
	auto* session = new CAudioConvertSession;
	STestSessionWindowController controller(session);
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	EXPECT_EQ(controller.window()->windowTitle(), "Untitled[*]");
	controller.saveSessionAs();
	QFileDialog* panel = sSavePanelOf(*controller.window());
	ASSERT_NE(panel, nullptr);
	sAnswerSavePanel(*panel, QString::fromStdString(folder + "/Night Session"));
	QApplication::processEvents();
	std::string document = sReadFile(folder + "/Night Session.ovcf");
	EXPECT_EQ(document.substr(0, 8), "bplist00");
	EXPECT_EQ(controller.window()->windowTitle(), "Night Session[*]");
	EXPECT_FALSE(session->needsSave());

	// A later save writes in place, without a panel.
	session->setNeedsSave(true);
	controller.saveSession();
	EXPECT_EQ(sSavePanelOf(*controller.window()), nullptr);
	EXPECT_FALSE(session->needsSave());
}

TEST_F(SessionWindowControllerConvertSessionTests, AFailedSaveDuringTheCloseKeepsTheWindowOpenAndReportsIt) {
	std::string folder = sFreshTestFolder();
	std::string path = folder + "/Session.ovcf";
	{
		CAudioConvertSession writer;
		writer.setFile(sFile(path));
		ASSERT_EQ(writer.writeToFile(), 0u);
	}
	std::string before = sReadFile(path);
	auto* session = new CAudioConvertSession(sFile(path));
	SRecordingSessionWindowDelegate delegate;
	STestSessionWindowController controller(session);
	controller.setDelegate(&delegate);
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	session->setNeedsSave(true);
	SRecordedLog::shared().clear();

	controller.window()->close();
	QApplication::processEvents();
	QMessageBox* question = sSaveQuestionOf(*controller.window());
	ASSERT_NE(question, nullptr);
	{
		// The new document cannot be written.
		SFileSizeLimit limit;
		sClickAlertButton(*question, 0);
	}
	QApplication::processEvents();

	EXPECT_TRUE(controller.window()->isVisible());
	EXPECT_EQ(delegate.mCalls, (std::vector<std::string>{"adjust", "cancelled"}));
	EXPECT_TRUE(session->needsSave());
	EXPECT_FALSE(SRecordedLog::shared().mErrors.empty());
	EXPECT_EQ(sReadFile(path), before);
}
} // namespace SessionWindowControllerTests
