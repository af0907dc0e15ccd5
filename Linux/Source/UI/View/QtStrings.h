// The conversions between the engine's texts and Qt's, for every class of
// the interface, and the form in which a text from outside is shown.
#pragma once

#include "CString.h"

#include <QString>

// The text as a Qt string (through UTF-8).
QString sQString(const CString& text);

// The Qt string as a text (through UTF-8).
CString sCString(const QString& text);

// A text from outside the program (a file or folder name, a path, a tag, a
// text from the network) as a view shows it. A name may carry bidirectional
// controls that reorder what follows them ("rlo<U+202E>galf.flac" would show
// as "rlocalf.flag") or right-to-left letters that pull the sentence around
// them into their order: the embeddings, overrides and isolates are dropped
// and a text with right-to-left letters or direction marks is wrapped in
// FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE, so it keeps to itself.
// Other control characters but tab and line feed show as U+FFFD. A text
// without any of these is returned as it is. The result is for display
// only; what is stored or written keeps the original. Show it as plain text
// (Qt::PlainText, sPlainToolTip): the helper does not escape markup.
QString sIsolatedText(const QString& outsideText);

// A tool tip that shows the text literally, markup and all (tool tips read
// a text that looks like markup as rich text).
QString sPlainToolTip(const QString& text);
