// CrashReporterSupport: the crash reporter, started once at launch. When the
// program dies of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP),
// a report is written beside the log file: "<log name> Crash <pid>.txt" with
// the signal, the process, a backtrace and the path of the log file. The
// report names the log rather than copying it, and nothing is sent anywhere:
// the report address (a preference, empty by default) is only written into
// the report, for the user who chooses to send it, and without the user
// information of its authority, its query and its fragment: a credential in
// "https://user:token@host/" or "https://host/?key=token" never reaches the
// file. The report is readable by its user only (0600).
// The signal then takes its default course, so the process still ends as it
// would have.
//
// Floating-point traps (SIGFPE) are left to the floating-point guard, which
// owns that signal.
#pragma once

#include "CPreferences.h"
#include "CString.h"

#include <sys/types.h>

class CrashReporterSupport {
public:
	// Where reports may be sent ("https://host/path"); empty: none.
	static const SStringPref& endpointPref();

	// Installs the handlers (again: the later paths win). Everything a report
	// needs is prepared here, so the handler only formats numbers and writes.
	// A log path that is empty or too long installs nothing.
	static void setupWithDSN(const CString& endpoint, const CString& logFilePath);

	// The report a crash of the process writes for that log file: the log
	// file's folder, its name without extension, " Crash ", the process id
	// and ".txt".
	static CString reportPathForLogFile(const CString& logFilePath, pid_t processID);
};
