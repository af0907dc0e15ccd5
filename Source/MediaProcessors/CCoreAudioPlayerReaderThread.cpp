#include "CCoreAudioPlayerReaderThread.h"

#include "CAudioDataArray.h"
#include "CCoreAudioPlayerOutputUnit.h"
#include "CErrors.h"
#include "CLock.h"
#include "CPreferences.h"
#include "CString.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

const SFloat64Pref sReadAheadTimePref("coreAudioPlayerOutputUnitReadAheadBufferTimeSecs", 0.25);

// The longest read-ahead time taken from the preference.
constexpr Float64 kMaximumReadAheadSeconds = 60.0;
// Priming and keeping clear of the range's end: 0.1 s.
constexpr Float64 kClearanceSeconds = 0.1;

UInt64 sSampleCount(const CTimeInfo& time, Float32 sampleRate) {
	CTimeInfo copy(time);
	copy.setSampleRate(sampleRate);
	return copy.getSampleCount();
}

Float32 sReadAheadSeconds() {
	Float64 seconds = CPreferences::getFloat64(sReadAheadTimePref);
	if ((seconds > 0.0) && (seconds <= kMaximumReadAheadSeconds))
		return Float32(seconds);
	CReportWarningMessage(CString("Core Audio Player - read-ahead time of ") + CString(seconds) +
	                          CString(" s is not between 0 and 60 s; using 0.25 s"),
	                      CString("reading coreAudioPlayerOutputUnitReadAheadBufferTimeSecs"));
	return Float32(sReadAheadTimePref.mDefaultValue);
}

} // namespace

class CCoreAudioPlayerReaderThreadInternals {
public:
	explicit CCoreAudioPlayerReaderThreadInternals(const Platform::AudioStreamDescription& format)
	    : mFormat(format), mBufferCount(((format.mFormatFlags & Platform::AudioFormatFlags::kNonInterleaved) != 0)
	                                        ? std::max<UInt32>(format.mChannelsPerFrame, 1)
	                                        : 1),
	      mBufferList(mBufferCount), mReadBuffers(mBufferCount, CMPU::kAudioDataArrayByteCount) {
		for (Platform::AudioBuffer& buffer : mBufferList.mBuffers)
			buffer.mChannelCount = (mBufferCount > 1) ? 1 : format.mChannelsPerFrame;
	}

	~CCoreAudioPlayerReaderThreadInternals() { AudioRingBufferDispose(mRing); }

	// The end of data, as a block of no frames.
	void writeEnd() {
		for (Platform::AudioBuffer& buffer : mBufferList.mBuffers)
			buffer.mByteSize = 0;
		SAudioRingBufferFlag end{0, kAudioRingBufferFlagEndOfData};
		AudioRingBufferWrite(mRing, mBufferList, 0, &end, 1);
	}

	Platform::AudioStreamDescription mFormat;
	UInt32 mBufferCount;
	// Made for the ring: one buffer per channel for non-interleaved audio.
	Platform::AudioBufferList mBufferList;
	AudioRingBuffer* mRing = nullptr;
	CCoreAudioPlayerOutputUnit* mUnit = nullptr;
	// What the pipeline reads into; one buffer per ring buffer.
	CAudioDataArray mReadBuffers;
	bool mSeekPending = false;
	CCondition mCondition;
	UInt64 mReadPosition = 0;
	UInt64 mRangeStart = 0;
	UInt64 mRangeEnd = 0;
	std::atomic<UInt32> mPlayCount{1};
	UInt32 mPassesDone = 0;
	// The pipeline ended before the range did.
	bool mSourceEnded = false;
	// Reading went back to the range's start and the block that tells the
	// render side so (the loop-start flag) is not written yet. Kept here, not
	// in one read: a read that finds the ring full returns before writing.
	bool mLoopPending = false;
	// The pipeline failed; given again until the next repositioning.
	UInt64 mFailure = 0;
	std::atomic<UInt32> mCommand{CCoreAudioPlayerReaderThread::kCommandIdle};
};

const SFloat64Pref& CCoreAudioPlayerReaderThread::readAheadTimePref() {
	return sReadAheadTimePref;
}

