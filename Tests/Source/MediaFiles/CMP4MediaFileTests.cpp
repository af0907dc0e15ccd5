// The MPEG-4 reader: files ffmpeg writes (AAC, 5.1, Apple Lossless of 16 and
// 24 bits, the movie atom first or last) identify as ffprobe describes them
// and decode as ffmpeg decodes them; the sample tables, sample entries and
// codec boxes are read as the format lays them out; damaged files are
// turned down or read as far as they hold, without reading outside them.
#include "CAudioCodec.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMediaFileMetadata.h"
#include "SMP4TestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMP4MediaFileTests {

namespace {

class CMP4ReadingTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartMP4MediaFiles(); }
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}
	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// Writes the test file and reads it with the parser, filling the
	// information and the track list; the parser's result.
	UInt64 read(const SMP4TestFile& testFile, CFileMediaInfo& info, std::vector<SMP4TrackData>& tracks) {
		std::string file = path("test.m4a");
		sWriteFile(file, testFile.make());
		CFileX fileX = sMP4File(file);
		UInt64 error = sReadMP4Atoms(fileX, &info, &tracks);
		(void)fileX.close();
		return error;
	}

	std::string mFolder;
};

struct SFixtureCase {
	const char* mName;
	const char* mFile;
	OSType mCodecID;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt8 mBitDepth;
	// ffmpeg's raw format for comparing decoded samples exactly (lossless),
	// or null to compare AAC within a tolerance.
	const char* mLosslessFormat;
	const char* mTitle;
};

const SFixtureCase kFixtureCases[] = {
    {"AACMono", "aac-mono.m4a", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0001, 16, nullptr, "Tiny Title"},
    // Packets larger than the standard's 768 bytes a channel, as libavcodec
    // writes them at high rates; they used to be refused as damage.
    {"AACMonoPacketsPastTheStandardsBuffer", "aac-mono-256k-tone-then-noise.m4a",
     CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0001, 16, nullptr, ""},
    {"AACStereoMovieFirst", "aac-stereo-faststart.m4a", CMP4MediaFile::kCodecIDAACLowComplexity, 48000, 0x0002, 16,
     nullptr, ""},
    {"AAC5_1", "aac-5.1.m4a", CMP4MediaFile::kCodecIDAACLowComplexity, 48000, 0x0406, 16, nullptr, ""},
    {"AppleLossless16Bit", "alac-16.m4a", CMP4MediaFile::kCodecIDAppleLossless, 44100, 2, 16, "s16le", ""},
    {"AppleLossless24Bit", "alac-24.m4a", CMP4MediaFile::kCodecIDAppleLossless, 48000, 1, 24, "s32le", ""},
    {"AACWithCoverAndTags", "tags.m4a", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0001, 16, nullptr,
     "All Tags"},
    // The chunk offsets as 'co64'.
    {"AAC64BitOffsets", "co64.m4a", CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0001, 16, nullptr, "Tiny Title"},
};

void PrintTo(const SFixtureCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4Fixture : public CMP4ReadingTest, public testing::WithParamInterface<SFixtureCase> {};

} // namespace

TEST_P(CMP4Fixture, IdentifiesAsFFprobeDescribesIt) {
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	const SFixtureCase& testCase = GetParam();
	std::string file = sMP4FixturePath(testCase.mFile);
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(fileX, info, metadata));
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
	EXPECT_FALSE(fileX.isOpen());
	EXPECT_EQ(info.getFileTypeID(), CMP4MediaFile::kFileType);
	ASSERT_EQ(info.getAudioTrackMediaInfoCount(), 1u);
	CAudioTrackMediaInfo& track = *info.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getCodecTypeID(), testCase.mCodecID);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannels(), testCase.mChannels);
	EXPECT_EQ(track.getBitDepth(), testCase.mBitDepth);
	EXPECT_EQ(std::to_string(UInt32(track.getSampleRate(false))), sMP4Probe(file, "stream=sample_rate"));
	EXPECT_EQ(std::to_string(track.getChannelCount()), sMP4Probe(file, "stream=channels"));
	// The duration is what the sample tables count, every packet included.
	EXPECT_EQ(track.getDuration().getSampleCount(), sMP4ProbedPacketFrames(file));
	EXPECT_GT(track.getBitRate(), 0u);
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4TitleItemID)), testCase.mTitle);
}

