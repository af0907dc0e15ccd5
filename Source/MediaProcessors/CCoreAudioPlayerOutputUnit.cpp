/*
 * Drives a Platform::AudioOutput for playback. setup opens the output and derives the offered
 * format from the device. setAudioTrackInFormat configures the output's input, installs sRender
 * and starts a reader thread whose ring and condition are cached for the callback. The controlling
 * thread and the audio thread share only atomics: mPlayState gates the callback, mInRender and
 * mHandedOut show whether it holds frames, and mPlayPosition counts fetched frames. Each
 * reposition runs silenceAndIdleReader and then reposition, so the pipeline and read position
 * change only while the callback and the reader are idle.
 */
#include "CCoreAudioPlayerOutputUnit.h"

#include "AudioOutput.h"
#include "AudioRingBuffer.h"
#include "CCoreAudioPlayerReaderThread.h"
#include "CErrors.h"
#include "CLock.h"
#include "CString.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Waits for the audio thread and the reader poll this often...
constexpr useconds_t kPollMicroseconds = 100;
// ...for at most this long: far beyond a device period or one read of the
// pipeline.
constexpr std::chrono::seconds kLongestWait(2);
// The slice read at once when repositioning with prime.
constexpr Float32 kPrimeSeconds = 0.1f;
// The reader's scheduling: fixed priority (time-sharing off), precedence 63.
constexpr UInt32 kReaderExtendedPolicy = 0;
constexpr SInt32 kReaderPrecedencePolicy = 63;

void sRegisterErrorTexts() {
	// call_once registers the texts exactly once, even when several units are constructed at the
	// same time.
	static std::once_flag sOnce;
	std::call_once(sOnce, [] {
		sRegisterErrorDescription(CCoreAudioPlayerOutputUnit::kCouldNotStartError,
		                          CString("Core Audio Player Could Not Start"));
		sRegisterErrorDescription(CCoreAudioPlayerOutputUnit::kNotRespondingError,
		                          CString("Core Audio Player Not Responding"));
	});
}

// Polls every 100 µs until done() holds, calling poke() before each look;
// false when the longest wait passed first.
template <typename Done, typename Poke>
bool sPollUntil(Done done, Poke poke) {
	// done() is checked before the deadline, so a condition that already holds returns true at
	// once. Otherwise the loop makes about 2 s of 100 µs polls.
	auto deadline = std::chrono::steady_clock::now() + kLongestWait;
	for (;;) {
		// The poke runs before every look, so a wake-up signal lost by the reader costs at most
		// one poll interval.
		poke();
		if (done())
			return true;
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		usleep(kPollMicroseconds);
	}
}

// Works on a copy, so the caller's CTimeInfo keeps its own sample rate.
UInt64 sSampleCount(const CTimeInfo& time, Float32 sampleRate) {
	CTimeInfo copy(time);
	copy.setSampleRate(sampleRate);
	return copy.getSampleCount();
}

} // namespace

