// The converter's encoding: linear PCM into AAC Low Complexity, Apple
// Lossless, IMA4, A-law and µ-law, judged by ffmpeg and sox: Apple Lossless
// comes back exactly, IMA4 and G.711 give the bytes of the tools' own
// encoders, AAC decodes close to its input. Also the completed output
// descriptions, the codec configurations, the AAC settings and the pairs
// that are refused.
#include "AudioConverter.h"
#include "SConverterFixtures.h"
#include "SEncodingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConverterEncodeTests {
namespace {

// Hands interleaved PCM to the converter in runs of the given frame counts
// (cycled), then ends the stream. With pauses, every run is followed by a
// "no input now", as the platform codec feeds one buffer per fill.
struct SPCMFeeder {
	// Points at the interleaved PCM that is handed out. The feeder does not own it, and the
	// converter reads straight from it, so the vector must outlive every fill that uses this
	// feeder.
	const std::vector<std::uint8_t>* mBytes = nullptr;
	// Bytes per interleaved frame. It must not be zero, because the remaining bytes are divided by
	// it. A trailing partial frame is never handed out, and then atEnd stays false.
	std::uint32_t mBytesPerFrame = 0;
	// Frame counts handed out per call, taken in turn through mRun and wrapped with a modulo.
	// Uneven sizes make runs cross packet boundaries.
	std::vector<std::uint32_t> mRuns = {1000, 37, 4096, 1};
	bool mPauses = false;
	// Byte offset of the next frame to hand out. It only grows, by whole frames.
	std::size_t mPosition = 0;
	// Counts the calls that reached the run selection, including the final zero-frame call. It
	// picks the entry of mRuns used next.
	std::size_t mRun = 0;
	// Set after every call that hands out frames. When mPauses is on, the next call clears it and
	// answers "no input now" instead of giving data.
	bool mPaused = false;

	// With an empty byte vector this is true from the start, so the first data request already
	// ends the stream.
	bool atEnd() const { return mPosition >= mBytes->size(); }

