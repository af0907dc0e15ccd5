// The converter's decoding: tool-made streams of every decoded format come
// out as ffmpeg decodes them, the descriptions are completed from formats and
// codec configurations, mismatched channels and rates are converted, and
// damaged configurations, packets and packet descriptions give statuses.
#include "AudioConverter.h"
#include "SConverterFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConverterTests {
namespace {

// Hands a stream's packets to the converter, a few at a time.
struct SPacketFeeder {
	explicit SPacketFeeder(const SEncodedStream* stream) : mStream(stream) {}

	const SEncodedStream* mStream;
	std::size_t mNext = 0;
	// At most this many packets per call.
	std::uint32_t mPacketsPerCall = 3;
	// Before each packet at these indexes the proc first says that it has
	// no input now (once per index).
	std::vector<std::size_t> mPauses;
	// Returned instead of packets from this index on, when not 0.
	std::size_t mFailAt = ~std::size_t(0);
	AudioConverter::Status mFailure = 0;
	std::vector<AudioPacketDescription> mDescriptions;
	std::uint32_t mCalls = 0;

	static AudioConverter::Status sProc(AudioConverter&, std::uint32_t& packetCount, AudioBuffer& buffer,
	                                    const AudioPacketDescription** descriptions, void* userData) {
		SPacketFeeder& feeder = *static_cast<SPacketFeeder*>(userData);
		feeder.mCalls++;
		const SEncodedStream& stream = *feeder.mStream;
		auto pause = std::find(feeder.mPauses.begin(), feeder.mPauses.end(), feeder.mNext);
		if (pause != feeder.mPauses.end()) {
			feeder.mPauses.erase(pause);
			packetCount = 0;
			return AudioConverter::kStatusNoInputNow;
		}
		if (feeder.mNext >= feeder.mFailAt) {
			packetCount = 0;
			return feeder.mFailure;
		}
		std::size_t count =
		    std::min<std::size_t>({packetCount, feeder.mPacketsPerCall, stream.mPackets.size() - feeder.mNext});
		if (feeder.mFailAt > feeder.mNext)
			count = std::min(count, feeder.mFailAt - feeder.mNext);
		packetCount = std::uint32_t(count);
		if (count == 0)
			return 0;
		const SEncodedPacket& first = stream.mPackets[feeder.mNext];
		const SEncodedPacket& last = stream.mPackets[feeder.mNext + count - 1];
		buffer.mData = const_cast<std::uint8_t*>(stream.mData.data() + first.mOffset);
		buffer.mByteSize = std::uint32_t(last.mOffset + last.mByteCount - first.mOffset);
		feeder.mDescriptions.clear();
		for (std::size_t i = 0; i < count; i++) {
			const SEncodedPacket& packet = stream.mPackets[feeder.mNext + i];
			feeder.mDescriptions.push_back({std::int64_t(packet.mOffset - first.mOffset), 0, packet.mByteCount});
		}
		if (descriptions != nullptr)
			*descriptions = feeder.mDescriptions.data();
		feeder.mNext += count;
		return 0;
	}
};

AudioStreamDescription sInputDescription(const SEncodedStream& stream) {
	AudioStreamDescription description;
	description.mSampleRate = stream.mSampleRate;
	description.mFormatID = stream.mFormatID;
	description.mChannelsPerFrame = stream.mChannelCount;
	return description;
}

// 32-bit float, or another linear PCM.
AudioStreamDescription sOutputDescription(double sampleRate, std::uint32_t channelCount,
                                          std::uint32_t flags = AudioFormatFlags::kFloat | AudioFormatFlags::kPacked,
                                          std::uint32_t bits = 32) {
	AudioStreamDescription description;
	description.mSampleRate = sampleRate;
	description.mFormatID = AudioFormat::kLinearPCM;
	description.mFormatFlags = flags;
	description.mChannelsPerFrame = channelCount;
	description.mBitsPerChannel = bits;
	return description;
}

std::unique_ptr<AudioConverter> sMakeConverter(const AudioStreamDescription& input,
                                               const AudioStreamDescription& output,
                                               const std::vector<std::uint8_t>& cookie) {
	std::unique_ptr<AudioConverter> converter;
	EXPECT_EQ(AudioConverter::create(input, output, converter), 0);
	if (converter && !cookie.empty()) {
		EXPECT_EQ(converter->setDecompressionCookie(cookie.data(), cookie.size()), 0);
	}
	return converter;
}

// Fills until the stream ends (or a status other than "no input now"
// comes); the bytes written, and the last status.
std::vector<std::uint8_t> sFillAll(AudioConverter& converter, SPacketFeeder& feeder,
                                   AudioConverter::Status* lastStatus = nullptr, std::uint32_t bufferFrames = 3000) {
	std::uint32_t bytesPerFrame = converter.getCurrentOutputDescription().mBytesPerFrame;
	std::vector<std::uint8_t> bytes;
	std::vector<std::uint8_t> buffer(std::size_t(bufferFrames) * bytesPerFrame);
	AudioConverter::Status status = 0;
	for (int guard = 0; guard < 100000; guard++) {
		std::uint32_t packetCount = bufferFrames;
		AudioBuffer output{converter.getCurrentOutputDescription().mChannelsPerFrame, std::uint32_t(buffer.size()),
		                   buffer.data()};
		status = converter.fill(SPacketFeeder::sProc, &feeder, packetCount, output, nullptr);
		EXPECT_EQ(output.mByteSize, packetCount * bytesPerFrame);
		bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + output.mByteSize);
		if ((status == AudioConverter::kStatusNoInputNow) || ((status == 0) && (packetCount == bufferFrames)))
			continue;
		break;
	}
	if (lastStatus != nullptr)
		*lastStatus = status;
	return bytes;
}

std::vector<float> sFloats(const std::vector<std::uint8_t>& bytes) {
	std::vector<float> samples(bytes.size() / 4);
	std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
	return samples;
}

