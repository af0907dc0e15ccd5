/*
 * Tests the Vorbis codec of the Ogg media support with GoogleTest. The areas covered are the
 * stored encoding-settings record, make-legal clamping of the average bit rate, the bit-rate menu,
 * registration of the comment metadata family, stream identification and track information,
 * decoding on the float and integer paths against oggdec's output, and encoding checked with
 * ogginfo and oggdec. Fixture bytes reach CVorbisAudioCodec through SMemoryCodecStream's decode
 * callbacks, and encoded bytes collect in SOggEncodeTarget through the encode callbacks.
 * SCodecLog::shared() is state shared across tests, so tests that expect warnings clear it once
 * they have checked them. Tests on the fixture get sStartOggMediaFiles from SetUp; the plain
 * parameterized suites that need the registry call it themselves.
 */
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CHVMetadataRegistry.h"
#include "CMetadataMap.h"
#include "CVorbisAudioCodec.h"
#include "CVorbisAudioCodecBitRangeMenuItem.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "SOggTestSupport.h"
#include "VorbisCommentMetadata.h"

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CVorbisAudioCodecTests {

namespace {

// This four-char code plays three roles: prepareForDecode returns it for a Vorbis stream, it is
// the domain of the codec's own errors, and it is the key for creating encoding settings from
// CAudioCodecRegistry.
constexpr OSType kVorbisCodecID = sFourCharCode("Vorb");

class CVorbisAudioCodecTest : public SCodecTest {
public:
	// The Ogg media support is started before the base set-up runs, so no test on this fixture has
	// to call sStartOggMediaFiles on its own.
	void SetUp() override {
		sStartOggMediaFiles();
		SCodecTest::SetUp();
	}
};

// A decoder over the fixture's bytes, its track information read without
// comments, and the chosen decoding format (by index of the offer: 0 float,
// 1 8-bit, 2 16-bit big-endian, 3 16-bit little-endian).
struct SOggDecoder {
	// The callbacks are set before getAudioTrackMediaInfo, because reading the track goes through
	// the stream. The info error is stored rather than asserted, so each test decides whether a
	// failure matters. An index outside the offered formats leaves the codec's default decoding
	// format in place.
	SOggDecoder(const std::string& fixture, UInt32 formatIndex) : mStream(sOggFixtureBytes(fixture)) {
		mCodec.setDecodeCallbacks(mStream.getDecodeCallbacks());
		mInfoError = mCodec.getAudioTrackMediaInfo(mTrack, CVorbisAudioCodec::kGetAudioTrackMediaInfoAll);
		TPtrArray<CAudioTrackMediaInfo*> formats = mCodec.getDecodingAudioTrackMediaInfos(mTrack);
		if (formatIndex < formats.getCount())
			mCodec.setDecodingAudioTrackMediaInfo(*formats.getAt(formatIndex));
		// The channel count is taken from the track after it has been read, and the frame-size
		// arithmetic in the tests uses it.
		mChannelCount = mTrack.getChannelCount();
	}

	// Decodes to the end through buffers of the given size; the bytes, the
	// time stamps of the buffers and the error that ended the read.
	std::string decodeAll(UInt32 bufferByteCount, UInt64& lastError, std::vector<UInt64>* times = nullptr) {
		// One buffer is reused for every read; each decode call overwrites its data, used size and
		// time stamp.
		CAudioData buffer(bufferByteCount);
		std::string bytes;
		// The cap of 100000 reads ends the loop even if the codec never returns an error.
		// Otherwise the loop ends only on a nonzero error, such as end of data or a hole.
		for (UInt32 reads = 0; reads < 100000; reads++) {
			lastError = mCodec.decode(buffer, kMediaReadRequestNext);
			// The read that returns an error adds nothing to the bytes or the times.
			if (lastError != 0)
				break;
			if (times != nullptr)
				times->push_back(buffer.getTime().getSampleCount());
			// Only the used bytes are appended, so a short last buffer contributes fewer bytes
			// than its capacity.
			bytes.append(reinterpret_cast<const char*>(buffer.getData()), buffer.getUsedByteCount());
		}
		return bytes;
	}

	// mStream is declared before mCodec, so it is constructed first and destroyed after the codec
	// that holds its callbacks.
	SMemoryCodecStream mStream;
	CVorbisAudioCodec mCodec;
	CAudioTrackMediaInfo mTrack{nullptr};
	UInt64 mInfoError = 0;
	UInt32 mChannelCount = 0;
};

// The bytes are read as native-order 4-byte floats. Trailing bytes that do not make a whole float
// are dropped: 10 bytes give 2 floats.
std::vector<Float32> sFloats(const std::string& bytes) {
	std::vector<Float32> samples(bytes.size() / 4);
	std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
	return samples;
}

// The bytes and their count are handed to sSamples.
std::vector<SInt16> sInt16s(const std::string& bytes) {
	return sSamples(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size());
}

} // namespace

// --- The settings record.

namespace {

// Each case pairs the raw bytes of a stored record with the fields expected once they are read.
struct SSettingsCase {
	const char* mName;
	std::vector<UInt8> mData;
	CVorbisAudioCodecEncodingSettings mExpected;
};

// GoogleTest prints a case by its name alone, so failure messages do not dump the byte vector.
void PrintTo(const SSettingsCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// The expected record starts from the defaults and overwrites exactly the seven fields given.
CVorbisAudioCodecEncodingSettings sSettings(bool minimumEnabled, bool maximumEnabled, UInt32 encodeBasedOn,
                                            UInt32 average, UInt32 minimum, UInt32 maximum, Float32 quality) {
	CVorbisAudioCodecEncodingSettings settings;
	settings.mAverageBitrateMinimumEnabled = minimumEnabled;
	settings.mAverageBitrateMaximumEnabled = maximumEnabled;
	settings.mEncodeBasedOn = encodeBasedOn;
	settings.mAverageBitrate = average;
	settings.mAverageBitrateMinimum = minimum;
	settings.mAverageBitrateMaximum = maximum;
	settings.mQuality = quality;
	return settings;
}

// Several records here are expected to read as the plain defaults: the empty one, the 19-byte
// Version2Short (one byte short of the 20 of Version2), the 11-byte Version1Short (one byte short
// of Version1's 12), and a 20-byte record whose version byte is 3.
const SSettingsCase kSettingsCases[] = {
    {"Empty", {}, CVorbisAudioCodecEncodingSettings()},
    {"Version2",
     {2, 1, 1, 0, 0x00, 0x01, 0x38, 0x80, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x02, 0x71, 0x00, 0x3F, 0x00, 0x00, 0x00},
     sSettings(true, true, 0, 80000, 32000, 160000, 0.5f)},
    // A flag byte counts only when it is 1.
    {"Version2FlagBytes",
     {2, 2, 0, 1, 0x00, 0x01, 0x38, 0x80, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x02, 0x71, 0x00, 0x3E, 0x80, 0x00, 0x00},
     sSettings(false, false, 1, 80000, 32000, 160000, 0.25f)},
    {"Version2Short",
     {2, 1, 1, 0, 0x00, 0x01, 0x38, 0x80, 0x00, 0x00, 0x7D, 0x00, 0x00, 0x02, 0x71, 0x00, 0x3F, 0x00, 0x00},
     CVorbisAudioCodecEncodingSettings()},
    // Version 1 keeps the mode, the average and the quality.
    {"Version1",
     {1, 0, 0, 0, 0x00, 0x00, 0xFA, 0x00, 0x3F, 0x40, 0x00, 0x00},
     sSettings(false, false, 0, 64000, 6000, 250000, 0.75f)},
    {"Version1Short", {1, 0, 0, 0, 0x00, 0x00, 0xFA, 0x00, 0x3F, 0x40, 0x00}, CVorbisAudioCodecEncodingSettings()},
    {"Version3", std::vector<UInt8>(20, 3), CVorbisAudioCodecEncodingSettings()},
    // A stored quality that is not a number reads as the default.
    {"Version2NaNQuality",
     {2, 0, 0, 1, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x17, 0x70, 0x00, 0x03, 0xD0, 0x90, 0x7F, 0xC0, 0x00, 0x00},
     sSettings(false, false, 1, 128000, 6000, 250000, 0.5f)},
};

} // namespace

class CVorbisAudioCodecSettingsTest : public testing::TestWithParam<SSettingsCase> {};

// Each record is read, compared, written back and read again. Malformed inputs must therefore also
// round-trip as the defaults.
TEST_P(CVorbisAudioCodecSettingsTest, ReadsStoredRecords) {
	const SSettingsCase& testCase = GetParam();
	CVorbisAudioCodecEncodingSettings settings(CData(testCase.mData.data(), UInt32(testCase.mData.size())));
	EXPECT_EQ(settings, testCase.mExpected);
	// Written back it is always the 20-byte version 2 form, read back equal.
	CData data = settings.getData();
	// This is an ASSERT, so byte 0 is never indexed on data of the wrong length.
	ASSERT_EQ(data.getLength(), 20u);
	EXPECT_EQ(data.getBytes()[0], 2);
	EXPECT_EQ(CVorbisAudioCodecEncodingSettings(data), settings);
}

// The fourth argument names each instance after mName, for example
// Records/CVorbisAudioCodecSettingsTest.ReadsStoredRecords/Version1.
INSTANTIATE_TEST_SUITE_P(Records, CVorbisAudioCodecSettingsTest, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

// --- Make-legal and the bit-rate menu.

namespace {

// A track's rate and channels and the stored mode and average go in; the mode and average expected
// after makeLegal come out.
struct SMakeLegalCase {
	const char* mName;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mEncodeBasedOn;
	UInt32 mAverageBitrate;
	UInt32 mExpectedEncodeBasedOn;
	UInt32 mExpectedAverageBitrate;
};

void PrintTo(const SMakeLegalCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// The clamped values agree with the menu table further down. For example, MonoAboveMaximumAt8000
// ends at 42000, the last Mono8000 item (42 kbps). NoChannels ends at 22500, the first Mono44100
// item (22.5 kbps), because zero channels count as one. At 96000 Hz, where the menu is empty, the
// mode switches from 0 to 1 and the average stays.
const SMakeLegalCase kMakeLegalCases[] = {
    {"StereoAboveMaximum", 44100.0f, 2, 0, 600000, 0, 500000},
    {"MonoAboveMaximumAt8000", 8000.0f, 1, 0, 128000, 0, 42000},
    {"StereoBelowMinimum", 44100.0f, 2, 0, 20000, 0, 45000},
    {"WithinRangeStays", 22050.0f, 2, 0, 96000, 0, 96000},
    {"NoChannelsClampsToOneChannel", 44100.0f, 0, 0, 10, 0, 22500},
    {"RateOutsideTableUsesQuality", 96000.0f, 2, 0, 128000, 1, 128000},
};

} // namespace

class CVorbisAudioCodecMakeLegalTest : public testing::TestWithParam<SMakeLegalCase> {};

TEST_P(CVorbisAudioCodecMakeLegalTest, PullsTheAverageBitRateIntoTheEncodersRange) {
	// This suite does not derive from the fixture, so it starts the Ogg media support itself
	// before using the registry.
	sStartOggMediaFiles();
	const SMakeLegalCase& testCase = GetParam();
	// The unique_ptr takes the settings object the registry creates, so it is deleted when the
	// test ends.
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kVorbisCodecID));
	ASSERT_NE(settings, nullptr);
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(testCase.mSampleRate);
	track.setChannels(testCase.mChannels);
	track.setBitDepth(16);
	CVorbisAudioCodecEncodingSettings stored;
	stored.mEncodeBasedOn = testCase.mEncodeBasedOn;
	stored.mAverageBitrate = testCase.mAverageBitrate;
	// Settings reach makeLegal only as the track's serialized codec-settings record, and the
	// result is read back the same way.
	track.setCodecSettings(stored.getData());
	settings->makeLegal(track);
	CVorbisAudioCodecEncodingSettings result(track.getCodecSettings());
	EXPECT_EQ(result.mEncodeBasedOn, testCase.mExpectedEncodeBasedOn);
	EXPECT_EQ(result.mAverageBitrate, testCase.mExpectedAverageBitrate);
	// Neither the bit depth nor the rate is touched.
	EXPECT_EQ(track.getBitDepth(), 16);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
}

INSTANTIATE_TEST_SUITE_P(Tracks, CVorbisAudioCodecMakeLegalTest, testing::ValuesIn(kMakeLegalCases),
                         [](const testing::TestParamInfo<SMakeLegalCase>& info) { return info.param.mName; });

// With a sample rate of 0 and no stored record, makeLegal writes no record, so the codec settings
// stay zero-length.
TEST_F(CVorbisAudioCodecTest, MakeLegalLeavesTheSourceRateAlone) {
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kVorbisCodecID));
	ASSERT_NE(settings, nullptr);
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(0.0f);
	settings->makeLegal(track);
	EXPECT_EQ(track.getCodecSettings().getLength(), 0u);
}