CCoreAudioPlayerReaderThread::CCoreAudioPlayerReaderThread(const Platform::AudioStreamDescription& format,
                                                           const CTimeInfo& start, const CTimeInfo& end,
                                                           UInt32 scratchByteCount, CCoreAudioPlayerOutputUnit* unit)
    : CThreadX(CString("Core Audio Player Reader"), 0, nullptr),
      mInternals(new CCoreAudioPlayerReaderThreadInternals(format)) {
	Float32 sampleRate = Float32(format.mSampleRate);
	mInternals->mUnit = unit;
	mInternals->mReadPosition = sSampleCount(start, sampleRate);
	mInternals->mRangeStart = mInternals->mReadPosition;
	mInternals->mRangeEnd = sSampleCount(end, sampleRate);
	mInternals->mRing = AudioRingBufferCreate(format, scratchByteCount, sReadAheadSeconds());
}

CCoreAudioPlayerReaderThread::~CCoreAudioPlayerReaderThread() {
	stop(&mInternals->mCondition);
	delete mInternals;
}

UInt64 CCoreAudioPlayerReaderThread::doWork() {
	CCoreAudioPlayerReaderThreadInternals& internals = *mInternals;
	while (!shouldStop()) {
		UInt32 command = internals.mCommand.load();
		if (command == kCommandReset) {
			AudioRingBufferReset(internals.mRing);
			// Only a pending reset turns idle: a run command set meanwhile
			// stands.
			UInt32 expected = kCommandReset;
			internals.mCommand.compare_exchange_strong(expected, kCommandIdle);
			continue;
		}
		bool progress = (command == kCommandRun) && (readAhead(0.0f, true) == 0);
		// A signal that came before this wait is lost; whoever needs the
		// thread signals again (the callback on each call, the controlling
		// side on each poll).
		if (!progress && !shouldStop())
			internals.mCondition.wait();
	}
	return 0;
}

UInt64 CCoreAudioPlayerReaderThread::readAhead(Float32 limitSeconds, bool mayWait) {
	if (!(limitSeconds > 0.0f))
		return readOnce(~UInt64(0), mayWait, nullptr);
	// A time limit may take several reads: one read moves at most one
	// array's worth.
	UInt64 remaining = std::max<UInt64>(UInt64(std::trunc(Float64(limitSeconds) * mInternals->mFormat.mSampleRate)), 1);
	bool added = false;
	for (;;) {
		UInt64 framesRead = 0;
		UInt64 result = readOnce(remaining, mayWait, &framesRead);
		if (result != 0)
			return (added && (result == kNoProgressResult)) ? 0 : result;
		added = true;
		if (framesRead >= remaining)
			return 0;
		remaining -= framesRead;
	}
}