std::vector<float> sDecodeStream(const SEncodedStream& stream, std::uint32_t packetsPerCall = 3) {
	std::unique_ptr<AudioConverter> converter = sMakeConverter(
	    sInputDescription(stream), sOutputDescription(stream.mSampleRate, stream.mChannelCount), stream.mCookie);
	if (!converter)
		return {};
	SPacketFeeder feeder(&stream);
	feeder.mPacketsPerCall = packetsPerCall;
	AudioConverter::Status status = 0;
	std::vector<float> samples = sFloats(sFillAll(*converter, feeder, &status));
	EXPECT_EQ(status, 0);
	EXPECT_EQ(feeder.mNext, stream.mPackets.size());
	return samples;
}

enum class EReader { kCAF, kADTS, kMPEG };

struct SDecodeCase {
	const char* mName;
	const char* mFixture;
	EReader mReader;
	// 0: bit-exact.
	float mTolerance;
};

SEncodedStream sReadFixture(const char* fixture, EReader fixtureReader) {
	std::string path = sConverterFixture(fixture);
	switch (fixtureReader) {
	case EReader::kCAF:
		return sReadCAF(path);
	case EReader::kADTS:
		return sReadADTS(path);
	case EReader::kMPEG:
		return sReadMPEGFrames(path);
	}
	return {};
}

// AAC and MPEG audio go through the same library as ffmpeg's own decoding,
// but only what their standards promise is held to: a small difference.
const SDecodeCase kDecodeCases[] = {
    {"AppleLossless16BitStereo", "alac-stereo.caf", EReader::kCAF, 0.0f},
    {"AppleLossless24BitMono", "alac-24bit-mono.caf", EReader::kCAF, 0.0f},
    {"IMA4Stereo", "ima4-stereo.caf", EReader::kCAF, 0.0f},
    {"IMA4MonoFullScale", "ima4-mono.caf", EReader::kCAF, 0.0f},
    {"ALawStereo", "alaw-stereo.caf", EReader::kCAF, 0.0f},
    {"ULawMono", "ulaw-mono.caf", EReader::kCAF, 0.0f},
    {"AACLowComplexityStereo", "aac-stereo.aac", EReader::kADTS, 1e-4f},
    {"MPEG1LayerIIIStereo", "mp3-stereo.mp3", EReader::kMPEG, 1e-4f},
    {"MPEG2LayerIIIMono", "mp3-mono-22050.mp3", EReader::kMPEG, 1e-4f},
    {"MPEG1LayerIIStereo", "mp2-stereo.mp2", EReader::kMPEG, 1e-4f},
};

class AudioConverterDecodeTest : public testing::TestWithParam<SDecodeCase> {};

TEST_P(AudioConverterDecodeTest, PacketsDecodeToWhatFFmpegDecodes) {
	const SDecodeCase& decodeCase = GetParam();
	SEncodedStream stream = sReadFixture(decodeCase.mFixture, decodeCase.mReader);
	std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture(decodeCase.mFixture));
	ASSERT_FALSE(expected.empty());
	for (std::uint32_t packetsPerCall : {1u, 7u}) {
		SCOPED_TRACE(testing::Message() << packetsPerCall << " packets per call");
		std::vector<float> decoded = sDecodeStream(stream, packetsPerCall);
		ASSERT_EQ(decoded.size(), expected.size());
		if (decodeCase.mTolerance == 0.0f) {
			EXPECT_EQ(std::memcmp(decoded.data(), expected.data(), decoded.size() * 4), 0);
		} else {
			float worst = 0.0f;
			for (std::size_t i = 0; i < decoded.size(); i++)
				worst = std::max(worst, std::abs(decoded[i] - expected[i]));
			EXPECT_LE(worst, decodeCase.mTolerance);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AudioConverterDecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<SDecodeCase>& info) { return info.param.mName; });

struct SDescriptionCase {
	const char* mName;
	const char* mFixture;
	EReader mReader;
	std::uint32_t mBytesPerPacket;
	std::uint32_t mFramesPerPacket;
	std::uint32_t mMaximumPacketSize;
};

// Bytes and frames per packet: fixed by the format for the CBR formats, from
// the configuration for Apple Lossless (4096 frames, maximum packet size from
// the configuration or that of an uncompressed frame), by the largest packet
// libavcodec's AAC encoder writes (8192 bytes per channel) and MPEG audio (layer II at 160 kbit/s and
// 8000 Hz is the longest frame).
const SDescriptionCase kDescriptionCases[] = {
    {"IMA4Stereo", "ima4-stereo.caf", EReader::kCAF, 68, 64, 68},
    {"ALawStereo", "alaw-stereo.caf", EReader::kCAF, 2, 1, 2},
    {"ULawMono", "ulaw-mono.caf", EReader::kCAF, 1, 1, 1},
    {"AppleLossless", "alac-stereo.caf", EReader::kCAF, 0, 4096, 4096 * 2 * 2 + 64},
    {"AAC", "aac-stereo.aac", EReader::kADTS, 0, 1024, 2 * 8192},
    {"MPEG1", "mp3-stereo.mp3", EReader::kMPEG, 0, 1152, 2881},
    {"MPEG2", "mp3-mono-22050.mp3", EReader::kMPEG, 0, 576, 2881},
};

class AudioConverterDescriptionTest : public testing::TestWithParam<SDescriptionCase> {};

