#include "QtStrings.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr QChar kEllipsis(0x2026);

// The marks that open a directional run and the marks that close it: the
// isolates (LRI, RLI, FSI) closed by POP DIRECTIONAL ISOLATE, the embeddings
// and overrides (LRE, RLE, LRO, RLO) closed by POP DIRECTIONAL FORMATTING.
constexpr char16_t kLeftToRightEmbedding = 0x202A;
constexpr char16_t kPopDirectionalFormatting = 0x202C;
constexpr char16_t kRightToLeftOverride = 0x202E;
constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool sOpensIsolate(QChar character) {
	return (character.unicode() >= kLeftToRightIsolate) && (character.unicode() <= kFirstStrongIsolate);
}

bool sOpensEmbedding(QChar character) {
	return (character.unicode() >= kLeftToRightEmbedding) && (character.unicode() <= kRightToLeftOverride) &&
	       (character.unicode() != kPopDirectionalFormatting);
}

bool sEndsWord(QChar character) {
	return character.isSpace() || (character == QLatin1Char('/'));
}

// The directional runs open at a point of a text being shortened, followed
// character by character, each with whether its opening mark is shown. A
// closing mark pairs as the bidirectional algorithm pairs it: PDI with the
// innermost isolate (ending the embeddings opened inside it too), PDF with
// an embedding only when no isolate was opened after it; any other closing
// mark does nothing. The shortened text shows a closing mark exactly where
// it ends shown runs, whether the mark itself is shown or cut out (a cut
// out one follows the ellipsis), so that whatever comes after a cut keeps
// its own direction; one whose runs were all cut out goes with them. The
// runs cross words: an isolate opened in one word may close in the next.
struct SDirectionalRuns {
	struct SRun {
		bool mIsIsolate = false;
		bool mIsShown = false;
	};

	// Outermost first.
	std::vector<SRun> mRuns;
	// Whether each of the shown runs is an isolate, outermost first: the
	// runs as the shortened text has them.
	std::vector<bool> mShownRunIsIsolate;
	qsizetype mIsolateCount = 0;

	// Follows the character, shown or cut out, and appends to the shortened
	// text what it shows for it: for a closing mark the mark, the closing
	// marks of the shown runs it ends, or nothing; for any other character
	// the character when shown.
	void follow(QChar character, bool shown, QString& shortened) {
		bool isolate = sOpensIsolate(character);
		if (isolate || sOpensEmbedding(character)) {
			mRuns.push_back({isolate, shown});
			mIsolateCount += isolate ? 1 : 0;
			if (shown) {
				mShownRunIsIsolate.push_back(isolate);
				shortened += character;
			}
			return;
		}
		if (character.unicode() == kPopDirectionalIsolate) {
			if (mIsolateCount > 0)
				popIsolate(shortened);
			else if (shown)
				shortened += character;
			return;
		}
		if (character.unicode() == kPopDirectionalFormatting) {
			if (mRuns.empty() || mRuns.back().mIsIsolate) {
				// It ends nothing; it stays only where it ends nothing in
				// the shortened text either.
				if (shown && (mShownRunIsIsolate.empty() || mShownRunIsIsolate.back()))
					shortened += character;
			} else if (pop()) {
				shortened += character;
			}
			return;
		}
		if (shown)
			shortened += character;
	}

	// The closing marks of every run open, innermost first.
	QString closingMarks() const {
		QString marks;
		for (auto run = mShownRunIsIsolate.rbegin(); run != mShownRunIsIsolate.rend(); ++run)
			marks += QChar(*run ? kPopDirectionalIsolate : kPopDirectionalFormatting);
		return marks;
	}

	qsizetype shownRunCount() const { return qsizetype(mShownRunIsIsolate.size()); }

private:
	// Ends the innermost run; whether it was shown.
	bool pop() {
		SRun run = mRuns.back();
		mRuns.pop_back();
		mIsolateCount -= run.mIsIsolate ? 1 : 0;
		if (run.mIsShown)
			mShownRunIsIsolate.pop_back();
		return run.mIsShown;
	}

	// A PDI with an isolate open ends the innermost isolate and the
	// embeddings opened inside it. The shortened text shows it when that
	// isolate is shown (it then ends the same shown runs); otherwise the
	// shown embeddings it ends each take a PDF.
	void popIsolate(QString& shortened) {
		QString marks;
		while (true) {
			bool isolate = mRuns.back().mIsIsolate;
			bool shown = pop();
			if (isolate) {
				shortened += shown ? QString(QChar(kPopDirectionalIsolate)) : marks;
				return;
			}
			if (shown)
				marks += QChar(kPopDirectionalFormatting);
		}
	}
};

