// Texts inside the settings records we store ourselves (file settings kept
// in presets and session documents). The older records keep a custom
// extension as UTF-16 units in a zero-filled field of fixed size, counted by
// a length that may run into the zeros or past the record; the newer ones as
// counted UTF-8 bytes. What a reader makes of either must be a text that
// stores again as UTF-8 and reads back the same.
#pragma once

#include "CByteCursor.h"
#include "CString.h"
#include "PlatformDefinitions.h"

// The unitCount UTF-16 units (in the cursor's byte order) at the cursor's
// position, cut to the units the cursor still holds and ending at the first
// NUL. A surrogate without its partner becomes U+FFFD, which UTF-8 can hold.
// The cursor moves past every unit read, the NUL and what follows it
// included.
CString sReadSettingsRecordUTF16Text(CByteCursor& cursor, UInt32 unitCount);

// The byteCount bytes at the cursor's position, cut to the bytes the cursor
// still holds and ending at the first NUL; bytes that are not UTF-8 read as
// ISO Latin-1, so a damaged record still reads. A leading byte-order mark
// stays part of the text. The cursor moves past every byte read.
CString sReadSettingsRecordUTF8Text(CByteCursor& cursor, UInt32 byteCount);
