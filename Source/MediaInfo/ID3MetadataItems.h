// The 'ID3 ' metadata family: one item per supported ID3v2 frame (76 items,
// each named by its four-character frame id), registered with the shared
// application metadata registry. The tag readers and writers store and fetch
// values under the same ids.
#pragma once

#include "PlatformDefinitions.h"

// 'ID3 ': the family id, a tag family (kind mask kMetadataFamilyKindTag).
inline constexpr OSType kID3MetadataFamilyID = sFourCharCode("ID3 ");

// Adds the family and a prototype of each of its items to the shared
// application metadata registry. Called once at start-up; later calls do
// nothing.
void sRegisterID3MetadataItems();
