// Texts from outside the program as a hostile file name, tag or feed brings
// them: markup, a link, control characters, bidirectional overrides and
// isolates, right-to-left letters. Each case says what a view shows of it:
// the same characters as plain text, the direction controls dropped, the
// other controls as U+FFFD, and the whole wrapped in FIRST STRONG ISOLATE ...
// POP DIRECTIONAL ISOLATE where it could turn the text around it. Every case
// is a valid file name (no "/", no NUL). Header only.
#pragma once

#include <QLabel>
#include <QString>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

struct SOutsideTextCase {
	const char* mName;
	QString mText;
	QString mShown;
};

inline void PrintTo(const SOutsideTextCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

inline const std::vector<SOutsideTextCase>& sOutsideTextCases() {
	static const std::vector<SOutsideTextCase> sCases = {
	    {"Heading", QStringLiteral("<h1>loud.wav"), QStringLiteral("<h1>loud.wav")},
	    {"Link", QStringLiteral("<a href=\"file:passwd\">notes<a>.wav"),
	     QStringLiteral("<a href=\"file:passwd\">notes<a>.wav")},
	    {"Entities", QStringLiteral("&lt;b&gt; &amp; <b>bold.wav"), QStringLiteral("&lt;b&gt; &amp; <b>bold.wav")},
	    {"RightToLeftOverride", QString::fromUtf8("rlo\u202Egalf.wav"), QString::fromUtf8("\u2068rlogalf.wav\u2069")},
	    {"EmbeddingsAndIsolates", QString::fromUtf8("a\u202Bb\u202Cc\u2067d\u2069.wav"),
	     QString::fromUtf8("\u2068abcd.wav\u2069")},
	    {"ControlCharacters",
	     QString::fromUtf8("bell\x07"
	                       "esc\x1B[31m del\x7F c1\xC2\x85.wav"),
	     QString::fromUtf8("bell\uFFFDesc\uFFFD[31m del\uFFFD c1\uFFFD.wav")},
	    {"RightToLeftLetters", QString::fromUtf8("\u05E9\u05D9\u05E8 1.wav"),
	     QString::fromUtf8("\u2068\u05E9\u05D9\u05E8 1.wav\u2069")},
	    {"DirectionMark", QString::fromUtf8("mark\u200F.wav"), QString::fromUtf8("\u2068mark\u200F.wav\u2069")},
	};
	return sCases;
}

// The same texts inside one line of the program's (a sentence, the status
// line, an entry of a list), with those whose tab or line feed would split
// or stretch it: there these show as U+FFFD too. The first two are the
// names that used to show in bold italic and as an unescaped tag in the
// session window's status line.
inline const std::vector<SOutsideTextCase>& sOneLineOutsideTextCases() {
	static const std::vector<SOutsideTextCase> sCases = [] {
		std::vector<SOutsideTextCase> cases = {
		    {"BoldItalic", QStringLiteral("<b>ANALYZING<i>x.wav"), QStringLiteral("<b>ANALYZING<i>x.wav")},
		    {"EscapedTag", QStringLiteral("&lt;b&gt;entity.flac"), QStringLiteral("&lt;b&gt;entity.flac")},
		    {"LineFeeds", QStringLiteral("first\nsecond\r\nthird.wav"),
		     QString::fromUtf8("first\uFFFDsecond\uFFFD\uFFFDthird.wav")},
		    {"TabAndOverride", QString::fromUtf8("tab\there\u202E.wav"),
		     QString::fromUtf8("\u2068tab\uFFFDhere.wav\u2069")},
		};
		cases.insert(cases.end(), sOutsideTextCases().begin(), sOutsideTextCases().end());
		return cases;
	}();
	return sCases;
}

inline std::string sOutsideTextUTF8(const QString& text) {
	return text.toStdString();
}

// The label shows exactly the case's shown text, as plain text: no markup
// read, no link to click, no direction control but the wrapping isolate.
inline void sExpectShownPlainly(const QLabel& label, const SOutsideTextCase& testCase) {
	EXPECT_EQ(label.textFormat(), Qt::PlainText) << testCase.mName;
	EXPECT_EQ(label.text(), testCase.mShown) << testCase.mName;
	EXPECT_FALSE(label.openExternalLinks()) << testCase.mName;
	// A tool tip, when set, reads back as the same text.
	if (!label.toolTip().isEmpty()) {
		QTextDocument document;
		if (Qt::mightBeRichText(label.toolTip()))
			document.setHtml(label.toolTip());
		else
			document.setPlainText(label.toolTip());
		EXPECT_EQ(document.toPlainText(), testCase.mShown) << testCase.mName;
	}
}

// The text contains the case's shown text and no override or embedding.
inline void sExpectContainsShown(const QString& text, const SOutsideTextCase& testCase) {
	EXPECT_TRUE(text.contains(testCase.mShown)) << testCase.mName << ": " << text.toStdString();
	for (char16_t control : {u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E', u'\u2066', u'\u2067'})
		EXPECT_FALSE(text.contains(QChar(control))) << testCase.mName;
}
