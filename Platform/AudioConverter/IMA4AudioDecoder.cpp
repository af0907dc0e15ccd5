#include "IMA4AudioDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace Platform {

namespace {

constexpr int kStepTable[] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
constexpr int kMaxStepIndex = 88;
static_assert(std::size(kStepTable) == kMaxStepIndex + 1);

// Step index change by code; the sign bit (8) does not matter.
constexpr int kIndexTable[] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The header keeps the predictor's top nine bits; the low seven hold the
// step index.
constexpr int kStepIndexMask = 0x7F;
constexpr std::uint32_t kHeaderByteCount = 2;

constexpr double kFullScale = 32768.0;

} // namespace

int IMA4AudioDecoder::sExpand(ChannelState& state, unsigned code) {
	int step = kStepTable[state.mStepIndex];
	int difference = step >> 3;
	if ((code & 4) != 0)
		difference += step;
	if ((code & 2) != 0)
		difference += step >> 1;
	if ((code & 1) != 0)
		difference += step >> 2;
	int next = ((code & 8) != 0) ? state.mPredictor - difference : state.mPredictor + difference;
	state.mPredictor = std::clamp(next, -32768, 32767);
	state.mStepIndex = std::clamp(state.mStepIndex + kIndexTable[code], 0, kMaxStepIndex);
	return state.mPredictor;
}

IMA4AudioDecoder::IMA4AudioDecoder(std::uint32_t channelCount, double sampleRate)
    : mStates(channelCount), mChannelCount(channelCount), mSampleRate(sampleRate) {}

void IMA4AudioDecoder::completeInputDescription(AudioStreamDescription& input) const {
	input.mBytesPerPacket = kBytesPerChannelBlock * mChannelCount;
	input.mFramesPerPacket = kFramesPerPacket;
	input.mBytesPerFrame = 0;
	input.mBitsPerChannel = 0;
}

std::uint32_t IMA4AudioDecoder::getMaximumPacketSize() const {
	return kBytesPerChannelBlock * mChannelCount;
}

void IMA4AudioDecoder::reset() {
	std::fill(mStates.begin(), mStates.end(), ChannelState());
}

AudioPacketDecoder::Status IMA4AudioDecoder::decode(const std::uint8_t* bytes, std::uint32_t, std::uint32_t packetCount,
                                                    DecodedAudioSink& sink) {
	std::vector<double> samples(std::size_t(kFramesPerPacket) * mChannelCount * packetCount);
	for (std::uint32_t packet = 0; packet < packetCount; packet++) {
		double* packetSamples = samples.data() + (std::size_t(packet) * kFramesPerPacket * mChannelCount);
		for (std::uint32_t channel = 0; channel < mChannelCount; channel++) {
			const std::uint8_t* block =
			    bytes + (((std::size_t(packet) * mChannelCount) + channel) * kBytesPerChannelBlock);
			ChannelState& state = mStates[channel];
			int header = std::int16_t((block[0] << 8) | block[1]);
			int stepIndex = header & kStepIndexMask;
			int predictor = header & ~kStepIndexMask;
			// The header's predictor is the running one cut to nine bits.
			// While the two agree within that precision and the step index
			// is the same, the running predictor is kept: the block joins
			// the one before without the jump that the cut would put in.
			if ((stepIndex != state.mStepIndex) || (std::abs(predictor - state.mPredictor) > kStepIndexMask)) {
				state.mStepIndex = stepIndex;
				state.mPredictor = predictor;
			}
			if (state.mStepIndex > kMaxStepIndex) {
				// The packets before this one are good.
				Status status = AudioConverter::kStatusBadPacket;
				if (packet > 0) {
					Status sinkStatus =
					    sink.takeFrames(samples.data(), packet * kFramesPerPacket, mChannelCount, mSampleRate);
					if (sinkStatus != 0)
						status = sinkStatus;
				}
				return status;
			}

			for (std::uint32_t i = 0; i < kBytesPerChannelBlock - kHeaderByteCount; i++) {
				std::uint8_t byte = block[kHeaderByteCount + i];
				std::size_t frame = 2 * std::size_t(i);
				packetSamples[(frame * mChannelCount) + channel] = double(sExpand(state, byte & 0x0F)) / kFullScale;
				packetSamples[((frame + 1) * mChannelCount) + channel] = double(sExpand(state, byte >> 4)) / kFullScale;
			}
		}
	}
	return sink.takeFrames(samples.data(), packetCount * kFramesPerPacket, mChannelCount, mSampleRate);
}

} // namespace Platform
