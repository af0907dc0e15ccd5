// CAtom: one length-prefixed record of an atom file (the boxes of ISO base
// media and MPEG-4 files), either read from a file, its data loaded on
// demand, or built in memory and written out. It knows no atom type: its data
// are converted between byte orders only by the swap proc its user sets.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"
#include "SAtomHeader.h"

class CAtomInternals;
class CFileX;

// Converts length bytes in place from the other byte order into the target
// order (kAtomByteOrderLittleEndian or big-endian).
using CAtomDataSwapProc = void (*)(void* bytes, UInt32 length, UInt32 targetByteOrder);

class CAtom {
public:
	// Built in memory: data in the machine's order (little-endian), no data.
	explicit CAtom(OSType type, CAtomDataSwapProc swapProc = nullptr);
	// Read from a file, data not loaded; the data are in the file's order
	// until converted. The file is not owned: it must outlive every getData.
	// headerSize is the length of the header read (8, or 16 with a 64-bit
	// size).
	CAtom(OSType type, UInt64 dataSize, CFileX* file, UInt32 byteOrder, UInt64 dataOffset,
	      UInt32 headerSize = SAtomHeader::kSize);
	CAtom(const CAtom&) = delete;
	CAtom& operator=(const CAtom&) = delete;
	virtual ~CAtom();

	void setDataSwapProc(CAtomDataSwapProc swapProc);
	// Appends bytes taken to be in the current data order; the data size
	// becomes the buffer's length. Bytes beyond the 4 GiB - 1 a buffer holds
	// are refused with a report.
	void appendData(const CData& data);

	OSType getType() const;
	// The data length: for a container read from a file, its own extra header
	// only; for a container built in memory, its data plus its written
	// children with their headers.
	virtual UInt64 getDataSize() const;
	// The data in the machine's order when a swap proc is set, else as they
	// are; loaded from the file on first use (the atom owns the buffer). Null
	// when loading fails (reported; the next call tries again) or when the
	// data cannot be held in memory (a size of 4 GiB or more, or more than
	// the machine has: 'Core' 'MeMF' is reported).
	const UInt8* getData();
	// Where the data begin in the file (0 for an atom built in memory).
	UInt64 getFileOffset() const;
	// The header length in the file (8 for an atom built in memory).
	UInt32 getHeaderSize() const;

	// Writes the header (the 8-byte form, or the 16-byte form with a 64-bit
	// size for an atom of 4 GiB or more) and the data, converted to the byte
	// order first when a swap proc is set. An atom without data writes its
	// header only. Returns CFileX's first error, 0 on success.
	[[nodiscard]] virtual UInt64 write(CFileX* file, UInt32 byteOrder);
	virtual bool isContainer() const;

	// The whole length as written: header plus getDataSize.
	UInt64 getWrittenSize() const;

private:
	CAtomInternals* mInternals;
};

// Writes one atom from a type and its data: the header in the order, then
// the bytes as they are. Returns CFileX's first error.
[[nodiscard]] UInt64 sWriteAtom(CFileX* file, OSType type, const CData& data, UInt32 byteOrder);
