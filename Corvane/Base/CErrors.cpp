/*
 * Maps 64-bit error values to texts in a process-wide table guarded by a mutex, and builds a text
 * from the value's domain and code when none is registered. The report functions compose one line
 * from the file name, message, what, function and line, and pass it to the log's error or warning
 * path. A failed internal check reports, logs a backtrace line by line, and raises SIGABRT on its
 * own process.
 */
#include "CErrors.h"

#include "CDictionary.h"
#include "CLogFile.h"
#include "CString.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <unistd.h>

namespace {

// The process-wide description table. Registrations happen at start-up, but
// a lock keeps a late registration from racing a report on another thread.
struct SErrorDescriptions {
	std::mutex mLock;
	// Keys are stored as the error value's decimal text; the values are owned copies of the
	// registered descriptions.
	TKeyConvertibleDictionary<UInt64, CString> mDescriptions;
};

SErrorDescriptions& sErrorDescriptions() {
	// Never destroyed: reports may come from static destructors.
	static SErrorDescriptions* sDescriptions = new SErrorDescriptions;
	return *sDescriptions;
}

// Returns the text after the last slash, or the whole path when there is none: "src/CFoo.cpp"
// gives "CFoo.cpp", and a null path gives an empty string.
CString sFileNameOfPath(const char* path) {
	if (path == nullptr)
		return CString();
	CString text(path);
	const std::u16string& units = text.getUnits();
	std::size_t slash = units.rfind(u'/');
	return (slash == std::u16string::npos) ? text : text.getSubstring(UInt32(slash + 1));
}

} // namespace

void sRegisterErrorDescription(UInt64 error, const CString& description) {
	SErrorDescriptions& table = sErrorDescriptions();
	std::lock_guard<std::mutex> lock(table.mLock);
	table.mDescriptions.set(error, description);
}

CString sGetErrorDescription(UInt64 error) {
	{
		// The lock covers only the lookup; the description is copied out before it is released,
		// and the fallback text is built unlocked.
		SErrorDescriptions& table = sErrorDescriptions();
		std::lock_guard<std::mutex> lock(table.mLock);
		const CString* description = table.mDescriptions.get(error);
		if (description != nullptr)
			return *description;
	}
	// Read as signed, so a negative platform status prints as a number rather than as four
	// characters.
	SInt32 code = SInt32(sGetErrorCode(error));
	// An errno value has no four characters to show: the system's own text
	// says what went wrong ("Permission denied"), and the number follows.
	if ((sGetErrorDomain(error) == kPOSIXErrorDomain) && (code > 0))
		return CString(std::strerror(code)) + CString(" (errno ") + CString(UInt32(code)) + CString(")");
	CString text = CString("Domain: ") + CString(sGetErrorDomain(error), true, CString::kOSType) + CString(", Error: ");
	if (code < 0)
		text += CString(code);
	else
		text += CString(OSType(code), true, CString::kOSType);
	return text;
}

CString sComposeReportText(bool isWarning, const CString& message, const CString& what, const char* file,
                           const char* function, UInt32 line) {
	CString text =
	    sFileNameOfPath(file) + CString(isWarning ? " - warning \"" : " - error \"") + message + CString("\"");
	if (what.getLength() > 0)
		text += CString(" when ") + what;
	text += CString(", in ") + CString((function != nullptr) ? function : "") + CString("()");
	if (line != 0)
		text += CString(", line: ") + CString(line);
	return text;
}

void sReportError(UInt64 error, const CString& what, const char* file, const char* function, UInt32 line) {
	sReportErrorMessage(sGetErrorDescription(error), what, file, function, line);
}

void sReportErrorMessage(const CString& message, const CString& what, const char* file, const char* function,
                         UInt32 line) {
	sLogError(sComposeReportText(false, message, what, file, function, line));
}

void sReportWarningMessage(const CString& message, const CString& what, const char* file, const char* function,
                           UInt32 line) {
	sLogWarning(sComposeReportText(true, message, what, file, function, line));
}

void sAssertionFailed(UInt64 error, const char* file, const char* function, UInt32 line) {
	sReportError(error, CString(), file, function, line);

	void* frames[256];
	int count = backtrace(frames, 256);
	// The symbols come back as one malloc'd block, freed with free, or null.
	char** symbols = backtrace_symbols(frames, count);
	if (symbols != nullptr) {
		for (int i = 0; i < count; i++)
			sLogMessage(CString(symbols[i]));
		std::free(symbols);
	} else
		sLogMessage(CString("Unable to retrieve backtrace symbols"));

	// kill returns when a handler returns, so the caller's fallback path can run.
	kill(getpid(), SIGABRT);
}