TEST_P(AudioConverterDescriptionTest, InputDescriptionIsCompleted) {
	const SDescriptionCase& descriptionCase = GetParam();
	SEncodedStream stream = sReadFixture(descriptionCase.mFixture, descriptionCase.mReader);
	std::unique_ptr<AudioConverter> converter = sMakeConverter(
	    sInputDescription(stream), sOutputDescription(stream.mSampleRate, stream.mChannelCount), stream.mCookie);
	ASSERT_TRUE(converter);
	const AudioStreamDescription& input = converter->getCurrentInputDescription();
	EXPECT_EQ(input.mBytesPerPacket, descriptionCase.mBytesPerPacket);
	EXPECT_EQ(input.mFramesPerPacket, descriptionCase.mFramesPerPacket);
	EXPECT_EQ(converter->getMaximumInputPacketSize(), descriptionCase.mMaximumPacketSize);
	EXPECT_EQ(input.mSampleRate, stream.mSampleRate);
	EXPECT_EQ(input.mChannelsPerFrame, stream.mChannelCount);

	const AudioStreamDescription& output = converter->getCurrentOutputDescription();
	EXPECT_EQ(output.mBytesPerFrame, 4 * stream.mChannelCount);
	EXPECT_EQ(output.mBytesPerPacket, output.mBytesPerFrame);
	EXPECT_EQ(output.mFramesPerPacket, 1u);
	EXPECT_EQ(converter->getMaximumOutputPacketSize(), output.mBytesPerFrame);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioConverterDescriptionTest, testing::ValuesIn(kDescriptionCases),
                         [](const testing::TestParamInfo<SDescriptionCase>& info) { return info.param.mName; });

TEST(AudioConverterTest, FormatsWithoutConfigurationTakeTheirPacketShape) {
	struct SCase {
		std::uint32_t mFormatID;
		std::uint32_t mBytesPerPacket;
		std::uint32_t mFramesPerPacket;
	};
	// QCELP as QuickTime stores it: 35-byte full-rate frames of 160 frames;
	// QDesign Music 2 knows nothing until its configuration comes.
	for (const SCase& formatCase : {SCase{AudioFormat::kQCELP, 35, 160}, SCase{AudioFormat::kQDesign2, 0, 0},
	                                SCase{AudioFormat::kAACLowDelay, 0, 512}}) {
		SCOPED_TRACE(formatCase.mFormatID);
		AudioStreamDescription input;
		input.mFormatID = formatCase.mFormatID;
		input.mSampleRate = 8000.0;
		input.mChannelsPerFrame = 1;
		std::unique_ptr<AudioConverter> converter;
		ASSERT_EQ(AudioConverter::create(input, sOutputDescription(8000.0, 1), converter), 0);
		EXPECT_EQ(converter->getCurrentInputDescription().mBytesPerPacket, formatCase.mBytesPerPacket);
		EXPECT_EQ(converter->getCurrentInputDescription().mFramesPerPacket, formatCase.mFramesPerPacket);
	}
}

TEST(AudioConverterTest, UnsupportedPairsAreRefused) {
	SEncodedStream stream = sReadCAF(sConverterFixture("ima4-stereo.caf"));
	AudioStreamDescription input = sInputDescription(stream);
	AudioStreamDescription output = sOutputDescription(44100.0, 2);
	struct SCase {
		const char* mName;
		AudioStreamDescription mInput;
		AudioStreamDescription mOutput;
	};
	std::vector<SCase> cases;
	auto add = [&cases, &input, &output](const char* name, auto change) {
		SCase pairCase{name, input, output};
		change(pairCase.mInput, pairCase.mOutput);
		cases.push_back(pairCase);
	};
	add("OutputNotPCM",
	    [](AudioStreamDescription&, AudioStreamDescription& out) { out.mFormatID = AudioFormat::kIMA4; });
	add("PCMToPCM",
	    [](AudioStreamDescription& in, AudioStreamDescription&) { in.mFormatID = AudioFormat::kLinearPCM; });
	add("UnknownInput", [](AudioStreamDescription& in, AudioStreamDescription&) { in.mFormatID = sAudioCode("samr"); });
	add("NoInputChannels", [](AudioStreamDescription& in, AudioStreamDescription&) { in.mChannelsPerFrame = 0; });
	add("NoOutputChannels", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mChannelsPerFrame = 0; });
	add("TooManyChannels", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mChannelsPerFrame = 65; });
	add("ZeroRate", [](AudioStreamDescription& in, AudioStreamDescription&) { in.mSampleRate = 0.0; });
	add("NaNRate", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mSampleRate = std::nan(""); });
	add("HugeRate", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mSampleRate = 1e12; });
	add("Float16", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mBitsPerChannel = 16; });
	add("UnsignedIntegers", [](AudioStreamDescription&, AudioStreamDescription& out) {
		out.mFormatFlags = AudioFormatFlags::kPacked;
		out.mBitsPerChannel = 16;
	});
	add("NonInterleaved", [](AudioStreamDescription&, AudioStreamDescription& out) {
		out.mFormatFlags |= AudioFormatFlags::kNonInterleaved;
	});
	add("WrongBytesPerFrame", [](AudioStreamDescription&, AudioStreamDescription& out) { out.mBytesPerFrame = 6; });
	for (const SCase& pairCase : cases) {
		SCOPED_TRACE(pairCase.mName);
		std::unique_ptr<AudioConverter> converter;
		EXPECT_EQ(AudioConverter::create(pairCase.mInput, pairCase.mOutput, converter),
		          AudioConverter::kStatusFormatNotSupported);
		EXPECT_FALSE(converter);
	}
}

// The forms in which files keep an AAC configuration, each around the
// AudioSpecificConfig of aac-stereo.aac.
std::vector<std::uint8_t> sBox(const char* type, const std::vector<std::uint8_t>& body) {
	std::uint32_t size = std::uint32_t(body.size() + 8);
	std::vector<std::uint8_t> box = {std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8),
	                                 std::uint8_t(size)};
	box.insert(box.end(), type, type + 4);
	box.insert(box.end(), body.begin(), body.end());
	return box;
}

std::vector<std::uint8_t> sJoined(std::initializer_list<std::vector<std::uint8_t>> parts) {
	std::vector<std::uint8_t> joined;
	for (const std::vector<std::uint8_t>& part : parts)
		joined.insert(joined.end(), part.begin(), part.end());
	return joined;
}

