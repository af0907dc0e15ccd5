// What the program does first, before its interface exists: the shared log
// file in the user's Logs folder, named after the program's name and
// version, and the start-up report at its top.
#pragma once

#include "CFilesystemPath.h"
#include "CString.h"

#include <vector>

// <user's Logs folder>/<name and version>.txt, as in
// "~/.local/state/Orvalis/Logs/Orvalis 0.1.0.txt".
CFilesystemPath sGetStartUpLogFilePath();

// Makes the file at that path (and the Logs folder, when missing) the
// default log. A file that cannot be opened is reported on standard error by
// the log, which then writes nothing; start-up goes on.
void sOpenDefaultLogFile();

// The eight messages of the start-up report, in order: the product, "System
// Info", the system version, the processors, the memory, the audio back
// end's version, then two empty messages.
std::vector<CString> sGetStartUpReportMessages();
// Writes them to the default log, one message each.
void sWriteStartUpReport();
