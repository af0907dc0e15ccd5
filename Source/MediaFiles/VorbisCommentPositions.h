// Track and disc numbers in Vorbis comments (the comment blocks of Ogg
// Vorbis and of FLAC). The number and the total stand in fields of their own,
// TRACKNUMBER=3 and TRACKTOTAL=8, as the tools of both formats write and read
// them; older taggers wrote TOTALTRACKS and TOTALDISCS. The FLAC and Vorbis
// comment families keep each number with its total in one item, as text
// (SPositionInSet), so that it passes to and from the one field that ID3,
// MPEG-4 and RIFF INFO have for both.
#pragma once

#include "CString.h"

#include <string>
#include <utility>
#include <vector>

// The number field ("TRACKNUMBER", "DISCNUMBER") whose total a field of this
// name holds ("TRACKTOTAL", "TOTALTRACKS", "DISCTOTAL", "TOTALDISCS"; any
// letter case); null for any other name.
const char* sGetVorbisCommentNumberFieldOfTotal(const CString& fieldName);

// Whether the field ("TRACKNUMBER", "DISCNUMBER", as the families' tables
// spell them) holds a number with a total field of its own.
bool sIsVorbisCommentNumberField(const char* fieldName);

// Appends the comments that write an item's position text under the number
// field: the number (when not 0) and its total (when not 0, under the number
// field's total name), "3/8" and "3 of 8" giving TRACKNUMBER=3 and
// TRACKTOTAL=8. A text that holds no position ("A1") is written whole under
// the number field; an empty one writes nothing.
void sAppendVorbisCommentPosition(const char* numberField, const CString& value,
                                  std::vector<std::pair<std::string, CString>>& outComments);
