#include "CLogFile.h"

#include "CErrors.h"
#include "CFile.h"
#include "CFileWriter.h"
#include "CLock.h"
#include "CReportCapture.h"
#include "CString.h"
#include "SDateTime.h"
#include "TReferenceCountable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct SLogProcInfo {
	CLogProc mProc;
	void* mUserData;
};

enum EProcKind { kLog, kWarning, kError };

struct SProcLists {
	std::mutex mLock;
	std::vector<SLogProcInfo> mLists[3];
};

SProcLists& sProcLists() {
	static SProcLists* sLists = new SProcLists;
	return *sLists;
}

std::vector<SLogProcInfo> sGetProcs(EProcKind kind) {
	SProcLists& lists = sProcLists();
	std::lock_guard<std::mutex> lock(lists.mLock);
	return lists.mLists[kind];
}

void sAddProc(EProcKind kind, CLogProc proc, void* userData) {
	SProcLists& lists = sProcLists();
	std::lock_guard<std::mutex> lock(lists.mLock);
	lists.mLists[kind].push_back({proc, userData});
}

// The text for the procs is built only when there is a proc to receive it.
void sCallProcs(EProcKind kind, const CString& timeStamp, const CString& text) {
	std::vector<SLogProcInfo> procs = sGetProcs(kind);
	if (procs.empty())
		return;
	CString entry = timeStamp + CString::mSpace + text;
	for (const SLogProcInfo& info : procs)
		info.mProc(entry, info.mUserData);
}

// A line as UTF-8 up to its first character that has no UTF-8 form (an
// unpaired surrogate), followed by the line feed: such a line keeps its time
// stamp and what came before the character, and the next line starts on a
// line of its own.
std::string sLineBytes(const CString& text) {
	std::string bytes = Platform::encodeText(text.getUnits(), Platform::TextEncoding::kUTF8, 0, false);
	bytes += '\n';
	return bytes;
}

// Set while this thread writes a line of a log file. A failure of that write
// is reported like any other, and its entry must not come back into the log
// whose lock the thread holds: it goes to standard error instead.
thread_local bool sIsWritingLogLine = false;

void sEchoToStandardError(const CString& text) {
	std::string bytes = sLineBytes(text);
	std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

struct SDefaultLogFile {
	std::mutex mLock;
	std::shared_ptr<CLogFile> mLogFile;
};

SDefaultLogFile& sDefaultLogFile() {
	// Never destroyed: entries may be logged from static destructors.
	static SDefaultLogFile* sDefault = new SDefaultLogFile;
	return *sDefault;
}

void sLogFlagged(EProcKind kind, const char* flag, const CString& text) {
	CString timeStamp = sGetLogTimeStamp();
	if (sIsWritingLogLine) {
		sEchoToStandardError(timeStamp + CString(": ") + CString(flag));
		sEchoToStandardError(timeStamp + CString(": ") + text);
		return;
	}
	std::shared_ptr<CLogFile> logFile = sGetDefaultLogFile();
	if (logFile) {
		if (kind == kWarning)
			logFile->logWarning(text);
		else
			logFile->logError(text);
	} else {
		sEchoToStandardOutput(CString());
		sEchoToStandardOutput(timeStamp + CString(": ") + CString(flag));
		sEchoToStandardOutput(timeStamp + CString(": ") + text);
		sEchoToStandardOutput(CString());
	}
	if (CReportCapture* capture = sGetReportCapture(); capture != nullptr)
		capture->addText(text, kind == kError);
	sCallProcs(kind, timeStamp, text);
}

// Registered with atexit when the first default log is set: the default
// holder is never destroyed, so nothing else would force its lines to the
// disk when the program ends.
void sSynchronizeDefaultLogFile() {
	std::shared_ptr<CLogFile> logFile;
	{
		SDefaultLogFile& defaultLogFile = sDefaultLogFile();
		std::lock_guard<std::mutex> lock(defaultLogFile.mLock);
		logFile = defaultLogFile.mLogFile;
	}
	if (logFile)
		logFile->synchronize();
}

} // namespace

// MARK: CLogFile

class CLogFileInternals : public TReferenceCountable<CLogFileInternals> {
public:
	explicit CLogFileInternals(const CFile& file) : mFile(file), mFileWriter(file) {}

	CFile mFile;
	CFileWriter mFileWriter;
	CLock mLock;
	UInt64 mOpenError = 0;
};

CLogFile::CLogFile(const CFile& file) : mInternals(new CLogFileInternals(file)) {
	// A log always starts empty; the unbuffered writer creates its file
	// exclusively and would refuse an existing one.
	if (file.doesExist())
		(void)file.remove();
	// Only its user may read it: a log names the user's files and folders.
	mInternals->mOpenError = mInternals->mFileWriter.open(false, false, false, 0600);
	if (mInternals->mOpenError != 0) {
		CStringBuffer path =
		    file.getFilesystemPath().getString(CFilesystemPath::kStylePOSIX).getCString(CString::kEncodingUTF8);
		std::fprintf(stderr, "Unable to open log file at %s\n", path.getChars());
	}
}

