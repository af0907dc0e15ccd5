// The Vorbis comment metadata family ('Vorb', "Vorbis Comment"): one text
// item per comment field that Ogg Vorbis files carry, in the order of
// registration:
//
//     'VoAl' ALBUM         'VoEn' ENCODER        'VoPe' PERFORMER
//     'VoAr' ARTIST        'VoGe' GENRE          'VoTi' TITLE
//     'VoCo' COMMENT       'VoIS' ISRC           'VoTr' TRACKNUMBER
//     'VoCn' CONTACT       'VoLi' LICENSE        'VoVe' VERSION
//     'VoCp' COPYRIGHT     'VoLo' LOCATION
//     'VoDa' DATE          'VoOr' ORGANIZATION
//     'VoDe' DESCRIPTION   'VoDi' DISCNUMBER
//
// A comment is "FIELD=value" in UTF-8; field names match in any letter case.
// Track and disc numbers keep their totals in the same item ("3/8"), read
// from and written to the fields of their own that the format has for them
// (TRACKNUMBER and TRACKTOTAL, VorbisCommentPositions.h). The family is
// registered when the Vorbis codec registers.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CMetadataRegistry;

// The family id, a tag family (kind mask kMetadataFamilyKindTag).
inline constexpr OSType kVorbisCommentMetadataFamilyID = sFourCharCode("Vorb");
// The encoder field, which the Vorbis encoder always writes itself.
inline constexpr OSType kVorbisCommentEncoderItemID = sFourCharCode("VoEn");

// One item of the family: its id, the comment's field name (upper case,
// ASCII) and the item's plain name.
struct SVorbisCommentField {
	OSType mItemID;
	const char* mFieldName;
	const char* mName;
};

// The family's eighteen items in registration order.
std::span<const SVorbisCommentField> getVorbisCommentFields();

// "Vorbis Comment".
CString getVorbisCommentMetadataFamilyName();
// The item's name ("Album"), or with qualified the name and " (Vorbis
// Comment)"; the empty text for an id that is not one of the family's.
CString getVorbisCommentMetadataItemName(OSType itemID, bool qualified);
// The item of a field name compared in upper case (non-literal, localized);
// null when no item has it.
const SVorbisCommentField* findVorbisCommentField(const CString& fieldName);

// The item of the number whose total a field of this name holds
// (TRACKTOTAL, DISCTOTAL and their older forms, any letter case); null for
// any other name.
const SVorbisCommentField* findVorbisCommentTotalField(const CString& fieldName);

// The comments to write for the values that getValue gives for the family's
// items, in table order, without "ENCODER" (the encoder writes its own):
// every item whose text is not empty, track and disc numbers as their number
// and total fields.
std::vector<std::pair<std::string, CString>> getVorbisCommentsToWrite(const std::function<CString(OSType)>& getValue);

// Adds the family and its items, in table order, to the registry.
void sRegisterVorbisCommentMetadataFamily(CMetadataRegistry& registry);
