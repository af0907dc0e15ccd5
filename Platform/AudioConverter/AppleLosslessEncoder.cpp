#include "AppleLosslessEncoder.h"

#include "CodecConfiguration.h"
#include "PCMSampleConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// Element tags: one channel, a channel pair, the end of the packet.
constexpr std::uint32_t kElementSingleChannel = 0;
constexpr std::uint32_t kElementChannelPair = 1;
constexpr std::uint32_t kElementEnd = 7;
constexpr unsigned kElementTagBits = 3;
// Element header after the tag: instance tag (4 bits), 12 unused bits, the
// frame-count flag, the shifted-off bytes (2 bits), the uncompressed flag;
// a stated frame count takes 32 bits.
constexpr unsigned kInstanceTagBits = 4;
constexpr unsigned kUnusedHeaderBits = 12;
constexpr unsigned kShiftedBytesBits = 2;
constexpr unsigned kFrameCountBits = 32;

// Compressed element: mixing shift and weight (8 bits each); per channel
// the prediction type (4 bits, 0 the adaptive filter), its quantisation
// shift (4), the history factor (3), the order (5) and the coefficients
// (16 each).
constexpr unsigned kMixBits = 8;
constexpr unsigned kPredictionTypeBits = 4;
constexpr unsigned kQuantisationShiftBits = 4;
constexpr unsigned kHistoryFactorBits = 3;
constexpr unsigned kOrderBits = 5;
constexpr unsigned kCoefficientBits = 16;
constexpr std::uint32_t kPredictionTypeAdaptive = 0;
// Coefficients are fixed point with this many fraction bits.
constexpr std::uint32_t kQuantisationShift = 9;
// The history multiplier in use is the configuration's times this over 4.
constexpr std::uint32_t kHistoryFactor = 4;
constexpr std::uint32_t kHistoryFactorUnit = 4;

// The elements of a packet by channel count: their channels (1 for a
// single channel, 2 for a pair; 0 ends the list), in the stream's order of
// the channels (centre first).
constexpr std::array<std::uint32_t, 5> kElementChannelCounts[AppleLosslessEncoder::kMaxChannels] = {
    {1}, {2}, {1, 2}, {1, 2, 1}, {1, 2, 2}, {1, 2, 2, 1}, {1, 2, 2, 1, 1}, {1, 2, 2, 2, 1},
};

// The pair's mixing: u = right + ((left - right) * weight >> shift) and
// v = left - right; weight 0 keeps left and right as they are.
constexpr std::uint32_t kMixShift = 2;
constexpr std::uint32_t kMixWeights[] = {0, 1, 2, 3, 4};

// The predictor orders tried (the format allows up to 30; 31 marks a fixed
// first-order predictor that is not used here), and the passes of the
// adaptive filter that settle its coefficients.
constexpr std::uint32_t kOrders[] = {4, 8, 16};
constexpr std::uint32_t kMaxOrder = 16;
constexpr int kSettlingPasses = 3;

// The low bytes of 32-bit samples that may travel as they are. Decoders
// take coded values of at most 32 bits: a pair, whose difference takes one
// bit more, always shifts off one byte at least.
constexpr std::uint32_t kShiftedByteChoices[] = {0, 1, 2};

// The adaptive Rice code: a unary quotient of at most 8 ones; 9 ones escape
// to the value in full. Runs of zeros are coded after a value when the
// history has fallen below 128, their length in at most 16 bits.
constexpr std::uint32_t kEscapePrefix = 9;
constexpr std::uint32_t kEscapeCode = (1u << kEscapePrefix) - 1;
constexpr std::uint32_t kHistoryShift = 9;
constexpr std::uint32_t kLargestHistoryValue = 0xFFFF;
constexpr std::uint32_t kZeroRunHistory = 128;
constexpr unsigned kZeroRunBits = 16;
constexpr std::uint32_t kLargestZeroRun = 0xFFFF;

