// CFileX: the legacy core's file object, the base of every media file. It
// names one file by a CURLX and can open it in one of eight modes:
//
//   mode  opened as                                 lock       removed when destroyed open
//   0     descriptor, read only                     exclusive  no
//   1     buffered stream, read ("rb")              none       no
//   2     descriptor, read-write, new file only,    none       no
//         permission bits 0000
//   3     buffered stream, write ("wb")             none       no
//   4     as 2                                      none       yes
//   5     as 3                                      none       yes
//   6     descriptor, read-write, append, existing  exclusive  no
//   7     buffered stream, read and append ("ab+")  none       no
//   >7    as 0                                      exclusive  no
//
// An exclusive lock never waits: a file locked elsewhere fails to open with
// 'Posx' EWOULDBLOCK. Opening an open file only rewinds it (the access it was
// opened with stays; the mode given is recorded).
//
// Every failing operation returns its error value and reports it once with
// the what-text ` for file "<name>"` followed by the line "    File: <path>"
// (except open, whose one line reads "opening file "<name>"" and has no path
// line). 'Posx' carries errno, 'NSEr' the
// code of a failed desktop service (errno, or 0 when it has none), 'OSSt' -39
// the end of the file.
#pragma once

#include "CData.h"
#include "CFile.h"
#include "CString.h"
#include "CURLX.h"
#include "TArray.h"

class CFileInternalsX;
class CFolderX;
class CImageX;

// The end of a file's data.
constexpr UInt64 kFileEndOfFileError = sMakeOSStatusError(-39);

class CFileX {
public:
	// Mode 1, closed. A protected file is known only by a reference: its name
	// reads "PROTECTED FILE".
	explicit CFileX(const CURLX& url, bool isProtected = false);
	// The folder's URL with the name appended, not a directory.
	CFileX(const CFolderX& folder, const CString& name, bool isProtected = false);
	// Same URL and protected flag; mode 1, closed (never the open state).
	CFileX(const CFileX& other);
	// Closes the file; a file still open in mode 4 or 5 is then removed, so
	// an abandoned output leaves nothing behind.
	virtual ~CFileX();

	// While this file is open: 'FILE' 2 is reported and nothing changes.
	// Otherwise takes the other's URL (protected flag and mode stay).
	CFileX& operator=(const CFileX& other);
	bool operator==(const CFileX& other) const;
	bool operator!=(const CFileX& other) const { return !(*this == other); }

	const CURLX& getURL() const;
	CString getName() const;
	CString getNameWithoutExtension() const;
	// POSIX path.
	CString getPath() const;
	// Writes the log line "    File: " and the path.
	void logInstance() const;
	// Sort proc of TPtrArray<CFileX*>: names compared non-literally and
	// localized.
	static SInt32 compareByName(CFileX* file1, CFileX* file2, void* userData);

	// Opens in one of the modes 0 to 7. An unknown path (CURLX::isUnknownPath,
	// a relative text) is never opened: 'CURL' 1.
	[[nodiscard]] UInt64 open(UInt32 mode);
	// Opens as open does, for files that are only ever regular ones (every
	// file from outside that is read: media files, documents, archives,
	// pictures): in a reading mode (0, 1, >7) what the path names
	// is opened without waiting, and anything but a regular file (a FIFO,
	// device, socket or folder) fails with 'FILE' 8 (kFileIsNotRegularError),
	// also when it took the file's place after the caller looked at the path.
	// Writing modes open as open does.
	[[nodiscard]] UInt64 openRegularFile(UInt32 mode);
	bool isOpen() const;
	// Closes the stream (flushing it), removes the mapping, closes the
	// descriptor. The first error of these ('Posx' + errno), reported as
	// "closing"; the file is closed either way.
	UInt64 close();

