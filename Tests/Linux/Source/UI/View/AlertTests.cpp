// Alerts built from texts or from a strings table by key stem: buttons in
// title order, answers counted from 0 (application-modal) or from 1000
// (sheets, which never block), placeholders, the suppression check box and
// missing keys. Clicks are real mouse clicks on the alert's buttons.
#include "AlertAdditions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <optional>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AlertTests {

namespace {

// Name of the strings table in which the ...WithStringsTable calls look up keys such as
// "askSaveChangesMessageText".
const QString kTable = QStringLiteral("AlertTests");

// The buttons come back in the alert's own order, so an index into this list is the answer counted
// from 0 (or from 1000 for a sheet).
QList<QPushButton*> sButtonsOf(const QMessageBox& alert) {
	QList<QPushButton*> buttons;
	for (QAbstractButton* button : alert.buttons())
		buttons.append(qobject_cast<QPushButton*>(button));
	return buttons;
}

// Clicks, once the alert runs, the button at the index (after ticking the
// check box when asked), and keeps what the alert showed.
struct SAlertClicker {
	void clickWhenShown(int buttonIndex, bool tickSuppression) {
		// The zero-delay shot fires inside the alert's modal loop. It captures this, so the
		// clicker must outlive the alert call, as a local declared before that call does.
		QTimer::singleShot(0, [this, buttonIndex, tickSuppression] {
			auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
			// With no message box running modally, nothing is recorded and nothing is clicked.
			if (alert == nullptr)
				return;
			mText = alert->text();
			mInformativeText = alert->informativeText();
			for (QAbstractButton* button : alert->buttons())
				mTitles.append(button->text());
			mHadCheckBox = (alert->checkBox() != nullptr);
			if (tickSuppression && alert->checkBox() != nullptr)
				QTest::mouseClick(alert->checkBox(), Qt::LeftButton, {}, QPoint(5, alert->checkBox()->height() / 2));
			QTest::mouseClick(sButtonsOf(*alert).at(buttonIndex), Qt::LeftButton);
		});
	}

	QString mText;
	QString mInformativeText;
	QStringList mTitles;
	bool mHadCheckBox = false;
};

TEST(AlertTests, ButtonTitlesSplitAtEveryCommaWithNothingTrimmed) {
	EXPECT_EQ(alertButtonTitlesFromString("Save,Cancel,Don't Save"), QStringList({"Save", "Cancel", "Don't Save"}));
	// Splitting keeps spaces, so "A, B" gives " B" with its leading space.
	EXPECT_EQ(alertButtonTitlesFromString("A, B"), QStringList({"A", " B"}));
	EXPECT_EQ(alertButtonTitlesFromString("OK"), QStringList({"OK"}));
}

TEST(AlertTests, TheThirdOfThreeButtonsAnswersTwoFromAnApplicationModalAlert) {
	SAlertClicker clicker;
	clicker.clickWhenShown(2, false);
	// Starting at true shows that the call writes the state, here false, since there is no check
	// box.
	bool suppression = true;
	SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
	    kAlertStyleWarning, kTable, "askSaveChangesMessageText", "askSaveChangesInfoText", "askSaveChangesButtonTitles",
	    QString(), {{"<SESSIONNAME>", "Mix.session"}}, &suppression);
	EXPECT_EQ(answer, 2);
	EXPECT_EQ(clicker.mTitles, QStringList({"Save", "Cancel", "Don't Save"}));
	EXPECT_EQ(clicker.mText, "Do you want to save the changes made to Mix.session?");
	// No suppression key: no check box, and the state is no.
	EXPECT_FALSE(clicker.mHadCheckBox);
	EXPECT_FALSE(suppression);
}

TEST(AlertTests, EachButtonAnswersItsIndexFromTheTextForm) {
	for (int index = 0; index < 3; index++) {
		SCOPED_TRACE(index);
		SAlertClicker clicker;
		clicker.clickWhenShown(index, false);
		// An empty suppression title adds no check box.
		SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndex(kAlertStyleCritical, "Message", "Info",
		                                                                  {"One", "Two", "Three"}, QString(), {});
		EXPECT_EQ(answer, index);
		EXPECT_EQ(clicker.mText, "Message");
		EXPECT_EQ(clicker.mInformativeText, "Info");
	}
}

