// The MPEG audio frame scanner: on files that lame and ffmpeg write it finds
// the first frame, the frame count, the duration and every frame as ffprobe
// reads them, and its seeks land on frame boundaries; tag frames ("Xing",
// "Info") are skipped and not counted; the frame tables of every version and
// layer (streams built here and judged by ffprobe); damaged streams, false
// syncs and failing callbacks.
#include "CAudioData.h"
#include "CByteWriter.h"
#include "CMPEGAudioFrameScanner.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMPEGAudioFrameScannerTests {

namespace {

SMPEGAudioFrameScannerCallbacks sCallbacks(SMemoryCodecStream& stream) {
	SAudioCodecDecodeCallbacks decode = stream.getDecodeCallbacks();
	SMPEGAudioFrameScannerCallbacks callbacks;
	callbacks.mGetSizeProc = decode.mGetSizeProc;
	callbacks.mSetPosProc = decode.mSetPosProc;
	callbacks.mGetPosProc = decode.mGetPosProc;
	callbacks.mReadProc = decode.mReadProc;
	callbacks.mUserData = decode.mUserData;
	return callbacks;
}

std::vector<UInt8> sFileBytes(const std::string& path) {
	std::string bytes = sReadFile(path);
	return std::vector<UInt8>(bytes.begin(), bytes.end());
}

std::string sMP3Fixture(const std::string& name) {
	return sTestFixturePath("MP3", name);
}

// One frame as found: where it starts in the region and its bytes.
struct SFrame {
	UInt64 mPosition;
	UInt64 mByteCount;
	bool operator==(const SFrame& other) const = default;
};

std::ostream& operator<<(std::ostream& stream, const SFrame& frame) {
	return stream << "{" << frame.mPosition << ", " << frame.mByteCount << "}";
}

// What ffprobe reads from a file: its audio packets and the stream's
// parameters.
struct SProbe {
	std::vector<SFrame> mPackets;
	UInt32 mSampleRate = 0;
	UInt32 mChannels = 0;
	UInt32 mBitRate = 0;
	double mDuration = 0;
};

SProbe sProbe(const std::string& path) {
	SProbe probe;
	std::string output;
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a", "-show_packets", "-show_entries",
	                    "packet=pos,size", "-of", "compact=p=0", path},
	                   "", &output),
	          0)
	    << "ffprobe could not read " << path;
	std::regex packetLine("size=([0-9]+)\\|pos=([0-9]+)");
	for (std::sregex_iterator match(output.begin(), output.end(), packetLine), end; match != end; ++match)
		probe.mPackets.push_back({std::stoull((*match)[2]), std::stoull((*match)[1])});

	output.clear();
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
	                    "stream=sample_rate,channels,bit_rate,duration", "-of", "default=nw=1", path},
	                   "", &output),
	          0);
	std::smatch match;
	if (std::regex_search(output, match, std::regex("sample_rate=([0-9]+)")))
		probe.mSampleRate = UInt32(std::stoul(match[1]));
	if (std::regex_search(output, match, std::regex("channels=([0-9]+)")))
		probe.mChannels = UInt32(std::stoul(match[1]));
	if (std::regex_search(output, match, std::regex("bit_rate=([0-9]+)")))
		probe.mBitRate = UInt32(std::stoul(match[1]));
	if (std::regex_search(output, match, std::regex("duration=([0-9.]+)")))
		probe.mDuration = std::stod(match[1]);
	return probe;
}

// Every frame from the position on; the last read must be the end.
std::vector<SFrame> sReadFrames(CMPEGAudioFrameScanner& scanner, SMemoryCodecStream& stream) {
	std::vector<SFrame> frames;
	CAudioData buffer(16);
	UInt64 error = 0;
	for (;;) {
		UInt64 start = stream.mPosition;
		error = scanner.readFrame(buffer);
		if (error != 0)
			break;
		EXPECT_EQ(buffer.getPacketCount(), 1u);
		EXPECT_EQ(buffer.getFrameCount(), scanner.getSamplesPerFrame());
		UInt64 frameStart = stream.mPosition - buffer.getUsedByteCount();
		EXPECT_GE(frameStart, start);
		EXPECT_TRUE(std::equal(buffer.getData(), buffer.getData() + buffer.getUsedByteCount(),
		                       stream.mBytes.begin() + SInt64(frameStart)));
		frames.push_back({frameStart, buffer.getUsedByteCount()});
		if (frames.size() > stream.mBytes.size())
			break;
	}
	EXPECT_EQ(error, CAudioCodec::kEndOfDataError);
	return frames;
}

