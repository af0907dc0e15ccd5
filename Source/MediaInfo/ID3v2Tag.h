// ID3v2 tags: found at the start of a byte region (an MP3 file, the body of
// an AIFF or WAVE ID3 chunk), read into values of the 'ID3 ' metadata family,
// and built from them.
//
// Versions 2.2, 2.3 and 2.4 are read; 2.2 and 2.3 are written.
//
// The recording time of version 2.4 (TDRC, "2011-05-03") has no item in the
// family, whose versions 2.2 and 2.3 have the year (TYER) instead: its year
// is stored as TYER, and its whole text under kID3RecordingTimeItemID, from
// which the date fields of the other families take the full date.
//
//     Tag header (10 bytes)                  Frame header
//     "ID3"              3                   2.2: id 3, size 3 (big-endian)
//     major version      1 (2, 3, 4)         2.3: id 4, size 4 (big-endian), flags 2
//     revision           1                   2.4: id 4, size 4 (7 bits a byte), flags 2
//     flags              1
//     size after header  4 (7 bits a byte)
//
// Reading copes with what writers put into a tag: the extended header is
// skipped, unsynchronisation undone (over the whole tag in 2.2 and 2.3, per
// frame in 2.4), compressed and encrypted frames skipped, the group byte and
// the 2.4 data length indicator stepped over. Picture frames are not loaded: a
// picture whose bytes lie in the file as they are is kept as a reference to
// them (CID3TagAttachedPictureMetadataItem).
//
// A written tag has no extended header, padding, footer or unsynchronisation,
// and names this program and its version as its encoder (TENC).
#pragma once

#include "CData.h"
#include "CMetadataValueStorage.h"
#include "PlatformDefinitions.h"

// Access to the byte region that holds a tag, for the tag readers (ID3v2 at
// its start, ID3v1 at its end). Each callback gets the caller's user data
// first. An error value of 0 is success.
//     getSize: the region's length in bytes.
//     setPos:  moves to offset from the region's start (mode 0), from the
//              current position (mode 1) or offset bytes before its end
//              (mode 2).
//     read:    reads count bytes at the position and moves past them; 0 only
//              when all count bytes were read.
using CID3RegionGetSizeProc = UInt64 (*)(void* userData);
using CID3RegionSetPosProc = UInt64 (*)(void* userData, UInt32 mode, SInt64 offset);
using CID3RegionReadProc = UInt64 (*)(void* userData, void* buffer, UInt64 count);

enum : UInt32 {
	kID3RegionPositionFromStart = 0,
	kID3RegionPositionFromCurrent = 1,
	kID3RegionPositionBeforeEnd = 2,
};

// The whole ID3v2 tag at the region's start, header included; empty data when
// the region holds no complete tag (shorter than 10 bytes, no "ID3", a size
// beyond the region, a failing callback). The version is not checked. When the
// region holds at least 10 bytes and the callbacks succeed, the position is
// afterwards at the end of the returned tag, or at the region's start when
// there is none (the MPEG frame scanner skips a leading tag this way).
CData getID3v2TagData(CID3RegionGetSizeProc getSize, CID3RegionSetPosProc setPos, CID3RegionReadProc read,
                      void* userData);

// The whole text of a version 2.4 recording time (TDRC), a text item kept
// beside the year; no tag this program writes holds it.
inline constexpr OSType kID3RecordingTimeItemID = sFourCharCode("TDRC");

// Stores the values of the tag's frames in the storage. tagPosition is the
// file position of the tag's first byte, from which picture references are
// made. Never fails: an unusable tag or frame gives fewer values; unknown,
// compressed and encrypted frames are logged and skipped. Of several frames
// with one id the last wins, except COMM, where the first ordinary comment
// wins over comments whose description begins with "iTun" and over the
// comment of an ID3v1 tag.
void readID3v2TagData(const CData& tagData, CMetadataValueStorage& storage, UInt64 tagPosition);

// Stores the value of one frame: its four-character id (2.2 ids already
// mapped), its layout (kID3TagVersion2_2 to 2_4), its body, and the file
// position of the body's first byte.
void sReadID3v2Tag(OSType frameID, UInt32 id3TagVersion, const CData& frameBody, CMetadataValueStorage& storage,
                   UInt64 bodyPosition);

// A whole version 2.2 or 2.3 tag of the provider's 'ID3 ' values, with a
// TENC frame of this program's name and version (the provider's TENC is never
// written). Frames that the version cannot hold are left out: 2.2 has no form
// for COMR, ENCR, GRID, OWNE, POSS, PRIV, TFLT, TOWN, TRSN, TRSO, USER, WORS
// and WPAY, and a frame too long for the size fields is logged and dropped.
CData makeID3v2_2TagData(const CMetadataValueProvider& provider);
CData makeID3v2_3TagData(const CMetadataValueProvider& provider);

// The body of one frame of the provider's value for a tag of id3TagVersion
// (kID3TagVersion2_2 or 2_3); empty when the frame is not to be written (no
// value, an empty text, an unknown id, which is logged). Comment, lyrics and
// user-defined text and URL bodies in UTF-8 or UTF-16 without a byte-order
// mark, which these versions lack, are written again in ISO-8859-1 or UTF-16
// with a mark.
CData sAddID3v2Tag(OSType frameID, const CMetadataValueProvider& provider, UInt32 id3TagVersion);
