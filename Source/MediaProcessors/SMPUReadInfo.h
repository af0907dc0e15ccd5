// SMPUReadRequest and SMPUReadInfo: the request and the result of every pull
// read through a pipeline of processing units.
//
// The request is the media files' own read request, handed upstream unchanged
// until the unit that reads a medium (or keeps its own read position)
// interprets it: kModeFromPosition delivers data starting at *mPosition (a
// seek), kModeNext continues after the data delivered last. Callees never
// change it.
#pragma once

#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "SMediaReadRequest.h"

using SMPUReadRequest = SMediaReadRequest;

// The request of every ordinary read: continue, position the shared zero time.
inline constexpr SMPUReadRequest kMPUReadContinue = kMediaReadRequestNext;

// Filled by the callee, allocated by the caller.
struct SMPUReadInfo {
	// The amount of source media that the read consumed: a reader sets the
	// frames it delivered at its output sample rate; a unit that pulls its
	// source several times for one delivery adds the durations; the other
	// units hand the caller's record through to their source.
	CTimeInfo mDuration{0.0f};
	// 0 when made; carried through by the units that copy the record.
	UInt64 mExtra = 0;
};
