// The chunks of AIFF and AIFF-C files that carry markers and loops: the one
// place of their layouts, and how they become markers and loops and back.
//
//     'MARK'  UInt16 marker count, then per marker:
//             UInt16 id, UInt32 position in sample frames, count byte n,
//             n bytes of Mac Roman name, a zero byte when n is even
//     'INST'  (20 bytes) base note, detune, low note, high note, low
//             velocity, high velocity (one byte each), SInt16 gain,
//             sustain loop, release loop; a loop is UInt16 play mode
//             (0 no looping, 1 forward, 2 forward/backward), UInt16 begin
//             marker id, UInt16 end marker id
//
// Numbers are big-endian. A loop lies between the positions of its two
// markers.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <vector>

class CLoop;
class CMarker;
class CMediaFileMetadata;

struct SAIFFMarker {
	UInt16 mID = 0;
	UInt32 mPosition = 0;
	CString mName;
};

// Play modes of 'INST' loops.
enum : UInt16 {
	kAIFFLoopPlayModeNoLooping = 0,
	kAIFFLoopPlayModeForward = 1,
	kAIFFLoopPlayModeForwardBackward = 2,
};

struct SAIFFLoop {
	UInt16 mPlayMode = kAIFFLoopPlayModeNoLooping;
	UInt16 mBeginMarkerID = 0;
	UInt16 mEndMarkerID = 0;
};

// What the program reads and writes of 'INST': its two loops (the notes,
// velocities and gain are written 0 and not read).
struct SAIFFInstrument {
	SAIFFLoop mSustainLoop;
	SAIFFLoop mReleaseLoop;
};

constexpr UInt32 kAIFFInstrumentChunkBodySize = 20;
// Names are written with at most this many characters before "...".
constexpr UInt32 kAIFFMarkerNameMaxLength = 252;

// Appends the markers of a 'MARK' body in file order: at most its count, and
// only records that lie whole within the body (a name running past it ends
// the walk).
void sReadAIFFMarkerChunkBody(const CData& body, std::vector<SAIFFMarker>& markers);
// The loops of an 'INST' body. False for a body shorter than 20 bytes.
bool sReadAIFFInstrumentChunkBody(const CData& body, SAIFFInstrument& instrument);

// Adds a CMarker per marker and, with an instrument, a CLoop per loop that
// loops ("Sustain Loop", "Release Loop"): it spans from the position of the
// first marker with its begin id to that of the first with its end id (a
// missing marker counts as 0); a loop ending before it begins is dropped.
// Times are in samples at the sample rate.
void sAddAIFFMarkersAndLoops(const std::vector<SAIFFMarker>& markers, const SAIFFInstrument* instrument,
                             Float32 sampleRate, CMediaFileMetadata& metadata);

// The markers and the instrument to write for a file of the sample rate:
// the markers in order (ids 1, 2, ...), and, when there is a loop, the first
// two loops as sustain and release loop. A loop begins and ends at the first
// marker at its start and end time (compared in seconds); a marker named
// after the loop with " Begin" or " End" is appended where there is none.
// Positions are sample frames at the rate. False for outHasInstrument when
// there is no loop.
void sMakeAIFFMarkersAndLoops(const TPtrArray<CMarker*>& markers, const TPtrArray<CLoop*>& loops, Float32 sampleRate,
                              std::vector<SAIFFMarker>& outMarkers, SAIFFInstrument& outInstrument,
                              bool& outHasInstrument);

// The 'MARK' body: at most 65535 markers; a name of 252 characters or more is
// cut to 252 followed by "...", in Mac Roman.
CData sMakeAIFFMarkerChunkBody(const std::vector<SAIFFMarker>& markers);
CData sMakeAIFFInstrumentChunkBody(const SAIFFInstrument& instrument);
