// Platform::Text: an immutable, shared UTF-16 text, the platform string under
// CString. Lengths and indexes count UTF-16 code units.
#pragma once

#include "Object.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Text final : public Object {
public:
	// A new text holding the units (never null).
	static Ref<const Text> make(std::u16string units);
	static Ref<const Text> make(std::u16string_view units) { return make(std::u16string(units)); }
	// The shared empty text; it lives until the process ends.
	static Ref<const Text> empty();

	const std::u16string& getUnits() const noexcept { return mUnits; }
	std::size_t getLength() const noexcept { return mUnits.size(); }

	std::u16string getDescription() const override { return mUnits; }

private:
	explicit Text(std::u16string units) : mUnits(std::move(units)) {}

	const std::u16string mUnits;
};

// The text encodings that texts convert from and to.
enum class TextEncoding {
	kASCII,
	kMacRoman,
	kUTF8,
	kISOLatin1,
	// UTF-16 and UTF-32 without an order: a byte-order mark decides when
	// present, else the host's byte order.
	kUTF16,
	kUTF16BE,
	kUTF16LE,
	kUTF32,
	kUTF32BE,
	kUTF32LE,
};

// Decodes bytes in the encoding. A leading byte-order mark of the unordered
// UTF-16 and UTF-32 forms chooses the order and is not part of the text.
// Returns nothing when the bytes are not a valid text in the encoding.
std::optional<std::u16string> decodeText(const void* bytes, std::size_t count, TextEncoding encoding);

// Encodes units in the encoding. A character that cannot be represented is
// replaced by lossByte; a lossByte of 0 stops the conversion before the first
// such character and sets *complete to false. externalRepresentation adds a
// byte-order mark for the unordered UTF-16 and UTF-32 forms (written in the
// host's order).
std::string encodeText(std::u16string_view units, TextEncoding encoding, std::uint8_t lossByte,
                       bool externalRepresentation, bool* complete = nullptr);

// The converters the calling thread has opened for decodeText and encodeText
// so far. A thread keeps the converter it opened for an encoding and opens
// another only after a conversion in that encoding failed; texts of ASCII
// characters alone need none.
std::size_t getThreadTextConverterOpenCount();

// Compare options; any combination may be given.
enum : std::uint32_t {
	kTextCompareCaseInsensitive = 1,
	kTextCompareBackwards = 2,
	kTextCompareNonLiteral = 4,
	kTextCompareLocalized = 8,
	kTextCompareNumerically = 16,
};

// -1, 0 or 1. Texts compare equal only when they are the same after the
// transformations the options allow (case folding, canonical equivalence);
// the localized and numeric options only decide the order of texts that
// differ.
int compareTexts(std::u16string_view a, std::u16string_view b, std::uint32_t options);

// Whether needle occurs in haystack under the options.
bool containsText(std::u16string_view haystack, std::u16string_view needle, std::uint32_t options);

// The first (or with kTextCompareBackwards the last) literal occurrence of
// needle inside [start, start + length) of haystack.
std::optional<std::size_t> findText(std::u16string_view haystack, std::u16string_view needle, std::size_t start,
                                    std::size_t length, bool backwards = false);

// The text in the form a non-literal comparison sees: its canonical
// decomposition. Texts equal under kTextCompareNonLiteral (without the case
// option) have the same decomposition, so it can key a hash table.
std::u16string decomposeText(std::u16string_view units);

// Case mapping without a locale.
std::u16string lowercaseText(std::u16string_view units);
std::u16string uppercaseText(std::u16string_view units);

// Character sets in this order: control, whitespace, whitespace and newline,
// decimal digit, letter, lower-case letter, upper-case letter, non-base,
// decomposable, alphanumeric, punctuation, illegal, capitalized letter,
// symbol. Any other set gives false.
bool isCharacterInSet(std::uint32_t character, std::uint32_t set);

// printf-style formatting. The format is Mac Roman text. Conversions are those
// of printf with the "q" length modifier for 64-bit integers, "%@" for an
// Object (a const Platform::Object*, its description; null gives "(null)"),
// "%C" for one UTF-16 unit and "%S" for a NUL-terminated UTF-16 text; "%s"
// reads UTF-8.
std::u16string formatText(const char* format, va_list arguments);

// UTF-8 <-> UTF-16 helpers for the code that talks to C libraries. Invalid
// sequences become U+FFFD.
std::string toUTF8(std::u16string_view units);
std::u16string fromUTF8(std::string_view bytes);

} // namespace Platform
