/*
 * Implements the CString text value. Constructors turn their input (bytes in an encoding, UTF-16
 * or UTF-32 values, numbers through printf-style formats, a four-character code, a pointer) into
 * one immutable UTF-16 Platform::Text held in mStringRef. Methods that derive text build a new
 * Platform::Text through sMake rather than editing the shared one. Conversions out go through
 * Platform::encodeText, with sTextEncoding mapping each Encoding onto the platform's encodings.
 * Comparison, search and case mapping go to Platform functions, while trimming, splitting,
 * replacing and the bounded copies into caller buffers work directly on the UTF-16 units.
 */
#include "CString.h"

#include "CByteOrder.h"
#include "CData.h"
#include "CErrors.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// This becomes the text itself when sDecodeOrFailureText cannot decode the bytes, so such a
// CString is non-empty and shows this message instead of the input.
const char* const CString::kUnableToCreateText = "<Unable to create string - likely bad characters or wrong encoding>";

namespace {

// kEncodingUnicode and kEncodingUTF16 both mean host-order UTF-16. kEncodingUTF8, and any value
// outside the listed ones, falls to UTF-8.
Platform::TextEncoding sTextEncoding(CString::Encoding encoding) {
	switch (encoding) {
	case CString::kEncodingASCII:
		return Platform::TextEncoding::kASCII;
	case CString::kEncodingMacRoman:
		return Platform::TextEncoding::kMacRoman;
	case CString::kEncodingISOLatin1:
		return Platform::TextEncoding::kISOLatin1;
	case CString::kEncodingUnicode:
	case CString::kEncodingUTF16:
		return Platform::TextEncoding::kUTF16;
	case CString::kEncodingUTF16BE:
		return Platform::TextEncoding::kUTF16BE;
	case CString::kEncodingUTF16LE:
		return Platform::TextEncoding::kUTF16LE;
	case CString::kEncodingUTF32:
		return Platform::TextEncoding::kUTF32;
	case CString::kEncodingUTF32BE:
		return Platform::TextEncoding::kUTF32BE;
	case CString::kEncodingUTF32LE:
		return Platform::TextEncoding::kUTF32LE;
	default:
		return Platform::TextEncoding::kUTF8;
	}
}

// Gives the bytes per code unit, which the const char* constructor uses to find a NUL of the right
// width. Single-byte encodings, UTF-8 and unknown values give 1.
UInt32 sCodeUnitWidth(CString::Encoding encoding) {
	switch (encoding) {
	case CString::kEncodingUnicode:
	case CString::kEncodingUTF16:
	case CString::kEncodingUTF16BE:
	case CString::kEncodingUTF16LE:
		return 2;
	case CString::kEncodingUTF32:
	case CString::kEncodingUTF32BE:
	case CString::kEncodingUTF32LE:
		return 4;
	default:
		return 1;
	}
}

Platform::Ref<const Platform::Text> sMake(std::u16string units) {
	return Platform::Text::make(std::move(units));
}

Platform::Ref<const Platform::Text> sMakeASCII(const std::string& text) {
	return sMake(std::u16string(text.begin(), text.end()));
}

// Unlike the CData constructor, a failed decode here yields the kUnableToCreateText message rather
// than an empty text or an error report.
Platform::Ref<const Platform::Text> sDecodeOrFailureText(const void* bytes, std::size_t count,
                                                         CString::Encoding encoding) {
	std::optional<std::u16string> units = Platform::decodeText(bytes, count, sTextEncoding(encoding));
	if (!units)
		return sMakeASCII(CString::kUnableToCreateText);
	return sMake(std::move(*units));
}

// Collects its variadic arguments into a va_list for Platform::formatText, so the number
// constructors can choose a format inside a member initializer.
Platform::Ref<const Platform::Text> sFormat(const char* format, ...) {
	va_list arguments;
	va_start(arguments, format);
	std::u16string units = Platform::formatText(format, arguments);
	va_end(arguments);
	return sMake(std::move(units));
}

bool sIsTrimCharacter(char16_t c) {
	return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Built once, on first use, and kept for the life of the process. getFloat64 parses in it so that
// '.' is the decimal point whatever locale the process has set.
locale_t sCLocale() {
	static locale_t sLocale = newlocale(LC_ALL_MASK, "C", nullptr);
	return sLocale;
}

} // namespace

const CString CString::mEmpty;
const CString CString::mComma(",");
const CString CString::mPeriod(".");
const CString CString::mSpace(" ");
const CString CString::mSpaceX4("    ");
const CString CString::mTab("\t");
const CString CString::mNewline("\n");
const CString CString::mCarriageReturn("\r");
const CString CString::mNewlineCarriageReturn("\n\r");
const CString CString::mPlatformNewline("\n");

CString::CString() : mStringRef(Platform::Text::empty()) {}

CString::CString(const CString& other) : CHashable(other), mStringRef(other.mStringRef) {}

// Cuts to the first maxLength UTF-16 units, which can split a surrogate pair. A maxLength at or
// above the length shares the other's text unchanged.
CString::CString(const CString& other, TOptional<UInt32> maxLength) : mStringRef(other.mStringRef) {
	if (maxLength.hasValue() && *maxLength < mStringRef->getLength())
		mStringRef = sMake(mStringRef->getUnits().substr(0, *maxLength));
}

// A null text becomes the shared empty one, so mStringRef is never null and getUnits can
// dereference it without a check.
CString::CString(Platform::Ref<const Platform::Text> text)
    : mStringRef(text ? std::move(text) : Platform::Text::empty()) {}

CString::CString(const char* chars) : CString(chars, -1, kEncodingUTF8) {}

// mStringRef starts as the empty text, so the nil-pointer early return still leaves a valid value.
CString::CString(const char* chars, SInt32 length, Encoding encoding) : mStringRef(Platform::Text::empty()) {
	if (AssertFailIfNil(chars))
		return;
	// The text ends at its first NUL code unit, also inside the given length.
	UInt32 width = sCodeUnitWidth(encoding);
	// A negative length means no bound, and scanning stops only at a NUL unit.
	std::size_t limit = (length < 0) ? SIZE_MAX : std::size_t(length);
	std::size_t count = 0;
	// Scans whole code units and stops at the first one whose bytes are all zero. For example,
	// UTF-16 with length 5 checks bytes 0–1 and 2–3, then stops with count 4, since a third unit
	// would need bytes 4–5.
	while (count + width <= limit) {
		bool isNul = true;
		for (UInt32 i = 0; i < width; i++)
			isNul = isNul && chars[count + i] == 0;
		if (isNul)
			break;
		count += width;
	}
	// Continuing that example, 4 + 2 > 5 and 4 < 5, so count becomes 5 and the odd byte reaches
	// the decoder, which decides whether it is valid.
	if (length >= 0 && count + width > limit && count < limit)
		// A trailing partial code unit is part of the bytes given.
		count = limit;
	mStringRef = sDecodeOrFailureText(chars, count, encoding);
}

CString::CString(const UInt16* units, UInt32 count, Encoding encoding) : mStringRef(Platform::Text::empty()) {
	// Only kEncodingUnicode through kEncodingUTF16LE (values 4 to 7) are accepted, and count is in
	// 16-bit units, not bytes.
	if (AssertFailIfNil(units) || AssertFailIf(encoding < kEncodingUnicode || encoding > kEncodingUTF16LE))
		return;
	// The ordered forms name the byte order of the units in memory, as get()
	// writes them; the unordered ones are in host order.
	std::u16string text(reinterpret_cast<const char16_t*>(units), count);
	// For the ordered forms, each unit's two bytes are re-read in the named order, so BE input on
	// a little-endian host is swapped. Unicode and UTF16 are copied as they are.
	if (encoding == kEncodingUTF16BE || encoding == kEncodingUTF16LE)
		for (UInt32 i = 0; i < count; i++)
			text[i] = char16_t(sUnpackUInt(reinterpret_cast<const UInt8*>(units + i), 2, encoding == kEncodingUTF16LE));
	mStringRef = sMake(std::move(text));
}

CString::CString(const UInt32* characters, UInt32 count, Encoding encoding) : mStringRef(Platform::Text::empty()) {
	if (AssertFailIfNil(characters) || AssertFailIf(encoding != kEncodingUTF32BE && encoding != kEncodingUTF32LE))
		return;
	// The encoding names the byte order of the values in memory.
	std::u16string units;
	for (UInt32 i = 0; i < count; i++) {
		auto c = UInt32(sUnpackUInt(reinterpret_cast<const UInt8*>(characters + i), 4, encoding == kEncodingUTF32LE));
		// Code points above the BMP become a surrogate pair, since 0xD7C0 + (c >> 10) equals
		// 0xD800 + ((c - 0x10000) >> 10). For example, U+1F600 gives 0xD7C0 + 0x7D = 0xD83D and
		// 0xDC00 | 0x200 = 0xDE00. Values past 0x10FFFF become U+FFFD, and lone surrogate values
		// pass through as single units.
		if (c > 0xFFFF && c <= 0x10FFFF) {
			units.push_back(char16_t(0xD7C0 + (c >> 10)));
			units.push_back(char16_t(0xDC00 | (c & 0x3FF)));
		} else if (c <= 0xFFFF)
			units.push_back(char16_t(c));
		else
			units.push_back(u'\uFFFD');
	}
	mStringRef = sMake(std::move(units));
}

CString::CString(const CData& data, Encoding encoding) : mStringRef(Platform::Text::empty()) {
	// The UTF-8 signature of an external representation is a byte-order mark
	// too, not part of the text.
	const UInt8* bytes = data.getBytes();
	UInt32 length = data.getLength();
	// The mark is stripped only when the encoding maps to UTF-8 and at least three bytes exist.
	// Other encodings hand any byte-order mark to decodeText.
	if (sTextEncoding(encoding) == Platform::TextEncoding::kUTF8 && length >= 3 && bytes[0] == 0xEF &&
	    bytes[1] == 0xBB && bytes[2] == 0xBF) {
		bytes += 3;
		length -= 3;
	}
	std::optional<std::u16string> units = Platform::decodeText(bytes, length, sTextEncoding(encoding));
	// A failed decode reports kParamError and leaves the empty text, unlike the const char*
	// constructor, which stores the kUnableToCreateText message.
	if (!units) {
		sReportError(kParamError, CString("creating CFStringRef from external representation"), __FILE__, "CString",
		             __LINE__);
		return;
	}
	mStringRef = sMake(std::move(*units));
}

CString::CString(Float32 value, UInt32 width, UInt32 digits, bool zeroPad)
    : CString(Float64(value), width, digits, zeroPad) {}

// With zeroPad, '0' fills the field: 3.14159 with width 8 and digits 2 gives "00003.14", or "
// 3.14" without it. Width 0 ignores zeroPad, and digits 0 prints no decimal point.
CString::CString(Float64 value, UInt32 width, UInt32 digits, bool zeroPad)
    : mStringRef((width != 0 && zeroPad) ? sFormat("%0*.*f", int(width), int(digits), value)
                                         : sFormat("%*.*f", int(width), int(digits), value)) {}

CString::CString(SInt8 value, UInt32 width, bool zeroPad) : CString(SInt16(value), width, zeroPad) {}

// Zero padding uses the printf precision, a minimum digit count, so the sign is not counted. With
// width 5, 42 gives "00042" and -42 gives "-00042"; without zeroPad, 42 gives "   42".
CString::CString(SInt16 value, UInt32 width, bool zeroPad)
    : mStringRef((width == 0) ? sFormat("%hi", int(value))
                 : zeroPad    ? sFormat("%.*hi", int(width), int(value))
                              : sFormat("%*hi", int(width), int(value))) {}

CString::CString(SInt32 value, UInt32 width, bool zeroPad)
    : mStringRef((width == 0) ? sFormat("%d", value)
                 : zeroPad    ? sFormat("%.*d", int(width), value)
                              : sFormat("%*d", int(width), value)) {}

CString::CString(SInt64 value, UInt32 width, bool zeroPad)
    : mStringRef((width == 0) ? sFormat("%qi", (long long)value)
                 : zeroPad    ? sFormat("%.*qi", int(width), (long long)value)
                              : sFormat("%*qi", int(width), (long long)value)) {}

CString::CString(UInt8 value, UInt32 width, bool zeroPad, bool hex) : CString(UInt16(value), width, zeroPad, hex) {}

// Width 0 ignores both zeroPad and hex. With hex, '#' adds "0x" to a non-zero value. Zero-padded,
// the precision counts hex digits only, so 0x1F with width 4 gives "0x001f"; the field form with
// width 6 gives "  0x1f".
CString::CString(UInt16 value, UInt32 width, bool zeroPad, bool hex)
    : mStringRef(
          (width == 0) ? sFormat("%hu", unsigned(value))
          : zeroPad
              ? (hex ? sFormat("%#.*x", int(width), unsigned(value)) : sFormat("%.*hu", int(width), unsigned(value)))
              : (hex ? sFormat("%#*x", int(width), unsigned(value)) : sFormat("%*hu", int(width), unsigned(value)))) {}

CString::CString(UInt32 value, UInt32 width, bool zeroPad, bool hex)
    : mStringRef((width == 0) ? sFormat("%u", value)
                 : zeroPad    ? (hex ? sFormat("%#.*x", int(width), value) : sFormat("%.*u", int(width), value))
                              : (hex ? sFormat("%#*x", int(width), value) : sFormat("%*u", int(width), value))) {}

CString::CString(UInt64 value, UInt32 width, bool zeroPad, bool hex)
    : mStringRef((width == 0) ? sFormat("%qu", (unsigned long long)value)
                 : zeroPad    ? (hex ? sFormat("%#.*qx", int(width), (unsigned long long)value)
                                     : sFormat("%.*qu", int(width), (unsigned long long)value))
                              : (hex ? sFormat("%#*qx", int(width), (unsigned long long)value)
                                     : sFormat("%*qu", int(width), (unsigned long long)value))) {}

// For example, code bytes 'a','b',0,0 give strlen 2, so two spaces come first and the result is "
// ab", as with "%4.4s". A leading zero byte gives four spaces, and bytes that MacRoman cannot
// decode add nothing beyond the padding.
CString::CString(OSType code, bool quoted, SOSTypeMarker) : mStringRef(Platform::Text::empty()) {
	// "%4.4s" of the four bytes: cut at a NUL, right-aligned in four places.
	char bytes[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
	std::size_t count = std::strlen(bytes);
	std::u16string units(4 - count, u' ');
	units += Platform::decodeText(bytes, count, Platform::TextEncoding::kMacRoman).value_or(u"");
	if (quoted)
		units = u"'" + units + u"'";
	mStringRef = sMake(std::move(units));
}

CString::CString(const void* pointer) : mStringRef(sFormat("%p", pointer)) {}

CString::~CString() = default;

// Forwards to the va_list form, which asserts on a nil format and returns the empty text in that
// case.
CString CString::format(const char* format, ...) {
	va_list arguments;
	va_start(arguments, format);
	CString text = CString::format(format, arguments);
	va_end(arguments);
	return text;
}

CString CString::format(const char* format, va_list arguments) {
	if (AssertFailIfNil(format))
		return CString();
	return CString(sMake(Platform::formatText(format, arguments)));
}

CString& CString::operator=(const CString& other) {
	mStringRef = other.mStringRef;
	return *this;
}

// Appending an empty text keeps the current shared text instead of building a copy.
CString& CString::operator+=(const CString& other) {
	if (other.getLength() > 0)
		mStringRef = sMake(mStringRef->getUnits() + other.mStringRef->getUnits());
	return *this;
}

CString CString::operator+(const CString& other) const {
	CString text(*this);
	text += other;
	return text;
}

// Only another CString can be equal, and the flags match those of operator==.
bool CString::equals(const CEquatable& other) const {
	const auto* text = dynamic_cast<const CString*>(&other);
	return text != nullptr && equals(*text, kCompareNonLiteral | kCompareLocalized);
}

// Hashes the UTF-8 bytes from getCString, which are empty when the conversion is incomplete.
void CString::addToHash(CHasher& hasher) const {
	hasher.add(getCString(kEncodingUTF8));
}

// Returns the held pointer without taking a new reference. It stays valid only while this CString,
// or a copy sharing the text, holds it.
const Platform::Text* CString::getPlatformText() const {
	return mStringRef.get();
}

const std::u16string& CString::getUnits() const {
	return mStringRef->getUnits();
}

UInt32 CString::getLength() const {
	return UInt32(mStringRef->getLength());
}

// A conversion that cannot represent every unit returns an empty buffer, not a partial one, so the
// result cannot tell failure apart from an empty text.
CStringBuffer CString::getCString(Encoding encoding) const {
	bool complete = true;
	std::string bytes = Platform::encodeText(getUnits(), sTextEncoding(encoding), 0, false, &complete);
	if (!complete)
		bytes.clear();
	return CStringBuffer(std::move(bytes));
}

// Encodes the whole text only to measure it. No NUL is counted, and an incomplete conversion is
// not reported.
UInt32 CString::getByteLength(Encoding encoding, UInt8 lossByte, bool externalRepresentation) const {
	return UInt32(Platform::encodeText(getUnits(), sTextEncoding(encoding), lossByte, externalRepresentation).size());
}

// A bufferSize of 0 is rejected because room would wrap below zero when addNul reserves the last
// byte. The return value counts the NUL when one is written.
UInt32 CString::get(char* buffer, UInt32 bufferSize, bool addNul, Encoding encoding) const {
	if (AssertFailIfNil(buffer) || AssertFailIf(bufferSize == 0))
		return 0;
	UInt32 room = addNul ? bufferSize - 1 : bufferSize;
	const std::u16string& units = getUnits();
	// The first try takes at most room units, the most that can fit when each unit yields at least
	// one byte.
	std::size_t count = std::min<std::size_t>(units.size(), room);
	std::string bytes =
	    Platform::encodeText(std::u16string_view(units).substr(0, count), sTextEncoding(encoding), 0, false);
	// Never cut a character: drop whole units until the bytes fit.
	while (bytes.size() > room && count > 0) {
		count--;
		if (count > 0 && (units[count] & 0xFC00) == 0xDC00 && (units[count - 1] & 0xFC00) == 0xD800)
			count--;
		bytes = Platform::encodeText(std::u16string_view(units).substr(0, count), sTextEncoding(encoding), 0, false);
	}
	std::memcpy(buffer, bytes.data(), bytes.size());
	UInt32 written = UInt32(bytes.size());
	if (addNul)
		buffer[written++] = 0;
	return written;
}

// Copies at most count units with no NUL, swapping bytes when the requested order differs from the
// host's. On a little-endian host, BE swaps and LE copies. Returns the number of units written.
UInt32 CString::get(UInt16* buffer, UInt32 count, Encoding encoding) const {
	if (AssertFailIfNil(buffer) || AssertFailIf(encoding != kEncodingUTF16BE && encoding != kEncodingUTF16LE))
		return 0;
	const std::u16string& units = getUnits();
	UInt32 n = std::min<UInt32>(count, UInt32(units.size()));
	bool swap = (encoding == kEncodingUTF16BE) == (std::endian::native == std::endian::little);
	for (UInt32 i = 0; i < n; i++) {
		UInt16 unit = units[i];
		buffer[i] = swap ? UInt16((unit << 8) | (unit >> 8)) : unit;
	}
	return n;
}

// Returns one UTF-16 unit, so a character outside the BMP reads as two surrogates at two indexes.
// An index out of range asserts and gives 0.
UInt32 CString::getCharacterAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= getLength()))
		return 0;
	return getUnits()[index];
}