TEST(AudioConverterTest, AACConfigurationIsReadInEveryStoredForm) {
	SEncodedStream stream = sReadADTS(sConverterFixture("aac-stereo.aac"));
	std::vector<float> expected = sDecodeStream(stream);
	std::string descriptorBytes = sReadFile(sConverterFixture("aac-stereo.esds"));
	std::vector<std::uint8_t> descriptor(descriptorBytes.begin(), descriptorBytes.end());
	std::vector<std::uint8_t> esdsBox = sBox("esds", sJoined({{0, 0, 0, 0}, descriptor}));
	// A descriptor whose lengths take one byte each, as other writers store them.
	std::vector<std::uint8_t> shortDescriptor = {0x03, 25, 0x00, 0x01, 0x00, 0x04, 17, 0x40, 0x15, 0,    0,
	                                             0,    0,  0,    0,    0,    0,    0,  0,    0,    0x05, 2};
	shortDescriptor.insert(shortDescriptor.end(), stream.mCookie.begin(), stream.mCookie.end());
	shortDescriptor.insert(shortDescriptor.end(), {0x06, 1, 0x02});
	std::vector<std::uint8_t> frmaChain = sJoined({sBox("frma", {'m', 'p', '4', 'a'}), sBox("mp4a", {0, 0, 0, 0}),
	                                               esdsBox, std::vector<std::uint8_t>{0, 0, 0, 8, 0, 0, 0, 0}});
	struct SCase {
		const char* mName;
		std::vector<std::uint8_t> mCookie;
	};
	for (const SCase& cookieCase :
	     {SCase{"ESDescriptorFromFFmpeg", descriptor}, SCase{"ShortLengths", shortDescriptor},
	      SCase{"ESDSBox", esdsBox}, SCase{"FrmaChain", frmaChain}, SCase{"BareAudioSpecificConfig", stream.mCookie}}) {
		SCOPED_TRACE(cookieCase.mName);
		SEncodedStream withCookie = stream;
		withCookie.mCookie = cookieCase.mCookie;
		EXPECT_EQ(sDecodeStream(withCookie), expected);
	}
}

TEST(AudioConverterTest, AppleLosslessConfigurationIsReadInEveryStoredForm) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	std::vector<float> expected = sDecodeStream(stream);
	// ffmpeg's CAF cookie: the 'frma' box, then the 36-byte 'alac' box.
	ASSERT_EQ(stream.mCookie.size(), 48u);
	std::vector<std::uint8_t> box(stream.mCookie.begin() + 12, stream.mCookie.end());
	std::vector<std::uint8_t> bare(stream.mCookie.begin() + 24, stream.mCookie.end());
	std::vector<std::uint8_t> withTerminator = sJoined({stream.mCookie, {0, 0, 0, 8, 0, 0, 0, 0}});
	for (const std::vector<std::uint8_t>& cookie : {box, bare, withTerminator}) {
		SCOPED_TRACE(cookie.size());
		SEncodedStream withCookie = stream;
		withCookie.mCookie = cookie;
		EXPECT_EQ(sDecodeStream(withCookie), expected);
	}
}

// Used to go wrong: a 20-bit configuration that leaves the largest packet
// unstated (0) got room for 2-byte samples only, so its uncompressed frames
// were refused as damage.
TEST(AudioConverterTest, AppleLosslessPacketsHaveRoomForAnUncompressedFrameOfEveryDepth) {
	SEncodedStream alac = sReadCAF(sConverterFixture("alac-stereo.caf"));
	std::vector<std::uint8_t> bare(alac.mCookie.begin() + 24, alac.mCookie.end());
	ASSERT_EQ(bare.size(), 24u);
	// The largest packet (bytes 12-15) unstated.
	std::fill(bare.begin() + 12, bare.begin() + 16, 0);
	for (std::uint8_t bits : {16, 20, 24, 32}) {
		SCOPED_TRACE(int(bits));
		std::vector<std::uint8_t> cookie = bare;
		cookie[5] = bits;
		std::unique_ptr<AudioConverter> converter =
		    sMakeConverter(sInputDescription(alac), sOutputDescription(44100.0, 2), cookie);
		ASSERT_TRUE(converter);
		// An uncompressed frame of 4096 stereo samples: element, instance
		// and unused bits, has-size, shift and uncompressed flags, the
		// sample count, the samples, the end tag, to the next whole byte.
		std::uint32_t frameBits = 3 + 4 + 12 + 1 + 2 + 1 + 32 + (4096 * 2 * bits) + 3;
		EXPECT_GE(converter->getMaximumInputPacketSize(), (frameBits + 7) / 8);
	}
}

