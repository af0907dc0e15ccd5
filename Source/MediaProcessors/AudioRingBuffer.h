// AudioRingBuffer: the playback ring between the reader thread (producer)
// and the audio thread's render callback (consumer). One SMirroredRingBuffer
// per audio buffer of the stream format (one per channel for non-interleaved
// audio, else one) holds the frames, and a flags ring holds one byte of flags
// per frame.
//
// The consumer takes frames without copying: a fetch points the consumer's
// buffers straight into the rings and leaves the frames there, handed out,
// until AudioRingBufferReleaseHandedOut frees them on the consumer's next
// turn, after the audio system has played them. Only when too few frames are
// ready does a fetch copy what there is into scratch memory and pad it with
// silence.
//
// One producer, one consumer, no locks, nothing allocated after creation.
// The producer publishes a block's flags before its frames and the end of
// data after both, so a consumer that sees frames sees their flags, and one
// that sees the end sees every frame written before it. Reset and dispose
// need both sides idle.
//
// Contract violations (a buffer list of another buffer count, a frame count
// that does not match the bytes written) are reported on standard error and
// change nothing.
#pragma once

#include "AudioOutput.h"
#include "PlatformDefinitions.h"
#include "SMirroredRingBuffer.h"

#include <atomic>
#include <memory>
#include <vector>

// Flag bits of a frame.
enum : UInt8 {
	// The loop restarts at this frame: the play position goes back to the
	// start of the range.
	kAudioRingBufferFlagLoopStart = 1,
	// End of data (carried by a write of 0 frames).
	kAudioRingBufferFlagEndOfData = 2,
};

// A flag of a block being written: the frame it belongs to, counted from the
// block's first frame.
struct SAudioRingBufferFlag {
	UInt32 mFrameOffset = 0;
	UInt8 mFlags = 0;
};

// The ring of one audio buffer.
struct SAudioRingBufferBuffer {
	// Owned scratch memory for fetches that must be padded.
	UInt32 mScratchSize = 0;
	std::unique_ptr<UInt8[]> mScratch;
	SMirroredRingBuffer* mRing = nullptr;
	// Bytes handed to the consumer by the last fetch and not yet released.
	// The consumer's alone.
	UInt32 mHandedOut = 0;
};

struct AudioRingBuffer {
	Platform::AudioStreamDescription mASBD;
	// An end-of-data flag was written since the last reset.
	std::atomic<bool> mEndSeen{false};
	SMirroredRingBuffer* mFlagsRing = nullptr;
	// The channel count for non-interleaved formats, else 1.
	UInt32 mBuffersCount = 0;
	// At least one record, also when mBuffersCount is 0.
	std::vector<SAudioRingBufferBuffer> mBuffers;
};

// A new, empty ring for seconds of the format (each buffer's ring rounded up
// to whole pages), with scratchByteCount bytes of scratch memory per buffer:
// the most bytes per buffer that one fetch may ask for. mirror false makes
// plain rings (see SMirroredRingBuffer). The caller owns the ring and frees
// it with AudioRingBufferDispose.
AudioRingBuffer* AudioRingBufferCreate(const Platform::AudioStreamDescription& format, UInt32 scratchByteCount,
                                       Float32 seconds, bool mirror = true);
void AudioRingBufferDispose(AudioRingBuffer* ring);
// Empties every ring, releases nothing handed out (it is forgotten) and
// clears the end of data.
void AudioRingBufferReset(AudioRingBuffer* ring);

// Producer: points each buffer of bufferList at its ring's write position,
// sets every mByteSize to the smallest room of them all, and *frameCount to
// that room in frames.
void AudioRingBufferGetWriteSpace(AudioRingBuffer* ring, Platform::AudioBufferList& bufferList, UInt32* frameCount);
// Producer: publishes frameCount frames that were copied to the pointers of
// AudioRingBufferGetWriteSpace, each buffer's mByteSize saying how many
// bytes, with the flags of the block. A write of 0 frames may carry the end
// of data.
void AudioRingBufferWrite(AudioRingBuffer* ring, const Platform::AudioBufferList& bufferList, UInt32 frameCount,
                          const SAudioRingBufferFlag* flags, UInt32 flagCount);

// Consumer: hands out up to frameCount frames (no more than the scratch
// memory holds). Every buffer of bufferList gets frameCount frames' bytes:
// straight in the ring when that many are ready, else those that are ready
// copied to scratch memory and followed by zeros. *flags receives the flags
// of the frames handed out, plus the end of data when none was and the end
// has been written; *framesFetched the frames handed out. Nothing is freed
// until AudioRingBufferReleaseHandedOut (a block still handed out is
// released first, so that no frame is handed out twice).
void AudioRingBufferFetch(AudioRingBuffer* ring, UInt32 frameCount, Platform::AudioBufferList& bufferList,
                          UInt32* flags, UInt32* framesFetched);
// Consumer: the frames of the last fetch that are not yet released.
UInt32 AudioRingBufferGetHandedOutFrames(const AudioRingBuffer* ring);
// Consumer: frees the frames of the last fetch.
void AudioRingBufferReleaseHandedOut(AudioRingBuffer* ring);
