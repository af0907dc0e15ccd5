// Texts inside the chunks of RIFF and IFF files (WAVE INFO values, labels,
// annotations, broadcast-wave fields): how they are decoded and how they are
// cut to a field.
//
// Writers put many encodings into these chunks: the formats say ASCII, this
// program and most current tools write UTF-8, and older Windows tools write
// their code page. Reading takes UTF-8 when the bytes are valid UTF-8 (ASCII
// included) and ISO Latin-1 otherwise, so a text always reads as something
// close to what was meant and never becomes empty or a failure text.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

// The byteCount bytes at the cursor's position, up to the first NUL among
// them, decoded as above; the cursor moves past all byteCount bytes. Fewer
// bytes left: the text of what is left, and the cursor's failure is set.
CString sReadChunkText(CByteCursor& cursor, UInt64 byteCount);

// The text's UTF-8 bytes, cut to at most maxByteCount bytes at a character
// boundary (a character is never split).
CData sGetChunkTextBytes(const CString& text, UInt32 maxByteCount);
