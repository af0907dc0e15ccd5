#include "OutsideText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace Platform {

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// LRE, RLE, PDF, LRO, RLO, and LRI, RLI, FSI, PDI.
bool sIsBidiControl(char32_t character) {
	return ((character >= 0x202A) && (character <= 0x202E)) || ((character >= 0x2066) && (character <= 0x2069));
}

// LRM, RLM and ALM: invisible, but they set the direction of what is near.
bool sIsDirectionMark(char32_t character) {
	return (character == 0x200E) || (character == 0x200F) || (character == 0x061C);
}

bool sIsShownAsReplacement(char32_t character, OutsideTextLines lines) {
	if ((character == u'\t') || (character == u'\n'))
		return lines == OutsideTextLines::kOneLine;
	return (character < 0x20) || ((character >= 0x7F) && (character <= 0x9F)) || (character == 0x2028) ||
	       (character == 0x2029);
}

bool sIsRightToLeft(char32_t character) {
	UCharDirection direction = u_charDirection(UChar32(character));
	return (direction == U_RIGHT_TO_LEFT) || (direction == U_RIGHT_TO_LEFT_ARABIC);
}

} // namespace

std::u16string isolatedOutsideText(std::u16string_view text, OutsideTextLines lines) {
	std::u16string shown;
	shown.reserve(text.size() + 2);
	bool changed = false;
	bool isolate = false;
	std::size_t index = 0;
	while (index < text.size()) {
		std::size_t start = index;
		UChar32 character = 0;
		// An unpaired surrogate comes out as itself; it is kept as it is.
		U16_NEXT(text.data(), index, text.size(), character);
		if (sIsBidiControl(char32_t(character))) {
			changed = true;
			isolate = true;
		} else if (sIsShownAsReplacement(char32_t(character), lines)) {
			changed = true;
			shown.push_back(kReplacementCharacter);
		} else {
			isolate = isolate || sIsDirectionMark(char32_t(character)) || sIsRightToLeft(char32_t(character));
			shown.append(text.substr(start, index - start));
		}
	}
	if (isolate)
		return kFirstStrongIsolate + shown + kPopDirectionalIsolate;
	return changed ? shown : std::u16string(text);
}

} // namespace Platform