TEST(AlertTests, ASheetReturnsAtOnceAndItsProcedureReceivesTheAnswerFrom1000) {
	QWidget window;
	window.resize(400, 300);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

	std::optional<SInt32> response;
	bool suppression = false;
	// The window-modal form returns before the user answers and hands the answer and check box
	// state to the procedure.
	showWindowModalAlertStyleWithStringsTable(kAlertStyleInformational, kTable, "askSaveChangesMessageText",
	                                          "askSaveChangesInfoText", "askSaveChangesButtonTitles",
	                                          "askSaveChangesSuppressionButtonTitle", {{"<SESSIONNAME>", "Mix"}},
	                                          &window, [&](SInt32 answer, bool suppressionOn) {
		                                          response = answer;
		                                          suppression = suppressionOn;
	                                          });
	// Nothing has answered yet: the call did not wait for the user.
	EXPECT_FALSE(response.has_value());
	// The sheet is made a child of the window, so findChild finds it.
	auto* alert = window.findChild<QMessageBox*>();
	ASSERT_NE(alert, nullptr);
	EXPECT_TRUE(alert->isVisible());
	EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
	EXPECT_EQ(alert->text(), "Do you want to save the changes made to Mix?");
	ASSERT_NE(alert->checkBox(), nullptr);
	EXPECT_EQ(alert->checkBox()->text(), "Do not ask again");
	// The first button is the default.
	EXPECT_EQ(alert->defaultButton(), sButtonsOf(*alert).at(0));

	QTest::mouseClick(alert->checkBox(), Qt::LeftButton, {}, QPoint(5, alert->checkBox()->height() / 2));
	QTest::mouseClick(sButtonsOf(*alert).at(2), Qt::LeftButton);
	ASSERT_TRUE(response.has_value());
	// The third button answers 1000 + 2.
	EXPECT_EQ(*response, 1002);
	EXPECT_TRUE(suppression);
	// The alert goes once it has answered.
	QTest::qWait(0);
	// Posted deferred deletes are run here, so an alert removed with deleteLater is gone before
	// the check.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_EQ(window.findChild<QMessageBox*>(), nullptr);
}

TEST(AlertTests, ASheetWithoutAWindowStillReturnsAtOnce) {
	std::optional<SInt32> response;
	// With no window the alert still does not block, and it becomes the active modal widget read
	// below.
	showWindowModalAlertStyle(kAlertStyleWarning, "Message", "Info", {"OK", "Cancel"}, QString(), {}, nullptr,
	                          [&](SInt32 answer, bool) { response = answer; });
	EXPECT_FALSE(response.has_value());
	auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
	ASSERT_NE(alert, nullptr);
	QTest::mouseClick(sButtonsOf(*alert).at(1), Qt::LeftButton);
	ASSERT_TRUE(response.has_value());
	// The second button answers 1001.
	EXPECT_EQ(*response, 1001);
	// The answered alert is deleted here so it cannot be found by later tests.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AlertTests, ASheetWhoseWindowGoesFirstNeverAnswers) {
	// The window is on the heap so it can be deleted while its sheet shows.
	auto* window = new QWidget;
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	bool answered = false;
	showWindowModalAlertStyle(kAlertStyleWarning, "Message", "Info", {"OK"}, QString(), {}, window,
	                          [&](SInt32, bool) { answered = true; });
	// Deleting the parent deletes the sheet with it, and its procedure is never called.
	delete window;
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_FALSE(answered);
}

TEST(AlertTests, TheSuppressionStateIsReportedFromAnApplicationModalAlert) {
	SAlertClicker clicker;
	clicker.clickWhenShown(0, true);
	bool suppression = false;
	SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndex(
	    kAlertStyleWarning, "Message", "Info", {"OK", "Cancel"}, "Never again", {}, &suppression);
	EXPECT_EQ(answer, 0);
	EXPECT_TRUE(clicker.mHadCheckBox);
	EXPECT_TRUE(suppression);
}

