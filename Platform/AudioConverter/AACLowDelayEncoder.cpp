#include "AACLowDelayEncoder.h"

#include "AACHuffmanTables.h"
#include "AACPsychoacousticModel.h"
#include "CodecConfiguration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <iterator>
#include <limits>
#include <numbers>

namespace Platform {

namespace {

constexpr std::uint32_t kFrameLength = AACLowDelayEncoder::kFramesPerPacket;
constexpr std::uint32_t kWindowLength = 2 * kFrameLength;
// The decoder works in the range of 16-bit samples.
constexpr double kSampleScale = 32768.0;

constexpr std::uint32_t kMaxBitRateControlMode = 3;
constexpr std::uint32_t kMaxQuality = 127;
constexpr std::uint32_t kBitRateRecommended = 0xFFFFFFFF;
constexpr std::uint32_t kQualityForCarefulSearch = 64;
enum EMode : std::uint32_t { kModeConstant = 0, kModeAverage = 1, kModeVariableConstrained = 2, kModeVariable = 3 };

// Scalefactor band offsets of 512-line frames, by sample rate.
constexpr std::uint16_t kBands48000[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,
                                         52,  56,  60,  68,  76,  84,  92,  100, 112, 124, 136, 148, 164,
                                         184, 208, 236, 268, 300, 332, 364, 396, 428, 460, 512};
constexpr std::uint16_t kBands32000[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,
                                         52,  56,  64,  72,  80,  88,  96,  108, 120, 132, 144, 160, 176,
                                         192, 212, 236, 260, 288, 320, 352, 384, 416, 448, 480, 512};
constexpr std::uint16_t kBands24000[] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,
                                         44,  52,  60,  68,  80,  92,  104, 120, 140, 164, 192,
                                         224, 256, 288, 320, 352, 384, 416, 448, 480, 512};

struct SRateRow {
	std::uint32_t mSampleRate;
	const std::uint16_t* mBands;
	std::uint32_t mBandCount;
	// Bits per second and full channel that "Recommended" gives.
	std::uint32_t mRecommendedBitRate;
};

constexpr SRateRow kRates[] = {
    {48000, kBands48000, std::size(kBands48000) - 1, 64000},
    {44100, kBands48000, std::size(kBands48000) - 1, 64000},
    {32000, kBands32000, std::size(kBands32000) - 1, 48000},
    {24000, kBands24000, std::size(kBands24000) - 1, 32000},
    {22050, kBands24000, std::size(kBands24000) - 1, 32000},
};

// The syntax elements of a channel configuration, in stream order, and the
// input channel that each channel of the stream takes.
enum class EElement { kSingle, kPair, kLowFrequency };
constexpr std::uint32_t kMaximumChannels = 8;
struct SLayoutRow {
	std::uint32_t mChannelCount;
	std::uint32_t mChannelConfiguration;
	std::array<EElement, 5> mElements;
	std::uint32_t mElementCount;
	std::array<std::uint32_t, kMaximumChannels> mInputChannels;
};
// 7.1 comes in as C Lc Rc L R Ls Rs LFE. Decoders play the first pair
// element of configuration 7 as front left and right and the second as the
// pair beside them, so L R go first and Lc Rc second.
constexpr SLayoutRow kLayouts[] = {
    {1, 1, {EElement::kSingle}, 1, {0}},
    {2, 2, {EElement::kPair}, 1, {0, 1}},
    {6, 6, {EElement::kSingle, EElement::kPair, EElement::kPair, EElement::kLowFrequency}, 4, {0, 1, 2, 3, 4, 5}},
    {8,
     7,
     {EElement::kSingle, EElement::kPair, EElement::kPair, EElement::kPair, EElement::kLowFrequency},
     5,
     {0, 3, 4, 1, 2, 5, 6, 7}},
};

// Bitstream constants.
constexpr std::uint32_t kBitsPerChannelInBuffer = 6144;
constexpr std::uint32_t kElementTagBits = 4;
constexpr std::uint32_t kGlobalGainBits = 8;
// ics_reserved_bit, window_sequence (2), window_shape, max_sfb (6),
// predictor_data_present.
constexpr std::uint32_t kICSInfoBits = 11;
constexpr std::uint32_t kMaxSfbBits = 6;
constexpr std::uint32_t kSectionCodebookBits = 4;
constexpr std::uint32_t kSectionLengthBits = 5;
constexpr std::uint32_t kSectionEscape = 31;
// pulse_data_present, tns_data_present, gain_control_data_present.
constexpr std::uint32_t kToolFlagBits = 3;
constexpr std::uint32_t kMSMaskBits = 2;
constexpr std::uint32_t kMSMaskPerBand = 1;
constexpr std::uint32_t kMSMaskAll = 2;
constexpr std::uint32_t kZeroCodebook = 0;
constexpr std::int32_t kScalefactorOffset = 100;
constexpr std::int32_t kMaxScalefactor = 255;
constexpr std::int32_t kMaxScalefactorStep = 60;
constexpr std::int32_t kMaxQuantised = 8191;
// Rounding towards zero of the quantiser: values just above a step's
// middle go down (the noise is lower that way for the 3/4 power law).
constexpr double kRounding = 0.4054;
// The low-frequency channel carries nothing above this.
constexpr double kLowFrequencyBandwidth = 240.0;

// Bit-rate control.
constexpr double kSearchLow = -24.0;
constexpr double kSearchHigh = 72.0;
constexpr int kCarefulSearchSteps = 9;
constexpr int kQuickSearchSteps = 6;
// The reservoir of a constant bit rate holds up to this many average
// frames, of an average bit rate this many.
constexpr double kConstantReservoirFrames = 2.0;
constexpr double kAverageReservoirFrames = 12.0;
// The variable modes' steering: the average is held between the bit rate
// and this factor above it, moving the noise offset by the step (dB) a
// frame; the measured rate follows over about this many frames.
constexpr double kConstrainedCeiling = 1.125;
constexpr double kSteeringStep = 0.05;
constexpr double kSteeringFrames = 64.0;
constexpr double kSteeringLimit = 30.0;
// The constrained variable mode follows the measured rate over fewer
// frames and moves the offset by a share of how far (dB) the rate is
// outside its range, so that a busy stretch is brought down within a few
// frames; what the steering still lets through is cut by the ceiling's
// budget (see getFrameBudget). Its offset may go as high as the search's.
constexpr double kConstrainedSteeringFrames = 8.0;
constexpr double kConstrainedSteeringGain = 0.25;
constexpr double kConstrainedSteeringLimit = kSearchHigh;
// Bits saved under the ceiling that later frames may spend, in frames of
// the ceiling's rate.
constexpr double kConstrainedCreditFrames = 4.0;

struct SBitWriter {
	std::vector<std::uint8_t> mBytes;
	std::uint32_t mBitCount = 0;

