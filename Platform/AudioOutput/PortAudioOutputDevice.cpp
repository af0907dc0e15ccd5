// The system's default output over PortAudio. PortAudio takes the stream in
// the format the render proc produces and converts it for the host API
// (ALSA, PulseAudio, PipeWire through either); its stop waits until the
// callback has returned.
#include "AudioOutputDevice.h"

#include <portaudio.h>

#include <algorithm>
#include <mutex>

namespace Platform {

namespace {

using Status = AudioOutput::Status;

// PortAudio is started once per process and kept: it lists the devices when
// it starts, which is slow and, without devices, noisy.
Status sInitializePortAudio() {
	// The first call's Pa_Initialize result is kept, so a failure is reported on every later call
	// too and initialisation is never tried again in this process.
	static std::once_flag sOnce;
	static PaError sError = paNoError;
	std::call_once(sOnce, [] { sError = Pa_Initialize(); });
	return (sError == paNoError) ? 0 : AudioOutput::kStatusDeviceFailure;
}

// Maps PortAudio errors onto three failure statuses: a missing device, a refused format, and
// device failure for anything else; paNoError gives 0.
Status sStatusFromError(PaError error) {
	switch (error) {
	case paNoError:
		return 0;
	case paInvalidDevice:
	case paDeviceUnavailable:
		return AudioOutput::kStatusNoDevice;
	case paInvalidChannelCount:
	case paInvalidSampleRate:
	case paSampleFormatNotSupported:
	case paBadIODeviceCombination:
		return AudioOutput::kStatusFormatNotSupported;
	default:
		return AudioOutput::kStatusDeviceFailure;
	}
}

// The float flag wins over bit depth, 8 bits follow the signed flag, 16 and 24 bits map directly
// and every other depth is sent as 32-bit integers; the non-interleaved flag is then added on top
// of whichever type was picked.
PaSampleFormat sSampleFormat(const AudioStreamDescription& format) {
	PaSampleFormat sampleFormat = 0;
	if ((format.mFormatFlags & AudioFormatFlags::kFloat) != 0)
		sampleFormat = paFloat32;
	else if (format.mBitsPerChannel == 8)
		sampleFormat = ((format.mFormatFlags & AudioFormatFlags::kSignedInteger) != 0) ? paInt8 : paUInt8;
	else if (format.mBitsPerChannel == 16)
		sampleFormat = paInt16;
	else if (format.mBitsPerChannel == 24)
		sampleFormat = paInt24;
	else
		sampleFormat = paInt32;
	if ((format.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0)
		sampleFormat |= paNonInterleaved;
	return sampleFormat;
}

class PortAudioOutputDevice : public AudioOutputDevice {
public:
	~PortAudioOutputDevice() override { close(); }

	Status initialize() override { return sInitializePortAudio(); }

	Status getNativeFormat(AudioStreamDescription& format) override {
		Status status = sInitializePortAudio();
		if (status != 0)
			return status;
		PaDeviceIndex device = Pa_GetDefaultOutputDevice();
		const PaDeviceInfo* info = (device != paNoDevice) ? Pa_GetDeviceInfo(device) : nullptr;
		if ((info == nullptr) || (info->maxOutputChannels < 1))
			return AudioOutput::kStatusNoDevice;
		// Float samples at the device's own rate, in stereo at most: a
		// desktop's default output takes stereo and spreads it itself.
		std::uint32_t channels = std::uint32_t(std::min(info->maxOutputChannels, 2));
		// Starts from the AudioOutput base format and overwrites rate, channels and sizes: two
		// channels give 4 * 2 = 8 bytes a frame, and a device reporting no rate gets 44100.
		format = AudioOutput::kStandInOutputFormat;
		format.mSampleRate = (info->defaultSampleRate > 0.0) ? info->defaultSampleRate : 44100.0;
		format.mChannelsPerFrame = channels;
		format.mBytesPerFrame = 4 * channels;
		format.mBytesPerPacket = format.mBytesPerFrame;
		return 0;
	}

	Status start(const AudioStreamDescription& format, PullProc proc, void* context) override {
		Status status = sInitializePortAudio();
		if (status != 0)
			return status;
		// An open stream in a different format is closed so that it is reopened below with the new
		// parameters; the same format reuses the open stream.
		if ((mStream != nullptr) && !(format == mFormat))
			close();
		mProc = proc;
		mContext = context;
		if (mStream == nullptr) {
			PaDeviceIndex device = Pa_GetDefaultOutputDevice();
			const PaDeviceInfo* info = (device != paNoDevice) ? Pa_GetDeviceInfo(device) : nullptr;
			if (info == nullptr)
				return AudioOutput::kStatusNoDevice;
			PaStreamParameters parameters{};
			parameters.device = device;
			parameters.channelCount = int(format.mChannelsPerFrame);
			parameters.sampleFormat = sSampleFormat(format);
			// The high suggested latency asks PortAudio for larger buffers rather than the lowest
			// delay.
			parameters.suggestedLatency = info->defaultHighOutputLatency;
			PaError error = Pa_OpenStream(&mStream, nullptr, &parameters, format.mSampleRate,
			                              paFramesPerBufferUnspecified, paNoFlag, sCallback, this);
			if (error != paNoError) {
				// Left null so the next start tries to open again and close has nothing to close;
				// mFormat is recorded only after a successful open.
				mStream = nullptr;
				return sStatusFromError(error);
			}
			mFormat = format;
		}
		// Starting a stream that is already running returns 0 instead of a PortAudio error.
		if (Pa_IsStreamActive(mStream) == 1)
			return 0;
		return sStatusFromError(Pa_StartStream(mStream));
	}

	Status stop() override {
		// A missing or already stopped stream counts as success, so close and repeated stops
		// report no error.
		if ((mStream == nullptr) || (Pa_IsStreamStopped(mStream) == 1))
			return 0;
		return sStatusFromError(Pa_StopStream(mStream));
	}

	void close() override {
		if (mStream == nullptr)
			return;
		(void)stop();
		// Stopping first means the callback has returned before the stream is closed; clearing
		// mStream makes the next start open a fresh stream.
		Pa_CloseStream(mStream);
		mStream = nullptr;
	}

private:
	static int sCallback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
	                     PaStreamCallbackFlags, void* userData) {
		auto& device = *static_cast<PortAudioOutputDevice*>(userData);
		// PortAudio hands a non-interleaved stream an array of per-channel buffers and an
		// interleaved one a single buffer; the single buffer is wrapped in a one-entry array so
		// the proc always receives an array.
		if ((device.mFormat.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0) {
			device.mProc(device.mContext, std::uint32_t(frameCount), static_cast<void* const*>(output));
		} else {
			void* buffers[1] = {output};
			device.mProc(device.mContext, std::uint32_t(frameCount), buffers);
		}
		// The callback never ends the stream itself; it runs until stop or close.
		return paContinue;
	}

	PaStream* mStream = nullptr;
	AudioStreamDescription mFormat;
	PullProc mProc = nullptr;
	void* mContext = nullptr;
};

} // namespace

std::unique_ptr<AudioOutputDevice> sNewSystemAudioOutputDevice() {
	return std::make_unique<PortAudioOutputDevice>();
}

} // namespace Platform