namespace {

// Each case gives the first and last labels of the menu for a rate and channel count, and how many
// items it has.
struct SMenuCase {
	const char* mName;
	Float32 mSampleRate;
	UInt16 mChannels;
	const char* mFirstLabel;
	const char* mLastLabel;
	UInt32 mCount;
};

void PrintTo(const SMenuCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// At rate 0 the full range from 6 to 250 kbps is offered. Mono8000 gives 12 items from 6 to 42
// kbps. With 0 channels at 32000 Hz, 23 items run from 20 to 190 kbps. 96000 Hz gives an empty
// menu.
const SMenuCase kMenuCases[] = {
    {"SourceRate", 0.0f, 2, "6 kbps", "250 kbps", 32},
    {"Stereo22050", 22050.0f, 2, "30 kbps", "180 kbps", 19},
    {"Mono8000", 8000.0f, 1, "6 kbps", "42 kbps", 12},
    {"Mono44100", 44100.0f, 1, "22.5 kbps", "250 kbps", 26},
    {"NoChannels32000", 32000.0f, 0, "20 kbps", "190 kbps", 23},
    {"Rate96000", 96000.0f, 2, nullptr, nullptr, 0},
};

} // namespace

class CVorbisAudioCodecMenuTest : public testing::TestWithParam<SMenuCase> {};

TEST_P(CVorbisAudioCodecMenuTest, OffersTheBitRatesOfTheRatesRange) {
	const SMenuCase& testCase = GetParam();
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(testCase.mSampleRate);
	track.setChannels(testCase.mChannels);
	// The menu comes from a static member and depends only on the track's rate and channels; no
	// codec instance is needed.
	TPtrArray<const CVorbisAudioCodecBitRangeMenuItem*> items = CVorbisAudioCodec::getVorbisBitRangeMenuItems(track);
	ASSERT_EQ(items.getCount(), testCase.mCount);
	// An empty menu returns here, before item 0 is read.
	if (testCase.mCount == 0)
		return;
	EXPECT_EQ(sOggUTF8(items.getAt(0)->getLabel()), testCase.mFirstLabel);
	EXPECT_EQ(sOggUTF8(items.getAt(items.getCount() - 1)->getLabel()), testCase.mLastLabel);
	// Bit rates must rise strictly from item to item, which also rules out duplicates.
	for (UInt32 index = 1; index < items.getCount(); index++)
		EXPECT_LT(items.getAt(index - 1)->getBitRate(), items.getAt(index)->getBitRate());
}

INSTANTIATE_TEST_SUITE_P(Tracks, CVorbisAudioCodecMenuTest, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<SMenuCase>& info) { return info.param.mName; });

