/*
 * Splits and finds track and disc position fields in Vorbis comments. One table pairs each number
 * field with the names of its total. The name listed first is the only one that is written.
 * Reading accepts both names in any letter case. Writing parses the item's text into a number and
 * a total, and falls back to the whole text when it holds no position.
 */
#include "VorbisCommentPositions.h"

#include "SPositionInSet.h"

#include <cstring>
#include <iterator>
#include <optional>

namespace {

struct SPositionFields {
	const char* mNumberField;
	// The name the total is written under first, then one only read.
	const char* mTotalFields[2];
};

const SPositionFields kPositionFields[] = {
    {"TRACKNUMBER", {"TRACKTOTAL", "TOTALTRACKS"}},
    {"DISCNUMBER", {"DISCTOTAL", "TOTALDISCS"}},
};

// An exact, case-sensitive comparison, so callers must pass the table's upper-case spelling.
const SPositionFields* sFindNumberField(const char* numberField) {
	for (const SPositionFields& fields : kPositionFields)
		if (std::strcmp(fields.mNumberField, numberField) == 0)
			return &fields;
	return nullptr;
}

} // namespace

bool sIsVorbisCommentNumberField(const char* fieldName) {
	return sFindNumberField(fieldName) != nullptr;
}

// Uppercases the name once, then compares it with both total names of each number field.
const char* sGetVorbisCommentNumberFieldOfTotal(const CString& fieldName) {
	CString upperName = fieldName.getUppercase();
	for (const SPositionFields& fields : kPositionFields)
		for (const char* totalField : fields.mTotalFields)
			if (upperName.equals(CString(totalField), CString::kCompareNonLiteral | CString::kCompareLocalized))
				return fields.mNumberField;
	return nullptr;
}

void sAppendVorbisCommentPosition(const char* numberField, const CString& value,
                                  std::vector<std::pair<std::string, CString>>& outComments) {
	// A value that is empty or only whitespace writes nothing.
	if (value.getTrimmed().getLength() == 0)
		return;
	std::optional<SPositionInSet> position = SPositionInSet::parse(value);
	const SPositionFields* fields = sFindNumberField(numberField);
	// Text with no position is kept whole under the number field, so nothing is lost.
	if (!position || (fields == nullptr)) {
		outComments.emplace_back(numberField, value);
		return;
	}
	// For example, "3/8" appends TRACKNUMBER=3 and then TRACKTOTAL=8. A part that is 0 is left
	// out. The total is written only under the first name, never TOTALTRACKS.
	if (position->mNumber != 0)
		outComments.emplace_back(numberField, CString(position->mNumber));
	if (position->mTotal != 0)
		outComments.emplace_back(fields->mTotalFields[0], CString(position->mTotal));
}
