// The warning and error procs: how a warning or an error that the log writer
// records is also shown to the user, by the process-wide reporting mode
// (gErrorReportingMode): 0 a blocking alert ("Warning:" or "An error has
// occurred." over the message), 1 a line in the log window, any other value
// nothing. While the quiet flag (getSuppressWarningAlerts) is set nothing is
// shown in any mode. The log file has the entry in every case.
#pragma once

#include "CString.h"

// The alert's picture among the program's resources; the alert shows without
// it (with the standard picture) when it is missing.
inline const CString kAlertIconResourceName("OV.png");

// Registers the two procs with the log writer; at most once a process (the
// log writer keeps procs for good).
void installLogWindowReportProcs();

// The procs, as the log writer calls them.
void sLogWindowWarningProc(const CString& message, void* userData);
void sLogWindowErrorProc(const CString& message, void* userData);