	// The converter's input callback. PCM input has no packet descriptions, so the converter must
	// pass a null pointer. With pauses the calls alternate: data, no input now, data, and so on. A
	// return of zero packets with status 0 ends the stream.
	static AudioConverter::Status sProc(AudioConverter&, std::uint32_t& packetCount, AudioBuffer& buffer,
	                                    const AudioPacketDescription** descriptions, void* userData) {
		SPCMFeeder& feeder = *static_cast<SPCMFeeder*>(userData);
		EXPECT_EQ(descriptions, nullptr);
		// No pause is given once everything has been handed out. The call after the last run must
		// reach the zero-frame answer below, which the converter reads as the end of the stream
		// rather than another wait.
		if (feeder.mPauses && feeder.mPaused && !feeder.atEnd()) {
			feeder.mPaused = false;
			packetCount = 0;
			return AudioConverter::kStatusNoInputNow;
		}
		// Takes the next run size, cut to the whole frames that are left. For 5000 frames with the
		// default runs: 1000, then 37, then min(4096, 3963) = 3963, then 0, which ends the stream.
		std::size_t frames = std::min<std::size_t>(feeder.mRuns[feeder.mRun++ % feeder.mRuns.size()],
		                                           (feeder.mBytes->size() - feeder.mPosition) / feeder.mBytesPerFrame);
		packetCount = std::uint32_t(frames);
		// The buffer points into the caller's bytes without a copy. That is why mBytes must stay
		// alive and unchanged while the converter may still read it.
		buffer.mData = const_cast<std::uint8_t*>(feeder.mBytes->data() + feeder.mPosition);
		buffer.mByteSize = std::uint32_t(frames * feeder.mBytesPerFrame);
		feeder.mPosition += frames * feeder.mBytesPerFrame;
		feeder.mPaused = true;
		return 0;
	}
};

// Only rate, format, flags, channels and bit depth are set, and the converter completes the rest.
// Float input always gets 32 bits whatever bits says, so a float stereo frame is 8 bytes.
AudioStreamDescription sPCMDescription(double sampleRate, std::uint32_t channelCount, std::uint32_t bits, bool floats) {
	AudioStreamDescription description;
	description.mSampleRate = sampleRate;
	description.mFormatID = AudioFormat::kLinearPCM;
	description.mFormatFlags =
	    AudioFormatFlags::kPacked | (floats ? AudioFormatFlags::kFloat : AudioFormatFlags::kSignedInteger);
	description.mChannelsPerFrame = channelCount;
	description.mBitsPerChannel = floats ? 32 : bits;
	return description;
}

// Gives the converter only format, rate and channel count. OutputDescriptionsAreCompleted checks
// how it fills in the packet and frame fields.
AudioStreamDescription sEncodedDescription(std::uint32_t formatID, double sampleRate, std::uint32_t channelCount) {
	AudioStreamDescription description;
	description.mSampleRate = sampleRate;
	description.mFormatID = formatID;
	description.mChannelsPerFrame = channelCount;
	return description;
}

// Pulls every packet out of the converter, a few at a time, until the
// stream has ended.
std::vector<STestPacket> sPullPackets(AudioConverter& converter, SPCMFeeder& feeder,
                                      AudioConverter::Status* lastStatus = nullptr) {
	// Asks for five packets per fill, so a long stream needs many fills and the converter must
	// resume where it stopped.
	constexpr std::uint32_t kPacketsPerFill = 5;
	std::vector<STestPacket> packets;
	// Sized for the worst case of five packets at the converter's reported maximum packet size, so
	// a fill can never lack room.
	std::vector<std::uint8_t> buffer(std::size_t(kPacketsPerFill) * converter.getMaximumOutputPacketSize());
	std::vector<AudioPacketDescription> descriptions(kPacketsPerFill);
	// Used when a packet description gives zero variable frames, which is the case for formats
	// with a fixed frame count per packet.
	std::uint32_t framesPerPacket = converter.getCurrentOutputDescription().mFramesPerPacket;
	AudioConverter::Status status = 0;
	// Bounds the loop, so a converter that never ends its stream fails the test instead of hanging
	// it.
	for (int guard = 0; guard < 1000000; guard++) {
		std::uint32_t packetCount = kPacketsPerFill;
		AudioBuffer output{converter.getCurrentOutputDescription().mChannelsPerFrame, std::uint32_t(buffer.size()),
		                   buffer.data()};
		status = converter.fill(SPCMFeeder::sProc, &feeder, packetCount, output, descriptions.data());
		// The packets of one fill must lie back to back in the buffer. With two 34-byte packets
		// the offsets must be 0 and 34, and the reported byte size 68.
		std::uint32_t end = 0;
		for (std::uint32_t i = 0; i < packetCount; i++) {
			const AudioPacketDescription& description = descriptions[i];
			EXPECT_EQ(description.mStartOffset, std::int64_t(end));
			end += description.mDataByteSize;
			auto first = buffer.begin() + std::ptrdiff_t(description.mStartOffset);
			packets.push_back(
			    {std::vector<std::uint8_t>(first, first + description.mDataByteSize),
			     (description.mVariableFramesInPacket != 0) ? description.mVariableFramesInPacket : framesPerPacket});
		}
		// The converter reports in output.mByteSize the bytes it wrote. That must equal the end of
		// the last packet it described.
		EXPECT_EQ(output.mByteSize, end);
		// A pause, or a fill that got every packet it asked for, means more may come. A short fill
		// with status 0 means the stream has ended, and any other status stops the pull and is
		// passed back.
		if ((status == AudioConverter::kStatusNoInputNow) || ((status == 0) && (packetCount == kPacketsPerFill)))
			continue;
		break;
	}
	if (lastStatus != nullptr)
		*lastStatus = status;
	return packets;
}

// Concatenates the packets in order, with no container. This is the raw stream that G.711 and IMA4
// are compared on.
std::string sJoinedBytes(const std::vector<STestPacket>& packets) {
	std::string bytes;
	for (const STestPacket& packet : packets)
		bytes.append(packet.mBytes.begin(), packet.mBytes.end());
	return bytes;
}

// Uses EXPECT rather than ASSERT so that it can return. When creation fails, the failure is
// recorded and a null pointer is returned for the caller to check.
std::unique_ptr<AudioConverter> sMakeEncoder(const AudioStreamDescription& input,
                                             const AudioStreamDescription& output) {
	std::unique_ptr<AudioConverter> converter;
	EXPECT_EQ(AudioConverter::create(input, output, converter), 0);
	return converter;
}

// One encoded case: the integer samples that were encoded, the packets the converter gave, its
// compression cookie, and the output description it completed.
struct SEncoded {
	std::vector<std::int32_t> mSignal;
	std::vector<STestPacket> mPackets;
	std::vector<std::uint8_t> mCookie;
	AudioStreamDescription mOutput;
};

// Encodes the test signal of the case through a converter.
SEncoded sEncodeSignal(std::uint32_t formatID, double sampleRate, std::uint32_t channelCount, std::uint32_t bits,
                       bool floats, std::uint32_t frameCount, bool pauses = false, double noise = 0.02,
                       double tone = 0.5) {
	// The signal is made as integers of the given depth. It is then written as integers or as
	// floats, but the integers are kept as the reference for the decoders. Note that tone and
	// noise are passed to sTestSignal in the opposite order from this function's parameters.
	SEncoded encoded;
	encoded.mSignal = sTestSignal(frameCount, channelCount, sampleRate, bits, tone, noise);
	std::vector<std::uint8_t> bytes =
	    floats ? sFloatBytes(encoded.mSignal, bits) : sIntegerBytes(encoded.mSignal, bits);
	AudioStreamDescription input = sPCMDescription(sampleRate, channelCount, bits, floats);
	std::unique_ptr<AudioConverter> converter =
	    sMakeEncoder(input, sEncodedDescription(formatID, sampleRate, channelCount));
	// Creation has already failed an expectation. The caller gets empty packets and its own size
	// checks fail too.
	if (!converter)
		return encoded;
	SPCMFeeder feeder;
	feeder.mBytes = &bytes;
	// Taken from the input description, so float input counts 4 bytes per channel. A float stereo
	// frame is 8 bytes and a 24-bit mono frame 3.
	feeder.mBytesPerFrame = input.mBitsPerChannel / 8 * channelCount;
	feeder.mPauses = pauses;
	AudioConverter::Status status = 0;
	encoded.mPackets = sPullPackets(*converter, feeder, &status);
	// The pull must end with status 0 and must have used every input byte. The cookie is read only
	// after the stream has ended.
	EXPECT_EQ(status, 0);
	EXPECT_TRUE(feeder.atEnd());
	EXPECT_EQ(converter->getCompressionCookie(encoded.mCookie), 0);
	encoded.mOutput = converter->getCurrentOutputDescription();
	return encoded;
}

// A file in the test's own folder (made afresh at the test's first file).
std::string sWriteTemporary(const std::string& name, const std::string& bytes) {
	// The folder persists across calls and is replaced only when the current test's name changes.
	// Files written under the same name within one test, as in the per-channel loops, overwrite
	// each other.
	static std::string sFolder;
	static std::string sTest;
	std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
	if (sTest != test) {
		sFolder = sFreshTestFolder();
		sTest = test;
	}
	std::string path = sFolder + "/" + name;
	sWriteFile(path, bytes);
	return path;
}

// Equal byte strings, or where they first differ (the strings themselves are
// too long to print).
testing::AssertionResult sSameBytes(const std::string& actual, const std::string& expected) {
	// When one string is a prefix of the other, the reported position is the shorter length. For
	// sizes 10 and 12 sharing ten bytes, the first difference is at byte 10.
	if (actual == expected)
		return testing::AssertionSuccess();
	std::size_t at = 0;
	while ((at < actual.size()) && (at < expected.size()) && (actual[at] == expected[at]))
		at++;
	return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
	                                   << ", first difference at byte " << at;
}

// What ffmpeg's or sox's own encoder makes of the same 16-bit samples.
std::string sToolEncoded(const std::vector<std::string>& arguments, const std::string& input) {
	// Runs the tool with the input on its standard input and returns what it wrote. A nonzero exit
	// is recorded as a failure, and whatever output there is still gets returned.
	std::string output;
	EXPECT_EQ(sRunTool(arguments, input, &output), 0) << arguments[0] << " failed";
	return output;
}

// These are the bytes handed to ffmpeg as s16le below, so sIntegerBytes at 16 bits must write
// little-endian samples.
std::string sRawS16(const std::vector<std::int32_t>& signal) {
	std::vector<std::uint8_t> bytes = sIntegerBytes(signal, 16);
	return std::string(bytes.begin(), bytes.end());
}

std::string sSoxG711(const std::vector<std::string>& directionArguments, const std::string& input,
                     std::uint32_t channelCount) {
	// Raw streams at 8000 Hz with the given channel count. The caller adds the input encoding, "-"
	// for standard input, the output format, and "-" for standard output.
	std::vector<std::string> arguments = {"sox", "-t", "raw", "-r", "8000", "-c", std::to_string(channelCount)};
	arguments.insert(arguments.end(), directionArguments.begin(), directionArguments.end());
	return sToolEncoded(arguments, input);
}

// sox's name of the encoding and the AIFF-C compression type of the same format, used to hand the
// codes to each tool.
struct SG711Case {
	const char* mName;
	std::uint32_t mFormatID;
	const char* mSoxEncoding;
	const char* mAIFFType;
	// The codes of 0, -1, the extremes, and of a sample next to the limit
	// between the last two intervals, where sox or libavcodec choose the
	// other code: -31748 lies beyond A-law's limit at 31744, -31610 inside
	// µ-law's at 31612.
	std::uint8_t mCodes[5];
};

const SG711Case kG711Cases[] = {
    {"ALaw", AudioFormat::kALaw, "a-law", "alaw", {0xD5, 0x55, 0xAA, 0x2A, 0x2A}},
    {"ULaw", AudioFormat::kULaw, "u-law", "ulaw", {0xFF, 0x7F, 0x80, 0x00, 0x01}},
};

// The fixture adds nothing. It only lets each G.711 case run every TEST_P below.
class AudioConverterG711EncodeTest : public testing::TestWithParam<SG711Case> {};

// First pins five chosen codes, then checks every 16-bit value against the quantisation levels sox
// expands the codes to.
TEST_P(AudioConverterG711EncodeTest, EverySampleGetsTheCodeOfItsInterval) {
	const SG711Case& g711Case = GetParam();
	ASSERT_TRUE(sHasTool("sox")) << "the G.711 encoding tests need sox";
	// Every 16-bit value once, as floats.
	std::vector<std::int32_t> values;
	// All 65536 values from -32768 to 32767 in rising order, so the code of a value v sits at
	// index v + 32768.
	for (std::int32_t value = -32768; value < 32768; value++)
		values.push_back(value);
	std::vector<std::uint8_t> input = sFloatBytes(values, 16);
	std::unique_ptr<AudioConverter> converter =
	    sMakeEncoder(sPCMDescription(8000.0, 1, 32, true), sEncodedDescription(g711Case.mFormatID, 8000.0, 1));
	SPCMFeeder feeder;
	feeder.mBytes = &input;
	feeder.mBytesPerFrame = 4;
	std::string codes = sJoinedBytes(sPullPackets(*converter, feeder));
	// G.711 writes one byte per sample, so every input value yields exactly one code.
	ASSERT_EQ(codes.size(), 65536u);
	const std::int32_t kValues[] = {0, -1, 32767, -32768, (g711Case.mFormatID == AudioFormat::kALaw) ? -31748 : -31610};
	for (std::size_t i = 0; i < std::size(kValues); i++)
		EXPECT_EQ(std::uint8_t(codes[std::size_t(kValues[i] + 32768)]), g711Case.mCodes[i]) << kValues[i];

	// sox's expansion of every code gives the levels; each sample's code
	// must expand to the level just below or just above the sample.
	std::string allCodes;
	// All 256 codes as one raw stream. sox expands them to 16-bit little-endian levels, two bytes
	// per code.
	for (int code = 0; code < 256; code++)
		allCodes += char(code);
	std::string levelBytes = sSoxG711(
	    {"-e", g711Case.mSoxEncoding, "-b", "8", "-", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"}, allCodes, 1);
	// 256 codes times two bytes each.
	ASSERT_EQ(levelBytes.size(), 512u);
	// Builds the little-endian 16-bit value of a code. The cast to int16 sign-extends, so a byte
	// pair of 0x00 0x80 gives -32768.
	auto level = [&levelBytes](std::uint8_t code) {
		return std::int32_t(
		    std::int16_t(std::uint8_t(levelBytes[2 * code]) | (std::uint8_t(levelBytes[2 * code + 1]) << 8)));
	};
	std::vector<std::int32_t> levels;
	for (int code = 0; code < 256; code++)
		levels.push_back(level(std::uint8_t(code)));
	// Sorted so they can be searched. Repeated levels do not disturb the search.
	std::sort(levels.begin(), levels.end());
	std::size_t wrong = 0;
	for (std::int32_t value = -32768; value < 32768; value++) {
		// lower_bound gives the first level not below the value, and the one before it is the
		// largest level below. If levels were 100 and 132 and the value 120, the code must expand
		// to 100 or 132. Which way the value rounds is not pinned here.
		auto above = std::lower_bound(levels.begin(), levels.end(), value);
		std::int32_t expanded = level(std::uint8_t(codes[std::size_t(value + 32768)]));
		bool fits = ((above != levels.end()) && (expanded == *above)) ||
		            ((above != levels.begin()) && (expanded == *std::prev(above)));
		// Counts every misfit but prints only the first five, so a broken quantiser does not flood
		// the log.
		if (!fits && (wrong++ < 5))
			ADD_FAILURE() << value << " became " << expanded;
	}
	EXPECT_EQ(wrong, 0u);
}

TEST_P(AudioConverterG711EncodeTest, OutputDecodesAlikeInSoxAndFFmpeg) {
	// The codes go to sox raw and to ffmpeg in an AIFF-C file (sox reads no
	// compressed AIFF-C).
	const SG711Case& g711Case = GetParam();
	ASSERT_TRUE(sHasTool("sox")) << "the G.711 encoding tests need sox";
	for (std::uint32_t channels : {1u, 2u}) {
		SCOPED_TRACE(channels);
		// Full-scale noise with no tone, with pauses, over 3001 frames. Stereo interleaves the
		// codes of both channels.
		SEncoded encoded = sEncodeSignal(g711Case.mFormatID, 8000.0, channels, 16, true, 3001, true, 1.0, 0.0);
		// G.711 packets are single frames, as the completed description in
		// OutputDescriptionsAreCompleted shows.
		ASSERT_EQ(encoded.mPackets.size(), 3001u);
		EXPECT_TRUE(encoded.mCookie.empty());
		std::string codes = sJoinedBytes(encoded.mPackets);
		std::string soxDecoded =
		    sSoxG711({"-e", g711Case.mSoxEncoding, "-b", "8", "-", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"},
		             codes, channels);
		std::string path =
		    sWriteTemporary("g711.aifc", sMakeAIFFC(g711Case.mAIFFType, encoded.mPackets, 8000, channels));
		EXPECT_TRUE(sSameBytes(sFFmpegDecodedBytes(path, "s16le"), soxDecoded));
		// Two bytes per decoded sample per channel.
		EXPECT_EQ(soxDecoded.size(), 3001u * 2 * channels);
	}
}

// The name generator appends the case's mName, so the tests are named by format rather than by
// index.
INSTANTIATE_TEST_SUITE_P(Formats, AudioConverterG711EncodeTest, testing::ValuesIn(kG711Cases),
                         [](const testing::TestParamInfo<SG711Case>& info) { return info.param.mName; });

// Encodes, compares the bytes with ffmpeg's adpcm_ima_qt output from the same 16-bit samples, then
// checks that ffmpeg and this converter decode the packets alike.
TEST(AudioConverterEncodeTest, IMA4PacketsAreThoseFFmpegWritesAndDecodeAsOursDo) {
	// Same quantiser, same state carried from packet to packet, same header
	// rule: the bytes equal those of ffmpeg's encoder, the last packet padded
	// with silence.
	for (std::uint32_t channels : {1u, 2u}) {
		SCOPED_TRACE(channels);
		SEncoded encoded = sEncodeSignal(AudioFormat::kIMA4, 22050.0, channels, 16, true, 5000, true, 0.3);
		// 64 frames per packet, rounded up: (5000 + 63) / 64 = 79. The last packet holds 8 frames
		// of signal.
		ASSERT_EQ(encoded.mPackets.size(), (5000u + 63) / 64);
		std::string ours = sJoinedBytes(encoded.mPackets);
		// ffmpeg gets the reference integers, not the floats the converter encoded, so both
		// encoders see the same 16-bit values.
		std::string input = sWriteTemporary("input.raw", sRawS16(encoded.mSignal));
		// Reserves the output path in the test's folder. ffmpeg's -y then lets it overwrite the
		// empty file.
		std::string theirs = sWriteTemporary("theirs.caf", "");
		ASSERT_EQ(sRunTool({"ffmpeg", "-v", "error", "-f", "s16le", "-ar", "22050", "-ac", std::to_string(channels),
		                    "-i", input, "-c:a", "adpcm_ima_qt", "-y", theirs},
		                   ""),
		          0);
		// Only the CAF data chunk is compared, since the packets hold no container bytes.
		SEncodedStream stream = sReadCAF(theirs);
		EXPECT_TRUE(sSameBytes(ours, std::string(stream.mData.begin(), stream.mData.end())));

		// Decoded by ffmpeg from an AIFF-C file, and by our own decoder.
		std::string path = sWriteTemporary("ima4.aifc", sMakeAIFFC("ima4", encoded.mPackets, 22050, channels));
		std::vector<float> ffmpeg = sFFmpegDecodedFloats(path);
		std::unique_ptr<AudioConverter> decoder;
		AudioStreamDescription output = sPCMDescription(22050.0, channels, 32, true);
		ASSERT_EQ(AudioConverter::create(encoded.mOutput, output, decoder), 0);
		// Room for 64 more floats than ffmpeg produced. The frame count asked for is then above
		// what the stream holds, and the count that comes back is what gets checked.
		std::vector<float> decoded(ffmpeg.size() + 64);
		std::uint32_t frames = std::uint32_t(decoded.size() / channels);
		// The byte size counts four bytes per float.
		AudioBuffer buffer{channels, std::uint32_t(decoded.size() * 4), decoded.data()};
		struct SContext {
			std::string* mBytes;
			bool mGiven = false;
		} context{&ours};
		auto proc = [](AudioConverter&, std::uint32_t& packetCount, AudioBuffer& in, const AudioPacketDescription**,
		               void* userData) -> AudioConverter::Status {
			auto& self = *static_cast<SContext*>(userData);
			// Hands over every packet in the first call and then zero, which ends the stream. IMA4
			// packets are 34 bytes per channel: stereo 79 packets are 5372 bytes, and 5372 / 2 /
			// 34 = 79.
			packetCount = self.mGiven ? 0 : std::uint32_t(self.mBytes->size() / in.mChannelCount / 34);
			in.mData = self.mBytes->data();
			in.mByteSize = std::uint32_t(self.mBytes->size());
			self.mGiven = true;
			return 0;
		};
		// IMA4 packets have a fixed size, so no packet descriptions are passed. On return, frames
		// holds the frames actually decoded.
		ASSERT_EQ(decoder->fill(proc, &context, frames, buffer, nullptr), 0);
		// Both decoders must produce the same count, padding included: 79 × 64 = 5056 frames.
		ASSERT_EQ(std::size_t(frames) * channels, ffmpeg.size());
		// The floats must match bit for bit, not just closely.
		EXPECT_EQ(std::memcmp(decoded.data(), ffmpeg.data(), ffmpeg.size() * 4), 0);
	}
}

// ffmpeg's decoding of an Apple Lossless file as integers of the depth, in
// the stream's channel order (centre first for six channels).
std::vector<std::int32_t> sFFmpegDecodedIntegers(const std::string& path, std::uint32_t bits,
                                                 std::uint32_t channels) {
	// 16-bit streams are read as s16le. 24-bit and 32-bit streams are read as s32le, which holds a
	// 24-bit sample in its top bits.
	std::uint32_t width = (bits == 16) ? 2 : 4;
	std::string decoded = sFFmpegDecodedBytes(path, (bits == 16) ? "s16le" : "s32le");
	std::vector<std::int32_t> samples;
	for (std::size_t i = 0; i + width <= decoded.size(); i += width) {
		std::uint32_t word = 0;
		for (std::uint32_t byte = 0; byte < width; byte++)
			word |= std::uint32_t(std::uint8_t(decoded[i + byte])) << (8 * (byte + 4 - width));
		// Samples come at the top of the word.
		samples.push_back(std::int32_t(word) >> (32 - bits));
	}
	// ffmpeg hands out libavcodec's channel order; the stream's is centre
	// first.
	if (channels == 6) {
		// For each stream channel, the position where ffmpeg put it. Stream channel 0, the centre,
		// is taken from ffmpeg's position 2.
		const std::size_t kFFmpegChannel[] = {2, 0, 1, 4, 5, 3};
		std::vector<std::int32_t> reordered(samples.size());
		for (std::size_t frame = 0; frame < samples.size() / 6; frame++)
			for (std::size_t channel = 0; channel < 6; channel++)
				reordered[(frame * 6) + channel] = samples[(frame * 6) + kFFmpegChannel[channel]];
		samples = reordered;
	}
	return samples;
}

// Checks the encoded stream of a case: its packets, the cookie, and that
// ffmpeg gives back exactly the signal. Returns the bytes of the packets.
std::size_t sCheckAppleLossless(const SEncoded& encoded, std::uint32_t frameCount, std::uint32_t channels,
                                std::uint32_t bits, double sampleRate) {
	// 4096 frames per packet, rounded up. 3 × 4096 + 123 frames gives 4 packets, and 4096 + 1
	// gives 2.
	std::size_t packetCount = (frameCount + 4095) / 4096;
	EXPECT_EQ(encoded.mPackets.size(), packetCount);
	std::uint64_t frames = 0;
	std::uint32_t largest = 0;
	std::size_t byteCount = 0;
	for (const STestPacket& packet : encoded.mPackets) {
		frames += packet.mFrameCount;
		largest = std::max(largest, std::uint32_t(packet.mBytes.size()));
		byteCount += packet.mBytes.size();
	}
	// The last packet carries its own shorter frame count, so the counts must add up to the input
	// exactly.
	EXPECT_EQ(frames, frameCount);

	// The cookie is the 'frma' chain; the 'alac' box inside it goes into
	// the file.
	if (encoded.mCookie.size() != 12u + 36u + 8u) {
		ADD_FAILURE() << "cookie of " << encoded.mCookie.size() << " bytes";
		return byteCount;
	}
	// Bytes 4 to 7 are the box type and bytes 8 to 11 its content, the name of the format it
	// wraps.
	EXPECT_EQ(std::string(encoded.mCookie.begin() + 4, encoded.mCookie.begin() + 12), "frmaalac");
	// The 36-byte box that starts right after the 12-byte box before it.
	std::string box(encoded.mCookie.begin() + 12, encoded.mCookie.begin() + 48);
	EXPECT_EQ(box.substr(4, 4), "alac");
	// Byte 17 of the box holds the sample depth and byte 21 the channel count.
	EXPECT_EQ(std::uint8_t(box[17]), bits);
	EXPECT_EQ(std::uint8_t(box[21]), channels);
	SFixtureReader reader(box);
	reader.seek(24);
	// The four bytes at offset 24 of the box must hold the largest packet actually written.
	EXPECT_EQ(reader.read(4), largest);
	std::string path = sWriteTemporary(
	    "alac.m4a", sMakeMP4("alac", box, encoded.mPackets, std::uint32_t(sampleRate), channels, bits));
	// Lossless means equal sample for sample, across every depth and channel count.
	EXPECT_EQ(sFFmpegDecodedIntegers(path, bits, channels), encoded.mSignal);
	return byteCount;
}

struct SLosslessCase {
	const char* mName;
	std::uint32_t mChannelCount;
	std::uint32_t mBits;
	double mSampleRate;
	std::uint32_t mFrameCount;
};

// The frame counts cover a short last packet, exactly one packet, and one frame past a packet.
const SLosslessCase kLosslessCases[] = {
    {"Stereo16Bit", 2, 16, 44100.0, 3 * 4096 + 123},
    {"Mono24Bit", 1, 24, 96000.0, 4096},
    {"FiveOne16Bit", 6, 16, 48000.0, 5000},
    {"Stereo32Bit", 2, 32, 44100.0, 4096 + 1},
    {"Mono32BitAt192000", 1, 32, 192000.0, 2 * 4096},
    {"FiveOne32Bit", 6, 32, 48000.0, 5000},
};

class AudioConverterLosslessEncodeTest : public testing::TestWithParam<SLosslessCase> {};

TEST_P(AudioConverterLosslessEncodeTest, AppleLosslessComesBackExactlyInFFmpeg) {
	const SLosslessCase& losslessCase = GetParam();
	// Integer input, because Apple Lossless refuses floats, as UnencodablePairsAreRefused shows.
	SEncoded encoded = sEncodeSignal(AudioFormat::kAppleLossless, losslessCase.mSampleRate, losslessCase.mChannelCount,
	                                 losslessCase.mBits, false, losslessCase.mFrameCount, true, 0.3);
	sCheckAppleLossless(encoded, losslessCase.mFrameCount, losslessCase.mChannelCount, losslessCase.mBits,
	                    losslessCase.mSampleRate);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioConverterLosslessEncodeTest, testing::ValuesIn(kLosslessCases),
                         [](const testing::TestParamInfo<SLosslessCase>& info) { return info.param.mName; });

// What a signal holds, and how large its packets may be against its PCM
// (ratios of a compressor, not only of a container).
struct SLosslessContent {
	const char* mName;
	double mTone;
	double mNoise;
	// Upper bound on the packets' bytes divided by the PCM bytes of the same frames.
	double mLargestRatio;
};

const SLosslessContent kLosslessContents[] = {
    // The low bytes that a stream shifts off travel uncoded: libavcodec's
    // 24-bit streams keep one of three, and a 32-bit pair one of four.
    {"Silence", 0.0, 0.0, 0.34},
    // Full-scale noise does not compress: the packets stay within a few
    // header bytes of the samples.
    {"Noise", 0.0, 1.0, 1.01},
    {"Tones", 0.5, 0.0001, 0.8},
    // Tones beyond full scale, clipped at both ends of the range.
    {"FullScale", 1.5, 0.0, 0.8},
};

class AppleLosslessContentTest
    : public testing::TestWithParam<std::tuple<std::uint32_t, std::uint32_t, SLosslessContent>> {};

TEST_P(AppleLosslessContentTest, EveryDepthChannelCountAndContentComesBackExactly) {
	auto [bits, channels, content] = GetParam();
	// Two full packets plus 1000 frames, so three packets with a short last one. No pauses here.
	constexpr std::uint32_t kFrameCount = 2 * 4096 + 1000;
	SEncoded encoded = sEncodeSignal(AudioFormat::kAppleLossless, 44100.0, channels, bits, false, kFrameCount, false,
	                                 content.mNoise, content.mTone);
	std::size_t byteCount = sCheckAppleLossless(encoded, kFrameCount, channels, bits, 44100.0);
	// Bytes of the PCM at the stream's depth. For 24-bit stereo, 9192 × 2 × 3 = 55152 bytes.
	double pcmByteCount = double(kFrameCount) * channels * (bits / 8);
	EXPECT_LE(double(byteCount) / pcmByteCount, content.mLargestRatio);
}

// Three depths times two channel counts times four contents gives 24 tests. They are named like
// "Silence24BitStereo".
INSTANTIATE_TEST_SUITE_P(
    Contents, AppleLosslessContentTest,
    testing::Combine(testing::Values(16u, 24u, 32u), testing::Values(1u, 2u), testing::ValuesIn(kLosslessContents)),
    [](const testing::TestParamInfo<std::tuple<std::uint32_t, std::uint32_t, SLosslessContent>>& info) {
	    return std::string(std::get<2>(info.param).mName) + std::to_string(std::get<0>(info.param)) + "Bit" +
	           ((std::get<1>(info.param) == 1) ? "Mono" : "Stereo");
    });

// The level of the difference against that of the signal, in decibels, with
// the decoded samples delayed by the given frames.
double sSignalToNoise(const std::vector<float>& decoded, const std::vector<std::int32_t>& signal,
                      std::uint32_t channelCount, std::size_t delay) {
	// The reference is scaled by 32768 to the float range. The decoded index is offset by whole
	// frames: a delay of 1024 frames in stereo compares signal sample i with decoded sample i +
	// 2048. The comparison stops where the decoded samples run out.
	double signalEnergy = 0.0;
	double noiseEnergy = 0.0;
	for (std::size_t i = 0; i < signal.size(); i++) {
		std::size_t at = i + (delay * channelCount);
		if (at >= decoded.size())
			break;
		double expected = double(signal[i]) / 32768.0;
		signalEnergy += expected * expected;
		noiseEnergy += (double(decoded[at]) - expected) * (double(decoded[at]) - expected);
	}
	// The floor on the noise keeps the ratio finite when the decoded samples match exactly.
	return 10.0 * std::log10(signalEnergy / std::max(noiseEnergy, 1e-30));
}

TEST(AudioConverterEncodeTest, AACDecodesCloseToItsInputAfterThePriming) {
	for (std::uint32_t channels : {1u, 2u}) {
		SCOPED_TRACE(channels);
		// Float input of 16-bit-scale samples, 10000 frames, fed with pauses.
		SEncoded encoded = sEncodeSignal(AudioFormat::kAAC, 44100.0, channels, 16, true, 10000, true);
		// 1024 frames of priming: the packets hold more than the input.
		EXPECT_GE(encoded.mPackets.size() * 1024, 10000u + 1024u);
		EXPECT_LE(encoded.mPackets.size(), (10000u + 1024u) / 1024 + 2);
		// Each raw packet is wrapped in an ADTS header so ffmpeg can read the stream on its own.
		std::string path = sWriteTemporary("aac.aac", sMakeADTS(encoded.mPackets, 44100.0, channels));
		std::vector<float> decoded = sFFmpegDecodedFloats(path);
		// 20 dB means the error's energy is under a hundredth of the signal's.
		EXPECT_GT(sSignalToNoise(decoded, encoded.mSignal, channels, 1024), 20.0);

		// Our decoder takes the cookie and gives what ffmpeg gives.
		SEncodedStream stream;
		stream.mFormatID = AudioFormat::kAAC;
		stream.mSampleRate = 44100.0;
		stream.mChannelCount = channels;
		stream.mCookie = encoded.mCookie;
		for (const STestPacket& packet : encoded.mPackets) {
			stream.mPackets.push_back({stream.mData.size(), std::uint32_t(packet.mBytes.size()), 1024});
			stream.mData.insert(stream.mData.end(), packet.mBytes.begin(), packet.mBytes.end());
		}
		std::unique_ptr<AudioConverter> decoder;
		ASSERT_EQ(AudioConverter::create(sEncodedDescription(AudioFormat::kAAC, 44100.0, channels),
		                                 sPCMDescription(44100.0, channels, 32, true), decoder),
		          0);
		// The cookie the encoder made must configure this decoder.
		ASSERT_EQ(decoder->setDecompressionCookie(encoded.mCookie.data(), encoded.mCookie.size()), 0);
		// The decoder's input description must give 1024 frames per AAC packet.
		EXPECT_EQ(decoder->getCurrentInputDescription().mFramesPerPacket, 1024u);
	}
}

// Walks the cookie as MPEG-4 descriptors: the ES descriptor, its decoder configuration with its
// bit rates and specific info, and the closing SL configuration.
TEST(AudioConverterEncodeTest, AACCookieIsAnESDescriptor) {
	SEncoded encoded = sEncodeSignal(AudioFormat::kAAC, 48000.0, 2, 16, true, 20000);
	ASSERT_FALSE(encoded.mCookie.empty());
	std::string cookie(encoded.mCookie.begin(), encoded.mCookie.end());
	SFixtureReader reader(cookie);
	EXPECT_EQ(reader.read(1), 0x03u);
	// The length covers everything after the tag and the length field. Since it equals the size
	// minus 5, the length takes four bytes.
	EXPECT_EQ(reader.readVarInt(), cookie.size() - 5);
	// Two bytes of stream ID and one byte of flags, all zero.
	EXPECT_EQ(reader.read(3), 0u);
	EXPECT_EQ(reader.read(1), 0x04u);
	std::size_t configLength = reader.readVarInt();
	std::size_t configEnd = reader.getPosition() + configLength;
	// Object type and stream type bytes of the decoder configuration.
	EXPECT_EQ(reader.read(1), 0x40u);
	EXPECT_EQ(reader.read(1), 0x15u);
	// Buffer size (3 bytes), maximum bit rate (4) and average bit rate (4), checked against the
	// packets below.
	std::uint64_t bufferSize = reader.read(3);
	std::uint64_t maximumBitRate = reader.read(4);
	std::uint64_t averageBitRate = reader.read(4);
	EXPECT_EQ(reader.read(1), 0x05u);
	std::size_t infoLength = reader.readVarInt();
	// The first 16 bits of the AudioSpecificConfig: 5 bits of object type, 4 of frequency index, 4
	// of channel configuration, then 3 more bits. Shifting off the low 3 leaves (2 << 8) | (3 <<
	// 4) | 2 = 562 for this stream.
	std::uint64_t audioSpecificConfig = reader.read(2);
	// Skips any specific info past its first two bytes, up to the end of the decoder
	// configuration.
	reader.seek(configEnd);
	// SL configuration of length 1 holding the value 2. Nothing may follow it.
	EXPECT_EQ(reader.read(1), 0x06u);
	EXPECT_EQ(reader.readVarInt(), 1u);
	EXPECT_EQ(reader.read(1), 0x02u);
	EXPECT_TRUE(reader.atEnd());
	EXPECT_GE(infoLength, 2u);
	// Low Complexity, 48000 Hz (index 3), two channels.
	EXPECT_EQ(audioSpecificConfig >> 3, (2u << 8) | (3u << 4) | 2u);

	std::uint64_t bytes = 0;
	std::uint64_t largest = 0;
	for (const STestPacket& packet : encoded.mPackets) {
		bytes += packet.mBytes.size();
		largest = std::max<std::uint64_t>(largest, packet.mBytes.size());
	}
	// The buffer size is the largest packet written.
	EXPECT_EQ(bufferSize, largest);
	// The largest packet's bits at 48000 / 1024 packets per second. A 768-byte packet would give
	// 768 × 8 × 46.875 = 288000.
	EXPECT_EQ(maximumBitRate, std::uint64_t(double(largest) * 8 * 48000 / 1024));
	// The total bits over the stream's duration in packets of 1024 frames.
	EXPECT_EQ(averageBitRate, std::uint64_t(double(bytes) * 8 * 48000 / (1024.0 * encoded.mPackets.size())));
	// The encoder's default for stereo is about 128 kbit/s.
	EXPECT_NEAR(double(averageBitRate), 128000.0, 40000.0);
}

// Each case states the output description the converter must complete from format, rate and
// channels alone, and the maximum packet size it must report.
TEST(AudioConverterEncodeTest, OutputDescriptionsAreCompleted) {
	struct SCase {
		const char* mName;
		std::uint32_t mFormatID;
		std::uint32_t mChannelCount;
		std::uint32_t mBits;
		bool mFloats;
		std::uint32_t mFlags;
		std::uint32_t mBytesPerPacket;
		std::uint32_t mFramesPerPacket;
		std::uint32_t mBytesPerFrame;
		std::uint32_t mBitsPerChannel;
		std::uint32_t mMaximumPacketSize;
	};
	// Maximum sizes in the table: AAC 8192 bytes per channel; Apple Lossless a full packet of
	// samples plus 64 (4096 × 2 × 2 + 64 for 16-bit stereo); IMA4 34 bytes per channel; G.711 one
	// byte per channel.
	const SCase cases[] = {
	    {"AAC", AudioFormat::kAAC, 2, 32, true, 0, 0, 1024, 0, 0, 2 * 8192},
	    {"AppleLossless16", AudioFormat::kAppleLossless, 2, 16, false, 1, 0, 4096, 0, 0, 4096 * 4 + 64},
	    {"AppleLossless24", AudioFormat::kAppleLossless, 1, 24, false, 3, 0, 4096, 0, 0, 4096 * 3 + 64},
	    {"AppleLossless32", AudioFormat::kAppleLossless, 2, 32, false, 4, 0, 4096, 0, 0, 4096 * 8 + 64},
	    {"IMA4", AudioFormat::kIMA4, 2, 32, true, 0, 68, 64, 0, 0, 68},
	    {"ALaw", AudioFormat::kALaw, 2, 16, false, 0, 2, 1, 2, 8, 2},
	    {"ULaw", AudioFormat::kULaw, 1, 32, true, 0, 1, 1, 1, 8, 1},
	};
	for (const SCase& formatCase : cases) {
		SCOPED_TRACE(formatCase.mName);
		std::unique_ptr<AudioConverter> converter =
		    sMakeEncoder(sPCMDescription(44100.0, formatCase.mChannelCount, formatCase.mBits, formatCase.mFloats),
		                 sEncodedDescription(formatCase.mFormatID, 44100.0, formatCase.mChannelCount));
		ASSERT_TRUE(converter);
		const AudioStreamDescription& output = converter->getCurrentOutputDescription();
		EXPECT_EQ(output.mFormatID, formatCase.mFormatID);
		EXPECT_EQ(output.mFormatFlags, formatCase.mFlags);
		EXPECT_EQ(output.mBytesPerPacket, formatCase.mBytesPerPacket);
		EXPECT_EQ(output.mFramesPerPacket, formatCase.mFramesPerPacket);
		EXPECT_EQ(output.mBytesPerFrame, formatCase.mBytesPerFrame);
		EXPECT_EQ(output.mBitsPerChannel, formatCase.mBitsPerChannel);
		EXPECT_EQ(output.mChannelsPerFrame, formatCase.mChannelCount);
		EXPECT_EQ(output.mSampleRate, 44100.0);
		EXPECT_EQ(converter->getMaximumOutputPacketSize(), formatCase.mMaximumPacketSize);
		const AudioStreamDescription& input = converter->getCurrentInputDescription();
		// The input description is completed too. Floats count 4 bytes per channel and integers
		// bits / 8, so 24-bit mono gives 3.
		EXPECT_EQ(input.mBytesPerFrame, (formatCase.mFloats ? 4 : formatCase.mBits / 8) * formatCase.mChannelCount);
	}
}

// Every pair must be refused when the converter is created, with FormatNotSupported and no
// converter.
TEST(AudioConverterEncodeTest, UnencodablePairsAreRefused) {
	struct SCase {
		const char* mName;
		AudioStreamDescription mInput;
		AudioStreamDescription mOutput;
	};
	const SCase cases[] = {
	    // Low Delay has no scalefactor bands below 22050 Hz, and channel
	    // configurations of 1, 2, 6 and 8 channels only.
	    {"AACLowDelayAt16000Hz", sPCMDescription(16000.0, 2, 32, true),
	     sEncodedDescription(AudioFormat::kAACLowDelay, 16000.0, 2)},
	    {"AACLowDelayThreeChannels", sPCMDescription(48000.0, 3, 32, true),
	     sEncodedDescription(AudioFormat::kAACLowDelay, 48000.0, 3)},
	    // Apple Lossless has 8 channels at most.
	    {"AppleLossless32BitNineChannels", sPCMDescription(44100.0, 9, 32, false),
	     sEncodedDescription(AudioFormat::kAppleLossless, 44100.0, 9)},
	    {"AppleLosslessFromFloats", sPCMDescription(44100.0, 2, 32, true),
	     sEncodedDescription(AudioFormat::kAppleLossless, 44100.0, 2)},
	    {"AACRateOutsideItsTable", sPCMDescription(44000.0, 2, 32, true),
	     sEncodedDescription(AudioFormat::kAAC, 44000.0, 2)},
	    {"AACNineChannels", sPCMDescription(44100.0, 9, 32, true), sEncodedDescription(AudioFormat::kAAC, 44100.0, 9)},
	    {"RateChange", sPCMDescription(44100.0, 2, 32, true), sEncodedDescription(AudioFormat::kIMA4, 22050.0, 2)},
	    {"ChannelChange", sPCMDescription(8000.0, 2, 32, true), sEncodedDescription(AudioFormat::kALaw, 8000.0, 1)},
	    {"MPEGAudio", sPCMDescription(44100.0, 2, 32, true), sEncodedDescription(AudioFormat::kMPEGAudio, 44100.0, 2)},
	    {"UnsignedInput",
	     [] {
		     // Packed but neither signed nor float, so the input is unsigned integers.
		     AudioStreamDescription input = sPCMDescription(8000.0, 1, 16, false);
		     input.mFormatFlags = AudioFormatFlags::kPacked;
		     return input;
	     }(),
	     sEncodedDescription(AudioFormat::kULaw, 8000.0, 1)},
	};
	for (const SCase& pairCase : cases) {
		SCOPED_TRACE(pairCase.mName);
		std::unique_ptr<AudioConverter> converter;
		EXPECT_EQ(AudioConverter::create(pairCase.mInput, pairCase.mOutput, converter),
		          AudioConverter::kStatusFormatNotSupported);
		EXPECT_FALSE(converter);
	}
}

// Checks the ranges the AAC setters accept, that they lock once encoding starts, and that the bit
// rate shows in the packet sizes.
TEST(AudioConverterEncodeTest, AACSettingsAreCheckedAndApplied) {
	auto make = [] {
		return sMakeEncoder(sPCMDescription(44100.0, 2, 32, true), sEncodedDescription(AudioFormat::kAAC, 44100.0, 2));
	};
	std::unique_ptr<AudioConverter> converter = make();
	EXPECT_EQ(converter->setEncodeBitRate(0xFFFFFFFF), 0);
	EXPECT_EQ(converter->setEncodeBitRate(96000), 0);
	// 6144 bits per channel and packet is the most the standard allows.
	EXPECT_EQ(converter->setEncodeBitRate(529200), 0);
	EXPECT_EQ(converter->setEncodeBitRate(529201), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setEncodeBitRate(0), AudioConverter::kStatusBadPropertyValue);
	// Control modes 0 to 3 are accepted and 4 is refused. Quality runs from 0 to 127.
	for (std::uint32_t mode : {0u, 1u, 2u, 3u})
		EXPECT_EQ(converter->setBitRateControlMode(mode), 0);
	EXPECT_EQ(converter->setBitRateControlMode(4), AudioConverter::kStatusBadPropertyValue);
	EXPECT_EQ(converter->setCodecQuality(0), 0);
	EXPECT_EQ(converter->setCodecQuality(127), 0);
	EXPECT_EQ(converter->setCodecQuality(128), AudioConverter::kStatusBadPropertyValue);
	std::size_t size = 0;
	// Asking for the cookie size starts the encoder. After this call the settings are refused with
	// EncodingStarted.
	EXPECT_EQ(converter->getCompressionCookieSize(size), 0);
	EXPECT_GT(size, 0u);
	// Once the encoder runs, its settings stay.
	EXPECT_EQ(converter->setEncodeBitRate(64000), AudioConverter::kStatusEncodingStarted);
	EXPECT_EQ(converter->setCodecQuality(10), AudioConverter::kStatusEncodingStarted);

	// The bit rate sets the packets' size.
	std::vector<std::int32_t> signal = sTestSignal(44100, 2, 44100.0, 16, 0.5, 0.2);
	std::vector<std::uint8_t> bytes = sFloatBytes(signal, 16);
	std::vector<double> averages;
	for (std::uint32_t bitRate : {64000u, 192000u}) {
		// A new converter for each rate, since the previous one has started and would refuse the
		// setting.
		converter = make();
		ASSERT_EQ(converter->setEncodeBitRate(bitRate), 0);
		SPCMFeeder feeder;
		feeder.mBytes = &bytes;
		// Float stereo input, 8 bytes per frame.
		feeder.mBytesPerFrame = 8;
		std::vector<STestPacket> packets = sPullPackets(*converter, feeder);
		// Bits per second from the bytes over the packets' duration at 1024 frames each. The
		// result must be within 20 % of the requested rate.
		double average = double(sJoinedBytes(packets).size()) * 8.0 * 44100.0 / (1024.0 * packets.size());
		EXPECT_NEAR(average, bitRate, bitRate * 0.2);
		averages.push_back(average);
	}

	// The other formats have none of these settings.
	for (std::uint32_t formatID : {AudioFormat::kIMA4, AudioFormat::kALaw}) {
		// IMA4 and A-law encoders refuse each AAC setting as unsupported.
		converter = sMakeEncoder(sPCMDescription(44100.0, 2, 32, true), sEncodedDescription(formatID, 44100.0, 2));
		EXPECT_EQ(converter->setEncodeBitRate(64000), AudioConverter::kStatusPropertyNotSupported);
		EXPECT_EQ(converter->setBitRateControlMode(0), AudioConverter::kStatusPropertyNotSupported);
		EXPECT_EQ(converter->setCodecQuality(0), AudioConverter::kStatusPropertyNotSupported);
		// Pre-filled so the check shows that the converter empties the vector rather than leaving
		// it untouched.
		std::vector<std::uint8_t> cookie = {1};
		EXPECT_EQ(converter->getCompressionCookie(cookie), 0);
		EXPECT_TRUE(cookie.empty());
		EXPECT_EQ(converter->setDecompressionCookie(nullptr, 0), AudioConverter::kStatusPropertyNotSupported);
	}
}

// Eight full-range channels have no MPEG-4 channel configuration: AAC Low
// Complexity takes them with channel configuration 0 and a program
// configuration element in its AudioSpecificConfig, the other encoders
// refuse them, and every encoder takes its standard layout.
TEST(AudioConverterEncodeTest, EightFullRangeChannelsAreTakenByAACLowComplexityOnly) {
	// FL FR FC BL BR BC SL SR; 0 is each format's own layout.
	constexpr std::uint64_t kEightFullRange = 0x737;
	// Zero asks for the format's standard layout for the channel count.
	constexpr std::uint64_t kStandard = 0;
	struct SCase {
		const char* mName;
		std::uint32_t mFormatID;
		std::uint32_t mChannelCount;
		std::uint64_t mLayout;
		AudioConverter::Status mStatus;
	};
	const SCase cases[] = {
	    {"AACEightFullRange", AudioFormat::kAAC, 8, kEightFullRange, 0},
	    {"AACEightStandard", AudioFormat::kAAC, 8, kStandard, 0},
	    {"AACSixFullRange", AudioFormat::kAAC, 6, kEightFullRange, AudioConverter::kStatusBadPropertyValue},
	    {"AACLowDelayEightFullRange", AudioFormat::kAACLowDelay, 8, kEightFullRange,
	     AudioConverter::kStatusPropertyNotSupported},
	    {"AACLowDelayEightStandard", AudioFormat::kAACLowDelay, 8, kStandard, 0},
	    {"AppleLosslessEightFullRange", AudioFormat::kAppleLossless, 8, kEightFullRange,
	     AudioConverter::kStatusPropertyNotSupported},
	};
	for (const SCase& layoutCase : cases) {
		SCOPED_TRACE(layoutCase.mName);
		// Apple Lossless takes integer input only. The other formats get floats.
		bool floats = layoutCase.mFormatID != AudioFormat::kAppleLossless;
		std::unique_ptr<AudioConverter> converter =
		    sMakeEncoder(sPCMDescription(48000.0, layoutCase.mChannelCount, 16, floats),
		                 sEncodedDescription(layoutCase.mFormatID, 48000.0, layoutCase.mChannelCount));
		ASSERT_TRUE(converter);
		// The mask is accepted, refused as a bad value, or refused as unsupported, depending on
		// format and channel count.
		EXPECT_EQ(converter->setInputChannelMask(layoutCase.mLayout), layoutCase.mStatus);
		// Only eight-channel AAC Low Complexity goes on to inspect the cookie.
		if ((layoutCase.mFormatID != AudioFormat::kAAC) || (layoutCase.mChannelCount != 8))
			continue;
		std::vector<std::uint8_t> cookie;
		// Reading the cookie starts the encoder, so changing the mask afterwards is refused.
		ASSERT_EQ(converter->getCompressionCookie(cookie), 0);
		EXPECT_EQ(converter->setInputChannelMask(kStandard), AudioConverter::kStatusEncodingStarted);
		std::string bytes(cookie.begin(), cookie.end());
		SFixtureReader reader(bytes);
		ASSERT_EQ(reader.read(1), 0x03u);
		(void)reader.readVarInt();
		// Skips the stream ID and flags.
		reader.read(3);
		ASSERT_EQ(reader.read(1), 0x04u);
		(void)reader.readVarInt();
		// Skips object type (1), stream type (1), buffer size (3) and the two bit rates (4 each):
		// 13 bytes.
		reader.read(13);
		ASSERT_EQ(reader.read(1), 0x05u);
		std::size_t infoLength = reader.readVarInt();
		std::uint64_t audioSpecificConfig = reader.read(2);
		// Low Complexity at 48000 Hz (index 3); channel configuration 7 for
		// 7.1, 0 with a program configuration element behind it for eight
		// full-range channels.
		bool fullRange = layoutCase.mLayout == kEightFullRange;
		// Standard 7.1 gives (2 << 8) | (3 << 4) | 7 = 567. Full range gives 560, with the
		// channels described by what follows.
		EXPECT_EQ(audioSpecificConfig >> 3, (2u << 8) | (3u << 4) | (fullRange ? 0u : 7u));
		if (fullRange) {
			// A program configuration element follows the first two bytes, so the specific info is
			// longer than 2.
			EXPECT_GT(infoLength, 2u);
		}
		// The decoder names the layout of the stream it wrote.
		EXPECT_EQ(AudioConverter::sGetDecodedChannelMask(AudioFormat::kAAC, cookie.data(), cookie.size()),
		          layoutCase.mLayout);
	}
}

// With no bytes at all, the first data request returns zero packets and status 0, so the stream
// ends before any packet.
TEST(AudioConverterEncodeTest, AStreamWithoutAudioEndsAtOnceWithAUsableCookie) {
	for (std::uint32_t formatID : {AudioFormat::kAAC, AudioFormat::kAppleLossless, AudioFormat::kIMA4}) {
		SCOPED_TRACE(formatID);
		std::unique_ptr<AudioConverter> converter =
		    sMakeEncoder(sPCMDescription(44100.0, 2, 16, formatID != AudioFormat::kAppleLossless),
		                 sEncodedDescription(formatID, 44100.0, 2));
		std::vector<std::uint8_t> none;
		SPCMFeeder feeder;
		feeder.mBytes = &none;
		// With no bytes the division gives zero frames, whatever this value is.
		feeder.mBytesPerFrame = 4;
		// Starts at -1 so the test sees the pull overwrite it with 0.
		AudioConverter::Status status = -1;
		EXPECT_TRUE(sPullPackets(*converter, feeder, &status).empty());
		EXPECT_EQ(status, 0);
		std::vector<std::uint8_t> cookie;
		EXPECT_EQ(converter->getCompressionCookie(cookie), 0);
		// IMA4 has no cookie. The other two must still give one that a decoder takes.
		if (formatID == AudioFormat::kIMA4)
			continue;
		ASSERT_FALSE(cookie.empty());
		// The cookie configures a decoder.
		std::unique_ptr<AudioConverter> decoder;
		ASSERT_EQ(AudioConverter::create(sEncodedDescription(formatID, 44100.0, 2),
		                                 sPCMDescription(44100.0, 2, 32, true), decoder),
		          0);
		EXPECT_EQ(decoder->setDecompressionCookie(cookie.data(), cookie.size()), 0);
	}
}

TEST(AudioConverterEncodeTest, ResetStartsANewStream) {
	std::vector<std::int32_t> signal = sTestSignal(9000, 2, 44100.0);
	std::vector<std::uint8_t> bytes = sFloatBytes(signal, 16);
	// The same input is encoded twice: once from new, once after reset.
	for (std::uint32_t formatID : {AudioFormat::kAAC, AudioFormat::kIMA4}) {
		SCOPED_TRACE(formatID);
		std::unique_ptr<AudioConverter> converter =
		    sMakeEncoder(sPCMDescription(44100.0, 2, 32, true), sEncodedDescription(formatID, 44100.0, 2));
		SPCMFeeder feeder;
		feeder.mBytes = &bytes;
		feeder.mBytesPerFrame = 8;
		std::string first = sJoinedBytes(sPullPackets(*converter, feeder));
		converter->reset();
		// The old feeder is at its end and remembers runs and pauses. A fresh one gives the same
		// run sequence again.
		feeder = SPCMFeeder();
		feeder.mBytes = &bytes;
		feeder.mBytesPerFrame = 8;
		// Byte-equal output means reset dropped every state carried from packet to packet.
		EXPECT_EQ(sJoinedBytes(sPullPackets(*converter, feeder)), first);
	}
}

TEST(AudioConverterEncodeTest, AnOutputBufferTooSmallForAPacketIsRefused) {
	std::unique_ptr<AudioConverter> converter =
	    sMakeEncoder(sPCMDescription(8000.0, 1, 32, true), sEncodedDescription(AudioFormat::kIMA4, 8000.0, 1));
	// 640 frames make ten full packets of 64 frames.
	std::vector<std::int32_t> signal = sTestSignal(640, 1, 8000.0);
	std::vector<std::uint8_t> bytes = sFloatBytes(signal, 16);
	SPCMFeeder feeder;
	feeder.mBytes = &bytes;
	feeder.mBytesPerFrame = 4;
	// One byte short of a packet.
	std::vector<std::uint8_t> output(33);
	std::uint32_t packetCount = 1;
	AudioBuffer buffer{1, 33, output.data()};
	// A buffer smaller than one packet is refused with BadParameter, and no packets are reported.
	EXPECT_EQ(converter->fill(SPCMFeeder::sProc, &feeder, packetCount, buffer, nullptr),
	          AudioConverter::kStatusBadParameter);
	EXPECT_EQ(packetCount, 0u);
	// The packet waits for a buffer that holds it.
	output.resize(34);
	packetCount = 1;
	buffer = {1, 34, output.data()};
	EXPECT_EQ(converter->fill(SPCMFeeder::sProc, &feeder, packetCount, buffer, nullptr), 0);
	// Growing the same buffer to 34 bytes yields one packet with status 0.
	EXPECT_EQ(packetCount, 1u);
}

} // namespace
} // namespace AudioConverterEncodeTests

} // namespace Platform
