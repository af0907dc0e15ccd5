#include "AudioRingBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The largest ring per buffer: far beyond any read-ahead time.
constexpr UInt64 kMaximumRingByteCount = UInt64(1) << 30;

bool sCheckBufferCount(const AudioRingBuffer* ring, const Platform::AudioBufferList& bufferList) {
	if (bufferList.getCount() == ring->mBuffersCount)
		return true;
	std::fprintf(stderr, "AudioRingBuffer bufferList->mNumberBuffers %lu != info->mBuffersCount %lu\n",
	             (unsigned long)bufferList.getCount(), (unsigned long)ring->mBuffersCount);
	return false;
}

// All readable bytes of the ring, contiguous or not (consumer side).
UInt64 sReadableByteCount(const SMirroredRingBuffer* ring) {
	return ring->mWriteCount.load(std::memory_order_acquire) - ring->mReadCount.load(std::memory_order_relaxed);
}

// All writable bytes of the ring, contiguous or not (producer side).
UInt64 sWritableByteCount(const SMirroredRingBuffer* ring) {
	return ring->mSize -
	       (ring->mWriteCount.load(std::memory_order_relaxed) - ring->mReadCount.load(std::memory_order_acquire));
}

// Copies byteCount readable bytes from the read position; a plain ring's
// bytes may continue at its base.
void sCopyReadable(const SMirroredRingBuffer* ring, UInt8* destination, UInt32 byteCount) {
	UInt32 position = UInt32(ring->mReadCount.load(std::memory_order_relaxed) % ring->mSize);
	UInt32 first = std::min(byteCount, ring->mSize - position);
	std::memcpy(destination, ring->mBase + position, first);
	if (first < byteCount)
		std::memcpy(destination + first, ring->mBase, byteCount - first);
}

// The flag byte of the frame at index frames after the ring's read (or
// write) count; flags are read and written byte by byte, so a plain flags
// ring needs no contiguous runs.
UInt8& sFlagByte(SMirroredRingBuffer* flagsRing, UInt64 count, UInt32 index) {
	return flagsRing->mBase[(count + index) % flagsRing->mSize];
}

} // namespace

AudioRingBuffer* AudioRingBufferCreate(const Platform::AudioStreamDescription& format, UInt32 scratchByteCount,
                                       Float32 seconds, bool mirror) {
	auto* ring = new AudioRingBuffer;
	ring->mASBD = format;
	bool nonInterleaved = (format.mFormatFlags & Platform::AudioFormatFlags::kNonInterleaved) != 0;
	ring->mBuffersCount = nonInterleaved ? format.mChannelsPerFrame : 1;
	UInt32 bytesPerFrame = format.mBytesPerFrame;

	// channels × bits × frames / 8 bytes in all, shared out over the buffers.
	Float64 frames = Float64(seconds) * format.mSampleRate;
	Float64 bytes = Float64(format.mChannelsPerFrame) * (Float64(format.mBitsPerChannel) * frames * 0.125);
	if (!(bytes > 0.0))
		bytes = 0.0;
	UInt64 ringByteCount = UInt64(std::min(bytes, Float64(kMaximumRingByteCount)));
	if (ring->mBuffersCount > 0)
		ringByteCount /= ring->mBuffersCount;
	long pageSize = sysconf(_SC_PAGESIZE);
	UInt64 page = (pageSize > 0) ? UInt64(pageSize) : 4096;
	ringByteCount = std::max<UInt64>(((ringByteCount + page - 1) / page) * page, page);
	// Whole frames, so that a plain ring's runs never end inside a frame.
	if ((bytesPerFrame > 0) && (ringByteCount >= bytesPerFrame))
		ringByteCount -= ringByteCount % bytesPerFrame;

	ring->mBuffers.resize(std::max<UInt32>(ring->mBuffersCount, 1));
	for (SAudioRingBufferBuffer& buffer : ring->mBuffers) {
		buffer.mScratchSize = scratchByteCount;
		buffer.mScratch.reset(new UInt8[std::max<UInt32>(scratchByteCount, 1)]());
		buffer.mRing = MirroredRingBufferCreate(UInt32(ringByteCount), mirror);
	}
	UInt32 flagCount = (bytesPerFrame > 0) ? ring->mBuffers[0].mRing->mSize / bytesPerFrame : 1;
	ring->mFlagsRing = MirroredRingBufferCreate(flagCount, mirror);
	return ring;
}