// An uncompressed packet: its header, frame count, samples and end tag.
constexpr std::uint32_t kPacketHeaderAllowance = 64;

// Writes bits from the most significant end, as the format reads them.
class SBitWriter {
public:
	void write(std::uint32_t value, unsigned bits) {
		if (bits == 0)
			return;
		std::uint64_t field = (bits == 32) ? value : (value & ((std::uint32_t(1) << bits) - 1));
		mAccumulator = (mAccumulator << bits) | field;
		mPending += bits;
		mBitCount += bits;
		while (mPending >= 8) {
			mPending -= 8;
			mBytes.push_back(std::uint8_t(mAccumulator >> mPending));
		}
		mAccumulator &= (std::uint64_t(1) << mPending) - 1;
	}
	void alignToByte() {
		if (mPending > 0)
			write(0, 8 - mPending);
	}
	// Another writer's bits after these.
	void append(const SBitWriter& other) {
		for (std::uint8_t byte : other.mBytes)
			write(byte, 8);
		write(std::uint32_t(other.mAccumulator), other.mPending);
	}
	std::uint64_t getBitCount() const { return mBitCount; }
	const std::vector<std::uint8_t>& getBytes() const { return mBytes; }

private:
	std::vector<std::uint8_t> mBytes;
	std::uint64_t mAccumulator = 0;
	unsigned mPending = 0;
	std::uint64_t mBitCount = 0;
};

// Counts what a writer would write.
struct SBitCounter {
	std::uint64_t mBitCount = 0;
	void write(std::uint32_t, unsigned bits) { mBitCount += bits; }
};

// floor(log2(value)), 0 for 0.
std::uint32_t sLog2(std::uint32_t value) {
	return (value == 0) ? 0 : std::uint32_t(std::bit_width(value) - 1);
}

std::int32_t sSignExtend(std::uint32_t value, std::uint32_t bits) {
	unsigned unused = 32 - bits;
	return std::int32_t(value << unused) >> unused;
}

std::int32_t sSign(std::int32_t value) {
	return (value > 0) - (value < 0);
}

// Signed values as the coder's unsigned ones: 0, -1, 1, -2, ... as 0, 1, 2, 3.
std::uint32_t sFold(std::int32_t value) {
	return (std::uint32_t(value) << 1) ^ std::uint32_t(value >> 31);
}

template <class TSink>
void sWriteScalar(TSink& sink, std::uint32_t value, std::uint32_t k, std::uint32_t escapeBits) {
	std::uint32_t quotient = value;
	std::uint32_t remainder = 0;
	if (k > 1) {
		std::uint32_t divisor = (std::uint32_t(1) << k) - 1;
		quotient = value / divisor;
		remainder = value % divisor;
	}
	if (quotient >= kEscapePrefix) {
		sink.write(kEscapeCode, kEscapePrefix);
		sink.write(value, escapeBits);
		return;
	}
	// The quotient's ones and the closing zero.
	sink.write(((std::uint32_t(1) << quotient) - 1) << 1, quotient + 1);
	if (k > 1) {
		// A remainder of 0 takes k - 1 bits; any other is written plus one
		// in k bits, so that its top k - 1 bits are never all zero.
		if (remainder == 0)
			sink.write(0, k - 1);
		else
			sink.write(remainder + 1, k);
	}
}

