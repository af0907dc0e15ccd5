// The text the writers put into their encoder tags (ID3 TENC, the "ENCODER"
// comment of FLAC and Vorbis files, the MPEG-4 encoder item) and into the
// broadcast-wave originator: the program's name, a blank and its version.
#pragma once

#include "CString.h"

// The application's name and version from its bundle. A program without a
// bundle (the engine's drivers, tools, tests) or with a bundle that names no
// name or version takes the engine's own name and version for the missing
// piece, so the text is never blank.
CString getEncoderNameAndVersion();