TEST_P(CMP4Fixture, DecodesAsFFmpegDoes) {
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	const SFixtureCase& testCase = GetParam();
	std::string file = sMP4FixturePath(testCase.mFile);
	std::vector<Float32> decoded;
	ASSERT_EQ(sMP4Decode(file, decoded), 0u);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());

	if (testCase.mLosslessFormat != nullptr) {
		// Apple Lossless: exactly ffmpeg's integers.
		bool is16Bit = std::string(testCase.mLosslessFormat) == "s16le";
		std::string bytes = sMP4FFmpegDecoded(file, testCase.mLosslessFormat, false);
		size_t width = is16Bit ? 2 : 4;
		ASSERT_EQ(decoded.size(), bytes.size() / width);
		for (size_t i = 0; i < decoded.size(); i++) {
			SInt32 expected = 0;
			if (is16Bit) {
				SInt16 value;
				std::memcpy(&value, bytes.data() + 2 * i, 2);
				expected = value;
			} else
				std::memcpy(&expected, bytes.data() + 4 * i, 4);
			Float64 scale = is16Bit ? 32768.0 : 2147483648.0;
			ASSERT_EQ(std::lround(Float64(decoded[i]) * scale), expected) << "sample " << i;
		}
		return;
	}
	// AAC: every packet, as ffmpeg decodes them when it ignores the edit
	// list (which this reader does not apply). The converter hands channels
	// out in this program's order, libavcodec in its own: each of ours must
	// match one of ffmpeg's.
	std::string bytes = sMP4FFmpegDecoded(file, "f32le", true);
	ASSERT_EQ(decoded.size(), bytes.size() / 4);
	std::vector<Float32> expected(decoded.size());
	std::memcpy(expected.data(), bytes.data(), bytes.size());
	UInt32 channelCount = CAudioTrackMediaInfo::getChannelCount(testCase.mChannels);
	std::vector<bool> matched(channelCount, false);
	for (UInt32 channel = 0; channel < channelCount; channel++) {
		SCOPED_TRACE(channel);
		Float32 peak = 0.0f;
		for (size_t i = channel; i < decoded.size(); i += channelCount)
			peak = std::max(peak, std::fabs(decoded[i]));
		EXPECT_GT(peak, 0.05f);
		bool found = false;
		for (UInt32 other = 0; (other < channelCount) && !found; other++) {
			Float32 largestDifference = 0.0f;
			for (size_t i = 0; i + channelCount <= decoded.size(); i += channelCount)
				largestDifference = std::max(largestDifference, std::fabs(decoded[i + channel] - expected[i + other]));
			if (!matched[other] && (largestDifference < 1.0e-4f))
				found = matched[other] = true;
		}
		EXPECT_TRUE(found);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4Fixture, testing::ValuesIn(kFixtureCases),
                         [](const testing::TestParamInfo<SFixtureCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(CMP4ReadingTest, DecodesFromPositions) {
	std::string file = sMP4FixturePath("alac-16.m4a");
	std::vector<Float32> all;
	ASSERT_EQ(sMP4Decode(file, all), 0u);

	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(fileX, info, metadata));
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(fileX, info));
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	CAudioTrackMediaInfo format(nullptr);
	format = *mediaFile->getDecodingAudioTrackMediaInfos(0).getAt(0);
	mediaFile->setDecodingAudioTrackMediaInfo(0, format);
	// The second packet of 4096 frames: its samples are those decoded in
	// order.
	CTimeInfo position(CTimeInfo::kFormatSamples, 4096, 44100);
	CAudioData buffer(16384);
	ASSERT_EQ(mediaFile->readAudioData(0, buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}),
	          0u);
	ASSERT_GT(buffer.getUsedByteCount(), 0u);
	const Float32* samples = reinterpret_cast<const Float32*>(buffer.getData());
	for (UInt32 i = 0; i < buffer.getUsedByteCount() / 4; i++)
		ASSERT_EQ(samples[i], all[4096 * 2 + i]) << "sample " << i;
}

