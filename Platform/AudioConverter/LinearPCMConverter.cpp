/*
 * Converts linear PCM in a pull model. fill first drains the pending queue of converted output
 * frames. When the queue is empty it asks the input proc for roughly the input frames still
 * needed. takeInput reads those frames into interleaved doubles, applies the channel map, and
 * appends them to the queue, through the resampler when the rates differ. A proc answer of zero
 * frames ends the stream: the resampler is flushed, and later fills take nothing more until reset.
 */
#include "LinearPCMConverter.h"

#include "LinearPCMFormat.h"
#include "SampleRateConverter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

// Both bounds are inclusive.
bool sIsValidRate(double sampleRate) {
	return (sampleRate >= LinearPCMConverter::kMinimumSampleRate) &&
	       (sampleRate <= LinearPCMConverter::kMaximumSampleRate);
}

// Folds the 0 to 127 scale into four resampler levels. For example, 0x50 is at least
// kQualityMedium but below kQualityHigh and gives kMedium, and anything below 0x40 gives kLow.
SampleRateConverter::Quality sResamplerQuality(std::uint32_t quality) {
	if (quality >= LinearPCMConverter::kQualityMax)
		return SampleRateConverter::Quality::kVeryHigh;
	if (quality >= LinearPCMConverter::kQualityHigh)
		return SampleRateConverter::Quality::kHigh;
	if (quality >= LinearPCMConverter::kQualityMedium)
		return SampleRateConverter::Quality::kMedium;
	return SampleRateConverter::Quality::kLow;
}

} // namespace

struct LinearPCMConverter::Internals {
	AudioStreamDescription mInput;
	AudioStreamDescription mOutput;
	// For each output channel the input channel it carries, -1 for silence.
	std::vector<std::int32_t> mChannelMap;
	// The map passes every channel through unchanged.
	bool mIdentityMap = true;
	// Read only when the resampler is made.
	std::uint32_t mQuality = kQualityHigh;
	// Made at the first frames to resample, so that it takes the quality
	// set before them; gone again after reset.
	std::unique_ptr<SampleRateConverter> mResampler;

	// The buffers the input proc points at its frames.
	std::vector<AudioBuffer> mInputBuffers;
	// Input frames as interleaved doubles, and mapped to the output's
	// channels.
	std::vector<double> mInputSamples;
	std::vector<double> mMappedSamples;
	// Frames in the output's channels and rate, waiting to be written:
	// mPending[mPendingStart...] in samples.
	std::vector<double> mPending;
	std::size_t mPendingStart = 0;
	// The input proc ended the stream and the resampler has given what it
	// held.
	bool mEnded = false;

	// The rates are compared exactly, so any difference at all resamples.
	bool isResampling() const { return mInput.mSampleRate != mOutput.mSampleRate; }

	// Counts only samples not yet written. For example, 10 stereo samples with mPendingStart 4
	// leave 3 frames.
	std::size_t getPendingFrameCount() const { return (mPending.size() - mPendingStart) / mOutput.mChannelsPerFrame; }

	void dropPending() {
		mPending.clear();
		mPendingStart = 0;
	}

	void setChannelMap(std::vector<std::int32_t> map) {
		mChannelMap = std::move(map);
		// The map is identity only if it has as many entries as the input has channels and each
		// entry is its own index. A mono input mapped to stereo as {0, 0} fails on the size.
		mIdentityMap = mChannelMap.size() == mInput.mChannelsPerFrame;
		for (std::size_t channel = 0; mIdentityMap && (channel < mChannelMap.size()); channel++)
			mIdentityMap = mChannelMap[channel] == std::int32_t(channel);
	}

	// The input frames in the output's channels.
	const double* mapChannels(std::uint32_t frameCount) {
		// The map always has one entry per output channel, so an identity map means equal channel
		// counts and the input samples can serve as they are.
		if (mIdentityMap)
			return mInputSamples.data();
		std::size_t inputChannels = mInput.mChannelsPerFrame;
		std::size_t outputChannels = mOutput.mChannelsPerFrame;
		mMappedSamples.resize(std::size_t(frameCount) * outputChannels);
		for (std::size_t frame = 0; frame < frameCount; frame++) {
			const double* in = mInputSamples.data() + (frame * inputChannels);
			double* out = mMappedSamples.data() + (frame * outputChannels);
			for (std::size_t channel = 0; channel < outputChannels; channel++)
				out[channel] = (mChannelMap[channel] >= 0) ? in[mChannelMap[channel]] : 0.0;
		}
		return mMappedSamples.data();
	}