	void put(std::uint32_t value, std::uint32_t bits) {
		for (std::uint32_t i = bits; i > 0; i--) {
			if ((mBitCount % 8) == 0)
				mBytes.push_back(0);
			if (((value >> (i - 1)) & 1u) != 0)
				mBytes.back() |= std::uint8_t(0x80u >> (mBitCount % 8));
			mBitCount++;
		}
	}
	void alignToByte() {
		while ((mBitCount % 8) != 0)
			put(0, 1);
	}
};

// The channel's quantised frame.
struct SChannelCoding {
	std::array<std::int32_t, kFrameLength> mValues{};
	std::vector<std::int32_t> mScalefactors;
	std::vector<std::uint32_t> mCodebooks;
	std::uint32_t mMaxBand = 0;
	std::int32_t mGlobalGain = kScalefactorOffset;
};

std::uint32_t sTupleIndex(const AACHuffmanCodebook& book, const std::int32_t* values) {
	std::uint32_t index = 0;
	if (book.mSigned) {
		std::uint32_t base = std::uint32_t((2 * book.mLargestValue) + 1);
		for (std::uint32_t i = 0; i < book.mDimension; i++)
			index = (index * base) + std::uint32_t(values[i] + book.mLargestValue);
	} else {
		std::uint32_t base = std::uint32_t(book.mLargestValue + 1);
		for (std::uint32_t i = 0; i < book.mDimension; i++)
			index = (index * base) + std::uint32_t(std::min(std::abs(values[i]), book.mLargestValue));
	}
	return index;
}

std::uint32_t sEscapeBits(std::int32_t magnitude) {
	if (magnitude < AACHuffmanTables::kEscapeValue)
		return 0;
	std::uint32_t length = 0;
	while ((magnitude >> (length + 1)) != 0)
		length++;
	// length = floor(log2), at least 4: prefix of length - 4 ones, a zero,
	// then length bits.
	return (2 * length) - 3;
}

// Bits of the band's values in the codebook; max() when it cannot hold
// them.
std::uint32_t sBandBits(const std::int32_t* values, std::uint32_t count, std::uint32_t codebook) {
	const AACHuffmanCodebook* book = AACHuffmanTables::sGetSpectralCodebook(codebook);
	std::uint32_t bits = 0;
	for (std::uint32_t i = 0; i < count; i += book->mDimension) {
		for (std::uint32_t k = 0; k < book->mDimension; k++) {
			std::int32_t magnitude = std::abs(values[i + k]);
			if ((magnitude > book->mLargestValue) && (codebook != AACHuffmanTables::kEscapeCodebook))
				return std::numeric_limits<std::uint32_t>::max();
			if (!book->mSigned && (magnitude != 0))
				bits++;
			if (codebook == AACHuffmanTables::kEscapeCodebook)
				bits += sEscapeBits(magnitude);
		}
		bits += book->mBits[sTupleIndex(*book, values + i)];
	}
	return bits;
}

void sWriteBand(SBitWriter& writer, const std::int32_t* values, std::uint32_t count, std::uint32_t codebook) {
	const AACHuffmanCodebook* book = AACHuffmanTables::sGetSpectralCodebook(codebook);
	for (std::uint32_t i = 0; i < count; i += book->mDimension) {
		std::uint32_t index = sTupleIndex(*book, values + i);
		writer.put(book->mCodes[index], book->mBits[index]);
		if (book->mSigned)
			continue;
		for (std::uint32_t k = 0; k < book->mDimension; k++)
			if (values[i + k] != 0)
				writer.put(values[i + k] < 0 ? 1 : 0, 1);
		if (codebook != AACHuffmanTables::kEscapeCodebook)
			continue;
		for (std::uint32_t k = 0; k < book->mDimension; k++) {
			std::int32_t magnitude = std::abs(values[i + k]);
			if (magnitude < AACHuffmanTables::kEscapeValue)
				continue;
			std::uint32_t length = 0;
			while ((magnitude >> (length + 1)) != 0)
				length++;
			for (std::uint32_t ones = 4; ones < length; ones++)
				writer.put(1, 1);
			writer.put(0, 1);
			writer.put(std::uint32_t(magnitude) - (1u << length), length);
		}
	}
}

struct SSection {
	std::uint32_t mCodebook;
	std::uint32_t mLength;
};

std::uint32_t sSectionHeaderBits(std::uint32_t length) {
	return kSectionCodebookBits + (kSectionLengthBits * ((length / kSectionEscape) + 1));
}

// The channel's sections: runs of bands of one codebook.
std::vector<SSection> sSections(const SChannelCoding& coding) {
	std::vector<SSection> sections;
	for (std::uint32_t band = 0; band < coding.mMaxBand; band++) {
		if (!sections.empty() && (sections.back().mCodebook == coding.mCodebooks[band]))
			sections.back().mLength++;
		else
			sections.push_back({coding.mCodebooks[band], 1});
	}
	return sections;
}

std::uint32_t sScalefactorBits(const SChannelCoding& coding) {
	std::uint32_t bits = 0;
	std::int32_t previous = coding.mGlobalGain;
	for (std::uint32_t band = 0; band < coding.mMaxBand; band++) {
		if (coding.mCodebooks[band] == kZeroCodebook)
			continue;
		std::int32_t difference = coding.mScalefactors[band] - previous;
		bits += AACHuffmanTables::sGetScalefactorBits(
		    std::uint32_t(difference + AACHuffmanTables::kScalefactorDifferenceOffset));
		previous = coding.mScalefactors[band];
	}
	return bits;
}

std::uint32_t sCodedBandBits(const SChannelCoding& coding, const std::uint16_t* bands, std::uint32_t band) {
	std::uint32_t start = bands[band];
	return (coding.mCodebooks[band] == kZeroCodebook)
	           ? 0
	           : sBandBits(coding.mValues.data() + start, bands[band + 1] - start, coding.mCodebooks[band]);
}

// Chooses the codebooks: a shortest path over the bands, where a band in a
// codebook costs its bits and a new section costs its header.
void sChooseCodebooks(SChannelCoding& coding, const std::uint16_t* bands) {
	constexpr std::uint32_t kBookCount = AACHuffmanTables::kLastSpectralCodebook + 1;
	constexpr std::uint32_t kImpossible = std::numeric_limits<std::uint32_t>::max() / 4;
	std::uint32_t count = coding.mMaxBand;
	coding.mCodebooks.assign(coding.mScalefactors.size(), kZeroCodebook);
	if (count == 0)
		return;
	std::vector<std::array<std::uint32_t, kBookCount>> cost(count);
	std::vector<std::array<std::uint8_t, kBookCount>> from(count);
	for (std::uint32_t band = 0; band < count; band++) {
		std::uint32_t start = bands[band];
		std::uint32_t width = bands[band + 1] - start;
		const std::int32_t* values = coding.mValues.data() + start;
		std::int32_t largest = 0;
		for (std::uint32_t i = 0; i < width; i++)
			largest = std::max(largest, std::abs(values[i]));
		for (std::uint32_t book = 0; book < kBookCount; book++) {
			std::uint32_t bits = kImpossible;
			if (book == kZeroCodebook)
				bits = (largest == 0) ? 0 : kImpossible;
			else if ((largest > 0) &&
			         (AACHuffmanTables::sGetSpectralCodebook(book)->mLargestValue >= std::min(largest, 16)))
				bits = std::min(sBandBits(values, width, book), kImpossible);
			if (bits >= kImpossible) {
				cost[band][book] = kImpossible;
				from[band][book] = 0;
				continue;
			}
			std::uint32_t best = kImpossible;
			std::uint8_t bestFrom = std::uint8_t(book);
			if (band == 0)
				best = sSectionHeaderBits(1);
			else
				for (std::uint32_t previous = 0; previous < kBookCount; previous++) {
					std::uint32_t candidate =
					    cost[band - 1][previous] + ((previous == book) ? 0 : sSectionHeaderBits(1));
					if (candidate < best) {
						best = candidate;
						bestFrom = std::uint8_t(previous);
					}
				}
			cost[band][book] = std::min(best + bits, kImpossible);
			from[band][book] = bestFrom;
		}
	}
	std::uint32_t book = 0;
	for (std::uint32_t candidate = 1; candidate < kBookCount; candidate++)
		if (cost[count - 1][candidate] < cost[count - 1][book])
			book = candidate;
	for (std::uint32_t band = count; band-- > 0;) {
		coding.mCodebooks[band] = book;
		book = from[band][book];
	}
}

} // namespace

