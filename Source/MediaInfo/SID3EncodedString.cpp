#include "SID3EncodedString.h"

#include "CByteWriter.h"

#include <string>

namespace {

constexpr UInt16 kByteOrderMark = 0xFEFF;
constexpr UInt16 kSwappedByteOrderMark = 0xFFFE;
constexpr char16_t kReplacementCharacter = u'\uFFFD';
constexpr UInt8 kISOLatin1LossByte = '?';

bool sIsUTF16(UInt32 encoding) {
	return (encoding >= CString::kEncodingUnicode) && (encoding <= CString::kEncodingUTF16LE);
}

bool sFitsISOLatin1(const CString& text) {
	for (char16_t unit : text.getUnits())
		if (unit > 0xFF)
			return false;
	return true;
}

CString sMakeText(const std::u16string& units) {
	if (units.empty())
		return CString::mEmpty;
	return CString(reinterpret_cast<const UInt16*>(units.data()), UInt32(units.size()), CString::kEncodingUTF16);
}

// MARK: Writing

void sWriteISOLatin1(CByteWriter& writer, const CString& text) {
	for (char16_t unit : text.getUnits())
		writer.writeUInt8((unit <= 0xFF) ? UInt8(unit) : kISOLatin1LossByte);
}

// UTF-16 little-endian after its mark. The units go out as they are held, so
// a text with an unpaired surrogate still writes (and reads back as U+FFFD).
void sWriteUTF16(CByteWriter& writer, const CString& text) {
	writer.setByteOrder(CByteCursor::kLittleEndian);
	writer.writeUInt16(kByteOrderMark);
	for (char16_t unit : text.getUnits())
		writer.writeUInt16(UInt16(unit));
}

void sWriteUTF8(CByteWriter& writer, const CString& text) {
	const std::u16string& units = text.getUnits();
	for (std::size_t i = 0; i < units.size(); i++) {
		UInt32 character = units[i];
		if ((character >= 0xD800) && (character <= 0xDBFF) && (i + 1 < units.size()) && (units[i + 1] >= 0xDC00) &&
		    (units[i + 1] <= 0xDFFF)) {
			character = 0x10000 + ((character - 0xD800) << 10) + (UInt32(units[i + 1]) - 0xDC00);
			i++;
		} else if ((character >= 0xD800) && (character <= 0xDFFF))
			character = kReplacementCharacter;

		if (character < 0x80)
			writer.writeUInt8(UInt8(character));
		else if (character < 0x800) {
			writer.writeUInt8(UInt8(0xC0 | (character >> 6)));
			writer.writeUInt8(UInt8(0x80 | (character & 0x3F)));
		} else if (character < 0x10000) {
			writer.writeUInt8(UInt8(0xE0 | (character >> 12)));
			writer.writeUInt8(UInt8(0x80 | ((character >> 6) & 0x3F)));
			writer.writeUInt8(UInt8(0x80 | (character & 0x3F)));
		} else {
			writer.writeUInt8(UInt8(0xF0 | (character >> 18)));
			writer.writeUInt8(UInt8(0x80 | ((character >> 12) & 0x3F)));
			writer.writeUInt8(UInt8(0x80 | ((character >> 6) & 0x3F)));
			writer.writeUInt8(UInt8(0x80 | (character & 0x3F)));
		}
	}
}

// The text's bytes in the encoding, followed by its terminator.
CData sEncode(const CString& text, UInt32 encoding) {
	CByteWriter writer;
	switch (encoding) {
	case CString::kEncodingUTF16:
		sWriteUTF16(writer, text);
		writer.writeZeros(2);
		break;
	case CString::kEncodingUTF8:
		sWriteUTF8(writer, text);
		writer.writeZeros(1);
		break;
	default:
		sWriteISOLatin1(writer, text);
		writer.writeZeros(1);
		break;
	}
	return writer.getData();
}

// The encoding of texts that do not all fit ISO-8859-1.
UInt32 sWideEncoding(UInt32 id3TagVersion) {
	return (id3TagVersion >= kID3TagVersion2_4) ? CString::kEncodingUTF8 : CString::kEncodingUTF16;
}

// MARK: Reading

// The byte count of the text at the cursor before its terminator, and whether
// there is one. Zero units are looked for at even distances only in UTF-16.
UInt64 sTextByteCount(const CByteCursor& cursor, UInt32 unitWidth, bool& terminated) {
	CByteCursor scan(cursor);
	UInt64 count = 0;
	while (scan.remaining() >= unitWidth) {
		if (scan.readUInt(unitWidth) == 0) {
			terminated = true;
			return count;
		}
		count += unitWidth;
	}
	terminated = false;
	return count;
}

CString sDecodeISOLatin1(CByteCursor& text) {
	std::u16string units;
	units.reserve(text.remaining());
	while (!text.isAtEnd())
		units.push_back(char16_t(text.readUInt8()));
	return sMakeText(units);
}

CString sDecodeUTF8(CByteCursor& text) {
	static const CString sFailureText(CString::kUnableToCreateText);

	// Some writers put the UTF-8 signature in front of the text.
	CByteCursor signature(text);
	if ((signature.remaining() >= 3) && (signature.readUInt8() == 0xEF) && (signature.readUInt8() == 0xBB) &&
	    (signature.readUInt8() == 0xBF))
		text.skip(3);
	if (text.isAtEnd())
		return CString::mEmpty;

	CByteCursor bytes(text);
	// Bytes that are not UTF-8 come from writers that declared UTF-8 but wrote
	// a single-byte encoding: ISO-8859-1 shows most of such text right. (The
	// failure text itself is ASCII, so a real text equal to it reads the same
	// either way.)
	CString decoded = text.readText(UInt32(text.remaining()), CString::kEncodingUTF8);
	if (decoded.getUnits() == sFailureText.getUnits())
		return sDecodeISOLatin1(bytes);
	return decoded;
}

CString sDecodeUTF16(CByteCursor& text, CByteCursor::ByteOrder defaultByteOrder) {
	text.setByteOrder(defaultByteOrder);
	if (text.remaining() >= 2) {
		CByteCursor mark(text);
		mark.setByteOrder(CByteCursor::kBigEndian);
		UInt16 first = mark.readUInt16();
		if (first == kByteOrderMark) {
			text.setByteOrder(CByteCursor::kBigEndian);
			text.skip(2);
		} else if (first == kSwappedByteOrderMark) {
			text.setByteOrder(CByteCursor::kLittleEndian);
			text.skip(2);
		}
	}

	std::u16string units;
	units.reserve(text.remaining() / 2);
	while (text.remaining() >= 2)
		units.push_back(char16_t(text.readUInt16()));

	// An unpaired surrogate is no character; it would make the text fail
	// wherever it is converted later.
	for (std::size_t i = 0; i < units.size(); i++) {
		bool lead = (units[i] >= 0xD800) && (units[i] <= 0xDBFF);
		bool trail = (units[i] >= 0xDC00) && (units[i] <= 0xDFFF);
		if (lead && (i + 1 < units.size()) && (units[i + 1] >= 0xDC00) && (units[i + 1] <= 0xDFFF))
			i++;
		else if (lead || trail)
			units[i] = kReplacementCharacter;
	}
	return sMakeText(units);
}

} // namespace

