// Lengths in chunk-structured files (RIFF and IFF): every chunk length, the
// RIFF or FORM length included, is an unsigned 32-bit field. A writer checks
// with these before it writes, so that a file it cannot describe is refused
// instead of being written with lengths that wrapped.
#pragma once

#include "PlatformDefinitions.h"

#include <limits>

// The largest length a chunk header can hold.
constexpr UInt64 kMaximumChunkLength = std::numeric_limits<UInt32>::max();

// Whether a chunk body of length bytes can take addedByteCount bytes more and
// still be counted by its header.
constexpr bool sChunkLengthCanGrow(UInt64 length, UInt64 addedByteCount) {
	return (length <= kMaximumChunkLength) && (addedByteCount <= (kMaximumChunkLength - length));
}

// Whether a finished file of fileByteCount bytes, whose outer chunk header
// takes headerByteCount of them, can be described by its outer length.
constexpr bool sOuterChunkLengthFits(UInt64 fileByteCount, UInt64 headerByteCount) {
	return (fileByteCount >= headerByteCount) && ((fileByteCount - headerByteCount) <= kMaximumChunkLength);
}
