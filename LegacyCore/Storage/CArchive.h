// CArchive: a binary property list document ("bplist00"), read lazily from a
// file or bytes, or written by streaming into a file or a buffer.
//
// Reading: open() checks a file's magic, then reads the whole file into
// memory (or takes the caller's bytes), checks every offset, count,
// reference and the nesting of containers against the bytes, and decodes the
// string objects; every other value is decoded only when it is asked for
// through the root dictionary and the views made from it. Views point into
// the archive: they stay valid only while it lives.
//
// Writing: openWriteArchive(), then set values on the root dictionary (and
// on containers made by newArray and newDictionary, which write their
// elements as they are added), then closeWriteArchive(). The first write
// error is kept and returned by closeWriteArchive; a failed or unclosed file
// archive leaves no file behind.
#pragma once

#include "CArrayX.h"
#include "CData.h"
#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CArchiveInternals;
class CFileX;

class CArchive {
public:
	static constexpr OSType kErrorDomain = sFourCharCode("CArc");
	// Data shorter than header and trailer.
	static constexpr UInt64 kNotBigEnoughError = sMakeError(kErrorDomain, OSType(1));
	// Shorter than the header, wrong magic, or a damaged object table.
	static constexpr UInt64 kUnknownFormatError = sMakeError(kErrorDomain, OSType(2));
	// Writing: more objects than the reference size can refer to.
	static constexpr UInt64 kTooManyObjectsError = sMakeError(kErrorDomain, OSType(3));

	// A read archive over a copy of the file object; nothing is opened yet.
	explicit CArchive(const CFileX& file);
	// A read archive over the caller's bytes (not copied): they must stay
	// alive and unchanged while the archive or any view of it is used.
	explicit CArchive(const CData& data);
	// A write archive to a copy of the file object, with a reference size of
	// referenceSizeMinusOne + 1 bytes (0 to 3; a larger value makes
	// openWriteArchive fail with 'Core' 'Parm'). The first argument is kept
	// without effect.
	CArchive(const CFileX& file, UInt32 writeArgument, UInt32 referenceSizeMinusOne);
	// A write archive that appends to the caller's buffer, which must outlive
	// it and should be empty (offsets are counted from its start).
	CArchive(CData& data, UInt32 writeArgument, UInt32 referenceSizeMinusOne);
	CArchive(const CArchive&) = delete;
	CArchive& operator=(const CArchive&) = delete;
	// Closes the file and drops its bytes; an unclosed write archive's file
	// is removed.
	~CArchive();

	// Reads and indexes a read archive. A file's magic is read first, through
	// the descriptor it is opened with, and a file without it is refused
	// before the rest is read; then the file is read whole, once, through
	// that descriptor: a file rewritten in place meanwhile is read as one
	// whole version of it. Returns 0, the file's open error, the error of
	// reading it (reported: 'Core' 'MeMF' for more than 4 GiB or bytes that
	// memory cannot hold, 'Posx' EAGAIN for a file rewritten during every
	// read, a read error), 'Core' 'MeMF' when its index does not fit in
	// memory, 'Core' 'Parm' when opened a second time or when the root was
	// changed before (it is no longer this archive's view), 'CArc' 2 for data
	// shorter than 8 bytes, a wrong magic or a damaged object table
	// (containers that hold themselves, nest too deep or unfold, with their
	// shared texts and data, far beyond the archive's size included), 'CArc'
	// 1 for data shorter than 40 bytes. After a failure the root stays empty.
	[[nodiscard]] UInt64 open();
	// Opens the file for writing (an unfinished file is removed when the
	// archive is destroyed) and writes the magic. Returns 0, the open or
	// write error, or 'Core' 'Parm' for a bad reference size or a second call.
	[[nodiscard]] UInt64 openWriteArchive();
	// Writes the root dictionary, the offset table and the trailer, and closes
	// the file. Returns 0, or the first error of the whole write (a value that
	// could not be written, 'CArc' 3 when the objects outgrew the reference
	// size, the flush or close error); after an error the file is removed (a
	// buffer is cut back to its length at openWriteArchive).
	[[nodiscard]] UInt64 closeWriteArchive();

	// The root dictionary, owned by the archive: a read view (empty until
	// open succeeded) or the write view.
	CDictionaryX& getRootDictionary();
	// New empty containers bound to this write archive.
	CArrayX newArray();
	CDictionaryX newDictionary();

	static void registerErrorDescriptions();

private:
	UInt64 openReadArchive();

	CArchiveInternals* mInternals;
	CDictionaryX* mRoot;
};