TEST(AudioConverterTest, UnreadableConfigurationsAreRefused) {
	SEncodedStream alac = sReadCAF(sConverterFixture("alac-stereo.caf"));
	std::vector<std::uint8_t> bare(alac.mCookie.begin() + 24, alac.mCookie.end());
	auto changed = [&bare](std::size_t index, std::uint8_t value) {
		std::vector<std::uint8_t> cookie = bare;
		cookie[index] = value;
		return cookie;
	};
	struct SCase {
		const char* mName;
		std::uint32_t mFormatID;
		std::vector<std::uint8_t> mCookie;
	};
	const SCase cases[] = {
	    {"AppleLosslessShort", AudioFormat::kAppleLossless, std::vector<std::uint8_t>(bare.begin(), bare.end() - 1)},
	    {"AppleLosslessNoChannels", AudioFormat::kAppleLossless, changed(9, 0)},
	    {"AppleLosslessNineChannels", AudioFormat::kAppleLossless, changed(9, 9)},
	    {"AppleLossless12Bits", AudioFormat::kAppleLossless, changed(5, 12)},
	    {"AppleLosslessHugeFrames", AudioFormat::kAppleLossless, changed(0, 0x10)},
	    {"AppleLosslessBoxCutShort", AudioFormat::kAppleLossless, sBox("alac", {0, 0, 0, 0, 1, 2, 3})},
	    {"AACReservedRate", AudioFormat::kAAC, {0x16, 0x90}},
	    {"AACNoObjectType", AudioFormat::kAAC, {0x01, 0x90}},
	    {"AACDescriptorWithoutConfig", AudioFormat::kAAC, {0x03, 5, 0, 1, 0, 0x04, 0}},
	    {"AACEmpty", AudioFormat::kAAC, {}},
	    {"QDesign2WithoutAtom", AudioFormat::kQDesign2, sBox("frma", {'Q', 'D', 'M', '2'})},
	    {"QDesign2ZeroChannels", AudioFormat::kQDesign2,
	     sJoined(
	         {sBox("frma", {'Q', 'D', 'M', '2'}), sBox("QDCA", {0,    0, 0, 1, 0, 0, 0, 0, 0, 0, 0x56, 0x22, 0, 0, 0x5D,
	                                                            0xC0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0,    1,    0})})},
	};
	for (const SCase& cookieCase : cases) {
		SCOPED_TRACE(cookieCase.mName);
		AudioStreamDescription input;
		input.mFormatID = cookieCase.mFormatID;
		input.mSampleRate = 44100.0;
		input.mChannelsPerFrame = 2;
		std::unique_ptr<AudioConverter> converter;
		ASSERT_EQ(AudioConverter::create(input, sOutputDescription(44100.0, 2), converter), 0);
		const std::uint8_t* bytes = cookieCase.mCookie.empty() ? nullptr : cookieCase.mCookie.data();
		EXPECT_EQ(converter->setDecompressionCookie(bytes, cookieCase.mCookie.size()),
		          AudioConverter::kStatusBadCookie);
	}
}

// An AudioSpecificConfig of AAC Low Complexity at 44100 Hz with channel
// configuration 0 and a program configuration element of the given front,
// side, back and low-frequency elements (true: a pair), cut to keepBytes
// bytes when that is not 0.
std::vector<std::uint8_t> sProgramConfiguration(const std::vector<bool>& front, const std::vector<bool>& side,
                                                const std::vector<bool>& back, unsigned lowFrequencyCount,
                                                std::size_t keepBytes = 0) {
	std::vector<bool> bits;
	auto put = [&bits](std::uint32_t value, unsigned count) {
		for (unsigned i = count; i > 0; i--)
			bits.push_back(((value >> (i - 1)) & 1u) != 0);
	};
	// Object type 2, rate index 4, channel configuration 0; frame length,
	// core coder and extension flags.
	put(2, 5);
	put(4, 4);
	put(0, 4);
	put(0, 3);
	// Instance tag, object type, rate index; the element counts; no
	// mixdowns.
	put(0, 4);
	put(1, 2);
	put(4, 4);
	put(std::uint32_t(front.size()), 4);
	put(std::uint32_t(side.size()), 4);
	put(std::uint32_t(back.size()), 4);
	put(lowFrequencyCount, 2);
	put(0, 3 + 4);
	put(0, 3);
	std::uint32_t tag = 0;
	for (const std::vector<bool>* place : {&front, &side, &back})
		for (bool pair : *place) {
			put(pair ? 1 : 0, 1);
			put(tag++, 4);
		}
	for (unsigned i = 0; i < lowFrequencyCount; i++)
		put(i, 4);
	// The comment field's length.
	while ((bits.size() % 8) != 0)
		bits.push_back(false);
	put(0, 8);
	std::vector<std::uint8_t> bytes(bits.size() / 8);
	for (std::size_t i = 0; i < bits.size(); i++)
		if (bits[i])
			bytes[i / 8] |= std::uint8_t(0x80u >> (i % 8));
	if (keepBytes != 0)
		bytes.resize(keepBytes);
	return bytes;
}

// Channels that a program configuration element describes come out of the
// decoder by the roles it gives them, as many as its elements decode to;
// eight full-range ones (centre, front, side and back pairs, back centre, in
// the order of the element) in the order C L R Ls Rs Rls Rrs Cs. An element
// at a place this program cannot name leaves every place unnamed, and still
// counts its channels.
TEST(AudioConverterTest, TheDecodedLayoutOfAProgramConfigurationElementIsKnown) {
	// FL FR FC BL BR BC SL SR, and the same with the LFE.
	constexpr std::uint64_t kOctagonal = 0x737;
	constexpr std::uint64_t kOctagonalWithLowFrequencies = 0x73F;
	struct SCase {
		const char* mName;
		std::uint32_t mFormatID;
		std::vector<std::uint8_t> mCookie;
		std::uint64_t mMask;
		std::uint32_t mCount;
	};
	const SCase cases[] = {
	    // As libavcodec's encoder writes them: the front pair first.
	    {"PairBeforeCentre", AudioFormat::kAAC, sProgramConfiguration({true, false}, {true}, {true, false}, 0),
	     kOctagonal, 8},
	    {"CentreBeforePair", AudioFormat::kAAC, sProgramConfiguration({false, true}, {true}, {true, false}, 0),
	     kOctagonal, 8},
	    {"BackCentreFirst", AudioFormat::kAAC, sProgramConfiguration({false, true}, {true}, {false, true}, 0),
	     kOctagonal, 8},
	    {"LowDelay", AudioFormat::kAACLowDelay, sProgramConfiguration({true, false}, {true}, {true, false}, 0),
	     kOctagonal, 8},
	    {"WithLowFrequencies", AudioFormat::kAAC, sProgramConfiguration({false, true}, {true}, {true, false}, 1),
	     kOctagonalWithLowFrequencies, 9},
	    {"TwoFrontPairs", AudioFormat::kAAC, sProgramConfiguration({false, true, true}, {}, {true}, 0), 0, 7},
	    {"SingleAtTheSide", AudioFormat::kAAC, sProgramConfiguration({false, true}, {false}, {true, false}, 0), 0, 7},
	    {"FiveChannels", AudioFormat::kAAC, sProgramConfiguration({false, true}, {}, {true}, 0), 0x37, 5},
	    {"CutShort", AudioFormat::kAAC, sProgramConfiguration({true, false}, {true}, {true, false}, 0, 6), 0, 0},
	    // Channel configuration 7 (7.1) at 44100 Hz.
	    {"SevenOne", AudioFormat::kAAC, {0x12, 0x38}, 0, 0},
	    {"AppleLossless", AudioFormat::kAppleLossless, sProgramConfiguration({true, false}, {true}, {true, false}, 0),
	     0, 0},
	    {"Empty", AudioFormat::kAAC, {}, 0, 0},
	};
	for (const SCase& layoutCase : cases) {
		SCOPED_TRACE(layoutCase.mName);
		EXPECT_EQ(AudioConverter::sGetDecodedChannelMask(layoutCase.mFormatID, layoutCase.mCookie.data(),
		                                                 layoutCase.mCookie.size()),
		          layoutCase.mMask);
		EXPECT_EQ(AudioConverter::sGetDecodedChannelCount(layoutCase.mFormatID, layoutCase.mCookie.data(),
		                                                  layoutCase.mCookie.size()),
		          layoutCase.mCount);
	}
}

