// CByteCursor: the one bounded reader of file bytes. A view over a CData or a
// byte span with a position, an end and an explicit byte order.
//
// Reading past the end neither crashes nor returns stale bytes: the read
// yields zero (or an empty value), sets the sticky failure and leaves the
// position at the end. A parser reads a run of fields and checks hasFailed()
// once per chunk.
//
//     CByteCursor cursor(data, CByteCursor::kBigEndian);
//     UInt32 size = cursor.readUInt32();
//     OSType type = cursor.readOSType();
//     CByteCursor body = cursor.readSubCursor(size - 8);
//     if (cursor.hasFailed()) ...
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CByteCursorInternals;

class CByteCursor {
public:
	enum ByteOrder : UInt32 { kBigEndian = 0, kLittleEndian = 1 };

	// Over the data's bytes; the cursor shares the data, so the bytes live as
	// long as the cursor (and its sub-cursors).
	explicit CByteCursor(const CData& data, ByteOrder byteOrder = kBigEndian);
	// Over the caller's bytes, which must stay alive and unchanged while the
	// cursor or a sub-cursor of it is used. Null bytes give an empty cursor.
	CByteCursor(const void* bytes, UInt64 length, ByteOrder byteOrder = kBigEndian);
	CByteCursor(const CByteCursor& other);
	~CByteCursor();

	CByteCursor& operator=(const CByteCursor& other);

	ByteOrder getByteOrder() const;
	void setByteOrder(ByteOrder byteOrder);

	// Bytes in the view, the position from its start, and bytes left.
	UInt64 getLength() const;
	UInt64 getPosition() const;
	UInt64 remaining() const;
	bool isAtEnd() const { return remaining() == 0; }

	// Whether any operation ran past the end (or a count was out of range)
	// since construction or the last clearFailure.
	bool hasFailed() const;
	void clearFailure();

	// Moves to the position; past the end: fails and stands at the end.
	bool setPosition(UInt64 position);
	// Steps over count bytes; past the end: fails and stands at the end.
	bool skip(UInt64 count);

	// Integers in the cursor's byte order.
	UInt8 readUInt8();
	SInt8 readSInt8();
	UInt16 readUInt16();
	SInt16 readSInt16();
	// 24-bit samples and fields; the signed form is sign-extended.
	UInt32 readUInt24();
	SInt32 readSInt24();
	UInt32 readUInt32();
	SInt32 readSInt32();
	UInt64 readUInt64();
	SInt64 readSInt64();
	// An unsigned integer of 1 to 8 bytes (zero-extended); another width fails
	// and reads nothing.
	UInt64 readUInt(UInt32 byteCount);

	// IEEE 754 single and double precision, and the 80-bit extended format
	// (sign and 15-bit exponent, then a 64-bit mantissa with an explicit
	// integer bit) of AIFF sample rates, as a double.
	Float32 readFloat32();
	Float64 readFloat64();
	Float64 readFloat80();

	// A four-character code: always in file order, first character most
	// significant, whatever the cursor's byte order.
	OSType readOSType();

	// Copies count bytes; past the end the buffer is zero-filled.
	bool readBytes(void* buffer, UInt64 count);
	// count bytes as a new CData; past the end (or above the 4 GiB a CData
	// holds): the empty data.
	CData readData(UInt64 count);
	// Text of a fixed width in bytes, ending at its first NUL code unit.
	CString readText(UInt32 byteCount, CString::Encoding encoding);
	// Text preceded by its byte count (an unsigned integer of countWidth bytes
	// in the cursor's order). padToEven steps over the pad byte that makes
	// count field and text an even length (Pascal strings of AIFF).
	CString readCountedText(UInt32 countWidth, CString::Encoding encoding, bool padToEven = false);

	// A cursor over the next length bytes, with this cursor's byte order; this
	// cursor moves past them. A length beyond what remains gives a sub-cursor of
	// the rest and sets this cursor's failure: callers that tolerate a long
	// declared length clamp it to remaining() first.
	CByteCursor readSubCursor(UInt64 length);

private:
	bool take(UInt8* buffer, UInt64 count);

	CByteCursorInternals* mInternals;
};
