// CArchiveFormat: the one place where the layout of a binary property list
// ("bplist00") is read and written. Both writers (the streaming archive
// writer and CDictionaryX::getAsBinaryPropertyList) and the archive reader
// go through it, so marker values, count rules and the trailer exist once.
//
//   offset 0   "bplist00"
//   offset 8   objects, back to back, each starting with a marker byte
//   ...        offset table: object count x offset size, big-endian
//   end - 32   trailer: 6 zero bytes, offset size, reference size,
//              object count, top object, offset-table start (UInt64 each)
//
// All numbers are big-endian. A count from 0 to 14 stands in the marker's
// low nibble; a larger one sets the nibble to 0xF and follows as an integer
// object.
#pragma once

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CData.h"
#include "CNumber.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CArchiveFormat {
public:
	static constexpr UInt32 kHeaderSize = 8;
	static constexpr UInt32 kTrailerSize = 32;
	static constexpr UInt32 kMinimumSize = kHeaderSize + kTrailerSize;
	static constexpr UInt32 kTrailerReservedSize = 6;

	// Markers (and kinds, the high nibble of a marker).
	static constexpr UInt8 kMarkerFalse = 0x08;
	static constexpr UInt8 kMarkerTrue = 0x09;
	static constexpr UInt8 kMarkerInteger1 = 0x10;
	static constexpr UInt8 kMarkerInteger2 = 0x11;
	static constexpr UInt8 kMarkerInteger4 = 0x12;
	static constexpr UInt8 kMarkerInteger8 = 0x13;
	static constexpr UInt8 kMarkerFloat32 = 0x22;
	static constexpr UInt8 kMarkerFloat64 = 0x23;
	static constexpr UInt8 kKindData = 0x40;
	static constexpr UInt8 kKindASCIIString = 0x50;
	static constexpr UInt8 kKindUTF16String = 0x60;
	static constexpr UInt8 kKindArray = 0xA0;
	static constexpr UInt8 kKindDictionary = 0xD0;
	static constexpr UInt8 kKindMask = 0xF0;
	static constexpr UInt8 kCountMask = 0x0F;
	static constexpr UInt8 kExtendedCount = 0x0F;

	// The trailer, with its three 64-bit fields in host order.
	struct STrailer {
		UInt8 mOffsetSize = 0;
		UInt8 mReferenceSize = 0;
		UInt64 mObjectCount = 0;
		UInt64 mTopObject = 0;
		UInt64 mOffsetTableStart = 0;
	};

	// The magic "bplist00", over the constant text.
	static const CData mMagic;

	// Value and element kinds by marker (CDictionaryX value types, CArrayX
	// element types).
	static UInt32 getValueType(UInt8 marker);
	static UInt32 getElementType(UInt8 marker);
	static bool isCountedKind(UInt8 marker);

	// Writing.
	// Bytes of the integer object holding the value: 1, 2, 4 or 8.
	static UInt32 getIntegerByteCount(UInt64 value);
	// The smallest number of bytes (1 to 8) that holds the value: offset and
	// reference sizes.
	static UInt32 getMinimalByteCount(UInt64 value);
	static void writeInteger(CByteWriter& writer, UInt64 value);
	// The marker of a counted kind with its count (extended when above 14).
	static void writeCountedMarker(CByteWriter& writer, UInt8 kind, UInt64 count);
	// ASCII form when every code unit is ASCII, else UTF-16 big-endian.
	static void writeString(CByteWriter& writer, const CString& string);
	static void writeData(CByteWriter& writer, const CData& data);
	// 0x22 for a 4-byte (or smaller) float, 0x23 for a wider one, else an
	// integer of the value as SInt64 taken as UInt64.
	static void writeNumber(CByteWriter& writer, const CNumber& number);
	static void writeBool(CByteWriter& writer, bool value);
	static void writeTrailer(CByteWriter& writer, const STrailer& trailer);

	// Reading. Every read goes through the bounded cursor; a read outside it
	// gives zero and sets the cursor's failure.
	// The trailer from the last 32 bytes of the cursor's view.
	static STrailer readTrailer(CByteCursor& cursor);
	// The marker and count of the object at the cursor's position, leaving
	// the cursor at the payload. Uncounted kinds give a count of 0.
	static void readObjectHeader(CByteCursor& cursor, UInt8& marker, UInt64& count);
	// The payload size of the object whose header was read (0 for kinds
	// without a known payload); false when it overflows.
	static bool getPayloadSize(UInt8 marker, UInt64 count, UInt32 referenceSize, UInt64& size);
	// The integer after the marker by its width (0x11: 2, 0x12: 4, 0x13: 8,
	// any other: 1 byte), zero-extended.
	static UInt64 readIntegerByWidth(CByteCursor& cursor, UInt8 marker);
};
