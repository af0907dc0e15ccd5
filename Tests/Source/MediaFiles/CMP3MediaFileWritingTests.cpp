// The MP3 writer: files it writes decode in ffmpeg and lame --decode to the
// length written, carry the LAME tag frame and the chosen ID3 tags as
// ffprobe reads them, and read back here without a warning; with tags off
// the file is exactly the encoder's output; failed and abandoned outputs
// leave no file.
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CID3TagContentTypeMetadataItem.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CMP3MediaFileSettings.h"
#include "CMediaFileMetadata.h"
#include "CMetadataObject.h"
#include "SCodecTestSupport.h"
#include "SMP3TestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMP3MediaFileWritingTests {

namespace {

constexpr OSType kCodecIDMP3CBR =
    CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagMPEGLayer3);
constexpr OSType kCodecIDMP3VBR = sFourCharCode(".mp3");

class CMP3WritingTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartMP3MediaFiles(); }
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}
	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

void sSetTags(CMetadataObject& metadata) {
	metadata.setString(sFourCharCode("TIT2"), CString("Written Title"));
	metadata.setString(sFourCharCode("TPE1"), CString("Orvalis"));
	metadata.setString(sFourCharCode("TALB"), CString("Round Trips"));
	metadata.setUInt32(sFourCharCode("TYER"), 2023);
	metadata.setString(sFourCharCode("TRCK"), CString("4/9"));
	metadata.setString(sFourCharCode("TCON"), CString("Jazz"));
}

struct SWriteCase {
	const char* mName;
	UInt32 mMethod;
	UInt16 mChannels;
	Float32 mSampleRate;
	UInt32 mFrameCount;
	bool mWriteID3v1;
	bool mWriteID3v2;
	// 0 for ID3v2.2, else 2.3.
	UInt32 mID3v2VersionChoice;
	UInt32 mWriteOptions;
	OSType mExpectedCodecID;
	// What ffprobe shows as track number: the ID3v2 text, or the ID3v1 byte.
	const char* mExpectedTrack;
};

const SWriteCase kWriteCases[] = {
    {"VBRStereoBothTags", CLAMEAudioCodecEncodingSettings::kMethodVariableBitRate, 2, 44100, 22050, true, true, 1,
     CMediaFile::kWriteOptionTags, kCodecIDMP3VBR, "4/9"},
    {"CBRMono22050ID3v1Only", CLAMEAudioCodecEncodingSettings::kMethodConstantBitRate, 1, 22050, 11025, true, false, 1,
     CMediaFile::kWriteOptionTags, kCodecIDMP3CBR, "4"},
    {"ABRStereo48000ID3v2_2Only", CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate, 2, 48000, 30000, false, true,
     0, CMediaFile::kWriteOptionTags, kCodecIDMP3VBR, "4/9"},
    // The write options leave tags out whatever the settings say.
    {"CBRStereoTagsNotWanted", CLAMEAudioCodecEncodingSettings::kMethodConstantBitRate, 2, 44100, 5000, true, true, 1,
     0, kCodecIDMP3CBR, ""},
};

// Cases print as their names.
void PrintTo(const SWriteCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP3WrittenFile : public CMP3WritingTest, public testing::WithParamInterface<SWriteCase> {};

} // namespace

