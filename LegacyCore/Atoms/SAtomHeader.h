// The header of an atom, read and written in one place:
//
//   offset  size  field
//   0       4     size: the whole atom's length, header included; 1 means
//                 that a 64-bit size follows the type
//   4       4     type: four-character code
//   8       8     extended size (only when size is 1): the whole length
//
// Integers are in the file's byte order: kAtomByteOrderLittleEndian (1) or
// big-endian (any other value; 0 is the MPEG-4 order in use).
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

class CFileX;

constexpr UInt32 kAtomByteOrderBigEndian = 0;
constexpr UInt32 kAtomByteOrderLittleEndian = 1;

constexpr OSType kAtomErrorDomain = sFourCharCode("Atom");
// An atom whose declared size is smaller than its own header. No text.
constexpr UInt64 kAtomBadSizeError = sMakeError(kAtomErrorDomain, SInt32(0));

struct SAtomHeader {
	static constexpr UInt32 kSize = 8;
	static constexpr UInt32 kExtendedSize = 16;
	// The size field's value that announces the 64-bit size.
	static constexpr UInt32 kSizeIsExtended = 1;

	// The whole atom's declared length and the header's own length.
	UInt64 mSize = 0;
	OSType mType = 0;
	UInt32 mHeaderSize = kSize;

	// Reads a header at the file's position: CFileX's error values ('OSSt' -39
	// at the end of the file).
	[[nodiscard]] static UInt64 read(CFileX& file, UInt32 byteOrder, SAtomHeader& outHeader);

	// The header of an atom with dataSize bytes after it: the 8-byte form, or
	// the 16-byte form when the whole atom does not fit a 32-bit size.
	static CData make(OSType type, UInt64 dataSize, UInt32 byteOrder);
	static UInt32 headerSizeFor(UInt64 dataSize);
};

inline bool sIsLittleEndianAtomByteOrder(UInt32 byteOrder) {
	return byteOrder == kAtomByteOrderLittleEndian;
}
