// Texts from outside as the toolkit shows them: the one form every view
// takes (sIsolatedText), tool tips that show markup as it is, the path
// control's folder names and the alerts' file names and informative texts.
#include "AlertAdditions.h"
#include "HVPathControl.h"
#include "QtStrings.h"
#include "QtTestSupport.h"
#include "SOutsideTexts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(Cases, OutsideText, testing::ValuesIn(sOutsideTextCases()),
                         [](const testing::TestParamInfo<SOutsideTextCase>& info) { return info.param.mName; });

// Inside a line of the program's, tab and line feed show as U+FFFD too.
class OneLineOutsideText : public testing::TestWithParam<SOutsideTextCase> {};

TEST_P(OneLineOutsideText, IsShownInOneLineAsItsPlainIsolatedForm) {
	const SOutsideTextCase& testCase = GetParam();
	EXPECT_EQ(sIsolatedText(testCase.mText, Platform::OutsideTextLines::kOneLine), testCase.mShown);
	EXPECT_EQ(sIsolatedText(testCase.mShown, Platform::OutsideTextLines::kOneLine), testCase.mShown);
	EXPECT_FALSE(testCase.mShown.contains(QLatin1Char('\n')));
}

// A file name put into an alert's texts: both show plainly, without links,
// and an override in the name does not reverse the alert's sentence, nor a
// line feed split it. The informative text used to be read as markup whose
// links a click opened.
TEST_P(OneLineOutsideText, AnAlertShowsTheFileNameInItsSentence) {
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

INSTANTIATE_TEST_SUITE_P(Cases, OneLineOutsideText, testing::ValuesIn(sOneLineOutsideTextCases()),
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

// The longest run of characters without white space in the text.
qsizetype sLongestWord(const QString& text) {
	qsizetype longest = 0;
	qsizetype current = 0;
	for (QChar character : text) {
		current = character.isSpace() ? 0 : current + 1;
		longest = std::max(longest, current);
	}
	return longest;
}

TEST(OutsideTextForms, LongWordsAndLongTextsAreShownShortened) {
	const QString kEllipsis(QChar(0x2026));
	struct SCase {
		const char* mName;
		QString mText;
		qsizetype mMaxLength;
		QString mShown;
	};
	QString word64K(65536, QLatin1Char('x'));
	word64K[0] = QLatin1Char('A');
	word64K[word64K.size() - 1] = QLatin1Char('Z');
	// A long word shows its first head and last tail characters.
	const qsizetype head = (kShownWordLength - 1) / 2;
	const qsizetype tail = kShownWordLength - 1 - head;
	QString longPath;
	for (int i = 0; i < 10; i++)
		longPath += QLatin1Char('/') + QString(kShownWordLength - 10, QLatin1Char('p'));
	const SCase cases[] = {
	    {"ShortTextAsItIs", QStringLiteral("Unable to reveal file: no answer"), 100,
	     QStringLiteral("Unable to reveal file: no answer")},
	    {"LongWordKeepsItsEnds", QStringLiteral("reply: ") + word64K + QStringLiteral(" end"), 1000,
	     QStringLiteral("reply: A") + QString(head - 1, QLatin1Char('x')) + kEllipsis +
	         QString(tail - 1, QLatin1Char('x')) + QStringLiteral("Z end")},
	    {"LongTextEndsInAnEllipsis", QStringLiteral("ab cd ef gh"), 6, QStringLiteral("ab cd") + kEllipsis},
	    // A path whose names are each shorter than a word may be shows whole.
	    {"LongPathOfShortNamesAsItIs", QStringLiteral("Cannot write \"") + longPath + QStringLiteral("\"."), 5000,
	     QStringLiteral("Cannot write \"") + longPath + QStringLiteral("\".")},
	    // An isolate that opens before the cut and closes in it is closed
	    // after the ellipsis: the rest of the sentence keeps its direction.
	    {"IsolateClosedInTheCut",
	     QString::fromUtf8("\u2068") + QString(head + 10, QLatin1Char('a')) + QString::fromUtf8("\u2069") +
	         QString(tail + 50, QLatin1Char('b')) + QStringLiteral(" tail"),
	     1000,
	     QString::fromUtf8("\u2068") + QString(head - 1, QLatin1Char('a')) + kEllipsis + QString::fromUtf8("\u2069") +
	         QString(tail, QLatin1Char('b')) + QStringLiteral(" tail")},
	    // A character beyond the basic plane is not cut in two.
	    {"SurrogatePairKept",
	     QString(head - 1, QLatin1Char('a')) + QString::fromUtf8("\U0001F3B5") + QString(tail + 60, QLatin1Char('b')),
	     1000, QString(head - 1, QLatin1Char('a')) + kEllipsis + QString(tail, QLatin1Char('b'))},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		EXPECT_EQ(sBoundedText(test.mText, test.mMaxLength), test.mShown);
	}

	// A megabyte of words, long or short, gives a bounded text.
	QString megabyteOfWords;
	while (megabyteOfWords.size() < 1024 * 1024)
		megabyteOfWords += QStringLiteral("word ") + QString(200, QLatin1Char('w')) + QLatin1Char(' ');
	QString shown = sBoundedText(megabyteOfWords, 2000);
	EXPECT_LE(shown.size(), 2000);
	EXPECT_LE(sLongestWord(shown), kShownWordLength);
}

// How many directional marks of the text pair with nothing, as the
// bidirectional algorithm pairs them: closing marks that close nothing (a
// PDI with no isolate open, a PDF with no embedding open inside the
// innermost isolate) and runs still open at the end.
qsizetype sUnpairedMarks(const QString& text) {
	std::vector<bool> openIsIsolate;
	qsizetype unpaired = 0;
	for (QChar character : text) {
		char16_t unit = character.unicode();
		if ((unit >= 0x2066) && (unit <= 0x2068)) {
			openIsIsolate.push_back(true);
		} else if ((unit == 0x202A) || (unit == 0x202B) || (unit == 0x202D) || (unit == 0x202E)) {
			openIsIsolate.push_back(false);
		} else if (unit == 0x2069) {
			auto isolate = std::find(openIsIsolate.rbegin(), openIsIsolate.rend(), true);
			if (isolate == openIsIsolate.rend())
				unpaired++;
			else
				openIsIsolate.erase(std::prev(isolate.base()), openIsIsolate.end());
		} else if (unit == 0x202C) {
			if (openIsIsolate.empty() || openIsIsolate.back())
				unpaired++;
			else
				openIsIsolate.pop_back();
		}
	}
	return unpaired + qsizetype(openIsIsolate.size());
}

// A shortened text used to end wherever its bound fell, inside a word
// ("damaged at byte 60000" read "damaged at byte 600…") and inside an
// isolate, whose closing mark went with the end, so the isolate ran on into
// whatever followed the text; and a long word whose middle held an
// isolate's opening mark kept its closing mark, which then ended an isolate
// around the word early. Opening marks cut out of one word kept the closing
// marks in the next (300 RLI, a space, 300 PDI showed 45 PDIs too many),
// and embeddings and overrides were not paired at all. A text now ends
// after its last whole word, every run open at a cut is closed after the
// ellipsis, and a closing mark goes with its opening mark, in the word or
// after it.
TEST(OutsideTextForms, AShortenedTextKeepsItsWordsWholeAndItsIsolatesPaired) {
	const QChar kEllipsis(0x2026);
	const QChar kLRI(0x2066);
	const QChar kRLI(0x2067);
	const QChar kFSI(0x2068);
	const QChar kPDI(0x2069);
	const QChar kLRE(0x202A);
	const QChar kRLE(0x202B);
	const QChar kPDF(0x202C);
	const QChar kLRO(0x202D);
	auto run = [](qsizetype count, char letter) { return QString(count, QLatin1Char(letter)); };
	auto marks = [](qsizetype count, QChar mark) { return QString(count, mark); };
	// A long word shows its first head and last tail characters.
	const qsizetype head = (kShownWordLength - 1) / 2;
	const qsizetype tail = kShownWordLength - 1 - head;
	constexpr qsizetype kNoBound = 1000;
	enum class EShortening { kBounded, kMiddle };
	struct SCase {
		const char* mName;
		EShortening mShortening;
		QString mText;
		qsizetype mMaxLength;
		QString mShown;
	};
	const SCase cases[] = {
	    // Cuts in the middle of a long word (sBoundedText) or of a name
	    // (sMiddleShortenedText).
	    {"OpeningMarkCutOutTakesItsClosingMark", EShortening::kBounded,
	     QStringLiteral("x ") + kFSI + run(head + 10, 'a') + kRLI + run(30, 'b') + kPDI + run(tail - 2, 'c') + kPDI +
	         QStringLiteral(" y"),
	     kNoBound,
	     QStringLiteral("x ") + kFSI + run(head - 1, 'a') + kEllipsis + run(tail - 2, 'c') + kPDI +
	         QStringLiteral(" y")},
	    {"OpeningMarkCutOutBeforeAPairInTheEnd", EShortening::kBounded,
	     run(head + 10, 'a') + kRLI + run(20, 'b') + kLRI + run(10, 'd') + kPDI + run(10, 'e') + kPDI +
	         run(tail - 23, 'f'),
	     kNoBound, run(head, 'a') + kEllipsis + kLRI + run(10, 'd') + kPDI + run(10, 'e') + run(tail - 23, 'f')},
	    {"IsolateWhollyCutOut", EShortening::kBounded,
	     run(head + 5, 'a') + kLRI + run(10, 'b') + kPDI + run(tail + 5, 'c'), kNoBound,
	     run(head, 'a') + kEllipsis + run(tail, 'c')},
	    {"IsolateAroundTheCutKept", EShortening::kBounded, kFSI + run(head + 20, 'a') + run(tail + 20, 'c') + kPDI,
	     kNoBound, kFSI + run(head - 1, 'a') + kEllipsis + run(tail - 1, 'c') + kPDI},
	    // Opening marks cut out of one word take their closing marks in the
	    // next word with them; one closing mark cut out of the next word
	    // closes a run shown in the first, after that word's ellipsis.
	    {"IsolatesOpenedInOneWordClosedInTheNext", EShortening::kBounded,
	     marks(300, kRLI) + QLatin1Char(' ') + marks(300, kPDI), kNoBound,
	     marks(head, kRLI) + kEllipsis + marks(tail, kRLI) + QLatin1Char(' ') + marks(head, kPDI) + kEllipsis + kPDI +
	         marks(tail - 1, kPDI)},
	    {"EmbeddingsOpenedInOneWordClosedInTheNext", EShortening::kBounded,
	     marks(300, kRLE) + QLatin1Char(' ') + marks(300, kPDF), kNoBound,
	     marks(head, kRLE) + kEllipsis + marks(tail, kRLE) + QLatin1Char(' ') + marks(head, kPDF) + kEllipsis + kPDF +
	         marks(tail - 1, kPDF)},
	    // A word short enough to show whole loses the closing marks of runs
	    // cut out before it.
	    {"OverridesCutOutTakeTheirClosingMarksFromAWordShownWhole", EShortening::kBounded,
	     marks(300, kLRO) + QLatin1Char(' ') + marks(200, kPDF) + QLatin1Char(' ') + marks(100, kPDF), kNoBound,
	     marks(head, kLRO) + kEllipsis + marks(tail, kLRO) + QLatin1Char(' ') + marks(155, kPDF) + QLatin1Char(' ') +
	         marks(100, kPDF)},
	    // A PDI whose isolate was cut out still ends the embedding shown
	    // inside that isolate: a PDF does it in the shortened text.
	    {"EmbeddingInsideACutOutIsolateClosed", EShortening::kBounded,
	     run(head + 5, 'a') + kRLI + run(10, 'b') + kLRE + run(10, 'c') + kPDI + run(tail - 12, 'd'), kNoBound,
	     run(head, 'a') + kEllipsis + kLRE + run(10, 'c') + kPDF + run(tail - 12, 'd')},
	    // A PDF inside an isolate ends nothing; with that isolate cut out it
	    // would end the embedding around it in the shortened text.
	    {"PDFInsideACutOutIsolateEndsNothing", EShortening::kBounded,
	     kLRE + run(head + 4, 'a') + kRLI + run(10, 'b') + kPDF + run(5, 'c') + kPDI + kPDF + run(tail - 8, 'd'),
	     kNoBound, kLRE + run(head - 1, 'a') + kEllipsis + run(5, 'c') + kPDF + run(tail - 8, 'd')},
	    {"NameKeepsItsEnds", EShortening::kMiddle, kFSI + run(100, 'x') + QStringLiteral(".flac") + kPDI, 20,
	     kFSI + run(8, 'x') + kEllipsis + run(4, 'x') + QStringLiteral(".flac") + kPDI},
	    {"NameWithAnOpeningMarkCutOut", EShortening::kMiddle, run(10, 'a') + kLRI + run(20, 'b') + kPDI + run(3, 'c'),
	     10, run(4, 'a') + kEllipsis + QStringLiteral("b") + run(3, 'c')},
	    {"ShortNameAsItIs", EShortening::kMiddle, kFSI + QStringLiteral("a.wav") + kPDI, 20,
	     kFSI + QStringLiteral("a.wav") + kPDI},
	    // Cuts at the end of a text too long (sBoundedText).
	    {"NumberNeverCutShort", EShortening::kBounded, QStringLiteral("damaged at byte 60000"), 20,
	     QStringLiteral("damaged at byte") + kEllipsis},
	    {"CutOutsideAnIsolate", EShortening::kBounded,
	     QStringLiteral("one ") + kFSI + QStringLiteral("two") + kPDI + QStringLiteral(" three four"), 16,
	     QStringLiteral("one ") + kFSI + QStringLiteral("two") + kPDI + QStringLiteral(" three") + kEllipsis},
	    {"CutInsideAnIsolate", EShortening::kBounded,
	     QStringLiteral("say ") + kFSI + QStringLiteral("one two three") + kPDI + QStringLiteral(" end"), 13,
	     QStringLiteral("say ") + kFSI + QStringLiteral("one") + kEllipsis + kPDI},
	    {"CutInsideNestedIsolates", EShortening::kBounded,
	     QStringLiteral("a ") + kRLI + QStringLiteral("b ") + kLRI + QStringLiteral("c d") + kPDI + kPDI +
	         QStringLiteral(" e"),
	     10, QStringLiteral("a ") + kRLI + QStringLiteral("b ") + kLRI + QStringLiteral("c") + kEllipsis + kPDI + kPDI},
	    {"CutInsideAnEmbedding", EShortening::kBounded,
	     QStringLiteral("say ") + kRLE + QStringLiteral("one two three") + kPDF + QStringLiteral(" end"), 13,
	     QStringLiteral("say ") + kRLE + QStringLiteral("one") + kEllipsis + kPDF},
	    {"CutInsideAnEmbeddingInsideAnIsolate", EShortening::kBounded,
	     QStringLiteral("a ") + kRLI + QStringLiteral("b ") + kLRE + QStringLiteral("c d") + kPDF + kPDI +
	         QStringLiteral(" e"),
	     10, QStringLiteral("a ") + kRLI + QStringLiteral("b ") + kLRE + QStringLiteral("c") + kEllipsis + kPDF + kPDI},
	    {"FirstWordLongerThanTheRoomCutInside", EShortening::kBounded, QStringLiteral("abcdefghij klm"), 5,
	     QStringLiteral("abcd") + kEllipsis},
	    {"IsolatedFirstWordLongerThanTheRoomCutInside", EShortening::kBounded,
	     kFSI + QStringLiteral("abcdefghij") + kPDI + QStringLiteral(" x"), 6,
	     kFSI + QStringLiteral("abc") + kEllipsis + kPDI},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		QString shown = (test.mShortening == EShortening::kBounded) ? sBoundedText(test.mText, test.mMaxLength)
		                                                            : sMiddleShortenedText(test.mText, test.mMaxLength);
		EXPECT_EQ(shown, test.mShown);
		EXPECT_LE(shown.size(), test.mMaxLength);
		EXPECT_EQ(sUnpairedMarks(shown), 0) << "every run closed, and nothing else";
	}
}

// A feed's 50,000-letter version, a file manager's 64 KB error text and a
// megabyte of details used to cost an alert seconds of the main thread and
// hundreds of megabytes to lay out: what the alert shows is bounded, words
// and all.
TEST(OutsideTextForms, AnAlertShowsABoundedPartOfLongOutsideText) {
	QString version(50000, QLatin1Char('9'));
	QString reply = QString(65536, QLatin1Char('e'));
	QString details;
	while (details.size() < 1024 * 1024)
		details += QStringLiteral("line of the log\n");
	QMessageBox alert;
	setupAlertWithAlertStyle(alert, kAlertStyleInformational, QStringLiteral("Version <NEWVERSION> is available."),
	                         QStringLiteral("The file manager said: ") + reply, {QStringLiteral("OK")}, QString(),
	                         {{QStringLiteral("<NEWVERSION>"), version}});
	setAlertDetailedText(alert, details);
	EXPECT_TRUE(alert.text().startsWith(QStringLiteral("Version 9999"))) << alert.text().toStdString();
	EXPECT_TRUE(alert.text().endsWith(QStringLiteral("9999 is available."))) << alert.text().toStdString();
	int shownLabels = 0;
	for (QLabel* label : alert.findChildren<QLabel*>()) {
		if (label->text().isEmpty())
			continue;
		shownLabels++;
		SCOPED_TRACE(label->text().left(40).toStdString());
		EXPECT_LE(label->text().size(), kAlertShownInformativeTextLength);
		EXPECT_LE(sLongestWord(label->text()), kShownWordLength);
	}
	EXPECT_EQ(shownLabels, 2);
	EXPECT_LE(alert.detailedText().size(), kAlertShownDetailedTextLength);
	EXPECT_TRUE(alert.detailedText().startsWith(QStringLiteral("line of the log\nline of the log\n")));
}

// A name of 240 characters (under the bound on words) ran off the alert's
// right edge: a word-wrapping label cannot break it, so its closing quote
// and extension were hidden and the rest of its line cut off. A run too
// wide for the alert now keeps its start and end around an ellipsis, and
// every line of the alert fits it.
TEST(OutsideTextForms, AnAlertFitsEveryLineOfALongNameWithinItsWidth) {
	const QString name = QString(236, QLatin1Char('n')) + QStringLiteral(".wav");
	QString deepPath;
	for (int i = 0; i < 12; i++)
		deepPath += QStringLiteral("/folder %1").arg(i);
	deepPath += QLatin1Char('/') + name;
	struct SCase {
		const char* mName;
		QString mMessage;
		QString mInformative;
		QList<SAlertTextReplacement> mReplacements;
		// What must show of the run that is too wide: its start and its end.
		QString mShownStart;
		QString mShownEnd;
	};
	const SCase cases[] = {
	    {"NameInTheMessage",
	     QStringLiteral("The file \"<FILENAME>\" cannot be found."),
	     QStringLiteral("It may have been moved."),
	     {{QStringLiteral("<FILENAME>"), name}},
	     QStringLiteral("The file \"nnnn"),
	     QStringLiteral("nnnn.wav\" cannot be found.")},
	    {"NameInAListOfFailures",
	     QStringLiteral("0 files converted, 1 failed."),
	     QStringLiteral("Not converted:\n\"") + name + QStringLiteral("\" has 6 channels; it cannot be converted."),
	     {},
	     QStringLiteral("\n\"nnnn"),
	     QStringLiteral("nnnn.wav\" has 6 channels")},
	    {"NameWithoutSpacesAtTheEndOfADeepPath",
	     QStringLiteral("The file cannot be written."),
	     QStringLiteral("Cannot write \"") + deepPath + QStringLiteral("\"."),
	     {},
	     QStringLiteral("/folder 11/nnnn"),
	     QStringLiteral("nnnn.wav\".")},
	    {"WordAtTheBoundOfWords",
	     QStringLiteral("Unable to reveal the file."),
	     QStringLiteral("The file manager said: ") + QString(kShownWordLength, QLatin1Char('r')),
	     {},
	     QStringLiteral("said: rrrr"),
	     QStringLiteral("rrrr")},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		QMessageBox alert;
		setupAlertWithAlertStyle(alert, kAlertStyleWarning, test.mMessage, test.mInformative, {QStringLiteral("OK")},
		                         QString(), test.mReplacements);
		alert.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
		QString texts = alert.text() + QLatin1Char('\n') + alert.informativeText();
		EXPECT_TRUE(texts.contains(test.mShownStart)) << texts.toStdString();
		EXPECT_TRUE(texts.contains(test.mShownEnd)) << texts.toStdString();
		EXPECT_TRUE(texts.contains(QChar(0x2026))) << "the name keeps its ends, not its middle";
		for (QLabel* label : alert.findChildren<QLabel*>()) {
			if (label->text().isEmpty() || !label->isVisible())
				continue;
			SCOPED_TRACE(label->text().left(40).toStdString());
			QStringList wider = sLinesWiderThanLabel(*label);
			EXPECT_TRUE(wider.isEmpty()) << wider.join(QLatin1Char('\n')).toStdString();
			EXPECT_LE(label->minimumSizeHint().width(), label->width());
			EXPECT_LE(label->geometry().right(), alert.contentsRect().right());
		}
		EXPECT_LE(alert.frameGeometry().width(), alert.screen()->availableGeometry().width());
	}

	// Short runs, and line breaks between them, are left as they are.
	QString sentence = QStringLiteral("A short sentence\nover two lines, \"with/a/path.wav\".");
	EXPECT_EQ(sWidthBoundedText(sentence, QFontMetrics(QFont()), 200), sentence);
	// An isolate opened before the cut and closed in it is closed after the
	// ellipsis.
	QString isolated = QChar(0x2068) + QString(200, QLatin1Char('a')) + QChar(0x2069) + QString(200, QLatin1Char('b'));
	QString shown = sWidthBoundedText(isolated, QFontMetrics(QFont()), 200);
	EXPECT_LT(QFontMetrics(QFont()).horizontalAdvance(shown), 200);
	EXPECT_EQ(sUnpairedMarks(shown), 0) << shown.toStdString();
	EXPECT_TRUE(shown.endsWith(QStringLiteral("bbb"))) << shown.toStdString();
	// Runs opened in one run of the line and closed in the next, both too
	// wide: those cut out of the first take their closing marks in the
	// second with them.
	for (QChar opening : {QChar(0x2067), QChar(0x202B)}) {
		QChar closing((opening == QChar(0x2067)) ? 0x2069 : 0x202C);
		QString spanning = QString(150, opening) + QString(200, QLatin1Char('a')) + QLatin1Char(' ') +
		                   QString(200, QLatin1Char('b')) + QString(150, closing);
		ASSERT_EQ(sUnpairedMarks(spanning), 0);
		QString shownSpanning = sWidthBoundedText(spanning, QFontMetrics(QFont()), 200);
		EXPECT_TRUE(shownSpanning.contains(opening)) << "the runs' start is shown";
		EXPECT_EQ(sUnpairedMarks(shownSpanning), 0) << shownSpanning.toStdString();
	}
}

} // namespace
} // namespace OutsideTextTests
