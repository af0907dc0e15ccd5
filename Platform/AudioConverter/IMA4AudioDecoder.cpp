#include "IMA4AudioDecoder.h"

#include <algorithm>
#include <cstdlib>

namespace Platform {

namespace {

// The header keeps the predictor's top nine bits; the low seven hold the
// step index.
constexpr int kStepIndexMask = 0x7F;
constexpr std::uint32_t kHeaderByteCount = 2;

constexpr double kFullScale = 32768.0;

} // namespace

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
	std::fill(mStates.begin(), mStates.end(), IMAADPCMChannel());
}

AudioPacketDecoder::Status IMA4AudioDecoder::decode(const std::uint8_t* bytes, std::uint32_t, std::uint32_t packetCount,
                                                    DecodedAudioSink& sink) {
	std::vector<double> samples(std::size_t(kFramesPerPacket) * mChannelCount * packetCount);
	for (std::uint32_t packet = 0; packet < packetCount; packet++) {
		double* packetSamples = samples.data() + (std::size_t(packet) * kFramesPerPacket * mChannelCount);
		for (std::uint32_t channel = 0; channel < mChannelCount; channel++) {
			const std::uint8_t* block =
			    bytes + (((std::size_t(packet) * mChannelCount) + channel) * kBytesPerChannelBlock);
			IMAADPCMChannel& state = mStates[channel];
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
			if (state.mStepIndex > IMAADPCMChannel::kMaxStepIndex) {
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
				packetSamples[(frame * mChannelCount) + channel] = double(state.expand(byte & 0x0Fu)) / kFullScale;
				packetSamples[((frame + 1) * mChannelCount) + channel] = double(state.expand(byte >> 4u)) / kFullScale;
			}
		}
	}
	return sink.takeFrames(samples.data(), packetCount * kFramesPerPacket, mChannelCount, mSampleRate);
}

} // namespace Platform
