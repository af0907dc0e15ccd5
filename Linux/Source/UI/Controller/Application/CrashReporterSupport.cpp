#include "CrashReporterSupport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Built on first use: a text preference holds a CString, which must not be
// made before the text library during static initialisation.
const SStringPref& CrashReporterSupport::endpointPref() {
	static const SStringPref sPref("crashReporterEndpoint", CString::mEmpty);
	return sPref;
}

namespace {

// Prepared at set-up; the handler reads them only.
constexpr std::size_t kMaximumPathLength = 3072;
char sReportPathPrefix[kMaximumPathLength];
char sReportHeader[2 * kMaximumPathLength + 512];
std::size_t sReportHeaderLength = 0;
bool sInstalled = false;
volatile sig_atomic_t sHandling = 0;

// Handlers run here, so a stack overflow can still be reported.
alignas(16) char sAlternateStack[64 * 1024];

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP};

const char* sSignalName(int signal) {
	switch (signal) {
	case SIGSEGV:
		return "SIGSEGV";
	case SIGBUS:
		return "SIGBUS";
	case SIGILL:
		return "SIGILL";
	case SIGABRT:
		return "SIGABRT";
	case SIGTRAP:
		return "SIGTRAP";
	default:
		return "signal";
	}
}

// Async-signal-safe text building: no allocation, no locale.
void sAppend(char* buffer, std::size_t capacity, std::size_t& length, const char* text) {
	while ((*text != 0) && (length + 1 < capacity))
		buffer[length++] = *text++;
	buffer[length] = 0;
}

void sAppendNumber(char* buffer, std::size_t capacity, std::size_t& length, long number) {
	char digits[24];
	std::size_t count = 0;
	unsigned long value = (number < 0) ? (0UL - (unsigned long)number) : (unsigned long)number;
	do {
		digits[count++] = char('0' + (value % 10));
		value /= 10;
	} while ((value != 0) && (count < sizeof(digits)));
	if (number < 0)
		sAppend(buffer, capacity, length, "-");
	while (count > 0) {
		char digit[2] = {digits[--count], 0};
		sAppend(buffer, capacity, length, digit);
	}
}

void sWriteAll(int fd, const char* bytes, std::size_t length) {
	while (length > 0) {
		ssize_t written = write(fd, bytes, length);
		if (written <= 0)
			return;
		bytes += written;
		length -= std::size_t(written);
	}
}

void sRestoreDefaultAction(int signal) {
	struct sigaction defaultAction {};
	defaultAction.sa_handler = SIG_DFL;
	sigemptyset(&defaultAction.sa_mask);
	sigaction(signal, &defaultAction, nullptr);
}

void sHandleFatalSignal(int signal, siginfo_t*, void*) {
	if (sHandling == 0) {
		sHandling = 1;
		char path[kMaximumPathLength + 64];
		std::size_t pathLength = 0;
		path[0] = 0;
		sAppend(path, sizeof(path), pathLength, sReportPathPrefix);
		sAppendNumber(path, sizeof(path), pathLength, long(getpid()));
		sAppend(path, sizeof(path), pathLength, ".txt");
		// Never through a link planted at the name; an older file of the
		// name keeps its mode under O_TRUNC, so the mode is set again.
		int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
		if (fd >= 0) {
			(void)fchmod(fd, 0600);
			sWriteAll(fd, sReportHeader, sReportHeaderLength);
			char line[128];
			std::size_t lineLength = 0;
			line[0] = 0;
			sAppend(line, sizeof(line), lineLength, "Signal: ");
			sAppendNumber(line, sizeof(line), lineLength, signal);
			sAppend(line, sizeof(line), lineLength, " (");
			sAppend(line, sizeof(line), lineLength, sSignalName(signal));
			sAppend(line, sizeof(line), lineLength, ")\nProcess: ");
			sAppendNumber(line, sizeof(line), lineLength, long(getpid()));
			sAppend(line, sizeof(line), lineLength, "\nBacktrace:\n");
			sWriteAll(fd, line, lineLength);
			void* frames[64];
			int count = backtrace(frames, 64);
			backtrace_symbols_fd(frames, count, fd);
			close(fd);
		}
	}
	// The default action ends the process as the signal would have.
	sRestoreDefaultAction(signal);
	raise(signal);
}

