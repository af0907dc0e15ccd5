// ID3v1 tags: the fixed 128-byte block at the very end of an MP3 file, read
// into values of the 'ID3 ' metadata family and built from them. The MP3
// reader reads it before the ID3v2 tag, whose values then replace these.
//
//     offset  size  field                     item
//     0       3     "TAG"
//     3       30    title                     TIT2
//     33      30    artist                    TPE1
//     63      30    album                     TALB
//     93      4     year, decimal digits      TYER
//     97      30    comment (version 1.0)     COMM
//     97      28    comment (version 1.1)     COMM
//     125     1     0 in version 1.1
//     126     1     track (version 1.1)       TRCK
//     127     1     genre number, 255 none    TCON
//
// A tag is version 1.1 when byte 125 is 0 and byte 126 is not: only then is
// byte 126 a track number. Text fields end at their first zero byte; they are
// UTF-8 when they are valid UTF-8, else ISO-8859-1 (as most writers wrote
// them).
#pragma once

#include "CData.h"
#include "CMetadataValueStorage.h"
#include "ID3v2Tag.h"

// The 128 bytes at the region's end when they start with "TAG"; empty data
// when the region is shorter, a callback fails or there is no tag.
CData getID3v1TagData(CID3RegionGetSizeProc getSize, CID3RegionSetPosProc setPos, CID3RegionReadProc read,
                      void* userData);

// Stores the tag's values: TIT2, TPE1 and TALB always (empty when their
// fields are), TYER when not 0, COMM (language "eng", description
// kID3v1CommentDescription) when the comment is not blank, TRCK as decimal
// text when there is a track, TCON as "(N)" when the genre byte is not 255.
// Data shorter than 128 bytes gives nothing.
void readID3v1TagData(const CData& tagData, CMetadataValueStorage& storage);

// A 128-byte tag of the provider's TIT2, TPE1, TALB, TYER, COMM (its text),
// TRCK and TCON. Texts are written in ISO-8859-1, the only text version 1
// readers know: one byte per character, "?" for a character it cannot hold.
// The comment takes up to 29 bytes; with a track number (1 to 255: a version
// 1.1 tag) it keeps to 28 so that byte 125 stays 0. Other track numbers write
// none. The genre is N for a text "(N)" (N from 0 to 254), else the number of
// the genre that the text names, else 255.
CData makeID3v1TagData(const CMetadataValueProvider& provider);
