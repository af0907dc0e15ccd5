// SMirroredRingBuffer: a byte ring for one producer thread and one consumer
// thread, without locks. Its memory is one region mapped twice, back to
// back, so that every readable or writable run of bytes is contiguous in
// memory, also across the wrap: the consumer can be handed a pointer straight
// into the ring and the producer can copy a whole block in one move.
//
//   base                      end (= base + size)
//   |<------- mapping 1 ------>|<------- mapping 2 ------>|
//   | a b c d e f g h i j k l  | a b c d e f g h i j k l  |   the same bytes
//             ^ read (position of the read count)
//   readable run: from read on, up to size bytes, may cross end
//
// When the system refuses the double mapping, the ring is a plain block of
// exactly the asked size, which works the same except that runs stop at its
// end.
//
// Each side moves only its own counter: the producer the count of bytes
// written, the consumer the count of bytes read. The counters only grow
// (until a clear); their difference is what the ring holds, and a counter
// modulo the size is its side's position. The producer publishes bytes by
// raising its counter after writing them, the consumer frees them by raising
// its own after using them, so each side sees the other's bytes complete.
// Clear and dispose need both sides idle.
//
// Misuse (consuming or producing more than there is) is reported on standard
// error and cut to what there is.
#pragma once

#include "PlatformDefinitions.h"

#include <atomic>

struct SMirroredRingBuffer {
	// The region is mapped twice: base + size + i shows the byte at base + i.
	bool mMirrored = false;
	UInt8* mBase = nullptr;
	// One past the first mapping: base + size.
	UInt8* mEnd = nullptr;
	// Mirrored: the asked size rounded up to a multiple of the page size;
	// otherwise the asked size.
	UInt32 mSize = 0;
	// Bytes read and written since creation or the last clear. Written only
	// by the consumer and the producer respectively.
	std::atomic<UInt64> mReadCount{0};
	std::atomic<UInt64> mWriteCount{0};
};

// A new, empty ring of at least byteCount bytes (at least 1); it never fails.
// mirror false makes the plain form at once. The caller owns the ring and
// frees it with MirroredRingBufferDispose.
SMirroredRingBuffer* MirroredRingBufferCreate(UInt32 byteCount, bool mirror = true);
void MirroredRingBufferDispose(SMirroredRingBuffer* ring);
// Empties the ring; its position goes back to the base.
void MirroredRingBufferClear(SMirroredRingBuffer* ring);

// Consumer: the readable bytes that follow one another in memory from the
// read position, and (when readPointer is not null) that position, or null
// when the ring is empty.
UInt32 MirroredRingBufferGetReadable(const SMirroredRingBuffer* ring, UInt8** readPointer);
// Consumer: frees byteCount bytes from the read position.
void MirroredRingBufferConsume(SMirroredRingBuffer* ring, UInt32 byteCount);
// Producer: the writable bytes that follow one another in memory from the
// write position, and (when writePointer is not null) that position.
UInt32 MirroredRingBufferGetWritable(const SMirroredRingBuffer* ring, UInt8** writePointer);
// Producer: publishes byteCount bytes written at the write position.
void MirroredRingBufferProduce(SMirroredRingBuffer* ring, UInt32 byteCount);