// The registry's Vorbis settings offer 12 rates from 8000 to 192000 and a single bit depth. That
// depth reads as 32 with the text "n/a", because the encoder only takes float input. The channel
// maps are 1 and 2.
TEST_F(CVorbisAudioCodecTest, EncodingSettingsOfferFloatInputMonoStereoAndTheListedRates) {
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kVorbisCodecID));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(sOggUTF8(settings->getName()), "Vorbis");
	EXPECT_TRUE(settings->mSupportsUnchangedSampleRate);
	EXPECT_FALSE(settings->mSupportsOtherSampleRate);
	EXPECT_FALSE(settings->mSupportsPullUpPullDownSampleRates);
	EXPECT_TRUE(settings->mSupportsSampleRatesAbove64k);
	EXPECT_FALSE(settings->mSupportsUnchangedBits);
	EXPECT_TRUE(settings->mSupportsUnchangedChannels);
	ASSERT_EQ(settings->getSampleRateCount(), 12u);
	EXPECT_EQ(settings->getSampleRateAtIndex(0), 8000.0f);
	EXPECT_EQ(settings->getSampleRateAtIndex(11), 192000.0f);
	ASSERT_EQ(settings->getBitsCount(), 1u);
	CString bitsText;
	EXPECT_EQ(settings->getBitsAtIndex(0, &bitsText), 32);
	EXPECT_EQ(sOggUTF8(bitsText), "n/a");
	ASSERT_EQ(settings->getChannelMapCount(), 2u);
	EXPECT_EQ(settings->getChannelMapAtIndex(0), 1);
	EXPECT_EQ(settings->getChannelMapAtIndex(1), 2);
}

// --- The comment family.

TEST_F(CVorbisAudioCodecTest, RegistersTheCommentFamilyWithTheCodec) {
	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();
	// Tag families are searched by ID. If the ID occurred twice, the last match would win, but the
	// checks below compare against that one pointer.
	CMetadataFamilyArray families = registry->getFamilies(kMetadataFamilyKindTag, 0);
	const SMetadataFamily* family = nullptr;
	for (const SMetadataFamily* candidate : families)
		if (candidate->mFamilyID == kVorbisCommentMetadataFamilyID)
			family = candidate;
	ASSERT_NE(family, nullptr);
	EXPECT_EQ(sOggUTF8(family->mName), "Vorbis Comment");

	CMetadataItemArray items =
	    registry->getItemsOfFamily(kVorbisCommentMetadataFamilyID, 0, kMetadataItemNameKindPlain);
	// The family lists 18 items under their plain names.
	ASSERT_EQ(items.getCount(), 18u);
	// Every field in the comment table must be registered, belong to this family, carry editable
	// string flags with the "Strn" data type, and have the table's plain name.
	for (const SVorbisCommentField& field : getVorbisCommentFields()) {
		const CMetadataItem* item = registry->getItem(field.mItemID);
		ASSERT_NE(item, nullptr) << field.mFieldName;
		EXPECT_EQ(registry->getFamilyOfItem(field.mItemID), family);
		EXPECT_EQ(item->getFlags(), UInt32(kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable));
		EXPECT_EQ(item->getDataTypeID(), sFourCharCode("Strn"));
		EXPECT_EQ(sOggUTF8(item->getName(kMetadataItemNameKindPlain)), field.mName);
	}
	// The qualified name appends the family name in parentheses to the plain name.
	EXPECT_EQ(sOggUTF8(registry->getItem(sFourCharCode("VoTr"))->getName(kMetadataItemNameKindQualified)),
	          "Track Number (Vorbis Comment)");
	EXPECT_EQ(sOggUTF8(getVorbisCommentMetadataItemName(sFourCharCode("VoIS"), false)), "ISRC");
	// An item ID outside the comment table gives an empty name instead of failing.
	EXPECT_EQ(getVorbisCommentMetadataItemName(sFourCharCode("FLTi"), true).getLength(), 0u);
}

// --- Identification and track information.