struct AACLowDelayEncoder::Internals {
	double mSampleRate = 0.0;
	std::uint32_t mChannelCount = 0;
	const SRateRow* mRate = nullptr;
	const SLayoutRow* mLayout = nullptr;
	std::vector<std::uint32_t> mBandOffsets;

	// Settings.
	std::uint32_t mBitRate = kBitRateRecommended;
	std::uint32_t mMode = kModeVariable;
	std::uint32_t mQuality = kMaxQuality;
	bool mStarted = false;

	// The transform: the window, and the rotations and the fast Fourier
	// transform of the 256 points that make the 512 lines (see transform).
	std::vector<double> mWindow;
	std::vector<std::complex<double>> mPreRotation;
	std::vector<std::complex<double>> mPostRotation;
	std::vector<std::complex<double>> mTwiddles;
	std::vector<std::uint32_t> mBitReversal;
	double mFullScaleEnergy = 0.0;

	// Per channel: the previous frame's samples and the ear's model.
	std::vector<std::vector<double>> mHistory;
	std::vector<AACPsychoacousticModel> mModels;
	// Frames of input not yet coded, interleaved.
	std::vector<double> mPending;
	bool mHadInput = false;
	bool mFinished = false;

	// Bit-rate control.
	double mAverageFrameBits = 0.0;
	double mReservoir = 0.0;
	double mReservoirSize = 0.0;
	// Constrained variable mode: the bits by which the stream so far stays
	// under its ceiling (never negative, at most kConstrainedCreditFrames).
	double mCeilingCredit = 0.0;
	double mOffset = 0.0;
	double mMeasuredFrameBits = 0.0;
	double mAveragePerceptualEntropy = 0.0;
	std::uint32_t mBandwidthLines = kFrameLength;
	std::uint32_t mLowFrequencyLines = 0;

	// Of the packets made so far.
	std::uint64_t mByteCount = 0;
	std::uint64_t mPacketCount = 0;
	std::uint32_t mLargestPacket = 0;

	std::uint32_t getMaximumPacketBytes() const { return kBitsPerChannelInBuffer / 8 * mChannelCount; }

	// Full channels count 1, the low-frequency channel a quarter.
	double getWeightedChannels() const {
		bool hasLowFrequency = mLayout->mElements[mLayout->mElementCount - 1] == EElement::kLowFrequency;
		return hasLowFrequency ? (mChannelCount - 1) + 0.25 : double(mChannelCount);
	}

	std::uint32_t getMaximumBitRate() const {
		return std::uint32_t(double(kBitsPerChannelInBuffer) * mChannelCount * mSampleRate / kFrameLength);
	}

	double getTargetBitRate() const {
		if (mBitRate != kBitRateRecommended)
			return double(mBitRate);
		return mRate->mRecommendedBitRate * getWeightedChannels();
	}

	bool hasTargetBitRate() const { return (mMode != kModeVariable) || (mBitRate != kBitRateRecommended); }

	void setUpTransform() {
		mWindow.resize(kWindowLength);
		for (std::uint32_t n = 0; n < kWindowLength; n++)
			mWindow[n] = std::sin(std::numbers::pi * (n + 0.5) / kWindowLength);
		constexpr std::uint32_t kPoints = kFrameLength / 2;
		mPreRotation.resize(kPoints);
		mPostRotation.resize(kPoints);
		mTwiddles.resize(kPoints / 2);
		mBitReversal.resize(kPoints);
		for (std::uint32_t n = 0; n < kPoints; n++) {
			mPreRotation[n] = std::polar(1.0, -std::numbers::pi * (n + 0.25) / kFrameLength);
			mPostRotation[n] = std::polar(1.0, -std::numbers::pi * n / kFrameLength);
		}
		for (std::uint32_t n = 0; n < kPoints / 2; n++)
			mTwiddles[n] = std::polar(1.0, -2.0 * std::numbers::pi * n / kPoints);
		std::uint32_t bits = 0;
		while ((1u << bits) < kPoints)
			bits++;
		for (std::uint32_t n = 0; n < kPoints; n++) {
			std::uint32_t reversed = 0;
			for (std::uint32_t bit = 0; bit < bits; bit++)
				reversed |= ((n >> bit) & 1u) << (bits - 1 - bit);
			mBitReversal[n] = reversed;
		}
		// The lines of a full-scale sine (the mean of two phases, whose sum
		// does not depend on the phase).
		std::vector<double> block(kWindowLength);
		std::vector<double> lines(kFrameLength);
		double energy = 0.0;
		for (double start : {0.0, std::numbers::pi / 2.0}) {
			for (std::uint32_t n = 0; n < kWindowLength; n++)
				block[n] = kSampleScale * std::sin(start + (2.0 * std::numbers::pi * 1000.0 * n / mSampleRate));
			transform(block.data(), lines.data());
			for (double line : lines)
				energy += line * line / 2.0;
		}
		mFullScaleEnergy = energy;
	}

