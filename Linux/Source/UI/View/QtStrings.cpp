#include "QtStrings.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

constexpr QChar kEllipsis(0x2026);

bool sOpensIsolate(QChar character) {
	return (character.unicode() >= 0x2066) && (character.unicode() <= 0x2068);
}

bool sClosesIsolate(QChar character) {
	return character.unicode() == 0x2069;
}

bool sEndsWord(QChar character) {
	return character.isSpace() || (character == QLatin1Char('/'));
}

// The word without its middle: its first and last characters around an
// ellipsis, about shownLength (at least 3, less than the word's length) in
// all, not cutting a surrogate pair. Isolates stay paired across the cut:
// one opened in the start and closed in the middle is closed after the
// ellipsis, so the end of the word does not join it; one opened in the
// middle takes its closing mark in the end with it, which would otherwise
// close an isolate around the word early.
QString sElidedWord(QStringView word, qsizetype shownLength = kShownWordLength) {
	qsizetype head = (shownLength - 1) / 2;
	qsizetype tail = shownLength - 1 - head;
	if (word.at(head - 1).isHighSurrogate())
		head--;
	if (word.at(word.size() - tail).isLowSurrogate())
		tail--;
	QString closes;
	// Isolates opened in the middle and not closed there.
	qsizetype openedInMiddle = 0;
	for (QChar character : word.mid(head, word.size() - head - tail)) {
		if (sOpensIsolate(character))
			openedInMiddle++;
		else if (sClosesIsolate(character)) {
			if (openedInMiddle > 0)
				openedInMiddle--;
			else
				closes += character;
		}
	}
	QString end;
	qsizetype openedInEnd = 0;
	for (QChar character : word.right(tail)) {
		if (sOpensIsolate(character))
			openedInEnd++;
		else if (sClosesIsolate(character)) {
			if (openedInEnd > 0)
				openedInEnd--;
			else if (openedInMiddle > 0) {
				openedInMiddle--;
				continue;
			}
		}
		end += character;
	}
	return word.left(head).toString() + kEllipsis + closes + end;
}

// The text's start in at most maxLength characters, ending in an ellipsis:
// the cut comes after the last word that fits whole ("at byte 60000" never
// shows as "at byte 6000…"), inside the first word only when even that does
// not fit, and never between the halves of a surrogate pair. Isolates open
// at the cut are closed after the ellipsis, so that whatever follows the
// text keeps its own direction.
QString sTextStart(QStringView text, qsizetype maxLength) {
	qsizetype wordCut = -1;
	qsizetype wordCutDepth = 0;
	qsizetype characterCut = 0;
	qsizetype characterCutDepth = 0;
	qsizetype depth = 0;
	// index is where the cut would come: the ellipsis and the closing marks
	// of the isolates open there follow it.
	for (qsizetype index = 0; (index < text.size()) && (index + 1 + depth <= maxLength); index++) {
		if (sEndsWord(text.at(index)) && (index > 0) && !sEndsWord(text.at(index - 1))) {
			wordCut = index;
			wordCutDepth = depth;
		}
		if ((index == 0) || !text.at(index - 1).isHighSurrogate()) {
			characterCut = index;
			characterCutDepth = depth;
		}
		if (sOpensIsolate(text.at(index)))
			depth++;
		else if (sClosesIsolate(text.at(index)) && (depth > 0))
			depth--;
	}
	qsizetype cut = (wordCut > 0) ? wordCut : characterCut;
	qsizetype open = (wordCut > 0) ? wordCutDepth : characterCutDepth;
	return text.left(cut).toString() + kEllipsis + QString(open, QChar(0x2069));
}

// The run without its middle, as many characters as fit maxWidth (but
// never fewer than three, the ellipsis between one at each end).
QString sElidedRunToWidth(QStringView run, const QFontMetrics& metrics, int maxWidth) {
	constexpr qsizetype kFewestShown = 3;
	if (run.size() <= kFewestShown)
		return run.toString();
	qsizetype fits = kFewestShown;
	qsizetype tooMany = run.size();
	// The width grows with the characters shown: the longest that fits, by
	// halving.
	while (tooMany - fits > 1) {
		qsizetype middle = fits + (tooMany - fits) / 2;
		if (metrics.horizontalAdvance(sElidedWord(run, middle)) <= maxWidth)
			fits = middle;
		else
			tooMany = middle;
	}
	return sElidedWord(run, fits);
}

} // namespace

QString sQString(const CString& text) {
	return QString::fromUtf8(text.getCString(CString::kEncodingUTF8).getChars());
}

CString sCString(const QString& text) {
	QByteArray bytes = text.toUtf8();
	return bytes.isEmpty() ? CString() : CString(bytes.constData(), SInt32(bytes.size()), CString::kEncodingUTF8);
}

QString sIsolatedText(const QString& outsideText, Platform::OutsideTextLines lines) {
	std::u16string_view units(reinterpret_cast<const char16_t*>(outsideText.utf16()), size_t(outsideText.size()));
	std::u16string shown = Platform::isolatedOutsideText(units, lines);
	if (shown == units)
		return outsideText;
	return QString::fromUtf16(shown.data(), qsizetype(shown.size()));
}

QString sBoundedText(const QString& text, qsizetype maxLength) {
	QString bounded;
	bool changed = false;
	qsizetype wordStart = 0;
	// Words end at white space and at a path's slashes, where a label may
	// break the line too; the last one at the text's end.
	for (qsizetype index = 0; index <= text.size(); index++) {
		if ((index < text.size()) && !sEndsWord(text.at(index)))
			continue;
		QStringView word = QStringView(text).mid(wordStart, index - wordStart);
		if (word.size() > kShownWordLength) {
			bounded += sElidedWord(word);
			changed = true;
		} else {
			bounded += word;
		}
		if (index < text.size())
			bounded += text.at(index);
		wordStart = index + 1;
		if (bounded.size() > maxLength)
			break;
	}
	if (bounded.size() > maxLength)
		return sTextStart(bounded, maxLength);
	return changed ? bounded : text;
}

QString sMiddleShortenedText(const QString& text, qsizetype maxLength) {
	constexpr qsizetype kFewestShown = 3;
	qsizetype shownLength = std::max(maxLength, kFewestShown);
	return (text.size() > shownLength) ? sElidedWord(text, shownLength) : text;
}

QString sWidthBoundedText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
	QString bounded;
	bool changed = false;
	QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
	qsizetype runStart = 0;
	while (runStart < text.size()) {
		qsizetype runEnd = breaks.toNextBoundary();
		if ((runEnd < 0) || (runEnd > text.size()))
			runEnd = text.size();
		// A run ends with the white space after it, which a line that
		// breaks there does not show.
		qsizetype shownEnd = runEnd;
		while ((shownEnd > runStart) && text.at(shownEnd - 1).isSpace())
			shownEnd--;
		QStringView run = QStringView(text).mid(runStart, shownEnd - runStart);
		if (metrics.horizontalAdvance(run.toString()) > maxWidth) {
			bounded += sElidedRunToWidth(run, metrics, maxWidth);
			changed = true;
		} else
			bounded += run;
		bounded += QStringView(text).mid(shownEnd, runEnd - shownEnd);
		runStart = runEnd;
	}
	return changed ? bounded : text;
}

QString sPlainToolTip(const QString& text) {
	if (text.isEmpty())
		return text;
	// Escaped and marked as rich text, so it shows as it is.
	return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
