/*
 * A device for tests: start spawns a thread that runs run, which calls the pull proc with buffers
 * the device owns, and record copies each pull that carries sound into the shared Recording.
 * Recording's mutex guards the bytes and counters the test reads from its own thread; mPulling is
 * atomic so that isPulling takes no lock. stop sets mStopRequested and joins only when
 * mStopWaitsForPull is set; close always joins, and both start and the destructor call close.
 */
#include "FakeAudioOutputDevice.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Platform {

std::vector<std::vector<std::uint8_t>> FakeAudioOutputDevice::Recording::getBytes() const {
	std::lock_guard<std::mutex> guard(mMutex);
	return mBytes;
}

std::uint64_t FakeAudioOutputDevice::Recording::getPullCount() const {
	std::lock_guard<std::mutex> guard(mMutex);
	return mPullCount;
}

std::uint64_t FakeAudioOutputDevice::Recording::getZeroPullCount() const {
	std::lock_guard<std::mutex> guard(mMutex);
	return mZeroPullCount;
}

std::uint64_t FakeAudioOutputDevice::Recording::getStartCount() const {
	std::lock_guard<std::mutex> guard(mMutex);
	return mStartCount;
}

bool FakeAudioOutputDevice::Recording::isPulling() const {
	return mPulling.load() != 0;
}

// mStartCount is kept, so a test can still count starts across a clear.
void FakeAudioOutputDevice::Recording::clear() {
	std::lock_guard<std::mutex> guard(mMutex);
	mBytes.clear();
	mPullCount = 0;
	mZeroPullCount = 0;
}

FakeAudioOutputDevice::FakeAudioOutputDevice(const Options& options, std::shared_ptr<Recording> recording)
    : mOptions(options), mRecording(std::move(recording)) {
	if (!mRecording)
		mRecording = std::make_shared<Recording>();
	// A frame count of 0 is raised to 1, so every pull moves at least one frame.
	mOptions.mFramesPerPull = std::max<std::uint32_t>(mOptions.mFramesPerPull, 1);
}

FakeAudioOutputDevice::~FakeAudioOutputDevice() {
	close();
}

AudioOutput::DeviceFactory FakeAudioOutputDevice::sFactory(const Options& options,
                                                           std::shared_ptr<Recording> recording) {
	// Options are copied into the lambda and the recording is shared, so every device it makes
	// records into the same Recording.
	return [options, recording]() -> std::unique_ptr<AudioOutputDevice> {
		return std::make_unique<FakeAudioOutputDevice>(options, recording);
	};
}

AudioOutputDevice::Status FakeAudioOutputDevice::initialize() {
	return 0;
}

AudioOutputDevice::Status FakeAudioOutputDevice::getNativeFormat(AudioStreamDescription& format) {
	if (!mOptions.mHasDevice)
		return AudioOutput::kStatusNoDevice;
	format = mOptions.mFormat;
	return 0;
}

AudioOutputDevice::Status FakeAudioOutputDevice::start(const AudioStreamDescription& format, PullProc proc,
                                                       void* context) {
	if (!mOptions.mHasDevice)
		return AudioOutput::kStatusNoDevice;
	// Already running and not told to stop: starting again changes nothing.
	if (mThread.joinable() && !mStopRequested)
		return 0;
	// A stop that did not wait left its thread to finish the last pull.
	close();

	bool nonInterleaved = (format.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0;
	std::size_t bufferCount = nonInterleaved ? format.mChannelsPerFrame : 1;
	mFormat = format;
	mProc = proc;
	mContext = context;
	// One buffer per stream buffer of mFramesPerPull frames: 512 frames of 8-byte frames make 4096
	// bytes.
	mBuffers.assign(bufferCount,
	                std::vector<std::uint8_t>(std::size_t(mOptions.mFramesPerPull) * format.mBytesPerFrame));
	mBufferPointers.clear();
	for (auto& buffer : mBuffers)
		mBufferPointers.push_back(buffer.data());
	{
		std::lock_guard<std::mutex> guard(mRecording->mMutex);
		// Per-buffer storage is reset only when the buffer count changes, so the bytes of several
		// starts with the same layout run on one after another.
		if (mRecording->mBytes.size() != bufferCount)
			mRecording->mBytes.assign(bufferCount, {});
		mRecording->mStartCount++;
	}
	// Cleared before the thread starts so that run does not end at once.
	mStopRequested = false;
	mThread = std::thread([this] { run(); });
	return 0;
}

AudioOutputDevice::Status FakeAudioOutputDevice::stop() {
	if (!mThread.joinable())
		return 0;
	mStopRequested = true;
	if (mOptions.mStopWaitsForPull)
		mThread.join();
	return 0;
}

void FakeAudioOutputDevice::close() {
	mStopRequested = true;
	if (mThread.joinable())
		mThread.join();
}

void FakeAudioOutputDevice::run() {
	std::uint64_t soundPulls = 0;
	while (!mStopRequested) {
		// Stalling keeps the thread alive and stop still works, but the proc is never called
		// again.
		if ((mOptions.mStallAfterSoundPulls != 0) && (soundPulls >= mOptions.mStallAfterSoundPulls)) {
			std::this_thread::sleep_for(std::chrono::microseconds(200));
			continue;
		}
		// Counts up only around the proc call and the recording, which is what isPulling reports.
		mRecording->mPulling++;
		mProc(mContext, mOptions.mFramesPerPull, mBufferPointers.data());
		if (record())
			soundPulls++;
		mRecording->mPulling--;
		if (mOptions.mMicrosecondsBetweenPulls > 0)
			std::this_thread::sleep_for(std::chrono::microseconds(mOptions.mMicrosecondsBetweenPulls));
	}
}

bool FakeAudioOutputDevice::record() {
	// The zero check reads only the device's own buffers, so it runs before the lock is taken.
	bool allZero = std::all_of(mBuffers.begin(), mBuffers.end(), [](const std::vector<std::uint8_t>& buffer) {
		return std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t byte) { return byte == 0; });
	});
	std::lock_guard<std::mutex> guard(mRecording->mMutex);
	mRecording->mPullCount++;
	if (allZero) {
		mRecording->mZeroPullCount++;
		return false;
	}
	// Each stream buffer's bytes go onto the end of its own recorded vector.
	for (std::size_t i = 0; i < mBuffers.size(); i++)
		mRecording->mBytes[i].insert(mRecording->mBytes[i].end(), mBuffers[i].begin(), mBuffers[i].end());
	return true;
}

} // namespace Platform