// Files written by lame and ffmpeg, and damaged files derived from them;
// ffprobe judges each (or, where it reads junk as packets, the file that the
// damaged one was made from, moved by the junk's length).
struct SToolCase {
	const char* mName;
	const char* mFile;
	const char* mJudgeFile;
	UInt64 mJudgeOffset;
	bool mIsXingVBR;
	// Cut short: ffprobe estimates the duration from the size and bit rate.
	bool mCutShort;
	// The first audio frame's bit rate, where ffprobe states it (constant
	// bit rates).
	UInt32 mBitRate;
};

const SToolCase kToolCases[] = {
    {"LameCBRInfo", "lame-cbr-info.mp3", nullptr, 0, false, false, 128000},
    {"LameVBRXing", "lame-vbr-xing.mp3", nullptr, 0, true, false, 0},
    {"LameUntagged", "lame-untagged.mp3", nullptr, 0, false, false, 128000},
    {"LameVBRWithID3Tags", "lame-vbr-tagged.mp3", nullptr, 0, true, false, 0},
    {"LameMPEG25Mono", "lame-mpeg25-mono.mp3", nullptr, 0, false, false, 16000},
    {"FFmpegCBRWithID3Tag", "ffmpeg-cbr.mp3", nullptr, 0, false, false, 96000},
    {"FFmpegMPEG2Mono", "ffmpeg-mpeg2-mono.mp3", nullptr, 0, false, false, 32000},
    {"FFmpegLayerII", "ffmpeg-layer2.mp2", nullptr, 0, false, false, 192000},
    {"JunkBeforeTheFirstFrame", "junk-before.mp3", "lame-untagged.mp3", 333, false, false, 128000},
    {"Truncated", "truncated.mp3", nullptr, 0, false, true, 128000},
};

class MPEGToolFileTest : public SCodecTest, public testing::WithParamInterface<SToolCase> {};

