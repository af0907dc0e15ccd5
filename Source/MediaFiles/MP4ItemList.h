// MP4ItemList: the tags of MPEG-4 files, the item atoms of moov/udta/meta/ilst,
// read into the 'MP4 ' family's items and written from them.
//
//     ilst
//       <item type>            ©nam (the byte 0xA9 and "nam"), 'trkn', ...
//         data                 0 version, 1 24-bit data type, 4 locale,
//                              8 the payload (CMetadataAtomContainer)
//
// Payloads: text (type 1, UTF-8), bytes (type 0), a flag (type 21, one byte,
// 1 for "Yes"), number pairs ('trkn': UInt16 0, number, total, 0; 'disk' the
// same, written without the last UInt16), a genre number ('gnre', type 0,
// UInt16 ID3v1 genre + 1), a picture (type 13 JPEG or 14 PNG).
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <span>

class CAtomContainer;
class CFileX;
class CMetadataAtomContainer;
class CMetadataValueProvider;
class CMetadataValueStorage;

// The item atom types parsed as containers under 'ilst': the read ones and
// a few that are known but not kept ('rtng', 'stik', 'tves', 'tmpo', '----').
std::span<const OSType> sGetMP4ItemAtomTypes();

// Stores the values of the item atoms of an 'ilst' read from the file (the
// file the atom tree was read from) in the storage, in item order: a later
// item replaces what an earlier one stored for the same item. Pictures are
// not loaded: the cover art becomes a reference to its bytes in the file
// (CMP4CoverArtMetadataItem). Items it cannot use are skipped, those of a
// known type with a data type or size it does not take logged ("MP4 Media
// File - Don't know what to do with metadata ..."); reading never fails.
void sReadMP4ItemList(CAtomContainer& itemList, CFileX& file, CMetadataValueStorage& storage);

// Adds the items of the family's values in the metadata, in the fixed order
// of the format, to the 'ilst' being built. Empty texts are left out; the
// encoder item (©too) always holds this program's name and version. Track
// and disc numbers, in any form the families give them ("3/8", "3 of 8",
// "3"), become the number pairs 'trkn' and 'disk'; only a track that is no
// number ("A1") is written as the text item ©trk instead.
void sAddMP4Items(CMetadataAtomContainer& itemList, const CMetadataValueProvider& metadata);