UInt64 CCoreAudioPlayerReaderThread::readOnce(UInt64 maximumFrames, bool mayWait, UInt64* framesWritten) {
	CCoreAudioPlayerReaderThreadInternals& internals = *mInternals;
	if (internals.mFailure != 0)
		return internals.mFailure;
	const Platform::AudioStreamDescription& format = internals.mFormat;
	UInt32 bytesPerFrame = format.mBytesPerFrame;
	if (bytesPerFrame == 0)
		return kNoProgressResult;

	for (;;) {
		UInt64 framesLeft = (!internals.mSourceEnded && (internals.mRangeEnd > internals.mReadPosition))
		                        ? internals.mRangeEnd - internals.mReadPosition
		                        : 0;
		if (framesLeft == 0) {
			internals.mPassesDone++;
			UInt32 playCount = internals.mPlayCount.load();
			bool lastPass = (playCount != 0) && (internals.mPassesDone >= playCount);
			// A pass that gave no frame right after looping would loop for
			// ever: an empty range, or a pipeline without audio.
			if (lastPass || internals.mLoopPending || (internals.mRangeEnd <= internals.mRangeStart)) {
				internals.mLoopPending = false;
				internals.writeEnd();
				return CMPU::kEndOfDataError;
			}
			internals.mReadPosition = internals.mRangeStart;
			internals.mSeekPending = true;
			internals.mSourceEnded = false;
			internals.mUnit->resetPipeline();
			internals.mLoopPending = true;
			continue;
		}

		Platform::AudioBufferList& bufferList = internals.mBufferList;
		UInt32 room = 0;
		AudioRingBufferGetWriteSpace(internals.mRing, bufferList, &room);
		if (room == 0)
			return kNoProgressResult;

		// At most one array's worth per read, as every unit reads.
		UInt64 frames = std::min<UInt64>(room, framesLeft);
		frames = std::min<UInt64>(frames, CMPU::kAudioDataArrayByteCount / (bytesPerFrame * internals.mBufferCount));
		frames = std::max<UInt64>(std::min(frames, maximumFrames), 1);
		for (UInt32 i = 0; i < internals.mBufferCount; i++)
			internals.mReadBuffers.getAudioData(i)->setBufferByteCount(UInt32(frames) * bytesPerFrame, true);

		SMPUReadInfo readInfo;
		UInt64 error = 0;
		if (internals.mSeekPending) {
			internals.mSeekPending = false;
			CTimeInfo position(CTimeInfo::kFormatSamples, internals.mReadPosition, Float32(format.mSampleRate));
			SMPUReadRequest request{SMPUReadRequest::kModeFromPosition, &position};
			error = internals.mUnit->readAudioDataFromSource(0, &internals.mReadBuffers, &readInfo, &request);
		} else
			error = internals.mUnit->readAudioDataFromSource(0, &internals.mReadBuffers, &readInfo, &kMPUReadContinue);
		if (error == CMPU::kEndOfDataError) {
			// Fewer frames than the range promised: the range is done.
			internals.mSourceEnded = true;
			continue;
		}
		if (error != 0) {
			internals.mFailure = error;
			internals.writeEnd();
			return error;
		}

		UInt64 framesRead = ~UInt64(0);
		for (UInt32 i = 0; i < internals.mBufferCount; i++)
			framesRead = std::min<UInt64>(framesRead,
			                              internals.mReadBuffers.getAudioData(i)->getUsedByteCount() / bytesPerFrame);
		if (framesRead == 0)
			return kNoProgressResult;
		internals.mReadPosition += framesRead;

		while (room < framesRead) {
			if (!mayWait) {
				framesRead = room;
				break;
			}
			if (shouldStop() || (internals.mCommand.load() == kCommandReset))
				return kInterruptedResult;
			internals.mCondition.wait();
			AudioRingBufferGetWriteSpace(internals.mRing, bufferList, &room);
		}

		UInt32 byteCount = UInt32(framesRead) * bytesPerFrame;
		for (UInt32 i = 0; i < internals.mBufferCount; i++) {
			std::memcpy(bufferList.mBuffers[i].mData, internals.mReadBuffers.getAudioData(i)->getData(), byteCount);
			bufferList.mBuffers[i].mByteSize = byteCount;
		}
		SAudioRingBufferFlag loopStart{0, kAudioRingBufferFlagLoopStart};
		bool looped = internals.mLoopPending;
		internals.mLoopPending = false;
		AudioRingBufferWrite(internals.mRing, bufferList, UInt32(framesRead), looped ? &loopStart : nullptr,
		                     looped ? 1 : 0);
		if (framesWritten != nullptr)
			*framesWritten = framesRead;
		return 0;
	}
}

void CCoreAudioPlayerReaderThread::setRange(const CTimeInfo& start, const CTimeInfo& duration) {
	Float32 sampleRate = Float32(mInternals->mFormat.mSampleRate);
	mInternals->mRangeStart = sSampleCount(start, sampleRate);
	mInternals->mRangeEnd = mInternals->mRangeStart + sSampleCount(duration, sampleRate);
}

void CCoreAudioPlayerReaderThread::setReadPosition(const CTimeInfo& time, bool keepClearOfEnd) {
	CCoreAudioPlayerReaderThreadInternals& internals = *mInternals;
	Float64 sampleRate = internals.mFormat.mSampleRate;
	UInt64 position = sSampleCount(time, Float32(sampleRate));
	UInt64 clearance = UInt64(kClearanceSeconds * sampleRate);
	if (keepClearOfEnd && (position + clearance > internals.mRangeEnd))
		position = (internals.mRangeEnd > clearance) ? internals.mRangeEnd - clearance : 0;
	internals.mReadPosition = position;
	internals.mSeekPending = true;
	internals.mSourceEnded = false;
	internals.mLoopPending = false;
	internals.mFailure = 0;
}

void CCoreAudioPlayerReaderThread::setPlayCount(UInt32 playCount) {
	mInternals->mPlayCount.store(playCount);
}

UInt32 CCoreAudioPlayerReaderThread::getCommand() const {
	return mInternals->mCommand.load();
}

void CCoreAudioPlayerReaderThread::setCommand(UInt32 command) {
	mInternals->mCommand.store(command);
}

CCondition& CCoreAudioPlayerReaderThread::getCondition() const {
	return mInternals->mCondition;
}

AudioRingBuffer* CCoreAudioPlayerReaderThread::getRing() const {
	return mInternals->mRing;
}
