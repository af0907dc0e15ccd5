// The FLAC comment metadata family: the fields of the Vorbis comment block of
// FLAC streams (native and in Ogg) that this program knows, one item per
// field, and how one comment maps to an item.
//
// A comment is "NAME=value" in UTF-8 (the format says so; texts that are not
// valid UTF-8 are read as ISO Latin-1, as older taggers wrote their code
// page). The name is matched whatever its letter case; the value is
// everything after the first "=", so a value may itself hold "=".
//
// Track and disc numbers keep their totals in the same item ("3/8"), read
// from and written to the fields of their own that the format has for them
// (TRACKNUMBER and TRACKTOTAL, VorbisCommentPositions.h).
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CMetadataRegistry;

// 'FLAC': the family id, a tag family (kind mask kMetadataFamilyKindTag).
inline constexpr OSType kFLACCommentMetadataFamilyID = sFourCharCode("FLAC");
// 'FLEn', "ENCODER": written by the encoder itself with the application's
// name and version, never from the metadata to write.
inline constexpr OSType kFLACCommentEncoderItemID = sFourCharCode("FLEn");

// One field of the family, in registration order.
struct SFLACCommentField {
	OSType mItemID;
	// As read and written in the stream ("TITLE").
	const char* mFieldName;
	// The item's plain name ("Title").
	const char* mName;
};

// The family's twenty-one fields in registration order (also the order in
// which they are written).
std::span<const SFLACCommentField> sGetFLACCommentFields();

// "FLAC Comment".
CString getFLACCommentMetadataFamilyName();
// The item's name ("Title"), or with qualified the name and
// " (FLAC Comment)"; the empty text for an id that is not one of the
// family's.
CString getFLACCommentMetadataItemName(OSType itemID, bool qualified);

// Adds the family and its items, in table order, to the registry.
void sRegisterFLACCommentMetadataFamily(CMetadataRegistry& registry);

// One comment of a Vorbis comment block, taken apart.
struct SFLACComment {
	// The comment's field name as written.
	CString mName;
	CString mValue;
	// The family's item of the name (letter case ignored); 0 for a name the
	// family does not know.
	OSType mItemID = 0;
	// For a total's name (TRACKTOTAL, DISCTOTAL and their older forms), with
	// mItemID 0: the item of the number the total belongs to.
	OSType mTotalOfItemID = 0;
};

// Splits the comment's bytes (length counted, not NUL-terminated) at the
// first "=". False, with outComment untouched, for a comment this program
// does not take: one without "=" or with an empty value.
bool sReadFLACComment(const UInt8* bytes, UInt32 length, SFLACComment& outComment);

// The channel mask of a WAVEFORMATEXTENSIBLE_CHANNEL_MASK comment, which flac
// and ffmpeg write for a layout outside FLAC's order ("0x0107": WAVE's mask
// bits, the channels in their order; 0 names no places). False for another
// comment, or a value that is not a hexadecimal number of 32 bits at most.
bool sReadFLACChannelMaskComment(const SFLACComment& comment, UInt32& outMask);
// The WAVEFORMATEXTENSIBLE_CHANNEL_MASK comment of a mask, its value in
// hexadecimal ("0x0" for channels whose places are not stated), as
// sReadFLACChannelMaskComment reads it.
std::pair<std::string, CString> sMakeFLACChannelMaskComment(UInt32 mask);

// The comments to write for the values that getValue gives for the family's
// items, in table order, without "ENCODER" (the encoder writes its own):
// every item whose text is not empty, track and disc numbers as their number
// and total fields. DATE and YEAR each carry their own item's text, so a
// reader that knows only one of them finds the year.
std::vector<std::pair<std::string, CString>> sGetFLACCommentsToWrite(const std::function<CString(OSType)>& getValue);