TEST_F(CMP4ReadingTest, ReadsEveryTagFFmpegWrites) {
	std::string file = sMP4FixturePath("tags.m4a");
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(fileX, info, metadata));
	struct SExpected {
		OSType mItemID;
		const char* mText;
	};
	// ffmpeg writes the composer as ©wrt, and the season as a number, which
	// the family does not read (and logs).
	const SExpected kExpected[] = {
	    {kMP4TitleItemID, "All Tags"},
	    {kMP4ArtistItemID, "The Artist"},
	    {kMP4AlbumItemID, "The Album"},
	    {kMP4AlbumArtistItemID, "Album Artist"},
	    {kMP4WriterItemID, "The Writer"},
	    {kMP4YearItemID, "2021"},
	    {kMP4GenreItemID, "Jazz"},
	    {kMP4TrackItemID, "3 of 12"},
	    {kMP4DiscItemID, "1 of 2"},
	    {kMP4CommentItemID, "A comment"},
	    {kMP4CopyrightItemID, "(c) Orvalis"},
	    {kMP4DescriptionItemID, "A description"},
	    {kMP4GroupingItemID, "Group"},
	    {kMP4LyricsItemID, "La la"},
	    {kMP4CompilationItemID, "Yes"},
	    {kMP4GaplessPlaybackItemID, "Yes"},
	    {kMP4TVShowNameItemID, "The Show"},
	    {kMP4TVNetworkNameItemID, "The Network"},
	    {kMP4TVEpisodeNumberItemID, "E1"},
	    {kMP4KeywordItemID, "tone"},
	    {kMP4TVSeasonItemID, ""},
	};
	for (const SExpected& expected : kExpected) {
		SCOPED_TRACE(sMP4UTF8(CString(expected.mItemID, true, CString::kOSType)));
		EXPECT_EQ(sMP4UTF8(info.getString(expected.mItemID)), expected.mText);
	}
	// ffmpeg writes no encoder item into bit-exact files.
	EXPECT_FALSE(info.hasValue(kMP4EncoderItemID));
	EXPECT_EQ(messages(), (std::vector<std::string>{
	                          "MP4 Media File - Don't know what to do with metadata 'tvsn' with flags 21 and size 4"}));
}

TEST_F(CMP4ReadingTest, CoverArtIsAReferenceToThePictureInTheFile) {
	struct SCase {
		const char* mFile;
		OSType mImageType;
		const char* mSignature;
	};
	const SCase kCases[] = {
	    {"tags.m4a", CImageX::kFormatPNG, "\x89PNG"},
	    {"cover-jpeg.m4a", CImageX::kFormatJPEG, "\xFF\xD8\xFF"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFile);
		std::string file = sMP4FixturePath(testCase.mFile);
		CFileMediaInfo info(nullptr);
		CMediaFileMetadata metadata;
		CFileX fileX = sMP4File(file);
		ASSERT_TRUE(CMediaFileRegistry::canIDFile(fileX, info, metadata));
		EXPECT_FALSE(info.hasValue(kMP4CoverArtItemID));
		ASSERT_TRUE(info.hasValue(CMP4CoverArtMetadataItem::kCoverArtReferenceItemID));
		CDictionaryX reference = info.getDictionary(CMP4CoverArtMetadataItem::kCoverArtReferenceItemID);
		EXPECT_EQ(reference.getUInt32(CMP4CoverArtMetadataItem::mImageTypeKey), testCase.mImageType);
		std::string bytes = sReadFile(file);
		UInt64 start = reference.getUInt64(CMP4CoverArtMetadataItem::mStartKey);
		UInt32 count = reference.getUInt32(CMP4CoverArtMetadataItem::mCountKey);
		ASSERT_LE(start + count, bytes.size());
		std::string picture = bytes.substr(start, count);
		EXPECT_EQ(picture.rfind(testCase.mSignature, 0), 0u);
		// ffprobe finds the same picture as the attached picture stream.
		EXPECT_EQ(sMP4Probe(file, "packet=size", "v:0"), std::to_string(count));
		// The item shows the type without reading the picture.
		EXPECT_EQ(sMP4UTF8(CMP4CoverArtMetadataItem().getValueString(info, false)),
		          (testCase.mImageType == CImageX::kFormatPNG) ? "PNG: View/Edit by clicking icon"
		                                                       : "JPEG: View/Edit by clicking icon");
	}
}