// "<folder>/<name> Crash " beside the log; the process id and ".txt" follow.
std::string sReportPathPrefixFor(const std::string& logPath) {
	std::string::size_type slash = logPath.rfind('/');
	std::string folder = (slash == std::string::npos) ? std::string(".") : logPath.substr(0, slash);
	std::string name = (slash == std::string::npos) ? logPath : logPath.substr(slash + 1);
	std::string::size_type dot = name.rfind('.');
	if ((dot != std::string::npos) && (dot > 0))
		name.erase(dot);
	return folder + "/" + name + " Crash ";
}

// The address without its user information, query and fragment
// ("https://user:token@host/path?key=secret#part" gives "https://host/path"):
// a report is a plain file that a user may pass on, and must never carry a
// credential, which a query holds as often as the user part does. The
// authority ends at the first "/", "?" or "#" after the scheme; its user
// information runs to its last "@".
std::string sAddressWithoutCredentials(const std::string& address) {
	std::string::size_type schemeEnd = address.find("://");
	std::string::size_type authorityStart = (schemeEnd == std::string::npos) ? 0 : schemeEnd + 3;
	std::string::size_type authorityEnd = address.find_first_of("/?#", authorityStart);
	if (authorityEnd == std::string::npos)
		authorityEnd = address.size();
	std::string::size_type hostStart = authorityStart;
	std::string::size_type at = address.rfind('@', authorityEnd - ((authorityEnd > 0) ? 1 : 0));
	if ((at != std::string::npos) && (at >= authorityStart) && (at < authorityEnd))
		hostStart = at + 1;
	std::string::size_type pathEnd = address.find_first_of("?#", authorityEnd);
	if (pathEnd == std::string::npos)
		pathEnd = address.size();
	return address.substr(0, authorityStart) + address.substr(hostStart, pathEnd - hostStart);
}

} // namespace

void CrashReporterSupport::setupWithDSN(const CString& endpoint, const CString& logFilePath) {
	std::string logPath = logFilePath.getCString(CString::kEncodingUTF8).getChars();
	std::string address = sAddressWithoutCredentials(endpoint.getCString(CString::kEncodingUTF8).getChars());
	if (logPath.empty() || (logPath.size() + 64 > kMaximumPathLength) || (address.size() > kMaximumPathLength))
		return;

	std::string prefix = sReportPathPrefixFor(logPath);
	std::string header = "Crash report\nLog file: " + logPath + "\n";
	header += address.empty() ? std::string("Report address: none configured\n")
	                          : "Report address: " + address + " (nothing was sent)\n";

	// Handlers are off while the texts change.
	if (sInstalled)
		for (int signal : kFatalSignals)
			sRestoreDefaultAction(signal);
	std::strncpy(sReportPathPrefix, prefix.c_str(), sizeof(sReportPathPrefix) - 1);
	std::strncpy(sReportHeader, header.c_str(), sizeof(sReportHeader) - 1);
	sReportHeaderLength = std::strlen(sReportHeader);

	// backtrace loads its unwinder on first use, which is not safe inside a
	// handler: use it once now.
	void* frames[4];
	(void)backtrace(frames, 4);

	stack_t stack{};
	stack.ss_sp = sAlternateStack;
	stack.ss_size = sizeof(sAlternateStack);
	sigaltstack(&stack, nullptr);

	for (int signal : kFatalSignals) {
		struct sigaction action {};
		action.sa_sigaction = sHandleFatalSignal;
		action.sa_flags = SA_SIGINFO | SA_ONSTACK;
		sigemptyset(&action.sa_mask);
		sigaction(signal, &action, nullptr);
	}
	sInstalled = true;
}

CString CrashReporterSupport::reportPathForLogFile(const CString& logFilePath, pid_t processID) {
	std::string path = sReportPathPrefixFor(logFilePath.getCString(CString::kEncodingUTF8).getChars()) +
	                   std::to_string(processID) + ".txt";
	return CString(path.c_str(), -1, CString::kEncodingUTF8);
}
