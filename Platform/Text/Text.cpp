/*
 * Converts between byte encodings and UTF-16, and compares, searches, case-maps and classifies
 * UTF-16 texts, mostly through ICU. decodeText and encodeText handle the UTF-16 and UTF-32 forms
 * by hand. They hand ASCII, Mac Roman, ISO Latin 1 and UTF-8 to ICU converters, which each thread
 * caches per encoding, resets before each use and drops after a failed conversion. compareTexts
 * and containsText first bring both texts to a comparable form (canonical decomposition, case
 * folding). compareTexts then orders them by a per-thread collator, by a digit-aware literal walk
 * or by code units. Text::make shares one empty text for every empty input.
 */
#include "Text.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace Platform {

namespace {

bool sHostIsLittleEndian() {
	return std::endian::native == std::endian::little;
}

// Code units in a fixed byte order: the UTF forms are done by hand so that
// their byte-order and validity rules are exactly ours.
std::optional<std::u16string> sDecodeUTF16(const std::uint8_t* bytes, std::size_t count, bool littleEndian) {
	// An odd byte count cannot be whole units, so it is rejected before any byte is read.
	if (count % 2 != 0)
		return std::nullopt;
	std::u16string units;
	units.reserve(count / 2);
	// Each byte pair becomes one unit in the given order: bytes 0x41 0x00 give U+0041
	// little-endian and U+4100 big-endian.
	for (std::size_t i = 0; i < count; i += 2)
		units.push_back(littleEndian ? char16_t(bytes[i] | (bytes[i + 1] << 8))
		                             : char16_t((bytes[i] << 8) | bytes[i + 1]));
	// Unpaired surrogates are not a valid text.
	for (std::size_t i = 0; i < units.size(); i++) {
		if (U16_IS_LEAD(units[i])) {
			if (i + 1 >= units.size() || !U16_IS_TRAIL(units[i + 1]))
				return std::nullopt;
			// The trail unit of a valid pair is skipped so that the next pass does not take it for
			// a lone trail.
			i++;
		} else if (U16_IS_TRAIL(units[i]))
			return std::nullopt;
	}
	return units;
}

std::optional<std::u16string> sDecodeUTF32(const std::uint8_t* bytes, std::size_t count, bool littleEndian) {
	if (count % 4 != 0)
		return std::nullopt;
	std::u16string units;
	units.reserve(count / 4);
	for (std::size_t i = 0; i < count; i += 4) {
		std::uint32_t c = littleEndian ? (std::uint32_t(bytes[i]) | (std::uint32_t(bytes[i + 1]) << 8) |
		                                  (std::uint32_t(bytes[i + 2]) << 16) | (std::uint32_t(bytes[i + 3]) << 24))
		                               : ((std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
		                                  (std::uint32_t(bytes[i + 2]) << 8) | std::uint32_t(bytes[i + 3]));
		// Values past U+10FFFF and the surrogate range are not scalar values, so the whole text is
		// refused.
		if (c > 0x10FFFF || U_IS_SURROGATE(c))
			return std::nullopt;
		// A supplementary value takes two units: U+1F600 becomes 0xD83D 0xDE00.
		if (c > 0xFFFF) {
			units.push_back(char16_t(U16_LEAD(c)));
			units.push_back(char16_t(U16_TRAIL(c)));
		} else
			units.push_back(char16_t(c));
	}
	return units;
}

// Only the converter encodings come here; any other value, UTF-8 included, names the UTF-8
// converter.
const char* sConverterName(TextEncoding encoding) {
	switch (encoding) {
	case TextEncoding::kASCII:
		return "US-ASCII";
	case TextEncoding::kMacRoman:
		return "macintosh";
	case TextEncoding::kISOLatin1:
		return "ISO-8859-1";
	default:
		return "UTF-8";
	}
}

struct SConverterCloser {
	void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using SConverter = std::unique_ptr<UConverter, SConverterCloser>;

// Counts each ucnv_open on this thread, failed ones too; getThreadTextConverterOpenCount reports
// it.
thread_local std::size_t tConverterOpenCount = 0;

// This thread's converter of the encoding; empty until one is opened. Opening
// a converter costs far more than most texts take to convert (a document of
// hundreds of names converts thousands of short texts), so each thread keeps
// the ones it opened, one per encoding. A converter is not safe to share
// between threads, and no thread ever reaches another's.
SConverter& sThreadConverter(TextEncoding encoding) {
	// The slots follow the same cases as sConverterName, so a slot always holds the converter of
	// its encoding; the thread's end destroys them through SConverterCloser.
	thread_local SConverter sConverters[4];
	switch (encoding) {
	case TextEncoding::kASCII:
		return sConverters[0];
	case TextEncoding::kMacRoman:
		return sConverters[1];
	case TextEncoding::kISOLatin1:
		return sConverters[2];
	default:
		return sConverters[3];
	}
}

// The thread's converter of the encoding, reset, so that nothing of an
// earlier conversion (a partial character, an error state) reaches this one;
// null when the encoding cannot be opened. A conversion that fails drops it
// (sDropConverter): the next one starts from a fresh converter.
UConverter* sConverter(TextEncoding encoding) {
	SConverter& converter = sThreadConverter(encoding);
	if (converter) {
		ucnv_reset(converter.get());
		return converter.get();
	}
	UErrorCode status = U_ZERO_ERROR;
	converter.reset(ucnv_open(sConverterName(encoding), &status));
	tConverterOpenCount++;
	// A failed open leaves the slot empty, so the next call tries again and counts another open.
	if (U_FAILURE(status))
		converter.reset();
	return converter.get();
}

void sDropConverter(TextEncoding encoding) {
	sThreadConverter(encoding).reset();
}

// Bytes below 0x80 are the ASCII characters in every encoding that goes
// through a converter (ASCII, Mac Roman, ISO Latin 1, UTF-8), and in all of
// them each such byte is one unit: such texts need no converter.
bool sIsASCII(const std::uint8_t* bytes, std::size_t count) {
	return std::all_of(bytes, bytes + count, [](std::uint8_t byte) { return byte < 0x80; });
}

bool sIsASCII(std::u16string_view units) {
	return std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; });
}

std::optional<std::u16string> sDecodeWithConverter(const std::uint8_t* bytes, std::size_t count,
                                                   TextEncoding encoding) {
	// The fast path widens each byte to one unit without a converter, so pure-ASCII texts never
	// raise the open count.
	if (sIsASCII(bytes, count))
		return std::u16string(bytes, bytes + count);
	UConverter* converter = sConverter(encoding);
	if (converter == nullptr)
		return std::nullopt;
	UErrorCode status = U_ZERO_ERROR;
	// With the stop callback, an illegal or unmappable byte sequence sets a failure status instead
	// of inserting U+FFFD, and the caller gets nothing.
	ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
	// None of these encodings yields more UTF-16 units than bytes (four UTF-8 bytes give two
	// units), so count units are room enough.
	std::u16string units(count + 1, u'\0');
	UChar* target = reinterpret_cast<UChar*>(units.data());
	const char* source = reinterpret_cast<const char*>(bytes);
	// flush is true, so a sequence cut off at the end of the bytes is an error rather than input
	// awaiting more.
	ucnv_toUnicode(converter, &target, target + units.size(), &source, source + count, nullptr, true, &status);
	if (U_FAILURE(status)) {
		sDropConverter(encoding);
		return std::nullopt;
	}
	units.resize(static_cast<std::size_t>(target - reinterpret_cast<UChar*>(units.data())));
	return units;
}

// Writes the low width bytes of value: 0xFEFF at width 4 is 00 00 FE FF big-endian and FF FE 00 00
// little-endian.
void sAppendUnit(std::string& out, std::uint32_t value, int width, bool littleEndian) {
	for (int i = 0; i < width; i++) {
		int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
		out.push_back(char((value >> shift) & 0xFF));
	}
}

// UTF-16 or UTF-32 output: every scalar value is representable; an unpaired
// surrogate is not a character and takes the loss byte's path.
std::string sEncodeUTF(std::u16string_view units, int width, bool littleEndian, bool addBOM, std::uint8_t lossByte,
                       bool* complete) {
	std::string out;
	if (addBOM)
		sAppendUnit(out, 0xFEFF, width, littleEndian);
	for (std::size_t i = 0; i < units.size(); i++) {
		std::uint32_t c = units[i];
		bool valid = true;
		// A lead unit followed by a trail combines into one scalar value and both units are
		// consumed; any other surrogate is a lone half.
		if (U16_IS_LEAD(c) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1])) {
			c = U16_GET_SUPPLEMENTARY(c, units[i + 1]);
			i++;
		} else if (U_IS_SURROGATE(c))
			valid = false;
		if (!valid) {
			// Without a loss byte the output stops just before the lone surrogate, and what came
			// before it is still returned.
			if (lossByte == 0) {
				if (complete != nullptr)
					*complete = false;
				return out;
			}
			c = lossByte;
		}
		// At width 2 a supplementary value is split again into its two units, each in the chosen
		// byte order.
		if (width == 2 && c > 0xFFFF) {
			sAppendUnit(out, U16_LEAD(c), 2, littleEndian);
			sAppendUnit(out, U16_TRAIL(c), 2, littleEndian);
		} else
			sAppendUnit(out, c, width, littleEndian);
	}
	return out;
}