// The residuals of one channel in the adaptive Rice code, with the history
// multiplier of the configuration and the channel's factor.
template <class TSink>
void sWriteResiduals(TSink& sink, const std::vector<std::int32_t>& residuals, std::uint32_t valueBits) {
	constexpr std::uint32_t kMultiplier =
	    AppleLosslessConfiguration::kRiceHistoryMultiplier * kHistoryFactor / kHistoryFactorUnit;
	std::uint32_t history = AppleLosslessConfiguration::kRiceInitialHistory;
	std::uint32_t signModifier = 0;
	std::size_t count = residuals.size();
	for (std::size_t i = 0; i < count; i++) {
		std::uint32_t k =
		    std::min<std::uint32_t>(sLog2((history >> kHistoryShift) + 3), AppleLosslessConfiguration::kRiceLimit);
		std::uint32_t value = sFold(residuals[i]);
		sWriteScalar(sink, value - signModifier, k, valueBits);
		signModifier = 0;
		if (value > kLargestHistoryValue)
			history = kLargestHistoryValue;
		else
			history += (value * kMultiplier) - ((history * kMultiplier) >> kHistoryShift);
		if ((history < kZeroRunHistory) && (i + 1 < count)) {
			std::uint32_t run = 0;
			while ((i + 1 + run < count) && (residuals[i + 1 + run] == 0) && (run < kLargestZeroRun))
				run++;
			k = std::min<std::uint32_t>(7 - sLog2(history) + ((history + 16) >> 6),
			                            AppleLosslessConfiguration::kRiceLimit);
			sWriteScalar(sink, run, k, kZeroRunBits);
			i += run;
			// The value after a run is written less one: a run ends at a
			// value that is not 0.
			signModifier = 1;
			history = 0;
		}
	}
}

// The predictor of one channel, and its residuals.
struct SChannelCoding {
	std::uint32_t mOrder = 0;
	// In the decoder's order: [j] weighs the sample order - j back.
	std::array<std::int16_t, kMaxOrder> mCoefficients{};
	std::vector<std::int32_t> mResiduals;
	std::uint64_t mBitCount = std::numeric_limits<std::uint64_t>::max();
};

// The residuals of the samples under the adaptive predictor, computed as
// the decoder undoes them (modulo 2^32, each prediction error sign-extended
// from valueBits), and the coefficients adapted as the decoder adapts them:
// each step moves them by one against the sign of the error's correlation.
void sPredict(const std::vector<std::int32_t>& samples, std::uint32_t valueBits, std::uint32_t order,
              std::array<std::int16_t, kMaxOrder>& coefficients, std::vector<std::int32_t>& residuals) {
	std::size_t count = samples.size();
	residuals.resize(count);
	if (count == 0)
		return;
	residuals[0] = samples[0];
	std::size_t i = 1;
	for (; (i <= order) && (i < count); i++)
		residuals[i] = sSignExtend(std::uint32_t(samples[i]) - std::uint32_t(samples[i - 1]), valueBits);
	constexpr std::int64_t kRounding = std::int64_t(1) << (kQuantisationShift - 1);
	for (; i < count; i++) {
		const std::int32_t* past = samples.data() + (i - order);
		std::uint32_t base = std::uint32_t(samples[i - order - 1]);
		std::uint32_t sum = 0;
		for (std::uint32_t j = 0; j < order; j++)
			sum += (std::uint32_t(past[j]) - base) * std::uint32_t(std::int32_t(coefficients[j]));
		std::int32_t scaled = std::int32_t((std::int64_t(std::int32_t(sum)) + kRounding) >> kQuantisationShift);
		std::uint32_t prediction = std::uint32_t(scaled) + base;
		std::int32_t error = sSignExtend(std::uint32_t(samples[i]) - prediction, valueBits);
		residuals[i] = error;

		std::int32_t errorSign = sSign(error);
		std::uint32_t remaining = std::uint32_t(error);
		if (errorSign == 0)
			continue;
		for (std::uint32_t j = 0; (j < order) && (std::int32_t(remaining * std::uint32_t(errorSign)) > 0); j++) {
			std::int32_t difference = std::int32_t(base - std::uint32_t(past[j]));
			std::int32_t sign = sSign(difference) * errorSign;
			coefficients[j] = std::int16_t(coefficients[j] - sign);
			difference = std::int32_t(std::uint32_t(difference) * std::uint32_t(sign));
			remaining -= std::uint32_t(difference >> kQuantisationShift) * (j + 1);
		}
	}
}

