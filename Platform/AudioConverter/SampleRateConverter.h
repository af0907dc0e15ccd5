// SampleRateConverter: resamples interleaved doubles from one rate to
// another over libsoxr, as a stream: frames go in as they come, and the
// frames the filter still holds come out at the end.
#pragma once

#include "AudioConverter.h"

#include <memory>
#include <vector>

namespace Platform {

class SampleRateConverter {
public:
	using Status = AudioConverter::Status;

	// The filters, from the quickest to the most precise. The very high one
	// keeps 28 bits of precision with a linear phase, as sox's "rate -v" does.
	enum class Quality { kLow, kMedium, kHigh, kVeryHigh };

	// kStatusCodecFailure when the library refuses the rates.
	[[nodiscard]] static Status create(double inputRate, double outputRate, std::uint32_t channelCount,
	                                   std::unique_ptr<SampleRateConverter>& converter,
	                                   Quality quality = Quality::kHigh);
	~SampleRateConverter();
	SampleRateConverter(const SampleRateConverter&) = delete;
	SampleRateConverter& operator=(const SampleRateConverter&) = delete;

	double getInputRate() const;
	std::uint32_t getChannelCount() const;

	// Appends the resampled frames of frameCount input frames.
	[[nodiscard]] Status process(const double* samples, std::size_t frameCount, std::vector<double>& output);
	// Appends what the filter holds; the converter then starts afresh.
	[[nodiscard]] Status flush(std::vector<double>& output);
	// Forgets what the filter holds.
	void clear();

private:
	SampleRateConverter();

	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
