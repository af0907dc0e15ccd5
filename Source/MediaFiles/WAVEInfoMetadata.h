// The WAVE INFO metadata family: the texts of the RIFF "LIST" chunk of type
// "INFO", one item per text, and the chunk itself, read and written side by
// side.
//
//     "LIST", UInt32 length, "INFO", then subchunks:
//         id (the item id), UInt32 length, the text's bytes, a zero pad byte
//         when the length is odd
//
// Lengths are little-endian. A text is written as UTF-8 with its NUL counted
// in the length; it is read up to its first NUL, as UTF-8, or as ISO Latin-1
// when it is not valid UTF-8 (older writers use their code page).
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CMetadataRegistry;
class CMetadataValueProvider;
class CMetadataValueStorage;

// 'INFO': the family id (also the list type), a tag family (kind mask
// kMetadataFamilyKindTag).
inline constexpr OSType kWAVEInfoMetadataFamilyID = sFourCharCode("INFO");

// "WAVE Info".
CString getWAVEInfoMetadataFamilyName();
// The item's name ("Artist"), or with qualified the name and " (WAVE Info)";
// the empty text for an id that is not one of the family's 24.
CString getWAVEInfoMetadataItemName(OSType itemID, bool qualified);
// Whether the id is one of the family's 24 items.
bool isWAVEInfoMetadataItem(OSType itemID);

// Adds the family and its items, in the order of the table, to the registry.
void sRegisterWAVEInfoMetadataFamily(CMetadataRegistry& registry);

// Stores every text of the family's items found in the body of a "LIST"
// chunk (the list type "INFO", which is not checked, then the subchunks), the
// empty ones too; other subchunks are stepped over. A subchunk that runs past
// the body ends the walk.
void sReadWAVEInfoListChunkBody(CMetadataValueStorage& storage, const CData& listBody);

// The whole chunk ("LIST", length, "INFO", a subchunk per non-empty text of
// the family's items in the order the registry lists them). With no text it
// is "LIST", 4, "INFO".
CData sMakeWAVEInfoListChunk(const CMetadataValueProvider& metadata, const CMetadataRegistry& registry);
