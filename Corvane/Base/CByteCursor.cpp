/*
 * Reads integers, floats, codes, text and sub-ranges from a bounded byte view whose state sits in
 * a private record per cursor. Copying a cursor copies that record, so copies move independently
 * while sharing any CData they keep alive. Reads go through take or skip, which check the count
 * against what remains. When it is short they stand at the end and set the sticky failure instead
 * of touching bytes past the view. Multi-byte values are assembled by sUnpackUInt in the current
 * byte order, so setByteOrder affects only later reads.
 */
#include "CByteCursor.h"

#include "CByteOrder.h"

#include <algorithm>
#include <cstring>

class CByteCursorInternals {
public:
	// Keeps the bytes alive when the cursor was made over a CData.
	CData mData;
	// mPosition stays at or below mLength, because every moving method clamps to the end on
	// failure; remaining() relies on this not to underflow.
	const UInt8* mBytes = nullptr;
	UInt64 mLength = 0;
	UInt64 mPosition = 0;
	CByteCursor::ByteOrder mByteOrder = CByteCursor::kBigEndian;
	bool mFailed = false;
};

CByteCursor::CByteCursor(const CData& data, ByteOrder byteOrder) : mInternals(new CByteCursorInternals) {
	mInternals->mData = data;
	// The view points into the cursor's own CData, so it stays valid after the caller's CData goes
	// away; null bytes give a length of 0.
	mInternals->mBytes = mInternals->mData.getBytes();
	mInternals->mLength = (mInternals->mBytes != nullptr) ? mInternals->mData.getLength() : 0;
	mInternals->mByteOrder = byteOrder;
}

CByteCursor::CByteCursor(const void* bytes, UInt64 length, ByteOrder byteOrder) : mInternals(new CByteCursorInternals) {
	mInternals->mBytes = static_cast<const UInt8*>(bytes);
	mInternals->mLength = (bytes != nullptr) ? length : 0;
	mInternals->mByteOrder = byteOrder;
}

CByteCursor::CByteCursor(const CByteCursor& other) : mInternals(new CByteCursorInternals(*other.mInternals)) {}

CByteCursor::~CByteCursor() {
	delete mInternals;
}

