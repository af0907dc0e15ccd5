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
		encoded.mStatus = converter->fill(SFeeder::sProc, &feeder, packetCount, outputBuffer, descriptions.data());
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
	std::string esds =
	    sMakeBox("esds", std::string(4, '\0') + std::string(encoded.mCookie.begin(), encoded.mCookie.end()));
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

// Where ffmpeg puts the input's channels: it hands them out in its own
// order (L R C LFE, the back pair, then the side pair); the input is in the
// layouts' order, C L R Ls Rs LFE for 5.1 and C Lc Rc L R Ls Rs LFE for 7.1.
// Of 7.1's two front pair elements ffmpeg plays the first as left and right
// and the second as its side pair, so the encoder codes L R first: 7.1's L R
// come back as ffmpeg's left and right, its Lc Rc as the side pair.
std::uint32_t sDecodedChannel(std::uint32_t channelCount, std::uint32_t channel) {
	static const std::uint32_t kFiveOne[] = {2, 0, 1, 4, 5, 3};
	static const std::uint32_t kSevenOne[] = {2, 6, 7, 0, 1, 4, 5, 3};
	if (channelCount == 6)
		return kFiveOne[channel];
	if (channelCount == 8)
		return kSevenOne[channel];
	return channel;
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
		double own = sTonePower(decoded, channels, at, first, count, frequencies[channel], rate);
		std::uint32_t strongest = 0;
		for (std::uint32_t candidate = 0; candidate < channels; candidate++)
			if (sTonePower(decoded, channels, candidate, first, count, frequencies[channel], rate) >
			    sTonePower(decoded, channels, strongest, first, count, frequencies[channel], rate))
				strongest = candidate;
		EXPECT_EQ(strongest, at);
		EXPECT_NEAR(10.0 * std::log10(own / (0.3 * 0.3 / 4.0)), 0.0, 1.0);
		for (std::uint32_t other = 0; other < channels; other++) {
			if (other != channel) {
				EXPECT_GT(own, 1000.0 * sTonePower(decoded, channels, at, first, count, frequencies[other], rate));
			}
		}
	}

	// Constant and average bit rates are met.
	if (roundTrip.mMode <= 1) {
		EXPECT_NEAR(sMeasuredBitRate(encoded, rate), roundTrip.mBitRate, roundTrip.mBitRate * 0.02);
	}
}

INSTANTIATE_TEST_SUITE_P(RatesChannelsModes, AACLowDelayRoundTripTest, testing::ValuesIn(sRoundTripCases()), sCaseName);

