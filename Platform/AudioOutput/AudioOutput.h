// Platform::AudioOutput: an output unit with a render callback. The audio
// system's thread asks the caller's render proc for every slice of frames it
// is about to play; the proc fills the buffers it is handed or points them at
// memory of its own, which is then copied to the device.
//
// An output plays through an AudioOutputDevice: the system's default output
// (PortAudio over ALSA, PulseAudio or PipeWire) unless a device factory is
// installed (tests install a device-less fake, FakeAudioOutputDevice.h).
// Where the system has no output device, an output is still created,
// initialised and configured; its format is then the stand-in
// kStandInOutputFormat and start reports kStatusNoDevice.
//
// Life of an output: create, initialize, getOutputFormat, setInputFormat,
// setRenderProc, getMaximumFramesPerSlice, then start and stop as often as
// needed; destroying it stops it. All of these belong to one controlling
// thread; only the render proc runs on the audio thread.
#pragma once

#include "AudioStreamDescription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class AudioOutputDevice;

// The buffers of one slice: one per channel for non-interleaved audio, else
// one. The list owns only its records, never the bytes they point at.
struct AudioBufferList {
	std::vector<AudioBuffer> mBuffers;

	AudioBufferList() = default;
	explicit AudioBufferList(std::uint32_t bufferCount) : mBuffers(bufferCount) {}
	std::uint32_t getCount() const { return std::uint32_t(mBuffers.size()); }
};

// Flags a render proc may set for the slice it rendered.
namespace AudioRenderActionFlags {
// The slice is silence whatever the buffers hold: the device plays zeros.
constexpr std::uint32_t kOutputIsSilence = 1u << 4;
} // namespace AudioRenderActionFlags

class AudioOutput {
public:
	// 0 for success, else one of the codes below. Every code is four
	// printable characters, so that it reads as text where it is logged.
	using Status = std::int32_t;

	// The system has no output device (start only; see above).
	static constexpr Status kStatusNoDevice = Status(sAudioCode("nodv"));
	// An input format the device cannot take: not linear PCM, big-endian,
	// a sample size other than 8, 16, 24 or 32 bits (32 for floats), no
	// channels, bytes per frame that do not match the rest.
	static constexpr Status kStatusFormatNotSupported = Status(sAudioCode("fmt!"));
	// A call out of order: before initialize, start without input format or
	// render proc, a format or proc changed while running.
	static constexpr Status kStatusNotReady = Status(sAudioCode("!rdy"));
	// The audio system failed to open, start or stop the stream.
	static constexpr Status kStatusDeviceFailure = Status(sAudioCode("dev!"));

	// Renders frameCount frames (at most getMaximumFramesPerSlice) into
	// buffers, which arrive with mData pointing at the device's memory and
	// mByteSize = frameCount × bytes per frame. The proc may instead point
	// mData at its own memory (valid until it is called again); what mData
	// holds after it returns is played. actionFlags arrive 0. A status other
	// than 0 plays the slice as silence. Called on the audio thread: it must
	// not lock, allocate or wait.
	using RenderProc = Status (*)(void* context, std::uint32_t& actionFlags, std::uint32_t frameCount,
	                              AudioBufferList& buffers);
	// Makes the device of each new output; the output owns it.
	using DeviceFactory = std::function<std::unique_ptr<AudioOutputDevice>()>;

	// Float32, interleaved, 44100 Hz, stereo: the format an output reports
	// where there is no device.
	static const AudioStreamDescription kStandInOutputFormat;
	// The most frames a render proc is asked for at once.
	static constexpr std::uint32_t kMaximumFramesPerSlice = 4096;

	// Process-wide: the factory of the devices of later outputs. An empty
	// factory restores the system's default output.
	static void setDeviceFactory(DeviceFactory factory);

	// A new output over a device of the current factory. Never fails; the
	// caller owns the output.
	[[nodiscard]] static Status create(std::unique_ptr<AudioOutput>& output);
	// Stops the output; when this returns, the render proc is not running
	// and will not be called again.
	~AudioOutput();
	AudioOutput(const AudioOutput&) = delete;
	AudioOutput& operator=(const AudioOutput&) = delete;

	// Starts the audio system (once per process). kStatusDeviceFailure when
	// it cannot start.
	[[nodiscard]] Status initialize();
	// Stops the output; initialize may follow again.
	void uninitialize();
	bool isInitialized() const;

	// The format the device takes (its own sample kind, rate and channels);
	// kStandInOutputFormat where there is no device. kStatusNotReady before
	// initialize.
	[[nodiscard]] Status getOutputFormat(AudioStreamDescription& format) const;
	// The format the render proc delivers. kStatusFormatNotSupported (see
	// above), kStatusNotReady while running.
	[[nodiscard]] Status setInputFormat(const AudioStreamDescription& format);
	// kStatusNotReady while running. context is not owned.
	[[nodiscard]] Status setRenderProc(RenderProc proc, void* context);
	std::uint32_t getMaximumFramesPerSlice() const;

	// Starts playing: the render proc is called from now on. 0 when already
	// running; kStatusNotReady without initialize, input format or proc;
	// kStatusNoDevice; kStatusFormatNotSupported or kStatusDeviceFailure
	// when the device refuses the stream.
	[[nodiscard]] Status start();
	// Stops playing. Whether a render call in progress has ended when this
	// returns is the device's affair (the audio system's stream waits for
	// it); the destructor always waits. 0 when not running.
	[[nodiscard]] Status stop();
	bool isRunning() const;

private:
	AudioOutput();

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