void AudioRingBufferDispose(AudioRingBuffer* ring) {
	if (ring == nullptr)
		return;
	for (SAudioRingBufferBuffer& buffer : ring->mBuffers)
		MirroredRingBufferDispose(buffer.mRing);
	MirroredRingBufferDispose(ring->mFlagsRing);
	delete ring;
}

void AudioRingBufferReset(AudioRingBuffer* ring) {
	for (SAudioRingBufferBuffer& buffer : ring->mBuffers) {
		MirroredRingBufferClear(buffer.mRing);
		buffer.mHandedOut = 0;
	}
	MirroredRingBufferClear(ring->mFlagsRing);
	ring->mEndSeen.store(false);
}

void AudioRingBufferGetWriteSpace(AudioRingBuffer* ring, Platform::AudioBufferList& bufferList, UInt32* frameCount) {
	if (!sCheckBufferCount(ring, bufferList))
		return;
	UInt32 bytesPerFrame = ring->mASBD.mBytesPerFrame;
	if ((ring->mBuffersCount == 0) || (bytesPerFrame == 0)) {
		*frameCount = 0;
		return;
	}
	// The flags ring always has room for what the data rings hold; the
	// bound only keeps the two in step should it not.
	UInt64 smallest = sWritableByteCount(ring->mFlagsRing) * bytesPerFrame;
	for (UInt32 i = 0; i < ring->mBuffersCount; i++) {
		UInt8* writePointer = nullptr;
		UInt32 writable = MirroredRingBufferGetWritable(ring->mBuffers[i].mRing, &writePointer);
		bufferList.mBuffers[i].mData = writePointer;
		smallest = std::min<UInt64>(smallest, writable);
	}
	for (Platform::AudioBuffer& buffer : bufferList.mBuffers)
		buffer.mByteSize = UInt32(smallest);
	*frameCount = UInt32(smallest / bytesPerFrame);
}

void AudioRingBufferWrite(AudioRingBuffer* ring, const Platform::AudioBufferList& bufferList, UInt32 frameCount,
                          const SAudioRingBufferFlag* flags, UInt32 flagCount) {
	if (!sCheckBufferCount(ring, bufferList))
		return;
	UInt32 bytesPerFrame = ring->mASBD.mBytesPerFrame;
	if ((ring->mBuffersCount == 0) || (bytesPerFrame == 0))
		return;
	UInt32 framesInBuffer = bufferList.mBuffers[0].mByteSize / bytesPerFrame;
	if (frameCount != framesInBuffer) {
		std::fprintf(stderr,
		             "AudioRingBuffer frameCount %lu != (bufferList->mBuffers[0].mDataByteSize / "
		             "info->mASBD.mBytesPerFrame) %lu\n",
		             (unsigned long)frameCount, (unsigned long)framesInBuffer);
		return;
	}
	if (frameCount > sWritableByteCount(ring->mFlagsRing)) {
		std::fprintf(stderr, "AudioRingBuffer frameCount %lu exceeds the room for flags\n", (unsigned long)frameCount);
		return;
	}

	SMirroredRingBuffer* flagsRing = ring->mFlagsRing;
	UInt64 flagsWriteCount = flagsRing->mWriteCount.load(std::memory_order_relaxed);
	for (UInt32 i = 0; i < frameCount; i++)
		sFlagByte(flagsRing, flagsWriteCount, i) = 0;
	bool endOfData = false;
	for (UInt32 i = 0; i < flagCount; i++) {
		if (flags[i].mFrameOffset < frameCount)
			sFlagByte(flagsRing, flagsWriteCount, flags[i].mFrameOffset) |= flags[i].mFlags;
		if ((flags[i].mFlags & kAudioRingBufferFlagEndOfData) != 0)
			endOfData = true;
	}

	// Flags first, then frames, then the end: see the header.
	MirroredRingBufferProduce(flagsRing, frameCount);
	for (UInt32 i = 0; i < ring->mBuffersCount; i++)
		MirroredRingBufferProduce(ring->mBuffers[i].mRing, bufferList.mBuffers[i].mByteSize);
	if (endOfData)
		ring->mEndSeen.store(true, std::memory_order_release);
}