namespace {

// Each case gives a fixture, whether the codec should claim it, and the rate, channels and frame
// count expected from the track.
struct SStreamCase {
	const char* mName;
	const char* mFixture;
	bool mIsVorbis;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mSampleCount;
};

void PrintTo(const SStreamCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// The chained cases show how links are joined. ChainedSameFormat's two links give 22050 frames,
// one second at 22050 Hz. ChainedRateChange reports only the first link's 11025 frames. Ogg FLAC,
// non-Ogg data and damaged files are all refused.
const SStreamCase kStreamCases[] = {
    {"OggencStereo", "oggenc-q2-stereo.ogg", true, 44100.0f, 2, 13230},
    {"OggencManagedMono", "oggenc-managed-mono.ogg", true, 22050.0f, 1, 6615},
    {"OggencMono8000", "oggenc-q0-mono8k.ogg", true, 8000.0f, 1, 1600},
    {"FFmpegMono", "ffmpeg-mono.ogg", true, 22050.0f, 1, 6615},
    // Two links of one format read as one stream.
    {"ChainedSameFormat", "chained-same-format.ogg", true, 22050.0f, 1, 22050},
    // Only the first link counts when the second changes the format.
    {"ChainedRateChange", "chained-rate-change.ogg", true, 22050.0f, 1, 11025},
    {"OggFLAC", "flac-ogg-stereo.oga", false, 0, 0, 0},
    {"NotOgg", "not-ogg.ogg", false, 0, 0, 0},
    {"OnlyCapture", "damaged-only-capture.ogg", false, 0, 0, 0},
    {"CutInHeaders", "damaged-cut-in-headers.ogg", false, 0, 0, 0},
    {"OggSAndNoise", "damaged-oggs-noise.ogg", false, 0, 0, 0},
};

} // namespace

// Mixing the fixture in keeps its SetUp for every parameterized instance.
class CVorbisAudioCodecStreamTest : public CVorbisAudioCodecTest, public testing::WithParamInterface<SStreamCase> {};

TEST_P(CVorbisAudioCodecStreamTest, IdentifiesAndDescribesTheStream) {
	const SStreamCase& testCase = GetParam();
	SMemoryCodecStream stream(sOggFixtureBytes(testCase.mFixture));
	CVorbisAudioCodec codec;
	codec.setDecodeCallbacks(stream.getDecodeCallbacks());
	// prepareForDecode answers with the Vorbis ID for a stream it accepts and with 0 for anything
	// else.
	EXPECT_EQ(codec.prepareForDecode(), testCase.mIsVorbis ? kVorbisCodecID : 0);

	CAudioTrackMediaInfo track(nullptr);
	UInt64 error = codec.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoAll);
	if (!testCase.mIsVorbis) {
		// A refused stream's error carries the Vorbis ID as its domain. It is printed in hex when
		// the check fails.
		EXPECT_EQ(sGetErrorDomain(error), kVorbisCodecID) << std::hex << error;
		return;
	}
	ASSERT_EQ(error, 0u);
	// Decoded tracks always report 32 bits, the float depth, whatever format the decoder later
	// delivers.
	EXPECT_EQ(track.getBitDepth(), 32);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannels(), testCase.mChannels);
	EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mSampleCount);
	EXPECT_GT(track.getBitRate(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CVorbisAudioCodecStreamTest, testing::ValuesIn(kStreamCases),
                         [](const testing::TestParamInfo<SStreamCase>& info) { return info.param.mName; });

TEST_F(CVorbisAudioCodecTest, ReadsCommentsOfOggencAndFFmpegFiles) {
	struct SCommentCase {
		const char* mFixture;
		std::map<OSType, std::string> mExpected;
	};
	// Fields missing from a case's map must be missing from the metadata as well, so each map is
	// the complete set of comments expected.
	const SCommentCase cases[] = {
	    {"oggenc-q2-stereo.ogg",
	     {{sFourCharCode("VoTi"), "Tone Title"},
	      {sFourCharCode("VoAr"), "Tone Artist"},
	      {sFourCharCode("VoAl"), "Tone Album"},
	      {sFourCharCode("VoDa"), "2024-05-06"},
	      {sFourCharCode("VoGe"), "Ambient"},
	      {sFourCharCode("VoTr"), "7"},
	      {sFourCharCode("VoCo"), "First tone"},
	      {sFourCharCode("VoCp"), "(c) Nobody"}}},
	    // ffmpeg writes its field names in lower case, and its own encoder.
	    {"ffmpeg-mono.ogg",
	     {{sFourCharCode("VoTi"), "FFmpeg Title"},
	      {sFourCharCode("VoAr"), "FFmpeg Artist"},
	      {sFourCharCode("VoAl"), "FFmpeg Album"},
	      {sFourCharCode("VoGe"), "Test"},
	      {sFourCharCode("VoEn"), "Lavc libvorbis"}}},
	};
	for (const SCommentCase& testCase : cases) {
		SCOPED_TRACE(testCase.mFixture);
		SMemoryCodecStream stream(sOggFixtureBytes(testCase.mFixture));
		CVorbisAudioCodec codec;
		codec.setDecodeCallbacks(stream.getDecodeCallbacks());
		CAudioTrackMediaInfo track(nullptr);
		CMetadataMap metadata;
		// The comments flag fills only the metadata map passed in. The track itself is not checked
		// in this test.
		ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoComments, &metadata),
		          0u);
		// Every field of the table is checked both ways: the value must match where expected, and
		// be absent otherwise.
		for (const SVorbisCommentField& field : getVorbisCommentFields()) {
			auto expected = testCase.mExpected.find(field.mItemID);
			if (expected == testCase.mExpected.end())
				EXPECT_FALSE(metadata.hasValue(field.mItemID)) << field.mFieldName;
			else
				EXPECT_EQ(sOggUTF8(metadata.getString(field.mItemID)), expected->second) << field.mFieldName;
		}
		// Neither file holds a field outside the table, so nothing may have been logged.
		EXPECT_EQ(SCodecLog::shared().mMessages, std::vector<std::string>());
	}
}

TEST_F(CVorbisAudioCodecTest, CommentsSplitAtTheFirstEqualsSign) {
	SMemoryCodecStream stream(sOggFixtureBytes("comments-edge.ogg"));
	CVorbisAudioCodec codec;
	codec.setDecodeCallbacks(stream.getDecodeCallbacks());
	CAudioTrackMediaInfo track(nullptr);
	CMetadataMap metadata;
	ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoComments, &metadata), 0u);
	// A value may hold "=" itself; it used to be split at every "=" and the
	// comment dropped.
	EXPECT_EQ(sOggUTF8(metadata.getString(sFourCharCode("VoTi"))), "a=b");
	// Field names match in any letter case.
	EXPECT_EQ(sOggUTF8(metadata.getString(sFourCharCode("VoAr"))), "lower case field");
	EXPECT_EQ(sOggUTF8(metadata.getString(sFourCharCode("VoIS"))), "US-ABC-12-34567");
	// An empty value and a comment without "=" say nothing.
	EXPECT_FALSE(metadata.hasValue(sFourCharCode("VoGe")));
	// A field the table does not know is not stored. It is logged once, with its name and value,
	// in exactly this form.
	EXPECT_EQ(SCodecLog::shared().mMessages,
	          (std::vector<std::string>{"Vorbis Audio Codec - Unknown metadata: \"FOO\": \"bar\""}));
}