TEST_P(CMP3WrittenFile, DecodesInTheToolsWithItsTags) {
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	ASSERT_TRUE(sHasTool("lame")) << "the test needs lame";
	const SWriteCase& testCase = GetParam();
	CMetadataObject metadata;
	sSetTags(metadata);
	CLAMEAudioCodecEncodingSettings codecSettings;
	codecSettings.mMethod = testCase.mMethod;
	codecSettings.mBitRate = (testCase.mSampleRate < 32000) ? 64 : 160;
	CMP3MediaFileSettings fileSettings;
	fileSettings.mWriteID3v1Tag = testCase.mWriteID3v1;
	fileSettings.mWriteID3v2Tag = testCase.mWriteID3v2;
	fileSettings.mID3v2VersionChoice = testCase.mID3v2VersionChoice;
	SMP3WriteRequest request;
	request.mSampleRate = testCase.mSampleRate;
	request.mChannels = testCase.mChannels;
	request.mFrameCount = testCase.mFrameCount;
	request.mCodecSettings = codecSettings.getData();
	request.mFileSettings = fileSettings.getData();
	request.mMetadata = &metadata;
	request.mWriteOptions = testCase.mWriteOptions;
	std::string file = path("out.mp3");
	ASSERT_EQ(sWriteMP3(file, request), 0u);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());

	// The layout: ID3v2 tag, encoder output, ID3v1 tag, as chosen.
	std::string bytes = sReadFile(file);
	bool tags = testCase.mWriteOptions != 0;
	bool hasID3v2 = tags && testCase.mWriteID3v2;
	bool hasID3v1 = tags && testCase.mWriteID3v1;
	ASSERT_GT(bytes.size(), 128u);
	EXPECT_EQ(bytes.substr(0, 3) == "ID3", hasID3v2);
	if (hasID3v2) {
		EXPECT_EQ(bytes[3], (testCase.mID3v2VersionChoice == 0) ? 2 : 3);
	}
	EXPECT_EQ(bytes.substr(bytes.size() - 128, 3) == "TAG", hasID3v1);

	// ffprobe reads the LAME tag and the tags.
	EXPECT_EQ(sMP3Probe(file, "stream_tags=encoder"), "LAME3.100");
	EXPECT_EQ(sMP3Probe(file, "stream=sample_rate"), std::to_string(UInt32(testCase.mSampleRate)));
	EXPECT_EQ(sMP3Probe(file, "stream=channels"), std::to_string(testCase.mChannels));
	EXPECT_EQ(sMP3Probe(file, "format_tags=title"), tags ? "Written Title" : "");
	EXPECT_EQ(sMP3Probe(file, "format_tags=artist"), tags ? "Orvalis" : "");
	EXPECT_EQ(sMP3Probe(file, "format_tags=album"), tags ? "Round Trips" : "");
	EXPECT_EQ(sMP3Probe(file, "format_tags=date"), tags ? "2023" : "");
	EXPECT_EQ(sMP3Probe(file, "format_tags=track"), testCase.mExpectedTrack);
	EXPECT_EQ(sMP3Probe(file, "format_tags=genre"), tags ? "Jazz" : "");

	// Both decoders give back exactly the frames written: the tag frame tells
	// them the encoder's delay and padding.
	std::vector<SInt16> decoded = sFFmpegDecodedSamples(file);
	EXPECT_EQ(decoded.size(), size_t(testCase.mFrameCount) * testCase.mChannels);
	std::string wave = file + ".wav";
	ASSERT_EQ(sRunTool({"lame", "--quiet", "--decode", file, wave}, ""), 0);
	EXPECT_EQ(sWAVEChunk(sReadFile(wave), sFourCharCode("data")).size(),
	          size_t(testCase.mFrameCount) * testCase.mChannels * 2);

	// We read it back without a warning, with its tags.
	clearLog();
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata fileMetadata;
	CFileX written = sMP3File(file);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(written, info, fileMetadata));
	EXPECT_TRUE(warnings().empty());
	EXPECT_EQ(info.getFileTypeID(), CMP3MediaFile::kFileTypeMP3);
	CAudioTrackMediaInfo& track = *info.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getCodecTypeID(), testCase.mExpectedCodecID);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannelCount(), testCase.mChannels);
	// Its duration is the frames written: the encoder's delay and padding,
	// which it used to count (ffprobe still does), are no audio.
	EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mFrameCount);
	EXPECT_EQ(sMP3UTF8(info.getString(sFourCharCode("TIT2"))), tags ? "Written Title" : "");
	EXPECT_EQ(sMP3UTF8(info.getString(sFourCharCode("TRCK"))), testCase.mExpectedTrack);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP3WrittenFile, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<SWriteCase>& info) { return std::string(info.param.mName); });

