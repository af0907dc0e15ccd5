// Region names files: the text files from which automatic regions take their
// names. A file is UTF-8 text; a line ends at a carriage return or a line
// feed, and a run of them ends one line, so CR, LF and CR LF files read
// alike. Lines that are empty or hold only spaces and tabs are left out.
// Every other line is split at each tab into fields, empty fields included,
// so a field position means the same in every line. There is no header and
// no quoting; a name is a field's whole text, unchanged.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CFileX;

// One element per line in file order, each the line's fields in order.
using TRegionNamesLines = TNArray<TArray<CString>>;

// Reads the lines of a file opened for reading until its end. A read error
// ends the reading and is returned, with the lines read before it kept in
// outLines; 0 when the whole file was read.
[[nodiscard]] UInt64 sReadRegionNamesLines(CFileX& file, TRegionNamesLines& outLines);

// The non-empty field at the position of each line, in file order; lines
// without such a field give no name. A negative position gives no names.
TNArray<CString> sGetRegionNamesAtFieldPosition(const TRegionNamesLines& lines, SInt32 fieldPosition);