// The word without its middle: its first and last characters around an
// ellipsis, about shownLength (at least 3, less than the word's length) in
// all, not cutting a surrogate pair. The runs open before the word are
// followed through it (SDirectionalRuns): a run opened before the cut and
// closed in the middle is closed after the ellipsis, so the end of the word
// does not join it; one opened in the middle takes its closing mark with it,
// in the end of the word or in the words after it, which would otherwise
// close a run around the word early.
QString sElidedWord(QStringView word, SDirectionalRuns& runs, qsizetype shownLength = kShownWordLength) {
	qsizetype head = (shownLength - 1) / 2;
	qsizetype tail = shownLength - 1 - head;
	if (word.at(head - 1).isHighSurrogate())
		head--;
	if (word.at(word.size() - tail).isLowSurrogate())
		tail--;
	QString shown;
	shown.reserve(shownLength);
	for (QChar character : word.left(head))
		runs.follow(character, true, shown);
	shown += kEllipsis;
	for (QChar character : word.mid(head, word.size() - head - tail))
		runs.follow(character, false, shown);
	for (QChar character : word.right(tail))
		runs.follow(character, true, shown);
	return shown;
}

// The text's start in at most maxLength characters, ending in an ellipsis:
// the cut comes after the last word that fits whole ("at byte 60000" never
// shows as "at byte 6000…"), inside the first word only when even that does
// not fit, and never between the halves of a surrogate pair. Runs open at
// the cut are closed after the ellipsis, so that whatever follows the text
// keeps its own direction.
QString sTextStart(QStringView text, qsizetype maxLength) {
	qsizetype wordCut = -1;
	qsizetype characterCut = 0;
	SDirectionalRuns runs;
	QString followed;
	// index is where the cut would come: the ellipsis and the closing marks
	// of the runs open there follow it.
	for (qsizetype index = 0; (index < text.size()) && (index + 1 + runs.shownRunCount() <= maxLength); index++) {
		if (sEndsWord(text.at(index)) && (index > 0) && !sEndsWord(text.at(index - 1)))
			wordCut = index;
		if ((index == 0) || !text.at(index - 1).isHighSurrogate())
			characterCut = index;
		runs.follow(text.at(index), true, followed);
	}
	qsizetype cut = (wordCut > 0) ? wordCut : characterCut;
	// The runs open at the cut, followed again up to it.
	SDirectionalRuns runsAtCut;
	QString start;
	for (QChar character : text.left(cut))
		runsAtCut.follow(character, true, start);
	return start + kEllipsis + runsAtCut.closingMarks();
}

// The text shown whole, the runs followed through it: the same text but
// for closing marks of runs cut out before it.
QString sShownWhole(QStringView text, SDirectionalRuns& runs) {
	QString shown;
	shown.reserve(text.size());
	for (QChar character : text)
		runs.follow(character, true, shown);
	return shown;
}

// The run without its middle, as many characters as fit maxWidth (but
// never fewer than three, the ellipsis between one at each end).
QString sElidedRunToWidth(QStringView run, SDirectionalRuns& runs, const QFontMetrics& metrics, int maxWidth) {
	constexpr qsizetype kFewestShown = 3;
	if (run.size() <= kFewestShown)
		return sShownWhole(run, runs);
	qsizetype fits = kFewestShown;
	qsizetype tooMany = run.size();
	// The width grows with the characters shown: the longest that fits, by
	// halving, each try on the runs as they are before this one.
	while (tooMany - fits > 1) {
		qsizetype middle = fits + (tooMany - fits) / 2;
		SDirectionalRuns tried = runs;
		if (metrics.horizontalAdvance(sElidedWord(run, tried, middle)) <= maxWidth)
			fits = middle;
		else
			tooMany = middle;
	}
	return sElidedWord(run, runs, fits);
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
	SDirectionalRuns runs;
	// Words end at white space and at a path's slashes, where a label may
	// break the line too; the last one at the text's end.
	for (qsizetype index = 0; index <= text.size(); index++) {
		if ((index < text.size()) && !sEndsWord(text.at(index)))
			continue;
		QStringView word = QStringView(text).mid(wordStart, index - wordStart);
		QString shown = (word.size() > kShownWordLength) ? sElidedWord(word, runs) : sShownWhole(word, runs);
		changed = changed || (shown != word);
		bounded += shown;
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
	SDirectionalRuns runs;
	return (text.size() > shownLength) ? sElidedWord(text, runs, shownLength) : text;
}

QString sWidthBoundedText(const QString& text, const QFontMetrics& metrics, int maxWidth) {
	QString bounded;
	bool changed = false;
	QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
	qsizetype runStart = 0;
	SDirectionalRuns runs;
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
		QString shown = (metrics.horizontalAdvance(run.toString()) > maxWidth)
		                    ? sElidedRunToWidth(run, runs, metrics, maxWidth)
		                    : sShownWhole(run, runs);
		changed = changed || (shown != run);
		bounded += shown;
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
