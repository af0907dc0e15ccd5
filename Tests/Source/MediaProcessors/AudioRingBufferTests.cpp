// The playback ring: its size for a read-ahead time, fetches straight from
// the ring or padded from scratch memory, frames kept until released, loop
// and end flags, reset, buffer lists of the wrong count, non-interleaved
// audio, and a reader thread and a render thread moving a long numbered
// stream with flags through it.
#include "AudioRingBuffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioRingBufferTests {

namespace {

using Platform::AudioBufferList;
using Platform::AudioStreamDescription;

AudioStreamDescription sFloatFormat(UInt32 channels, bool nonInterleaved, Float64 sampleRate = 44100.0) {
	AudioStreamDescription format;
	format.mSampleRate = sampleRate;
	format.mFormatID = Platform::AudioFormat::kLinearPCM;
	format.mFormatFlags = Platform::AudioFormatFlags::kFloat | Platform::AudioFormatFlags::kPacked |
	                      (nonInterleaved ? Platform::AudioFormatFlags::kNonInterleaved : 0);
	format.mBytesPerFrame = 4 * (nonInterleaved ? 1 : channels);
	format.mBytesPerPacket = format.mBytesPerFrame;
	format.mFramesPerPacket = 1;
	format.mChannelsPerFrame = channels;
	format.mBitsPerChannel = 32;
	return format;
}

// The value of a channel of a frame in the test streams; never 0.
float sValue(UInt64 frame, UInt32 channel) {
	return float(frame + 1) + float(channel) * 0.25f;
}

// Writes frames [first, first + count) of the numbered stream, with flags.
void sWriteFrames(AudioRingBuffer* ring, UInt64 first, UInt32 count, std::vector<SAudioRingBufferFlag> flags = {}) {
	UInt32 channels = ring->mASBD.mChannelsPerFrame;
	bool nonInterleaved = ring->mBuffersCount > 1;
	AudioBufferList list(ring->mBuffersCount);
	UInt32 room = 0;
	AudioRingBufferGetWriteSpace(ring, list, &room);
	ASSERT_GE(room, count);
	for (UInt32 b = 0; b < list.getCount(); b++) {
		float* samples = static_cast<float*>(list.mBuffers[b].mData);
		UInt32 perFrame = nonInterleaved ? 1 : channels;
		for (UInt32 f = 0; f < count; f++)
			for (UInt32 c = 0; c < perFrame; c++)
				samples[f * perFrame + c] = sValue(first + f, nonInterleaved ? b : c);
		list.mBuffers[b].mByteSize = count * ring->mASBD.mBytesPerFrame;
	}
	AudioRingBufferWrite(ring, list, count, flags.data(), UInt32(flags.size()));
}

void sWriteEnd(AudioRingBuffer* ring) {
	AudioBufferList list(ring->mBuffersCount);
	for (auto& buffer : list.mBuffers)
		buffer.mByteSize = 0;
	SAudioRingBufferFlag end{0, kAudioRingBufferFlagEndOfData};
	AudioRingBufferWrite(ring, list, 0, &end, 1);
}

struct SFetch {
	UInt32 mFlags = 0;
	UInt32 mFrames = 0;
	AudioBufferList mList;
};

SFetch sFetch(AudioRingBuffer* ring, UInt32 frames) {
	SFetch fetch;
	fetch.mList = AudioBufferList(ring->mBuffersCount);
	AudioRingBufferFetch(ring, frames, fetch.mList, &fetch.mFlags, &fetch.mFrames);
	return fetch;
}

TEST(AudioRingBufferTests, RingHoldsTheReadAheadTimeInWholePages) {
	// 0.25 s of 44100 Hz stereo 32-bit audio: 88200 bytes, 90112 with 4 KiB
	// pages (11264 frames).
	UInt32 page = UInt32(sysconf(_SC_PAGESIZE));
	UInt32 expected = ((88200 + page - 1) / page) * page;
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false), 4096 * 8, 0.25f);
	ASSERT_EQ(ring->mBuffersCount, 1u);
	EXPECT_EQ(ring->mBuffers[0].mRing->mSize, expected);
	EXPECT_EQ(ring->mBuffers[0].mScratchSize, 4096u * 8);
	EXPECT_GE(ring->mFlagsRing->mSize, expected / 8);
	AudioBufferList list(1);
	UInt32 room = 0;
	AudioRingBufferGetWriteSpace(ring, list, &room);
	EXPECT_EQ(room, expected / 8);
	EXPECT_EQ(list.mBuffers[0].mByteSize, expected);
	EXPECT_EQ(list.mBuffers[0].mData, ring->mBuffers[0].mRing->mBase);
	AudioRingBufferDispose(ring);

	// Non-interleaved: the same bytes shared out over one ring per channel.
	ring = AudioRingBufferCreate(sFloatFormat(2, true), 4096 * 4, 0.25f);
	ASSERT_EQ(ring->mBuffersCount, 2u);
	EXPECT_EQ(ring->mBuffers[1].mRing->mSize, ((44100 + page - 1) / page) * page);
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, ShortFetchIsPaddedWithSilence) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false), 512 * 8, 0.25f);
	sWriteFrames(ring, 0, 100);
	SFetch fetch = sFetch(ring, 512);
	EXPECT_EQ(fetch.mFrames, 100u);
	EXPECT_EQ(fetch.mFlags, 0u);
	EXPECT_EQ(fetch.mList.mBuffers[0].mByteSize, 512u * 8);
	EXPECT_EQ(fetch.mList.mBuffers[0].mData, ring->mBuffers[0].mScratch.get());
	const float* samples = static_cast<const float*>(fetch.mList.mBuffers[0].mData);
	for (UInt32 f = 0; f < 512; f++)
		for (UInt32 c = 0; c < 2; c++)
			ASSERT_EQ(samples[2 * f + c], (f < 100) ? sValue(f, c) : 0.0f) << "frame " << f;
	EXPECT_EQ(AudioRingBufferGetHandedOutFrames(ring), 100u);
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, FullFetchPointsIntoTheRingAndKeepsTheFramesUntilReleased) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false), 512 * 8, 0.25f);
	sWriteFrames(ring, 0, 1000);
	SFetch fetch = sFetch(ring, 512);
	EXPECT_EQ(fetch.mFrames, 512u);
	EXPECT_EQ(fetch.mList.mBuffers[0].mData, ring->mBuffers[0].mRing->mBase);
	EXPECT_EQ(static_cast<const float*>(fetch.mList.mBuffers[0].mData)[2 * 511 + 1], sValue(511, 1));

	// Handed-out frames still take room from the producer.
	AudioBufferList list(1);
	UInt32 room = 0;
	AudioRingBufferGetWriteSpace(ring, list, &room);
	EXPECT_EQ(room, ring->mBuffers[0].mRing->mSize / 8 - 1000);
	AudioRingBufferReleaseHandedOut(ring);
	EXPECT_EQ(AudioRingBufferGetHandedOutFrames(ring), 0u);
	AudioRingBufferGetWriteSpace(ring, list, &room);
	EXPECT_EQ(room, ring->mBuffers[0].mRing->mSize / 8 - 488);

	fetch = sFetch(ring, 512);
	EXPECT_EQ(fetch.mFrames, 488u);
	EXPECT_EQ(static_cast<const float*>(fetch.mList.mBuffers[0].mData)[0], sValue(512, 0));
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, FlagsComeWithTheFramesTheyMark) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(1, false), 64 * 4, 0.25f);
	sWriteFrames(ring, 0, 10, {{5, kAudioRingBufferFlagLoopStart}});
	sWriteFrames(ring, 10, 6);
	sWriteEnd(ring);

	struct SStep {
		UInt32 mAsked, mFrames, mFlags;
	};
	const SStep kSteps[] = {
	    {4, 4, 0},                             // frames 0..3
	    {4, 4, kAudioRingBufferFlagLoopStart}, // 4..7 hold frame 5
	    {16, 8, 0},                            // the rest: the end is not reported while frames come
	    {16, 0, kAudioRingBufferFlagEndOfData},
	    {16, 0, kAudioRingBufferFlagEndOfData},
	};
	for (const SStep& step : kSteps) {
		SFetch fetch = sFetch(ring, step.mAsked);
		EXPECT_EQ(fetch.mFrames, step.mFrames);
		EXPECT_EQ(fetch.mFlags, step.mFlags);
		AudioRingBufferReleaseHandedOut(ring);
	}

	AudioRingBufferReset(ring);
	SFetch fetch = sFetch(ring, 16);
	EXPECT_EQ(fetch.mFrames, 0u);
	EXPECT_EQ(fetch.mFlags, 0u) << "reset clears the end";
	sWriteFrames(ring, 100, 3);
	fetch = sFetch(ring, 16);
	EXPECT_EQ(fetch.mFrames, 3u);
	EXPECT_EQ(static_cast<const float*>(fetch.mList.mBuffers[0].mData)[0], sValue(100, 0));
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, ResetForgetsFramesAndTheHandedOutBlock) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false), 64 * 8, 0.25f);
	sWriteFrames(ring, 0, 50);
	sWriteEnd(ring);
	SFetch fetch = sFetch(ring, 20);
	EXPECT_EQ(fetch.mFrames, 20u);
	AudioRingBufferReset(ring);
	EXPECT_EQ(AudioRingBufferGetHandedOutFrames(ring), 0u);
	AudioBufferList list(1);
	UInt32 room = 0;
	AudioRingBufferGetWriteSpace(ring, list, &room);
	EXPECT_EQ(room, ring->mBuffers[0].mRing->mSize / 8);
	fetch = sFetch(ring, 20);
	EXPECT_EQ(fetch.mFrames, 0u);
	EXPECT_EQ(fetch.mFlags, 0u);
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, NonInterleavedAudioHasOneRingPerChannel) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(3, true), 256 * 4, 0.1f);
	ASSERT_EQ(ring->mBuffersCount, 3u);
	sWriteFrames(ring, 0, 300);
	SFetch fetch = sFetch(ring, 256);
	ASSERT_EQ(fetch.mFrames, 256u);
	for (UInt32 c = 0; c < 3; c++) {
		EXPECT_EQ(fetch.mList.mBuffers[c].mByteSize, 256u * 4);
		const float* samples = static_cast<const float*>(fetch.mList.mBuffers[c].mData);
		for (UInt32 f = 0; f < 256; f++)
			ASSERT_EQ(samples[f], sValue(f, c)) << "channel " << c << " frame " << f;
	}
	AudioRingBufferDispose(ring);
}

