/*
 * Caps the log lines written for one chunk-structured file. take lets ten lines through and then
 * only counts the rest, and the destructor names that count once. Warnings about cut or oversized
 * chunks ask take first, so they count against the same limit. The body readers size a CData from
 * the chunk's cut length and read it at the file's current position.
 */
#include "ChunkWalk.h"

#include "CErrors.h"
#include "CLogFile.h"

// The closing line is written directly, not through take, so it still appears after the limit is
// reached; nothing is written when every line fitted.
CChunkFileLog::~CChunkFileLog() {
	if (mSuppressedCount > 0)
		sLogMessage(line(CString(mSuppressedCount) + CString(" more messages about this file were not logged")));
}

void CChunkFileLog::message(const CString& text) {
	if (take())
		sLogMessage(line(text));
}

bool CChunkFileLog::take() {
	if (mLineCount < kMaximumLinesPerFile) {
		mLineCount++;
		return true;
	}
	mSuppressedCount++;
	return false;
}

CString sChunkCodeText(OSType code) {
	return CString(code, true, CString::kOSType);
}

void sReportCutChunk(const SChunk& chunk, CChunkFileLog& log) {
	if (log.take())
		CReportWarningMessage(log.line(CString("chunk ") + sChunkCodeText(chunk.mID) + CString(" declares ") +
		                               CString(chunk.mDeclaredLength) + CString(" bytes but the file holds ") +
		                               CString(chunk.mBodyLength) + CString("; it is cut there")),
		                      CString("walking the chunks"));
}

UInt64 sReadChunkBody(CFileX& file, const SChunk& chunk, UInt64 byteCount, CData& outBody) {
	// A 10-byte body asked for 4 reads 4. Asked for 20, it reads only its 10.
	UInt32 length = UInt32(std::min(chunk.mBodyLength, byteCount));
	outBody = CData(length);
	if (length == 0)
		return 0;
	return file.readData(outBody.getMutableBytes(), length);
}

bool sReadChunkBodyWithin(CFileX& file, const SChunk& chunk, UInt64 ceiling, CChunkFileLog& log, CData& outBody) {
	// An oversized body is not read and still counts as success, so the caller's walk moves past
	// the chunk with an empty body instead of failing.
	if (chunk.mBodyLength > ceiling) {
		if (log.take())
			CReportWarningMessage(log.line(CString("chunk ") + sChunkCodeText(chunk.mID) + CString(" of ") +
			                               CString(chunk.mBodyLength) + CString(" bytes is larger than the ") +
			                               CString(ceiling) + CString(" bytes this reader takes; it is skipped")),
			                      CString("reading a chunk"));
		outBody = CData();
		return true;
	}
	return sReadChunkBody(file, chunk, chunk.mBodyLength, outBody) == 0;
}