TEST_P(MPEGToolFileTest, FindsTheFramesThatFFprobeReads) {
	const SToolCase& testCase = GetParam();
	ASSERT_TRUE(sHasTool("ffprobe")) << "the MPEG scanner tests need ffprobe (ffmpeg)";
	SProbe probe = sProbe(sMP3Fixture((testCase.mJudgeFile != nullptr) ? testCase.mJudgeFile : testCase.mFile));
	ASSERT_GT(probe.mPackets.size(), 2u);
	for (SFrame& packet : probe.mPackets)
		packet.mPosition += testCase.mJudgeOffset;

	SMemoryCodecStream stream(sFileBytes(sMP3Fixture(testCase.mFile)));
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_EQ(scanner.isXingVBR(), testCase.mIsXingVBR);
	// The position is left at the first audio frame.
	EXPECT_EQ(stream.mPosition, probe.mPackets[0].mPosition);
	EXPECT_EQ(scanner.getFrameCount(), probe.mPackets.size());
	EXPECT_EQ(scanner.getSampleRate(), Float32(probe.mSampleRate));
	EXPECT_EQ(scanner.getChannelMode() == CMPEGAudioFrameScanner::kChannelModeSingleChannel, probe.mChannels == 1);
	if (testCase.mBitRate != 0) {
		EXPECT_EQ(scanner.getBitRate(), testCase.mBitRate);
		if (testCase.mJudgeFile == nullptr) {
			EXPECT_EQ(scanner.getBitRate(), probe.mBitRate);
		}
	}
	double duration = double(scanner.getFrameCount()) * scanner.getSamplesPerFrame() / scanner.getSampleRate();
	// ffprobe estimates the duration of a stream without a tag frame from its
	// size and bit rate.
	if (testCase.mCutShort)
		EXPECT_EQ(duration, double(probe.mPackets.size()) * scanner.getSamplesPerFrame() / probe.mSampleRate);
	else
		EXPECT_NEAR(duration, probe.mDuration, 0.0005);

	EXPECT_EQ(sReadFrames(scanner, stream), probe.mPackets);

	// Seeks land on the frames that ffprobe reads, at the frame that holds
	// the sample (by the table of contents within a percent of the
	// duration).
	UInt64 totalSamples = UInt64(scanner.getFrameCount()) * scanner.getSamplesPerFrame();
	for (UInt64 samplePosition : {UInt64(0), totalSamples / 5, totalSamples / 2, totalSamples * 4 / 5, totalSamples - 1,
	                              UInt64(scanner.getSamplesPerFrame() * 3 + 17)}) {
		SCOPED_TRACE(samplePosition);
		ASSERT_EQ(scanner.seek(samplePosition), 0u);
		auto landed = std::find_if(probe.mPackets.begin(), probe.mPackets.end(),
		                           [&](const SFrame& packet) { return packet.mPosition == stream.mPosition; });
		ASSERT_NE(landed, probe.mPackets.end()) << "no frame starts at " << stream.mPosition;
		UInt64 frameIndex = UInt64(landed - probe.mPackets.begin());
		UInt64 wantedIndex = samplePosition / scanner.getSamplesPerFrame();
		if (testCase.mIsXingVBR)
			EXPECT_NEAR(double(frameIndex), double(wantedIndex), double(scanner.getFrameCount()) / 100 + 1);
		else
			EXPECT_EQ(frameIndex, wantedIndex);
		CAudioData buffer(16);
		ASSERT_EQ(scanner.readFrame(buffer), 0u);
		EXPECT_EQ(buffer.getUsedByteCount(), landed->mByteCount);
	}
	// At and beyond the end nothing is left.
	for (UInt64 samplePosition : {totalSamples, totalSamples + 1, ~UInt64(0)}) {
		ASSERT_EQ(scanner.seek(samplePosition), 0u);
		CAudioData buffer(16);
		EXPECT_EQ(scanner.readFrame(buffer), CAudioCodec::kEndOfDataError);
	}
}

INSTANTIATE_TEST_SUITE_P(MP3, MPEGToolFileTest, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<SToolCase>& info) { return info.param.mName; });

// The tag frame of lame's and ffmpeg's files.

using MPEGTagFrameTest = SCodecTest;

// The first frame's tag and its fields, as the file holds them.
struct STagFrameFields {
	UInt64 mTagPosition = 0;
	UInt64 mFrameStart = 0;
	UInt32 mFlags = 0;
	UInt32 mFrameCount = 0;
	UInt32 mByteCount = 0;
	std::vector<UInt8> mTableOfContents;
};

STagFrameFields sTagFrameFields(const std::vector<UInt8>& bytes, UInt64 tagPosition, UInt64 frameStart) {
	STagFrameFields fields;
	fields.mTagPosition = tagPosition;
	fields.mFrameStart = frameStart;
	CByteCursor cursor(bytes.data(), bytes.size(), CByteCursor::kBigEndian);
	cursor.setPosition(tagPosition + 4);
	fields.mFlags = cursor.readUInt32();
	fields.mFrameCount = cursor.readUInt32();
	fields.mByteCount = cursor.readUInt32();
	fields.mTableOfContents.resize(100);
	cursor.readBytes(fields.mTableOfContents.data(), 100);
	return fields;
}

void sPatchUInt32(std::vector<UInt8>& bytes, UInt64 position, UInt32 value) {
	for (UInt32 index = 0; index < 4; index++)
		bytes[position + index] = UInt8(value >> (24 - 8 * index));
}