	// The windowed modified discrete cosine transform of 1024 samples into
	// 512 lines, scaled as the decoder's inverse expects (twice the sum
	// of x[n] cos(2 pi / 1024 (n + 256.5) (k + 0.5))).
	//
	// The four quarters a, b, c, d of the windowed block fold into the 512
	// inputs of a type-IV cosine transform, (-c reversed - d, a - b
	// reversed); that transform is a complex transform of 256 points
	// between two rotations: the even inputs as real parts and the odd ones
	// from the end as imaginary parts, and the real parts of the result
	// give the even lines, the negated imaginary parts the odd lines from
	// the end.
	void transform(const double* block, double* lines) const {
		constexpr std::uint32_t kQuarter = kFrameLength / 2;
		constexpr std::uint32_t kPoints = kFrameLength / 2;
		std::array<double, kFrameLength> folded;
		for (std::uint32_t i = 0; i < kQuarter; i++) {
			double a = block[i] * mWindow[i];
			double b = block[kQuarter + (kQuarter - 1 - i)] * mWindow[kQuarter + (kQuarter - 1 - i)];
			double c = block[(2 * kQuarter) + (kQuarter - 1 - i)] * mWindow[(2 * kQuarter) + (kQuarter - 1 - i)];
			double d = block[(3 * kQuarter) + i] * mWindow[(3 * kQuarter) + i];
			folded[i] = -c - d;
			folded[kQuarter + i] = a - b;
		}
		std::array<std::complex<double>, kPoints> points;
		for (std::uint32_t n = 0; n < kPoints; n++)
			points[mBitReversal[n]] =
			    std::complex<double>(folded[2 * n], folded[kFrameLength - 1 - (2 * n)]) * mPreRotation[n];
		for (std::uint32_t size = 2; size <= kPoints; size *= 2) {
			std::uint32_t half = size / 2;
			std::uint32_t stride = kPoints / size;
			for (std::uint32_t start = 0; start < kPoints; start += size)
				for (std::uint32_t k = 0; k < half; k++) {
					std::complex<double> odd = points[start + k + half] * mTwiddles[k * stride];
					points[start + k + half] = points[start + k] - odd;
					points[start + k] += odd;
				}
		}
		for (std::uint32_t k = 0; k < kPoints; k++) {
			std::complex<double> line = points[k] * mPostRotation[k] * 2.0;
			lines[2 * k] = line.real();
			lines[kFrameLength - 1 - (2 * k)] = -line.imag();
		}
	}

	void setUpRateControl() {
		double frameSeconds = kFrameLength / mSampleRate;
		double target = getTargetBitRate();
		mAverageFrameBits = target * frameSeconds;
		double maximum = double(getMaximumPacketBytes()) * 8.0;
		double frames = (mMode == kModeConstant) ? kConstantReservoirFrames : kAverageReservoirFrames;
		mReservoirSize = std::max(0.0, std::min(maximum - mAverageFrameBits, frames * mAverageFrameBits));
		mReservoir = 0.0;
		mCeilingCredit = 0.0;
		mOffset = 0.0;
		mMeasuredFrameBits = mAverageFrameBits;
		mAveragePerceptualEntropy = 0.0;
		// The audio band kept: wider with more bits per channel.
		double perChannel = target / getWeightedChannels();
		if (!hasTargetBitRate())
			perChannel = mRate->mRecommendedBitRate * 1.5;
		double bandwidth = std::clamp(3000.0 + (perChannel * 0.18), 5000.0, 20000.0);
		bandwidth = std::min(bandwidth, mSampleRate / 2.0);
		mBandwidthLines = std::uint32_t(std::ceil(bandwidth / (mSampleRate / 2.0) * kFrameLength));
		mLowFrequencyLines = std::uint32_t(std::ceil(kLowFrequencyBandwidth / (mSampleRate / 2.0) * kFrameLength));
	}

	void start() {
		if (mStarted)
			return;
		mStarted = true;
		setUpRateControl();
	}

	void forgetStream() {
		for (std::vector<double>& history : mHistory)
			history.assign(kFrameLength, 0.0);
		for (AACPsychoacousticModel& model : mModels)
			model.reset();
		mPending.clear();
		mHadInput = false;
		mFinished = false;
		mByteCount = 0;
		mPacketCount = 0;
		mLargestPacket = 0;
		if (mStarted)
			setUpRateControl();
	}

	// Quantises the band's lines with the scalefactor; the noise energy.
	double quantiseBand(const double* lines, std::uint32_t width, std::int32_t scalefactor,
	                    std::int32_t* values) const {
		double step = std::exp2(0.25 * (scalefactor - kScalefactorOffset));
		double inverse = 1.0 / step;
		double noise = 0.0;
		for (std::uint32_t i = 0; i < width; i++) {
			double magnitude = std::fabs(lines[i]);
			std::int32_t value =
			    std::min(std::int32_t(std::pow(magnitude * inverse, 0.75) + kRounding), kMaxQuantised);
			double restored = std::pow(double(value), 4.0 / 3.0) * step;
			noise += (magnitude - restored) * (magnitude - restored);
			values[i] = (lines[i] < 0.0) ? -value : value;
		}
		return noise;
	}

	// The smallest scalefactor whose values stay within the quantiser's range.
	static std::int32_t sSmallestScalefactor(double largest) {
		if (largest <= 0.0)
			return 0;
		double limit = std::pow(kMaxQuantised - kRounding, 4.0 / 3.0);
		return std::int32_t(std::ceil(kScalefactorOffset + (4.0 * std::log2(largest / limit))));
	}

