// Reading chunk-structured files (RIFF and IFF): the walk over the chunks
// after the outer header, the reading of their bodies up to a ceiling, and
// the log of one file, whose lines are limited so that a hostile file cannot
// flood the log.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CFileX.h"
#include "CString.h"

#include <algorithm>

// The log lines of one file: the first few are written, the rest counted and
// named once at the end.
class CChunkFileLog {
public:
	// Every line starts with the prefix ("WAVE Media File - ", say).
	explicit CChunkFileLog(const CString& prefix) : mPrefix(prefix) {}
	~CChunkFileLog();
	CChunkFileLog(const CChunkFileLog&) = delete;
	CChunkFileLog& operator=(const CChunkFileLog&) = delete;

	// The text as a line of this file's log.
	CString line(const CString& text) const { return mPrefix + text; }
	void message(const CString& text);
	// Whether one more line may be written; callers report their warnings
	// themselves, so that the report names them.
	bool take();

private:
	static constexpr UInt32 kMaximumLinesPerFile = 10;

	CString mPrefix;
	UInt32 mLineCount = 0;
	UInt32 mSuppressedCount = 0;
};

// One chunk of a walk: where its body starts and its length, cut to what the
// outer chunk holds.
struct SChunk {
	OSType mID = 0;
	UInt64 mBodyStart = 0;
	UInt64 mBodyLength = 0;
	UInt64 mDeclaredLength = 0;
};

// A chunk's four-character code as log text.
CString sChunkCodeText(OSType code);

// Reports (as a warning, when the log takes one more line) that the chunk
// declares more than its body was cut to.
void sReportCutChunk(const SChunk& chunk, CChunkFileLog& log);

// Walks the chunks in the length bytes that start at position, in file order;
// the header fields are in the byte order. The visitor gets each chunk with
// the file at its body and returns false to end the walk with a failure. A
// chunk longer than what is left is cut to it (with a warning when a log is
// given); a pad byte follows each body of odd length. False on a read or
// seek error.
template <typename TVisitor>
bool sWalkChunks(CFileX& file, UInt64 position, UInt64 length, CByteCursor::ByteOrder byteOrder, CChunkFileLog* log,
                 TVisitor&& visit) {
	constexpr UInt32 kChunkHeaderSize = 8;
	UInt64 remaining = length;
	while (remaining >= kChunkHeaderSize) {
		UInt8 header[kChunkHeaderSize];
		if ((file.setPos(0, SInt64(position)) != 0) || (file.readData(header, kChunkHeaderSize) != 0))
			return false;
		CByteCursor cursor(header, kChunkHeaderSize, byteOrder);
		SChunk chunk;
		chunk.mID = cursor.readOSType();
		chunk.mDeclaredLength = cursor.readUInt32();
		chunk.mBodyStart = position + kChunkHeaderSize;
		chunk.mBodyLength = std::min(chunk.mDeclaredLength, remaining - kChunkHeaderSize);
		if ((chunk.mBodyLength < chunk.mDeclaredLength) && (log != nullptr))
			sReportCutChunk(chunk, *log);
		if (!visit(chunk))
			return false;

		remaining -= kChunkHeaderSize + chunk.mBodyLength;
		UInt64 pad = chunk.mBodyLength & 1;
		if (remaining < pad)
			break;
		remaining -= pad;
		position = chunk.mBodyStart + chunk.mBodyLength + pad;
	}
	return true;
}

// The first byteCount bytes of the body (at most its length); the file stands
// at the body. The file's error.
UInt64 sReadChunkBody(CFileX& file, const SChunk& chunk, UInt64 byteCount, CData& outBody);

// The whole body when it is within the ceiling; above it the chunk is skipped
// with a warning and the body left empty. False on a read error.
bool sReadChunkBodyWithin(CFileX& file, const SChunk& chunk, UInt64 ceiling, CChunkFileLog& log, CData& outBody);