class CCoreAudioPlayerOutputUnitInternals {
public:
	// The render callback, on the audio thread: no lock, no allocation, no
	// wait.
	static Platform::AudioOutput::Status sRender(void* context, UInt32& actionFlags, UInt32 frameCount,
	                                             Platform::AudioBufferList& buffers) {
		// context is the internals object registered with setRenderProc in setAudioTrackInFormat.
		auto& internals = *static_cast<CCoreAudioPlayerOutputUnitInternals*>(context);
		// Set first and cleared last, so isCallbackIdle sees a call anywhere in its body.
		internals.mInRender.store(true);
		AudioRingBuffer* ring = internals.mRing;
		// The block of the previous call has been played by now.
		if ((ring != nullptr) && (internals.mHandedOut.load() > 0)) {
			// Releases the block given to the device on the previous call; mHandedOut records
			// whether such a block is outstanding.
			AudioRingBufferReleaseHandedOut(ring);
			internals.mHandedOut.store(0);
		}
		// mRing stays null until a reader has started, so the callback plays silence until then.
		if ((ring != nullptr) && (internals.mPlayState.load() == CCoreAudioPlayerOutputUnit::kPlayStatePlaying)) {
			// Wakes the reader on each playing call so it can refill the space just freed.
			internals.mCondition->signal();
			UInt32 flags = 0;
			UInt32 framesFetched = 0;
			AudioRingBufferFetch(ring, frameCount, buffers, &flags, &framesFetched);
			// Counts frames actually delivered: if 512 are asked for and 300 are fetched, the
			// position grows by 300.
			internals.mPlayPosition.fetch_add(framesFetched);
			internals.mHandedOut.store(framesFetched);
			// The reader wrapped to the range start, so the position restarts at mRangeStart,
			// dropping this call's frames from the count.
			if ((flags & kAudioRingBufferFlagLoopStart) != 0)
				internals.mPlayPosition.store(internals.mRangeStart.load());
			// The end is flagged only on a fetch of zero frames, so the final frames are counted
			// before getPlaybackTime reports the end.
			internals.mEnded.store(((flags & kAudioRingBufferFlagEndOfData) != 0) && (framesFetched == 0));
			internals.applyGains(buffers);
		} else {
			// Stopped, silent or without a ring: nothing is fetched, so mHandedOut stays 0, and
			// every buffer is zero-filled.
			actionFlags |= Platform::AudioRenderActionFlags::kOutputIsSilence;
			for (Platform::AudioBuffer& buffer : buffers.mBuffers)
				if (buffer.mData != nullptr)
					std::memset(buffer.mData, 0, buffer.mByteSize);
		}
		internals.mInRender.store(false);
		return 0;
	}

	// Gains apply to float samples; integer devices play unchanged.
	void applyGains(Platform::AudioBufferList& buffers) {
		// mFloatSamples holds only for 32-bit float input, so the Float32 casts below match the
		// sample width.
		if (!mFloatSamples || (mGainCount == 0))
			return;
		// One buffer carries interleaved samples that cycle through the channels; with 2 gains,
		// sample k takes gain k % 2.
		if (buffers.getCount() == 1) {
			auto* samples = static_cast<Float32*>(buffers.mBuffers[0].mData);
			UInt32 count = buffers.mBuffers[0].mByteSize / sizeof(Float32);
			UInt32 channel = 0;
			for (UInt32 k = 0; k < count; k++) {
				// Relaxed loads suffice because each gain is an independent value read on its own.
				samples[k] *= mGains[channel].load(std::memory_order_relaxed);
				if (++channel == mGainCount)
					channel = 0;
			}
			return;
		}
		// Non-interleaved: buffer i is channel i, and buffers beyond the gain count stay unscaled.
		for (UInt32 i = 0; (i < buffers.getCount()) && (i < mGainCount); i++) {
			auto* samples = static_cast<Float32*>(buffers.mBuffers[i].mData);
			UInt32 count = buffers.mBuffers[i].mByteSize / sizeof(Float32);
			Float32 gain = mGains[i].load(std::memory_order_relaxed);
			for (UInt32 k = 0; k < count; k++)
				samples[k] *= gain;
		}
	}

	// The callback has left and holds no frames. In render is asked first:
	// a call that already saw the playing state is still in render, and one
	// that starts after this look sees the silent state and fetches nothing.
	bool isCallbackIdle() const { return !mInRender.load() && (mHandedOut.load() == 0); }

