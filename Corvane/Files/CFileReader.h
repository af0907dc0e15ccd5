// Reads a file buffered (a standard I/O stream) or unbuffered (a descriptor
// holding an exclusive advisory lock on the whole file), and reads ranges of
// it into memory (its maps). Copies share the open stream or descriptor and
// its position.
#pragma once

#include "CData.h"
#include "CErrors.h"
#include "CFile.h"

// The end of the file came before the bytes asked for.
constexpr UInt64 kFileEndOfDataError = sMakeOSStatusError(-39);

class CFileReader;
class CFileReaderInternals;
class CFileMemoryMapInternals;

// A read-only range of a file, read into memory the map owns: the bytes stay
// as read whatever another program does to the file meanwhile (a memory map
// of the file would fault once the file was cut short). It keeps the
// reader's descriptor open for as long as it lives; copies share the bytes.
class CFileMemoryMap {
public:
	// Reads the range as CFileReader::getFileMemoryMap does. On failure the
	// map has no bytes (null, 0); the failure is reported there.
	CFileMemoryMap(const CFileReader& reader, UInt64 offset, UInt64 byteCount);
	CFileMemoryMap(const CFileMemoryMap& other);
	~CFileMemoryMap();
	CFileMemoryMap& operator=(const CFileMemoryMap& other);

	// Null and 0 when the mapping failed.
	const void* getBytes() const;
	UInt64 getByteCount() const;

private:
	friend class CFileReader;
	explicit CFileMemoryMap(CFileMemoryMapInternals* internals);

	CFileMemoryMapInternals* mInternals;
};

class CFileReader {
public:
	// Positions: from the start, from the current position, from the end (any
	// other value counts as from the start).
	enum Position : SInt32 { kPositionFromBeginning = 0, kPositionFromCurrent = 1, kPositionFromEnd = 2 };

	explicit CFileReader(const CFile& file);
	CFileReader(const CFileReader& other);
	~CFileReader();
	CFileReader& operator=(const CFileReader& other);

	const CFile& getFile() const;

	// Opens the file, or rewinds it when already open in the same kind (an
	// open of the other kind is closed first). Unbuffered takes an exclusive
	// lock on the file; when another holder has one, 'Posx' EWOULDBLOCK at
	// once. Otherwise 'Posx' + errno on failure, and nothing stays open.
	[[nodiscard]] UInt64 open(bool buffered);
	// Opens as open does, for files from outside that are only ever regular
	// ones: what the path names is opened without waiting, and anything but a
	// regular file (a FIFO, device, socket or folder) fails with 'FILE' 8
	// (kFileIsNotRegularError), also when it took the file's place after the
	// caller looked at the path.
	[[nodiscard]] UInt64 openRegularFile(bool buffered);
	// 'Posx' + errno, or 'FILE' 3 when not open.
	[[nodiscard]] UInt64 setPos(SInt32 position, SInt64 offset) const;
	// The position; 0 after a report when not open or on failure.
	SInt64 getPos() const;
	// Reads exactly byteCount bytes. The end of the file before that many:
	// 'OSSt' -39 without a report (what was read stays in the buffer). Else
	// 'Posx' + errno, 'FILE' 6 for a stream error, 'FILE' 3 when not open.
	[[nodiscard]] UInt64 readData(void* buffer, UInt64 byteCount) const;
	// The size of the open file itself, measured through its stream or
	// descriptor, even when its path names another file by now (bytes still
	// in a stream's buffer are not counted). 0 after a report when not open
	// ('FILE' 3) or on failure ('Posx' + errno).
	UInt64 getSize() const;
	// Reads up to byteCount bytes from offset (a multiple of the page size),
	// clamped to the end of the file, into a map. Needs an unbuffered open:
	// else 'FILE' 3 in error. Nothing to read (an offset at or past the end)
	// or an offset that is no multiple of the page size: 'Posx' EINVAL;
	// memory short: 'Posx' ENOMEM; else 'Posx' + errno. On failure the map
	// has no bytes.
	CFileMemoryMap getFileMemoryMap(UInt64 offset, UInt64 byteCount, UInt64& error) const;
	// Closes what is open; always 0.
	UInt64 close() const;

	// The whole contents of the file, read by the platform's one whole-file
	// read (Platform::Workspace::readFile): opened as openRegularFile opens it
	// (without waiting; 'FILE' 8 for anything but a regular file), then
	// measured and read through that one descriptor, so that a file renamed
	// over the path meanwhile is neither measured nor read, straight into the
	// CData (never copied). kMemFailedError for more bytes than a CData holds
	// (4 GiB and over) or than memory can hold, else 'Posx' + errno.
	// A failure is reported once, naming the file; outData is then empty.
	[[nodiscard]] static UInt64 readContents(const CFile& file, CData& outData);

private:
	UInt64 open(bool buffered, bool regularFileOnly);

	CFileReaderInternals* mInternals;
};