	// Converts the frames the input proc gave into pending output frames.
	Status takeInput(std::uint32_t frameCount) {
		// Computed in 64 bits so that frameCount times bytes per frame cannot overflow before the
		// check.
		std::uint64_t byteCount = std::uint64_t(frameCount) * mInput.mBytesPerFrame;
		for (const AudioBuffer& buffer : mInputBuffers) {
			// Every buffer is checked before anything is read, so a short buffer leaves no partial
			// frames in the queue.
			if ((buffer.mData == nullptr) || (buffer.mByteSize < byteCount))
				return AudioConverter::kStatusBadPacketDescription;
		}
		mInputSamples.resize(std::size_t(frameCount) * mInput.mChannelsPerFrame);
		LinearPCMFormat::sReadFrames(mInput, mInputBuffers.data(), 0, frameCount, mInputSamples.data());
		const double* frames = mapChannels(frameCount);
		if (!isResampling()) {
			mPending.insert(mPending.end(), frames, frames + (std::size_t(frameCount) * mOutput.mChannelsPerFrame));
			return 0;
		}
		// Made on the first frames to resample, with the quality set at that point.
		if (!mResampler) {
			Status status =
			    SampleRateConverter::create(mInput.mSampleRate, mOutput.mSampleRate, mOutput.mChannelsPerFrame,
			                                mResampler, sResamplerQuality(mQuality));
			if (status != 0)
				return status;
		}
		return mResampler->process(frames, frameCount, mPending);
	}

	// mEnded is set even when the flush fails, so the stream counts as ended either way.
	Status endStream() {
		mEnded = true;
		if (!mResampler)
			return 0;
		Status status = mResampler->flush(mPending);
		mResampler.reset();
		return status;
	}
};

LinearPCMConverter::LinearPCMConverter() : mInternals(new Internals) {}

LinearPCMConverter::~LinearPCMConverter() = default;

LinearPCMConverter::Status LinearPCMConverter::create(const AudioStreamDescription& input,
                                                      const AudioStreamDescription& output,
                                                      std::unique_ptr<LinearPCMConverter>& converter) {
	// Channel counts must match, or the input must be mono. For example, 1 to 6 is allowed and 2
	// to 6 is refused.
	if (!LinearPCMFormat::sIsSupportedInAnyLayout(input) || !LinearPCMFormat::sIsSupportedInAnyLayout(output) ||
	    !sIsValidRate(input.mSampleRate) || !sIsValidRate(output.mSampleRate) ||
	    ((input.mChannelsPerFrame != output.mChannelsPerFrame) && (input.mChannelsPerFrame != 1)))
		return AudioConverter::kStatusFormatNotSupported;
	std::unique_ptr<LinearPCMConverter> made(new LinearPCMConverter);
	Internals& internals = *made->mInternals;
	internals.mInput = input;
	internals.mInput.mReserved = 0;
	LinearPCMFormat::sComplete(internals.mInput);
	internals.mOutput = output;
	internals.mOutput.mReserved = 0;
	LinearPCMFormat::sComplete(internals.mOutput);
	// One input buffer per channel when the input is non-interleaved, else one.
	internals.mInputBuffers.resize(LinearPCMFormat::sGetBufferCount(internals.mInput));
	std::vector<std::int32_t> map(output.mChannelsPerFrame);
	for (std::uint32_t channel = 0; channel < output.mChannelsPerFrame; channel++)
		map[channel] = (input.mChannelsPerFrame == 1) ? 0 : std::int32_t(channel);
	internals.setChannelMap(std::move(map));
	converter = std::move(made);
	return 0;
}

const AudioStreamDescription& LinearPCMConverter::getCurrentInputDescription() const {
	return mInternals->mInput;
}

const AudioStreamDescription& LinearPCMConverter::getCurrentOutputDescription() const {
	return mInternals->mOutput;
}

std::uint32_t LinearPCMConverter::getInputBufferCount() const {
	return LinearPCMFormat::sGetBufferCount(mInternals->mInput);
}

std::uint32_t LinearPCMConverter::getOutputBufferCount() const {
	return LinearPCMFormat::sGetBufferCount(mInternals->mOutput);
}

LinearPCMConverter::Status LinearPCMConverter::setChannelMap(const std::int32_t* map, std::uint32_t channelCount) {
	Internals& internals = *mInternals;
	if ((map == nullptr) || (channelCount != internals.mOutput.mChannelsPerFrame))
		return AudioConverter::kStatusBadPropertyValue;
	for (std::uint32_t channel = 0; channel < channelCount; channel++) {
		// Every entry is checked before the map changes; the allowed range is -1 to input channels
		// - 1.
		if ((map[channel] < -1) || (map[channel] >= std::int32_t(internals.mInput.mChannelsPerFrame)))
			return AudioConverter::kStatusBadPropertyValue;
	}
	internals.setChannelMap(std::vector<std::int32_t>(map, map + channelCount));
	return 0;
}

