// CHVApplication: the program's application object. Building it installs the
// warning and error procs through which every warning and error of the
// program reaches the user (LogWindowReportProcs.h). Exactly one exists,
// made by sMakeSharedApplication before anything else runs and kept until
// the process exits.
#pragma once

#include "CMacOSApplication.h"

class CHVApplication : public CMacOSApplication {
public:
	CHVApplication();
	// The base unloads its libraries and runs the clean-up procs.
	~CHVApplication() override;
};

// The one application object, built on the first call; static destruction
// at exit runs its clean-up.
CHVApplication& sMakeSharedApplication();
