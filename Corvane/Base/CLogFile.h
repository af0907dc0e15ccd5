// The log: plain messages, warnings and errors, each handed afterwards to the
// procs registered for its kind. Until a log file is set every entry goes to
// standard output.
#pragma once

#include "PlatformDefinitions.h"

#include <memory>

class CFile;
class CLogFileInternals;
class CString;

// A text file of dated lines. Each line is handed to the system (one write)
// under the log's lock before the call returns, so a crash of the program
// loses none; the lines are forced to the disk after an error and when the
// program ends (the default log), not after every line, which would hold
// every logging thread for a disk flush. Copies share one log.
class CLogFile {
public:
	// Replaces a file of that name and opens the new one. When it cannot be
	// opened, "Unable to open log file at <path>" goes to standard error and
	// the log writes nothing for its whole life.
	explicit CLogFile(const CFile& file);
	CLogFile(const CLogFile& other);
	~CLogFile();
	CLogFile& operator=(const CLogFile& other);

	// One line: the time stamp, a space, the message.
	void logMessage(const CString& message) const;
	// Two lines: "*** WARNING ***" (or "*** ERROR ***"), then the text. An
	// error's lines are forced to the disk before the call returns.
	void logWarning(const CString& text) const;
	void logError(const CString& text) const;
	// The report text composed as the report functions do, written to this log
	// only (no procs).
	void logWarning(const CString& message, const CString& what, const char* file, const char* function,
	                UInt32 line) const;
	void logError(const CString& message, const CString& what, const char* file, const char* function,
	              UInt32 line) const;

	// Forces the lines written so far to the disk. A failure is reported by
	// the writer on standard error.
	void synchronize() const;

	const CFile& getFile() const;

private:
	CLogFileInternals* mInternals;
};

// The default log becomes a new holder of a copy of the log file; the previous
// holder is released. Whichever log is the default when the program ends
// (returning from main or calling exit) is forced to the disk then.
void sSetDefaultLogFile(const CLogFile& logFile);
// Empty while none was set.
std::shared_ptr<CLogFile> sGetDefaultLogFile();
// To the default log when there is one, else nowhere; no procs.
void sLogMessageToDefaultLogFile(const CString& message);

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