Float32 CString::getFloat32() const {
	return Float32(getFloat64());
}

Float64 CString::getFloat64() const {
	// Only a decimal number counts: strtod alone would also read hexadecimal
	// ("0x10" is 0 here, not 16), "inf" and "nan".
	CStringBuffer bytes = getCString(kEncodingUTF8);
	const char* text = bytes.getChars();
	std::size_t start = 0;
	// Skips space and the control range from tab through carriage return, as isspace does in the C
	// locale.
	while (text[start] == ' ' || (text[start] >= '\t' && text[start] <= '\r'))
		start++;
	std::size_t end = start;
	if (text[end] == '+' || text[end] == '-')
		end++;
	std::size_t digits = 0;
	for (; std::isdigit(static_cast<unsigned char>(text[end])); end++)
		digits++;
	if (text[end] == '.')
		for (end++; std::isdigit(static_cast<unsigned char>(text[end])); end++)
			digits++;
	// With no digit before or after the point, as in "-", "." or "abc", the result is 0.
	if (digits == 0)
		return 0.0;
	// An exponent counts only when digits follow it.
	if (text[end] == 'e' || text[end] == 'E') {
		std::size_t exponent = end + 1;
		if (text[exponent] == '+' || text[exponent] == '-')
			exponent++;
		if (std::isdigit(static_cast<unsigned char>(text[exponent]))) {
			while (std::isdigit(static_cast<unsigned char>(text[exponent])))
				exponent++;
			end = exponent;
		}
	}
	// For example, "  -12.5e3x" keeps "-12.5e3" and yields -12500, "1e" keeps "1", and ".5" yields
	// 0.5.
	std::string number(text + start, end - start);
	return strtod_l(number.c_str(), nullptr, sCLocale());
}

