/*
 * Resamples interleaved doubles through a libsoxr resampler kept in Internals, which create makes
 * once with 64-bit float interleaved input and output and the quality's recipe. process feeds
 * input in a loop, growing the output vector by an estimated capacity before each library call and
 * trimming it to what came out. flush drains the filter with an end-of-input call until a call
 * returns less than its capacity, then resets it, while clear resets it without draining.
 */
#include "SampleRateConverter.h"

#include <soxr.h>

#include <cmath>

namespace Platform {

namespace {

// Room for the frames that come out of one call beyond the rate ratio.
constexpr std::size_t kOutputSlack = 256;

unsigned long sRecipe(SampleRateConverter::Quality quality) {
	switch (quality) {
	case SampleRateConverter::Quality::kLow:
		return SOXR_LQ;
	case SampleRateConverter::Quality::kMedium:
		return SOXR_MQ;
	case SampleRateConverter::Quality::kHigh:
		return SOXR_HQ;
	case SampleRateConverter::Quality::kVeryHigh:
		return SOXR_VHQ;
	}
	// Reached only by a value outside the four enumerators, which then gets the high recipe.
	return SOXR_HQ;
}

} // namespace

struct SampleRateConverter::Internals {
	soxr_t mResampler = nullptr;
	double mInputRate = 0.0;
	double mOutputRate = 0.0;
	std::uint32_t mChannelCount = 0;

	~Internals() { soxr_delete(mResampler); }

	// Frames the output may need for frameCount input frames: 1000 frames from 44100 to 48000 Hz
	// give ceil(1088.4) = 1089, plus 256 of slack, 1345.
	std::size_t getOutputCapacity(std::size_t frameCount) const {
		return std::size_t(std::ceil(double(frameCount) * mOutputRate / mInputRate)) + kOutputSlack;
	}
};

SampleRateConverter::SampleRateConverter() : mInternals(new Internals) {}

SampleRateConverter::~SampleRateConverter() = default;

SampleRateConverter::Status SampleRateConverter::create(double inputRate, double outputRate, std::uint32_t channelCount,
                                                        std::unique_ptr<SampleRateConverter>& converter,
                                                        Quality quality) {
	// Built apart from converter so that a failed create leaves the caller's pointer as it was,
	// while the destructor of made deletes whatever resampler was made.
	std::unique_ptr<SampleRateConverter> made(new SampleRateConverter);
	soxr_io_spec_t ioSpec = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
	soxr_quality_spec_t qualitySpec = soxr_quality_spec(sRecipe(quality), 0);
	soxr_error_t error = nullptr;
	made->mInternals->mResampler =
	    soxr_create(inputRate, outputRate, channelCount, &error, &ioSpec, &qualitySpec, nullptr);
	if ((error != nullptr) || (made->mInternals->mResampler == nullptr))
		return AudioConverter::kStatusCodecFailure;
	made->mInternals->mInputRate = inputRate;
	made->mInternals->mOutputRate = outputRate;
	made->mInternals->mChannelCount = channelCount;
	converter = std::move(made);
	return 0;
}

double SampleRateConverter::getInputRate() const {
	return mInternals->mInputRate;
}

std::uint32_t SampleRateConverter::getChannelCount() const {
	return mInternals->mChannelCount;
}

SampleRateConverter::Status SampleRateConverter::process(const double* samples, std::size_t frameCount,
                                                         std::vector<double>& output) {
	Internals& internals = *mInternals;
	std::size_t channelCount = internals.mChannelCount;
	while (frameCount > 0) {
		std::size_t capacity = internals.getOutputCapacity(frameCount);
		std::size_t start = output.size();
		// Grows the vector by the room soxr may fill and writes straight into it; the resize after
		// the call cuts it back to the frames actually produced.
		output.resize(start + (capacity * channelCount));
		std::size_t inputDone = 0;
		std::size_t outputDone = 0;
		soxr_error_t error = soxr_process(internals.mResampler, samples, frameCount, &inputDone, output.data() + start,
		                                  capacity, &outputDone);
		output.resize(start + (outputDone * channelCount));
		if (error != nullptr)
			return AudioConverter::kStatusCodecFailure;
		// Without this check a call that consumes and produces nothing would loop forever.
		if ((inputDone == 0) && (outputDone == 0))
			// Nothing moved: the library would not take more.
			return AudioConverter::kStatusCodecFailure;
		// Advances past the frames soxr consumed; what it did not take goes round again with a
		// fresh capacity.
		samples += inputDone * channelCount;
		frameCount -= inputDone;
	}
	return 0;
}

SampleRateConverter::Status SampleRateConverter::flush(std::vector<double>& output) {
	Internals& internals = *mInternals;
	std::size_t channelCount = internals.mChannelCount;
	for (;;) {
		std::size_t capacity = kOutputSlack * 16;
		std::size_t start = output.size();
		output.resize(start + (capacity * channelCount));
		std::size_t outputDone = 0;
		soxr_error_t error =
		    soxr_process(internals.mResampler, nullptr, 0, nullptr, output.data() + start, capacity, &outputDone);
		output.resize(start + (outputDone * channelCount));
		if (error != nullptr)
			return AudioConverter::kStatusCodecFailure;
		// A call that filled its whole capacity may have more to give, so only a short call ends
		// the drain.
		if (outputDone < capacity)
			break;
	}
	// Resets the filter so the next process call starts a new stream.
	soxr_clear(internals.mResampler);
	return 0;
}

void SampleRateConverter::clear() {
	soxr_clear(mInternals->mResampler);
}

} // namespace Platform