namespace {

struct SDamagedCase {
	const char* mName;
	const char* mFile;
	bool mIdentified;
	// Decoding ends normally with samples (else it only has to end).
	bool mDecodes;
	bool mWarns;
	const char* mMessage;
};

const SDamagedCase kDamagedCases[] = {
    // The first atom must be 'ftyp'.
    {"FreeBeforeFileType", "free-first.m4a", false, false, false, nullptr},
    {"NoMovieAtom", "no-moov.m4a", false, false, false, nullptr},
    {"EsdsSmallerThanItsHeader", "esds-size-8.m4a", false, false, false,
     "MP4 Media File - esdsAtomHeader->mSize: 8, sizeof(SMP4esdsAtomHeader: 12"},
    // The sizes end before the counted packets: the packets with a size are
    // read.
    {"TimeToSampleLongerThanSizes", "stts-longer-than-stsz.m4a", true, true, true, nullptr},
    // Four billion packets declared in a few bytes: the table holds what the
    // file can hold, and decoding ends.
    {"AbsurdCounts", "absurd-counts.m4a", true, false, true, nullptr},
    // Once divided by the zero time scale.
    {"ZeroTimeScale", "zero-time-scale.m4a", true, true, true, nullptr},
    {"PacketsCutOff", "truncated-mdat.m4a", true, true, true, nullptr},
};

void PrintTo(const SDamagedCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4DamagedFile : public CMP4ReadingTest, public testing::WithParamInterface<SDamagedCase> {};

} // namespace

TEST_P(CMP4DamagedFile, IsTurnedDownOrReadAsFarAsItHolds) {
	const SDamagedCase& testCase = GetParam();
	std::string file = sMP4FixturePath(testCase.mFile);
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	EXPECT_EQ(CMP4MediaFile::identify(fileX, info, metadata), testCase.mIdentified);
	EXPECT_TRUE(errors().empty());
	if (testCase.mMessage != nullptr) {
		EXPECT_EQ(messages(), std::vector<std::string>{testCase.mMessage});
	}
	if (!testCase.mIdentified) {
		EXPECT_TRUE(warnings().empty());
		return;
	}
	std::vector<Float32> decoded;
	UInt64 error = sMP4Decode(file, decoded, 1000);
	if (testCase.mDecodes) {
		EXPECT_EQ(error, 0u);
		EXPECT_GT(decoded.size(), 0u);
	}
	EXPECT_EQ(!warnings().empty(), testCase.mWarns);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4DamagedFile, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<SDamagedCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(CMP4ReadingTest, TablesShorterThanTheirCountsAreCutToTheData) {
	// 'stts' counts six packets, 'stsz' has sizes for four.
	std::vector<SMP4TrackData> tracks;
	CFileMediaInfo info(nullptr);
	SMP4TestFile testFile;
	SMP4TestTrack track = sMP4TestAACTrack(std::string("\x12\x10", 2), 4);
	track.mTimeToSample = {{6, 1024}};
	testFile.mTracks = {track};
	ASSERT_EQ(read(testFile, info, tracks), 0u);
	ASSERT_EQ(tracks.size(), 1u);
	EXPECT_EQ(tracks[0].mPacketLocations.getCount(), 4u);
	EXPECT_EQ(info.getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount(), 6u * 1024u);
	ASSERT_EQ(warnings().size(), 1u);

	// Chunk offsets past the end of the file: no packet there is kept.
	clearLog();
	tracks.clear();
	CFileMediaInfo info2(nullptr);
	track.mTimeToSample = {{4, 1024}};
	track.mChunkOffsets = {1000000};
	testFile.mTracks = {track};
	ASSERT_EQ(read(testFile, info2, tracks), 0u);
	EXPECT_EQ(tracks[0].mPacketLocations.getCount(), 0u);
	EXPECT_EQ(warnings().size(), 1u);
}

namespace {

// A packet table's rows: frames, bytes, offset from the packets' start.
struct SPacket {
	UInt32 mFrames;
	UInt32 mBytes;
	UInt64 mOffset;
};

struct SPacketTableCase {
	const char* mName;
	std::vector<SMP4TestTimeToSample> mTimeToSample;
	std::vector<SMP4TestSampleToChunk> mSampleToChunk;
	UInt32 mFixedSampleSize;
	UInt32 mFixedSampleCount;
	std::vector<UInt32> mSampleSizes;
	std::vector<UInt64> mChunkOffsets;
	bool m64Bit;
	std::vector<SPacket> mExpected;
};

const SPacketTableCase kPacketTableCases[] = {
    {"FixedSampleSize", {{3, 1024}}, {{1, 3}}, 6, 3, {}, {0}, false, {{1024, 6, 0}, {1024, 6, 6}, {1024, 6, 12}}},
    // Chunks 1 and 2 hold two packets each, chunks 3 and 4 one each.
    {"SamplesPerChunkChange",
     {{6, 1024}},
     {{1, 2}, {3, 1}},
     0,
     0,
     {5, 6, 7, 8, 9, 10},
     {0, 100, 200, 300},
     false,
     {{1024, 5, 0}, {1024, 6, 5}, {1024, 7, 100}, {1024, 8, 107}, {1024, 9, 200}, {1024, 10, 300}}},
    {"SixtyFourBitOffsets",
     {{2, 4096}},
     {{1, 1}},
     0,
     0,
     {20, 30},
     {50, 1000},
     true,
     {{4096, 20, 50}, {4096, 30, 1000}}},
    // Packets past the last chunk keep its offset.
    {"MorePacketsThanChunks",
     {{3, 1024}},
     {{1, 1}},
     0,
     0,
     {4, 4, 4},
     {10},
     false,
     {{1024, 4, 10}, {1024, 4, 10}, {1024, 4, 10}}},
    // Durations per packet follow the entries.
    {"TwoDurations", {{1, 1024}, {1, 512}}, {{1, 2}}, 0, 0, {3, 4}, {0}, false, {{1024, 3, 0}, {512, 4, 3}}},
};

void PrintTo(const SPacketTableCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4PacketTable : public CMP4ReadingTest, public testing::WithParamInterface<SPacketTableCase> {};

} // namespace

TEST_P(CMP4PacketTable, PlacesEveryPacket) {
	const SPacketTableCase& testCase = GetParam();
	SMP4TestTrack track = sMP4TestAACTrack(std::string("\x12\x10", 2));
	track.mTimeToSample = testCase.mTimeToSample;
	track.mSampleToChunk = testCase.mSampleToChunk;
	track.mFixedSampleSize = testCase.mFixedSampleSize;
	track.mFixedSampleCount = testCase.mFixedSampleCount;
	track.mSampleSizes = testCase.mSampleSizes;
	track.mChunkOffsets.clear();
	for (UInt64 offset : testCase.mChunkOffsets)
		track.mChunkOffsets.push_back(kMP4TestMediaDataStart + offset);
	track.mChunkOffsets64Bit = testCase.m64Bit;
	SMP4TestFile testFile;
	testFile.mTracks = {track};
	CFileMediaInfo info(nullptr);
	std::vector<SMP4TrackData> tracks;
	ASSERT_EQ(read(testFile, info, tracks), 0u);
	EXPECT_TRUE(warnings().empty());
	ASSERT_EQ(tracks.size(), 1u);
	const TNArray<SAudioPacketLocationInfo>& locations = tracks[0].mPacketLocations;
	ASSERT_EQ(locations.getCount(), testCase.mExpected.size());
	for (UInt32 i = 0; i < locations.getCount(); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(locations[i].mFrameCount, testCase.mExpected[i].mFrames);
		EXPECT_EQ(locations[i].mByteCount, testCase.mExpected[i].mBytes);
		EXPECT_EQ(locations[i].mByteOffset, kMP4TestMediaDataStart + testCase.mExpected[i].mOffset);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4PacketTable, testing::ValuesIn(kPacketTableCases),
                         [](const testing::TestParamInfo<SPacketTableCase>& info) {
	                         return std::string(info.param.mName);
                         });

namespace {

struct SSampleEntryCase {
	const char* mName;
	std::string mSampleDescription;
	// 0: no track.
	OSType mCodecID;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt8 mBitDepth;
	UInt32 mBitRate;
};

const SSampleEntryCase kSampleEntryCases[] = {
    // AudioSpecificConfig 12 10: Low Complexity, index 4 (44100 Hz), two
    // channels.
    {"AACStereo44100", sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(std::string("\x12\x10", 2))),
     CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0002, 16, 64000},
    // 11 90: index 3 (48000 Hz), two channels; the entry's rate is not used.
    {"AACStereo48000", sMP4SampleDescription("mp4a", 2, 16, 8000, sMP4ESDSBox(std::string("\x11\x90", 2))),
     CMP4MediaFile::kCodecIDAACLowComplexity, 48000, 0x0002, 16, 64000},
    // Object type 23: Low Delay.
    {"AACLowDelay", sMP4SampleDescription("mp4a", 1, 16, 48000, sMP4ESDSBox(std::string("\xB9\x88", 2))),
     CMP4MediaFile::kCodecIDAACLowDelay, 48000, 0x0001, 16, 64000},
    // Channel configuration 0: the entry's count.
    {"AACChannelsFromEntry", sMP4SampleDescription("mp4a", 3, 16, 44100, sMP4ESDSBox(std::string("\x12\x00", 2))),
     CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 3, 16, 64000},
    {"AACSurround", sMP4SampleDescription("mp4a", 6, 16, 48000, sMP4ESDSBox(std::string("\x11\xB0", 2))),
     CMP4MediaFile::kCodecIDAACLowComplexity, 48000, 0x0406, 16, 64000},
    // Without an average bit rate the maximum is taken.
    {"AACMaximumBitRate", sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(std::string("\x12\x10", 2), 0)),
     CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0002, 16, 1000},
    // Object type 5 (SBR) and frequency index 13 are not taken.
    {"AACHighEfficiency", sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(std::string("\x2A\x10", 2))), 0, 0, 0,
     0, 0},
    {"AACFrequencyIndex13", sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(std::string("\x16\x90", 2))), 0, 0,
     0, 0, 0},
    // An esds box claiming more than the entry holds is read as far as it
    // goes.
    {"AACOversizeEsds",
     sMP4SampleDescription("mp4a", 2, 16, 44100, sMP4ESDSBox(std::string("\x12\x10", 2), 64000, 100000)),
     CMP4MediaFile::kCodecIDAACLowComplexity, 44100, 0x0002, 16, 64000},
    {"AppleLossless24Bit96000",
     sMP4SampleDescription("alac", 2, 24, 44100,
                           sMP4Atom("alac", sMP4BE(0, 4) + sMP4AppleLosslessConfiguration(24, 2, 96000))),
     CMP4MediaFile::kCodecIDAppleLossless, 96000, 2, 24, 0},
    // An 'alac' entry whose box is of another type.
    {"AppleLosslessWrongBox",
     sMP4SampleDescription("alac", 2, 16, 44100,
                           sMP4Atom("xxxx", sMP4BE(0, 4) + sMP4AppleLosslessConfiguration(16, 2, 44100))),
     0, 0, 0, 0, 0},
    {"UnknownFormat", sMP4SampleDescription("ima4", 2, 16, 44100, std::string(36, '\0')), 0, 0, 0, 0, 0},
    // Shorter than the fixed part of an entry.
    {"ShortEntry", sMP4BE(0, 4) + sMP4BE(1, 4) + sMP4BE(30, 4) + "mp4a" + std::string(20, '\0'), 0, 0, 0, 0, 0},
};

void PrintTo(const SSampleEntryCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4SampleEntry : public CMP4ReadingTest, public testing::WithParamInterface<SSampleEntryCase> {};

} // namespace

TEST_P(CMP4SampleEntry, GivesTheTrackFormat) {
	const SSampleEntryCase& testCase = GetParam();
	SMP4TestTrack track = sMP4TestAACTrack("");
	track.mSampleDescription = testCase.mSampleDescription;
	SMP4TestFile testFile;
	testFile.mTracks = {track};
	CFileMediaInfo info(nullptr);
	std::vector<SMP4TrackData> tracks;
	UInt64 error = read(testFile, info, tracks);
	if (testCase.mCodecID == 0) {
		EXPECT_EQ(error, CMediaFile::kUnknownMediaFileTypeError);
		EXPECT_EQ(info.getAudioTrackMediaInfoCount(), 0u);
		EXPECT_TRUE(tracks.empty());
		return;
	}
	ASSERT_EQ(error, 0u);
	ASSERT_EQ(info.getAudioTrackMediaInfoCount(), 1u);
	ASSERT_EQ(tracks.size(), 1u);
	CAudioTrackMediaInfo& audioTrack = *info.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(audioTrack.getCodecTypeID(), testCase.mCodecID);
	EXPECT_EQ(audioTrack.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(audioTrack.getChannels(), testCase.mChannels);
	EXPECT_EQ(audioTrack.getBitDepth(), testCase.mBitDepth);
	if (testCase.mCodecID != CMP4MediaFile::kCodecIDAppleLossless) {
		EXPECT_EQ(audioTrack.getBitRate(), testCase.mBitRate);
		// The cookie: the ES descriptor and what follows it in the box.
		CData cookie = tracks[0].mMagicCookie;
		ASSERT_GT(cookie.getLength(), 0u);
		EXPECT_EQ(cookie.getBytes()[0], 3);
	} else {
		// 'frma' naming "alac", the 36-byte box, the terminator.
		CData cookie = tracks[0].mMagicCookie;
		ASSERT_EQ(cookie.getLength(), 12u + 36u + 8u);
		std::string bytes(reinterpret_cast<const char*>(cookie.getBytes()), cookie.getLength());
		EXPECT_EQ(bytes.substr(0, 12), sMP4BE(12, 4) + "frmaalac");
		EXPECT_EQ(bytes.substr(12, 8), sMP4BE(36, 4) + "alac");
		EXPECT_EQ(bytes.substr(48), sMP4BE(8, 4) + sMP4BE(0, 4));
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4SampleEntry, testing::ValuesIn(kSampleEntryCases),
                         [](const testing::TestParamInfo<SSampleEntryCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(CMP4ReadingTest, DurationFallsBackToTrackAndMovieTimes) {
	struct SCase {
		const char* mName;
		UInt8 mMovieHeaderVersion;
		UInt32 mTimeScale;
		UInt64 mMovieDuration;
		UInt32 mTrackDuration;
		Float32 mSeconds;
	};
	// Without packets in 'stts' the track header's duration counts, else the
	// movie's.
	const SCase kCases[] = {
	    {"TrackHeader", 0, 1000, 9000, 2500, 2.5f},
	    {"MovieHeader", 0, 1000, 9000, 0, 9.0f},
	    {"MovieHeaderVersion1", 1, 48000, 480000, 0, 10.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		SMP4TestTrack track = sMP4TestAACTrack(std::string("\x12\x10", 2));
		track.mTimeToSample.clear();
		track.mTrackHeaderDuration = testCase.mTrackDuration;
		SMP4TestFile testFile;
		testFile.mMovieHeaderVersion = testCase.mMovieHeaderVersion;
		testFile.mTimeScale = testCase.mTimeScale;
		testFile.mMovieDuration = testCase.mMovieDuration;
		testFile.mTracks = {track};
		CFileMediaInfo info(nullptr);
		std::vector<SMP4TrackData> tracks;
		ASSERT_EQ(read(testFile, info, tracks), 0u);
		CTimeInfo& duration = info.getAudioTrackMediaInfoAtIndex(0)->getDuration();
		EXPECT_FLOAT_EQ(duration.getSecondCount(), testCase.mSeconds);
		EXPECT_EQ(duration.getSampleRate(), 44100.0f);
	}
}

TEST_F(CMP4ReadingTest, TrackBeforeTheMovieHeaderDividesByNothing) {
	SMP4TestTrack track = sMP4TestAACTrack(std::string("\x12\x10", 2));
	track.mTimeToSample.clear();
	track.mTrackHeaderDuration = 1000;
	SMP4TestFile testFile;
	testFile.mMovieHeaderFirst = false;
	testFile.mMovieDuration = 44100;
	testFile.mTracks = {track};
	CFileMediaInfo info(nullptr);
	std::vector<SMP4TrackData> tracks;
	ASSERT_EQ(read(testFile, info, tracks), 0u);
	// Neither the movie's time scale nor its duration is known yet: the
	// track's duration once came from a division by 0.
	EXPECT_EQ(info.getAudioTrackMediaInfoAtIndex(0)->getDuration().getSecondCount(), 0.0f);
	EXPECT_EQ(warnings().size(), 1u);
}

TEST_F(CMP4ReadingTest, OnlySoundTracksWithTablesAreTaken) {
	SMP4TestTrack sound = sMP4TestAACTrack(std::string("\x12\x10", 2), 2);
	SMP4TestTrack video = sound;
	video.mHandler = "vide";
	SMP4TestTrack noHeader = sound;
	noHeader.mHasTrackHeader = false;
	// A second sound track at 48000 Hz whose packets follow the first's.
	SMP4TestTrack second = sMP4TestAACTrack(std::string("\x11\x90", 2), 3);
	second.mChunkOffsets = {kMP4TestMediaDataStart + 100};
	SMP4TestFile testFile;
	testFile.mTracks = {video, sound, noHeader, second};
	CFileMediaInfo info(nullptr);
	std::vector<SMP4TrackData> tracks;
	ASSERT_EQ(read(testFile, info, tracks), 0u);
	ASSERT_EQ(info.getAudioTrackMediaInfoCount(), 2u);
	EXPECT_EQ(info.getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 44100.0f);
	EXPECT_EQ(info.getAudioTrackMediaInfoAtIndex(1)->getSampleRate(false), 48000.0f);
	// Each track keeps its own packets and cookie; they used to run together
	// in one table and one cookie, so that the second track's decoder read
	// the first track's packets.
	ASSERT_EQ(tracks.size(), 2u);
	EXPECT_EQ(tracks[0].mPacketLocations.getCount(), 2u);
	ASSERT_EQ(tracks[1].mPacketLocations.getCount(), 3u);
	EXPECT_EQ(tracks[0].mPacketLocations[0].mByteOffset, kMP4TestMediaDataStart);
	EXPECT_EQ(tracks[1].mPacketLocations[0].mByteOffset, kMP4TestMediaDataStart + 100);
	EXPECT_FALSE(tracks[0].mMagicCookie == tracks[1].mMagicCookie);
}
} // namespace CMP4MediaFileTests
