/*
 * Reads a track or disc position from text and writes it back. parse trims the text, splits it at
 * "/" or else at "of", and checks each part with sParsePart. sCombinePositionInSetTexts parses a
 * number field and a total field and joins them, or joins the raw texts when they are not plain
 * numbers.
 */
#include "SPositionInSet.h"

#include <algorithm>

namespace {

// A part of the text: decimal digits with blanks around them, or nothing at
// all. False for anything else.
bool sParsePart(const CString& text, UInt32& outValue) {
	CString part = text.getTrimmed();
	UInt64 value = 0;
	for (UInt32 i = 0; i < part.getLength(); i++) {
		UInt32 character = part.getCharacterAtIndex(i);
		if ((character < '0') || (character > '9'))
			return false;
		// value never exceeds 0xFFFFFFFF, so value * 10 + 9 cannot overflow UInt64; "4294967296"
		// clamps to 4294967295. An empty part leaves value at 0 and still succeeds.
		value = std::min<UInt64>(value * 10 + (character - '0'), 0xFFFFFFFF);
	}
	outValue = UInt32(value);
	return true;
}

} // namespace

std::optional<SPositionInSet> SPositionInSet::parse(const CString& text) {
	CString trimmed = text.getTrimmed();
	if (trimmed.getLength() == 0)
		return std::nullopt;

	// "3/8" or "3 of 8"; one separator at most.
	TArray<CString> parts = trimmed.getComponents(CString("/"), true);
	if (parts.getCount() == 1)
		parts = trimmed.getComponents(CString("of"), true);
	if (parts.getCount() > 2)
		return std::nullopt;

	SPositionInSet position;
	if (!sParsePart(parts[0], position.mNumber))
		return std::nullopt;
	if ((parts.getCount() == 2) && !sParsePart(parts[1], position.mTotal))
		return std::nullopt;
	// A lone separator says nothing.
	if ((parts.getCount() == 2) && (parts[0].getTrimmed().getLength() == 0) &&
	    (parts[1].getTrimmed().getLength() == 0))
		return std::nullopt;
	return position;
}

CString SPositionInSet::getText() const {
	CString text = (mNumber != 0) ? CString(mNumber) : CString();
	if (mTotal != 0)
		text += CString("/") + CString(mTotal);
	return text;
}

CString sCombinePositionInSetTexts(const CString& numberText, const CString& totalText) {
	if (totalText.getTrimmed().getLength() == 0)
		return numberText;
	std::optional<SPositionInSet> number = SPositionInSet::parse(numberText);
	std::optional<SPositionInSet> total = SPositionInSet::parse(totalText);
	bool totalIsNumber = total && (total->mTotal == 0);
	if (numberText.getTrimmed().getLength() == 0)
		return totalIsNumber ? SPositionInSet{0, total->mNumber}.getText() : CString("/") + totalText;
	if (number && (number->mTotal != 0))
		return numberText;
	if (number && totalIsNumber)
		return SPositionInSet{number->mNumber, total->mNumber}.getText();
	return numberText + CString("/") + totalText;
}