// --- Decoding.

// The integer paths give exactly what oggdec gives, both byte orders and 8
// bits, for every fixture and through buffers of odd sizes.
namespace {

// Each case gives a fixture, the index of the decoding format to pick, the depth and byte order to
// request from oggdec, and the buffer size.
struct SBitExactCase {
	const char* mName;
	const char* mFixture;
	UInt32 mFormatIndex;
	UInt32 mBitDepth;
	bool mBigEndian;
	UInt32 mBufferByteCount;
};

void PrintTo(const SBitExactCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// Format indexes 3, 2 and 1 select 16-bit little-endian, 16-bit big-endian and 8-bit output. The
// 1001-byte buffer holds 250 whole stereo 16-bit frames with one byte left over, and the 333-byte
// buffer holds 166 mono 16-bit frames with one byte left over.
const SBitExactCase kBitExactCases[] = {
    {"OggencStereo16LE", "oggenc-q2-stereo.ogg", 3, 16, false, 4096},
    {"OggencStereo16BE", "oggenc-q2-stereo.ogg", 2, 16, true, 4096},
    {"OggencStereo8", "oggenc-q2-stereo.ogg", 1, 8, false, 4096},
    {"OggencStereo16LEOddBuffer", "oggenc-q2-stereo.ogg", 3, 16, false, 1001},
    {"OggencManagedMono16LE", "oggenc-managed-mono.ogg", 3, 16, false, 8192},
    {"OggencMono8000_16LE", "oggenc-q0-mono8k.ogg", 3, 16, false, 333},
    {"FFmpegMono16LE", "ffmpeg-mono.ogg", 3, 16, false, 4096},
    {"ChainedSameFormat16LE", "chained-same-format.ogg", 3, 16, false, 4096},
};

} // namespace

class CVorbisAudioCodecBitExactTest : public CVorbisAudioCodecTest,
                                      public testing::WithParamInterface<SBitExactCase> {};

TEST_P(CVorbisAudioCodecBitExactTest, IntegerPathDecodesAsOggdecDoes) {
	const SBitExactCase& testCase = GetParam();
	SOggDecoder decoder(testCase.mFixture, testCase.mFormatIndex);
	ASSERT_EQ(decoder.mInfoError, 0u);
	UInt64 lastError = 0;
	std::vector<UInt64> times;
	std::string ours = decoder.decodeAll(testCase.mBufferByteCount, lastError, &times);
	EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
	// The reference bytes come from sOggdecBytes for the same fixture path, depth and byte order.
	std::string expected = sOggdecBytes(sOggFixturePath(testCase.mFixture), testCase.mBitDepth, testCase.mBigEndian);
	// The reference is asserted non-empty so that two empty strings can never pass the comparison.
	ASSERT_FALSE(expected.empty());
	EXPECT_EQ(ours.size(), expected.size());
	// Comparing with == inside EXPECT_TRUE keeps a failure from printing both byte strings in
	// full.
	EXPECT_TRUE(ours == expected) << "decoded bytes differ from oggdec's";
	// Each buffer is stamped with the sample position of its first frame.
	UInt32 frameBytes = (testCase.mBitDepth / 8) * decoder.mChannelCount;
	UInt64 expectedTime = 0;
	// Every buffer but the last must hold as many whole frames as fit. With 1001 bytes and 4-byte
	// frames that is 250, so the stamps run 0, 250, 500 and so on.
	UInt32 framesPerBuffer = testCase.mBufferByteCount / frameBytes;
	for (UInt64 time : times) {
		EXPECT_EQ(time, expectedTime);
		expectedTime += framesPerBuffer;
	}
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CVorbisAudioCodecBitExactTest, testing::ValuesIn(kBitExactCases),
                         [](const testing::TestParamInfo<SBitExactCase>& info) { return info.param.mName; });

TEST_F(CVorbisAudioCodecTest, FloatPathMatchesTheIntegerPath) {
	SOggDecoder floats("oggenc-q2-stereo.ogg", 0);
	SOggDecoder integers("oggenc-q2-stereo.ogg", 3);
	UInt64 lastError = 0;
	// The float decoder reads 4000 bytes at a time (500 stereo frames) and the integer one 4096
	// (1024 frames). The samples must therefore not depend on the buffer size.
	std::vector<Float32> floatSamples = sFloats(floats.decodeAll(4000, lastError));
	EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
	std::vector<SInt16> intSamples = sInt16s(integers.decodeAll(4096, lastError));
	ASSERT_EQ(floatSamples.size(), intSamples.size());
	// 13230 stereo frames give 26460 samples on each path.
	ASSERT_EQ(floatSamples.size(), 13230u * 2);
	// ov_read rounds the same floats to 16 bits.
	for (size_t index = 0; index < floatSamples.size(); index++)
		ASSERT_NEAR(floatSamples[index] * 32768.0f, Float32(intSamples[index]), 0.51f) << "sample " << index;
}

TEST_F(CVorbisAudioCodecTest, ReadsFromARequestedPosition) {
	SOggDecoder decoder("oggenc-q2-stereo.ogg", 3);
	std::string expected = sOggdecBytes(sOggFixturePath("oggenc-q2-stereo.ogg"), 16, false);
	// The positions move backwards as well as forwards. 13229 is the last of the 13230 frames.
	for (UInt64 frame : {UInt64(5000), UInt64(0), UInt64(13229), UInt64(777)}) {
		SCOPED_TRACE(frame);
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, 44100.0f);
		// 400 bytes hold 100 stereo 16-bit frames.
		CAudioData buffer(400);
		ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}),
		          0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), frame);
		std::string got(reinterpret_cast<const char*>(buffer.getData()), buffer.getUsedByteCount());
		// Frames are 4 bytes, so position 5000 is compared from byte 20000 of the reference.
		EXPECT_EQ(got, expected.substr(frame * 4, got.size()));
		EXPECT_EQ(buffer.getFrameCount(), got.size() / 4);
		// And on from there.
		ASSERT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext),
		          frame == 13229 ? CAudioCodec::kEndOfDataError : 0u);
	}
	// Past the end of the stream.
	CTimeInfo position(CTimeInfo::kFormatSamples, 20000, 44100.0f);
	CAudioData buffer(400);
	EXPECT_EQ(sGetErrorDomain(
	              decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position})),
	          kVorbisCodecID);
}

// A 3-byte buffer is smaller than one stereo frame on either path (8 bytes for float, 4 for
// 16-bit). The read succeeds but delivers no bytes.
TEST_F(CVorbisAudioCodecTest, ABufferSmallerThanAFrameGetsNothing) {
	for (UInt32 formatIndex : {0u, 3u}) {
		SOggDecoder decoder("oggenc-q2-stereo.ogg", formatIndex);
		CAudioData buffer(3);
		EXPECT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), 0u);
		EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	}
}

