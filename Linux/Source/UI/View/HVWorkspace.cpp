/*
 * Opens URLs through one replaceable procedure kept in a function-local static, which starts as
 * the desktop opener. openURL reports any nonzero result before returning it, and setOpenURLProc
 * swaps the procedure and hands back the old one.
 */
#include "HVWorkspace.h"

#include "CErrors.h"
#include "CString.h"
#include "Workspace.h"

#include <string>
#include <utility>

namespace {

UInt64 sOpenWithDesktop(const QUrl& url) {
	int result = Platform::Workspace::openURLWithDefaultApplication(url.toString().toStdString());
	return (result == 0) ? 0 : sMakeError(kPlatformErrorDomain, SInt32(result));
}

HVWorkspace::OpenURLProc& sOpenURLProc() {
	static HVWorkspace::OpenURLProc sProc = sOpenWithDesktop;
	return sProc;
}

} // namespace

UInt64 HVWorkspace::openURL(const QUrl& url) {
	UInt64 error = sOpenURLProc()(url);
	if (error != 0)
		CReportError(error, CString("opening ") + CString(url.toString().toUtf8().constData()));
	return error;
}

HVWorkspace::OpenURLProc HVWorkspace::setOpenURLProc(OpenURLProc proc) {
	// The old procedure is moved out before the new one is stored, so the caller gets it intact
	// and can reinstall it later.
	OpenURLProc previous = std::move(sOpenURLProc());
	sOpenURLProc() = proc ? std::move(proc) : OpenURLProc(sOpenWithDesktop);
	return previous;
}