	// Silences the device, waits for the callback to hand back its frames,
	// then has the reader empty the ring and go idle. 0 or
	// kNotRespondingError (reported).
	UInt64 silenceAndIdleReader() {
		// The state turns silent first, so a callback starting after this fetches nothing while
		// the wait runs.
		mPlayState.store(CCoreAudioPlayerOutputUnit::kPlayStateSilent);
		if (!sPollUntil([this] { return isCallbackIdle(); }, [] {})) {
			CReportError(CCoreAudioPlayerOutputUnit::kNotRespondingError, CString("waiting for the render callback"));
			return CCoreAudioPlayerOutputUnit::kNotRespondingError;
		}
		// Reset is sent only once the callback is idle, so the reader empties a ring that nothing
		// is reading from.
		mReader->setCommand(CCoreAudioPlayerReaderThread::kCommandReset);
		if (!sPollUntil([this] { return mReader->getCommand() == CCoreAudioPlayerReaderThread::kCommandIdle; },
		                [this] { mCondition->signal(); })) {
			CReportError(CCoreAudioPlayerOutputUnit::kNotRespondingError, CString("waiting for the reader"));
			return CCoreAudioPlayerOutputUnit::kNotRespondingError;
		}
		return 0;
	}

	// With the callback idle and the reader idle: moves everything to time.
	void reposition(const CTimeInfo& time, bool prime) {
		// Callers idle the reader first, because the reader pulls from this pipeline.
		mUnit->resetPipeline();
		mPlayPosition.store(sSampleCount(time, mSampleRate));
		mEnded.store(false);
		// With prime, the reader keeps its position at least 0.1 s before the range end, so the
		// priming read can find frames.
		mReader->setReadPosition(time, prime);
		if (prime) {
			(void)mReader->readAhead(kPrimeSeconds, false);
			// Without prime the state stays silent until a later call sets it playing.
			mPlayState.store(CCoreAudioPlayerOutputUnit::kPlayStatePlaying);
		}
	}

	void setReaderRunning() {
		// Command first, then the signal, so a reader woken by the signal already sees run.
		mReader->setCommand(CCoreAudioPlayerReaderThread::kCommandRun);
		mCondition->signal();
	}

	// Back pointer used by reposition to reset this unit's pipeline.
	CCoreAudioPlayerOutputUnit* mUnit = nullptr;
	std::unique_ptr<Platform::AudioOutput> mOutput;
	Platform::AudioStreamDescription mInputFormat;
	Platform::AudioStreamDescription mDeviceFormat;
	// The device's format, as offered to the pipeline.
	CAudioTrackMediaInfo mOfferedFormat{nullptr};
	// Set once the output exists; a later setup then returns at once.
	bool mOpened = false;
	bool mInitialised = false;
	bool mStarted = false;
	std::atomic<bool> mEnded{false};
	CTimeInfo mDuration{0.0f};
	// The input's sample rate; positions are sample counts at it.
	Float32 mSampleRate = 0.0f;
	// Sample count at mSampleRate where the callback restarts the position on a loop.
	std::atomic<UInt64> mRangeStart{0};
	std::atomic<SInt32> mPlayState{CCoreAudioPlayerOutputUnit::kPlayStateStopped};
	// Play state saved by beginPlaybackTimeMove and restored by endPlaybackTimeMove.
	SInt32 mSavedPlayState = CCoreAudioPlayerOutputUnit::kPlayStateStopped;
	std::atomic<bool> mInRender{false};
	std::atomic<UInt64> mPlayPosition{0};
	bool mFloatSamples = false;
	// One atomic gain per input channel, rebuilt with each input format; mGainCount bounds every
	// index into it.
	std::unique_ptr<std::atomic<Float32>[]> mGains;
	UInt32 mGainCount = 0;
	// Frames given to the device by the last callback and not yet released; 0 means the callback
	// holds none.
	std::atomic<SInt64> mHandedOut{0};
	std::unique_ptr<CCoreAudioPlayerReaderThread> mReader;
	// The reader's, kept for the callback.
	AudioRingBuffer* mRing = nullptr;
	CCondition* mCondition = nullptr;
};

CCoreAudioPlayerOutputUnit::CCoreAudioPlayerOutputUnit()
    : CAudioOutputUnitMPU(1), mInternals(new CCoreAudioPlayerOutputUnitInternals) {
	sRegisterErrorTexts();
	// reposition reaches resetPipeline through this pointer.
	mInternals->mUnit = this;
}