	// Quantises a channel so that each band's noise stays near its allowed
	// energy.
	void quantiseChannel(const double* lines, const std::vector<double>& allowed, std::uint32_t lineLimit,
	                     bool careful, SChannelCoding& coding) const {
		std::uint32_t bandCount = mRate->mBandCount;
		const std::uint16_t* bands = mRate->mBands;
		coding.mScalefactors.assign(bandCount, 0);
		coding.mValues.fill(0);
		std::vector<bool> coded(bandCount, false);
		for (std::uint32_t band = 0; band < bandCount; band++) {
			std::uint32_t start = bands[band];
			std::uint32_t width = bands[band + 1] - start;
			if (start >= lineLimit)
				break;
			const double* bandLines = lines + start;
			double energy = 0.0;
			double rootSum = 0.0;
			double largest = 0.0;
			for (std::uint32_t i = 0; i < width; i++) {
				double magnitude = std::fabs(bandLines[i]);
				energy += magnitude * magnitude;
				rootSum += std::sqrt(magnitude);
				largest = std::max(largest, magnitude);
			}
			if (energy <= allowed[band])
				continue;
			// A uniform quantiser of the 3/4 power of the lines leaves noise of
			// about (4/27) step^(3/2) sum(sqrt|x|) in the band.
			double step = std::pow(allowed[band] * 27.0 / (4.0 * rootSum), 2.0 / 3.0);
			std::int32_t scalefactor = std::int32_t(std::floor(kScalefactorOffset + (4.0 * std::log2(step))));
			std::int32_t smallest = sSmallestScalefactor(largest);
			scalefactor = std::clamp(scalefactor, std::max(smallest, 0), kMaxScalefactor);
			std::int32_t* values = coding.mValues.data() + start;
			double noise = quantiseBand(bandLines, width, scalefactor, values);
			if (careful) {
				// Checks the estimate against the noise the band really gets.
				for (int tries = 0; (tries < 4) && (noise > allowed[band]) && (scalefactor > std::max(smallest, 0));
				     tries++)
					noise = quantiseBand(bandLines, width, --scalefactor, values);
				for (int tries = 0; (tries < 2) && (noise < allowed[band] * 0.5) && (scalefactor < kMaxScalefactor);
				     tries++) {
					std::array<std::int32_t, kFrameLength> trial;
					double coarser = quantiseBand(bandLines, width, scalefactor + 1, trial.data());
					if (coarser > allowed[band])
						break;
					scalefactor++;
					noise = coarser;
					std::copy(trial.begin(), trial.begin() + width, values);
				}
			}
			coding.mScalefactors[band] = scalefactor;
			coded[band] = std::any_of(values, values + width, [](std::int32_t value) { return value != 0; });
		}
		limitScalefactorSteps(lines, coded, coding);
		coding.mMaxBand = 0;
		for (std::uint32_t band = 0; band < bandCount; band++)
			if (coded[band])
				coding.mMaxBand = band + 1;
		sChooseCodebooks(coding, bands);
		coding.mGlobalGain = kScalefactorOffset;
		for (std::uint32_t band = 0; band < coding.mMaxBand; band++)
			if (coding.mCodebooks[band] != kZeroCodebook) {
				coding.mGlobalGain = coding.mScalefactors[band];
				break;
			}
	}

	// Consecutive coded scalefactors may differ by 60 at most: where they
	// differ more, the quieter band is quantised more coarsely.
	void limitScalefactorSteps(const double* lines, std::vector<bool>& coded, SChannelCoding& coding) const {
		const std::uint16_t* bands = mRate->mBands;
		std::uint32_t bandCount = mRate->mBandCount;
		for (int pass = 0; pass < 8; pass++) {
			bool changed = false;
			std::int32_t previous = -1;
			std::uint32_t previousBand = 0;
			for (std::uint32_t band = 0; band < bandCount; band++) {
				if (!coded[band])
					continue;
				if (previous >= 0) {
					std::int32_t& current = coding.mScalefactors[band];
					std::uint32_t raised = bandCount;
					if (current < previous - kMaxScalefactorStep) {
						current = previous - kMaxScalefactorStep;
						raised = band;
					} else if (previous < current - kMaxScalefactorStep) {
						coding.mScalefactors[previousBand] = current - kMaxScalefactorStep;
						raised = previousBand;
					}
					if (raised < bandCount) {
						std::uint32_t start = bands[raised];
						std::uint32_t width = bands[raised + 1] - start;
						std::int32_t* values = coding.mValues.data() + start;
						(void)quantiseBand(lines + start, width, coding.mScalefactors[raised], values);
						coded[raised] =
						    std::any_of(values, values + width, [](std::int32_t value) { return value != 0; });
						changed = true;
						break;
					}
				}
				previous = coding.mScalefactors[band];
				previousBand = band;
			}
			if (!changed)
				return;
		}
		// Still apart after the passes: the lowest bands' scalefactors all
		// raised to within reach of the largest.
		std::int32_t largest = 0;
		for (std::uint32_t band = 0; band < bandCount; band++)
			if (coded[band])
				largest = std::max(largest, coding.mScalefactors[band]);
		for (std::uint32_t band = 0; band < bandCount; band++) {
			if (!coded[band] || (coding.mScalefactors[band] >= largest - kMaxScalefactorStep))
				continue;
			coding.mScalefactors[band] = largest - kMaxScalefactorStep;
			std::uint32_t start = bands[band];
			std::uint32_t width = bands[band + 1] - start;
			std::int32_t* values = coding.mValues.data() + start;
			(void)quantiseBand(lines + start, width, coding.mScalefactors[band], values);
			coded[band] = std::any_of(values, values + width, [](std::int32_t value) { return value != 0; });
		}
	}

	std::uint32_t channelBits(const SChannelCoding& coding) const {
		std::uint32_t bits = kGlobalGainBits + kToolFlagBits;
		for (const SSection& section : sSections(coding))
			bits += sSectionHeaderBits(section.mLength);
		bits += sScalefactorBits(coding);
		for (std::uint32_t band = 0; band < coding.mMaxBand; band++)
			bits += sCodedBandBits(coding, mRate->mBands, band);
		return bits;
	}

	void writeICSInfo(SBitWriter& writer, std::uint32_t maxBand) const {
		// Reserved bit, ONLY_LONG_SEQUENCE, the sine window.
		writer.put(0, 1);
		writer.put(0, 2);
		writer.put(0, 1);
		writer.put(maxBand, kMaxSfbBits);
		// No long-term prediction.
		writer.put(0, 1);
	}

	void writeChannel(SBitWriter& writer, const SChannelCoding& coding, bool withInfo) const {
		writer.put(std::uint32_t(coding.mGlobalGain), kGlobalGainBits);
		if (withInfo)
			writeICSInfo(writer, coding.mMaxBand);
		for (const SSection& section : sSections(coding)) {
			writer.put(section.mCodebook, kSectionCodebookBits);
			std::uint32_t length = section.mLength;
			while (length >= kSectionEscape) {
				writer.put(kSectionEscape, kSectionLengthBits);
				length -= kSectionEscape;
			}
			writer.put(length, kSectionLengthBits);
		}
		std::int32_t previous = coding.mGlobalGain;
		for (std::uint32_t band = 0; band < coding.mMaxBand; band++) {
			if (coding.mCodebooks[band] == kZeroCodebook)
				continue;
			std::uint32_t index = std::uint32_t(coding.mScalefactors[band] - previous +
			                                    AACHuffmanTables::kScalefactorDifferenceOffset);
			writer.put(AACHuffmanTables::sGetScalefactorCode(index), AACHuffmanTables::sGetScalefactorBits(index));
			previous = coding.mScalefactors[band];
		}
		// No pulses, no temporal noise shaping, no gain control.
		writer.put(0, kToolFlagBits);
		const std::uint16_t* bands = mRate->mBands;
		for (std::uint32_t band = 0; band < coding.mMaxBand; band++)
			if (coding.mCodebooks[band] != kZeroCodebook)
				sWriteBand(writer, coding.mValues.data() + bands[band], bands[band + 1] - bands[band],
				           coding.mCodebooks[band]);
	}

