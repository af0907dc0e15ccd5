/*
 * Encodes and decodes the pieces of a binary property list: markers, counted headers, integers,
 * strings, data, numbers, booleans and the 32-byte trailer. Writers emit each object through a
 * CByteWriter, choosing the narrowest integer marker and the ASCII or UTF-16 string form. Readers
 * use a bounded CByteCursor to get a marker and a count, the payload size, and integers by their
 * width. Apart from the constant magic the functions keep no state, so they can be called in any
 * order.
 */
#include "CArchiveFormat.h"

#include "CArrayX.h"
#include "CDictionaryX.h"

#include <vector>

namespace {

const char kMagicText[] = "bplist00";

constexpr UInt32 kASCIILimit = 0x80;

} // namespace

// The length of eight bytes covers exactly the header and leaves out the text's terminating NUL.
const CData CArchiveFormat::mMagic(kMagicText, CArchiveFormat::kHeaderSize, false);

UInt32 CArchiveFormat::getValueType(UInt8 marker) {
	// Counted kinds are matched by the high nibble alone, because their low nibble holds a count:
	// 0x53 is an ASCII string of 3 units. Only markers that are not counted reach the exact match
	// below.
	switch (marker & kKindMask) {
	case kKindArray:
		return CDictionaryX::kValueTypeArray;
	case kKindData:
		return CDictionaryX::kValueTypeData;
	case kKindDictionary:
		return CDictionaryX::kValueTypeDictionary;
	case kKindASCIIString:
	case kKindUTF16String:
		return CDictionaryX::kValueTypeString;
	default:
		break;
	}
	switch (marker) {
	case kMarkerFalse:
	case kMarkerTrue:
		return CDictionaryX::kValueTypeBool;
	case kMarkerInteger1:
	case kMarkerInteger2:
	case kMarkerInteger4:
	case kMarkerInteger8:
	case kMarkerFloat32:
	case kMarkerFloat64:
		return CDictionaryX::kValueTypeNumber;
	default:
		return CDictionaryX::kValueTypeNone;
	}
}

UInt32 CArchiveFormat::getElementType(UInt8 marker) {
	// The two type codes agree except for booleans and unknown markers, which
	// an array cannot name.
	UInt32 valueType = getValueType(marker);
	if ((valueType == CDictionaryX::kValueTypeBool) || (valueType == CDictionaryX::kValueTypeNone))
		return CArrayX::kElementTypeNone;
	return valueType;
}

bool CArchiveFormat::isCountedKind(UInt8 marker) {
	switch (marker & kKindMask) {
	case kKindData:
	case kKindASCIIString:
	case kKindUTF16String:
	case kKindArray:
	case kKindDictionary:
		return true;
	default:
		return false;
	}
}

UInt32 CArchiveFormat::getIntegerByteCount(UInt64 value) {
	if (value <= 0xFF)
		return 1;
	if (value <= 0xFFFF)
		return 2;
	if (value <= 0xFFFFFFFF)
		return 4;
	return 8;
}

// Unlike getIntegerByteCount, any width from 1 to 8 can result. 0x10000 shifted by 8 and by 16
// bits is nonzero, but shifted by 24 it is zero, which gives 3. Zero still takes 1 byte.
UInt32 CArchiveFormat::getMinimalByteCount(UInt64 value) {
	UInt32 byteCount = 1;
	while ((byteCount < 8) && ((value >> (8 * byteCount)) != 0))
		byteCount++;
	return byteCount;
}

void CArchiveFormat::writeInteger(CByteWriter& writer, UInt64 value) {
	UInt32 byteCount = getIntegerByteCount(value);
	// The marker follows the width: 300 needs 2 bytes, so it is written as 0x11 followed by two
	// bytes.
	UInt8 marker = (byteCount == 1)   ? kMarkerInteger1
	               : (byteCount == 2) ? kMarkerInteger2
	               : (byteCount == 4) ? kMarkerInteger4
	                                  : kMarkerInteger8;
	writer.writeUInt8(marker);
	writer.writeUInt(value, byteCount);
}

void CArchiveFormat::writeCountedMarker(CByteWriter& writer, UInt8 kind, UInt64 count) {
	// Counts up to 14 fit in the nibble, so 14 ASCII units give 0x5E. A count of 15 gives 0x5F
	// followed by the integer object 0x10 0x0F.
	if (count < kExtendedCount)
		writer.writeUInt8(UInt8(kind | count));
	else {
		writer.writeUInt8(UInt8(kind | kExtendedCount));
		writeInteger(writer, count);
	}
}

void CArchiveFormat::writeString(CByteWriter& writer, const CString& string) {
	const std::u16string& units = string.getUnits();
	bool isASCII = true;
	// A single unit at or above 0x80 switches the whole string to UTF-16. The count is then in
	// code units, so a surrogate pair counts 2.
	for (char16_t unit : units)
		if (unit >= kASCIILimit) {
			isASCII = false;
			break;
		}
	if (isASCII) {
		writeCountedMarker(writer, kKindASCIIString, units.size());
		std::vector<UInt8> bytes(units.begin(), units.end());
		writer.writeBytes(bytes.data(), bytes.size());
	} else {
		writeCountedMarker(writer, kKindUTF16String, units.size());
		for (char16_t unit : units)
			writer.writeUInt16(UInt16(unit));
	}
}

