/*
 * Implements the ring operations on the two counters of SMirroredRingBuffer. Each call loads its
 * own side's counter relaxed, because only that side writes it, and the other side's counter with
 * acquire. It publishes its own counter with release, so a side that sees a raised counter also
 * sees the bytes written or freed before it.
 */
#include "SMirroredRingBuffer.h"

#include <cstdio>

void MirroredRingBufferClear(SMirroredRingBuffer* ring) {
	ring->mReadCount.store(0);
	ring->mWriteCount.store(0);
}

// Example, plain ring of 1000 bytes: read count 900 and write count 1200 give 300 readable at base
// + 900, cut to the 100 before the end; mirrored, all 300 are handed out and run on into the
// second mapping.
UInt32 MirroredRingBufferGetReadable(const SMirroredRingBuffer* ring, UInt8** readPointer) {
	UInt64 readCount = ring->mReadCount.load(std::memory_order_relaxed);
	UInt64 readable = ring->mWriteCount.load(std::memory_order_acquire) - readCount;
	UInt8* position = ring->mBase + (readCount % ring->mSize);
	if (!ring->mMirrored && (readable > UInt64(ring->mEnd - position)))
		readable = UInt64(ring->mEnd - position);
	if (readPointer != nullptr)
		*readPointer = (readable > 0) ? position : nullptr;
	return UInt32(readable);
}

void MirroredRingBufferConsume(SMirroredRingBuffer* ring, UInt32 byteCount) {
	UInt64 readCount = ring->mReadCount.load(std::memory_order_relaxed);
	UInt64 readable = ring->mWriteCount.load(std::memory_order_acquire) - readCount;
	if (byteCount > readable) {
		std::fprintf(stderr, "Mirrored Ring Buffer - consuming %u bytes of %llu readable\n", byteCount,
		             (unsigned long long)readable);
		byteCount = UInt32(readable);
	}
	ring->mReadCount.store(readCount + byteCount, std::memory_order_release);
}

UInt32 MirroredRingBufferGetWritable(const SMirroredRingBuffer* ring, UInt8** writePointer) {
	UInt64 writeCount = ring->mWriteCount.load(std::memory_order_relaxed);
	// The bytes held never exceed the size, so this stays within 0..size; e.g. size 1000, write
	// count 1200 and read count 900 leave 700 writable at base + 200, all before the end.
	UInt64 writable = ring->mSize - (writeCount - ring->mReadCount.load(std::memory_order_acquire));
	UInt8* position = ring->mBase + (writeCount % ring->mSize);
	if (!ring->mMirrored && (writable > UInt64(ring->mEnd - position)))
		writable = UInt64(ring->mEnd - position);
	if (writePointer != nullptr)
		*writePointer = position;
	return UInt32(writable);
}

void MirroredRingBufferProduce(SMirroredRingBuffer* ring, UInt32 byteCount) {
	UInt64 writeCount = ring->mWriteCount.load(std::memory_order_relaxed);
	UInt64 writable = ring->mSize - (writeCount - ring->mReadCount.load(std::memory_order_acquire));
	if (byteCount > writable) {
		std::fprintf(stderr, "Mirrored Ring Buffer - producing %u bytes of %llu writable\n", byteCount,
		             (unsigned long long)writable);
		byteCount = UInt32(writable);
	}
	ring->mWriteCount.store(writeCount + byteCount, std::memory_order_release);
}