// Predictor coefficients of the first difference of the samples (windowed
// autocorrelation, Levinson-Durbin), turned into coefficients of the
// samples themselves that sum to one with the oldest, which is how the
// format predicts: from the differences to the sample order + 1 back.
std::array<std::int16_t, kMaxOrder> sLinearPrediction(const std::vector<std::int32_t>& samples,
                                                      std::uint32_t order) {
	std::array<std::int16_t, kMaxOrder> coefficients{};
	std::size_t count = samples.size();
	if (count <= order + 1)
		return coefficients;
	std::vector<double> differences(count - 1);
	for (std::size_t i = 1; i < count; i++) {
		double window = 0.5 - (0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(count)));
		differences[i - 1] = window * (double(samples[i]) - double(samples[i - 1]));
	}
	std::array<double, kMaxOrder + 1> correlation{};
	for (std::uint32_t lag = 0; lag <= order; lag++)
		for (std::size_t i = lag; i < differences.size(); i++)
			correlation[lag] += differences[i] * differences[i - lag];
	// A slight lift of lag 0 keeps the recursion stable on pure tones.
	correlation[0] *= 1.0 + 1e-9;
	std::array<double, kMaxOrder + 1> predictor{};
	double error = correlation[0];
	for (std::uint32_t m = 1; (m <= order) && (error > 0.0); m++) {
		double accumulated = correlation[m];
		for (std::uint32_t j = 1; j < m; j++)
			accumulated -= predictor[j] * correlation[m - j];
		double reflection = accumulated / error;
		std::array<double, kMaxOrder + 1> previous = predictor;
		predictor[m] = reflection;
		for (std::uint32_t j = 1; j < m; j++)
			predictor[j] = previous[j] - (reflection * previous[m - j]);
		error *= 1.0 - (reflection * reflection);
	}
	// x[i] ~ x[i-1] + sum b_k (x[i-k] - x[i-k-1]): the sample k back weighs
	// 1 + b_1 for k = 1 and b_k - b_(k-1) above.
	double scale = std::ldexp(1.0, int(kQuantisationShift));
	for (std::uint32_t back = 1; back <= order; back++) {
		double weight = (back == 1) ? (1.0 + predictor[1]) : (predictor[back] - predictor[back - 1]);
		double quantised = std::clamp(std::nearbyint(weight * scale), double(std::numeric_limits<std::int16_t>::min()),
		                              double(std::numeric_limits<std::int16_t>::max()));
		coefficients[order - back] = std::int16_t(quantised);
	}
	return coefficients;
}

// The cheapest predictor for the samples among the orders, each from its
// linear prediction or from the coefficients that the adaptive filter
// settles on starting there.
SChannelCoding sChoosePredictor(const std::vector<std::int32_t>& samples, std::uint32_t valueBits) {
	SChannelCoding best;
	SChannelCoding trial;
	for (std::uint32_t order : kOrders) {
		std::array<std::int16_t, kMaxOrder> start = sLinearPrediction(samples, order);
		std::array<std::int16_t, kMaxOrder> settled = start;
		for (int pass = 0; pass < kSettlingPasses; pass++)
			sPredict(samples, valueBits, order, settled, trial.mResiduals);
		for (const std::array<std::int16_t, kMaxOrder>& coefficients : {start, settled}) {
			std::array<std::int16_t, kMaxOrder> adapted = coefficients;
			sPredict(samples, valueBits, order, adapted, trial.mResiduals);
			SBitCounter counter;
			sWriteResiduals(counter, trial.mResiduals, valueBits);
			trial.mOrder = order;
			trial.mCoefficients = coefficients;
			trial.mBitCount = counter.mBitCount + (std::uint64_t(order) * kCoefficientBits);
			if (trial.mBitCount < best.mBitCount)
				std::swap(best, trial);
		}
	}
	return best;
}

// A rough cost of coding the samples: the size of their second difference.
double sRoughCost(const std::vector<std::int32_t>& samples) {
	double cost = 0.0;
	for (std::size_t i = 2; i < samples.size(); i++)
		cost += std::fabs(double(samples[i]) - (2.0 * double(samples[i - 1])) + double(samples[i - 2]));
	return cost;
}

