/*
 * Reads and writes the 'WXXX' frame body, whose description follows the frame's encoding byte. The
 * URL is read in ISO-8859-1 unless the frame's encoding is something other than UTF-16, or a
 * byte-order mark follows the description. Writing encodes the description by the version 2.3 rule
 * and converts the URL with sGetISOLatin1URL, so every unit fits in one byte, then ends the URL
 * with a single zero. The fields live in an internals object that the record owns. The copy
 * constructor and assignment duplicate the internals, and the destructor deletes them.
 */
#include "CID3TagUserDefinedURL.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "SID3EncodedString.h"

#include <string>

namespace {

// Both UTF-16 variants are tested, whichever one the encoding byte mapped to.
bool sIsUTF16(UInt32 encoding) {
	return (encoding == CString::kEncodingUTF16) || (encoding == CString::kEncodingUTF16BE);
}

// Whether the cursor stands at a UTF-16 byte-order mark.
bool sIsAtByteOrderMark(const CByteCursor& cursor) {
	// The check peeks through a copy, so the caller's cursor does not move.
	CByteCursor mark(cursor);
	mark.setByteOrder(CByteCursor::kBigEndian);
	// Read big-endian, the bytes FE FF give 0xFEFF and FF FE give 0xFFFE, so both byte orders are
	// caught. With fewer than two bytes left, the unit is 0 and the answer is false.
	UInt16 unit = (mark.remaining() >= 2) ? mark.readUInt16() : 0;
	return (unit == 0xFEFF) || (unit == 0xFFFE);
}

// The URL in ISO-8859-1; characters beyond it percent-encoded as UTF-8 (an
// unpaired surrogate as U+FFFD). So is a first "\u00FE\u00FF" or
// "\u00FF\u00FE", whose bytes would read as a UTF-16 byte-order mark.
CString sGetISOLatin1URL(const CString& url) {
	static const char16_t* const kHexDigits = u"0123456789ABCDEF";
	const std::u16string& units = url.getUnits();
	std::u16string result;
	auto appendByte = [&](UInt32 byte) {
		result.push_back(u'%');
		result.push_back(kHexDigits[(byte >> 4) & 0xF]);
		result.push_back(kHexDigits[byte & 0xF]);
	};
	// Only the first unit is escaped in this case. For example, U+00FE then U+00FF becomes
	// "%C3%BE" followed by U+00FF kept as it is.
	bool startsLikeMark = (units.size() >= 2) &&
	                      (((units[0] == 0xFE) && (units[1] == 0xFF)) || ((units[0] == 0xFF) && (units[1] == 0xFE)));
	for (std::size_t i = 0; i < units.size(); i++) {
		UInt32 character = units[i];
		// Units up to 0xFF are ISO-8859-1 characters and pass through unchanged.
		if ((character <= 0xFF) && !((i == 0) && startsLikeMark)) {
			result.push_back(units[i]);
			continue;
		}
		// A high surrogate followed by a low one joins into one code point, and the low unit is
		// consumed. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone
		// surrogate becomes U+FFFD.
		if ((character >= 0xD800) && (character <= 0xDBFF) && (i + 1 < units.size()) && (units[i + 1] >= 0xDC00) &&
		    (units[i + 1] <= 0xDFFF)) {
			character = 0x10000 + ((character - 0xD800) << 10) + (UInt32(units[i + 1]) - 0xDC00);
			i++;
		} else if ((character >= 0xD800) && (character <= 0xDFFF))
			character = 0xFFFD;

		// The range picks the length: below 0x800 takes two bytes, below 0x10000 three, and
		// anything higher four. For example, U+20AC gives E2 82 AC, written as "%E2%82%AC".
		if (character < 0x800) {
			appendByte(0xC0 | (character >> 6));
		} else if (character < 0x10000) {
			appendByte(0xE0 | (character >> 12));
			appendByte(0x80 | ((character >> 6) & 0x3F));
		} else {
			appendByte(0xF0 | (character >> 18));
			appendByte(0x80 | ((character >> 12) & 0x3F));
			appendByte(0x80 | ((character >> 6) & 0x3F));
		}
		// All three lengths end with the same continuation byte, made from the low six bits. For
		// example, 0x1F600 ends in 0x80, giving "%F0%9F%98%80".
		appendByte(0x80 | (character & 0x3F));
	}
	// Every unit is now at most 0xFF: either a kept ISO-8859-1 unit, a '%' or a hex digit. So each
	// unit fits in one ISO-8859-1 byte.
	return CString(reinterpret_cast<const UInt16*>(result.data()), UInt32(result.size()), CString::kEncodingUTF16);
}

} // namespace

class CID3TagUserDefinedURLInternals {
public:
	CString mDescription;
	CString mURL;
};

CID3TagUserDefinedURL::CID3TagUserDefinedURL() : mInternals(new CID3TagUserDefinedURLInternals) {}

CID3TagUserDefinedURL::CID3TagUserDefinedURL(const CString& description, const CString& url)
    : mInternals(new CID3TagUserDefinedURLInternals) {
	mInternals->mDescription = description;
	mInternals->mURL = url;
}

CID3TagUserDefinedURL::CID3TagUserDefinedURL(const CData& frameData) : mInternals(new CID3TagUserDefinedURLInternals) {
	CByteCursor cursor(frameData);
	// An empty body leaves both fields empty.
	if (cursor.isAtEnd())
		return;

	CString::Encoding encoding = sGetID3TextEncodingForByte(cursor.readUInt8());
	mInternals->mDescription = sReadID3Text(cursor, encoding);
	// The URL is ISO-8859-1; in a UTF-16 frame a byte-order mark tells a URL
	// that an older writer put in the frame's encoding.
	UInt32 urlEncoding = encoding;
	// A frame in any encoding other than UTF-16 reads the URL in that same encoding.
	if (sIsUTF16(encoding) && !sIsAtByteOrderMark(cursor))
		urlEncoding = CString::kEncodingISOLatin1;
	mInternals->mURL = sReadID3Text(cursor, urlEncoding);
}

CID3TagUserDefinedURL::CID3TagUserDefinedURL(const CID3TagUserDefinedURL& other)
    : mInternals(new CID3TagUserDefinedURLInternals(*other.mInternals)) {}

CID3TagUserDefinedURL::~CID3TagUserDefinedURL() {
	delete mInternals;
}

CID3TagUserDefinedURL& CID3TagUserDefinedURL::operator=(const CID3TagUserDefinedURL& other) {
	if (this != &other)
		*mInternals = *other.mInternals;
	return *this;
}

const CString& CID3TagUserDefinedURL::getDescription() const {
	return mInternals->mDescription;
}

const CString& CID3TagUserDefinedURL::getURL() const {
	return mInternals->mURL;
}

CData CID3TagUserDefinedURL::getFrameData() const {
	// Only the description is encoded, and the encoding byte written next applies to it alone.
	SID3EncodedString description = sEncodeID3String(mInternals->mDescription, kID3TagVersion2_3);

	CByteWriter writer;
	writer.writeUInt8(sGetID3TextEncodingByte(description.mEncoding));
	writer.writeData(description.mBytes);
	writer.writeData(sGetID3ISOLatin1Bytes(sGetISOLatin1URL(mInternals->mURL)));
	// A single zero byte ends the URL, because the URL is ISO-8859-1 whatever the description's
	// encoding is.
	writer.writeZeros(1);
	return writer.getData();
}
