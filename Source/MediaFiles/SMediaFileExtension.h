// SMediaFileExtension: the check of a file-name part that comes from outside
// (a custom file extension in a format's settings record, a channel suffix of
// a split-file extension set in the preferences) before it is used to build
// or take apart file names. Such a part must stay one harmless name part: a
// stored "../x" or a text with a NUL would otherwise reach output paths.
//
// A usable part is 1 to kMaxLength UTF-16 units long, holds no "/", no NUL
// and no control character (U+0000 to U+001F, U+007F to U+009F), and does not
// start with "." (which rules out ".", ".." and hidden names).
#pragma once

#include "CString.h"

struct SMediaFileExtension {
	static constexpr UInt32 kMaxLength = 32;

	static bool isUsable(const CString& extension);
	// The extension when it is usable; otherwise the default, after a warning
	// naming the rejected text and what it was read for ("the custom
	// extension of the WAVE file settings").
	static CString getUsable(const CString& extension, const CString& defaultExtension, const CString& what);
};
