/*
 * Turns a reader's requests and deliveries into those of a span of its source. adjust converts the
 * start and duration to frames at the reader's rate. On the first read after set or reset, and on
 * any positioned request, it rewrites the request to a positioned one at the span's start plus the
 * offset. limit then cuts and stamps the delivered buffers and adds up the delivered frames, which
 * isUsedUp compares with the span's length.
 */
#include "SAudioReadSpan.h"

#include "CAudioData.h"
#include "CAudioDataArray.h"

#include <algorithm>
#include <cmath>

void SAudioReadSpan::set(const CTimeInfo& start, const CTimeInfo& duration) {
	mIsSet = true;
	mStart = start;
	mDuration = duration;
	reset();
}

SMPUReadRequest SAudioReadSpan::adjust(const SMPUReadRequest& request, Float32 sampleRate, CTimeInfo& position) {
	if (!mIsSet)
		return request;
	// Recomputed on every read, because the rate comes with the read; for example, a start of 2 s
	// and a duration of 1 s at 48000 Hz give frame 96000 and 48000 frames.
	mStartFrame = sFramesAt(mStart, sampleRate);
	mFrameCount = sFramesAt(mDuration, sampleRate);
	UInt64 offset = 0;
	// A positioned request counts from the span's start and is clamped to its end: 60000 frames
	// into a 48000-frame span positions at frame 96000 + 48000 and leaves the span used up.
	if (request.mMode == SMPUReadRequest::kModeFromPosition)
		offset = std::min(sFramesAt(*request.mPosition, sampleRate), mFrameCount);
	else if (mPositioned)
		return request;
	mPositioned = true;
	mDeliveredFrameCount = offset;
	position = CTimeInfo(CTimeInfo::kFormatSamples, mStartFrame + offset, sampleRate);
	// position is written through the caller's reference because the returned request only points
	// at it.
	return SMPUReadRequest{SMPUReadRequest::kModeFromPosition, &position};
}

bool SAudioReadSpan::isUsedUp() const {
	return mIsSet && mPositioned && (mDeliveredFrameCount >= mFrameCount);
}

void SAudioReadSpan::limit(CAudioDataArray& data, Float32 sampleRate) {
	if (!mIsSet)
		return;
	CTimeInfo time(CTimeInfo::kFormatSamples, mDeliveredFrameCount, sampleRate);
	data.setTime(time);
	// The frames still allowed; 0 once the span is used up.
	UInt64 left = mFrameCount - std::min(mDeliveredFrameCount, mFrameCount);
	UInt64 delivered = 0;
	for (UInt32 i = 0; i < data.getCount(); i++) {
		CAudioData* audioData = data.getAudioData(i);
		if (audioData == nullptr)
			continue;
		audioData->setTime(time);
		UInt32 frameCount = audioData->getFrameCount();
		if (frameCount > left) {
			// Whole frames of equal size: the bytes shrink with the frames.
			UInt64 bytesPerFrame = (frameCount > 0) ? (audioData->getUsedByteCount() / frameCount) : 0;
			// Example: with 1000 frames left, a buffer of 2048 frames in 8192 bytes keeps 1000
			// frames in 4000 bytes.
			audioData->setFrameCount(UInt32(left));
			audioData->setUsedByteCount(UInt32(left * bytesPerFrame));
			// Decoded audio has one frame per packet. A packet count left
			// above the frames made a converter downstream take it for more
			// frames than the bytes hold, and fail ('pkd!').
			audioData->setPacketCount(std::min(audioData->getPacketCount(), UInt32(left)));
			frameCount = UInt32(left);
		}
		// The delivered count is the largest buffer's frames after the cut, so buffers of unequal
		// length advance the span once, not once per buffer.
		delivered = std::max<UInt64>(delivered, frameCount);
	}
	mDeliveredFrameCount += delivered;
}

void SAudioReadSpan::reset() {
	mPositioned = false;
	mDeliveredFrameCount = 0;
}

UInt64 SAudioReadSpan::sFramesAt(const CTimeInfo& time, Float32 sampleRate) {
	// A time already at the rate gives its sample count directly; otherwise the seconds are
	// multiplied by the rate and rounded, so 0.5 s at 44100 Hz gives 22050, and a rate of 0 or a
	// non-finite or non-positive product gives 0.
	if ((time.getSampleRate() == sampleRate) && (sampleRate > 0.0f))
		return time.getSampleCount();
	Float64 frames = Float64(time.getSecondCount()) * Float64(sampleRate);
	return (std::isfinite(frames) && (frames > 0.0)) ? UInt64(std::llround(frames)) : 0;
}