TEST_F(CVorbisAudioCodecTest, ChainedLinkThatChangesTheFormatEndsTheStream) {
	// The second link has fewer channels than the first (stereo, then mono):
	// the float path used to copy two channels out of the mono link's one
	// (reading past libvorbis's channel array), and the integer path counted
	// the mono bytes as stereo frames. Both paths, and both orders of links.
	struct SChainCase {
		const char* mFixture;
		UInt32 mFormatIndex;
		UInt64 mFirstLinkFrames;
	};
	// Both fixtures are run on both paths: index 0 is float and 3 is 16-bit little-endian.
	for (const SChainCase& testCase :
	     {SChainCase{"chained-channels-drop.ogg", 0, 13230}, SChainCase{"chained-channels-drop.ogg", 3, 13230},
	      SChainCase{"chained-rate-change.ogg", 0, 11025}, SChainCase{"chained-rate-change.ogg", 3, 11025}}) {
		SCOPED_TRACE(testCase.mFixture + std::to_string(testCase.mFormatIndex));
		SOggDecoder decoder(testCase.mFixture, testCase.mFormatIndex);
		ASSERT_EQ(decoder.mInfoError, 0u);
		// The track's duration covers only the first link.
		EXPECT_EQ(decoder.mTrack.getDuration().getSampleCount(), testCase.mFirstLinkFrames);
		UInt64 lastError = 0;
		std::string bytes = decoder.decodeAll(4096, lastError);
		EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
		// Float samples take 4 bytes and 16-bit samples 2.
		UInt32 bytesPerSample = (testCase.mFormatIndex == 0) ? 4 : 2;
		// Output stops after the first link. For example, 11025 mono frames at 2 bytes give 22050
		// bytes.
		EXPECT_EQ(bytes.size(), testCase.mFirstLinkFrames * decoder.mChannelCount * bytesPerSample);
		// Once per codec.
		ASSERT_EQ(SCodecLog::shared().mWarnings.size(), 1u);
		EXPECT_NE(SCodecLog::shared().mWarnings[0].find("link 1 changes the stream's sample rate or channels"),
		          std::string::npos);
		// Clearing the log lets the next case's warning count start from zero.
		SCodecLog::shared().clear();
	}
}

TEST_F(CVorbisAudioCodecTest, FloatPathLogsAHoleAndReadsOn) {
	SOggDecoder floats("damaged-bad-page.ogg", 0);
	UInt64 lastError = 0;
	std::vector<UInt64> times;
	std::string bytes = floats.decodeAll(4096, lastError, &times);
	EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
	ASSERT_EQ(SCodecLog::shared().mWarnings.size(), 1u);
	// 2048 is the sample count reached when the damaged page is met.
	EXPECT_NE(SCodecLog::shared().mWarnings[0].find("Found a hole at sample 2048"), std::string::npos);
	// Clearing the log here leaves it empty for the integer decoder below.
	SCodecLog::shared().clear();
	// The positions count the samples delivered, so each buffer starts where
	// the one before ended, the lost page's samples not counted.
	UInt64 delivered = bytes.size() / 4;
	EXPECT_LT(delivered, floats.mTrack.getDuration().getSampleCount());
	UInt64 expectedTime = 0;
	for (UInt64 time : times) {
		EXPECT_EQ(time, expectedTime);
		expectedTime += 1024;
	}
	// The number of buffers is the delivered count rounded up to whole buffers: 5000 frames would
	// take 5.
	EXPECT_EQ(times.size(), (delivered + 1023) / 1024);

	// The integer path stops at the hole.
	SOggDecoder integers("damaged-bad-page.ogg", 3);
	integers.decodeAll(4096, lastError);
	// Unlike the float path, the integer path ends on kHoleError rather than reading past the gap.
	EXPECT_EQ(lastError, CVorbisAudioCodec::kHoleError);
}

TEST_F(CVorbisAudioCodecTest, TruncatedStreamDecodesWhatItHolds) {
	SOggDecoder decoder("damaged-cut-in-audio.ogg", 3);
	ASSERT_EQ(decoder.mInfoError, 0u);
	UInt64 lastError = 0;
	std::string bytes = decoder.decodeAll(4096, lastError);
	EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
	// What was decoded of the cut file must equal oggdec's output for it, byte for byte.
	EXPECT_EQ(bytes, sOggdecBytes(sOggFixturePath("damaged-cut-in-audio.ogg"), 16, false));
}

TEST_F(CVorbisAudioCodecTest, CallbackErrorsAreReturnedUnchanged) {
	// The test makes up its own error in the "FILE" domain, so it can check the codec passes it
	// through unchanged.
	constexpr UInt64 kReadError = sMakeError(sFourCharCode("FILE"), SInt32(6));
	// While opening.
	{
		// The helper only supplies the stream here. The read error is set before a fresh codec
		// takes the callbacks, so that codec's first read fails.
		SOggDecoder decoder("oggenc-q2-stereo.ogg", 3);
		CVorbisAudioCodec codec;
		decoder.mStream.mReadError = kReadError;
		codec.setDecodeCallbacks(decoder.mStream.getDecodeCallbacks());
		CAudioTrackMediaInfo track(nullptr);
		EXPECT_EQ(codec.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoAll), kReadError);
		CAudioData buffer(4096);
		// A decode on a codec that could not open returns the same callback error, not an error of
		// its own.
		EXPECT_EQ(codec.decode(buffer, kMediaReadRequestNext), kReadError);
	}
	// While decoding.
	{
		// Short reads, so that decoding goes on reading.
		SOggDecoder decoder("chained-same-format.ogg", 3);
		// Reads are capped at 100 bytes, so decoding keeps pulling data and meets the error set
		// after the first buffer within the 100 decodes below.
		decoder.mStream.mMaxReadByteCount = 100;
		CAudioData buffer(1024);
		ASSERT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), 0u);
		decoder.mStream.mReadError = kReadError;
		UInt64 error = 0;
		// The loop stops at the first nonzero result, which must be the callback's error.
		for (int reads = 0; (reads < 100) && (error == 0); reads++)
			error = decoder.mCodec.decode(buffer, kMediaReadRequestNext);
		EXPECT_EQ(error, kReadError);
	}
}

TEST_F(CVorbisAudioCodecTest, FormatOfOtherChannelsIsRefused) {
	SOggDecoder decoder("oggenc-q2-stereo.ogg", 3);
	CAudioTrackMediaInfo mono(nullptr);
	mono.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	mono.setBitDepth(16);
	mono.setChannels(1);
	// This format asks for 1 channel from a 2-channel stream. The codec refuses it only at decode,
	// with kParamError and no bytes.
	decoder.mCodec.setDecodingAudioTrackMediaInfo(mono);
	CAudioData buffer(4096);
	EXPECT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), kParamError);
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
}