	// One frame of every channel, analysed and ready to quantise.
	struct SFrame {
		std::vector<std::array<double, kFrameLength>> mLines;
		std::vector<std::vector<double>> mThresholds;
		// Per pair element: the bands coded as mid and side.
		std::vector<std::vector<bool>> mMidSide;
		double mPerceptualEntropy = 0.0;
	};

	void analyseFrame(const double* samples, SFrame& frame) {
		std::uint32_t bandCount = mRate->mBandCount;
		frame.mLines.resize(mChannelCount);
		frame.mThresholds.resize(mChannelCount);
		frame.mPerceptualEntropy = 0.0;
		std::vector<std::vector<double>> energies(mChannelCount);
		std::array<double, kWindowLength> block;
		for (std::uint32_t channel = 0; channel < mChannelCount; channel++) {
			std::vector<double>& history = mHistory[channel];
			for (std::uint32_t n = 0; n < kFrameLength; n++) {
				block[n] = history[n];
				double sample = samples[(std::size_t(n) * mChannelCount) + mLayout->mInputChannels[channel]];
				sample = std::isfinite(sample) ? std::clamp(sample, -2.0, 2.0) : 0.0;
				block[kFrameLength + n] = sample * kSampleScale;
				history[n] = block[kFrameLength + n];
			}
			transform(block.data(), frame.mLines[channel].data());
			mModels[channel].analyse(frame.mLines[channel].data(), energies[channel], frame.mThresholds[channel]);
			frame.mPerceptualEntropy += mModels[channel].getPerceptualEntropy();
		}
		// Stereo pairs: a band goes as mid and side where the two signals
		// are alike enough that it needs fewer bits that way (the perceptual
		// entropy of the mid and side against the lower of the two
		// thresholds). The decoder restores left = mid + side, right = mid -
		// side.
		frame.mMidSide.clear();
		std::uint32_t channel = 0;
		for (std::uint32_t element = 0; element < mLayout->mElementCount; element++) {
			if (mLayout->mElements[element] != EElement::kPair) {
				channel++;
				continue;
			}
			std::vector<bool> midSide(bandCount, false);
			double* left = frame.mLines[channel].data();
			double* right = frame.mLines[channel + 1].data();
			for (std::uint32_t band = 0; band < bandCount; band++) {
				std::uint32_t start = mRate->mBands[band];
				std::uint32_t end = mRate->mBands[band + 1];
				double mid = 0.0;
				double side = 0.0;
				for (std::uint32_t line = start; line < end; line++) {
					double m = (left[line] + right[line]) * 0.5;
					double s = (left[line] - right[line]) * 0.5;
					mid += m * m;
					side += s * s;
				}
				double leftThreshold = frame.mThresholds[channel][band];
				double rightThreshold = frame.mThresholds[channel + 1][band];
				double threshold = std::min(leftThreshold, rightThreshold);
				auto bits = [](double energy, double allowed) {
					return (energy > allowed) ? std::log2(energy / allowed) : 0.0;
				};
				double separate = bits(energies[channel][band], leftThreshold) +
				                  bits(energies[channel + 1][band], rightThreshold);
				double joint = bits(mid, threshold) + bits(side, threshold);
				if (joint >= separate)
					continue;
				midSide[band] = true;
				for (std::uint32_t line = start; line < end; line++) {
					double m = (left[line] + right[line]) * 0.5;
					double s = (left[line] - right[line]) * 0.5;
					left[line] = m;
					right[line] = s;
				}
				// Noise in mid or side reaches both outputs.
				frame.mThresholds[channel][band] = threshold;
				frame.mThresholds[channel + 1][band] = threshold;
			}
			frame.mMidSide.push_back(std::move(midSide));
			channel += 2;
		}
	}

	// Quantises every channel with the noise offset (dB); the bits of the
	// frame.
	std::uint32_t quantiseFrame(const SFrame& frame, double offset, bool careful,
	                            std::vector<SChannelCoding>& codings) const {
		codings.resize(mChannelCount);
		double factor = std::pow(10.0, offset / 10.0);
		std::vector<double> allowed;
		std::uint32_t bits = 0;
		std::uint32_t channel = 0;
		std::uint32_t pair = 0;
		for (std::uint32_t element = 0; element < mLayout->mElementCount; element++) {
			EElement type = mLayout->mElements[element];
			std::uint32_t channels = (type == EElement::kPair) ? 2 : 1;
			std::uint32_t lineLimit = (type == EElement::kLowFrequency) ? mLowFrequencyLines : mBandwidthLines;
			for (std::uint32_t k = 0; k < channels; k++) {
				const std::vector<double>& thresholds = frame.mThresholds[channel + k];
				allowed.resize(thresholds.size());
				for (std::size_t band = 0; band < thresholds.size(); band++)
					allowed[band] = thresholds[band] * factor;
				quantiseChannel(frame.mLines[channel + k].data(), allowed, lineLimit, careful, codings[channel + k]);
			}
			bits += kElementTagBits;
			if (type == EElement::kPair) {
				SChannelCoding& first = codings[channel];
				SChannelCoding& second = codings[channel + 1];
				// One window for both: the larger band count, and the other
				// channel's extra bands coded as zero.
				std::uint32_t maxBand = std::max(first.mMaxBand, second.mMaxBand);
				first.mMaxBand = maxBand;
				second.mMaxBand = maxBand;
				bits += 1 + kICSInfoBits + kMSMaskBits + midSideMaskBits(frame.mMidSide[pair], maxBand);
				bits += channelBits(first) + channelBits(second);
				pair++;
			} else
				bits += kICSInfoBits + channelBits(codings[channel]);
			channel += channels;
		}
		return (bits + 7) / 8 * 8;
	}

	static std::uint32_t sMidSideMaskType(const std::vector<bool>& midSide, std::uint32_t maxBand) {
		std::uint32_t used = std::uint32_t(std::count(midSide.begin(), midSide.begin() + maxBand, true));
		if (used == 0)
			return 0;
		return (used == maxBand) ? kMSMaskAll : kMSMaskPerBand;
	}

	static std::uint32_t midSideMaskBits(const std::vector<bool>& midSide, std::uint32_t maxBand) {
		return (sMidSideMaskType(midSide, maxBand) == kMSMaskPerBand) ? maxBand : 0;
	}

