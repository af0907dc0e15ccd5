// Platform::AudioOutputDevice: what an AudioOutput plays through. A device
// pulls frames through a proc from a thread of its own for as long as it
// runs: the system's default output (PortAudioOutputDevice) or a stand-in
// for tests (FakeAudioOutputDevice).
#pragma once

#include "AudioOutput.h"

#include <cstdint>
#include <memory>

namespace Platform {

class AudioOutputDevice {
public:
	using Status = AudioOutput::Status;

	// Called on the device's thread: fill frameCount frames of the stream's
	// format into buffers (one per channel for non-interleaved audio, else
	// one), which belong to the device.
	using PullProc = void (*)(void* context, std::uint32_t frameCount, void* const* buffers);

	virtual ~AudioOutputDevice();

	// Readies the audio system. AudioOutput::kStatusDeviceFailure when it
	// cannot be used at all (no device is not such a failure).
	[[nodiscard]] virtual Status initialize() = 0;
	// The format the device takes natively; AudioOutput::kStatusNoDevice
	// when there is no device.
	[[nodiscard]] virtual Status getNativeFormat(AudioStreamDescription& format) = 0;
	// Starts pulling frames of the format through proc. The statuses of
	// AudioOutput::start.
	[[nodiscard]] virtual Status start(const AudioStreamDescription& format, PullProc proc, void* context) = 0;
	// Stops pulling; a device may return before a pull in progress has
	// ended. 0 when not running.
	[[nodiscard]] virtual Status stop() = 0;
	// Stops and waits until no pull is in progress or will follow; the
	// device may then be destroyed or started again.
	virtual void close() = 0;
};

// The system's default output over PortAudio. The caller owns the device.
std::unique_ptr<AudioOutputDevice> sNewSystemAudioOutputDevice();

} // namespace Platform