// --- Encoding.

namespace {

// An encoder over a memory target for a float format of the rate and
// channels, with the settings record.
struct SOggEncoder {
	// The callbacks come first, then the one offered format (float PCM) is chosen, and then the
	// settings record is set. mDuration starts at sample 0 at the track's rate.
	SOggEncoder(Float32 sampleRate, UInt16 channels, const CVorbisAudioCodecEncodingSettings& settings) {
		CAudioTrackMediaInfo destination(nullptr);
		destination.setSampleRate(sampleRate);
		destination.setChannels(channels);
		mCodec.setEncodeCallbacks(mTarget.getEncodeCallbacks());
		TPtrArray<CAudioTrackMediaInfo*> formats = mCodec.getEncodingAudioTrackMediaInfos(destination);
		EXPECT_EQ(formats.getCount(), 1u);
		EXPECT_EQ(formats.getAt(0)->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
		mCodec.setEncodingAudioTrackMediaInfo(*formats.getAt(0));
		mCodec.setCodecSettings(settings.getData());
		mDuration = CTimeInfo(CTimeInfo::kFormatSamples, 0, sampleRate);
		mChannelCount = channels;
	}

	// The frame count is the sample count divided by the channels, and the buffer's capacity and
	// used size are both the sample count times 4 bytes.
	UInt64 encode(const std::vector<Float32>& samples) {
		UInt32 frameCount = UInt32(samples.size() / mChannelCount);
		CAudioData buffer(const_cast<Float32*>(samples.data()), UInt32(samples.size() * 4), UInt32(samples.size() * 4),
		                  frameCount, frameCount);
		// mDuration is handed to every encode call and to finish. After 10000 and 5000 frames it
		// reads 15000.
		return mCodec.encode(buffer, mDuration);
	}

	// The encoded stream as a file in the test's folder.
	std::string writeFile(const std::string& name) {
		// The file goes in a fresh test folder, so the external tools read only this run's output.
		std::string path = sFreshTestFolder() + "/" + name;
		sWriteFile(path, mTarget.getBytes());
		return path;
	}

	SOggEncodeTarget mTarget;
	CVorbisAudioCodec mCodec;
	CTimeInfo mDuration{0.0f};
	UInt32 mChannelCount = 0;
};

} // namespace

TEST_F(CVorbisAudioCodecTest, EncodedStreamPassesOgginfoWithTheCommentsSet) {
	SOggEncoder encoder(44100.0f, 2, CVorbisAudioCodecEncodingSettings());
	// The value set for the encoder item is replaced. The file instead carries sOggEncoderText(),
	// as the read-back checks.
	encoder.mTarget.mMetadata = {{sFourCharCode("VoTi"), "Our Title"},
	                             {sFourCharCode("VoAr"), "Caf\xC3\xA9 Artist"},
	                             {sFourCharCode("VoTr"), "3"},
	                             // The encoder field is always this program's.
	                             {kVorbisCommentEncoderItemID, "someone else"}};
	ASSERT_EQ(encoder.encode(sOggToneFrames(10000, 2, 44100.0f)), 0u);
	// The second block starts its tone at frame 10000, so the two blocks join into one continuous
	// tone of 15000 frames.
	ASSERT_EQ(encoder.encode(sOggToneFrames(5000, 2, 44100.0f, 10000)), 0u);
	ASSERT_EQ(encoder.mCodec.finish(encoder.mDuration), 0u);
	EXPECT_EQ(encoder.mDuration.getSampleCount(), 15000u);
	// Every item but the encoder is asked for, in table order.
	std::vector<OSType> expectedAsked;
	for (const SVorbisCommentField& field : getVorbisCommentFields())
		if (field.mItemID != kVorbisCommentEncoderItemID)
			expectedAsked.push_back(field.mItemID);
	// The target logs each item the codec asks it for. The encoder item is never asked for,
	// because its value is fixed.
	EXPECT_EQ(encoder.mTarget.mAskedItems, expectedAsked);

	std::string path = encoder.writeFile("tone.ogg");
	SOggInfoReport report = sOggInfo(path);
	EXPECT_TRUE(report.isClean()) << report.mText;
	// The comments expected in the file are the encoder first, then the three set values. The
	// unset items do not appear.
	EXPECT_EQ(sVorbisComments(path),
	          (std::vector<std::string>{"ENCODER=" + sOggEncoderText(), "ARTIST=Caf\xC3\xA9 Artist", "TITLE=Our Title",
	                                    "TRACKNUMBER=3"}));
	// oggdec gets every frame back, and close to the tone.
	std::vector<SInt16> decoded = sInt16s(sOggdecBytes(path, 16, false));
	// oggdec must give back all 15000 stereo frames, which is 30000 samples.
	ASSERT_EQ(decoded.size(), 15000u * 2);
	std::vector<Float32> tone = sOggToneFrames(15000, 2, 44100.0f);
	double errorSum = 0;
	for (size_t index = 0; index < decoded.size(); index++)
		errorSum += std::pow(decoded[index] / 32768.0 - tone[index], 2);
	// The root-mean-square error against the tone must stay below 0.01 of full scale.
	EXPECT_LT(std::sqrt(errorSum / decoded.size()), 0.01);

	// And we read it back with the comments.
	SMemoryCodecStream stream(std::vector<UInt8>(encoder.mTarget.mBytes));
	CVorbisAudioCodec decoder;
	decoder.setDecodeCallbacks(stream.getDecodeCallbacks());
	CAudioTrackMediaInfo track(nullptr);
	CMetadataMap metadata;
	ASSERT_EQ(decoder.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoAll, &metadata), 0u);
	EXPECT_EQ(track.getDuration().getSampleCount(), 15000u);
	EXPECT_EQ(track.getChannels(), 2);
	EXPECT_EQ(sOggUTF8(metadata.getString(sFourCharCode("VoTi"))), "Our Title");
	EXPECT_EQ(sOggUTF8(metadata.getString(kVorbisCommentEncoderItemID)), sOggEncoderText());
}

