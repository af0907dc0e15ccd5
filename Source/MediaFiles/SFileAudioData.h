// The audio of a container that keeps it as one run of bytes in the file (the
// 'data' chunk of WAVE, the 'SSND' chunk of AIFF): where the run starts, how
// long it is, the codec's configuration, and a codec's decode callbacks over
// the run. Writers count the bytes their encoder appends in the same record.
#pragma once

#include "CAudioCodec.h"
#include "CData.h"
#include "CFileX.h"
#include "PlatformDefinitions.h"

#include <limits>

struct SFileAudioData {
	CFileX* mFile = nullptr;
	UInt64 mDataStart = 0;
	// While reading the bytes of the run, while writing those written.
	UInt64 mDataLength = 0;
	// The decoder's configuration (a format chunk's body, a magic cookie).
	CData mMagicCookie;
	// The most bytes the writer's container can count in the run (a 32-bit
	// chunk length, say); audio that would pass it is refused before any of it
	// is written, so the file never claims less than it holds.
	UInt64 mMaximumDataLength = std::numeric_limits<UInt64>::max();

	// Callbacks whose user data is this record: the size is the run's
	// length, positions count from its start and end at its end, and reads
	// stop at its end with CAudioCodec::kEndOfDataError.
	SAudioCodecDecodeCallbacks makeDecodeCallbacks();

	// Callbacks whose user data is this record: the encoder's bytes are
	// appended to the file where it stands, and the data length counts them.
	SAudioCodecEncodeCallbacks makeEncodeCallbacks();
};