// An "Info" frame used to be taken for audio: it was counted and handed to
// the decoder, and every converted file began with a frame of silence.
TEST_F(MPEGTagFrameTest, BothSpellingsAreSkippedAndNotCounted) {
	struct SCase {
		const char* mFile;
		const char* mTag;
		UInt64 mFrameStart;
	};
	for (const SCase& testCase : {SCase{"lame-cbr-info.mp3", "Info", 0}, SCase{"lame-vbr-xing.mp3", "Xing", 0},
	                              SCase{"ffmpeg-cbr.mp3", "Info", 61}}) {
		SCOPED_TRACE(testCase.mFile);
		std::vector<UInt8> bytes = sFileBytes(sMP3Fixture(testCase.mFile));
		// MPEG-1 stereo: the tag follows the header and 32 bytes of side
		// information.
		UInt64 tagPosition = testCase.mFrameStart + 36;
		ASSERT_EQ(std::string(bytes.begin() + SInt64(tagPosition), bytes.begin() + SInt64(tagPosition) + 4),
		          testCase.mTag);
		STagFrameFields fields = sTagFrameFields(bytes, tagPosition, testCase.mFrameStart);
		SMemoryCodecStream stream(bytes);
		CMPEGAudioFrameScanner scanner(sCallbacks(stream));
		ASSERT_TRUE(scanner.hasValidHeader());
		EXPECT_EQ(scanner.getFrameCount(), fields.mFrameCount);
		std::vector<SFrame> frames = sReadFrames(scanner, stream);
		ASSERT_EQ(frames.size(), fields.mFrameCount);
		EXPECT_GT(frames[0].mPosition, tagPosition);
		// A seek to the start lands after it too.
		ASSERT_EQ(scanner.seek(0), 0u);
		EXPECT_EQ(stream.mPosition, frames[0].mPosition);
	}
}

// The encoder's delay and padding come from the tag that LAME writes behind
// the tag frame's fields (itself, or inside ffmpeg: "Lavf", "Lavc"); where
// that tag lies depends on the fields the flags announce. Another encoder's
// bytes there, or a frame without them, state nothing.
TEST_F(MPEGTagFrameTest, EncoderDelayAndPaddingComeFromTheEncodersTag) {
	struct SCase {
		const char* mName;
		const char* mFile;
		// Bytes put over the file's, at offsets from the tag frame's tag.
		std::vector<std::pair<UInt64, std::string>> mPatches;
		bool mHasDelayAndPadding;
		UInt32 mDelay;
		UInt32 mPadding;
	};
	// MPEG-1 stereo: the tag 36 bytes into the frame; every field flagged:
	// the encoder's tag 120 bytes after it.
	const SCase cases[] = {
	    {"LAMEInfo", "lame-cbr-info.mp3", {}, true, 576, 1170},
	    {"LAMEXing", "lame-vbr-xing.mp3", {}, true, 576, 1170},
	    {"FFmpegInfo", "ffmpeg-cbr.mp3", {}, true, 576, 1170},
	    {"FFmpegMPEG2Mono", "ffmpeg-mpeg2-mono.mp3", {}, true, 576, 873},
	    {"NoTagFrame", "lame-untagged.mp3", {}, false, 0, 0},
	    {"AnotherEncoder", "lame-vbr-xing.mp3", {{120, "XENC"}}, false, 0, 0},
	    // Without the quality field the encoder's tag would start 4 bytes
	    // earlier, where the quality stands.
	    {"FlagsWithoutQuality", "lame-vbr-xing.mp3", {{4, std::string("\0\0\0\x07", 4)}}, false, 0, 0},
	    {"DelayAndPaddingOfTwelveBitsEach", "lame-vbr-xing.mp3", {{141, "\xAB\xCD\xEF"}}, true, 0xABC, 0xDEF},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<UInt8> bytes = sFileBytes(sMP3Fixture(testCase.mFile));
		std::string text(bytes.begin(), bytes.end());
		size_t tag = std::min(text.find("Xing"), text.find("Info"));
		for (const auto& [offset, patch] : testCase.mPatches) {
			ASSERT_NE(tag, std::string::npos);
			std::copy(patch.begin(), patch.end(), bytes.begin() + SInt64(tag + offset));
		}
		SMemoryCodecStream stream(bytes);
		CMPEGAudioFrameScanner scanner(sCallbacks(stream));
		ASSERT_TRUE(scanner.hasValidHeader());
		EXPECT_EQ(scanner.hasEncoderDelayAndPadding(), testCase.mHasDelayAndPadding);
		EXPECT_EQ(scanner.getEncoderDelay(), testCase.mDelay);
		EXPECT_EQ(scanner.getEncoderPadding(), testCase.mPadding);
	}
}