void AudioRingBufferFetch(AudioRingBuffer* ring, UInt32 frameCount, Platform::AudioBufferList& bufferList,
                          UInt32* flags, UInt32* framesFetched) {
	*flags = 0;
	*framesFetched = 0;
	if (!sCheckBufferCount(ring, bufferList))
		return;
	// Read before the frames: an end seen now follows every frame that was
	// written before it, so finding no frame after it means there are none.
	bool endSeen = ring->mEndSeen.load(std::memory_order_acquire);
	UInt32 bytesPerFrame = ring->mASBD.mBytesPerFrame;
	if ((ring->mBuffersCount == 0) || (bytesPerFrame == 0)) {
		*flags = endSeen ? kAudioRingBufferFlagEndOfData : 0;
		return;
	}
	// A block still handed out would otherwise be handed out again.
	if (ring->mBuffers[0].mHandedOut > 0)
		AudioRingBufferReleaseHandedOut(ring);

	UInt32 scratchFrames = ring->mBuffers[0].mScratchSize / bytesPerFrame;
	UInt32 wantedBytes = std::min(frameCount, scratchFrames) * bytesPerFrame;
	UInt64 available = wantedBytes;
	for (UInt32 i = 0; i < ring->mBuffersCount; i++)
		available = std::min(available, sReadableByteCount(ring->mBuffers[i].mRing));
	UInt32 availableBytes = UInt32(available - (available % bytesPerFrame));

	for (UInt32 i = 0; i < ring->mBuffersCount; i++) {
		SAudioRingBufferBuffer& buffer = ring->mBuffers[i];
		Platform::AudioBuffer& out = bufferList.mBuffers[i];
		UInt8* readPointer = nullptr;
		UInt32 contiguous = MirroredRingBufferGetReadable(buffer.mRing, &readPointer);
		if ((availableBytes == wantedBytes) && (contiguous >= wantedBytes)) {
			out.mData = readPointer;
		} else {
			sCopyReadable(buffer.mRing, buffer.mScratch.get(), availableBytes);
			std::memset(buffer.mScratch.get() + availableBytes, 0, wantedBytes - availableBytes);
			out.mData = buffer.mScratch.get();
		}
		out.mByteSize = wantedBytes;
		buffer.mHandedOut = availableBytes;
	}

	UInt32 frames = availableBytes / bytesPerFrame;
	UInt64 flagsReadCount = ring->mFlagsRing->mReadCount.load(std::memory_order_relaxed);
	UInt32 frameFlags = 0;
	for (UInt32 i = 0; i < frames; i++)
		frameFlags |= sFlagByte(ring->mFlagsRing, flagsReadCount, i);
	if ((frames == 0) && endSeen)
		frameFlags |= kAudioRingBufferFlagEndOfData;
	*flags = frameFlags;
	*framesFetched = frames;
}

UInt32 AudioRingBufferGetHandedOutFrames(const AudioRingBuffer* ring) {
	UInt32 bytesPerFrame = ring->mASBD.mBytesPerFrame;
	return (bytesPerFrame > 0) ? ring->mBuffers[0].mHandedOut / bytesPerFrame : 0;
}

void AudioRingBufferReleaseHandedOut(AudioRingBuffer* ring) {
	MirroredRingBufferConsume(ring->mFlagsRing, AudioRingBufferGetHandedOutFrames(ring));
	for (UInt32 i = 0; i < ring->mBuffersCount; i++) {
		SAudioRingBufferBuffer& buffer = ring->mBuffers[i];
		MirroredRingBufferConsume(buffer.mRing, buffer.mHandedOut);
		buffer.mHandedOut = 0;
	}
	ring->mBuffers[0].mHandedOut = 0;
}
