// The FLAC comment metadata family: the fields of the Vorbis comment block of
// FLAC streams (native and in Ogg) that this program knows, one item per
// field, and how one comment maps to an item.
//
// A comment is "NAME=value" in UTF-8 (the format says so; texts that are not
// valid UTF-8 are read as ISO Latin-1, as older taggers wrote their code
// page). The name is matched whatever its letter case; the value is
// everything after the first "=", so a value may itself hold "=".
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <span>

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

// The family's twenty fields in registration order (also the order in which
// they are written).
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
};

// Splits the comment's bytes (length counted, not NUL-terminated) at the
// first "=". False, with outComment untouched, for a comment this program
// does not take: one without "=" or with an empty value.
bool sReadFLACComment(const UInt8* bytes, UInt32 length, SFLACComment& outComment);