// Each codebook is a complete prefix code (no codeword begins another, and
// the lengths use up the code space exactly: a table with a wrong length
// or codeword fails one or the other), and known codewords of the standard
// are where they belong.
TEST(AACLowDelayEncoderTest, HuffmanCodebooksArePrefixCodesWithTheStandardsCodewords) {
	struct SCodebook {
		const char* mName;
		std::vector<std::uint32_t> mCodes;
		std::vector<std::uint32_t> mBits;
	};
	std::vector<SCodebook> codebooks;
	for (std::uint32_t number = 1; number <= 11; number++) {
		const AACHuffmanCodebook* book = AACHuffmanTables::sGetSpectralCodebook(number);
		ASSERT_NE(book, nullptr);
		SCodebook codebook{"spectral", {}, {}};
		for (std::uint32_t i = 0; i < book->mEntryCount; i++) {
			codebook.mCodes.push_back(book->mCodes[i]);
			codebook.mBits.push_back(book->mBits[i]);
		}
		std::uint32_t base =
		    book->mSigned ? std::uint32_t(2 * book->mLargestValue + 1) : std::uint32_t(book->mLargestValue + 1);
		EXPECT_EQ(book->mEntryCount, book->mDimension == 4 ? base * base * base * base : base * base) << number;
		codebooks.push_back(codebook);
	}
	SCodebook scalefactors{"scalefactor", {}, {}};
	for (std::uint32_t i = 0; i < AACHuffmanTables::kScalefactorEntryCount; i++) {
		scalefactors.mCodes.push_back(AACHuffmanTables::sGetScalefactorCode(i));
		scalefactors.mBits.push_back(AACHuffmanTables::sGetScalefactorBits(i));
	}
	codebooks.push_back(scalefactors);
	EXPECT_EQ(AACHuffmanTables::sGetSpectralCodebook(0), nullptr);
	EXPECT_EQ(AACHuffmanTables::sGetSpectralCodebook(12), nullptr);
	for (std::size_t index = 0; index < codebooks.size(); index++) {
		SCOPED_TRACE(index + 1);
		const SCodebook& codebook = codebooks[index];
		double kraft = 0.0;
		std::vector<std::string> words;
		for (std::size_t i = 0; i < codebook.mCodes.size(); i++) {
			ASSERT_GT(codebook.mBits[i], 0u);
			ASSERT_LT(codebook.mCodes[i], 1u << codebook.mBits[i]);
			kraft += std::ldexp(1.0, -int(codebook.mBits[i]));
			std::string word;
			for (std::uint32_t bit = codebook.mBits[i]; bit > 0; bit--)
				word += ((codebook.mCodes[i] >> (bit - 1)) & 1u) ? '1' : '0';
			words.push_back(word);
		}
		EXPECT_DOUBLE_EQ(kraft, 1.0);
		std::sort(words.begin(), words.end());
		for (std::size_t i = 1; i < words.size(); i++)
			EXPECT_NE(words[i].rfind(words[i - 1], 0), 0u) << words[i - 1] << " begins " << words[i];
	}
	// Codewords of the standard's tables: the all-zero tuple is "0" in
	// books 1, 3, 5, 7 and 9 and "0000" in book 11; a scalefactor
	// difference of 0 is "0", -1 "100", +1 "1010".
	struct SWord {
		std::uint32_t mBook;
		std::uint32_t mIndex;
		std::uint32_t mCode;
		std::uint32_t mBits;
	};
	const SWord words[] = {
	    {1, 40, 0x0, 1}, {5, 40, 0x0, 1}, {3, 0, 0x0, 1}, {7, 0, 0x0, 1}, {9, 0, 0x0, 1}, {11, 0, 0x0, 4},
	};
	for (const SWord& word : words) {
		const AACHuffmanCodebook* book = AACHuffmanTables::sGetSpectralCodebook(word.mBook);
		EXPECT_EQ(book->mCodes[word.mIndex], word.mCode) << word.mBook;
		EXPECT_EQ(book->mBits[word.mIndex], word.mBits) << word.mBook;
	}
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorBits(60), 1u);
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorCode(60), 0x0u);
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorBits(61), 4u);
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorCode(61), 0xAu);
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorBits(59), 3u);
	EXPECT_EQ(AACHuffmanTables::sGetScalefactorCode(59), 0x4u);
}

// The configuration: an ES descriptor whose AudioSpecificConfig names object
// type 23, the rate, the channel configuration and 512 frames, which the
// reader takes and ffmpeg's decoder too (the round trips above).
TEST(AACLowDelayEncoderTest, CookieHoldsTheLowDelayConfiguration) {
	struct SCase {
		double mSampleRate;
		std::uint32_t mChannelCount;
		std::uint32_t mChannelConfiguration;
		std::uint8_t mBytes[3];
	};
	// 10111 (23), rate index, channel configuration, 0 (512 frames), 0, 1,
	// 000, 0, 00 (epConfig).
	const SCase cases[] = {
	    {48000, 2, 2, {0xB9, 0x91, 0x00}},
	    {44100, 1, 1, {0xBA, 0x09, 0x00}},
	    {32000, 6, 6, {0xBA, 0xB1, 0x00}},
	    {22050, 8, 7, {0xBB, 0xB9, 0x00}},
	};
	for (const SCase& configuration : cases) {
		SCOPED_TRACE(configuration.mSampleRate);
		std::vector<float> silence(std::size_t(600) * configuration.mChannelCount, 0.0f);
		SEncodedLD encoded = sEncode(silence, configuration.mSampleRate, configuration.mChannelCount, SSettings());
		ASSERT_EQ(encoded.mStatus, 0);
		AACConfiguration read;
		ASSERT_TRUE(AACConfiguration::sRead(encoded.mCookie.data(), encoded.mCookie.size(), read));
		EXPECT_EQ(read.mObjectType, AACConfiguration::kObjectTypeLowDelay);
		EXPECT_EQ(read.mSampleRate, std::uint32_t(configuration.mSampleRate));
		EXPECT_EQ(read.mChannelConfiguration, configuration.mChannelConfiguration);
		EXPECT_EQ(read.mFramesPerPacket, kPacketFrames);
		ASSERT_EQ(read.mBytes.size(), 3u);
		EXPECT_EQ(read.mBytes[0], configuration.mBytes[0]);
		EXPECT_EQ(read.mBytes[1], configuration.mBytes[1]);
		EXPECT_EQ(read.mBytes[2], configuration.mBytes[2]);
		// 600 frames: the priming packet, two of audio.
		EXPECT_EQ(encoded.mPackets.size(), 3u);
	}
}