	void writeFrame(const SFrame& frame, const std::vector<SChannelCoding>& codings, SBitWriter& writer) const {
		std::uint32_t channel = 0;
		std::uint32_t pair = 0;
		std::uint32_t pairTag = 0;
		for (std::uint32_t element = 0; element < mLayout->mElementCount; element++) {
			EElement type = mLayout->mElements[element];
			if (type == EElement::kPair) {
				writer.put(pairTag++, kElementTagBits);
				const SChannelCoding& first = codings[channel];
				// A common window, then the mid/side mask.
				writer.put(1, 1);
				writeICSInfo(writer, first.mMaxBand);
				const std::vector<bool>& midSide = frame.mMidSide[pair++];
				std::uint32_t maskType = sMidSideMaskType(midSide, first.mMaxBand);
				writer.put(maskType, kMSMaskBits);
				if (maskType == kMSMaskPerBand)
					for (std::uint32_t band = 0; band < first.mMaxBand; band++)
						writer.put(midSide[band] ? 1 : 0, 1);
				writeChannel(writer, first, false);
				writeChannel(writer, codings[channel + 1], false);
				channel += 2;
			} else {
				writer.put(0, kElementTagBits);
				writeChannel(writer, codings[channel], true);
				channel++;
			}
		}
		writer.alignToByte();
	}

	// The frame's bit budget and whether the offset is searched for it.
	std::uint32_t getFrameBudget(double perceptualEntropy) {
		double maximum = double(getMaximumPacketBytes()) * 8.0;
		if ((mMode == kModeConstant) || (mMode == kModeAverage)) {
			// Frames that need more than the average take more from the
			// reservoir.
			if (mAveragePerceptualEntropy <= 0.0)
				mAveragePerceptualEntropy = std::max(perceptualEntropy, 1.0);
			double demand = std::clamp(perceptualEntropy / mAveragePerceptualEntropy, 0.5, 2.0);
			mAveragePerceptualEntropy += (perceptualEntropy - mAveragePerceptualEntropy) / 16.0;
			double budget = mAverageFrameBits + (mReservoir * std::clamp(0.25 * demand, 0.1, 0.5));
			budget = std::min({budget, mAverageFrameBits + mReservoir, maximum});
			return std::uint32_t(std::max(budget, 0.0));
		}
		if (mMode == kModeVariableConstrained)
			// No frame takes the stream over its ceiling: a frame may spend
			// its share of the ceiling and what earlier frames left of
			// theirs.
			return std::uint32_t(std::min((mAverageFrameBits * kConstrainedCeiling) + mCeilingCredit, maximum));
		return std::uint32_t(maximum);
	}

	Status encodeFrame(const double* samples, EncodedPacketQueue& queue, bool last) {
		SFrame frame;
		analyseFrame(samples, frame);
		bool careful = mQuality >= kQualityForCarefulSearch;
		std::uint32_t budget = getFrameBudget(frame.mPerceptualEntropy);
		std::vector<SChannelCoding> codings;
		std::uint32_t bits = 0;
		// The variable modes: the bits the frame takes at the steered
		// offset, before the budget cuts it.
		std::uint32_t wantedBits = 0;
		if ((mMode == kModeConstant) || (mMode == kModeAverage)) {
			// The lowest noise offset whose frame fits the budget.
			double low = kSearchLow;
			double high = kSearchHigh;
			int steps = careful ? kCarefulSearchSteps : kQuickSearchSteps;
			bits = quantiseFrame(frame, low, careful, codings);
			if (bits > budget) {
				std::vector<SChannelCoding> trial;
				bool fits = false;
				for (int step = 0; step < steps; step++) {
					double middle = (low + high) / 2.0;
					std::uint32_t trialBits = quantiseFrame(frame, middle, careful, trial);
					if (trialBits <= budget) {
						high = middle;
						codings.swap(trial);
						bits = trialBits;
						fits = true;
					} else
						low = middle;
				}
				if (!fits)
					bits = fitFrame(frame, high, budget, careful, codings);
			}
		} else {
			bits = quantiseFrame(frame, mOffset, careful, codings);
			wantedBits = bits;
			double offset = mOffset;
			while ((bits > budget) && (offset < kSearchHigh * 2.0)) {
				offset += 3.0;
				bits = quantiseFrame(frame, offset, careful, codings);
			}
			if (bits > budget)
				bits = fitFrame(frame, offset, budget, careful, codings);
		}
		SBitWriter writer;
		writeFrame(frame, codings, writer);
		std::vector<std::uint8_t>& bytes = writer.mBytes;
		double used = double(bytes.size()) * 8.0;
		if ((mMode == kModeConstant) || (mMode == kModeAverage)) {
			mReservoir += mAverageFrameBits - used;
			// What the reservoir cannot hold, and at the end everything in
			// it, is stuffed as zero bytes after the frame (decoders skip
			// them).
			double excess = last ? mReservoir : (mReservoir - mReservoirSize);
			double room = double(getMaximumPacketBytes()) - double(bytes.size());
			if (excess >= 8.0) {
				std::size_t stuffing = std::size_t(std::min(std::floor(excess / 8.0), room));
				bytes.insert(bytes.end(), stuffing, 0);
				mReservoir -= double(stuffing) * 8.0;
			}
		} else if (mMode == kModeVariableConstrained) {
			double ceilingFrameBits = mAverageFrameBits * kConstrainedCeiling;
			mCeilingCredit =
			    std::clamp(mCeilingCredit + ceilingFrameBits - used, 0.0, ceilingFrameBits * kConstrainedCreditFrames);
			// Steer the offset so that the average stays between the bit
			// rate and the ceiling, by what the frames want at the offset:
			// what they were cut to hides how far it is off.
			mMeasuredFrameBits += (double(wantedBits) - mMeasuredFrameBits) / kConstrainedSteeringFrames;
			double error = 0.0;
			if (mMeasuredFrameBits > ceilingFrameBits)
				error = 10.0 * std::log10(mMeasuredFrameBits / ceilingFrameBits);
			else if ((mMeasuredFrameBits < mAverageFrameBits) && (mMeasuredFrameBits > 0.0))
				error = 10.0 * std::log10(mMeasuredFrameBits / mAverageFrameBits);
			mOffset =
			    std::clamp(mOffset + (kConstrainedSteeringGain * error), -kSteeringLimit, kConstrainedSteeringLimit);
		} else if (hasTargetBitRate()) {
			// The variable mode with a bit rate: steer the offset so that the
			// average stays at it.
			mMeasuredFrameBits += (used - mMeasuredFrameBits) / kSteeringFrames;
			if (mMeasuredFrameBits > mAverageFrameBits)
				mOffset += kSteeringStep;
			else if (mMeasuredFrameBits < mAverageFrameBits)
				mOffset -= kSteeringStep;
			mOffset = std::clamp(mOffset, -kSteeringLimit, kSteeringLimit);
		}
		(void)bits;
		queue.push(bytes.data(), std::uint32_t(bytes.size()), kFrameLength);
		mByteCount += bytes.size();
		mPacketCount++;
		mLargestPacket = std::max(mLargestPacket, std::uint32_t(bytes.size()));
		return 0;
	}