// An incomplete conversion reports kParamError and returns the empty data instead of partial
// bytes.
CData CString::getData(Encoding encoding, UInt8 lossByte) const {
	bool complete = true;
	std::string bytes = Platform::encodeText(getUnits(), sTextEncoding(encoding), lossByte, true, &complete);
	if (!complete) {
		sReportError(kParamError, CString("creating external representation"), __FILE__, "getData", __LINE__);
		return CData::mEmpty;
	}
	return CData(bytes.data(), UInt32(bytes.size()), true);
}

// Two CStrings that share one text are equal without a comparison. flags & 0x1F keeps the five
// kCompare bits (1 through 16) and drops any others before compareTexts.
SInt32 CString::compare(const CString& other, UInt32 flags) const {
	if (mStringRef.get() == other.mStringRef.get())
		return 0;
	return Platform::compareTexts(getUnits(), other.getUnits(), flags & 0x1F);
}

bool CString::equals(const CString& other, UInt32 flags) const {
	return compare(other, flags) == 0;
}

// Literal UTF-16 unit matching that ignores the compare flags. An empty text is a prefix, and
// likewise a suffix, of every text.
bool CString::hasPrefix(const CString& text) const {
	return getUnits().starts_with(text.getUnits());
}

bool CString::hasSuffix(const CString& text) const {
	return getUnits().ends_with(text.getUnits());
}

