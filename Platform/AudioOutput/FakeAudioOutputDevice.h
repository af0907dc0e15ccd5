// Platform::FakeAudioOutputDevice: a device-less stand-in for the system's
// output, for tests. Once started it pulls slices of frames from a thread of
// its own, a little faster than real time, and records what it was given,
// so that a test can hear exactly what would have been played.
//
//     auto recording = std::make_shared<FakeAudioOutputDevice::Recording>();
//     AudioOutput::setDeviceFactory(FakeAudioOutputDevice::sFactory(options, recording));
#pragma once

#include "AudioOutputDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class FakeAudioOutputDevice : public AudioOutputDevice {
public:
	struct Options {
		// Without a device, the native format is AudioOutput::kStatusNoDevice
		// and so is every start.
		bool mHasDevice = true;
		AudioStreamDescription mFormat = AudioOutput::kStandInOutputFormat;
		std::uint32_t mFramesPerPull = 512;
		// The pause after each pull, which keeps the thread from spinning.
		std::uint32_t mMicrosecondsBetweenPulls = 200;
		// Whether stop waits for a pull in progress, as the system's output
		// does. Without it stop returns at once and the pull ends by itself.
		bool mStopWaitsForPull = true;
		// After this many pulls that were not all zeros (0: never) the
		// device stalls: it stops calling the proc but goes on running, as a
		// device that hangs.
		std::uint64_t mStallAfterSoundPulls = 0;
	};

	// What the devices played, shared with the test; any thread.
	class Recording {
	public:
		// The bytes played, per buffer of the stream (one per channel for
		// non-interleaved audio). A pull that was all zeros is only counted.
		std::vector<std::vector<std::uint8_t>> getBytes() const;
		std::uint64_t getPullCount() const;
		std::uint64_t getZeroPullCount() const;
		std::uint64_t getStartCount() const;
		// A pull is running right now.
		bool isPulling() const;
		// Forgets the bytes and the counts of pulls.
		void clear();

	private:
		friend class FakeAudioOutputDevice;

		mutable std::mutex mMutex;
		std::vector<std::vector<std::uint8_t>> mBytes;
		std::uint64_t mPullCount = 0;
		std::uint64_t mZeroPullCount = 0;
		std::uint64_t mStartCount = 0;
		std::atomic<int> mPulling{0};
	};

	FakeAudioOutputDevice(const Options& options, std::shared_ptr<Recording> recording);
	~FakeAudioOutputDevice() override;

	// A factory for AudioOutput::setDeviceFactory: every output gets a fake
	// with these options that records into recording.
	static AudioOutput::DeviceFactory sFactory(const Options& options, std::shared_ptr<Recording> recording);

	Status initialize() override;
	Status getNativeFormat(AudioStreamDescription& format) override;
	Status start(const AudioStreamDescription& format, PullProc proc, void* context) override;
	Status stop() override;
	void close() override;

private:
	void run();
	// Whether the pull carried sound.
	bool record();

	Options mOptions;
	std::shared_ptr<Recording> mRecording;
	AudioStreamDescription mFormat;
	PullProc mProc = nullptr;
	void* mContext = nullptr;
	std::vector<std::vector<std::uint8_t>> mBuffers;
	std::vector<void*> mBufferPointers;
	std::atomic<bool> mStopRequested{false};
	std::thread mThread;
};

} // namespace Platform