// MARK: Encoding

SID3EncodedString sEncodeID3String(const CString& text, UInt32 id3TagVersion) {
	if (text.getLength() == 0)
		return {CString::kEncodingISOLatin1, CData(UInt8(0))};

	UInt32 encoding = sFitsISOLatin1(text) ? UInt32(CString::kEncodingISOLatin1) : sWideEncoding(id3TagVersion);
	return {encoding, sEncode(text, encoding)};
}

SID3EncodedStringPair sEncodeID3StringPair(const CString& first, const CString& second, UInt32 id3TagVersion) {
	// An empty text fits any encoding, so only non-empty ones decide.
	UInt32 encoding = (sFitsISOLatin1(first) && sFitsISOLatin1(second)) ? UInt32(CString::kEncodingISOLatin1)
	                                                                    : sWideEncoding(id3TagVersion);
	return {encoding, sEncode(first, encoding), sEncode(second, encoding)};
}

// MARK: Decoding

CString sDecodeID3TextFrame(const CData& frameBody) {
	CByteCursor cursor(frameBody);
	if (cursor.remaining() < 1)
		return CString::mEmpty;
	CString::Encoding encoding = sGetID3TextEncodingForByte(cursor.readUInt8());
	return sReadID3Text(cursor, encoding);
}

CString::Encoding sGetID3TextEncodingForByte(UInt8 encodingByte) {
	switch (encodingByte) {
	case kID3TextEncodingUTF16:
		return CString::kEncodingUTF16;
	case kID3TextEncodingUTF16BE:
		return CString::kEncodingUTF16BE;
	case kID3TextEncodingUTF8:
		return CString::kEncodingUTF8;
	default:
		return CString::kEncodingISOLatin1;
	}
}

UInt8 sGetID3TextEncodingByte(UInt32 encoding) {
	switch (encoding) {
	case CString::kEncodingUTF16:
		return kID3TextEncodingUTF16;
	case CString::kEncodingUTF16BE:
		return kID3TextEncodingUTF16BE;
	case CString::kEncodingUTF8:
		return kID3TextEncodingUTF8;
	default:
		return kID3TextEncodingISOLatin1;
	}
}

CString sReadID3Text(CByteCursor& cursor, UInt32 encoding) {
	UInt32 unitWidth = sIsUTF16(encoding) ? 2 : 1;
	bool terminated = false;
	UInt64 count = sTextByteCount(cursor, unitWidth, terminated);
	CByteCursor text = cursor.readSubCursor(count);
	if (terminated)
		cursor.skip(unitWidth);

	if (sIsUTF16(encoding))
		return sDecodeUTF16(text, (encoding == CString::kEncodingUTF16LE) ? CByteCursor::kLittleEndian
		                                                                  : CByteCursor::kBigEndian);
	if (encoding == CString::kEncodingUTF8)
		return sDecodeUTF8(text);
	return sDecodeISOLatin1(text);
}

CData sGetID3ISOLatin1Bytes(const CString& text) {
	CByteWriter writer;
	sWriteISOLatin1(writer, text);
	return writer.getData();
}
