// Error values, their descriptions, the report functions and the internal
// check.
//
// Every operation that can fail returns a 64-bit error value (0 for success).
// A failure is written to the log once, where it is first understood, through
// the CReportError macro; the internal check is for programming errors only:
// it reports, writes a backtrace and raises SIGABRT. Code after a failed check
// runs only when a SIGABRT handler returns, and takes a fallback path.
#pragma once

#include "PlatformDefinitions.h"

class CString;

// The library's own domain and codes. None has a registered text.
constexpr OSType kCoreErrorDomain = sFourCharCode("Core");
constexpr UInt64 kAssertFailedError = sMakeError(kCoreErrorDomain, sFourCharCode("ASRT"));
constexpr UInt64 kNilValueError = sMakeError(kCoreErrorDomain, sFourCharCode("nil!"));
constexpr UInt64 kParamError = sMakeError(kCoreErrorDomain, sFourCharCode("Parm"));
constexpr UInt64 kUnimplementedError = sMakeError(kCoreErrorDomain, sFourCharCode("!imp"));
constexpr UInt64 kMemFailedError = sMakeError(kCoreErrorDomain, sFourCharCode("MeMF"));

// Domains that carry a platform result as a signed 32-bit code.
constexpr OSType kPOSIXErrorDomain = sFourCharCode("Posx");
constexpr OSType kOSStatusErrorDomain = sFourCharCode("OSSt");
constexpr OSType kPlatformErrorDomain = sFourCharCode("NSEr");
constexpr OSType kCoreFoundationErrorDomain = sFourCharCode("CoFo");

constexpr UInt64 sMakePOSIXError(int error) {
	return sMakeError(kPOSIXErrorDomain, SInt32(error));
}
constexpr UInt64 sMakeOSStatusError(SInt32 status) {
	return sMakeError(kOSStatusErrorDomain, status);
}

// Stores a copy of the text for the value; a second registration replaces the
// first. Called from the start-up registration functions.
void sRegisterErrorDescription(UInt64 error, const CString& description);
// The registered text; for an unregistered 'Posx' value the system's text of
// the errno and its number ("Permission denied (errno 13)"); else
// "Domain: 'xxxx', Error: 'yyyy'" (or the signed number for a negative code).
CString sGetErrorDescription(UInt64 error);

void sReportError(UInt64 error, const CString& what, const char* file, const char* function, UInt32 line);
void sReportErrorMessage(const CString& message, const CString& what, const char* file, const char* function,
                         UInt32 line);
void sReportWarningMessage(const CString& message, const CString& what, const char* file, const char* function,
                           UInt32 line);
// The composed report text: "<file name> - error \"<message>\" when <what>, in
// <function>(), line: <line>". isWarning writes "warning" for "error".
CString sComposeReportText(bool isWarning, const CString& message, const CString& what, const char* file,
                           const char* function, UInt32 line);

// The fatal internal check; returns only when a SIGABRT handler returns.
void sAssertionFailed(UInt64 error, const char* file, const char* function, UInt32 line);

// Reporting at the call site, with its file, function and line.
#define CReportError(error, what) sReportError((error), (what), __FILE__, __func__, __LINE__)
#define CReportErrorMessage(message, what) sReportErrorMessage((message), (what), __FILE__, __func__, __LINE__)
#define CReportWarningMessage(message, what) sReportWarningMessage((message), (what), __FILE__, __func__, __LINE__)

// Internal checks as conditions: true (after the check has failed and its
// signal returned) when the caller must take its fallback.
//     if (AssertFailIf(index >= count)) return 0;
#define AssertFailIf(condition)                                                                                        \
	((condition) ? (sAssertionFailed(kAssertFailedError, __FILE__, __func__, __LINE__), true) : false)
#define AssertFailIfNil(pointer)                                                                                       \
	(((pointer) == nullptr) ? (sAssertionFailed(kNilValueError, __FILE__, __func__, __LINE__), true) : false)
#define AssertFailUnimplemented() sAssertionFailed(kUnimplementedError, __FILE__, __func__, __LINE__)