std::string sEncodeWithConverter(std::u16string_view units, TextEncoding encoding, std::uint8_t lossByte,
                                 bool* complete) {
	// Units below 0x80 are the same single byte in every converter encoding, so they are narrowed
	// directly.
	if (sIsASCII(units))
		return std::string(units.begin(), units.end());
	UConverter* converter = sConverter(encoding);
	if (converter == nullptr) {
		if (complete != nullptr)
			*complete = false;
		return {};
	}
	UErrorCode status = U_ZERO_ERROR;
	// A nonzero loss byte becomes the converter's substitution byte; zero makes the first
	// unmappable character stop the conversion.
	if (lossByte != 0) {
		char substitute = char(lossByte);
		ucnv_setSubstChars(converter, &substitute, 1, &status);
		ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
	} else
		ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
	std::string out(units.size() * std::max<int>(ucnv_getMaxCharSize(converter), 1) + 4, '\0');
	char* target = out.data();
	const UChar* source = reinterpret_cast<const UChar*>(units.data());
	ucnv_fromUnicode(converter, &target, target + out.size(), &source, source + units.size(), nullptr, true, &status);
	// Resizing before the status check keeps the bytes converted before a stop, which a lossByte
	// of 0 returns along with *complete false.
	out.resize(static_cast<std::size_t>(target - out.data()));
	if (U_FAILURE(status)) {
		sDropConverter(encoding);
		if (complete != nullptr)
			*complete = false;
	}
	return out;
}