TEST(AudioRingBufferTests, BufferListsOfAnotherCountChangeNothing) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, true), 256 * 4, 0.1f);
	AudioBufferList wrong(1);
	UInt32 room = 12345;
	AudioRingBufferGetWriteSpace(ring, wrong, &room);
	EXPECT_EQ(room, 12345u) << "left untouched";
	wrong.mBuffers[0].mByteSize = 40;
	AudioRingBufferWrite(ring, wrong, 10, nullptr, 0);
	UInt32 flags = 0;
	UInt32 frames = 0;
	AudioRingBufferFetch(ring, 10, wrong, &flags, &frames);
	EXPECT_EQ(frames, 0u);
	AudioBufferList right(2);
	AudioRingBufferFetch(ring, 10, right, &flags, &frames);
	EXPECT_EQ(frames, 0u) << "nothing was written";

	// A frame count that does not match the bytes is refused too.
	AudioRingBufferGetWriteSpace(ring, right, &room);
	for (auto& buffer : right.mBuffers)
		buffer.mByteSize = 40;
	AudioRingBufferWrite(ring, right, 9, nullptr, 0);
	AudioRingBufferFetch(ring, 10, right, &flags, &frames);
	EXPECT_EQ(frames, 0u);
	AudioRingBufferDispose(ring);
}