LinearPCMConverter::Status LinearPCMConverter::setSampleRateConverterQuality(std::uint32_t quality) {
	if (quality > kQualityMax)
		return AudioConverter::kStatusBadPropertyValue;
	mInternals->mQuality = quality;
	return 0;
}

std::uint32_t LinearPCMConverter::getSampleRateConverterQuality() const {
	return mInternals->mQuality;
}

LinearPCMConverter::Status LinearPCMConverter::fill(InputProc inputProc, void* userData, std::uint32_t& frameCount,
                                                    AudioBuffer* buffers, std::uint32_t bufferCount) {
	Internals& internals = *mInternals;
	std::uint32_t framesAsked = frameCount;
	// Set to 0 first, so that an early error reports no frames.
	frameCount = 0;
	if ((inputProc == nullptr) || (buffers == nullptr) || (bufferCount != getOutputBufferCount()))
		return AudioConverter::kStatusBadParameter;
	std::uint32_t bytesPerFrame = internals.mOutput.mBytesPerFrame;
	std::uint32_t framesWanted = framesAsked;
	bool missingMemory = false;
	for (std::uint32_t i = 0; i < bufferCount; i++) {
		// The smallest buffer limits the frames. For example, 1000 frames asked at 4 bytes per
		// frame with a 2000-byte buffer give 500.
		framesWanted = std::min(framesWanted, buffers[i].mByteSize / bytesPerFrame);
		missingMemory = missingMemory || ((buffers[i].mData == nullptr) && (buffers[i].mByteSize > 0));
		// Every size is zeroed, so an error return leaves each buffer reporting no bytes.
		buffers[i].mByteSize = 0;
	}
	if (missingMemory)
		return AudioConverter::kStatusBadParameter;

	std::uint32_t channelCount = internals.mOutput.mChannelsPerFrame;
	// Input frames per output frame, for example 44100 / 48000 = 0.91875.
	double rateRatio = internals.mInput.mSampleRate / internals.mOutput.mSampleRate;
	std::uint32_t written = 0;
	Status status = 0;
	while (written < framesWanted) {
		std::size_t pending = internals.getPendingFrameCount();
		if (pending > 0) {
			std::uint32_t count = std::uint32_t(std::min<std::size_t>(pending, framesWanted - written));
			LinearPCMFormat::sWriteFrames(internals.mOutput, internals.mPending.data() + internals.mPendingStart,
			                              written, count, buffers);
			internals.mPendingStart += std::size_t(count) * channelCount;
			written += count;
			continue;
		}
		// When the queue is empty its storage restarts at index 0, so it never grows without
		// bound.
		internals.dropPending();
		// After the end only the queue is drained; the loop stops short of framesWanted.
		if (internals.mEnded)
			break;

		// About as many input frames as make the output frames still
		// wanted.
		double framesNeeded = std::ceil(double(framesWanted - written) * rateRatio);
		// For 480 output frames from 44100 Hz to 48000 Hz, this asks for ceil(441) = 441 input
		// frames. The clamp keeps the cast within 32 bits.
		std::uint32_t inputFrames = std::uint32_t(std::clamp(framesNeeded, 1.0, double(0xFFFFFFFFu)));
		// Each buffer is reset before the call, so a proc that leaves one untouched fails
		// takeInput's check instead of reusing an earlier pointer.
		for (AudioBuffer& buffer : internals.mInputBuffers)
			buffer = {internals.mInput.mChannelsPerFrame, 0, nullptr};
		status = inputProc(inputFrames, internals.mInputBuffers.data(), std::uint32_t(internals.mInputBuffers.size()),
		                   userData);
		// A proc error ends the fill but not the stream; the frames written so far are reported.
		if (status != 0)
			break;
		// Zero frames from the proc ends the stream; any other count is converted into the queue.
		status = (inputFrames == 0) ? internals.endStream() : internals.takeInput(inputFrames);
		if (status != 0)
			break;
	}
	// Written frames may leave the front of the queue unused for long.
	if (internals.mPendingStart > internals.mPending.size() / 2) {
		internals.mPending.erase(internals.mPending.begin(),
		                         internals.mPending.begin() + std::ptrdiff_t(internals.mPendingStart));
		internals.mPendingStart = 0;
	}
	frameCount = written;
	for (std::uint32_t i = 0; i < bufferCount; i++)
		buffers[i].mByteSize = written * bytesPerFrame;
	// May be nonzero even with frames written.
	return status;
}

void LinearPCMConverter::reset() {
	Internals& internals = *mInternals;
	internals.mEnded = false;
	// The quality and the channel map stay. Only the resampler goes, so the next resampled frames
	// make a new one with the current quality.
	internals.mResampler.reset();
	internals.dropPending();
}

} // namespace Platform
