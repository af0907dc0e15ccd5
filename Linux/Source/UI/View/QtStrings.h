// The conversions between the engine's texts and Qt's, for every class of
// the interface, and the form in which a text from outside is shown.
#pragma once

#include "CString.h"
#include "OutsideText.h"

#include <QString>

class QFontMetrics;

// The text as a Qt string (through UTF-8).
QString sQString(const CString& text);

// The Qt string as a text (through UTF-8).
CString sCString(const QString& text);

// A text from outside the program (a file or folder name, a path, a tag, a
// text from the network) as a view shows it, alone or inside a sentence of
// the program's: its direction controls dropped and, where it could turn the
// text around it, wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL
// ISOLATE; control characters as U+FFFD, tab and line feed too where it
// stands inside one line (Platform::isolatedOutsideText says the whole
// rule). A text without any of these is returned as it is. The result is
// for display only; what is stored or written keeps the original. Show it as
// plain text (Qt::PlainText, sPlainToolTip): the helper does not escape
// markup.
QString sIsolatedText(const QString& outsideText, Platform::OutsideTextLines lines = Platform::OutsideTextLines::kKeep);

// What an alert or a label shows of a text that may hold long outside text:
// a word (a run without white space or slash) longer than kShownWordLength
// keeps its start and end around an ellipsis, and a text longer than
// maxLength ends in an ellipsis after its last word that fits whole (a
// number is never shown cut short; only a first word longer than maxLength
// is cut inside). Directional runs stay paired, isolates (U+2066..U+2069)
// and embeddings and overrides (U+202A..U+202E) alike, across words too:
// those a cut leaves open are closed after its ellipsis, and a closing mark
// whose opening mark was cut out goes too. Laying a long word out costs a label seconds, and a
// 64 KB reply of another program helps nobody in an alert: the whole text
// belongs in the log or the details. A path shows whole, as long as none of
// its names is longer than a word may be. A text within the bounds is
// returned as it is.
constexpr qsizetype kShownWordLength = 256;
QString sBoundedText(const QString& text, qsizetype maxLength);

// The text in at most maxLength characters (never fewer than 3): a longer
// one keeps its start and end around an ellipsis, as a long word does in
// sBoundedText, its directional runs paired the same way. For a name that gives way
// to the words after it. A text within the bound is returned as it is.
QString sMiddleShortenedText(const QString& text, qsizetype maxLength);

// What a label of at most maxWidth pixels in the font shows of the text: a
// run that no line may break (a word, a name with its quotes, a long name
// between the slashes of a path: the runs between the line-break
// opportunities Qt's own wrapping uses) wider than maxWidth keeps its start
// and end around an ellipsis, as wide as fits. A word-wrapping label cannot
// break such a run and would run off its right edge, hiding the end of the
// name (its extension, its closing quote) and the rest of that line. Runs
// that fit, and the line breaks between runs, are left as they are (but for
// closing marks of directional runs cut out, paired as in sBoundedText); a
// text whose runs all fit is returned as it is. For display only, like
// sBoundedText.
QString sWidthBoundedText(const QString& text, const QFontMetrics& metrics, int maxWidth);

// A tool tip that shows the text literally, markup and all (tool tips read
// a text that looks like markup as rich text).
QString sPlainToolTip(const QString& text);
