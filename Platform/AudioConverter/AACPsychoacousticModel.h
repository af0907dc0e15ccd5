// AACPsychoacousticModel: how much quantisation noise each scalefactor band
// of a transform frame can hide. Per band it takes the energy of the
// spectral lines, spreads it over the neighbouring bands (a masker hides
// more above its frequency than below it), lowers it by an offset that
// depends on how tonal the band is (a tone masks noise less than noise
// does), keeps it above the absolute threshold of hearing, and limits how
// fast it may rise from the previous frame so that the noise of a sudden
// attack does not spread before it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class AACPsychoacousticModel {
public:
	// bandOffsets: numBands + 1 line offsets of the bands; lineCount lines a
	// frame at the sample rate; fullScaleEnergy: the summed energy of the
	// lines of a full-scale sine, the level at which the threshold of
	// hearing is set (a full-scale sine plays at 96 dB).
	AACPsychoacousticModel(const std::vector<std::uint32_t>& bandOffsets, std::uint32_t lineCount,
	                       double sampleRate, double fullScaleEnergy);
	~AACPsychoacousticModel();
	AACPsychoacousticModel(AACPsychoacousticModel&&) noexcept;
	AACPsychoacousticModel& operator=(AACPsychoacousticModel&&) noexcept;

	// Analyses the frame's lines (lineCount of them): per band the energy
	// and the noise energy the ear does not hear (never 0).
	void analyse(const double* lines, std::vector<double>& energies, std::vector<double>& thresholds);
	// The perceptual entropy of the last frame analysed: about the bits a
	// coder needs to keep every band's noise below its threshold.
	double getPerceptualEntropy() const;
	// Forgets the previous frames.
	void reset();

private:
	struct Internals;
	std::unique_ptr<Internals> mInternals;
};

} // namespace Platform