// Masks the flags as compare does and leaves matching to containsText under those flags.
bool CString::contains(const CString& text, UInt32 flags) const {
	return Platform::containsText(getUnits(), text.getUnits(), flags & 0x1F);
}

// The found range's length is the searched text's unit count, and no match gives the default
// SRange32.
SRange32 CString::find(const CString& text, UInt32 start, UInt32 length) const {
	std::optional<std::size_t> position = Platform::findText(getUnits(), text.getUnits(), start, length);
	return position ? SRange32{UInt32(*position), text.getLength()} : SRange32{};
}

bool CString::isCharacterInSet(UInt32 character, UInt32 set) {
	return Platform::isCharacterInSet(character, set);
}

// substr clamps the length, so the default 0xFFFFFFFF takes the rest of the text.
CString CString::getSubstring(UInt32 start, UInt32 length) const {
	// A start beyond the end gives the empty text.
	if (start >= getLength())
		return CString();
	return CString(sMake(getUnits().substr(start, length)));
}

// Replaces non-overlapping matches from left to right: replacing "aa" with "b" in "aaa" gives
// "ba". An empty pattern or no match returns this text, still shared.
CString CString::getByReplacing(const CString& text, const CString& replacement) const {
	const std::u16string& units = getUnits();
	const std::u16string& pattern = text.getUnits();
	if (pattern.empty())
		return *this;
	std::u16string result;
	std::size_t position = 0;
	bool replaced = false;
	while (true) {
		std::size_t found = units.find(pattern, position);
		if (found == std::u16string::npos)
			break;
		result.append(units, position, found - position);
		result += replacement.getUnits();
		position = found + pattern.size();
		replaced = true;
	}
	if (!replaced)
		return *this;
	result.append(units, position, std::u16string::npos);
	return CString(sMake(std::move(result)));
}