TEST_F(CMP3WritingTest, WithoutTagsTheFileIsTheEncoderOutput) {
	CMetadataObject metadata;
	sSetTags(metadata);
	CMP3MediaFileSettings fileSettings;
	fileSettings.mWriteID3v1Tag = false;
	fileSettings.mWriteID3v2Tag = false;
	SMP3WriteRequest request;
	request.mFileSettings = fileSettings.getData();
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	std::string file = path("bare.mp3");
	ASSERT_EQ(sWriteMP3(file, request), 0u);
	EXPECT_EQ(messages(), (std::vector<std::string>{
	                          "MP3 Media File - Creating (L.A.M.E. (Mono, Stereo), 32 bits, 44100 Hz, 2 channels)"}));

	// The same samples through the encoder alone, in the same buffers.
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createEncoder(CMP3MediaFile::kCodecIDLAME));
	SMemoryCodecStream stream;
	codec->setEncodeCallbacks(stream.getEncodeCallbacks());
	CAudioTrackMediaInfo destination(nullptr);
	destination.setChannels(2);
	destination.setSampleRate(44100);
	codec->setEncodingAudioTrackMediaInfo(*codec->getEncodingAudioTrackMediaInfos(destination)[0]);
	std::vector<SInt16> samples = sMP3Tone(request.mFrameCount, 2, 44100);
	CTimeInfo duration(0.0f);
	for (UInt32 frame = 0; frame < request.mFrameCount; frame += 1000) {
		UInt32 frames = std::min<UInt32>(1000, request.mFrameCount - frame);
		CAudioData buffer(CData(samples.data() + size_t(frame) * 2, frames * 4), frames, frames);
		ASSERT_EQ(codec->encode(buffer, duration), 0u);
	}
	ASSERT_EQ(codec->finish(duration), 0u);
	EXPECT_EQ(sReadFile(file), std::string(stream.mBytes.begin(), stream.mBytes.end()));
}

TEST_F(CMP3WritingTest, TagFrameFollowsTheID3v2Tag) {
	CMetadataObject metadata;
	sSetTags(metadata);
	SMP3WriteRequest request;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	std::string file = path("layout.mp3");
	ASSERT_EQ(sWriteMP3(file, request), 0u);
	std::string bytes = sReadFile(file);
	ASSERT_EQ(bytes.substr(0, 3), "ID3");
	size_t tagLength = 10 + ((size_t(UInt8(bytes[6])) << 21) | (size_t(UInt8(bytes[7])) << 14) |
	                         (size_t(UInt8(bytes[8])) << 7) | size_t(UInt8(bytes[9])));
	// The encoder's first frame, rewritten with the tag frame: a frame header
	// right after the tag, "Xing" in it, and LAME's extension.
	ASSERT_GT(bytes.size(), tagLength + 200);
	EXPECT_EQ(UInt8(bytes[tagLength]), 0xFF);
	EXPECT_EQ(UInt8(bytes[tagLength + 1]) & 0xE0, 0xE0);
	std::string firstFrame = bytes.substr(tagLength, 200);
	EXPECT_NE(firstFrame.find("Xing"), std::string::npos);
	EXPECT_NE(firstFrame.find("LAME3.100"), std::string::npos);
	// Nothing else in the file looks like a tag frame.
	EXPECT_EQ(bytes.find("Xing", tagLength + 200), std::string::npos);
}

TEST_F(CMP3WritingTest, FailedAndAbandonedOutputsLeaveNoFile) {
	SMP3WriteRequest request;
	request.mAbandon = true;
	std::string file = path("abandoned.mp3");
	ASSERT_EQ(sWriteMP3(file, request), 0u);
	EXPECT_FALSE(sMP3File(file).exists());

	// A folder that does not exist: the file cannot be created.
	SMP3WriteRequest plain;
	EXPECT_NE(sWriteMP3(path("missing/out.mp3"), plain), 0u);
	EXPECT_FALSE(sMP3File(path("missing/out.mp3")).exists());

	// Settings the encoder refuses: its error comes back and no file stays.
	CLAMEAudioCodecEncodingSettings refused;
	refused.mQuality = 12;
	SMP3WriteRequest bad;
	bad.mCodecSettings = refused.getData();
	std::string badFile = path("refused.mp3");
	{
		SMediaFileLog::shared().clear();
		EXPECT_EQ(sWriteMP3(badFile, bad), sMakeError(sFourCharCode("LAME"), SInt32(1)));
	}
	EXPECT_FALSE(sMP3File(badFile).exists());
}
} // namespace CMP3MediaFileWritingTests