	// A frame that does not fit at any offset of the search: the audio
	// band is narrowed until it does (at worst to nothing, a few bytes).
	std::uint32_t fitFrame(const SFrame& frame, double offset, std::uint32_t budget, bool careful,
	                       std::vector<SChannelCoding>& codings) {
		std::uint32_t saved = mBandwidthLines;
		std::uint32_t savedLow = mLowFrequencyLines;
		std::uint32_t bits = quantiseFrame(frame, offset, careful, codings);
		while ((bits > budget) && (mBandwidthLines > 0)) {
			mBandwidthLines = mBandwidthLines * 3 / 4;
			mLowFrequencyLines = std::min(mLowFrequencyLines, mBandwidthLines);
			bits = quantiseFrame(frame, offset, careful, codings);
		}
		mBandwidthLines = saved;
		mLowFrequencyLines = savedLow;
		return bits;
	}
};

AACLowDelayEncoder::AACLowDelayEncoder() : mInternals(new Internals) {}

AACLowDelayEncoder::~AACLowDelayEncoder() = default;

AudioPacketEncoder::Status AACLowDelayEncoder::create(const AudioStreamDescription& input,
                                                      const AudioStreamDescription& output,
                                                      std::unique_ptr<AudioPacketEncoder>& encoder) {
	if (output.mFormatID != AudioFormat::kAACLowDelay)
		return AudioConverter::kStatusFormatNotSupported;
	const SRateRow* rate = nullptr;
	for (const SRateRow& row : kRates)
		if (double(row.mSampleRate) == input.mSampleRate)
			rate = &row;
	const SLayoutRow* layout = nullptr;
	for (const SLayoutRow& row : kLayouts)
		if (row.mChannelCount == input.mChannelsPerFrame)
			layout = &row;
	if ((rate == nullptr) || (layout == nullptr))
		return AudioConverter::kStatusFormatNotSupported;
	std::unique_ptr<AACLowDelayEncoder> made(new AACLowDelayEncoder);
	Internals& internals = *made->mInternals;
	internals.mSampleRate = input.mSampleRate;
	internals.mChannelCount = input.mChannelsPerFrame;
	internals.mRate = rate;
	internals.mLayout = layout;
	internals.mBandOffsets.assign(rate->mBands, rate->mBands + rate->mBandCount + 1);
	internals.setUpTransform();
	for (std::uint32_t channel = 0; channel < internals.mChannelCount; channel++) {
		internals.mHistory.emplace_back(kFrameLength, 0.0);
		internals.mModels.emplace_back(internals.mBandOffsets, kFrameLength, internals.mSampleRate,
		                               internals.mFullScaleEnergy);
	}
	encoder = std::move(made);
	return 0;
}

void AACLowDelayEncoder::completeOutputDescription(AudioStreamDescription& output) const {
	describeCompressedPackets(output, 0, kFramesPerPacket);
}

std::uint32_t AACLowDelayEncoder::getMaximumPacketSize() const {
	return mInternals->getMaximumPacketBytes();
}

AudioPacketEncoder::Status AACLowDelayEncoder::encode(const double* samples, std::uint32_t frameCount,
                                                      EncodedPacketQueue& queue) {
	Internals& internals = *mInternals;
	if (internals.mFinished)
		return AudioConverter::kStatusBadParameter;
	internals.start();
	if (frameCount == 0)
		return 0;
	internals.mHadInput = true;
	std::size_t channels = internals.mChannelCount;
	internals.mPending.insert(internals.mPending.end(), samples, samples + (std::size_t(frameCount) * channels));
	std::size_t frameValues = std::size_t(kFrameLength) * channels;
	std::size_t used = 0;
	Status status = 0;
	while ((status == 0) && (internals.mPending.size() - used >= frameValues)) {
		status = internals.encodeFrame(internals.mPending.data() + used, queue, false);
		used += frameValues;
	}
	internals.mPending.erase(internals.mPending.begin(), internals.mPending.begin() + std::ptrdiff_t(used));
	return status;
}

AudioPacketEncoder::Status AACLowDelayEncoder::finish(EncodedPacketQueue& queue) {
	Internals& internals = *mInternals;
	if (internals.mFinished)
		return 0;
	internals.start();
	internals.mFinished = true;
	if (!internals.mHadInput)
		return 0;
	std::size_t frameValues = std::size_t(kFrameLength) * internals.mChannelCount;
	Status status = 0;
	if (!internals.mPending.empty()) {
		internals.mPending.resize(frameValues, 0.0);
		status = internals.encodeFrame(internals.mPending.data(), queue, false);
	}
	// The last frame's second half comes out of the next frame's overlap.
	std::vector<double> silence(frameValues, 0.0);
	if (status == 0)
		status = internals.encodeFrame(silence.data(), queue, true);
	internals.mPending.clear();
	return status;
}

void AACLowDelayEncoder::reset() {
	mInternals->forgetStream();
}

AudioPacketEncoder::Status AACLowDelayEncoder::getCookie(std::vector<std::uint8_t>& cookie) {
	Internals& internals = *mInternals;
	internals.start();
	cookie.clear();
	AACConfiguration configuration;
	if (!AACConfiguration::sMakeLowDelay(internals.mRate->mSampleRate, internals.mLayout->mChannelConfiguration,
	                                     kFramesPerPacket, configuration))
		return AudioConverter::kStatusCodecFailure;
	cookie = AACConfiguration::sMakeESDescriptorForPackets(
	    configuration.mBytes, internals.mSampleRate, kFramesPerPacket, internals.mPacketCount, internals.mByteCount,
	    internals.mLargestPacket, std::uint32_t(internals.getTargetBitRate()));
	return 0;
}

AudioPacketEncoder::Status AACLowDelayEncoder::setBitRate(std::uint32_t bitRate) {
	Internals& internals = *mInternals;
	if (internals.mStarted)
		return AudioConverter::kStatusEncodingStarted;
	if (bitRate == kBitRateRecommended) {
		internals.mBitRate = kBitRateRecommended;
		return 0;
	}
	if ((bitRate == 0) || (bitRate > internals.getMaximumBitRate()))
		return AudioConverter::kStatusBadPropertyValue;
	internals.mBitRate = bitRate;
	return 0;
}

AudioPacketEncoder::Status AACLowDelayEncoder::setBitRateControlMode(std::uint32_t mode) {
	Internals& internals = *mInternals;
	if (internals.mStarted)
		return AudioConverter::kStatusEncodingStarted;
	if (mode > kMaxBitRateControlMode)
		return AudioConverter::kStatusBadPropertyValue;
	internals.mMode = mode;
	return 0;
}

AudioPacketEncoder::Status AACLowDelayEncoder::setQuality(std::uint32_t quality) {
	Internals& internals = *mInternals;
	if (internals.mStarted)
		return AudioConverter::kStatusEncodingStarted;
	if (quality > kMaxQuality)
		return AudioConverter::kStatusBadPropertyValue;
	internals.mQuality = quality;
	return 0;
}

} // namespace Platform