// u and v of a pair for a mixing weight (see kMixShift).
void sMix(const std::vector<std::int32_t>& left, const std::vector<std::int32_t>& right, std::uint32_t weight,
          std::vector<std::int32_t>& u, std::vector<std::int32_t>& v) {
	std::size_t count = left.size();
	u.resize(count);
	v.resize(count);
	for (std::size_t i = 0; i < count; i++) {
		if (weight == 0) {
			u[i] = left[i];
			v[i] = right[i];
		} else {
			// The high parts hold at most 24 bits: no step overflows.
			std::int32_t difference = left[i] - right[i];
			u[i] = right[i] + ((difference * std::int32_t(weight)) >> kMixShift);
			v[i] = difference;
		}
	}
}

void sWriteElementHeader(SBitWriter& writer, std::uint32_t channelCount, std::uint32_t frameCount,
                         std::uint32_t shiftedBytes, bool uncompressed) {
	bool statesFrameCount = frameCount != AppleLosslessEncoder::kFramesPerPacket;
	writer.write((channelCount == 2) ? kElementChannelPair : kElementSingleChannel, kElementTagBits);
	writer.write(0, kInstanceTagBits);
	writer.write(0, kUnusedHeaderBits);
	writer.write(statesFrameCount ? 1 : 0, 1);
	writer.write(shiftedBytes, kShiftedBytesBits);
	writer.write(uncompressed ? 1 : 0, 1);
	if (statesFrameCount)
		writer.write(frameCount, kFrameCountBits);
}

void sWriteEnd(SBitWriter& writer) {
	writer.write(kElementEnd, kElementTagBits);
	writer.alignToByte();
}

} // namespace

struct AppleLosslessEncoder::Internals {
	double mSampleRate = 0.0;
	std::uint32_t mChannelCount = 0;
	// The frames of the packet being filled, per channel.
	std::array<std::vector<std::int32_t>, kMaxChannels> mFrames;

	// Of the packets made so far.
	std::uint64_t mByteCount = 0;
	std::uint64_t mFrameCount = 0;
	std::uint32_t mLargestPacket = 0;

	std::uint32_t getMaximumPacketSize() const {
		return (kFramesPerPacket * mChannelCount * (kBitDepth / 8)) + kPacketHeaderAllowance;
	}

	std::uint32_t getPendingFrameCount() const { return std::uint32_t(mFrames[0].size()); }

	// The element of the channels from first on uncompressed: every sample
	// in full, frame by frame.
	SBitWriter writeUncompressed(std::uint32_t first, std::uint32_t channelCount) const {
		std::uint32_t frameCount = getPendingFrameCount();
		SBitWriter writer;
		// A pair states one shifted byte, which such an element does not
		// use: a decoder that checks the header before the flag sees values
		// of at most 32 bits.
		sWriteElementHeader(writer, channelCount, frameCount, channelCount - 1, true);
		for (std::uint32_t frame = 0; frame < frameCount; frame++)
			for (std::uint32_t channel = first; channel < first + channelCount; channel++)
				writer.write(std::uint32_t(mFrames[channel][frame]), kBitDepth);
		return writer;
	}

