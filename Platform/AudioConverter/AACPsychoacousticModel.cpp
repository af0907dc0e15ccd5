#include "AACPsychoacousticModel.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Spreading slopes in dB per Bark: towards higher bands (a masker's upper
// slope) and towards lower ones.
constexpr double kUpperSlope = 15.0;
constexpr double kLowerSlope = 27.0;
// Spreading beyond this distance adds nothing measurable.
constexpr double kSpreadingReach = 8.0;
// Masking offsets in dB: noise masking noise, and tone masking noise at
// 14.5 dB plus the band's Bark.
constexpr double kNoiseMaskingOffset = 6.0;
constexpr double kToneMaskingOffset = 14.5;
// Spectral flatness (dB) at which a band counts as a pure tone, measured
// over at least this many lines around the band (a band of four lines holds
// too few lines to tell a tone from noise).
constexpr double kFlatnessOfATone = -24.0;
constexpr std::uint32_t kFlatnessLines = 16;
// The level of a full-scale sine, against which the threshold of hearing
// is placed.
constexpr double kFullScaleLevel = 96.0;
// The threshold may rise by this factor a frame (pre-echo control: the
// noise of an attack spreads over the whole frame, before the attack too).
// Frames of 512 lines last about 11 ms, within the ear's pre-masking, so
// the limit is loose.
constexpr double kThresholdRiseLimit = 10.0;
constexpr double kTiny = 1e-9;

double sBark(double frequency) {
	return 13.0 * std::atan(0.00076 * frequency) + 3.5 * std::atan((frequency / 7500.0) * (frequency / 7500.0));
}

// The threshold in quiet, dB SPL, of a tone at the frequency; above 16 kHz
// held at its 16 kHz value less a little, so that the top band keeps a
// finite threshold.
double sThresholdInQuiet(double frequency) {
	double kHz = std::clamp(frequency, 20.0, 16000.0) / 1000.0;
	return (3.64 * std::pow(kHz, -0.8)) - (6.5 * std::exp(-0.6 * (kHz - 3.3) * (kHz - 3.3))) +
	       (0.001 * kHz * kHz * kHz * kHz);
}

} // namespace

struct AACPsychoacousticModel::Internals {
	std::vector<std::uint32_t> mOffsets;
	std::uint32_t mBandCount = 0;
	std::vector<double> mBark;
	// Quiet threshold energy per band.
	std::vector<double> mQuiet;
	// mSpreading[b * count + j]: the share of band j's energy that masks in band b.
	std::vector<double> mSpreading;
	std::vector<double> mPreviousThresholds;
	double mPerceptualEntropy = 0.0;
};

AACPsychoacousticModel::AACPsychoacousticModel(const std::vector<std::uint32_t>& bandOffsets,
                                               std::uint32_t lineCount, double sampleRate, double fullScaleEnergy)
    : mInternals(new Internals) {
	Internals& internals = *mInternals;
	internals.mOffsets = bandOffsets;
	internals.mBandCount = std::uint32_t(bandOffsets.size()) - 1;
	std::uint32_t count = internals.mBandCount;
	double lineWidth = sampleRate / 2.0 / lineCount;
	internals.mBark.resize(count);
	internals.mQuiet.resize(count);
	for (std::uint32_t b = 0; b < count; b++) {
		double low = bandOffsets[b] * lineWidth;
		double high = bandOffsets[b + 1] * lineWidth;
		internals.mBark[b] = sBark((low + high) / 2.0);
		double quietest = 200.0;
		for (std::uint32_t line = bandOffsets[b]; line < bandOffsets[b + 1]; line++)
			quietest = std::min(quietest, sThresholdInQuiet((line + 0.5) * lineWidth));
		// Noise spread over the band's lines is heard as the sum of them.
		internals.mQuiet[b] = fullScaleEnergy * std::pow(10.0, (quietest - kFullScaleLevel) / 10.0) *
		                      (bandOffsets[b + 1] - bandOffsets[b]);
	}
	internals.mSpreading.resize(std::size_t(count) * count);
	for (std::uint32_t b = 0; b < count; b++)
		for (std::uint32_t j = 0; j < count; j++) {
			double distance = internals.mBark[b] - internals.mBark[j];
			double attenuation = (distance >= 0.0) ? (kUpperSlope * distance) : (kLowerSlope * -distance);
			internals.mSpreading[(std::size_t(b) * count) + j] =
			    (std::fabs(distance) > kSpreadingReach) ? 0.0 : std::pow(10.0, -attenuation / 10.0);
		}
	reset();
}