CCoreAudioPlayerOutputUnit::~CCoreAudioPlayerOutputUnit() {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	// Stopping first keeps new callbacks from starting.
	if (internals.mStarted)
		(void)internals.mOutput->stop();
	// A callback still running after this stops fetching and fills silence.
	internals.mPlayState.store(kPlayStateStopped);
	if (!sPollUntil([&internals] { return !internals.mInRender.load(); }, [] {}))
		CReportError(kNotRespondingError, CString("waiting for the render callback to leave"));
	// Destroying the output also waits for the audio thread, whatever its
	// device's stop does.
	if (internals.mInitialised)
		internals.mOutput->uninitialize();
	// The output goes before the reader, because the callback's ring and condition belong to the
	// reader.
	internals.mOutput.reset();
	internals.mGains.reset();
	internals.mReader.reset();
	delete mInternals;
}

UInt64 CCoreAudioPlayerOutputUnit::setup(const CTimeInfo& duration) {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	internals.mDuration = duration;
	// A repeated setup only updates the duration.
	if (internals.mOpened)
		return 0;

	(void)Platform::AudioOutput::create(internals.mOutput);
	// Marked opened before initialize is tried, so after a failure a later setup returns 0 without
	// trying again.
	internals.mOpened = true;
	Platform::AudioOutput::Status status = internals.mOutput->initialize();
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), CString("initializing output unit"));
		return sMakeOSStatusError(status);
	}
	internals.mInitialised = true;
	status = internals.mOutput->getOutputFormat(internals.mDeviceFormat);
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), CString("getting output unit output format"));
		return sMakeOSStatusError(status);
	}

	const Platform::AudioStreamDescription& device = internals.mDeviceFormat;
	CAudioTrackMediaInfo& offered = internals.mOfferedFormat;
	offered.setCodecTypeID(((device.mFormatFlags & Platform::AudioFormatFlags::kFloat) != 0)
	                           ? CAudioTrackMediaInfo::kCodecTypeIDFloatPCM
	                           : CAudioTrackMediaInfo::kCodecTypeIDPCM);
	offered.setBitDepth(UInt8(device.mBitsPerChannel));
	offered.setSampleRate(Float32(device.mSampleRate));
	offered.setChannels(UInt16(device.mChannelsPerFrame));
	offered.setDataIsBigEndian((device.mFormatFlags & Platform::AudioFormatFlags::kBigEndian) != 0);
	offered.setDataIsInterleaved((device.mFormatFlags & Platform::AudioFormatFlags::kNonInterleaved) == 0);
	// Offset binary only for 8-bit devices without signed integer samples.
	offered.setDataIsOffsetBinary((device.mBitsPerChannel == 8) &&
	                              ((device.mFormatFlags & Platform::AudioFormatFlags::kSignedInteger) == 0));
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CCoreAudioPlayerOutputUnit::getAudioTrackInFormats(UInt32) {
	// Empty until initialised, so the pipeline builder finds no format to connect.
	if (!mInternals->mInitialised)
		return TPtrArray<CAudioTrackMediaInfo*>();
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mOfferedFormat, false);
}

