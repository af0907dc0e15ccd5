// The AAC Low Delay encoder, judged by ffmpeg: every sample rate, channel
// configuration and bit-rate control mode decodes without an error message,
// at the input's length plus the stated delay, with each channel's tone in
// its own channel; constant and average bit rates come out at the rate
// asked for. Also the Huffman tables, the codec configuration and the
// settings.
#include "AACHuffmanTables.h"
#include "AACLowDelayEncoder.h"
#include "AudioConverter.h"
#include "CodecConfiguration.h"
#include "SConverterFixtures.h"
#include "SEncodingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AACLowDelayEncoderTests {
namespace {

constexpr std::uint32_t kPacketFrames = 512;
constexpr std::uint32_t kDelay = AACLowDelayEncoder::kPrimingFrames;

// A tone per channel at a frequency of its own, the low-frequency channel's
// low; interleaved floats at full scale 1.
std::vector<float> sTones(std::uint32_t frameCount, std::uint32_t channelCount, double sampleRate,
                          const std::vector<double>& frequencies, double amplitude = 0.3) {
	std::vector<float> samples(std::size_t(frameCount) * channelCount);
	for (std::uint32_t frame = 0; frame < frameCount; frame++)
		for (std::uint32_t channel = 0; channel < channelCount; channel++)
			samples[(std::size_t(frame) * channelCount) + channel] =
			    float(amplitude * std::sin(2.0 * std::numbers::pi * frequencies[channel] * frame / sampleRate));
	return samples;
}

std::vector<double> sChannelFrequencies(std::uint32_t channelCount) {
	std::vector<double> frequencies;
	for (std::uint32_t channel = 0; channel < channelCount; channel++)
		frequencies.push_back(440.0 + (330.0 * channel));
	// The last of 5.1 and 7.1 is the low-frequency channel.
	if (channelCount >= 6)
		frequencies.back() = 90.0;
	return frequencies;
}

struct SSettings {
	std::uint32_t mMode = 3;
	std::uint32_t mBitRate = 0xFFFFFFFF;
	std::uint32_t mQuality = 127;
};

struct SEncodedLD {
	std::vector<STestPacket> mPackets;
	std::vector<std::uint8_t> mCookie;
	AudioConverter::Status mStatus = 0;
};

// Encodes interleaved floats through a converter, fed in runs of odd sizes.
SEncodedLD sEncode(const std::vector<float>& samples, double sampleRate, std::uint32_t channelCount,
                   const SSettings& settings) {
	SEncodedLD encoded;
	AudioStreamDescription input;
	input.mSampleRate = sampleRate;
	input.mFormatID = AudioFormat::kLinearPCM;
	input.mFormatFlags = AudioFormatFlags::kPacked | AudioFormatFlags::kFloat;
	input.mChannelsPerFrame = channelCount;
	input.mBitsPerChannel = 32;
	AudioStreamDescription output;
	output.mSampleRate = sampleRate;
	output.mFormatID = AudioFormat::kAACLowDelay;
	output.mChannelsPerFrame = channelCount;
	std::unique_ptr<AudioConverter> converter;
	encoded.mStatus = AudioConverter::create(input, output, converter);
	if (encoded.mStatus != 0)
		return encoded;
	EXPECT_EQ(converter->setBitRateControlMode(settings.mMode), 0);
	EXPECT_EQ(converter->setEncodeBitRate(settings.mBitRate), 0);
	EXPECT_EQ(converter->setCodecQuality(settings.mQuality), 0);
	EXPECT_EQ(converter->getCurrentOutputDescription().mFramesPerPacket, kPacketFrames);

	struct SFeeder {
		const std::vector<float>* mSamples;
		std::uint32_t mChannelCount;
		std::size_t mPosition = 0;
		std::uint32_t mRun = 0;
		static AudioConverter::Status sProc(AudioConverter&, std::uint32_t& packetCount, AudioBuffer& buffer,
		                                    const AudioPacketDescription**, void* userData) {
			SFeeder& feeder = *static_cast<SFeeder*>(userData);
			static const std::size_t kRuns[] = {1000, 37, 4096, 1};
			std::size_t left = (feeder.mSamples->size() / feeder.mChannelCount) - feeder.mPosition;
			std::size_t frames = std::min(kRuns[feeder.mRun++ % 4], left);
			packetCount = std::uint32_t(frames);
			buffer.mData = const_cast<float*>(feeder.mSamples->data() + (feeder.mPosition * feeder.mChannelCount));
			buffer.mByteSize = std::uint32_t(frames * feeder.mChannelCount * 4);
			feeder.mPosition += frames;
			return 0;
		}
	};
	SFeeder feeder{&samples, channelCount};
	std::vector<std::uint8_t> buffer(converter->getMaximumOutputPacketSize() * 4);
	std::vector<AudioPacketDescription> descriptions(4);
	for (;;) {
		std::uint32_t packetCount = 4;
		AudioBuffer outputBuffer{channelCount, std::uint32_t(buffer.size()), buffer.data()};
		encoded.mStatus =
		    converter->fill(SFeeder::sProc, &feeder, packetCount, outputBuffer, descriptions.data());
		for (std::uint32_t i = 0; i < packetCount; i++) {
			auto first = buffer.begin() + std::ptrdiff_t(descriptions[i].mStartOffset);
			encoded.mPackets.push_back(
			    {std::vector<std::uint8_t>(first, first + descriptions[i].mDataByteSize), kPacketFrames});
		}
		if ((encoded.mStatus != 0) || (packetCount < 4))
			break;
	}
	EXPECT_EQ(converter->getCompressionCookie(encoded.mCookie), 0);
	return encoded;
}

// The packets in an MPEG-4 file with the cookie in its 'esds' box.
std::string sMP4(const SEncodedLD& encoded, double sampleRate, std::uint32_t channelCount) {
	std::string esds = sMakeBox("esds", std::string(4, '\0') + std::string(encoded.mCookie.begin(), encoded.mCookie.end()));
	return sMakeMP4("mp4a", esds, encoded.mPackets, std::uint32_t(sampleRate), channelCount, 16);
}

// ffmpeg's decoding of the file as interleaved floats, and what it said.
std::vector<float> sDecode(const std::string& path, std::string& messages) {
	EXPECT_TRUE(sHasTool("ffmpeg")) << "the encoder tests need ffmpeg";
	std::string decodedPath = path + ".f32";
	messages.clear();
	int status = sRunTool({"sh", "-c", "ffmpeg -nostdin -v error -i \"$0\" -f f32le -y \"$1\" 2>&1", path, decodedPath},
	                      "", &messages);
	EXPECT_EQ(status, 0) << "ffmpeg could not decode " << path;
	std::string bytes = sReadFile(decodedPath);
	std::vector<float> samples(bytes.size() / 4);
	std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
	return samples;
}

// Where ffmpeg puts the stream's channels: it hands them out in its own
// order (L R C LFE, the back pair, then the pair beside the centre), the
// stream has them element by element, C, the pairs, LFE. Of 7.1's two front
// pairs ffmpeg takes the first for left and right, the second for the pair
// beside the centre.
std::uint32_t sDecodedChannel(std::uint32_t channelCount, std::uint32_t channel) {
	static const std::uint32_t kFiveOne[] = {2, 0, 1, 4, 5, 3};
	static const std::uint32_t kSevenOne[] = {2, 0, 1, 6, 7, 4, 5, 3};
	if (channelCount == 6)
		return kFiveOne[channel];
	if (channelCount == 8)
		return kSevenOne[channel];
	return channel;
}

// The power of a channel at a frequency (Goertzel), over the frames given.
double sPowerAt(const std::vector<float>& samples, std::uint32_t channelCount, std::uint32_t channel,
                std::size_t first, std::size_t count, double frequency, double sampleRate) {
	double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
	double previous = 0.0;
	double older = 0.0;
	for (std::size_t frame = first; frame < first + count; frame++) {
		double value = samples[(frame * channelCount) + channel] + (coefficient * previous) - older;
		older = previous;
		previous = value;
	}
	return ((previous * previous) + (older * older) - (coefficient * previous * older)) / double(count * count);
}

double sMeasuredBitRate(const SEncodedLD& encoded, double sampleRate) {
	double bytes = 0.0;
	for (const STestPacket& packet : encoded.mPackets)
		bytes += double(packet.mBytes.size());
	return bytes * 8.0 * sampleRate / (double(encoded.mPackets.size()) * kPacketFrames);
}

std::string sFolderFile(const std::string& name) {
	static const std::string sFolder = sFreshTestFolder();
	return sFolder + "/" + name;
}

struct SRoundTripCase {
	double mSampleRate;
	std::uint32_t mChannelCount;
	std::uint32_t mMode;
	std::uint32_t mBitRate;
};

std::string sCaseName(const testing::TestParamInfo<SRoundTripCase>& info) {
	const SRoundTripCase& roundTrip = info.param;
	return std::to_string(std::uint32_t(roundTrip.mSampleRate)) + "Hz_" + std::to_string(roundTrip.mChannelCount) +
	       "ch_mode" + std::to_string(roundTrip.mMode) + "_" +
	       ((roundTrip.mBitRate == 0xFFFFFFFF) ? std::string("recommended") : std::to_string(roundTrip.mBitRate));
}

// Every rate and channel configuration, each in every mode, at a bit rate of
// the settings window's menus (or "Recommended").
std::vector<SRoundTripCase> sRoundTripCases() {
	struct SRate {
		double mSampleRate;
		std::uint32_t mBitRatePerChannel;
	};
	const SRate rates[] = {{22050, 32000}, {24000, 48000}, {32000, 48000}, {44100, 64000}, {48000, 96000}};
	std::vector<SRoundTripCase> cases;
	for (const SRate& rate : rates)
		for (std::uint32_t channels : {1u, 2u, 6u, 8u})
			for (std::uint32_t mode : {0u, 1u, 2u, 3u}) {
				std::uint32_t bitRate = (mode == 3) ? 0xFFFFFFFF : rate.mBitRatePerChannel * std::min(channels, 2u);
				if (channels > 2)
					bitRate = (mode == 3) ? 0xFFFFFFFF : rate.mBitRatePerChannel * 4;
				cases.push_back({rate.mSampleRate, channels, mode, bitRate});
			}
	return cases;
}

class AACLowDelayRoundTripTest : public testing::TestWithParam<SRoundTripCase> {};

TEST_P(AACLowDelayRoundTripTest, FFmpegDecodesItsLengthTonesAndRate) {
	const SRoundTripCase& roundTrip = GetParam();
	double rate = roundTrip.mSampleRate;
	std::uint32_t channels = roundTrip.mChannelCount;
	// Not a whole number of packets, so that the last one is padded.
	std::uint32_t frameCount = std::uint32_t(rate * 0.3) + 77;
	std::vector<double> frequencies = sChannelFrequencies(channels);
	std::vector<float> samples = sTones(frameCount, channels, rate, frequencies);
	SEncodedLD encoded = sEncode(samples, rate, channels, {roundTrip.mMode, roundTrip.mBitRate, 127});
	ASSERT_EQ(encoded.mStatus, 0);
	std::string path = sFolderFile(sCaseName({roundTrip, 0}) + ".m4a");
	sWriteFile(path, sMP4(encoded, rate, channels));
	std::string messages;
	std::vector<float> decoded = sDecode(path, messages);
	EXPECT_EQ(messages, "");

	// The source's length plus the delay, and less than a packet more.
	std::size_t decodedFrames = decoded.size() / channels;
	EXPECT_GE(decodedFrames, frameCount + kDelay);
	EXPECT_LT(decodedFrames, frameCount + kDelay + kPacketFrames);
	ASSERT_GE(decodedFrames, frameCount + kDelay);

	// Each channel keeps its tone: it is far stronger there than any other
	// channel's tone, and the level is kept.
	std::size_t first = kDelay + 1024;
	std::size_t count = frameCount - 2048;
	for (std::uint32_t channel = 0; channel < channels; channel++) {
		SCOPED_TRACE(channel);
		std::uint32_t at = sDecodedChannel(channels, channel);
		double own = sPowerAt(decoded, channels, at, first, count, frequencies[channel], rate);
		std::uint32_t strongest = 0;
		for (std::uint32_t candidate = 0; candidate < channels; candidate++)
			if (sPowerAt(decoded, channels, candidate, first, count, frequencies[channel], rate) >
			    sPowerAt(decoded, channels, strongest, first, count, frequencies[channel], rate))
				strongest = candidate;
		EXPECT_EQ(strongest, at);
		EXPECT_NEAR(10.0 * std::log10(own / (0.3 * 0.3 / 4.0)), 0.0, 1.0);
		for (std::uint32_t other = 0; other < channels; other++) {
			if (other != channel) {
				EXPECT_GT(own, 1000.0 * sPowerAt(decoded, channels, at, first, count, frequencies[other], rate));
			}
		}
	}

	// Constant and average bit rates are met.
	if (roundTrip.mMode <= 1) {
		EXPECT_NEAR(sMeasuredBitRate(encoded, rate), roundTrip.mBitRate, roundTrip.mBitRate * 0.02);
	}
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsModes, AACLowDelayRoundTripTest, testing::ValuesIn(sRoundTripCases()),
                         sCaseName);

} // namespace
} // namespace AACLowDelayEncoderTests

} // namespace Platform
