// CByteWriter: the writing counterpart of CByteCursor. Builds bytes into a
// CData in an explicit byte order. Headers are written first with placeholder
// sizes and patched once the body is known (patchUInt32 and patchUInt64).
//
// A CData holds at most 4 GiB - 1 bytes: a write that would grow past it, or a
// patch outside what was written, writes nothing and sets the sticky failure,
// checked once with hasFailed().
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CByteWriterInternals;

class CByteWriter {
public:
	using ByteOrder = CByteCursor::ByteOrder;

	explicit CByteWriter(ByteOrder byteOrder = CByteCursor::kBigEndian);
	CByteWriter(const CByteWriter& other) = delete;
	CByteWriter& operator=(const CByteWriter& other) = delete;
	~CByteWriter();

	ByteOrder getByteOrder() const;
	void setByteOrder(ByteOrder byteOrder);

	// Bytes written so far (the offset of the next write).
	UInt64 getLength() const;
	bool hasFailed() const;
	// A copy of the bytes written so far; the writer can go on after this.
	CData getData() const;

	// Integers in the writer's byte order; the 24-bit forms keep the low 24
	// bits; writeUInt writes the low byteCount (1 to 8) bytes.
	void writeUInt8(UInt8 value);
	void writeSInt8(SInt8 value) { writeUInt8(UInt8(value)); }
	void writeUInt16(UInt16 value);
	void writeSInt16(SInt16 value) { writeUInt16(UInt16(value)); }
	void writeUInt24(UInt32 value);
	void writeSInt24(SInt32 value) { writeUInt24(UInt32(value)); }
	void writeUInt32(UInt32 value);
	void writeSInt32(SInt32 value) { writeUInt32(UInt32(value)); }
	void writeUInt64(UInt64 value);
	void writeSInt64(SInt64 value) { writeUInt64(UInt64(value)); }
	void writeUInt(UInt64 value, UInt32 byteCount);

	void writeFloat32(Float32 value);
	void writeFloat64(Float64 value);
	// The 80-bit extended format of AIFF sample rates.
	void writeFloat80(Float64 value);

	// Four-character codes always first character first.
	void writeOSType(OSType value);

	void writeBytes(const void* bytes, UInt64 count);
	void writeData(const CData& data);
	void writeZeros(UInt64 count);
	// The text in the encoding, cut or padded with zero bytes to exactly
	// byteCount bytes.
	void writeText(const CString& text, UInt32 byteCount, CString::Encoding encoding);
	// The text's byte count as an unsigned integer of countWidth bytes, then
	// the text; padToEven adds a zero byte when count field and text have an
	// odd length. A text longer than the count field can state is cut.
	void writeCountedText(const CString& text, UInt32 countWidth, CString::Encoding encoding, bool padToEven = false);

	// Overwrites an integer written earlier at the offset.
	void patchUInt32(UInt64 offset, UInt32 value);
	void patchUInt64(UInt64 offset, UInt64 value);

private:
	UInt8* grow(UInt64 count);
	void patch(UInt64 offset, UInt64 value, UInt32 byteCount);

	CByteWriterInternals* mInternals;
};
