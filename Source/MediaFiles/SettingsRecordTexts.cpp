/*
 * Reads the two text forms of settings records. Each count is first cut to what the cursor still
 * holds, so a length that runs past the record never reads beyond it.
 */
#include "SettingsRecordTexts.h"

#include "ChunkTexts.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UInt16 kReplacementCharacter = 0xFFFD;

bool sIsHighSurrogate(UInt16 unit) {
	return (unit >= 0xD800) && (unit <= 0xDBFF);
}

bool sIsLowSurrogate(UInt16 unit) {
	return (unit >= 0xDC00) && (unit <= 0xDFFF);
}

} // namespace

CString sReadSettingsRecordUTF16Text(CByteCursor& cursor, UInt32 unitCount) {
	// For example, a count of 40 units with only 30 bytes left reads 15 units.
	unitCount = UInt32(std::min<UInt64>(unitCount, cursor.remaining() / 2));
	std::vector<UInt16> units(unitCount);
	for (UInt16& unit : units)
		unit = cursor.readUInt16();
	// Drops the first NUL and everything after it, which removes the zero fill of the fixed field.
	units.erase(std::find(units.begin(), units.end(), 0), units.end());
	// A valid high/low pair is skipped as a whole. Any surrogate that is not part of such a pair
	// is replaced.
	for (size_t i = 0; i < units.size(); i++) {
		if (sIsHighSurrogate(units[i]) && ((i + 1) < units.size()) && sIsLowSurrogate(units[i + 1]))
			i++;
		else if (sIsHighSurrogate(units[i]) || sIsLowSurrogate(units[i]))
			units[i] = kReplacementCharacter;
	}
	return units.empty() ? CString() : CString(units.data(), UInt32(units.size()), CString::kEncodingUTF16);
}

CString sReadSettingsRecordUTF8Text(CByteCursor& cursor, UInt32 byteCount) {
	// The chunk texts' reading: UTF-8 when the bytes are, else ISO Latin-1.
	return sReadChunkText(cursor, std::min<UInt64>(byteCount, cursor.remaining()));
}