TEST_F(MPEGTagFrameTest, XingCountAndTableAreTakenWithoutCounting) {
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-vbr-xing.mp3"));
	STagFrameFields fields = sTagFrameFields(bytes, 36, 0);
	ASSERT_EQ(fields.mFlags, 0xFu);
	// More frames than the file holds: the count is taken as it stands.
	sPatchUInt32(bytes, 36 + 8, 20);
	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_TRUE(scanner.isXingVBR());
	EXPECT_EQ(scanner.getFrameCount(), 20u);
	std::vector<SFrame> frames = sReadFrames(scanner, stream);
	ASSERT_EQ(frames.size(), 13u);

	// Half the samples: the table's entry 50, then the next frame.
	UInt64 totalSamples = 20 * 1152;
	ASSERT_EQ(scanner.seek(totalSamples / 2), 0u);
	UInt64 entry = UInt64(fields.mByteCount) * fields.mTableOfContents[50] / 256;
	auto expected =
	    std::find_if(frames.begin(), frames.end(), [&](const SFrame& frame) { return frame.mPosition >= entry; });
	ASSERT_NE(expected, frames.end());
	EXPECT_EQ(stream.mPosition, expected->mPosition);
}

TEST_F(MPEGTagFrameTest, XingWithoutTableSeeksInProportionToTheAudio) {
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-vbr-xing.mp3"));
	STagFrameFields fields = sTagFrameFields(bytes, 36, 0);
	// Frame count and byte count only.
	sPatchUInt32(bytes, 36 + 4, 0x3);
	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_FALSE(scanner.isXingVBR());
	EXPECT_EQ(scanner.getFrameCount(), fields.mFrameCount);
	std::vector<SFrame> frames = sReadFrames(scanner, stream);
	ASSERT_EQ(frames.size(), fields.mFrameCount);

	// Frame k is looked for from k 13ths of the audio's bytes on, less half
	// an average frame.
	UInt64 audioStart = frames[0].mPosition;
	UInt64 audioByteCount = fields.mByteCount - audioStart;
	for (UInt64 frameIndex : {4, 12}) {
		ASSERT_EQ(scanner.seek(frameIndex * 1152 + 5), 0u);
		UInt64 target = audioStart + audioByteCount * frameIndex / 13 - audioByteCount / 13 / 2;
		auto expected =
		    std::find_if(frames.begin(), frames.end(), [&](const SFrame& frame) { return frame.mPosition >= target; });
		ASSERT_NE(expected, frames.end());
		EXPECT_EQ(stream.mPosition, expected->mPosition);
	}
}

// The byte count used to scale the table of contents as it stood, so that a
// count beyond the file sent seeks past the end of the audio.
TEST_F(MPEGTagFrameTest, ByteCountBeyondTheRegionIsClamped) {
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-vbr-xing.mp3"));
	sPatchUInt32(bytes, 36 + 12, 0x7FFFFFFF);
	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	ASSERT_EQ(SCodecLog::shared().mWarnings.size(), 1u);
	EXPECT_NE(SCodecLog::shared().mWarnings[0].find("the tag frame gives 2147483647 bytes"), std::string::npos);
	SCodecLog::shared().clear();
	std::vector<SFrame> frames = sReadFrames(scanner, stream);
	ASSERT_EQ(frames.size(), 13u);
	for (UInt64 samplePosition : {UInt64(1152 * 6), UInt64(1152 * 12)}) {
		ASSERT_EQ(scanner.seek(samplePosition), 0u);
		EXPECT_NE(std::find_if(frames.begin(), frames.end(),
		                       [&](const SFrame& frame) { return frame.mPosition == stream.mPosition; }),
		          frames.end());
	}
}

