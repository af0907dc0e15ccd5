// The 'CHAN' chunk of AIFF and AIFF-C files: the one place of its layout and
// of the table between channel layouts and channel configuration words.
//
//     offset  size  field
//     0       4     layout tag: N × 65536 + channel count, or 0 for a
//                   description list, or 65536 for a bitmap
//     4       4     channel bitmap
//     8       4     description count n
//     12      20×n  descriptions: UInt32 label, UInt32 flags, three Float32
//                   coordinates
//
// Numbers are big-endian. A tag layout is written with a count of 0 and 20
// zero bytes after the header (32 bytes in all); a description list with its
// descriptions, labels in channel order and the other fields 0.
//
// Readers take the 12-byte header alone as a tag layout too, as other
// writers leave out the empty description. Reading gives the configuration
// word of a tag in the table (and of the
// tags 102, 132, 118 and 139, which share a word with another tag; 147,
// channels in order, and 65535, unknown, give the plain count, which states
// no places), or of a
// description list whose labels are exactly one of the table's three lists.
// A bitmap (its bits are WAVE's mask bits, the channels in their order) and
// a description list of other labels give the roles of their channels, with
// the word of a named layout of those roles in that order, else the count.
// Other layouts give no word.
#pragma once

#include "CData.h"
#include "ChannelRoles.h"
#include "PlatformDefinitions.h"

// The least body a reader takes: the header.
constexpr UInt32 kAIFFChannelLayoutChunkMinimumBodySize = 12;
// The size written for a tag layout.
constexpr UInt32 kAIFFChannelLayoutChunkTagBodySize = 32;

// The configuration word of the layout; 0 when it has none, the body is
// shorter than its header or its description count does not fit the body.
// outRoles (may be null) gets the roles of a bitmap or of labels, where they
// are read.
UInt16 sReadAIFFChannelLayoutChunkBody(const CData& body, SChannelRoles* outRoles = nullptr);

// Whether the configuration word has a layout in the table.
bool sHasAIFFChannelLayout(UInt16 channels);
// The body of the word's layout; empty data when it has none.
CData sMakeAIFFChannelLayoutChunkBody(UInt16 channels);
// The body of a channel bitmap layout: the channels at the places of the
// mask's bits, in their order.
CData sMakeAIFFChannelBitmapChunkBody(UInt32 channelMask);