TEST(AudioConverterTest, AFormatThatNeedsAConfigurationFailsWithoutOne) {
	// Without its configuration an Apple Lossless stream cannot be decoded:
	// the fill reports that, it does not end the stream quietly.
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(44100.0, 2), {});
	SPacketFeeder feeder(&stream);
	AudioConverter::Status status = 0;
	EXPECT_TRUE(sFillAll(*converter, feeder, &status).empty());
	EXPECT_EQ(status, AudioConverter::kStatusBadCookie);
}

TEST(AudioConverterTest, AACWithoutConfigurationIsTakenForLowComplexity) {
	SEncodedStream stream = sReadADTS(sConverterFixture("aac-stereo.aac"));
	std::vector<float> expected = sDecodeStream(stream);
	stream.mCookie.clear();
	EXPECT_EQ(sDecodeStream(stream), expected);
}

struct SDamageCase {
	const char* mName;
	const char* mFixture;
	EReader mReader;
	// The packet and the bytes written over its start.
	std::size_t mPacket;
	std::vector<std::uint8_t> mBytes;
	AudioConverter::Status mStatus;
};

// A damaged packet in the middle: the fill reports it, after the frames of
// the good packets before it.
const SDamageCase kDamageCases[] = {
    // A step index of 127.
    {"IMA4StepIndexOutOfRange", "ima4-stereo.caf", EReader::kCAF, 4, {0x00, 0x7F}, AudioConverter::kStatusBadPacket},
    // A channel pair that claims 2^32 - 1 frames.
    {"AppleLosslessFrameCount",
     "alac-stereo.caf",
     EReader::kCAF,
     2,
     {0x20, 0x00, 0x13, 0xFF, 0xFF, 0xFF, 0xFE},
     AudioConverter::kStatusBadPacket},
    // No frame header: the layer cannot be told.
    {"MPEGWithoutSync",
     "mp3-stereo.mp3",
     EReader::kMPEG,
     3,
     {0x00, 0x00, 0x00, 0x00},
     AudioConverter::kStatusBadPacket},
    // A layer field of 00.
    {"MPEGReservedLayer", "mp3-stereo.mp3", EReader::kMPEG, 3, {0xFF, 0xF9}, AudioConverter::kStatusBadPacket},
};

class AudioConverterDamageTest : public testing::TestWithParam<SDamageCase> {};

TEST_P(AudioConverterDamageTest, ADamagedPacketGivesAStatus) {
	const SDamageCase& damageCase = GetParam();
	SEncodedStream stream = sReadFixture(damageCase.mFixture, damageCase.mReader);
	ASSERT_GT(stream.mPackets.size(), damageCase.mPacket);
	std::copy(damageCase.mBytes.begin(), damageCase.mBytes.end(),
	          stream.mData.begin() + std::ptrdiff_t(stream.mPackets[damageCase.mPacket].mOffset));
	std::unique_ptr<AudioConverter> converter = sMakeConverter(
	    sInputDescription(stream), sOutputDescription(stream.mSampleRate, stream.mChannelCount), stream.mCookie);
	SPacketFeeder feeder(&stream);
	feeder.mPacketsPerCall = 1;
	AudioConverter::Status status = 0;
	std::vector<std::uint8_t> bytes = sFillAll(*converter, feeder, &status, 100000);
	EXPECT_EQ(status, damageCase.mStatus);
	EXPECT_EQ(feeder.mNext, damageCase.mPacket + 1);
}

INSTANTIATE_TEST_SUITE_P(Packets, AudioConverterDamageTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<SDamageCase>& info) { return info.param.mName; });

TEST(AudioConverterTest, PacketDescriptionsOutsideTheBufferAreRefused) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	struct SCase {
		const char* mName;
		AudioPacketDescription mDescription;
		std::uint32_t mPacketCount;
	};
	std::uint32_t size = stream.mPackets[0].mByteCount;
	const SCase cases[] = {
	    {"NegativeOffset", {-1, 0, 10}, 1},
	    {"PastTheEnd", {0, 0, size + 1}, 1},
	    {"StartPastTheEnd", {std::int64_t(size) + 1, 0, 0}, 1},
	    {"HugeSize", {1, 0, 0xFFFFFFFF}, 1},
	};
	for (const SCase& descriptionCase : cases) {
		SCOPED_TRACE(descriptionCase.mName);
		std::unique_ptr<AudioConverter> converter =
		    sMakeConverter(sInputDescription(stream), sOutputDescription(44100.0, 2), stream.mCookie);
		struct SContext {
			const SEncodedStream* mStream;
			const AudioPacketDescription* mDescription;
		} context{&stream, &descriptionCase.mDescription};
		auto proc = [](AudioConverter&, std::uint32_t& packetCount, AudioBuffer& buffer,
		               const AudioPacketDescription** descriptions, void* userData) -> AudioConverter::Status {
			auto& self = *static_cast<SContext*>(userData);
			packetCount = 1;
			buffer.mData = const_cast<std::uint8_t*>(self.mStream->mData.data());
			buffer.mByteSize = self.mStream->mPackets[0].mByteCount;
			*descriptions = self.mDescription;
			return 0;
		};
		std::vector<std::uint8_t> output(4096 * 8);
		std::uint32_t packetCount = 4096;
		AudioBuffer buffer{2, std::uint32_t(output.size()), output.data()};
		EXPECT_EQ(converter->fill(proc, &context, packetCount, buffer, nullptr),
		          AudioConverter::kStatusBadPacketDescription);
		EXPECT_EQ(packetCount, 0u);
	}
}