TEST_F(MPEGTagFrameTest, FrameCountTheAudioCannotHoldIsCountedInstead) {
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-cbr-info.mp3"));
	sPatchUInt32(bytes, 36 + 8, 0xFFFFFFFF);
	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_EQ(scanner.getFrameCount(), 13u);
	ASSERT_EQ(SCodecLog::shared().mWarnings.size(), 1u);
	EXPECT_NE(SCodecLog::shared().mWarnings[0].find("counting the frames instead"), std::string::npos);
	SCodecLog::shared().clear();
}

// Streams built here: frames of one header with empty audio data.

CByteWriter& sAppendFrames(CByteWriter& writer, UInt32 header, UInt32 frameByteCount, UInt32 frameCount) {
	for (UInt32 frame = 0; frame < frameCount; frame++) {
		writer.writeUInt32(header);
		writer.writeZeros(frameByteCount - 4);
	}
	return writer;
}

std::vector<UInt8> sBytes(const CByteWriter& writer) {
	CData data = writer.getData();
	return std::vector<UInt8>(data.getBytes(), data.getBytes() + data.getLength());
}

struct SHeaderCase {
	const char* mName;
	UInt32 mHeader;
	UInt32 mFrameByteCount;
	UInt32 mSamplesPerFrame;
	UInt32 mSampleRate;
	UInt32 mBitRate;
	UInt32 mChannelMode;
};

const SHeaderCase kHeaderCases[] = {
    {"MPEG1LayerI", 0xFFFFE000, 484, 384, 44100, 448000, 0},
    {"MPEG1LayerIPadded", 0xFFFF1640, 36, 384, 48000, 32000, 1},
    {"MPEG1LayerII", 0xFFFDE480, 1152, 1152, 48000, 384000, 2},
    {"MPEG1LayerIIIMono", 0xFFFB18C0, 144, 1152, 32000, 32000, 3},
    {"MPEG1LayerIIIPadded", 0xFFFBE240, 1045, 1152, 44100, 320000, 1},
    {"MPEG2LayerI", 0xFFF7EA00, 772, 384, 16000, 256000, 0},
    {"MPEG2LayerII", 0xFFF58040, 417, 1152, 22050, 64000, 1},
    {"MPEG2LayerIII", 0xFFF3E000, 522, 576, 22050, 160000, 0},
    {"MPEG25LayerIIIMono", 0xFFE318C0, 72, 576, 8000, 8000, 3},
    {"MPEG25LayerIILongest", 0xFFE5EA00, CMPEGAudioFrameScanner::kMaximumFrameByteCount, 1152, 8000, 160000, 0},
    {"MPEG25LayerIIIShortest", 0xFFE314C0, 48, 576, 12000, 8000, 3},
};

class MPEGHeaderTest : public SCodecTest, public testing::WithParamInterface<SHeaderCase> {};

TEST_P(MPEGHeaderTest, FramesOfEveryVersionAndLayerAreFoundAsFFprobeFindsThem) {
	const SHeaderCase& testCase = GetParam();
	ASSERT_TRUE(sHasTool("ffprobe")) << "the MPEG scanner tests need ffprobe (ffmpeg)";
	constexpr UInt32 kFrameCount = 12;
	CByteWriter writer;
	std::vector<UInt8> bytes = sBytes(sAppendFrames(writer, testCase.mHeader, testCase.mFrameByteCount, kFrameCount));
	std::string path = sFreshTestFolder() + "/stream.mpa";
	sWriteFile(path, std::string(bytes.begin(), bytes.end()));
	SProbe probe = sProbe(path);
	EXPECT_EQ(probe.mPackets.size(), kFrameCount);
	EXPECT_EQ(probe.mSampleRate, testCase.mSampleRate);

	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_FALSE(scanner.isXingVBR());
	EXPECT_EQ(scanner.getFrameCount(), kFrameCount);
	EXPECT_EQ(scanner.getSamplesPerFrame(), testCase.mSamplesPerFrame);
	EXPECT_EQ(scanner.getSampleRate(), Float32(testCase.mSampleRate));
	EXPECT_EQ(scanner.getBitRate(), testCase.mBitRate);
	EXPECT_EQ(scanner.getChannelMode(), testCase.mChannelMode);
	EXPECT_EQ(sReadFrames(scanner, stream), probe.mPackets);
}

