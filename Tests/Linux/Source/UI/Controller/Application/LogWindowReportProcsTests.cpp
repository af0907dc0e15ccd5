// The warning and error procs: by the reporting mode, a blocking alert, a
// line in the log window, or nothing; nothing at all while the quiet flag is
// set.
#include "CApplication.h"
#include "CHVApplication.h"
#include "CLogFile.h"
#include "CString.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "LogWindowReportProcs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <thread>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace LogWindowReportProcsTests {

namespace {

// What the user saw of one report.
struct SShown {
	bool mAlert = false;
	std::string mAlertHeader;
	std::string mAlertText;
	bool mAlertHasIcon = false;
	std::string mLogWindowText;
	bool mLogWindowVisible = false;
};

class LogWindowReportProcsTests : public testing::Test {
protected:
	void SetUp() override {
		// The program's application object installs the procs (once; the log
		// writer keeps them).
		mApplication = std::make_unique<CHVApplication>();
		mLogWindow = std::make_unique<LogWindowController>();
	}
	void TearDown() override {
		setSuppressWarningAlerts(false);
		// The procs stay installed in this process: later tests must not meet
		// a blocking alert.
		gErrorReportingMode = 2;
		mLogWindow.reset();
		mApplication.reset();
	}

	// Reports through the log writer as the engine does, dismissing an alert
	// with a click on its button when one shows.
	SShown report(void (*log)(const CString&), const char* message) {
		SShown shown;
		QTimer watcher;
		QObject::connect(&watcher, &QTimer::timeout, [&]() {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			if (alert == nullptr)
				return;
			shown.mAlert = true;
			shown.mAlertHeader = alert->text().toStdString();
			shown.mAlertText = alert->informativeText().toStdString();
			shown.mAlertHasIcon = !alert->iconPixmap().isNull();
			QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
		});
		watcher.start(0);
		log(CString(message));
		QCoreApplication::processEvents();
		watcher.stop();
		shown.mLogWindowText = mLogWindow->textView()->toPlainText().toStdString();
		shown.mLogWindowVisible = mLogWindow->window()->isVisible();
		return shown;
	}

	std::unique_ptr<CHVApplication> mApplication;
	std::unique_ptr<LogWindowController> mLogWindow;
};

bool sEndsWith(const std::string& text, const std::string& end) {
	return (text.size() >= end.size()) && (text.compare(text.size() - end.size(), end.size(), end) == 0);
}

} // namespace

TEST_F(LogWindowReportProcsTests, EachModeShowsWhatItSays) {
	struct SCase {
		UInt32 mMode;
		bool mError;
		bool mAlert;
		const char* mHeader;
		const char* mLinePrefix;
	};
	const SCase cases[] = {
	    {0, false, true, "Warning:", nullptr},   {0, true, true, "An error has occurred.", nullptr},
	    {1, false, false, nullptr, "Warning: "}, {1, true, false, nullptr, "Error: "},
	    {2, false, false, nullptr, nullptr},     {2, true, false, nullptr, nullptr},
	    {7, false, false, nullptr, nullptr},     {7, true, false, nullptr, nullptr},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE("mode " + std::to_string(test.mMode) + (test.mError ? " error" : " warning"));
		mLogWindow->clear();
		mLogWindow->window()->hide();
		gErrorReportingMode = test.mMode;
		SShown shown = report(test.mError ? sLogError : sLogWarning, "The file \"a.wav\" is empty");

		EXPECT_EQ(shown.mAlert, test.mAlert);
		if (test.mAlert) {
			EXPECT_EQ(shown.mAlertHeader, test.mHeader);
			EXPECT_TRUE(sEndsWith(shown.mAlertText, "The file \"a.wav\" is empty")) << shown.mAlertText;
		}
		if (test.mLinePrefix != nullptr) {
			EXPECT_EQ(shown.mLogWindowText.rfind(test.mLinePrefix, 0), 0u) << shown.mLogWindowText;
			EXPECT_TRUE(sEndsWith(shown.mLogWindowText, "The file \"a.wav\" is empty\n")) << shown.mLogWindowText;
			EXPECT_TRUE(shown.mLogWindowVisible);
		} else {
			EXPECT_EQ(shown.mLogWindowText, "");
			EXPECT_FALSE(shown.mLogWindowVisible);
		}
	}
}

TEST_F(LogWindowReportProcsTests, TheQuietFlagShowsNothingInAnyMode) {
	setSuppressWarningAlerts(true);
	for (UInt32 mode : {0u, 1u, 2u}) {
		SCOPED_TRACE("mode " + std::to_string(mode));
		gErrorReportingMode = mode;
		for (void (*log)(const CString&) : {sLogWarning, sLogError}) {
			SShown shown = report(log, "quiet please");
			EXPECT_FALSE(shown.mAlert);
			EXPECT_EQ(shown.mLogWindowText, "");
			EXPECT_FALSE(shown.mLogWindowVisible);
		}
	}
}

TEST_F(LogWindowReportProcsTests, TheAlertShowsWithoutTheProgramsPicture) {
	// The test program has no bundle, so the picture "OV.png" is missing.
	// That used to suppress the alert altogether.
	ASSERT_FALSE(mApplication->getResourceFile(kAlertIconResourceName).exists());
	gErrorReportingMode = 0;
	SShown shown = report(sLogError, "Disk full");
	EXPECT_TRUE(shown.mAlert);
	EXPECT_EQ(shown.mAlertHeader, "An error has occurred.");
	// The standard picture stands in.
	EXPECT_TRUE(shown.mAlertHasIcon);
}

TEST_F(LogWindowReportProcsTests, AReportFromAnotherThreadReachesTheLogWindowOnTheMainThread) {
	gErrorReportingMode = 1;
	std::thread reporter([]() { sLogWarning(CString("from the playback thread")); });
	reporter.join();
	// Nothing is shown from the other thread itself.
	EXPECT_EQ(mLogWindow->textView()->toPlainText().toStdString(), "");
	QCoreApplication::processEvents();
	std::string text = mLogWindow->textView()->toPlainText().toStdString();
	EXPECT_EQ(text.rfind("Warning: ", 0), 0u) << text;
	EXPECT_TRUE(sEndsWith(text, "from the playback thread\n")) << text;
}

TEST_F(LogWindowReportProcsTests, WithoutALogWindowModeOneShowsNothing) {
	mLogWindow.reset();
	gErrorReportingMode = 1;
	SShown shown;
	QTimer::singleShot(0, [&]() { shown.mAlert = QApplication::activeModalWidget() != nullptr; });
	sLogWarning(CString("nowhere to go"));
	QCoreApplication::processEvents();
	EXPECT_FALSE(shown.mAlert);
	mLogWindow = std::make_unique<LogWindowController>();
}
} // namespace LogWindowReportProcsTests
