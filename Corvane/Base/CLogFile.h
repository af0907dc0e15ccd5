// The log: plain messages, warnings and errors, each handed afterwards to the
// procs registered for its kind. Until a log file is set every entry goes to
// standard output.
#pragma once

#include "PlatformDefinitions.h"

class CString;

// A registered observer of log entries: called with the time stamp, a space
// and the entry's text, and its user data.
using CLogProc = void (*)(const CString& text, void* userData);

void sLogMessage(const CString& message);
void sLogWarning(const CString& text);
void sLogError(const CString& text);

// The text followed by a line feed, as UTF-8, on standard output.
void sEchoToStandardOutput(const CString& text);

// Procs stay in the order they were added; there is no removal.
void sAddLogProc(CLogProc proc, void* userData);
void sAddWarningProc(CLogProc proc, void* userData);
void sAddErrorProc(CLogProc proc, void* userData);

// The time stamp of log lines for now: date style 2 with time style 1, as in
// "Dec 3, 2026 9:05pm".
CString sGetLogTimeStamp();
