// A text from outside the program (a file or folder name, a path, a tag, the
// reply of another program or of the network) in the form in which the
// program shows it, alone or inside a sentence of its own.
//
// A name may carry bidirectional controls that reorder what follows them
// ("rlo<U+202E>galf.flac" would show as "rlocalf.flag", and the rest of the
// sentence around it backwards) or right-to-left letters that pull the
// sentence around them into their order. The embeddings, overrides and
// isolates are dropped, and a text with right-to-left letters, direction
// marks or dropped controls is wrapped in FIRST STRONG ISOLATE ... POP
// DIRECTIONAL ISOLATE, so it keeps to itself and the sentence keeps its own
// direction. Other control characters show as U+FFFD; tab and line feed are
// kept only where the text may take several lines. A text without any of
// these is returned as it is. The result is for display only: what is
// stored or written keeps the original.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

enum class OutsideTextLines {
	// A field of its own that may wrap: tab and line feed are kept.
	kKeep,
	// Inside a line of the program's (a sentence, a status line, one entry
	// of a list): a line feed would split it, so it shows as U+FFFD.
	kOneLine,
};

// The text as shown (UTF-16).
std::u16string isolatedOutsideText(std::u16string_view text, OutsideTextLines lines);

} // namespace Platform