	// The element compressed with the low shiftedBytes of every sample as
	// they are.
	SBitWriter writeCompressed(std::uint32_t first, std::uint32_t channelCount, std::uint32_t shiftedBytes) const {
		std::uint32_t frameCount = getPendingFrameCount();
		std::uint32_t shift = 8 * shiftedBytes;
		std::uint32_t lowMask = (shift == 0) ? 0 : ((std::uint32_t(1) << shift) - 1);
		std::array<std::vector<std::int32_t>, 2> high;
		for (std::uint32_t channel = 0; channel < channelCount; channel++) {
			high[channel].resize(frameCount);
			for (std::uint32_t frame = 0; frame < frameCount; frame++)
				high[channel][frame] = mFrames[first + channel][frame] >> shift;
		}
		// A pair's difference takes one bit more.
		std::uint32_t valueBits = kBitDepth - shift + channelCount - 1;

		std::uint32_t mixWeight = 0;
		std::array<std::vector<std::int32_t>, 2> coded;
		if (channelCount == 2) {
			double lowestCost = std::numeric_limits<double>::infinity();
			std::vector<std::int32_t> u;
			std::vector<std::int32_t> v;
			for (std::uint32_t weight : kMixWeights) {
				sMix(high[0], high[1], weight, u, v);
				double cost = sRoughCost(u) + sRoughCost(v);
				if (cost < lowestCost) {
					lowestCost = cost;
					mixWeight = weight;
					coded[0].swap(u);
					coded[1].swap(v);
				}
			}
		} else {
			coded[0].swap(high[0]);
		}

		SBitWriter writer;
		sWriteElementHeader(writer, channelCount, frameCount, shiftedBytes, false);
		writer.write((mixWeight == 0) ? 0 : kMixShift, kMixBits);
		writer.write(mixWeight, kMixBits);
		std::array<SChannelCoding, 2> codings;
		for (std::uint32_t channel = 0; channel < channelCount; channel++) {
			SChannelCoding& coding = codings[channel];
			coding = sChoosePredictor(coded[channel], valueBits);
			writer.write(kPredictionTypeAdaptive, kPredictionTypeBits);
			writer.write(kQuantisationShift, kQuantisationShiftBits);
			writer.write(kHistoryFactor, kHistoryFactorBits);
			writer.write(coding.mOrder, kOrderBits);
			// The weight of the latest sample first.
			for (std::uint32_t j = coding.mOrder; j-- > 0;)
				writer.write(std::uint32_t(std::int32_t(coding.mCoefficients[j])), kCoefficientBits);
		}
		for (std::uint32_t frame = 0; frame < frameCount; frame++)
			for (std::uint32_t channel = first; channel < first + channelCount; channel++)
				writer.write(std::uint32_t(mFrames[channel][frame]) & lowMask, shift);
		for (std::uint32_t channel = 0; channel < channelCount; channel++)
			sWriteResiduals(writer, codings[channel].mResiduals, valueBits);
		return writer;
	}

	// The smallest form of the element: uncompressed, or compressed with
	// the shifted bytes that code it best.
	SBitWriter writeElement(std::uint32_t first, std::uint32_t channelCount) const {
		SBitWriter best = writeUncompressed(first, channelCount);
		for (std::uint32_t shiftedBytes : kShiftedByteChoices) {
			if (kBitDepth - (8 * shiftedBytes) + channelCount - 1 > kBitDepth)
				continue;
			SBitWriter compressed = writeCompressed(first, channelCount, shiftedBytes);
			if (compressed.getBitCount() < best.getBitCount())
				best = std::move(compressed);
		}
		return best;
	}

	void encodePacket(EncodedPacketQueue& queue) {
		std::uint32_t frameCount = getPendingFrameCount();
		if (frameCount == 0)
			return;
		SBitWriter packet;
		std::uint32_t first = 0;
		for (std::uint32_t channelCount : kElementChannelCounts[mChannelCount - 1]) {
			if (channelCount == 0)
				break;
			packet.append(writeElement(first, channelCount));
			first += channelCount;
		}
		sWriteEnd(packet);
		const std::vector<std::uint8_t>& bytes = packet.getBytes();
		std::uint32_t byteCount = std::uint32_t(bytes.size());
		queue.push(bytes.data(), byteCount, frameCount);
		mByteCount += byteCount;
		mFrameCount += frameCount;
		mLargestPacket = std::max(mLargestPacket, byteCount);
		for (std::vector<std::int32_t>& frames : mFrames)
			frames.clear();
	}
};

