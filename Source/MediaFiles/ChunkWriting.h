// What the writers of chunk-structured files (RIFF and IFF: WAVE, AIFF) and
// of their production data share: writing a chunk, patching a length once
// the data is written, and choosing the text an annotation is written from.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CFileX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <initializer_list>

class CMetadataValueProvider;

// A chunk at the file's position: header (id, 32-bit length in the byte
// order), body and a zero pad byte after an odd body. An error value.
UInt64 sWriteFileChunk(CFileX& file, CByteCursor::ByteOrder byteOrder, OSType chunkID, const CData& body);

// Writes the value at the offset in the byte order. An error value.
UInt64 sPatchFileUInt32(CFileX& file, CByteCursor::ByteOrder byteOrder, UInt64 offset, UInt32 value);

// The first text of the items that is not empty.
CString sFirstText(const CMetadataValueProvider& metadata, std::initializer_list<OSType> itemIDs);
