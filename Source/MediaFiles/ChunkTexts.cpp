/*
 * Decodes NUL-terminated chunk texts by trying strict UTF-8 and falling back to ISO Latin-1, and
 * cuts UTF-8 text to a byte limit at a character boundary.
 */
#include "ChunkTexts.h"

#include <algorithm>

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool sIsUTF8(const UInt8* bytes, UInt64 count) {
	UInt64 index = 0;
	while (index < count) {
		UInt8 lead = bytes[index];
		if (lead < 0x80) {
			index++;
			continue;
		}
		UInt32 length = 0;
		UInt32 value = 0;
		UInt32 minimum = 0;
		// The lead byte fixes the sequence length and the least value it may encode; a stray
		// continuation byte or a lead of F8 or above fails.
		if ((lead & 0xE0) == 0xC0) {
			length = 2;
			value = lead & 0x1F;
			minimum = 0x80;
		} else if ((lead & 0xF0) == 0xE0) {
			length = 3;
			value = lead & 0x0F;
			minimum = 0x800;
		} else if ((lead & 0xF8) == 0xF0) {
			length = 4;
			value = lead & 0x07;
			minimum = 0x10000;
		} else
			return false;
		if (length > count - index)
			return false;
		for (UInt32 i = 1; i < length; i++) {
			UInt8 next = bytes[index + i];
			if ((next & 0xC0) != 0x80)
				return false;
			value = (value << 6) | (next & 0x3F);
		}
		// Rejects overlong forms (C0 80 decodes to 0, below 0x80), surrogates, and values past
		// U+10FFFF.
		if ((value < minimum) || (value > 0x10FFFF) || ((value >= 0xD800) && (value <= 0xDFFF)))
			return false;
		index += length;
	}
	return true;
}

} // namespace

CString sReadChunkText(CByteCursor& cursor, UInt64 byteCount) {
	UInt64 available = std::min(byteCount, cursor.remaining());
	CData bytes = cursor.readData(available);
	// Moving one byte past the end is what sets the cursor's failure for a short chunk.
	if (available < byteCount)
		cursor.skip(1);
	const UInt8* chars = bytes.getBytes();
	UInt64 length = 0;
	while ((length < bytes.getLength()) && (chars[length] != 0))
		length++;
	if (length == 0)
		return CString::mEmpty;
	// Only the bytes before the first NUL are checked and decoded.
	CString::Encoding encoding = sIsUTF8(chars, length) ? CString::kEncodingUTF8 : CString::kEncodingISOLatin1;
	return CString(reinterpret_cast<const char*>(chars), SInt32(length), encoding);
}

CData sGetChunkTextBytes(const CString& text, UInt32 maxByteCount) {
	CData bytes = text.getData(CString::kEncodingUTF8);
	if (bytes.getLength() <= maxByteCount)
		return bytes;
	// Step back over continuation bytes so the cut falls before a lead byte.
	const UInt8* chars = bytes.getBytes();
	UInt32 length = maxByteCount;
	// Example: "é" is C3 A9; with maxByteCount 1, chars[1] is A9, a continuation byte, so the cut
	// steps back to 0 and an empty result is returned.
	while ((length > 0) && ((chars[length] & 0xC0) == 0x80))
		length--;
	return CData(chars, length);
}