// Null when ICU cannot supply NFD; sComparable then leaves the text undecomposed.
const icu::Normalizer2* sNFD() {
	UErrorCode status = U_ZERO_ERROR;
	const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
	return U_SUCCESS(status) ? normalizer : nullptr;
}

// The text as the options let it be compared: canonical decomposition for a
// non-literal comparison, case folding for a case-insensitive one.
icu::UnicodeString sComparable(std::u16string_view units, std::uint32_t options) {
	icu::UnicodeString text(false, reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()));
	icu::UnicodeString result(text);
	// Decomposition makes precomposed and combining forms equal: U+00E9 and "e" plus U+0301 both
	// become the latter.
	if ((options & kTextCompareNonLiteral) != 0) {
		if (const icu::Normalizer2* nfd = sNFD(); nfd != nullptr) {
			UErrorCode status = U_ZERO_ERROR;
			icu::UnicodeString normalized = nfd->normalize(result, status);
			if (U_SUCCESS(status))
				result = normalized;
		}
	}
	if ((options & kTextCompareCaseInsensitive) != 0) {
		// Full case folding can change the length: U+00DF folds to "ss".
		result.foldCase();
		if ((options & kTextCompareNonLiteral) != 0) {
			// Folding can undo the normal form (final sigma, ligatures).
			if (const icu::Normalizer2* nfd = sNFD(); nfd != nullptr) {
				UErrorCode status = U_ZERO_ERROR;
				icu::UnicodeString normalized = nfd->normalize(result, status);
				if (U_SUCCESS(status))
					result = normalized;
			}
		}
	}
	return result;
}