TEST_F(CVorbisAudioCodecTest, ManagedModeSetsTheBitRatesOfTheStream) {
	CVorbisAudioCodecEncodingSettings settings;
	settings.mEncodeBasedOn = CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate;
	settings.mAverageBitrate = 64000;
	settings.mAverageBitrateMinimum = 48000;
	settings.mAverageBitrateMaximum = 96000;
	settings.mAverageBitrateMinimumEnabled = true;
	settings.mAverageBitrateMaximumEnabled = true;
	SOggEncoder encoder(22050.0f, 1, settings);
	ASSERT_EQ(encoder.encode(sOggToneFrames(8000, 1, 22050.0f)), 0u);
	ASSERT_EQ(encoder.mCodec.finish(encoder.mDuration), 0u);
	std::string path = encoder.writeFile("managed.ogg");
	SOggInfoReport report = sOggInfo(path);
	EXPECT_TRUE(report.isClean()) << report.mText;
	// ogginfo must report the three managed rates (64, 96 and 48 kb/s) exactly as they were set.
	EXPECT_NE(report.mText.find("Nominal bitrate: 64.000000 kb/s"), std::string::npos) << report.mText;
	EXPECT_NE(report.mText.find("Upper bitrate: 96.000000 kb/s"), std::string::npos) << report.mText;
	EXPECT_NE(report.mText.find("Lower bitrate: 48.000000 kb/s"), std::string::npos) << report.mText;
}

TEST_F(CVorbisAudioCodecTest, FinishingBeforeAnyAudioGivesAValidStream) {
	// With no buffer encoded the encoder was never set up, and finishing
	// wrote nothing at all: an empty, unreadable file.
	SOggEncoder encoder(44100.0f, 2, CVorbisAudioCodecEncodingSettings());
	ASSERT_EQ(encoder.mCodec.finish(encoder.mDuration), 0u);
	EXPECT_EQ(encoder.mDuration.getSampleCount(), 0u);
	std::string path = encoder.writeFile("empty.ogg");
	// ogginfo reads the headers and the end of the stream; it only objects
	// to the granule position 0 of the last page, as it does for oggenc's
	// own streams without audio.
	SOggInfoReport report = sOggInfo(path);
	EXPECT_NE(report.mText.find("Vorbis headers parsed for stream 1"), std::string::npos) << report.mText;
	EXPECT_NE(report.mText.find("Logical stream 1 ended"), std::string::npos) << report.mText;
	EXPECT_EQ(report.mText.find("WARNING"), std::string::npos) << report.mText;
	EXPECT_EQ(report.mText.find("ERROR"), std::string::npos) << report.mText;
	// oggdec finds headers but no audio, so it returns no bytes.
	EXPECT_TRUE(sOggdecBytes(path, 16, false).empty());

	SMemoryCodecStream stream(std::vector<UInt8>(encoder.mTarget.mBytes));
	CVorbisAudioCodec decoder;
	decoder.setDecodeCallbacks(stream.getDecodeCallbacks());
	EXPECT_EQ(decoder.prepareForDecode(), kVorbisCodecID);
	CAudioTrackMediaInfo track(nullptr);
	ASSERT_EQ(decoder.getAudioTrackMediaInfo(track, CVorbisAudioCodec::kGetAudioTrackMediaInfoAll), 0u);
	EXPECT_EQ(track.getDuration().getSampleCount(), 0u);
	// A stream without audio reports a bit rate of 0.
	EXPECT_EQ(track.getBitRate(), 0u);
	// A second finish changes nothing.
	size_t size = encoder.mTarget.mBytes.size();
	EXPECT_EQ(encoder.mCodec.finish(encoder.mDuration), 0u);
	// The second finish writes no further bytes.
	EXPECT_EQ(encoder.mTarget.mBytes.size(), size);
}

TEST_F(CVorbisAudioCodecTest, EmptyBufferDoesNotEndTheStream) {
	// A buffer of no frames used to tell libvorbis that 0 frames were
	// written, which marks the end of the stream: what came after was lost.
	SOggEncoder encoder(22050.0f, 1, CVorbisAudioCodecEncodingSettings());
	ASSERT_EQ(encoder.encode(sOggToneFrames(3000, 1, 22050.0f)), 0u);
	ASSERT_EQ(encoder.encode({}), 0u);
	ASSERT_EQ(encoder.encode(sOggToneFrames(4000, 1, 22050.0f, 3000)), 0u);
	ASSERT_EQ(encoder.mCodec.finish(encoder.mDuration), 0u);
	// 3000 + 0 + 4000 frames give 7000 in all, and oggdec must return all of them: 14000 bytes at
	// 16-bit mono.
	EXPECT_EQ(encoder.mDuration.getSampleCount(), 7000u);
	std::string path = encoder.writeFile("gap.ogg");
	EXPECT_TRUE(sOggInfo(path).isClean());
	EXPECT_EQ(sOggdecBytes(path, 16, false).size(), 7000u * 2);
}

TEST_F(CVorbisAudioCodecTest, EncoderErrorsStopEncodingAndAreKept) {
	// A write error of the callbacks.
	{
		constexpr UInt64 kWriteError = sMakeError(sFourCharCode("FILE"), SInt32(7));
		SOggEncoder encoder(44100.0f, 2, CVorbisAudioCodecEncodingSettings());
		encoder.mTarget.mWriteError = kWriteError;
		EXPECT_EQ(encoder.encode(sOggToneFrames(1000, 2, 44100.0f)), kWriteError);
		// Writes are counted after the first failure. The later encode and finish must return the
		// same error without writing again.
		size_t writes = encoder.mTarget.mWrites.size();
		EXPECT_EQ(encoder.encode(sOggToneFrames(1000, 2, 44100.0f)), kWriteError);
		EXPECT_EQ(encoder.mCodec.finish(encoder.mDuration), kWriteError);
		EXPECT_EQ(encoder.mTarget.mWrites.size(), writes);
	}
	// Set-ups libvorbisenc refuses: no channels (OV_EINVAL), a managed rate
	// outside its tables (OV_EIMPL).
	{
		// This case never calls encode, so the set-up with zero channels is reached by finish
		// alone, which reports it and writes nothing.
		SOggEncoder encoder(44100.0f, 0, CVorbisAudioCodecEncodingSettings());
		EXPECT_EQ(encoder.mCodec.finish(encoder.mDuration), CVorbisAudioCodec::makeError(-131));
		EXPECT_TRUE(encoder.mTarget.mBytes.empty());
	}
	{
		CVorbisAudioCodecEncodingSettings settings;
		settings.mEncodeBasedOn = CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate;
		// Managed mode is asked for at 96000 Hz. That is the rate where the menu is empty and
		// where makeLegal switches to quality mode.
		SOggEncoder encoder(96000.0f, 2, settings);
		EXPECT_EQ(encoder.encode(sOggToneFrames(1000, 2, 96000.0f)), CVorbisAudioCodec::makeError(-130));
		// Kept for the calls after.
		EXPECT_EQ(encoder.encode(sOggToneFrames(1000, 2, 96000.0f)), CVorbisAudioCodec::makeError(-130));
		EXPECT_EQ(encoder.mCodec.finish(encoder.mDuration), CVorbisAudioCodec::makeError(-130));
		EXPECT_TRUE(encoder.mTarget.mBytes.empty());
	}
}
} // namespace CVorbisAudioCodecTests