CByteCursor& CByteCursor::operator=(const CByteCursor& other) {
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

CByteCursor::ByteOrder CByteCursor::getByteOrder() const {
	return mInternals->mByteOrder;
}

void CByteCursor::setByteOrder(ByteOrder byteOrder) {
	mInternals->mByteOrder = byteOrder;
}

UInt64 CByteCursor::getLength() const {
	return mInternals->mLength;
}

UInt64 CByteCursor::getPosition() const {
	return mInternals->mPosition;
}

UInt64 CByteCursor::remaining() const {
	return mInternals->mLength - mInternals->mPosition;
}

bool CByteCursor::hasFailed() const {
	return mInternals->mFailed;
}

void CByteCursor::clearFailure() {
	mInternals->mFailed = false;
}

bool CByteCursor::setPosition(UInt64 position) {
	if (position > mInternals->mLength) {
		mInternals->mPosition = mInternals->mLength;
		mInternals->mFailed = true;
		return false;
	}
	mInternals->mPosition = position;
	return true;
}

bool CByteCursor::skip(UInt64 count) {
	if (count > remaining()) {
		mInternals->mPosition = mInternals->mLength;
		mInternals->mFailed = true;
		return false;
	}
	mInternals->mPosition += count;
	return true;
}

// Copies count bytes and advances; short: zero-fills, fails and stands at
// the end, so a caller never sees a partial value.
bool CByteCursor::take(UInt8* buffer, UInt64 count) {
	if (count > remaining()) {
		if (count > 0)
			std::memset(buffer, 0, count);
		mInternals->mPosition = mInternals->mLength;
		mInternals->mFailed = true;
		return false;
	}
	if (count > 0)
		std::memcpy(buffer, mInternals->mBytes + mInternals->mPosition, count);
	mInternals->mPosition += count;
	return true;
}

UInt8 CByteCursor::readUInt8() {
	return UInt8(readUInt(1));
}

SInt8 CByteCursor::readSInt8() {
	return SInt8(readUInt8());
}

UInt16 CByteCursor::readUInt16() {
	return UInt16(readUInt(2));
}

SInt16 CByteCursor::readSInt16() {
	return SInt16(readUInt16());
}

UInt32 CByteCursor::readUInt24() {
	return UInt32(readUInt(3));
}

SInt32 CByteCursor::readSInt24() {
	UInt32 value = readUInt24();
	// Bit 23 is the sign: 0xFFFFFE has it set, becomes 0xFFFFFFFE and reads as -2.
	return (value & 0x800000u) ? SInt32(value | 0xFF000000u) : SInt32(value);
}

UInt32 CByteCursor::readUInt32() {
	return UInt32(readUInt(4));
}

SInt32 CByteCursor::readSInt32() {
	return SInt32(readUInt32());
}

UInt64 CByteCursor::readUInt64() {
	return readUInt(8);
}

SInt64 CByteCursor::readSInt64() {
	return SInt64(readUInt64());
}

UInt64 CByteCursor::readUInt(UInt32 byteCount) {
	// A bad width sets the failure without moving the position.
	if ((byteCount < 1) || (byteCount > 8)) {
		mInternals->mFailed = true;
		return 0;
	}
	UInt8 bytes[8];
	if (!take(bytes, byteCount))
		return 0;
	// Bytes 01 02 give 0x0102 in big-endian order and 0x0201 in little-endian order.
	return sUnpackUInt(bytes, byteCount, mInternals->mByteOrder == kLittleEndian);
}

Float32 CByteCursor::readFloat32() {
	UInt32 bits = readUInt32();
	Float32 value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

Float64 CByteCursor::readFloat64() {
	UInt64 bits = readUInt64();
	Float64 value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

Float64 CByteCursor::readFloat80() {
	UInt8 bytes[kFloat80Size];
	// The result of take is not checked: a short read leaves ten zero bytes, which decode as 0.0,
	// and the failure set.
	take(bytes, kFloat80Size);
	return sUnpackFloat80(bytes, mInternals->mByteOrder == kLittleEndian);
}

OSType CByteCursor::readOSType() {
	UInt8 bytes[4];
	// A short read leaves zeroed bytes, so the code reads as 0.
	take(bytes, 4);
	return OSType(sUnpackUInt(bytes, 4, false));
}

bool CByteCursor::readBytes(void* buffer, UInt64 count) {
	return take(static_cast<UInt8*>(buffer), count);
}

CData CByteCursor::readData(UInt64 count) {
	// The second bound keeps the count within a CData's 32-bit length.
	if ((count > remaining()) || (count > UInt64(UINT32_MAX))) {
		// Skipping one byte more than remains forces the failure and leaves the cursor at the end.
		skip(remaining() + 1);
		return CData::mEmpty;
	}
	CData data(mInternals->mBytes + mInternals->mPosition, UInt32(count));
	mInternals->mPosition += count;
	return data;
}

CString CByteCursor::readText(UInt32 byteCount, CString::Encoding encoding) {
	if (byteCount > remaining()) {
		skip(remaining() + 1);
		return CString::mEmpty;
	}
	const char* chars = reinterpret_cast<const char*>(mInternals->mBytes + mInternals->mPosition);
	mInternals->mPosition += byteCount;
	// The position has already moved past the field. The length passed to CString is signed, hence
	// the clamp to INT32_MAX.
	if (byteCount == 0)
		return CString::mEmpty;
	return CString(chars, SInt32(std::min<UInt32>(byteCount, INT32_MAX)), encoding);
}

CString CByteCursor::readCountedText(UInt32 countWidth, CString::Encoding encoding, bool padToEven) {
	// With a bad width or too few bytes for the count field, readUInt is still called for its
	// failure: it either rejects the width or makes take stand at the end.
	if ((countWidth < 1) || (countWidth > 8) || (countWidth > remaining())) {
		readUInt(countWidth);
		return CString::mEmpty;
	}
	UInt64 count = readUInt(countWidth);
	if ((count > remaining()) || (count > UInt64(UINT32_MAX))) {
		skip(remaining() + 1);
		return CString::mEmpty;
	}
	CString text = readText(UInt32(count), encoding);
	// The pad counts the count field too: width 1 with 4 text bytes makes 5, so one byte is
	// skipped; with 3 text bytes the total is even.
	if (padToEven && (((countWidth + count) % 2) != 0))
		skip(1);
	return text;
}

CByteCursor CByteCursor::readSubCursor(UInt64 length) {
	UInt64 available = std::min(length, remaining());
	// Starting from a copy keeps this cursor's byte order and shares any CData holding the bytes;
	// the view is then narrowed to the available bytes with a fresh failure flag.
	CByteCursor subCursor(*this);
	subCursor.mInternals->mBytes = mInternals->mBytes + mInternals->mPosition;
	subCursor.mInternals->mLength = available;
	subCursor.mInternals->mPosition = 0;
	subCursor.mInternals->mFailed = false;
	// Skipping the unclamped length sets this cursor's failure when the length was too long.
	skip(length);
	return subCursor;
}
