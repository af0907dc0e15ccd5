/*
 * Appends bytes to a growable vector owned by the writer. Each write first reserves room through
 * grow, which refuses any size past 4 GiB - 1 and otherwise zero-fills the new bytes before they
 * are overwritten. Integers are laid out by sPackUInt in the writer's current byte order, and
 * patch rewrites bytes already written in place.
 */
#include "CByteWriter.h"

#include "CByteOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

class CByteWriterInternals {
public:
	// Grows geometrically; a CData is made only when the bytes are asked for.
	std::vector<UInt8> mBytes;
	CByteCursor::ByteOrder mByteOrder = CByteCursor::kBigEndian;
	bool mFailed = false;
};

CByteWriter::CByteWriter(ByteOrder byteOrder) : mInternals(new CByteWriterInternals) {
	mInternals->mByteOrder = byteOrder;
}

CByteWriter::~CByteWriter() {
	delete mInternals;
}

CByteWriter::ByteOrder CByteWriter::getByteOrder() const {
	return mInternals->mByteOrder;
}

void CByteWriter::setByteOrder(ByteOrder byteOrder) {
	mInternals->mByteOrder = byteOrder;
}

UInt64 CByteWriter::getLength() const {
	return mInternals->mBytes.size();
}

bool CByteWriter::hasFailed() const {
	return mInternals->mFailed;
}

CData CByteWriter::getData() const {
	return mInternals->mBytes.empty() ? CData::mEmpty
	                                  : CData(mInternals->mBytes.data(), UInt32(mInternals->mBytes.size()));
}

// Room for count more bytes, or null (and the failure) past what a CData holds.
UInt8* CByteWriter::grow(UInt64 count) {
	// Written as a subtraction so the check cannot overflow: with 4 GiB - 2 bytes written, only a
	// count of 1 still fits.
	if (count > UInt64(UINT32_MAX) - mInternals->mBytes.size()) {
		mInternals->mFailed = true;
		return nullptr;
	}
	// A zero count is no failure, but it returns null so callers write nothing.
	if (count == 0)
		return nullptr;
	size_t start = mInternals->mBytes.size();
	mInternals->mBytes.resize(start + count, 0);
	return mInternals->mBytes.data() + start;
}

void CByteWriter::writeUInt8(UInt8 value) {
	writeUInt(value, 1);
}

void CByteWriter::writeUInt16(UInt16 value) {
	writeUInt(value, 2);
}

void CByteWriter::writeUInt24(UInt32 value) {
	writeUInt(value & 0xFFFFFFu, 3);
}

void CByteWriter::writeUInt32(UInt32 value) {
	writeUInt(value, 4);
}

void CByteWriter::writeUInt64(UInt64 value) {
	writeUInt(value, 8);
}

void CByteWriter::writeUInt(UInt64 value, UInt32 byteCount) {
	if ((byteCount < 1) || (byteCount > 8)) {
		mInternals->mFailed = true;
		return;
	}
	UInt8* bytes = grow(byteCount);
	if (bytes != nullptr)
		sPackUInt(value, bytes, byteCount, mInternals->mByteOrder == CByteCursor::kLittleEndian);
}

void CByteWriter::writeFloat32(Float32 value) {
	UInt32 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	writeUInt32(bits);
}

void CByteWriter::writeFloat64(Float64 value) {
	UInt64 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	writeUInt64(bits);
}

void CByteWriter::writeFloat80(Float64 value) {
	UInt8* bytes = grow(kFloat80Size);
	if (bytes != nullptr)
		sPackFloat80(value, bytes, mInternals->mByteOrder == CByteCursor::kLittleEndian);
}

void CByteWriter::writeOSType(OSType value) {
	UInt8* bytes = grow(4);
	// Packed big-endian whatever the writer's order, matching readOSType.
	if (bytes != nullptr)
		sPackUInt(value, bytes, 4, false);
}

void CByteWriter::writeBytes(const void* bytes, UInt64 count) {
	// Null bytes write nothing and set no failure, even with a nonzero count.
	if (bytes == nullptr)
		return;
	UInt8* destination = grow(count);
	if (destination != nullptr)
		std::memcpy(destination, bytes, count);
}

void CByteWriter::writeData(const CData& data) {
	writeBytes(data.getBytes(), data.getLength());
}

void CByteWriter::writeZeros(UInt64 count) {
	// grow zero-fills.
	grow(count);
}

void CByteWriter::writeText(const CString& text, UInt32 byteCount, CString::Encoding encoding) {
	CData bytes = text.getData(encoding);
	// A 6-byte text in a 4-byte field keeps its first 4 bytes; a 2-byte text is followed by 2 zero
	// bytes.
	UInt32 count = std::min(bytes.getLength(), byteCount);
	writeBytes(bytes.getBytes(), count);
	writeZeros(byteCount - count);
}

void CByteWriter::writeCountedText(const CString& text, UInt32 countWidth, CString::Encoding encoding, bool padToEven) {
	if ((countWidth < 1) || (countWidth > 8)) {
		mInternals->mFailed = true;
		return;
	}
	CData bytes = text.getData(encoding);
	// Width 1 caps the count at 255 and width 2 at 65535; widths of 4 and up stop at what a CData
	// holds.
	UInt64 maxCount = (countWidth >= 4) ? UInt64(UINT32_MAX) : ((UInt64(1) << (8 * countWidth)) - 1);
	UInt64 count = std::min<UInt64>(bytes.getLength(), maxCount);
	writeUInt(count, countWidth);
	writeBytes(bytes.getBytes(), count);
	// The count written, not the text's full length, decides the pad.
	if (padToEven && (((countWidth + count) % 2) != 0))
		writeZeros(1);
}

void CByteWriter::patch(UInt64 offset, UInt64 value, UInt32 byteCount) {
	// The offset is checked first so the subtraction cannot underflow: with 8 bytes written, a
	// 4-byte patch at offset 6 fails because 4 > 2.
	if ((offset > getLength()) || (byteCount > getLength() - offset)) {
		mInternals->mFailed = true;
		return;
	}
	sPackUInt(value, mInternals->mBytes.data() + offset, byteCount,
	          mInternals->mByteOrder == CByteCursor::kLittleEndian);
}

void CByteWriter::patchUInt32(UInt64 offset, UInt32 value) {
	patch(offset, value, 4);
}

void CByteWriter::patchUInt64(UInt64 offset, UInt64 value) {
	patch(offset, value, 8);
}