INSTANTIATE_TEST_SUITE_P(MPEG, MPEGHeaderTest, testing::ValuesIn(kHeaderCases),
                         [](const testing::TestParamInfo<SHeaderCase>& info) { return info.param.mName; });

using MPEGScannerTest = SCodecTest;

TEST_F(MPEGScannerTest, HeaderRule) {
	struct SCase {
		UInt32 mHeader;
		bool mIsValid;
	};
	const SCase cases[] = {
	    {0xFFFB9044, true},  {0xFFE318C0, true}, {0xFFDB9044, false}, // a sync bit missing
	    {0xFFF99044, false},                                          // reserved layer
	    {0xFFEB9044, false},                                          // reserved version
	    {0xFFFB0044, false},                                          // free format
	    {0xFFFBF044, false},                                          // bit-rate index 15
	    {0xFFFB9C44, false},                                          // reserved sample rate
	    {0xFFFA9047, true}, // protection, emphasis and the private bit are not examined
	    {0x00000000, false},
	};
	for (const SCase& testCase : cases)
		EXPECT_EQ(CMPEGAudioFrameScanner::isValidHeader(testCase.mHeader), testCase.mIsValid)
		    << std::hex << testCase.mHeader;
}

TEST_F(MPEGScannerTest, WhatIsNoStreamIsNotTaken) {
	struct SCase {
		const char* mName;
		std::vector<UInt8> mBytes;
	};
	CByteWriter freeFormat;
	sAppendFrames(freeFormat, 0xFFFB0044, 417, 6);
	CByteWriter oneFrame;
	sAppendFrames(oneFrame, 0xFFFB9044, 417, 1);
	CByteWriter headersOnly;
	for (UInt32 index = 0; index < 200; index++)
		headersOnly.writeUInt32(0xFFFB9044);
	std::vector<UInt8> id3Only = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0xFF, 0xFB, 0x90, 0x44};
	const SCase cases[] = {
	    {"empty", {}},
	    {"short", {0xFF, 0xFB, 0x90}},
	    {"free format", sBytes(freeFormat)},
	    {"one frame", sBytes(oneFrame)},
	    {"one lame frame", sFileBytes(sMP3Fixture("single-frame.mp3"))},
	    // Each header is followed by the next 4 bytes on, not a frame later.
	    {"headers only", sBytes(headersOnly)},
	    {"ID3 tag holding a header", id3Only},
	    {"zeros", std::vector<UInt8>(9000, 0)},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		SMemoryCodecStream stream(testCase.mBytes);
		CMPEGAudioFrameScanner scanner(sCallbacks(stream));
		EXPECT_FALSE(scanner.hasValidHeader());
		EXPECT_FALSE(scanner.isXingVBR());
		EXPECT_EQ(scanner.getSampleRate(), 0.0f);
		EXPECT_EQ(scanner.getBitRate(), 0u);
		CAudioData buffer(16);
		EXPECT_EQ(scanner.readFrame(buffer), CAudioCodec::kEndOfDataError);
		// A total of 0 used to divide by zero: the seek goes to the data's
		// start (after an ID3v2 tag).
		EXPECT_EQ(scanner.seek(1000), 0u);
		EXPECT_EQ(stream.mPosition, (testCase.mBytes.size() > 10 && testCase.mBytes[0] == 'I') ? 14u : 0u);
	}
}

