#include "CHVApplication.h"

#include "LogWindowReportProcs.h"

CHVApplication::CHVApplication() {
	installLogWindowReportProcs();
}

CHVApplication::~CHVApplication() = default;

CHVApplication& sMakeSharedApplication() {
	static CHVApplication sApplication;
	return sApplication;
}
