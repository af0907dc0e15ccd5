/*
 * Runs an AudioOutput over an AudioOutputDevice chosen by a process-wide factory. Internals holds
 * what the controlling thread sets (format, render proc, context, state flags) and the buffer
 * records built by setInputFormat. start hands the device sPull with Internals as its context, and
 * sPull turns each device pull into render-proc slices. setInputFormat and setRenderProc close the
 * device before changing anything sPull reads, and start needs initialize, an input format and a
 * proc first.
 */
#include "AudioOutput.h"

#include "AudioOutputDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace Platform {

namespace {

// Serialises setDeviceFactory against the read of sFactory in create.
std::mutex sFactoryMutex;
AudioOutput::DeviceFactory sFactory;

// Linear PCM of a kind the devices play: native byte order, packed, whole
// bytes per sample, one frame per packet.
bool sIsPlayableFormat(const AudioStreamDescription& format) {
	if (format.mFormatID != AudioFormat::kLinearPCM)
		return false;
	// The negated comparison also rejects NaN rates, which compare false with 0.
	if (!(format.mSampleRate > 0.0) || !std::isfinite(format.mSampleRate))
		return false;
	if ((format.mChannelsPerFrame == 0) || (format.mChannelsPerFrame > 64))
		return false;
	if ((format.mFormatFlags & AudioFormatFlags::kBigEndian) != 0)
		return false;
	bool isFloat = (format.mFormatFlags & AudioFormatFlags::kFloat) != 0;
	std::uint32_t bits = format.mBitsPerChannel;
	if (isFloat ? (bits != 32) : ((bits != 8) && (bits != 16) && (bits != 24) && (bits != 32)))
		return false;
	// Integers above 8 bits are two's complement; 8 bits may be either.
	if (!isFloat && (bits > 8) && ((format.mFormatFlags & AudioFormatFlags::kSignedInteger) == 0))
		return false;
	bool nonInterleaved = (format.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0;
	// 16-bit stereo needs 4 bytes per frame interleaved, or 2 per buffer when non-interleaved.
	std::uint32_t bytesPerFrame = (bits / 8) * (nonInterleaved ? 1 : format.mChannelsPerFrame);
	if (format.mBytesPerFrame != bytesPerFrame)
		return false;
	if ((format.mFramesPerPacket != 1) || (format.mBytesPerPacket != bytesPerFrame))
		return false;
	return true;
}

} // namespace

const AudioStreamDescription AudioOutput::kStandInOutputFormat = {
    44100.0, AudioFormat::kLinearPCM, AudioFormatFlags::kFloat | AudioFormatFlags::kPacked, 8, 1, 8, 2, 32, 0};

struct AudioOutput::Internals {
	std::unique_ptr<AudioOutputDevice> mDevice;
	bool mInitialized = false;
	bool mRunning = false;
	bool mHasInputFormat = false;
	AudioStreamDescription mInputFormat;
	RenderProc mProc = nullptr;
	void* mContext = nullptr;
	// Made when the input format is set, so that the audio thread only fills
	// them in.
	AudioBufferList mBuffers;
	// The device's destination for each buffer, kept because the render proc may repoint mData at
	// its own memory.
	std::vector<std::uint8_t*> mDeviceBuffers;