void CCoreAudioPlayerOutputUnit::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	// The base class records the format even when the configuration below fails.
	CMPU::setAudioTrackInFormat(inputTrack, format);
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	if (!internals.mInitialised) {
		CReportError(kCouldNotStartError, CString("setting output unit input format"));
		return;
	}
	if (internals.mStarted) {
		CReportError(kParamError, CString("setting output unit input format while playing"));
		return;
	}
	// A second format replaces the reader made for the first.
	internals.mReader.reset();
	internals.mRing = nullptr;
	internals.mCondition = nullptr;

	OSType codec = format.getCodecTypeID();
	if ((codec != CAudioTrackMediaInfo::kCodecTypeIDFloatPCM) && (codec != CAudioTrackMediaInfo::kCodecTypeIDPCM)) {
		CReportError(kParamError, CString("setting output unit input format"));
		return;
	}
	bool isFloat = codec == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	bool interleaved = format.getDataIsInterleaved();
	UInt32 channels = CAudioTrackMediaInfo::getChannelCount(format.getChannels());
	UInt32 bitDepth = format.getBitDepth();
	Platform::AudioStreamDescription input;
	input.mSampleRate = format.getSampleRate(false);
	input.mFormatID = Platform::AudioFormat::kLinearPCM;
	input.mFormatFlags = Platform::AudioFormatFlags::kPacked;
	if (isFloat)
		input.mFormatFlags |= Platform::AudioFormatFlags::kFloat;
	else if (!format.getDataIsOffsetBinary())
		input.mFormatFlags |= Platform::AudioFormatFlags::kSignedInteger;
	if (format.getDataIsBigEndian())
		input.mFormatFlags |= Platform::AudioFormatFlags::kBigEndian;
	if (!interleaved)
		input.mFormatFlags |= Platform::AudioFormatFlags::kNonInterleaved;
	// For 16-bit interleaved stereo this gives 2 × 2 = 4 bytes per frame; for non-interleaved
	// audio each buffer holds one channel, so 2 bytes.
	input.mBytesPerFrame = (bitDepth / 8) * (interleaved ? channels : 1);
	input.mBytesPerPacket = input.mBytesPerFrame;
	input.mFramesPerPacket = 1;
	input.mChannelsPerFrame = channels;
	input.mBitsPerChannel = bitDepth;

	Platform::AudioOutput::Status status = internals.mOutput->setInputFormat(input);
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), CString("setting output unit input format"));
		return;
	}
	status = internals.mOutput->setRenderProc(CCoreAudioPlayerOutputUnitInternals::sRender, &internals);
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), CString("setting render callback for output unit"));
		return;
	}
	internals.mInputFormat = input;
	// Only 32-bit float gets gains; other float depths play unchanged.
	internals.mFloatSamples = isFloat && (bitDepth == 32);
	internals.mGains.reset(new std::atomic<Float32>[channels]);
	for (UInt32 i = 0; i < channels; i++)
		internals.mGains[i].store(1.0f);
	internals.mGainCount = channels;

	// The reader's scratch space holds the output's largest slice: 4-byte frames and 1024 frames
	// give 4096 bytes.
	UInt32 maximumFrames = internals.mOutput->getMaximumFramesPerSlice();
	// The reader's range runs from 0 to the duration given to setup.
	auto reader = std::make_unique<CCoreAudioPlayerReaderThread>(input, CTimeInfo(0.0f), internals.mDuration,
	                                                             input.mBytesPerFrame * maximumFrames, this);
	reader->setExtendedPolicy(kReaderExtendedPolicy);
	reader->setPrecedencePolicy(kReaderPrecedencePolicy);
	// A failed start has been reported by the thread.
	if (reader->start() != 0)
		return;
	// The ring is cached only after the reader has started; until then the callback, already
	// installed, plays silence.
	internals.mRing = reader->getRing();
	internals.mCondition = &reader->getCondition();
	internals.mReader = std::move(reader);
	internals.mSampleRate = Float32(input.mSampleRate);
	// Both positions restart at sample 0 for the new reader.
	internals.mRangeStart.store(0);
	internals.mPlayPosition.store(0);
}

UInt64 CCoreAudioPlayerOutputUnit::setPlayRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime) {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	// No reader means setup or the input format failed.
	if (!internals.mReader)
		return kCouldNotStartError;
	// The range belongs to the reader: it changes only while the reader is
	// idle.
	UInt64 error = internals.silenceAndIdleReader();
	if (error != 0)
		return error;
	// The callback reads this value to restart the position on a loop.
	internals.mRangeStart.store(sSampleCount(start, internals.mSampleRate));
	internals.mReader->setRange(start, duration);
	internals.reposition(start, prime);
	return 0;
}