TEST(AudioConverterTest, NoInputNowEndsTheFillButNotTheStream) {
	SEncodedStream stream = sReadCAF(sConverterFixture("ima4-stereo.caf"));
	std::vector<float> expected = sDecodeStream(stream);
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(44100.0, 2), {});
	SPacketFeeder feeder(&stream);
	feeder.mPauses = {0, 6, 9, stream.mPackets.size()};
	// Each pause hands back what was decoded so far with the proc's status;
	// the next fill goes on where the stream stood.
	EXPECT_EQ(sFloats(sFillAll(*converter, feeder)), expected);
	EXPECT_TRUE(feeder.mPauses.empty());
}

TEST(AudioConverterTest, AnInputProcFailureIsReturnedWithTheFramesBeforeIt) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alaw-stereo.caf"));
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(8000.0, 2), {});
	SPacketFeeder feeder(&stream);
	feeder.mPacketsPerCall = 100;
	feeder.mFailAt = 250;
	feeder.mFailure = -36;
	std::vector<std::uint8_t> output(1000 * 8);
	std::uint32_t packetCount = 1000;
	AudioBuffer buffer{2, std::uint32_t(output.size()), output.data()};
	EXPECT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), -36);
	EXPECT_EQ(packetCount, 250u);
	// The stream did not end: once the proc gives packets again, they come.
	feeder.mFailAt = ~std::size_t(0);
	packetCount = 1000;
	buffer.mByteSize = std::uint32_t(output.size());
	EXPECT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	EXPECT_EQ(packetCount, 1000u);
}

TEST(AudioConverterTest, EndOfStreamHoldsUntilReset) {
	SEncodedStream stream = sReadCAF(sConverterFixture("ulaw-mono.caf"));
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(8000.0, 1), {});
	SPacketFeeder feeder(&stream);
	feeder.mPacketsPerCall = 1000;
	std::vector<float> all = sFloats(sFillAll(*converter, feeder));
	ASSERT_EQ(all.size(), stream.mPackets.size());
	std::uint32_t calls = feeder.mCalls;
	std::vector<std::uint8_t> output(400);
	std::uint32_t packetCount = 100;
	AudioBuffer buffer{1, std::uint32_t(output.size()), output.data()};
	EXPECT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	EXPECT_EQ(packetCount, 0u);
	EXPECT_EQ(feeder.mCalls, calls);

	converter->reset();
	feeder.mNext = 0;
	packetCount = 100;
	buffer.mByteSize = std::uint32_t(output.size());
	EXPECT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	ASSERT_EQ(packetCount, 100u);
	EXPECT_EQ(std::memcmp(output.data(), all.data(), 400), 0);
}

TEST(AudioConverterTest, ResetThenLaterPacketsDecodeAsFromThatPacket) {
	// Apple Lossless packets stand alone: after a reset, decoding from the
	// third packet gives exactly the frames of the whole decode from there.
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	std::vector<float> expected = sDecodeStream(stream);
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(44100.0, 2), stream.mCookie);
	SPacketFeeder feeder(&stream);
	std::vector<std::uint8_t> output(1000 * 8);
	std::uint32_t packetCount = 1000;
	AudioBuffer buffer{2, std::uint32_t(output.size()), output.data()};
	ASSERT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	converter->reset();
	feeder.mNext = 2;
	std::vector<float> rest = sFloats(sFillAll(*converter, feeder));
	ASSERT_EQ(rest.size(), expected.size() - (2 * 4096 * 2));
	EXPECT_TRUE(std::equal(rest.begin(), rest.end(), expected.begin() + (2 * 4096 * 2)));
}

TEST(AudioConverterTest, IntegerAndDoubleOutputsHoldTheDecodedValues) {
	// A-law decodes to 16-bit values: written as 16-bit big-endian integers
	// they are what ffmpeg writes, and as doubles they are the floats exactly.
	SEncodedStream stream = sReadCAF(sConverterFixture("alaw-stereo.caf"));
	std::string expected = sFFmpegDecodedBytes(sConverterFixture("alaw-stereo.caf"), "s16be");
	std::unique_ptr<AudioConverter> converter = sMakeConverter(
	    sInputDescription(stream),
	    sOutputDescription(8000.0, 2, AudioFormatFlags::kSignedInteger | AudioFormatFlags::kBigEndian, 16), {});
	SPacketFeeder feeder(&stream);
	std::vector<std::uint8_t> integers = sFillAll(*converter, feeder);
	EXPECT_EQ(std::string(integers.begin(), integers.end()), expected);

	std::vector<float> floats = sDecodeStream(stream);
	converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(8000.0, 2, AudioFormatFlags::kFloat, 64), {});
	feeder = SPacketFeeder(&stream);
	std::vector<std::uint8_t> doubles = sFillAll(*converter, feeder);
	ASSERT_EQ(doubles.size(), floats.size() * 8);
	for (std::size_t i = 0; i < floats.size(); i++) {
		double value = 0.0;
		std::memcpy(&value, doubles.data() + (i * 8), 8);
		ASSERT_EQ(value, double(floats[i])) << i;
	}
}