TEST(AlertTests, PlaceholdersAreReplacedEverywhereInOrder) {
	struct SCase {
		const char* mName;
		QString mMessage;
		QString mInfo;
		QList<SAlertTextReplacement> mReplacements;
		QString mExpectedMessage;
		QString mExpectedInfo;
	};
	// Replacements apply in list order, each over the result of the ones before, in both texts.
	const SCase kCases[] = {
	    {"every occurrence in both texts",
	     "<FILENAME> and <FILENAME>",
	     "See <FILENAME>.",
	     {{"<FILENAME>", "a.wav"}},
	     "a.wav and a.wav",
	     "See a.wav."},
	    {"nothing else changes",
	     "<FILENAME> <OTHER>",
	     "FILENAME",
	     {{"<FILENAME>", "a.wav"}},
	     "a.wav <OTHER>",
	     "FILENAME"},
	    {"a later replacement acts on an earlier one's text", "<A>", "<B>", {{"<A>", "<B>"}, {"<B>", "b"}}, "b", "b"},
	    {"the order counts", "<A>", "<B>", {{"<B>", "b"}, {"<A>", "<B>"}}, "<B>", "b"},
	    {"no replacements", "<A>", "<B>", {}, "<A>", "<B>"},
	    // An empty placeholder used to put the replacement between every
	    // two characters; it replaces nothing.
	    {"an empty placeholder", "ab", "", {{"", "x"}}, "ab", ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		QMessageBox alert;
		// The box is only filled, never shown, so its texts can be read straight after.
		setupAlertWithAlertStyle(alert, kAlertStyleWarning, testCase.mMessage, testCase.mInfo, {"OK"}, QString(),
		                         testCase.mReplacements);
		EXPECT_EQ(alert.text(), testCase.mExpectedMessage);
		EXPECT_EQ(alert.informativeText(), testCase.mExpectedInfo);
	}
}

TEST(AlertTests, AMissingKeyShowsTheKey) {
	QMessageBox alert;
	// Keys missing from the table fall back to the key names for the message, the single button
	// and the check box; the info text here comes out empty.
	setupAlertWithAlertStyleAndStringsTable(alert, kAlertStyleWarning, kTable, "noSuchMessageText", "oneButtonInfoText",
	                                        "noSuchButtonTitles", "noSuchSuppressionButtonTitle", {});
	EXPECT_EQ(alert.text(), "noSuchMessageText");
	EXPECT_EQ(alert.informativeText(), "");
	ASSERT_EQ(alert.buttons().size(), 1);
	EXPECT_EQ(alert.buttons().at(0)->text(), "noSuchButtonTitles");
	ASSERT_NE(alert.checkBox(), nullptr);
	EXPECT_EQ(alert.checkBox()->text(), "noSuchSuppressionButtonTitle");
}

TEST(AlertTests, TheStyleChoosesTheIcon) {
	const std::pair<UInt32, QMessageBox::Icon> kCases[] = {{kAlertStyleWarning, QMessageBox::Warning},
	                                                       {kAlertStyleInformational, QMessageBox::Information},
	                                                       {kAlertStyleCritical, QMessageBox::Critical}};
	for (const auto& [style, icon] : kCases) {
		SCOPED_TRACE(style);
		QMessageBox alert;
		setupAlertWithAlertStyle(alert, style, "M", "I", {"OK"}, QString(), {});
		EXPECT_EQ(alert.icon(), icon);
	}
}

TEST(AlertTests, TextsAreShownAsPlainText) {
	QMessageBox alert;
	// The replacement's markup stays literal because the text format is plain.
	setupAlertWithAlertStyle(alert, kAlertStyleWarning, "<FILENAME>", "", {"OK"}, QString(),
	                         {{"<FILENAME>", "<b>bold</b>.wav"}});
	EXPECT_EQ(alert.textFormat(), Qt::PlainText);
	EXPECT_EQ(alert.text(), "<b>bold</b>.wav");
}

// Alerts of two or more buttons used to ignore Escape and their close box:
// all their buttons share one role, so the message box found no button to
// answer with. Both answer now with the button that leaves things as they
// are, where the alert has one; a single button answers them as before.
TEST(AlertTests, EscapeAndTheCloseBoxAnswerWithTheCancelLikeButton) {
	struct SCase {
		const char* mTitles;
		// The answer of Escape and of the close box; -1: the alert stays.
		int mAnswer;
	};
	// Each title list maps to the button that Escape and the close box pick: Cancel, Later, Stop
	// or the single OK. "Change All,Change This One" has no such button, so the alert stays.
	const SCase cases[] = {
	    {"Save,Cancel,Don't Save", 1}, {"Review Changes…,Cancel,Discard Changes", 1},
	    {"Show Release Notes,Later", 1}, {"Skip,Replace,Stop", 2},
	    {"Stop,Continue", 0},          {"OK", 0},
	    {"Change All,Change This One", -1},
	};
	QWidget window;
	window.resize(400, 300);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	// Each case runs twice, once by Escape and once by the close box.
	for (const SCase& test : cases)
		for (bool closeBox : {false, true}) {
			SCOPED_TRACE(std::string(test.mTitles) + (closeBox ? " close box" : " Escape"));
			std::optional<SInt32> response;
			showWindowModalAlertStyle(kAlertStyleWarning, "Message", "Info",
			                          alertButtonTitlesFromString(QString::fromUtf8(test.mTitles)), QString(), {},
			                          &window, [&](SInt32 answer, bool) { response = answer; });
			auto* alert = window.findChild<QMessageBox*>();
			ASSERT_NE(alert, nullptr);
			// Waiting for exposure lets the key or close reach an alert that is shown.
			ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
			if (closeBox)
				alert->close();
			else
				QTest::keyClick(alert, Qt::Key_Escape);
			// Delivers the close or key event and any answer it triggers.
			QApplication::processEvents();
			if (test.mAnswer < 0) {
				EXPECT_FALSE(response.has_value());
				EXPECT_TRUE(alert->isVisible());
				// Clicking the first button dismisses the alert that stayed, so the next case
				// starts with none.
				QTest::mouseClick(sButtonsOf(*alert).at(0), Qt::LeftButton);
			} else {
				ASSERT_TRUE(response.has_value());
				// The answer counts from kAlertFirstButtonReturn, on the same scale as the 1001
				// and 1002 sheet answers above.
				EXPECT_EQ(*response, kAlertFirstButtonReturn + test.mAnswer);
			}
			QTest::qWait(0);
			QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
			// A leftover alert would be found by the next case's findChild in place of its new
			// one, so this must hold before going on.
			ASSERT_EQ(window.findChild<QMessageBox*>(), nullptr);
		}
}

} // namespace
} // namespace AlertTests