UInt64 CCoreAudioPlayerOutputUnit::setPlaybackTime(const CTimeInfo& time, bool prime) {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	if (!internals.mReader)
		return kCouldNotStartError;
	UInt64 error = internals.silenceAndIdleReader();
	if (error != 0)
		return error;
	internals.reposition(time, prime);
	return 0;
}

void CCoreAudioPlayerOutputUnit::setLooping(bool looping) {
	// A play count of 0 sets no limit on the reader's passes.
	if (mInternals->mReader)
		mInternals->mReader->setPlayCount(looping ? 0 : 1);
}

void CCoreAudioPlayerOutputUnit::setChannelGain(UInt32 channel, Float32 gain) {
	// Before an input format is set, mGainCount is 0, so every call is ignored.
	if (channel < mInternals->mGainCount)
		mInternals->mGains[channel].store(gain);
}

UInt64 CCoreAudioPlayerOutputUnit::startPlaying(bool startSilent) {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	if (!internals.mReader) {
		CReportError(kCouldNotStartError, CString("starting output unit"));
		return kCouldNotStartError;
	}
	Platform::AudioOutput::Status status = internals.mOutput->start();
	if (status != 0) {
		CReportError(sMakeOSStatusError(status), CString("starting output unit"));
		return sMakeOSStatusError(status);
	}
	internals.mStarted = true;
	// Set only after the output has started; earlier callbacks found the stopped state and played
	// silence.
	internals.mPlayState.store(startSilent ? kPlayStateSilent : kPlayStatePlaying);
	internals.setReaderRunning();
	return 0;
}

UInt64 CCoreAudioPlayerOutputUnit::getPlaybackTime(CTimeInfo& time) const {
	// time is filled even when the end is reported.
	time = CTimeInfo(CTimeInfo::kFormatSamples, mInternals->mPlayPosition.load(), mInternals->mSampleRate);
	// The end comes only from the callback's final fetch of zero frames.
	if (!mInternals->mReader || mInternals->mEnded.load())
		return kEndOfDataError;
	return 0;
}

void CCoreAudioPlayerOutputUnit::pause() {
	SInt32 expected = kPlayStatePlaying;
	// Only a playing state changes; stopped and silent stay as they are.
	mInternals->mPlayState.compare_exchange_strong(expected, kPlayStateSilent);
}

void CCoreAudioPlayerOutputUnit::resume() {
	SInt32 expected = kPlayStateSilent;
	mInternals->mPlayState.compare_exchange_strong(expected, kPlayStatePlaying);
}

UInt64 CCoreAudioPlayerOutputUnit::beginPlaybackTimeMove() {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	if (!internals.mReader)
		return kCouldNotStartError;
	// Saved before silencing, because silenceAndIdleReader overwrites the state.
	internals.mSavedPlayState = internals.mPlayState.load();
	UInt64 error = internals.silenceAndIdleReader();
	if (error != 0)
		return error;
	// The ring is empty and the reader idle, so the callback fetches nothing until a priming read
	// writes frames.
	internals.mPlayState.store(kPlayStatePlaying);
	return 0;
}

UInt64 CCoreAudioPlayerOutputUnit::endPlaybackTimeMove() {
	CCoreAudioPlayerOutputUnitInternals& internals = *mInternals;
	if (!internals.mReader)
		return kCouldNotStartError;
	// A state that was silent before the move comes back silent.
	internals.mPlayState.store(internals.mSavedPlayState);
	internals.setReaderRunning();
	return 0;
}

void CCoreAudioPlayerOutputUnit::logInstance(OSType, UInt32, UInt32 indent) {
	logIndentedLine(indent, CString("Core Audio Player Output Unit"));
}

UInt64 CCoreAudioPlayerOutputUnit::processNextAudioBuffer(SMPUReadInfo*, CTimeInfo*) {
	return kUnimplementedError;
}

void CCoreAudioPlayerOutputUnit::release() {}

void CCoreAudioPlayerOutputUnit::resetInstance() {}