TEST(AudioConverterTest, IntegerOutputIsClippedAndRounded) {
	// Full-scale IMA4 reaches +32767 / -32768: 24-bit output holds them
	// shifted up; near-full-scale values must not wrap around.
	SEncodedStream stream = sReadCAF(sConverterFixture("ima4-mono.caf"));
	std::vector<float> floats = sDecodeStream(stream);
	std::unique_ptr<AudioConverter> converter = sMakeConverter(
	    sInputDescription(stream), sOutputDescription(22050.0, 1, AudioFormatFlags::kSignedInteger, 24), {});
	SPacketFeeder feeder(&stream);
	std::vector<std::uint8_t> bytes = sFillAll(*converter, feeder);
	ASSERT_EQ(bytes.size(), floats.size() * 3);
	bool reachedTop = false;
	for (std::size_t i = 0; i < floats.size(); i++) {
		std::int32_t value = std::int32_t(std::uint32_t(bytes[3 * i]) << 8 | std::uint32_t(bytes[3 * i + 1]) << 16 |
		                                  std::uint32_t(bytes[3 * i + 2]) << 24) >>
		                     8;
		ASSERT_EQ(value, std::int32_t(std::lround(double(floats[i]) * 8388608.0))) << i;
		reachedTop = reachedTop || (value == 32767 * 256);
	}
	EXPECT_TRUE(reachedTop);
}

TEST(AudioConverterTest, MultichannelAACComesOutCentreFirst) {
	// ffmpeg hands out its own channel order (L R C LFE Ls Rs, for 7.1 then
	// the side pair); an AAC stream comes out in the order its channel
	// layout names: C L R Ls Rs LFE for six channels, C Lc Rc L R Ls Rs LFE
	// for eight. Of 7.1's front pair elements ffmpeg plays the first as left
	// and right, so that is L R here too, and the second (its side pair) is
	// Lc Rc: the encoder puts them back where they came from.
	struct SCase {
		const char* mFixture;
		std::size_t mChannelCount;
		// For each channel out, ffmpeg's channel.
		std::vector<std::size_t> mFFmpegChannels;
	};
	const SCase cases[] = {
	    {"aac-5.1.aac", 6, {2, 0, 1, 4, 5, 3}},
	    {"aac-7.1.aac", 8, {2, 6, 7, 0, 1, 4, 5, 3}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mFixture);
		SEncodedStream stream = sReadADTS(sConverterFixture(testCase.mFixture));
		ASSERT_EQ(stream.mChannelCount, testCase.mChannelCount);
		std::vector<float> decoded = sDecodeStream(stream);
		std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture(testCase.mFixture));
		ASSERT_EQ(decoded.size(), expected.size());
		std::size_t count = testCase.mChannelCount;
		for (std::size_t channel = 0; channel < count; channel++) {
			SCOPED_TRACE(channel);
			float worst = 0.0f;
			for (std::size_t frame = 0; frame < decoded.size() / count; frame++)
				worst = std::max(worst, std::abs(decoded[(frame * count) + channel] -
				                                 expected[(frame * count) + testCase.mFFmpegChannels[channel]]));
			EXPECT_LE(worst, 1e-4f);
		}
	}
}

TEST(AudioConverterTest, ChannelsAndRateFollowTheOutputDescription) {
	// µ-law at 8000 Hz, mono, into stereo at 16000 Hz: twice the frames,
	// both channels alike, the noise's level kept.
	SEncodedStream stream = sReadCAF(sConverterFixture("ulaw-mono.caf"));
	std::vector<float> mono = sDecodeStream(stream);
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(16000.0, 2), {});
	SPacketFeeder feeder(&stream);
	std::vector<float> stereo = sFloats(sFillAll(*converter, feeder));
	EXPECT_NEAR(double(stereo.size()) / 2.0, 2.0 * double(mono.size()), 4.0);
	double monoEnergy = 0.0;
	double stereoEnergy = 0.0;
	for (float sample : mono)
		monoEnergy += double(sample) * sample;
	for (std::size_t frame = 0; frame < stereo.size() / 2; frame++) {
		ASSERT_EQ(stereo[2 * frame], stereo[(2 * frame) + 1]);
		stereoEnergy += double(stereo[2 * frame]) * stereo[2 * frame];
	}
	// Twice the frames at the same level carry twice the energy.
	EXPECT_NEAR(stereoEnergy / monoEnergy, 2.0, 0.2);

	// Stereo A-law into mono averages the channels.
	SEncodedStream alaw = sReadCAF(sConverterFixture("alaw-stereo.caf"));
	std::vector<float> both = sDecodeStream(alaw);
	converter = sMakeConverter(sInputDescription(alaw), sOutputDescription(8000.0, 1), {});
	feeder = SPacketFeeder(&alaw);
	std::vector<float> averaged = sFloats(sFillAll(*converter, feeder));
	ASSERT_EQ(averaged.size(), both.size() / 2);
	for (std::size_t frame = 0; frame < averaged.size(); frame++)
		ASSERT_EQ(averaged[frame], float((double(both[2 * frame]) + double(both[(2 * frame) + 1])) / 2.0)) << frame;
}

TEST(AudioConverterTest, ABufferTooSmallForAFrameGetsNothing) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alaw-stereo.caf"));
	std::unique_ptr<AudioConverter> converter =
	    sMakeConverter(sInputDescription(stream), sOutputDescription(8000.0, 2), {});
	SPacketFeeder feeder(&stream);
	std::vector<std::uint8_t> output(7);
	std::uint32_t packetCount = 10;
	AudioBuffer buffer{2, std::uint32_t(output.size()), output.data()};
	EXPECT_EQ(converter->fill(SPacketFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	EXPECT_EQ(packetCount, 0u);
	EXPECT_EQ(feeder.mCalls, 0u);
	EXPECT_EQ(converter->fill(nullptr, &feeder, packetCount, buffer, nullptr), AudioConverter::kStatusBadParameter);
}

} // namespace
} // namespace AudioConverterTests

} // namespace Platform