// A plain ring (no double mapping) once handed out only the frames before
// its end and padded the rest with silence although more were ready; the
// fetch now copies both runs.
TEST(AudioRingBufferTests, PlainRingFetchesAcrossItsEndWithoutAGap) {
	AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false), 512 * 8, 0.1f, false);
	ASSERT_FALSE(ring->mBuffers[0].mRing->mMirrored);
	UInt32 capacity = ring->mBuffers[0].mRing->mSize / 8;
	ASSERT_EQ(ring->mBuffers[0].mRing->mSize % 8, 0u) << "a plain ring holds whole frames";
	UInt64 next = 0;
	// Move the position to 100 frames before the end.
	while (next + 512 < capacity - 100) {
		sWriteFrames(ring, next, 512);
		sFetch(ring, 512);
		AudioRingBufferReleaseHandedOut(ring);
		next += 512;
	}
	UInt32 toEnd = UInt32(capacity - 100 - next);
	sWriteFrames(ring, next, toEnd);
	sFetch(ring, toEnd);
	AudioRingBufferReleaseHandedOut(ring);
	next += toEnd;

	sWriteFrames(ring, next, 100);
	sWriteFrames(ring, next + 100, 400);
	SFetch fetch = sFetch(ring, 500);
	ASSERT_EQ(fetch.mFrames, 500u);
	const float* samples = static_cast<const float*>(fetch.mList.mBuffers[0].mData);
	for (UInt32 f = 0; f < 500; f++)
		ASSERT_EQ(samples[2 * f], sValue(next + f, 0)) << "frame " << f;
	AudioRingBufferDispose(ring);
}

