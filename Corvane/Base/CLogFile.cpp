#include "CLogFile.h"

#include "CString.h"
#include "SDateTime.h"

#include <cstdio>
#include <mutex>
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

SProcLists& sProcLists()
{
	static SProcLists* sLists = new SProcLists;
	return *sLists;
}

std::vector<SLogProcInfo> sGetProcs(EProcKind kind)
{
	SProcLists& lists = sProcLists();
	std::lock_guard<std::mutex> lock(lists.mLock);
	return lists.mLists[kind];
}

void sAddProc(EProcKind kind, CLogProc proc, void* userData)
{
	SProcLists& lists = sProcLists();
	std::lock_guard<std::mutex> lock(lists.mLock);
	lists.mLists[kind].push_back({proc, userData});
}

// The text for the procs is built only when there is a proc to receive it.
void sCallProcs(EProcKind kind, const CString& timeStamp, const CString& text)
{
	std::vector<SLogProcInfo> procs = sGetProcs(kind);
	if (procs.empty())
		return;
	CString entry = timeStamp + CString::mSpace + text;
	for (const SLogProcInfo& info : procs)
		info.mProc(entry, info.mUserData);
}

void sLogFlagged(EProcKind kind, const char* flag, const CString& text)
{
	CString timeStamp = sGetLogTimeStamp();
	sEchoToStandardOutput(CString());
	sEchoToStandardOutput(timeStamp + CString(": ") + CString(flag));
	sEchoToStandardOutput(timeStamp + CString(": ") + text);
	sEchoToStandardOutput(CString());
	sCallProcs(kind, timeStamp, text);
}

} // namespace

CString sGetLogTimeStamp()
{
	return SDateTime(sGetCurrentTime()).getString(kDateTimeStyleMedium, kDateTimeStyleShort);
}

void sEchoToStandardOutput(const CString& text)
{
	CStringBuffer bytes = text.getCString(CString::kEncodingUTF8);
	std::fwrite(bytes.getChars(), 1, bytes.getLength(), stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

void sLogMessage(const CString& message)
{
	CString timeStamp = sGetLogTimeStamp();
	sEchoToStandardOutput(timeStamp + CString(": ") + message);
	sCallProcs(kLog, timeStamp, message);
}

void sLogWarning(const CString& text) { sLogFlagged(kWarning, "*** WARNING ***", text); }

void sLogError(const CString& text) { sLogFlagged(kError, "*** ERROR ***", text); }

void sAddLogProc(CLogProc proc, void* userData) { sAddProc(kLog, proc, userData); }

void sAddWarningProc(CLogProc proc, void* userData) { sAddProc(kWarning, proc, userData); }

void sAddErrorProc(CLogProc proc, void* userData) { sAddProc(kError, proc, userData); }
