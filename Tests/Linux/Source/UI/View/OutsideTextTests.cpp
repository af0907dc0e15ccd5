// Texts from outside as the toolkit shows them: the one form every view
// takes (sIsolatedText), tool tips that show markup as it is, the path
// control's folder names and the alerts' file names and informative texts.
#include "AlertAdditions.h"
#include "HVPathControl.h"
#include "QtStrings.h"
#include "SOutsideTexts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OutsideTextTests {
namespace {

class OutsideText : public testing::TestWithParam<SOutsideTextCase> {};

TEST_P(OutsideText, IsShownAsItsPlainIsolatedForm) {
	const SOutsideTextCase& testCase = GetParam();
	EXPECT_EQ(sIsolatedText(testCase.mText), testCase.mShown);
	// Shown twice (a view that shows what another view made) changes
	// nothing more.
	EXPECT_EQ(sIsolatedText(testCase.mShown), testCase.mShown);
	QTextDocument document;
	document.setHtml(sPlainToolTip(testCase.mShown));
	EXPECT_EQ(document.toPlainText(), testCase.mShown);
}

// Folder names on the path control's buttons: no markup read, no "&" taken
// as a shortcut mark, no direction control reaching the next button.
TEST_P(OutsideText, APathControlShowsTheFolderName) {
	const SOutsideTextCase& testCase = GetParam();
	HVPathControl control;
	control.setURL(QUrl::fromLocalFile(QStringLiteral("/tmp/") + testCase.mText + QStringLiteral("/x.wav")));
	const std::vector<QToolButton*>& buttons = control.pathComponentButtons();
	ASSERT_EQ(buttons.size(), 4u);
	QString shown = buttons[2]->text();
	shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
	EXPECT_EQ(shown, testCase.mShown);
	EXPECT_EQ(buttons[3]->text(), QStringLiteral("x.wav"));
}

// A file name put into an alert's texts: both show plainly, without links,
// and an override in the name does not reverse the alert's sentence. The
// informative text used to be read as markup whose links a click opened.
TEST_P(OutsideText, AnAlertShowsTheFileNameInItsSentence) {
	const SOutsideTextCase& testCase = GetParam();
	QMessageBox alert;
	setupAlertWithAlertStyle(alert, kAlertStyleWarning, QStringLiteral("\"<FILENAME>\" could not be read."),
	                         QStringLiteral("The file \"<FILENAME>\" is damaged."), {QStringLiteral("OK")}, QString(),
	                         {{QStringLiteral("<FILENAME>"), testCase.mText}});
	EXPECT_EQ(alert.text(), QStringLiteral("\"") + testCase.mShown + QStringLiteral("\" could not be read."));
	EXPECT_EQ(alert.informativeText(),
	          QStringLiteral("The file \"") + testCase.mShown + QStringLiteral("\" is damaged."));
	int shownLabels = 0;
	for (QLabel* label : alert.findChildren<QLabel*>()) {
		if (label->text().isEmpty())
			continue;
		shownLabels++;
		EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
		EXPECT_FALSE(label->openExternalLinks()) << label->objectName().toStdString();
		EXPECT_FALSE(label->textInteractionFlags() & Qt::LinksAccessibleByMouse) << label->objectName().toStdString();
	}
	EXPECT_EQ(shownLabels, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideText, testing::ValuesIn(sOutsideTextCases()),
                         [](const testing::TestParamInfo<SOutsideTextCase>& info) { return info.param.mName; });

TEST(OutsideTextForms, TextWithoutAnythingToIsolateIsLeftAsItIs) {
	for (const QString& text : {QString(), QStringLiteral("a.wav"), QStringLiteral("Tab\tand\nline feed"),
	                            QString::fromUtf8("caf\u00E9 \U0001F3B5 \u00FCber.flac")}) {
		SCOPED_TRACE(text.toStdString());
		EXPECT_EQ(sIsolatedText(text), text);
	}
	EXPECT_EQ(sPlainToolTip(QString()), QString());
}

TEST(OutsideTextForms, ALetterBeyondTheBasicPlaneKeepsBothHalves) {
	QString text = QString::fromUtf8("\U0001F3B5\u202E.wav");
	EXPECT_EQ(sIsolatedText(text), QString::fromUtf8("\u2068\U0001F3B5.wav\u2069"));
}

} // namespace
} // namespace OutsideTextTests