// For example, "hello" with start 1, length 10 and "X": from is 1, the length clamps to 4, and the
// result is "hX". A start of 9 clamps to 5 with length 0, so "X" is appended.
CString CString::getByReplacingRange(UInt32 start, UInt32 length, const CString& replacement) const {
	// A start beyond the end appends.
	std::u16string units = getUnits();
	std::size_t from = std::min<std::size_t>(start, units.size());
	units.replace(from, std::min<std::size_t>(length, units.size() - from), replacement.getUnits());
	return CString(sMake(std::move(units)));
}

CString CString::getLowercase() const {
	return CString(sMake(Platform::lowercaseText(getUnits())));
}

CString CString::getUppercase() const {
	return CString(sMake(Platform::uppercaseText(getUnits())));
}

// Trims only space, tab, LF and CR at both ends; other whitespace stays. A text with nothing to
// trim is returned shared.
CString CString::getTrimmed() const {
	const std::u16string& units = getUnits();
	std::size_t start = 0;
	std::size_t end = units.size();
	while (start < end && sIsTrimCharacter(units[start]))
		start++;
	while (end > start && sIsTrimCharacter(units[end - 1]))
		end--;
	if (start == 0 && end == units.size())
		return *this;
	return CString(sMake(units.substr(start, end - start)));
}

