// Writes a file buffered (a standard I/O stream) or unbuffered (a
// descriptor). Copies share one writer. A writer opened with the remove
// option removes its file when the last copy goes away while still open, so
// an unfinished output never remains.
#pragma once

#include "CFile.h"

class CFileWriterInternals;

class CFileWriter {
public:
	enum Position : SInt32 { kPositionFromBeginning = 0, kPositionFromCurrent = 1, kPositionFromEnd = 2 };

	explicit CFileWriter(const CFile& file);
	CFileWriter(const CFileWriter& other);
	~CFileWriter();
	CFileWriter& operator=(const CFileWriter& other);

	const CFile& getFile() const;

	// Buffered: appends ("ab+") or creates or truncates ("wb"). Unbuffered:
	// appending opens an existing file read-write in append mode with an
	// exclusive lock (another holder: 'Posx' EWOULDBLOCK at once); not
	// appending creates the file and fails with 'Posx' EEXIST when it exists.
	// Already open in the same kind: rewinds. 'Posx' + errno on failure. A
	// file the unbuffered kind creates gets newFilePermissions (less the
	// process's umask) from its first moment.
	[[nodiscard]] UInt64 open(bool append, bool buffered, bool removeIfNotClosed, UInt16 newFilePermissions = 0666);
	[[nodiscard]] UInt64 setPos(SInt32 position, SInt64 offset) const;
	SInt64 getPos() const;
	// Writes every byte (interrupted calls are retried). 'FILE' 7 when the
	// file takes no more bytes, 'Posx' + errno, 'FILE' 3 when not open.
	[[nodiscard]] UInt64 write(const void* bytes, UInt64 byteCount) const;
	// A stream is flushed first. 'Posx' + errno, 'FILE' 3 when not open.
	[[nodiscard]] UInt64 setSize(UInt64 size) const;
	// Stream: its buffer to the file; descriptor: the file to the disk.
	[[nodiscard]] UInt64 flush() const;
	// Flushes, forces the file to the disk and closes. Returns the first error
	// of these steps ('Posx' + errno); the writer is closed in any case. 0 when
	// nothing was open.
	[[nodiscard]] UInt64 close() const;

private:
	CFileWriterInternals* mInternals;
};