	// Reads exactly count bytes: 'OSSt' -39 (not reported) when the end of
	// the file comes first, 'FILE' 6 for another short stream read, 'Posx' for
	// a failed descriptor read, 'FILE' 3 when closed.
	[[nodiscard]] UInt64 readData(void* buffer, UInt64 count);
	// A new CData of count bytes; on any failure (the end included, which is
	// reported here) an empty one.
	CData readData(UInt64 count, UInt64& outError);
	// The whole contents of the file, read as CFileReader::readContents reads
	// them: opened without waiting and refused unless a regular file ('FILE'
	// 8), measured and read through that one descriptor, so that a file
	// renamed over this one meanwhile is neither measured nor read. Neither
	// opens nor moves this object. 'Core' 'MeMF' for more than a CData or
	// memory holds, 'CURL' 1 for an unknown path, else 'Posx' + errno,
	// reported as "opening and reading file". outData is empty on failure.
	[[nodiscard]] UInt64 readContents(CData& outData) const;
	// The next line: CR, LF and runs of them end a line; bytes are UTF-8 up
	// to a NUL. At the end: the empty text with 'OSSt' -39.
	CString readLine(UInt64& outError);
	// Writes all count bytes: 'FILE' 7 (stream) or 'Posx' (descriptor) when
	// they cannot all be written, 'FILE' 3 when closed.
	[[nodiscard]] UInt64 write(const void* bytes, UInt64 count);
	[[nodiscard]] UInt64 write(const CData& data);
	// The text's bytes in the encoding, without a terminator.
	[[nodiscard]] UInt64 write(const CString& string, CString::Encoding encoding = CString::kEncodingUTF8);
	// origin: 0 from the start, 1 from the current position, 2 from the end
	// (any other value counts as 0).
	[[nodiscard]] UInt64 setPos(UInt32 origin, SInt64 offset);
	// 0 after a report when closed or when the position cannot be read.
	UInt64 getPos() const;
	// From the file system: while open, of the file opened (through its
	// descriptor, even when its path names another file by now), else of what
	// the path names. Bytes still in a stream's buffer are not counted; 0
	// after a report on failure.
	UInt64 getSize() const;
	// Truncates or extends the open file; a stream is flushed first.
	[[nodiscard]] UInt64 setSize(UInt64 size);
	// min(size - offset, length) bytes from offset (any offset), read through
	// the descriptor (even modes, else 'FILE' 3) into memory this object
	// owns until the next map or close. They stay as read whatever another
	// program does to the file meanwhile: a memory map of the file would
	// fault once the file was cut short. outLength receives their count
	// (fewer when the file was cut short while they were read). Null on
	// failure, with outError set (reported as "mapping data"): 'Posx' EINVAL
	// for an offset at or past the end, 'Posx' ENOMEM for more bytes than
	// memory holds, else 'Posx' + errno.
	const void* map(UInt64 offset, UInt64 length, UInt64& outLength, UInt64& outError);
	// The whole contents of this open file, read into memory through what
	// holds it open (its descriptor or its stream's, from the start; the
	// position does not move) as Platform::Workspace::readOpenFile reads
	// them: one whole version of a file rewritten in place meanwhile, which
	// nothing done to the file afterwards can take away. The bytes are read
	// straight into outData's own memory, held once. 'FILE' 3 when closed,
	// 'Core' 'MeMF' for more than a CData holds or memory that cannot be had,
	// 'Posx' EAGAIN for a file rewritten during every read, else 'Posx' +
	// errno, reported as "reading contents". outData is empty on failure.
	[[nodiscard]] UInt64 readOpenContents(CData& outData) const;

	bool exists() const;
	// unlink; 'Posx' + errno, or 'CURL' 1 for an unknown path.
	[[nodiscard]] UInt64 remove() const;
	// A new name in the same folder; "", ".", "..", or a name holding "/" or
	// NUL is refused with 'Posx' EINVAL, an item directly under the root (its
	// folder's URL is empty) with 'CURL' 1. The URL changes only on success.
	[[nodiscard]] UInt64 rename(const CString& name);
	// Locked: the owner's write bit is clear.
	bool isLocked() const;
	[[nodiscard]] UInt64 setLocked(bool locked) const;
	// The mode word (type and permission bits); 0 when it cannot be read.
	UInt32 getPermissions() const;
	[[nodiscard]] UInt64 setPermissions(UInt32 permissions) const;
	// False for a hidden name (one that starts with ".") and for a file that
	// cannot be examined.
	bool isVisible() const;
	// A symbolic link.
	bool isAlias() const;
	// Seconds since 1 January 2001 UTC; kUnknownDate after a report.
	Float64 getCreationDate() const;
	Float64 getModificationDate() const;
	static constexpr Float64 kUnknownDate = -1.0e300;
	// The comment of the extended attribute user.xdg.comment, or the empty
	// text (also for bytes that are not UTF-8).
	CString getComment() const;
	// Writes the attribute directly (no script runs). On failure a line goes
	// to standard error and 'Core' 'Parm' is returned.
	// *outSystemError (when given) receives the system's errno of a failure,
	// 0 on success.
	[[nodiscard]] UInt64 setComment(const CString& comment, int* outSystemError = nullptr) const;
	// The desktop's icon for the file as a PNG image; an empty image when the
	// icon themes hold none.
	CImageX getIcon() const;
	// Copies the source over this file: an existing file is replaced only
	// once the copy is complete; a copy onto the source itself is refused
	// ('NSEr' EINVAL). The source's comment goes with it as its bytes; a
	// symbolic link is copied as the link. An unknown path (CURLX::
	// isUnknownPath) on either side: 'CURL' 1, nothing copied.
	[[nodiscard]] UInt64 copyFrom(const CFileX& source);
	// This file takes the other file's contents; the other one goes away.
	[[nodiscard]] UInt64 replaceContentsWith(const CFileX& other);
	// Selects the file in the file manager; always 0 (revealFilesInFinder).
	UInt64 revealInFinder() const;
	// Asks the file manager to show the files selected, in one request, and
	// returns at once (main thread only): when the desktop can show neither
	// them nor the folder of the first one, the failure is reported later
	// ('FILE' 5 with the desktop's reason, naming the files).
	static void revealFilesInFinder(const TPtrArray<CFileX*>& files);
	// Opens the files with the application (a desktop-entry id or the path of
	// a desktop-entry file) and returns at once (main thread only): 'NSEr'
	// ENOENT when there is no such application. The start goes on on the
	// main loop; when it fails there (a session bus or an application that
	// does not answer), that is reported then, in words, naming the files and
	// the application.
	[[nodiscard]] static UInt64 openFilesWithApp(const TPtrArray<CFileX*>& files, const CFolderX& application);
	// The error of the last file that failed, 0 when none did; files that
	// failed are added to failures when given.
	[[nodiscard]] static UInt64 moveFilesToTrash(const TPtrArray<CFileX*>& files,
	                                             TPtrArray<CFileX*>* failures = nullptr);

	// The no-file value: a file named by a random UUID in the temporary
	// folder, never created. Made on first use and kept.
	static const CFileX& getTemporaryFile();

private:
	UInt64 open(UInt32 mode, bool regularFileOnly);

	CFileInternalsX* mInternals;
};