// The frame sync pattern 0xFFF turns up in audio data by chance. A seek into
// a frame meets such false syncs first: one of another sample rate and one of
// the stream's own whose next frame is not where it says.
TEST_F(MPEGScannerTest, SeeksAndReadsPassOverFalseSyncs) {
	constexpr UInt32 kHeader = 0xFFFB9044; // MPEG-1 layer III, 128 kbit/s, 44100 Hz
	constexpr UInt32 kFrameByteCount = 417;
	CByteWriter writer;
	sAppendFrames(writer, kHeader, kFrameByteCount, 10);
	std::vector<UInt8> bytes = sBytes(writer);
	// In frame 5: a header at 48000 Hz, then one at 44100 Hz.
	UInt64 frame5 = 5 * kFrameByteCount;
	sPatchUInt32(bytes, frame5 + 100, 0xFFFB9444);
	sPatchUInt32(bytes, frame5 + 200, 0xFFFBA044);
	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	EXPECT_EQ(scanner.getFrameCount(), 10u);

	// Frame 5 is looked for from the middle of frame 4 on: the search meets
	// the frame, not the false syncs.
	ASSERT_EQ(scanner.seek(1152 * 5 + 100), 0u);
	EXPECT_EQ(stream.mPosition, frame5);

	// A search that starts inside frame 5, before both false syncs, finds
	// frame 6.
	stream.mPosition = frame5 + 50;
	std::vector<SFrame> frames = sReadFrames(scanner, stream);
	ASSERT_EQ(frames.size(), 4u);
	EXPECT_EQ(frames[0], (SFrame{6 * kFrameByteCount, kFrameByteCount}));
}

TEST_F(MPEGScannerTest, ShortReadsGiveTheSameFrames) {
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-vbr-tagged.mp3"));
	SMemoryCodecStream whole(bytes);
	CMPEGAudioFrameScanner wholeScanner(sCallbacks(whole));
	SMemoryCodecStream pieces(bytes);
	pieces.mMaxReadByteCount = 3;
	CMPEGAudioFrameScanner piecesScanner(sCallbacks(pieces));
	ASSERT_TRUE(piecesScanner.hasValidHeader());
	EXPECT_TRUE(piecesScanner.isXingVBR());
	EXPECT_EQ(piecesScanner.getFrameCount(), wholeScanner.getFrameCount());
	EXPECT_EQ(pieces.mPosition, whole.mPosition);
	EXPECT_EQ(sReadFrames(piecesScanner, pieces), sReadFrames(wholeScanner, whole));
}

TEST_F(MPEGScannerTest, CallbackErrorsAreReturnedUnchanged) {
	constexpr UInt64 kReadError = sMakeOSStatusError(-36);
	constexpr UInt64 kSetPosError = sMakePOSIXError(5);
	std::vector<UInt8> bytes = sFileBytes(sMP3Fixture("lame-cbr-info.mp3"));

	SMemoryCodecStream failingStream(bytes);
	failingStream.mSetPosError = kSetPosError;
	EXPECT_FALSE(CMPEGAudioFrameScanner(sCallbacks(failingStream)).hasValidHeader());
	failingStream.mSetPosError = 0;
	failingStream.mReadError = kReadError;
	EXPECT_FALSE(CMPEGAudioFrameScanner(sCallbacks(failingStream)).hasValidHeader());

	SMemoryCodecStream stream(bytes);
	CMPEGAudioFrameScanner scanner(sCallbacks(stream));
	ASSERT_TRUE(scanner.hasValidHeader());
	CAudioData buffer(16);
	stream.mReadError = kReadError;
	EXPECT_EQ(scanner.readFrame(buffer), kReadError);
	EXPECT_EQ(scanner.seek(5000), kReadError);
	stream.mReadError = 0;
	stream.mSetPosError = kSetPosError;
	EXPECT_EQ(scanner.seek(5000), kSetPosError);
	EXPECT_EQ(scanner.readFrame(buffer), kSetPosError);
	stream.mSetPosError = 0;
	EXPECT_EQ(scanner.seek(0), 0u);
	EXPECT_EQ(scanner.readFrame(buffer), 0u);
	EXPECT_EQ(buffer.getUsedByteCount(), 417u);
}

} // namespace
} // namespace CMPEGAudioFrameScannerTests