AACPsychoacousticModel::~AACPsychoacousticModel() = default;
AACPsychoacousticModel::AACPsychoacousticModel(AACPsychoacousticModel&&) noexcept = default;
AACPsychoacousticModel& AACPsychoacousticModel::operator=(AACPsychoacousticModel&&) noexcept = default;

void AACPsychoacousticModel::reset() {
	mInternals->mPreviousThresholds.assign(mInternals->mBandCount, 0.0);
	mInternals->mPerceptualEntropy = 0.0;
}

void AACPsychoacousticModel::analyse(const double* lines, std::vector<double>& energies,
                                     std::vector<double>& thresholds) {
	Internals& internals = *mInternals;
	std::uint32_t count = internals.mBandCount;
	energies.assign(count, 0.0);
	thresholds.assign(count, 0.0);
	std::vector<double> tonality(count, 0.0);
	for (std::uint32_t b = 0; b < count; b++) {
		std::uint32_t start = internals.mOffsets[b];
		std::uint32_t end = internals.mOffsets[b + 1];
		double energy = 0.0;
		for (std::uint32_t line = start; line < end; line++)
			energy += lines[line] * lines[line];
		energies[b] = energy;
		// Spectral flatness: the geometric over the arithmetic mean of the
		// lines' power; a tone gathers its power in few lines.
		std::uint32_t lineCount = internals.mOffsets[count];
		std::uint32_t extra = (end - start < kFlatnessLines) ? (kFlatnessLines - (end - start)) / 2 : 0;
		std::uint32_t first = (start > extra) ? start - extra : 0;
		std::uint32_t last = std::min(end + extra, lineCount);
		double sum = 0.0;
		double logSum = 0.0;
		for (std::uint32_t line = first; line < last; line++) {
			double power = lines[line] * lines[line];
			sum += power;
			logSum += std::log(power + kTiny);
		}
		double width = last - first;
		double flatness = 10.0 / std::log(10.0) * ((logSum / width) - std::log((sum / width) + kTiny));
		tonality[b] = std::clamp(flatness / kFlatnessOfATone, 0.0, 1.0);
	}
	// Bands of four lines tell little of their own: take the tonality of
	// the band and its neighbours together.
	std::vector<double> smoothed(count, 0.0);
	for (std::uint32_t b = 0; b < count; b++) {
		double sum = tonality[b] * 2.0;
		double weight = 2.0;
		if (b > 0) {
			sum += tonality[b - 1];
			weight += 1.0;
		}
		if (b + 1 < count) {
			sum += tonality[b + 1];
			weight += 1.0;
		}
		smoothed[b] = sum / weight;
	}
	double entropy = 0.0;
	for (std::uint32_t b = 0; b < count; b++) {
		double spread = 0.0;
		const double* row = internals.mSpreading.data() + (std::size_t(b) * count);
		for (std::uint32_t j = 0; j < count; j++)
			spread += row[j] * energies[j];
		double offset = (smoothed[b] * (kToneMaskingOffset + internals.mBark[b])) +
		                ((1.0 - smoothed[b]) * kNoiseMaskingOffset);
		double threshold = spread * std::pow(10.0, -offset / 10.0);
		double previous = internals.mPreviousThresholds[b];
		if (previous > 0.0)
			threshold = std::min(threshold, previous * kThresholdRiseLimit);
		threshold = std::max(threshold, internals.mQuiet[b]);
		internals.mPreviousThresholds[b] = threshold;
		thresholds[b] = std::max(threshold, kTiny);
		if (energies[b] > thresholds[b])
			entropy += (internals.mOffsets[b + 1] - internals.mOffsets[b]) * 0.5 *
			           std::log2(energies[b] / thresholds[b]);
	}
	internals.mPerceptualEntropy = entropy;
}

double AACPsychoacousticModel::getPerceptualEntropy() const {
	return mInternals->mPerceptualEntropy;
}

} // namespace Platform