// Collators are not safe to share between threads; each thread keeps one per
// option set it used.
icu::Collator* sCollator(std::uint32_t options) {
	thread_local std::unique_ptr<icu::Collator> sCollators[4];
	// Two bits pick one of four slots: numeric adds 1 and localized adds 2, so both options
	// together use slot 3.
	int index = ((options & kTextCompareNumerically) != 0 ? 1 : 0) + ((options & kTextCompareLocalized) != 0 ? 2 : 0);
	if (!sCollators[index]) {
		UErrorCode status = U_ZERO_ERROR;
		// The C and POSIX locales stand for "no locale chosen": they sort like
		// the root locale rather than by character codes.
		icu::Locale locale = icu::Locale::getDefault();
		if ((options & kTextCompareLocalized) == 0 || std::strcmp(locale.getVariant(), "POSIX") == 0)
			locale = icu::Locale::getRoot();
		std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
		// A failed creation is not cached, so the next call with these options tries again;
		// compareTexts falls back to literal order on null.
		if (U_FAILURE(status) || !collator)
			return nullptr;
		collator->setAttribute(UCOL_NUMERIC_COLLATION, (options & kTextCompareNumerically) != 0 ? UCOL_ON : UCOL_OFF,
		                       status);
		// Normalization mode makes the collator treat canonically equivalent sequences alike.
		collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
		sCollators[index] = std::move(collator);
	}
	return sCollators[index].get();
}

// Literal order, except that runs of decimal digits compare by their value
// (2 before 10). Runs of equal value (7 and 007) do not decide the order.
int sCompareNumericallyLiteral(const icu::UnicodeString& a, const icu::UnicodeString& b) {
	// Returns -1 past the end or for a non-digit, so the end of a text also ends a digit run.
	auto digit = [](const icu::UnicodeString& text, int32_t index) {
		return index < text.length() ? u_charDigitValue(text.charAt(index)) : -1;
	};
	int32_t i = 0;
	int32_t j = 0;
	while (i < a.length() && j < b.length()) {
		// Where either side is not a digit, units compare one by one as in literal order.
		if (digit(a, i) < 0 || digit(b, j) < 0) {
			if (a.charAt(i) != b.charAt(j))
				return a.charAt(i) < b.charAt(j) ? -1 : 1;
			i++;
			j++;
			continue;
		}
		// Leading zeros are skipped but the last digit of a run is kept, so "00" still compares as
		// the one digit 0.
		while (digit(a, i) == 0 && digit(a, i + 1) >= 0)
			i++;
		while (digit(b, j) == 0 && digit(b, j + 1) >= 0)
			j++;
		int32_t endA = i;
		int32_t endB = j;
		while (digit(a, endA) >= 0)
			endA++;
		while (digit(b, endB) >= 0)
			endB++;
		// With leading zeros gone, a longer run is a larger number: "a2" against "a10" has runs 1
		// and 2 long and returns -1.
		if (endA - i != endB - j)
			return (endA - i < endB - j) ? -1 : 1;
		// Runs of equal length compare digit by digit; "7" against "007" skips to the last "7",
		// finds them equal and goes on past both runs.
		for (; i < endA; i++, j++)
			if (digit(a, i) != digit(b, j))
				return digit(a, i) < digit(b, j) ? -1 : 1;
	}
	// A text with units left after the other ended sorts after it; both ended gives 0.
	if (i < a.length())
		return 1;
	return (j < b.length()) ? -1 : 0;
}

} // namespace

Ref<const Text> Text::make(std::u16string units) {
	if (units.empty())
		return empty();
	return Ref<const Text>::adopt(new Text(std::move(units)));
}

Ref<const Text> Text::empty() {
	// Never released, so it outlives every static object that holds it.
	static const Text* sEmpty = new Text(std::u16string());
	return Ref<const Text>::retain(sEmpty);
}