AppleLosslessEncoder::AppleLosslessEncoder(double sampleRate, std::uint32_t channelCount)
    : mInternals(new Internals) {
	mInternals->mSampleRate = sampleRate;
	mInternals->mChannelCount = channelCount;
	for (std::vector<std::int32_t>& frames : mInternals->mFrames)
		frames.reserve(kFramesPerPacket);
}

AppleLosslessEncoder::~AppleLosslessEncoder() = default;

AudioPacketEncoder::Status AppleLosslessEncoder::create(const AudioStreamDescription& input,
                                                       const AudioStreamDescription& output,
                                                       std::unique_ptr<AudioPacketEncoder>& encoder) {
	bool integers = ((input.mFormatFlags & AudioFormatFlags::kFloat) == 0) &&
	                ((input.mFormatFlags & AudioFormatFlags::kSignedInteger) != 0);
	if (!integers || (input.mBitsPerChannel != kBitDepth) || (input.mChannelsPerFrame == 0) ||
	    (input.mChannelsPerFrame > kMaxChannels) || (output.mChannelsPerFrame != input.mChannelsPerFrame) ||
	    (input.mSampleRate <= 0.0) || (input.mSampleRate != std::floor(input.mSampleRate)) ||
	    (input.mSampleRate > double(std::numeric_limits<std::uint32_t>::max())) ||
	    (output.mSampleRate != input.mSampleRate))
		return AudioConverter::kStatusFormatNotSupported;
	encoder.reset(new AppleLosslessEncoder(input.mSampleRate, input.mChannelsPerFrame));
	return 0;
}

void AppleLosslessEncoder::completeOutputDescription(AudioStreamDescription& output) const {
	describeCompressedPackets(output, AppleLosslessFormatFlags::k32BitSourceData, kFramesPerPacket);
}

std::uint32_t AppleLosslessEncoder::getMaximumPacketSize() const {
	return mInternals->getMaximumPacketSize();
}

AudioPacketEncoder::Status AppleLosslessEncoder::encode(const double* samples, std::uint32_t frameCount,
                                                       EncodedPacketQueue& queue) {
	Internals& internals = *mInternals;
	std::uint32_t channelCount = internals.mChannelCount;
	for (std::uint32_t frame = 0; frame < frameCount; frame++) {
		const double* in = samples + (std::size_t(frame) * channelCount);
		for (std::uint32_t channel = 0; channel < channelCount; channel++)
			internals.mFrames[channel].push_back(sSampleToInteger(in[channel], kBitDepth));
		if (internals.getPendingFrameCount() == kFramesPerPacket)
			internals.encodePacket(queue);
	}
	return 0;
}

AudioPacketEncoder::Status AppleLosslessEncoder::finish(EncodedPacketQueue& queue) {
	mInternals->encodePacket(queue);
	return 0;
}

void AppleLosslessEncoder::reset() {
	Internals& internals = *mInternals;
	for (std::vector<std::int32_t>& frames : internals.mFrames)
		frames.clear();
	internals.mByteCount = 0;
	internals.mFrameCount = 0;
	internals.mLargestPacket = 0;
}

AudioPacketEncoder::Status AppleLosslessEncoder::getCookie(std::vector<std::uint8_t>& cookie) {
	const Internals& internals = *mInternals;
	std::uint32_t largest = (internals.mLargestPacket != 0) ? internals.mLargestPacket : getMaximumPacketSize();
	std::uint32_t averageBitRate = 0;
	if (internals.mFrameCount > 0)
		averageBitRate = std::uint32_t(double(internals.mByteCount) * 8.0 * internals.mSampleRate /
		                               double(internals.mFrameCount));
	std::vector<std::uint8_t> box =
	    AppleLosslessConfiguration::sMakeBox(kFramesPerPacket, kBitDepth, internals.mChannelCount, largest,
	                                         averageBitRate, std::uint32_t(internals.mSampleRate));
	cookie = AppleLosslessConfiguration::sMakeCookie(box, 0, 0);
	return cookie.empty() ? AudioConverter::kStatusCodecFailure : 0;
}

} // namespace Platform