void CArchiveFormat::writeData(CByteWriter& writer, const CData& data) {
	writeCountedMarker(writer, kKindData, data.getLength());
	writer.writeData(data);
}

void CArchiveFormat::writeNumber(CByteWriter& writer, const CNumber& number) {
	UInt8 byteSize = 0;
	// A float of 4 bytes or fewer is written as Float32 and a wider float as Float64. Every other
	// number goes through its SInt64 value, so a negative integer becomes a large unsigned value
	// and takes 8 bytes.
	if (number.getByteSizeAndIsFloat(byteSize)) {
		if (byteSize <= sizeof(Float32)) {
			writer.writeUInt8(kMarkerFloat32);
			writer.writeFloat32(number.getFloat32());
		} else {
			writer.writeUInt8(kMarkerFloat64);
			writer.writeFloat64(number.getFloat64());
		}
	} else
		writeInteger(writer, UInt64(number.getSInt64()));
}

void CArchiveFormat::writeBool(CByteWriter& writer, bool value) {
	writer.writeUInt8(value ? kMarkerTrue : kMarkerFalse);
}

void CArchiveFormat::writeTrailer(CByteWriter& writer, const STrailer& trailer) {
	// 6 reserved bytes, 2 size bytes and three 8-byte fields make kTrailerSize, 32. readTrailer
	// reads them back in the same order.
	writer.writeZeros(kTrailerReservedSize);
	writer.writeUInt8(trailer.mOffsetSize);
	writer.writeUInt8(trailer.mReferenceSize);
	writer.writeUInt64(trailer.mObjectCount);
	writer.writeUInt64(trailer.mTopObject);
	writer.writeUInt64(trailer.mOffsetTableStart);
}

CArchiveFormat::STrailer CArchiveFormat::readTrailer(CByteCursor& cursor) {
	STrailer trailer;
	// With fewer than 32 bytes, the position is set past the end where the caller can detect it,
	// and the trailer keeps its zero defaults.
	if (cursor.getLength() < kTrailerSize) {
		cursor.setPosition(cursor.getLength() + 1);
		return trailer;
	}
	cursor.setPosition(cursor.getLength() - kTrailerSize);
	cursor.skip(kTrailerReservedSize);
	trailer.mOffsetSize = cursor.readUInt8();
	trailer.mReferenceSize = cursor.readUInt8();
	trailer.mObjectCount = cursor.readUInt64();
	trailer.mTopObject = cursor.readUInt64();
	trailer.mOffsetTableStart = cursor.readUInt64();
	return trailer;
}

void CArchiveFormat::readObjectHeader(CByteCursor& cursor, UInt8& marker, UInt64& count) {
	marker = cursor.readUInt8();
	count = 0;
	if (!isCountedKind(marker))
		return;
	// The low nibble is the count, so 0xA3 is an array of three references. A nibble of 0xF means
	// the real count follows as an integer.
	count = marker & kCountMask;
	if (count == kExtendedCount) {
		// The count's own marker only gives its width; other software is not
		// trusted to have written one of the four integer markers.
		UInt8 countMarker = cursor.readUInt8();
		count = readIntegerByWidth(cursor, countMarker);
	}
}

bool CArchiveFormat::getPayloadSize(UInt8 marker, UInt64 count, UInt32 referenceSize, UInt64& size) {
	UInt64 unitSize = 0;
	switch (marker & kKindMask) {
	case kKindData:
	case kKindASCIIString:
		unitSize = 1;
		break;
	case kKindUTF16String:
		unitSize = 2;
		break;
	case kKindArray:
		unitSize = referenceSize;
		break;
	case kKindDictionary:
		unitSize = 2 * UInt64(referenceSize);
		break;
	default:
		switch (marker) {
		case kMarkerInteger1:
		case kMarkerInteger2:
		case kMarkerInteger4:
		case kMarkerInteger8:
			// Integer markers 0x10 to 0x13 give 1 << 0 up to 1 << 3, so 0x12 gives 4 bytes.
			size = UInt64(1) << (marker - kMarkerInteger1);
			return true;
		case kMarkerFloat32:
			size = sizeof(Float32);
			return true;
		case kMarkerFloat64:
			size = sizeof(Float64);
			return true;
		default:
			size = 0;
			return true;
		}
	}
	// This guards the multiplication. For a dictionary with reference size 2, unitSize is 4, and a
	// count of 3 gives 12. A count above UINT64_MAX / 4 returns false instead of wrapping.
	if ((unitSize != 0) && (count > (UINT64_MAX / unitSize)))
		return false;
	size = count * unitSize;
	return true;
}

UInt64 CArchiveFormat::readIntegerByWidth(CByteCursor& cursor, UInt8 marker) {
	switch (marker) {
	case kMarkerInteger2:
		return cursor.readUInt(2);
	case kMarkerInteger4:
		return cursor.readUInt(4);
	case kMarkerInteger8:
		return cursor.readUInt(8);
	default:
		return cursor.readUInt(1);
	}
}
