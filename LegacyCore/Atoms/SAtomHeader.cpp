/*
 * Reads and builds the 8- or 16-byte atom header in either byte order. read takes the short form
 * first and reads 8 more bytes only when the size field is 1, while headerSizeFor decides which
 * form make writes, from whether the whole atom's length still fits in 32 bits.
 */
#include "SAtomHeader.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CFileX.h"

namespace {

// Only value 1 means little-endian; every other byte order value reads as big-endian.
CByteCursor::ByteOrder sCursorOrder(UInt32 byteOrder) {
	return sIsLittleEndianAtomByteOrder(byteOrder) ? CByteCursor::kLittleEndian : CByteCursor::kBigEndian;
}

} // namespace

UInt64 SAtomHeader::read(CFileX& file, UInt32 byteOrder, SAtomHeader& outHeader) {
	// Sized for the extended form so its second half can be filled without another buffer.
	UInt8 bytes[kExtendedSize] = {};
	UInt64 error = file.readData(bytes, kSize);
	if (error != 0)
		return error;
	CByteCursor cursor(bytes, kSize, sCursorOrder(byteOrder));
	// The type is a UInt32 in the file's order like the size (a little-endian
	// file stores its codes reversed).
	UInt32 size = cursor.readUInt32();
	outHeader.mType = cursor.readUInt32();
	outHeader.mSize = size;
	outHeader.mHeaderSize = kSize;
	// An atom whose size field is 1 takes its real size from the 64-bit field that follows.
	if (size == kSizeIsExtended) {
		error = file.readData(bytes + kSize, kExtendedSize - kSize);
		if (error != 0)
			return error;
		CByteCursor extended(bytes + kSize, kExtendedSize - kSize, sCursorOrder(byteOrder));
		outHeader.mSize = extended.readUInt64();
		outHeader.mHeaderSize = kExtendedSize;
	}
	return 0;
}

// Picks the short form while data plus 8 fits in 32 bits: 4294967287 data bytes give 4294967295
// and stay 8-byte, one more needs the 16-byte form.
UInt32 SAtomHeader::headerSizeFor(UInt64 dataSize) {
	return (dataSize > UInt64(UINT32_MAX) - kSize) ? kExtendedSize : kSize;
}

CData SAtomHeader::make(OSType type, UInt64 dataSize, UInt32 byteOrder) {
	CByteWriter writer(sCursorOrder(byteOrder));
	if (headerSizeFor(dataSize) == kExtendedSize) {
		writer.writeUInt32(kSizeIsExtended);
		writer.writeUInt32(type);
		// The extended size counts the 16-byte header as well.
		writer.writeUInt64(dataSize + kExtendedSize);
	} else {
		// Cannot truncate, since headerSizeFor chose the short form only when this sum fits in 32
		// bits.
		writer.writeUInt32(UInt32(dataSize + kSize));
		writer.writeUInt32(type);
	}
	return writer.getData();
}