TEST(AACLowDelayEncoderTest, SettingsAreCheckedAndFixedOnceEncodingStarts) {
	AudioStreamDescription input;
	input.mSampleRate = 48000;
	input.mFormatID = AudioFormat::kLinearPCM;
	input.mFormatFlags = AudioFormatFlags::kPacked | AudioFormatFlags::kFloat;
	input.mChannelsPerFrame = 2;
	input.mBitsPerChannel = 32;
	AudioStreamDescription output = input;
	output.mFormatID = AudioFormat::kAACLowDelay;
	output.mFormatFlags = 0;
	output.mBitsPerChannel = 0;
	std::unique_ptr<AudioConverter> converter;
	ASSERT_EQ(AudioConverter::create(input, output, converter), 0);
	EXPECT_EQ(converter->getMaximumOutputPacketSize(), 2u * 768u);
	EXPECT_EQ(converter->setEncodeBitRate(0xFFFFFFFF), 0);
	// 6144 bits a channel and packet of 512 frames at 48000 Hz.
	EXPECT_EQ(converter->setEncodeBitRate(1152000), 0);
	EXPECT_EQ(converter->setEncodeBitRate(1152001), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setEncodeBitRate(0), AudioConverter::kStatusBadPropertyValue);
	for (std::uint32_t mode : {0u, 1u, 2u, 3u})
		EXPECT_EQ(converter->setBitRateControlMode(mode), 0);
	EXPECT_EQ(converter->setBitRateControlMode(4), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setCodecQuality(127), 0);
	EXPECT_EQ(converter->setCodecQuality(128), AudioConverter::kStatusBadPropertyValue);
	std::vector<std::uint8_t> cookie;
	EXPECT_EQ(converter->getCompressionCookie(cookie), 0);
	EXPECT_EQ(converter->setEncodeBitRate(64000), AudioConverter::kStatusEncodingStarted);
	EXPECT_EQ(converter->setBitRateControlMode(0), AudioConverter::kStatusEncodingStarted);
	EXPECT_EQ(converter->setCodecQuality(0), AudioConverter::kStatusEncodingStarted);
}

// The same input gives the same packets after a reset; a stream without
// frames gives no packet; the quick search (low quality) still meets a
// constant rate; loud noise beyond full scale, at a low rate, still fits.
TEST(AACLowDelayEncoderTest, StreamsAreRepeatableAndExtremesFit) {
	std::vector<float> tones = sTones(5000, 2, 44100, {440.0, 770.0});
	SEncodedLD first = sEncode(tones, 44100, 2, {0, 96000, 127});
	SEncodedLD second = sEncode(tones, 44100, 2, {0, 96000, 127});
	ASSERT_EQ(first.mPackets.size(), second.mPackets.size());
	for (std::size_t i = 0; i < first.mPackets.size(); i++)
		EXPECT_EQ(first.mPackets[i].mBytes, second.mPackets[i].mBytes) << i;

	EXPECT_TRUE(sEncode({}, 44100, 2, SSettings()).mPackets.empty());

	SEncodedLD quick = sEncode(tones, 44100, 2, {0, 96000, 10});
	EXPECT_NEAR(sMeasuredBitRate(quick, 44100), 96000.0, 96000.0 * 0.02);

	std::vector<float> loud(std::size_t(8000) * 2);
	std::uint32_t seed = 99;
	for (float& sample : loud) {
		seed = (seed * 1103515245u) + 12345u;
		sample = (float(seed >> 8) / float(1u << 24) * 6.0f) - 3.0f;
	}
	SEncodedLD low = sEncode(loud, 22050, 2, {0, 32000, 127});
	ASSERT_EQ(low.mStatus, 0);
	std::string path = sFolderFile("loud.m4a");
	sWriteFile(path, sMP4(low, 22050, 2));
	std::string messages;
	std::vector<float> decoded = sDecode(path, messages);
	EXPECT_EQ(messages, "");
	EXPECT_GE(decoded.size(), loud.size());
	EXPECT_NEAR(sMeasuredBitRate(low, 22050), 32000.0, 32000.0 * 0.03);
}

} // namespace
} // namespace AACLowDelayEncoderTests

} // namespace Platform