	// The device's pull: hands the frames to the render proc in slices of at
	// most kMaximumFramesPerSlice, then brings what the proc pointed at into
	// the device's memory.
	static void sPull(void* context, std::uint32_t frameCount, void* const* buffers) {
		auto& internals = *static_cast<Internals*>(context);
		std::uint32_t bytesPerFrame = internals.mInputFormat.mBytesPerFrame;
		std::uint32_t bufferCount = internals.mBuffers.getCount();
		std::uint32_t done = 0;
		while (done < frameCount) {
			// A pull of 10000 frames becomes slices of 4096, 4096 and 1808.
			std::uint32_t sliceFrames = std::min(frameCount - done, kMaximumFramesPerSlice);
			std::uint32_t sliceBytes = sliceFrames * bytesPerFrame;
			for (std::uint32_t i = 0; i < bufferCount; i++) {
				// Each slice writes further into the device buffers, done frames in.
				std::uint8_t* destination = static_cast<std::uint8_t*>(buffers[i]) + std::size_t(done) * bytesPerFrame;
				internals.mDeviceBuffers[i] = destination;
				AudioBuffer& buffer = internals.mBuffers.mBuffers[i];
				buffer.mData = destination;
				buffer.mByteSize = sliceBytes;
			}

			std::uint32_t actionFlags = 0;
			Status status = internals.mProc(internals.mContext, actionFlags, sliceFrames, internals.mBuffers);
			// A failing status is played as silence, just like the silence flag.
			bool silent = (status != 0) || ((actionFlags & AudioRenderActionFlags::kOutputIsSilence) != 0);
			for (std::uint32_t i = 0; i < bufferCount; i++) {
				std::uint8_t* destination = internals.mDeviceBuffers[i];
				const AudioBuffer& buffer = internals.mBuffers.mBuffers[i];
				// At most the slice's bytes are copied; whatever part of the slice the proc left
				// out, or all of it when silent, is zeroed below.
				std::uint32_t byteCount = silent ? 0 : std::min(buffer.mByteSize, sliceBytes);
				if ((byteCount > 0) && (buffer.mData == nullptr))
					byteCount = 0;
				// memmove rather than memcpy, as the proc's memory may overlap the device's.
				if ((byteCount > 0) && (buffer.mData != destination))
					std::memmove(destination, buffer.mData, byteCount);
				if (byteCount < sliceBytes)
					std::memset(destination + byteCount, 0, sliceBytes - byteCount);
			}
			done += sliceFrames;
		}
	}
};

void AudioOutput::setDeviceFactory(DeviceFactory factory) {
	std::lock_guard<std::mutex> guard(sFactoryMutex);
	sFactory = std::move(factory);
}

// The factory is called under the lock; if it gives no device, or there is no factory, the system
// device is used, so an output is always made and 0 is returned.
AudioOutput::Status AudioOutput::create(std::unique_ptr<AudioOutput>& output) {
	std::unique_ptr<AudioOutputDevice> device;
	{
		std::lock_guard<std::mutex> guard(sFactoryMutex);
		if (sFactory)
			device = sFactory();
	}
	if (!device)
		device = sNewSystemAudioOutputDevice();
	output.reset(new AudioOutput);
	output->mInternals->mDevice = std::move(device);
	return 0;
}

AudioOutput::AudioOutput() : mInternals(std::make_unique<Internals>()) {}

AudioOutput::~AudioOutput() {
	// close waits until no pull runs, so sPull never touches the freed Internals.
	mInternals->mDevice->close();
}

AudioOutput::Status AudioOutput::initialize() {
	if (mInternals->mInitialized)
		return 0;
	Status status = mInternals->mDevice->initialize();
	if (status != 0)
		return status;
	mInternals->mInitialized = true;
	return 0;
}

void AudioOutput::uninitialize() {
	// Closing also waits, so the state flags can be reset with no pull in progress.
	mInternals->mDevice->close();
	mInternals->mRunning = false;
	mInternals->mInitialized = false;
}

bool AudioOutput::isInitialized() const {
	return mInternals->mInitialized;
}

AudioOutput::Status AudioOutput::getOutputFormat(AudioStreamDescription& format) const {
	if (!mInternals->mInitialized)
		return kStatusNotReady;
	Status status = mInternals->mDevice->getNativeFormat(format);
	if (status == kStatusNoDevice) {
		format = kStandInOutputFormat;
		return 0;
	}
	return status;
}

AudioOutput::Status AudioOutput::setInputFormat(const AudioStreamDescription& format) {
	if (mInternals->mRunning)
		return kStatusNotReady;
	if (!sIsPlayableFormat(format))
		return kStatusFormatNotSupported;
	// A device whose stop does not wait may still be inside a pull that
	// uses the buffer records.
	mInternals->mDevice->close();
	bool nonInterleaved = (format.mFormatFlags & AudioFormatFlags::kNonInterleaved) != 0;
	std::uint32_t bufferCount = nonInterleaved ? format.mChannelsPerFrame : 1;
	mInternals->mInputFormat = format;
	mInternals->mHasInputFormat = true;
	// Records are allocated here so that sPull only fills them in and the audio thread never
	// allocates.
	mInternals->mBuffers = AudioBufferList(bufferCount);
	for (AudioBuffer& buffer : mInternals->mBuffers.mBuffers)
		buffer.mChannelCount = nonInterleaved ? 1 : format.mChannelsPerFrame;
	mInternals->mDeviceBuffers.assign(bufferCount, nullptr);
	return 0;
}

AudioOutput::Status AudioOutput::setRenderProc(RenderProc proc, void* context) {
	if (mInternals->mRunning)
		return kStatusNotReady;
	// Closing first keeps a pull in progress from calling the old proc with the new context.
	mInternals->mDevice->close();
	mInternals->mProc = proc;
	mInternals->mContext = context;
	return 0;
}

std::uint32_t AudioOutput::getMaximumFramesPerSlice() const {
	return kMaximumFramesPerSlice;
}

AudioOutput::Status AudioOutput::start() {
	if (mInternals->mRunning)
		return 0;
	if (!mInternals->mInitialized || !mInternals->mHasInputFormat || (mInternals->mProc == nullptr))
		return kStatusNotReady;
	Status status = mInternals->mDevice->start(mInternals->mInputFormat, Internals::sPull, mInternals.get());
	if (status != 0)
		return status;
	mInternals->mRunning = true;
	return 0;
}

AudioOutput::Status AudioOutput::stop() {
	if (!mInternals->mRunning)
		return 0;
	// The output counts as stopped even if the device's stop reports a failure.
	mInternals->mRunning = false;
	return mInternals->mDevice->stop();
}

bool AudioOutput::isRunning() const {
	return mInternals->mRunning;
}

AudioOutputDevice::~AudioOutputDevice() = default;

} // namespace Platform
