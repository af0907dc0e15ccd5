// The warning and error procs: by the reporting mode, a blocking alert, a
// line in the log window, or nothing; nothing at all while the quiet flag is
// set.
#include "CApplication.h"
#include "CErrors.h"
#include "CHVApplication.h"
#include "CLogFile.h"
#include "CPreferences.h"
#include "CReportCapture.h"
#include "CString.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "LogWindowReportProcs.h"
#include "QtTestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace LogWindowReportProcsTests {

namespace {

// A text of the engine as UTF-8.
std::string sTextOf(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// What the user saw of one report.
struct SShown {
	bool mAlert = false;
	// The main text, the informative text and the details.
	std::string mAlertHeader;
	std::string mAlertText;
	std::string mAlertDetails;
	bool mAlertHasIcon = false;
	QImage mScreenshot;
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
		return report([log, message] { log(CString(message)); });
	}
	// With a screenshot name, the alert is also written to
	// <screenshots>/ReportAlert-<name>.png before its button is clicked.
	SShown report(const std::function<void()>& reportIt, const QString& screenshotName = QString()) {
		SShown shown;
		QTimer watcher;
		QObject::connect(&watcher, &QTimer::timeout, [&]() {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			if (alert == nullptr)
				return;
			shown.mAlert = true;
			shown.mAlertHeader = alert->text().toStdString();
			shown.mAlertText = alert->informativeText().toStdString();
			shown.mAlertDetails = alert->detailedText().toStdString();
			shown.mAlertHasIcon = !alert->iconPixmap().isNull();
			if (!screenshotName.isEmpty())
				shown.mScreenshot = sWriteScreenshot(*alert, QStringLiteral("ReportAlert"), screenshotName);
			for (QAbstractButton* button : alert->buttons())
				if (alert->buttonRole(button) == QMessageBox::AcceptRole)
					QTest::mouseClick(button, Qt::LeftButton);
		});
		watcher.start(0);
		reportIt();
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
			// The header as the alert gives it, then the message as the
			// procs received it (with the log's time stamp); a message that
			// is no report line has no other words.
			EXPECT_EQ(shown.mAlertHeader, test.mHeader);
			EXPECT_TRUE(sEndsWith(shown.mAlertText, " The file \"a.wav\" is empty")) << shown.mAlertText;
			EXPECT_EQ(shown.mAlertDetails, "");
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

struct SAlertCase {
	const char* mName;
	std::function<void()> mReport;
	const char* mPlainText;
	const char* mReportLine;
	const char* mHeader;
	// The name of its screenshot.
	const char* mScreenshot;
};

const SAlertCase kAlertCases[] = {
    // What a user sees who plays a file without an audio output device.
    {"a code a user knows",
     [] {
	     sReportError(sMakeOSStatusError(SInt32(sFourCharCode("nodv"))), CString("starting output unit"),
	                  "/src/CCoreAudioPlayerOutputUnit.cpp", "startPlaying", 375);
     },
     "While starting output unit: no audio output device.",
     "CCoreAudioPlayerOutputUnit.cpp - error \"Domain: 'OSSt', Error: 'nodv'\" when starting output unit, in "
     "startPlaying(), line: 375",
     "An error has occurred.", "noOutputDevice"},
    {"a code without words",
     [] {
	     sReportError(sMakeError(sFourCharCode("Abcd"), SInt32(sFourCharCode("efgh"))), CString(), "/s/X.cpp", "f", 9);
     },
     "The step failed.", "X.cpp - error \"Domain: 'Abcd', Error: 'efgh'\", in f(), line: 9", "An error has occurred.",
     "codeWithoutWords"},
    {"a message of the program's own",
     [] {
	     sReportWarningMessage(CString("Asset \"n.wav\" has no audio, skipping"), CString(), "/s/P.cpp",
	                           "sDoPreflightAsset", 12);
     },
     "Asset \"n.wav\" has no audio, skipping.",
     "P.cpp - warning \"Asset \"n.wav\" has no audio, skipping\", in sDoPreflightAsset(), line: 12",
     "Warning:", "warning"},
};

// The alert's header and text are the report's, exactly; the plain words
// stand open below them. For a while the plain words had taken the place of
// the header and the text, and "Warning" had lost its colon.
TEST_F(LogWindowReportProcsTests, TheAlertShowsTheReportExactlyWithThePlainWordsBelow) {
	gErrorReportingMode = 0;
	for (const SAlertCase& test : kAlertCases) {
		SCOPED_TRACE(test.mName);
		SShown shown = report(test.mReport);
		ASSERT_TRUE(shown.mAlert);
		EXPECT_EQ(shown.mAlertHeader, test.mHeader);
		// The message as the log has it: its time stamp, then the line.
		static const QRegularExpression sTimeStamp(
		    QString::fromLatin1(R"(^[A-Z][a-z]{2} \d{1,2}, \d{4} \d{1,2}:\d{2}[ap]m )"));
		QString text = QString::fromStdString(shown.mAlertText);
		EXPECT_TRUE(sTimeStamp.match(text).hasMatch()) << shown.mAlertText;
		EXPECT_EQ(text.remove(sTimeStamp).toStdString(), test.mReportLine);
		EXPECT_EQ(shown.mAlertDetails, test.mPlainText);
	}
}

using ScreenshotsReportAlert = LogWindowReportProcsTests;

TEST_F(ScreenshotsReportAlert, EachAlertWithItsPlainWordsOpen) {
	gErrorReportingMode = 0;
	for (const SAlertCase& test : kAlertCases) {
		SCOPED_TRACE(test.mName);
		SShown shown = report(test.mReport, QString::fromLatin1(test.mScreenshot));
		ASSERT_TRUE(shown.mAlert);
		EXPECT_FALSE(shown.mScreenshot.isNull());
	}
}

// Work that gathers its reports (a conversion run that lists its failures
// when it ends) must not be stopped by an alert for each of them.
TEST_F(LogWindowReportProcsTests, GatheredReportsShowNothingInAnyMode) {
	for (UInt32 mode : {0u, 1u}) {
		SCOPED_TRACE("mode " + std::to_string(mode));
		gErrorReportingMode = mode;
		CReportCapture capture;
		SShown shown = report(sLogError, "gathered");
		EXPECT_FALSE(shown.mAlert);
		EXPECT_EQ(shown.mLogWindowText, "");
		ASSERT_EQ(capture.getTexts().size(), 1u);
		EXPECT_EQ(sTextOf(capture.getTexts()[0]), "gathered");
	}
}

// A stored preference of the wrong type used to raise a blocking alert when
// it was read (eleven before the first window for eleven such values): the
// user can do nothing but live with the default, so it is a log line now.
TEST_F(LogWindowReportProcsTests, APreferenceOfTheWrongTypeIsALineOfTheLogAndNoAlert) {
	static constexpr SUInt32Pref kPref{"logWindowReportProcsTestsWrongType", 3};
	Platform::Ref<const Platform::Object> stored = Platform::Text::make(std::u16string(u"not a number"));
	ASSERT_EQ(CPreferences::setPlatformValue(kPref, stored.get(), true), 0u);
	std::vector<std::string> warnings;
	static std::vector<std::string>* sWarnings = nullptr;
	static bool sAdded = false;
	sWarnings = &warnings;
	if (!sAdded) {
		sAddWarningProc(
		    [](const CString& text, void*) {
			    if (sWarnings != nullptr)
				    sWarnings->push_back(sTextOf(text));
		    },
		    nullptr);
		sAdded = true;
	}
	gErrorReportingMode = 0;
	UInt32 value = 0;
	SShown shown = report([&value] { value = CPreferences::getUInt32(kPref); });
	sWarnings = nullptr;
	EXPECT_EQ(value, 3u);
	EXPECT_FALSE(shown.mAlert);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("\"logWindowReportProcsTestsWrongType\" is a text, expected a number"),
	          std::string::npos)
	    << warnings[0];
	(void)CPreferences::remove(kPref);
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