std::optional<std::u16string> decodeText(const void* bytes, std::size_t count, TextEncoding encoding) {
	const auto* data = static_cast<const std::uint8_t*>(bytes);
	// An empty input decodes to an empty text before the pointer is checked, so null with a zero
	// count is accepted.
	if (count == 0)
		return std::u16string();
	if (data == nullptr)
		return std::nullopt;
	switch (encoding) {
	case TextEncoding::kUTF16:
		// A leading FE FF or FF FE picks the order and is skipped; without one the host's order
		// applies and those bytes are text.
		if (count >= 2 && data[0] == 0xFE && data[1] == 0xFF)
			return sDecodeUTF16(data + 2, count - 2, false);
		if (count >= 2 && data[0] == 0xFF && data[1] == 0xFE)
			return sDecodeUTF16(data + 2, count - 2, true);
		return sDecodeUTF16(data, count, sHostIsLittleEndian());
	case TextEncoding::kUTF16BE:
		return sDecodeUTF16(data, count, false);
	case TextEncoding::kUTF16LE:
		return sDecodeUTF16(data, count, true);
	case TextEncoding::kUTF32:
		if (count >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0xFE && data[3] == 0xFF)
			return sDecodeUTF32(data + 4, count - 4, false);
		if (count >= 4 && data[0] == 0xFF && data[1] == 0xFE && data[2] == 0 && data[3] == 0)
			return sDecodeUTF32(data + 4, count - 4, true);
		return sDecodeUTF32(data, count, sHostIsLittleEndian());
	case TextEncoding::kUTF32BE:
		return sDecodeUTF32(data, count, false);
	case TextEncoding::kUTF32LE:
		return sDecodeUTF32(data, count, true);
	default:
		return sDecodeWithConverter(data, count, encoding);
	}
}

std::size_t getThreadTextConverterOpenCount() {
	return tConverterOpenCount;
}

std::string encodeText(std::u16string_view units, TextEncoding encoding, std::uint8_t lossByte,
                       bool externalRepresentation, bool* complete) {
	// Set first because the encoders only ever set it to false.
	if (complete != nullptr)
		*complete = true;
	bool host = sHostIsLittleEndian();
	switch (encoding) {
	case TextEncoding::kUTF16:
		// Only the unordered forms may add a mark, written like the text in the host's order.
		return sEncodeUTF(units, 2, host, externalRepresentation, lossByte, complete);
	case TextEncoding::kUTF16BE:
		return sEncodeUTF(units, 2, false, false, lossByte, complete);
	case TextEncoding::kUTF16LE:
		return sEncodeUTF(units, 2, true, false, lossByte, complete);
	case TextEncoding::kUTF32:
		return sEncodeUTF(units, 4, host, externalRepresentation, lossByte, complete);
	case TextEncoding::kUTF32BE:
		return sEncodeUTF(units, 4, false, false, lossByte, complete);
	case TextEncoding::kUTF32LE:
		return sEncodeUTF(units, 4, true, false, lossByte, complete);
	default:
		return sEncodeWithConverter(units, encoding, lossByte, complete);
	}
}

int compareTexts(std::u16string_view a, std::u16string_view b, std::uint32_t options) {
	icu::UnicodeString left = sComparable(a, options);
	icu::UnicodeString right = sComparable(b, options);
	// Equal comparable forms return 0 at once, so the orderings below only rank texts that already
	// differ.
	if (left == right)
		return 0;
	if ((options & kTextCompareLocalized) != 0) {
		if (icu::Collator* collator = sCollator(options); collator != nullptr) {
			UErrorCode status = U_ZERO_ERROR;
			UCollationResult result = collator->compare(left, right, status);
			// A collator that calls differing texts equal, or fails, falls through to literal
			// order, which cannot give 0 here.
			if (U_SUCCESS(status) && result != UCOL_EQUAL)
				return result == UCOL_LESS ? -1 : 1;
		}
	} else if ((options & kTextCompareNumerically) != 0) {
		// Without a locale only the digit runs change the literal order.
		if (int order = sCompareNumericallyLiteral(left, right); order != 0)
			return order;
	}
	// Literal order: UTF-16 code units.
	int8_t order = left.compare(right);
	// Texts reaching here differ, so only -1 or 1 is returned; "007" sorts before "7" because "0"
	// precedes "7".
	return order < 0 ? -1 : 1;
}

bool containsText(std::u16string_view haystack, std::u16string_view needle, std::uint32_t options) {
	if (needle.empty())
		return false;
	icu::UnicodeString text = sComparable(haystack, options);
	icu::UnicodeString pattern = sComparable(needle, options);
	// Both sides get the same transformation, so under the non-literal option U+00E9 is found in
	// "cafe" followed by U+0301.
	return text.indexOf(pattern) >= 0;
}