// The reader and the render callback on their own threads: every frame
// comes out once, in order, padded only after the frames of a fetch; each
// loop flag arrives with the fetch that holds its frame; the end arrives
// only after the last frame.
TEST(AudioRingBufferTests, ReaderAndRenderThreadsMoveANumberedStreamIntact) {
	constexpr UInt64 kTotalFrames = 400000;
	constexpr UInt64 kLoopEvery = 997;
	for (bool mirror : {true, false}) {
		SCOPED_TRACE(mirror ? "mirrored" : "plain");
		AudioRingBuffer* ring = AudioRingBufferCreate(sFloatFormat(2, false, 8000.0), 700 * 8, 0.3f, mirror);

		std::thread reader([ring] {
			AudioBufferList list(1);
			UInt64 written = 0;
			UInt32 step = 1;
			while (written < kTotalFrames) {
				UInt32 room = 0;
				AudioRingBufferGetWriteSpace(ring, list, &room);
				UInt32 count = UInt32(std::min<UInt64>({room, step, kTotalFrames - written}));
				if (count == 0) {
					std::this_thread::yield();
					continue;
				}
				float* samples = static_cast<float*>(list.mBuffers[0].mData);
				std::vector<SAudioRingBufferFlag> flags;
				for (UInt32 f = 0; f < count; f++) {
					samples[2 * f] = sValue(written + f, 0);
					samples[2 * f + 1] = sValue(written + f, 1);
					if ((written + f) % kLoopEvery == 0)
						flags.push_back({f, kAudioRingBufferFlagLoopStart});
				}
				list.mBuffers[0].mByteSize = count * 8;
				AudioRingBufferWrite(ring, list, count, flags.data(), UInt32(flags.size()));
				written += count;
				step = (step * 7 + 5) % 1201 + 1;
			}
			sWriteEnd(ring);
		});

		AudioBufferList list(1);
		UInt64 played = 0;
		UInt64 mismatches = 0;
		UInt64 flagMismatches = 0;
		UInt64 endsBeforeLastFrame = 0;
		UInt32 step = 3;
		for (;;) {
			// The block handed out last time is released on this turn.
			AudioRingBufferReleaseHandedOut(ring);
			UInt32 flags = 0;
			UInt32 frames = 0;
			AudioRingBufferFetch(ring, step, list, &flags, &frames);
			const float* samples = static_cast<const float*>(list.mBuffers[0].mData);
			bool hasLoop = false;
			for (UInt32 f = 0; f < step; f++) {
				bool real = f < frames;
				if (samples[2 * f] != (real ? sValue(played + f, 0) : 0.0f) ||
				    samples[2 * f + 1] != (real ? sValue(played + f, 1) : 0.0f))
					mismatches++;
				if (real && ((played + f) % kLoopEvery == 0))
					hasLoop = true;
			}
			if (hasLoop != ((flags & kAudioRingBufferFlagLoopStart) != 0))
				flagMismatches++;
			played += frames;
			if ((flags & kAudioRingBufferFlagEndOfData) != 0) {
				if (played < kTotalFrames)
					endsBeforeLastFrame++;
				break;
			}
			if (frames == 0)
				std::this_thread::yield();
			step = (step * 5 + 1) % 699 + 1;
		}
		reader.join();
		EXPECT_EQ(played, kTotalFrames);
		EXPECT_EQ(mismatches, 0u);
		EXPECT_EQ(flagMismatches, 0u);
		EXPECT_EQ(endsBeforeLastFrame, 0u);
		AudioRingBufferDispose(ring);
	}
}

} // namespace
} // namespace AudioRingBufferTests
