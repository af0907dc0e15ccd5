// SMediaReadRequest: where a read of a track's audio starts. Media files hand
// it to their codecs, and the processing units to media files.
#pragma once

#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

struct SMediaReadRequest {
	enum : UInt32 {
		// Read starting at mPosition.
		kModeFromPosition = 0,
		// Read on from where the previous read ended; mPosition is not read.
		kModeNext = 1,
	};

	UInt32 mMode = kModeNext;
	// Read only in kModeFromPosition; not owned.
	const CTimeInfo* mPosition = &CTimeInfo::kZero;
};

// The request of every sequential read.
inline constexpr SMediaReadRequest kMediaReadRequestNext{SMediaReadRequest::kModeNext, &CTimeInfo::kZero};
