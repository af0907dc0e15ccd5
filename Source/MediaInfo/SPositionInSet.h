// A position in a set, as tags give track and disc numbers: the number and
// the set's total. The families write it in forms of their own: ID3 and RIFF
// INFO "3/8", MPEG-4 a number pair ('trkn', 'disk'), Vorbis comments one
// field for the number and one for the total (TRACKNUMBER=3, TRACKTOTAL=8).
// The items of the metadata model hold it as text, in whichever of the forms
// "3/8", "3 of 8" (what the MPEG-4 reader makes) or "3" the value came in, so
// each writer takes the text apart with parse and writes its own form.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <optional>

struct SPositionInSet {
	// 0 when the text gives none.
	UInt32 mNumber = 0;
	UInt32 mTotal = 0;

	// The number and the total of "3", "3/8", "3 of 8", "3of8", "/8", "of 8"
	// or "3/", blanks around either part ignored; a number past the UInt32
	// range gives the largest UInt32. Nothing for any other text (an empty
	// one, "A1", "3/8/9", "-3"), which holds no position a number field can
	// take: the writers keep such a text as it is where their family has a
	// text field for it.
	static std::optional<SPositionInSet> parse(const CString& text);

	// "3/8"; "3" without a total; "/8" without a number; empty with neither.
	CString getText() const;
};

// The value of a number field and a total field read apart (TRACKNUMBER and
// TRACKTOTAL) as one text: "3/8". A number text that already holds a total
// keeps its own; a total without a number gives "/8"; an empty total gives
// the number text unchanged. Texts that are no numbers are joined as they
// are ("A1/8"), so that nothing read is lost.
CString sCombinePositionInSetTexts(const CString& numberText, const CString& totalText);