std::optional<std::size_t> findText(std::u16string_view haystack, std::u16string_view needle, std::size_t start,
                                    std::size_t length, bool backwards) {
	// A start past the end gives nothing; a start equal to the size leaves an empty range, which
	// holds no nonempty needle.
	if (needle.empty() || start > haystack.size())
		return std::nullopt;
	// Clamping lets a huge length mean "to the end": in "abcabc" with needle "bc" and start 1, any
	// length of 5 or more gives 1 forward and 4 backwards.
	length = std::min(length, haystack.size() - start);
	std::u16string_view range = haystack.substr(start, length);
	std::size_t position = backwards ? range.rfind(needle) : range.find(needle);
	if (position == std::u16string_view::npos)
		return std::nullopt;
	return start + position;
}

namespace {

std::u16string sMapCase(std::u16string_view units, bool upper) {
	// The first attempt has 16 spare units, since case mapping can lengthen a text (U+00DF
	// uppercases to "SS").
	std::u16string out(units.size() + 16, u'\0');
	for (int attempt = 0; attempt < 2; attempt++) {
		UErrorCode status = U_ZERO_ERROR;
		int32_t length =
		    upper ? u_strToUpper(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
		                         reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), "", &status)
		          : u_strToLower(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
		                         reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), "", &status);
		// On overflow ICU returns the needed length, so the buffer takes that size and the mapping
		// runs once more.
		if (status == U_BUFFER_OVERFLOW_ERROR) {
			out.assign(std::size_t(length), u'\0');
			continue;
		}
		if (U_FAILURE(status))
			return std::u16string(units);
		out.resize(std::size_t(length));
		return out;
	}
	// Reached only if the second attempt also overflows; the input is returned unchanged.
	return std::u16string(units);
}

} // namespace

std::u16string decomposeText(std::u16string_view units) {
	// ASCII characters have no decomposition; keys and names mostly are such.
	if (sIsASCII(units))
		return std::u16string(units);
	// The non-literal option alone means NFD without folding, the form compareTexts uses for that
	// option.
	icu::UnicodeString text = sComparable(units, kTextCompareNonLiteral);
	return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()), std::size_t(text.length()));
}

std::u16string lowercaseText(std::u16string_view units) {
	return sMapCase(units, false);
}
std::u16string uppercaseText(std::u16string_view units) {
	return sMapCase(units, true);
}

bool isCharacterInSet(std::uint32_t character, std::uint32_t set) {
	auto c = static_cast<UChar32>(character);
	// Classification goes by general category; set numbers follow the header's order, 0 for
	// control through 13 for symbol.
	std::int32_t category = u_charType(c);
	auto mask = U_MASK(category);
	switch (set) {
	case 0:
		return (mask & (U_GC_CC_MASK | U_GC_CF_MASK)) != 0;
	case 1:
		// Space separators plus tab; set 2 adds line and paragraph separators, LF through CR, and
		// NEL.
		return (mask & U_GC_ZS_MASK) != 0 || c == 0x09;
	case 2:
		return (mask & U_GC_Z_MASK) != 0 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x09;
	case 3:
		return (mask & U_GC_ND_MASK) != 0;
	case 4:
		return (mask & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
	case 5:
		return (mask & U_GC_LL_MASK) != 0;
	case 6:
		return (mask & (U_GC_LU_MASK | U_GC_LT_MASK)) != 0;
	case 7:
		return (mask & U_GC_M_MASK) != 0;
	case 8: {
		UErrorCode status = U_ZERO_ERROR;
		const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
		icu::UnicodeString decomposition;
		// Decomposable means NFD gives a decomposition for the character itself.
		return U_SUCCESS(status) && nfd->getDecomposition(c, decomposition);
	}
	case 9:
		return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
	case 10:
		return (mask & U_GC_P_MASK) != 0;
	case 11:
		// Unassigned code points and values past U+10FFFF count as illegal.
		return category == U_UNASSIGNED || c > 0x10FFFF;
	case 12:
		return (mask & U_GC_LT_MASK) != 0;
	case 13:
		return (mask & U_GC_S_MASK) != 0;
	default:
		return false;
	}
}

std::string toUTF8(std::u16string_view units) {
	std::string out;
	icu::UnicodeString(false, reinterpret_cast<const UChar*>(units.data()), int32_t(units.size())).toUTF8String(out);
	return out;
}

std::u16string fromUTF8(std::string_view bytes) {
	icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), int32_t(bytes.size())));
	return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()), std::size_t(text.length()));
}

} // namespace Platform
