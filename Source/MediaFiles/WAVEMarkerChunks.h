// The chunks of WAVE files that carry markers, regions and loops: the one
// place of their layouts.
//
//     'cue '  UInt32 count, then points of 24 bytes:
//             dwName, dwPosition, fccChunk, dwChunkStart, dwBlockStart,
//             dwSampleOffset
//     'LIST' of type 'adtl', subchunks (id, UInt32 length, body, pad byte):
//             'labl'  dwName, NUL-terminated text
//             'ltxt'  dwName, dwSampleLength, dwPurpose, wCountry, wLanguage,
//                     wDialect, wCodePage, NUL-terminated text
//     'smpl'  nine UInt32 (manufacturer, product, sample period, MIDI unity
//             note, MIDI pitch fraction, SMPTE format, SMPTE offset, loop
//             count, sampler data), then loops of 24 bytes:
//             dwIdentifier, dwType, dwStart, dwEnd, dwFraction, dwPlayCount
//
// Numbers are little-endian; a cue point and its labels are matched by their
// names exactly as stored.
//
// The writer stores markers as cue points named by their 1-based index
// written big-endian (00 00 00 01 for the first), in the chunk "data", each
// with a 'labl' of its name in UTF-8; loops as 'smpl' loops identified by
// their 1-based index. Times are sample frames at the written rate, cut to
// what 32 bits hold.
//
// A cue point becomes, in this order of preference: a region, from the first
// 'ltxt' of its name with purpose 'rgn ' (one at offset 0 that spans the
// whole track is passed over: it describes the file, not a region); a marker,
// from the first 'ltxt' of its name with another purpose; a marker, from the
// first 'labl' of its name; else nothing.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <vector>

class CLoop;
class CMarker;
class CMediaFileMetadata;

struct SWAVECuePoint {
	UInt32 mName = 0;
	UInt32 mSampleOffset = 0;
};

// A 'labl' or 'ltxt' subchunk.
struct SWAVELabel {
	OSType mKind = 0;
	UInt32 mName = 0;
	// 'ltxt' only.
	UInt32 mSampleLength = 0;
	OSType mPurpose = 0;
	CString mText;
};

// The points of a 'cue ' body: its count, limited to the whole points the
// body holds. Nothing for a body too short for the count.
void sReadWAVECueChunkBody(const CData& body, std::vector<SWAVECuePoint>& points);

// Appends the 'labl' and 'ltxt' subchunks of an 'adtl' list body (after the
// list type), in file order. A subchunk that runs past the body ends the
// walk; other subchunks are stepped over.
void sReadWAVEAssociatedDataListBody(const CData& body, std::vector<SWAVELabel>& labels);

// The markers and regions of the cue points, in point order, at the sample
// rate; trackLength is the track's duration in samples.
void sAddWAVECueMarkersAndRegions(const std::vector<SWAVECuePoint>& points, const std::vector<SWAVELabel>& labels,
                                  UInt64 trackLength, Float32 sampleRate, CMediaFileMetadata& metadata);

// Appends the loops of a 'smpl' body at the sample rate, at most its loop
// count and as many as the body holds whole. A loop whose end lies before its
// start is dropped. Nothing for a body shorter than the nine fields.
void sReadWAVESamplerChunkBody(const CData& body, Float32 sampleRate, CMediaFileMetadata& metadata);

// 'cue ': the count, then a point per marker in order.
CData sMakeWAVECueChunkBody(const TPtrArray<CMarker*>& markers, Float32 sampleRate);
// The body of the 'LIST' of type 'adtl', the list type first: a 'labl' per
// marker, named as its cue point, with the marker's name, a NUL and a pad byte
// when the subchunk's length is odd.
CData sMakeWAVEAssociatedDataListBody(const TPtrArray<CMarker*>& markers);
// 'smpl': nine fields of 0 except the loop count, then a loop record per loop
// (type 0 forward, 1 alternating, 2 backward; start and end = start +
// duration).
CData sMakeWAVESamplerChunkBody(const TPtrArray<CLoop*>& loops, Float32 sampleRate);