CLogFile::CLogFile(const CLogFile& other) : mInternals(other.mInternals->addReference()) {}

CLogFile::~CLogFile() {
	mInternals->removeReference();
}

CLogFile& CLogFile::operator=(const CLogFile& other) {
	if (this != &other) {
		CLogFileInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

void CLogFile::logMessage(const CString& message) const {
	if (mInternals->mOpenError != 0)
		return;

	mInternals->mLock.lock();
	sIsWritingLogLine = true;
	std::string bytes = sLineBytes(sGetLogTimeStamp() + CString::mSpace + message);
	// Failures are reported by the writer; their entries go to standard error.
	// The writer has no buffer: the line is the system's once written.
	(void)mInternals->mFileWriter.write(bytes.data(), bytes.size());
	sIsWritingLogLine = false;
	mInternals->mLock.unlock();
}

void CLogFile::synchronize() const {
	if (mInternals->mOpenError != 0)
		return;

	mInternals->mLock.lock();
	sIsWritingLogLine = true;
	// The unbuffered writer's flush forces the file to the disk.
	(void)mInternals->mFileWriter.flush();
	sIsWritingLogLine = false;
	mInternals->mLock.unlock();
}

void CLogFile::logWarning(const CString& text) const {
	logMessage(CString("*** WARNING ***"));
	logMessage(text);
}

void CLogFile::logError(const CString& text) const {
	logMessage(CString("*** ERROR ***"));
	logMessage(text);
	// What led to an error is worth keeping should the system go down next.
	synchronize();
}

void CLogFile::logWarning(const CString& message, const CString& what, const char* file, const char* function,
                          UInt32 line) const {
	logWarning(sComposeReportText(true, message, what, file, function, line));
}

void CLogFile::logError(const CString& message, const CString& what, const char* file, const char* function,
                        UInt32 line) const {
	logError(sComposeReportText(false, message, what, file, function, line));
}

const CFile& CLogFile::getFile() const {
	return mInternals->mFile;
}

void sSetDefaultLogFile(const CLogFile& logFile) {
	static const bool sSynchronizesAtExit = (std::atexit(sSynchronizeDefaultLogFile) == 0);
	(void)sSynchronizesAtExit;
	std::shared_ptr<CLogFile> holder = std::make_shared<CLogFile>(logFile);
	SDefaultLogFile& defaultLogFile = sDefaultLogFile();
	std::lock_guard<std::mutex> lock(defaultLogFile.mLock);
	defaultLogFile.mLogFile.swap(holder);
}

std::shared_ptr<CLogFile> sGetDefaultLogFile() {
	SDefaultLogFile& defaultLogFile = sDefaultLogFile();
	std::lock_guard<std::mutex> lock(defaultLogFile.mLock);
	return defaultLogFile.mLogFile;
}

void sLogMessageToDefaultLogFile(const CString& message) {
	std::shared_ptr<CLogFile> logFile = sGetDefaultLogFile();
	if (logFile)
		logFile->logMessage(message);
}

// MARK: Log entries

CString sGetLogTimeStamp() {
	// The stamp shows the minute: it is made again when the minute turns, not
	// for every line (making one builds a calendar, which cost more than
	// writing the line).
	thread_local SInt64 sStampMinute = std::numeric_limits<SInt64>::min();
	thread_local CString sStamp;
	CFAbsoluteTime now = sGetCurrentTime();
	SInt64 minute = SInt64(std::floor(now / 60.0));
	if (minute != sStampMinute) {
		sStamp = SDateTime(now).getString(kDateTimeStyleMedium, kDateTimeStyleShort);
		sStampMinute = minute;
	}
	return sStamp;
}

void sEchoToStandardOutput(const CString& text) {
	std::string bytes = sLineBytes(text);
	std::fwrite(bytes.data(), 1, bytes.size(), stdout);
	std::fflush(stdout);
}

void sLogMessage(const CString& message) {
	CString timeStamp = sGetLogTimeStamp();
	if (sIsWritingLogLine) {
		sEchoToStandardError(timeStamp + CString(": ") + message);
		return;
	}
	std::shared_ptr<CLogFile> logFile = sGetDefaultLogFile();
	if (logFile)
		logFile->logMessage(message);
	else
		sEchoToStandardOutput(timeStamp + CString(": ") + message);
	sCallProcs(kLog, timeStamp, message);
}

void sLogWarning(const CString& text) {
	sLogFlagged(kWarning, "*** WARNING ***", text);
}

void sLogError(const CString& text) {
	sLogFlagged(kError, "*** ERROR ***", text);
}

void sAddLogProc(CLogProc proc, void* userData) {
	sAddProc(kLog, proc, userData);
}

void sAddWarningProc(CLogProc proc, void* userData) {
	sAddProc(kWarning, proc, userData);
}

void sAddErrorProc(CLogProc proc, void* userData) {
	sAddProc(kError, proc, userData);
}