// Removes the same four characters wherever they appear in the text.
CString CString::getWithoutWhitespace() const {
	std::u16string units = getUnits();
	std::erase_if(units, sIsTrimCharacter);
	return CString(sMake(std::move(units)));
}

// Each end loses at most one quote mark, and the ends are checked independently, so an unbalanced
// quote is still removed and a text of one quote mark becomes empty.
CString CString::getUnquoted() const {
	std::u16string units = getUnits();
	if (!units.empty() && units.front() == u'"')
		units.erase(0, 1);
	if (!units.empty() && units.back() == u'"')
		units.pop_back();
	return CString(sMake(std::move(units)));
}

// Compares UTF-16 units, so when two texts differ only in a low surrogate the prefix ends with the
// high one.
CString CString::getCommonPrefix(const CString& other) const {
	const std::u16string& a = getUnits();
	const std::u16string& b = other.getUnits();
	std::size_t count = 0;
	while (count < a.size() && count < b.size() && a[count] == b[count])
		count++;
	return CString(sMake(a.substr(0, count)));
}

// An empty text gives no components, even with keepEmpty, and an empty separator gives the whole
// text as one component. For example, "a,,b," split at "," gives "a", "", "b", "" with keepEmpty,
// and "a", "b" without it.
TArray<CString> CString::getComponents(const CString& separator, bool keepEmpty) const {
	TNArray<CString> components;
	const std::u16string& units = getUnits();
	const std::u16string& pattern = separator.getUnits();
	if (units.empty())
		return components;
	std::size_t position = 0;
	while (true) {
		std::size_t found = pattern.empty() ? std::u16string::npos : units.find(pattern, position);
		std::u16string piece = units.substr(position, found == std::u16string::npos ? found : found - position);
		if (keepEmpty || !piece.empty())
			components.add(CString(sMake(std::move(piece))));
		if (found == std::u16string::npos)
			break;
		position = found + pattern.size();
	}
	return components;
}
