// Audio track information: defaults and special values, the flags, codec
// settings as a metadata value, the dictionary form with its overview, the
// channel-layout table and the texts, level texts, sample-rate resolution and
// the comparison of uncompressed formats.
#include "CAudioTrackMediaInfo.h"

#include "CAudioData.h"
#include "CAudioWaveformOverview.h"
#include "CFileMediaInfo.h"
#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioTrackMediaInfoTests {

namespace {

// Item id under which the codec settings are kept among the track's metadata values.
constexpr OSType kCodecSettingsItemID = sFourCharCode("Cdec");

// The fixture comes from SMetadataTest, which supplies the warnings() checked in several tests.
class CAudioTrackMediaInfoTest : public SMetadataTest {};

// A track with every field away from its default.
void sFillTrack(CAudioTrackMediaInfo& track) {
	// Sets every field away from its default. 0x0106 is the 5.1 word, and 960000 samples at 96000
	// Hz make a 10-second duration.
	track.setCodecTypeID(sFourCharCode("NONE"));
	track.setSampleRate(96000.0f);
	track.setBitDepth(24);
	track.setChannels(0x0106);
	track.setPeakValue(0.75f);
	track.setRMSValue(0.25f);
	track.setDataIsBigEndian(true);
	track.setDataIsInterleaved(false);
	track.setDataIsOffsetBinary(true);
	track.setCodecSettings(CData("\x02settings", 9));
	track.setBitRate(4608000);
	track.getDuration().setSampleRate(96000.0f);
	track.getDuration().setSampleCount(960000);
	track.setString(sFourCharCode("TIT2"), "Take 1");
}

// Checks what sFillTrack set, except offset binary, which reads false at 24 bits, and the
// duration.
void sExpectFilledTrack(const CAudioTrackMediaInfo& track) {
	EXPECT_EQ(track.getCodecTypeID(), sFourCharCode("NONE"));
	EXPECT_EQ(track.getSampleRate(false), 96000.0f);
	EXPECT_EQ(track.getBitDepth(), 24);
	EXPECT_EQ(track.getChannels(), 0x0106);
	EXPECT_EQ(track.getPeakValue(), 0.75f);
	EXPECT_EQ(track.getRMSValue(), 0.25f);
	EXPECT_TRUE(track.getDataIsBigEndian());
	EXPECT_FALSE(track.getDataIsInterleaved());
	EXPECT_EQ(track.getCodecSettings(), CData("\x02settings", 9));
	EXPECT_EQ(track.getBitRate(), 4608000u);
	EXPECT_EQ(sUTF8(track.getString(sFourCharCode("TIT2"))), "Take 1");
}

// 16-bit samples as bytes in the byte order.
CData sInt16Samples(const std::vector<SInt16>& samples, bool bigEndian) {
	// Splits each sample into the high and low bytes of its 16-bit two's-complement form. Example:
	// -0x6000 is 0xA000, which gives A0 00 big-endian and 00 A0 little-endian.
	CData data;
	for (SInt16 sample : samples) {
		UInt8 high = UInt8(UInt16(sample) >> 8);
		UInt8 low = UInt8(UInt16(sample) & 0xFF);
		UInt8 bytes[2] = {bigEndian ? high : low, bigEndian ? low : high};
		data.appendBytes(bytes, 2);
	}
	return data;
}

} // namespace

TEST_F(CAudioTrackMediaInfoTest, ANewTrackIsStereoFloatAt44100) {
	CMediaInfo parent;
	CAudioTrackMediaInfo track(&parent);
	EXPECT_EQ(track.getTypeID(), sFourCharCode("CAMI"));
	EXPECT_EQ(track.getParentMediaInfo(), &parent);
	EXPECT_EQ(track.getCodecTypeID(), sFourCharCode("fPCM"));
	EXPECT_EQ(track.getSampleRate(false), 44100.0f);
	EXPECT_EQ(track.getBitDepth(), 32);
	EXPECT_EQ(track.getChannels(), 2);
	EXPECT_TRUE(track.getDataIsInterleaved());
	EXPECT_FALSE(track.getDataIsBigEndian());
	EXPECT_FALSE(track.getDataIsOffsetBinary());
	// -1 marks a level as not known; the level texts later show it as "Unknown".
	EXPECT_EQ(track.getPeakValue(), -1.0f);
	EXPECT_EQ(track.getRMSValue(), -1.0f);
	EXPECT_EQ(track.getCodecSettings().getLength(), 0u);
	EXPECT_FALSE(track.hasValue(kCodecSettingsItemID));
	// No overview until one is asked for.
	EXPECT_FALSE(sInfoOf(track).containsKey("audioWaveformOverview"));
	EXPECT_EQ(sUTF8(track.getFormatDescription(true, true, true, true, true, true)),
	          "'fPCM', 32 bits, 44.100 kHz, Stereo, little-endian");
}

TEST_F(CAudioTrackMediaInfoTest, ATrackReadFromAnEmptyDictionaryHasEveryValueUnchanged) {
	// Reading an empty dictionary gives zero for each field, and the texts show zero as
	// "unchanged". No warning is raised.
	CAudioTrackMediaInfo track(nullptr, CDictionaryX::mEmpty, false);
	EXPECT_EQ(track.getCodecTypeID(), 0u);
	EXPECT_EQ(track.getSampleRate(false), 0.0f);
	EXPECT_EQ(track.getBitDepth(), 0);
	EXPECT_EQ(track.getChannels(), 0);
	EXPECT_FALSE(track.getDataIsBigEndian());
	EXPECT_FALSE(track.getDataIsOffsetBinary());
	EXPECT_EQ(track.getPeakValue(), -1.0f);
	EXPECT_EQ(track.getRMSValue(), -1.0f);
	EXPECT_EQ(track.getAudioWaveformOverview().getNumBlocks(), 0u);
	EXPECT_EQ(track.getAudioWaveformOverview().getData().getLength(), 0u);
	// Interleaved is stored on: a stereo word shows it.
	track.setChannels(2);
	// The interleaved flag is reported only when the channel word has more than one channel, so a
	// word of 0 hid it until now.
	EXPECT_TRUE(track.getDataIsInterleaved());
	// The overview is always made when reading.
	EXPECT_TRUE(sInfoOf(track).containsKey("audioWaveformOverview"));
	EXPECT_EQ(sUTF8(track.getFormatDescription(false, false, false, false, false, false)),
	          "'    ', unchanged, unchanged, Stereo");
	EXPECT_TRUE(warnings().empty());
}

// getSampleRate(true) replaces 0, negative values and NaN by 44100, while getSampleRate(false)
// returns the stored value.
TEST_F(CAudioTrackMediaInfoTest, SampleRatesTakeTheDefaultOnlyWhenAsked) {
	struct SCase {
		Float32 mStored;
		Float32 mWithDefault;
	};
	static const SCase kCases[] = {
	    {0.0f, 44100.0f},     {-1.0f, 44100.0f},  {-40.0f, 44100.0f},
	    {48000.0f, 48000.0f}, {8000.0f, 8000.0f}, {std::nanf(""), 44100.0f},
	};
	CAudioTrackMediaInfo track(nullptr);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mStored);
		track.setSampleRate(testCase.mStored);
		EXPECT_EQ(track.getSampleRate(true), testCase.mWithDefault);
		// The stored NaN is not compared, because NaN never equals itself.
		if (!std::isnan(testCase.mStored)) {
			EXPECT_EQ(track.getSampleRate(false), testCase.mStored);
		}
	}
}

// The track's count is the low byte of the word, except that 0xFFFF and 0xFFFE are returned whole.
// The static form always returns the low byte: 0xFFFF gives 255 and 0x0110 gives 16.
TEST_F(CAudioTrackMediaInfoTest, ChannelCountsAreTheLowByteExceptForTheWholeWords) {
	struct SCase {
		UInt16 mChannels;
		UInt16 mCount;
		UInt16 mStaticCount;
	};
	static const SCase kCases[] = {
	    {0x0302, 2, 2},         {0x0001, 1, 1},         {0x0A08, 8, 8},     {0x0000, 0, 0},
	    {0xFFFF, 0xFFFF, 0xFF}, {0xFFFE, 0xFFFE, 0xFE}, {0xFFFD, 253, 253}, {0x0110, 16, 16},
	};
	CAudioTrackMediaInfo track(nullptr);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mChannels);
		track.setChannels(testCase.mChannels);
		EXPECT_EQ(track.getChannelCount(), testCase.mCount);
		EXPECT_EQ(CAudioTrackMediaInfo::getChannelCount(testCase.mChannels), testCase.mStaticCount);
	}
}

TEST_F(CAudioTrackMediaInfoTest, InterleavingAndOffsetBinaryAreShownOnlyWhereTheyMeanSomething) {
	CAudioTrackMediaInfo track(nullptr);
	track.setDataIsInterleaved(true);
	track.setChannels(1);
	// Interleaving means nothing for one channel, so it reads false although it was set.
	EXPECT_FALSE(track.getDataIsInterleaved());
	track.setChannels(0x0102);
	EXPECT_TRUE(track.getDataIsInterleaved());

	track.setDataIsOffsetBinary(true);
	track.setBitDepth(16);
	// Offset binary is reported only at 8 bits. The stored flag survives while it is hidden and
	// shows again at 8 bits.
	EXPECT_FALSE(track.getDataIsOffsetBinary());
	track.setBitDepth(8);
	EXPECT_TRUE(track.getDataIsOffsetBinary());
	track.setDataIsOffsetBinary(false);
	EXPECT_FALSE(track.getDataIsOffsetBinary());
}

TEST_F(CAudioTrackMediaInfoTest, CodecSettingsAreTheCdecValue) {
	CAudioTrackMediaInfo track(nullptr);
	track.setCodecSettings(CData("\x01\x02", 2));
	// The settings live in the Cdec metadata value inside "metadataMapInfo", not under a key of
	// their own.
	EXPECT_EQ(track.getData(kCodecSettingsItemID), CData("\x01\x02", 2));
	EXPECT_EQ(sInfoOf(track).getDictionary("metadataMapInfo").getData("Cdec"), CData("\x01\x02", 2));
	EXPECT_FALSE(sInfoOf(track).containsKey("codecSettings"));

	track.setCodecSettings(CData());
	EXPECT_FALSE(track.hasValue(kCodecSettingsItemID));
	// Empty settings remove the item, and with it the whole value map, so the track equals a new
	// one again.
	EXPECT_FALSE(sInfoOf(track).containsKey("metadataMapInfo"));
	EXPECT_TRUE(track.isEqual(CAudioTrackMediaInfo(nullptr)));
}

TEST_F(CAudioTrackMediaInfoTest, OlderDocumentsKeepSettingsBesideTheFields) {
	CDictionaryX info;
	info.set("codecSettings", CData("old", 3));
	// The old "codecSettings" key is read only when the last constructor argument is false.
	EXPECT_EQ(CAudioTrackMediaInfo(nullptr, info, false).getCodecSettings(), CData("old", 3));
	EXPECT_EQ(CAudioTrackMediaInfo(nullptr, info, true).getCodecSettings().getLength(), 0u);

	// Settings among the metadata values are the current form and always read.
	CDictionaryX values;
	values.set("Cdec", CData("new", 3));
	info.set("metadataMapInfo", values);
	// A Cdec value in the metadata map is read whatever that argument is.
	EXPECT_EQ(CAudioTrackMediaInfo(nullptr, info, true).getCodecSettings(), CData("new", 3));
}

TEST_F(CAudioTrackMediaInfoTest, EveryFieldAndTheOverviewRoundTripThroughTheDictionary) {
	CAudioTrackMediaInfo track(nullptr);
	sFillTrack(track);
	// 600 stereo frames of silence, except one sample in each channel, fed to the overview as
	// big-endian data.
	std::vector<SInt16> samples(600 * 2, 0);
	samples[10] = 0x4000;
	samples[700] = SInt16(-0x6000);
	CAudioData audioData(sInt16Samples(samples, true), 600, 600);
	track.addSamplesToAudioWaveformOverview(audioData);

	CFileMediaInfo parent(nullptr);
	SArchivedInfo archived(track);
	// The track is archived and then read back with a parent, which the reread track must report.
	CAudioTrackMediaInfo reread(&parent, archived.getInfo(), false);
	EXPECT_EQ(reread.getParentMediaInfo(), &parent);
	sExpectFilledTrack(reread);
	// Offset binary is stored as set, shown only for 8 bits.
	reread.setBitDepth(8);
	EXPECT_TRUE(reread.getDataIsOffsetBinary());
	reread.setBitDepth(24);
	EXPECT_TRUE(reread.isEqual(track));
	EXPECT_GT(track.getAudioWaveformOverview().getNumBlocks(), 0u);
	EXPECT_EQ(reread.getAudioWaveformOverview().getData(), track.getAudioWaveformOverview().getData());
	EXPECT_EQ(reread.getAudioWaveformOverview().getNumBlocks(), track.getAudioWaveformOverview().getNumBlocks());
	EXPECT_TRUE(warnings().empty());

	// Reading the in-memory dictionary directly, without archiving, must also give an equal track.
	CAudioTrackMediaInfo inMemory(nullptr, sInfoOf(track), false);
	EXPECT_TRUE(inMemory.isEqual(track));
}

TEST_F(CAudioTrackMediaInfoTest, ValuesOfTheWrongTypeReadAsTheirDefaults) {
	// Each key holds a value of the wrong type. Reading falls back to the empty-dictionary values,
	// with interleaving still on, and raises warnings.
	CDictionaryX info = sDictionaryFromPlistBody("<key>codecTypeID</key><string>NONE</string>"
	                                             "<key>sampleRate</key><dict/>"
	                                             "<key>channels</key><string>2</string>"
	                                             "<key>peakValue</key><true/>"
	                                             "<key>dataIsInterleaved</key><string>yes</string>"
	                                             "<key>codecSettings</key><integer>3</integer>"
	                                             "<key>audioWaveformOverview</key><array/>");
	CAudioTrackMediaInfo track(nullptr, info, false);
	EXPECT_EQ(track.getCodecTypeID(), 0u);
	EXPECT_EQ(track.getSampleRate(false), 0.0f);
	EXPECT_EQ(track.getChannels(), 0);
	EXPECT_EQ(track.getPeakValue(), -1.0f);
	EXPECT_EQ(track.getCodecSettings().getLength(), 0u);
	EXPECT_TRUE(track.getDataIsInterleaved());
	EXPECT_EQ(track.getAudioWaveformOverview().getNumBlocks(), 0u);
	EXPECT_FALSE(warnings().empty());
}

TEST_F(CAudioTrackMediaInfoTest, CopiesTakeTheFormatButNotTheParentOrTheOverview) {
	CMediaInfo parent;
	CAudioTrackMediaInfo track(&parent);
	sFillTrack(track);
	// Asking for the overview makes one, so the copy below can show that the overview is not
	// copied.
	track.getAudioWaveformOverview();

	// Self-assignment must keep every value.
	track = track;
	sExpectFilledTrack(track);

	// copy() returns the base type, so the result is cast and owned by a unique_ptr. The copy has
	// no parent and no overview.
	std::unique_ptr<CAudioTrackMediaInfo> copy(static_cast<CAudioTrackMediaInfo*>(track.copy()));
	EXPECT_EQ(copy->getParentMediaInfo(), nullptr);
	EXPECT_TRUE(copy->isEqual(track));
	sExpectFilledTrack(*copy);
	EXPECT_FALSE(sInfoOf(*copy).containsKey("audioWaveformOverview"));

	copy->setCodecSettings(CData());
	EXPECT_FALSE(copy->isEqual(track));
	// Clearing the copy's settings leaves the original's settings intact, so the copy does not
	// share them.
	EXPECT_EQ(track.getCodecSettings(), CData("\x02settings", 9));

	// Each field takes part in the comparison.
	std::vector<std::function<void(CAudioTrackMediaInfo&)>> changes = {
	    [](CAudioTrackMediaInfo& t) { t.setCodecTypeID(sFourCharCode("fPCM")); },
	    [](CAudioTrackMediaInfo& t) { t.setSampleRate(44100.0f); },
	    [](CAudioTrackMediaInfo& t) { t.setBitDepth(16); },
	    [](CAudioTrackMediaInfo& t) { t.setChannels(0x0206); },
	    [](CAudioTrackMediaInfo& t) { t.setPeakValue(0.5f); },
	    [](CAudioTrackMediaInfo& t) { t.setRMSValue(0.5f); },
	    [](CAudioTrackMediaInfo& t) { t.setDataIsBigEndian(false); },
	    [](CAudioTrackMediaInfo& t) { t.setDataIsOffsetBinary(false); },
	    [](CAudioTrackMediaInfo& t) { t.setBitRate(1); },
	    [](CAudioTrackMediaInfo& t) { t.getDuration().setSampleCount(1); },
	};
	for (size_t i = 0; i < changes.size(); i++) {
		SCOPED_TRACE(i);
		*copy = track;
		changes[i](*copy);
		EXPECT_FALSE(copy->isEqual(track));
	}
}

TEST_F(CAudioTrackMediaInfoTest, TheOverviewIsMadeOnFirstUseAndCanBeReplaced) {
	CAudioTrackMediaInfo track(nullptr);
	// The first get makes an empty overview, which then appears in the dictionary.
	EXPECT_EQ(track.getAudioWaveformOverview().getNumBlocks(), 0u);
	EXPECT_TRUE(sInfoOf(track).containsKey("audioWaveformOverview"));

	CDictionaryX overviewInfo;
	// Four bytes for 2 blocks: one minimum and maximum byte pair per block, as the overview test
	// below reads them.
	overviewInfo.set("data", CData("\x80\x7F\x00\x10", 4));
	overviewInfo.set("numBlocks", UInt32(2));
	overviewInfo.set("samplesPerBlock", UInt32(256));
	CAudioWaveformOverview overview(overviewInfo);
	CAudioTrackMediaInfo other(nullptr);
	other.setAudioWaveformOverview(overview);
	EXPECT_EQ(other.getAudioWaveformOverview().getNumBlocks(), 2u);
	EXPECT_EQ(other.getAudioWaveformOverview().getData(), CData("\x80\x7F\x00\x10", 4));
}

TEST_F(CAudioTrackMediaInfoTest, SamplesOfUncompressedTracksAreAddedToTheOverview) {
	struct SCase {
		const char* mName;
		OSType mCodec;
		bool mBigEndian;
		UInt16 mChannels;
		UInt32 mExpectedBlocks;
	};
	// The expected blocks come from 256 frames per block. Stereo is 600 frames, so 256 + 256 + 88
	// makes 3 blocks. Mono reads the 1200 samples as 1200 frames: 4 full blocks plus 176 makes 5.
	// A compressed codec and the 0xFFFF word add no blocks.
	static const SCase kCases[] = {
	    {"16-bit big-endian stereo", sFourCharCode("NONE"), true, 2, 3},
	    {"16-bit little-endian stereo", sFourCharCode("NONE"), false, 2, 3},
	    {"16-bit as mono", sFourCharCode("NONE"), true, 1, 5},
	    {"compressed", sFourCharCode("aac "), true, 2, 0},
	    {"any channels", sFourCharCode("NONE"), true, 0xFFFF, 0},
	};
	// Sample pair i of 600 holds i * 50 and -i * 40 (big or little endian).
	std::vector<SInt16> samples;
	// i * 50 peaks at 29950, so every value fits in SInt16.
	for (SInt16 i = 0; i < 600; i++) {
		samples.push_back(SInt16(i * 50));
		samples.push_back(SInt16(-i * 40));
	}
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioTrackMediaInfo track(nullptr);
		track.setCodecTypeID(testCase.mCodec);
		track.setBitDepth(16);
		track.setChannels(testCase.mChannels);
		track.setDataIsBigEndian(testCase.mBigEndian);
		// Mono and stereo divide the 1200 samples into frames. The 0xFFFF word just gets 600,
		// because no blocks are expected for it.
		UInt32 frameCount = (testCase.mChannels <= 2) ? UInt32(samples.size() / testCase.mChannels) : 600;
		CAudioData audioData(sInt16Samples(samples, testCase.mBigEndian), frameCount, frameCount);
		track.addSamplesToAudioWaveformOverview(audioData);
		CAudioWaveformOverview& overview = track.getAudioWaveformOverview();
		UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
		overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
		ASSERT_EQ(numBlocks, testCase.mExpectedBlocks);
		if (numBlocks == 0)
			continue;

		// Each block: the high bytes of its samples, read as signed values.
		UInt32 samplesPerFrame = testCase.mChannels;
		const CData& data = overview.getData();
		for (UInt32 block = 0; block < numBlocks; block++) {
			// The minimum starts at 127 and the maximum at -127, so the first sample replaces
			// both.
			SInt8 minimum = 127, maximum = -127;
			// A block covers 256 frames times the channels, and the last one is cut at the data's
			// end. Example: stereo block 2 runs from sample 1024 to min(1200, 1536) = 1200.
			size_t first = size_t(block) * 256 * samplesPerFrame;
			size_t end = std::min(samples.size(), first + 256 * samplesPerFrame);
			for (size_t s = first; s < end; s++) {
				// The high byte read as signed. Example: 599 * 50 = 29950 = 0x74FE gives 116, and
				// -599 * 40 = -23960 = 0xA268 gives -94.
				SInt8 high = SInt8(UInt16(samples[s]) >> 8);
				minimum = std::min(minimum, high);
				maximum = std::max(maximum, high);
			}
			EXPECT_EQ(SInt8(data.getBytes()[block * 2]), minimum) << "block " << block;
			EXPECT_EQ(SInt8(data.getBytes()[block * 2 + 1]), maximum) << "block " << block;
		}
	}
}

TEST_F(CAudioTrackMediaInfoTest, FloatSamplesAreAddedAtTheirScale) {
	CAudioTrackMediaInfo track(nullptr);
	const Float32 samples[] = {0.5f, -0.25f, 1.5f, -2.0f};
	// A new track is 32-bit float stereo, so the four floats make 2 frames and one block.
	CAudioData audioData(CData(samples, sizeof(samples)), 2, 2);
	track.addSamplesToAudioWaveformOverview(audioData);
	const CData& data = track.getAudioWaveformOverview().getData();
	ASSERT_EQ(data.getLength(), 2u);
	// -2.0 and 1.5 lie past full scale and give -127 and 127, the ends of the byte range.
	EXPECT_EQ(SInt8(data.getBytes()[0]), -127);
	EXPECT_EQ(SInt8(data.getBytes()[1]), 127);
}

// Every named layout: its word, whether its order is unspecified, its name
// and the short text shown with names.
TEST(CAudioTrackMediaInfoChannels, EveryNamedLayoutHasItsNameAndShortText) {
	// One row per named layout: its channel word, whether its order is unspecified, its name and
	// its short text.
	struct SLayout {
		UInt16 mChannels;
		bool mUnspecified;
		const char* mName;
		const char* mShortText;
	};
	static const SLayout kLayouts[] = {
	    {0x0001, false, "Mono - C", "Mono"},
	    {0x0002, false, "Stereo - L R", "Stereo"},
	    {0x0102, false, "Stereo - C LFE", "1.1"},
	    {0x0202, false, "Stereo - Ls Rs", "Stereo"},
	    {0x0302, false, "Stereo - Lt Rt (Matrix encoded stereo stream)", "Stereo"},
	    {0x0003, true, "3 - Unspecified Order", "3"},
	    {0x0103, false, "2.1 - L R LFE", "2.1"},
	    {0x0203, false, "3 - L R C", "3"},
	    {0x0303, false, "3 - C L R", "3"},
	    {0x0403, false, "3 - L R Cs", "3"},
	    {0x0503, false, "3 - L C R", "3"},
	    {0x0004, true, "4 - Unspecified Order", "4"},
	    {0x0104, false, "3.1 - L R LFE Cs", "3.1"},
	    {0x0204, false, "3.1 - L R C LFE", "3.1"},
	    {0x0304, false, "3.1 - L C R LFE", "3.1"},
	    {0x0404, false, "3.1 - L R Cs LFE", "3.1"},
	    {0x0504, false, "4 - L R Ls Rs (Quadraphonic)", "4"},
	    {0x0604, false, "4 - L R C Cs", "4"},
	    {0x0704, false, "4 - C L R Cs", "4"},
	    {0x0804, false, "4 - L C R Cs", "4"},
	    {0x0005, true, "5 - Unspecified Order", "5"},
	    {0x0105, false, "4.1 - L R LFE Ls Rs", "4.1"},
	    {0x0205, false, "4.1 - L R C LFE Cs", "4.1"},
	    {0x0305, false, "4.1 - L R Ls Rs LFE", "4.1"},
	    {0x0405, false, "4.1 - L C R Cs LFE", "4.1"},
	    {0x0505, false, "5 - L R C Ls Rs", "5"},
	    {0x0605, false, "5 - L R Ls Rs C (Pentagonal)", "5"},
	    {0x0705, false, "5 - L C R Ls Rs", "5"},
	    {0x0805, false, "5 - C L R Ls Rs", "5"},
	    {0x0006, true, "6 - Unspecified Order", "6"},
	    {0x0106, false, "5.1 - L R C LFE Ls Rs", "5.1"},
	    {0x0206, false, "5.1 - L R Ls Rs C LFE", "5.1"},
	    {0x0306, false, "5.1 - L C R Ls Rs LFE", "5.1"},
	    {0x0406, false, "5.1 - C L R Ls Rs LFE", "5.1"},
	    {0x0506, false, "6 - L R Ls Rs C Cs (Hexagonal)", "6"},
	    {0x0606, false, "6 - C L R Ls Rs Cs", "6"},
	    {0x0007, true, "7 - Unspecified Order", "7"},
	    {0x0107, false, "6.1 - L R C LFE Ls Rs Cs", "6.1"},
	    {0x0207, false, "6.1 - C L R Ls Rs Cs LFE", "6.1"},
	    {0x0307, false, "6.1 - L C R Ls Cs Rs LFE", "6.1"},
	    {0x0407, false, "7 - L R Ls Rs C Rls Rrs", "7"},
	    {0x0507, false, "7 - C L R Ls Rs Rls Rrs", "7"},
	    {0x0607, false, "7 - L R Ls Rs C Lc Rc", "7"},
	    {0x0008, true, "8 - Unspecified Order", "8"},
	    {0x0108, false, "7.1 - L R C LFE Ls Rs Lc Rc", "7.1"},
	    {0x0208, false, "7.1 - C Lc Rc L R Ls Rs LFE", "7.1"},
	    {0x0308, false, "7.1 - L R C LFE Ls Rs Rls Rrs", "7.1"},
	    {0x0408, false, "7.1 - L R Ls Rs C LFE Lc Rc", "7.1"},
	    {0x0508, false, "7.1 - L R C LFE Ls Rs Lt Rt (SMPTE DTV)", "7.1"},
	    {0x0608, false, "7.1 - L Lc C Rc R Ls Rs LFE", "7.1"},
	    {0x0A08, false, "7.1 - C L R Ls Rs LFE Lt Rt", "8"},
	    {0x0708, false, "8 - L R Ls Rs C Cs Lw Rw (Octagonal)", "8"},
	    {0x0808, false, "8 - C L R Ls Rs Rls Rrs Cs", "8"},
	    {0x0009, true, "9 - Unspecified Order", "9"},
	    {0x000A, true, "10 - Unspecified Order", "10"},
	};
	// For each layout, the name and the short text come from the word. The text without names is
	// the decimal low byte, and the name parses back to the word. A short text can differ from the
	// name's prefix: 0x0A08 shows "8".
	for (const SLayout& layout : kLayouts) {
		SCOPED_TRACE(layout.mName);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelLayoutName(layout.mChannels)), layout.mName);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelsString(layout.mChannels, true)), layout.mShortText);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelsString(layout.mChannels, false)),
		          std::to_string(layout.mChannels & 0xFF));
		EXPECT_EQ(CAudioTrackMediaInfo::getChannelsForChannelLayoutName(CString(layout.mName)), layout.mChannels);
		EXPECT_EQ(CAudioTrackMediaInfo::getChannelsFromString(CString(layout.mName)), layout.mChannels);

		CAudioTrackMediaInfo track(nullptr);
		track.setChannels(layout.mChannels);
		EXPECT_EQ(sUTF8(track.getChannelLayoutName()), layout.mName);
		EXPECT_EQ(sUTF8(track.getChannelsString(true)), layout.mShortText);
	}

	// The names of each count, in table order, with and without the rows of
	// unspecified order.
	for (UInt8 count = 0; count <= 11; count++) {
		SCOPED_TRACE(int(count));
		std::vector<std::string> all, specified;
		for (const SLayout& layout : kLayouts)
			if ((layout.mChannels & 0xFF) == count) {
				all.push_back(layout.mName);
				if (!layout.mUnspecified)
					specified.push_back(layout.mName);
			}
		for (bool withUnspecified : {true, false}) {
			TNArray<CString> names = CAudioTrackMediaInfo::getChannelLayoutNames(count, withUnspecified);
			std::vector<std::string> got;
			for (UInt32 i = 0; i < names.getCount(); i++)
				got.push_back(sUTF8(names[i]));
			// getChannelLayoutNames keeps the table's order, and with false it drops the
			// unspecified-order rows.
			EXPECT_EQ(got, withUnspecified ? all : specified);
		}
	}
}

TEST(CAudioTrackMediaInfoChannels, WordsWithoutALayoutShowTheirCount) {
	struct SCase {
		UInt16 mChannels;
		const char* mWithNames;
		const char* mWithoutNames;
	};
	static const SCase kCases[] = {
	    {0x0000, "unchanged channels", "0"},
	    {0x0B02, "2", "2"},
	    {0x0010, "16", "16"},
	    {0x0109, "9", "9"},
	    {0xFFFF, "255", "255"},
	    {0xFFFD, "253", "253"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mChannels);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelsString(testCase.mChannels, true)), testCase.mWithNames);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelsString(testCase.mChannels, false)), testCase.mWithoutNames);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getChannelLayoutName(testCase.mChannels)), "");
	}
	// A name outside the table gives the word 0.
	EXPECT_EQ(CAudioTrackMediaInfo::getChannelsForChannelLayoutName(CString("Surround")), 0);
}

TEST(CAudioTrackMediaInfoText, BitDepthsAndSampleRates) {
	EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getBitDepthString(24, true)), "24 bits");
	EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getBitDepthString(24, false)), "24");
	// A depth of 0 reads as "unchanged".
	EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getBitDepthString(0, true)), "unchanged bits");
	EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getBitDepthString(0, false)), "unchanged");

	struct SCase {
		Float32 mRate;
		const char* mWithUnits;
		const char* mWithoutUnits;
	};
	// Rates are shown in kHz with three decimals: 47952.047 gives "47.952". Negative codes are
	// shown as numbers too: -2 gives "-0.002".
	static const SCase kCases[] = {
	    {44100.0f, "44.100 kHz", "44.100"},
	    {0.0f, "unchanged sample rate", "unchanged"},
	    {8000.0f, "8.000 kHz", "8.000"},
	    {47952.047f, "47.952 kHz", "47.952"},
	    // Codes are shown as numbers too.
	    {-2.0f, "-0.002 kHz", "-0.002"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mRate);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getSampleRateString(testCase.mRate, true)), testCase.mWithUnits);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getSampleRateString(testCase.mRate, false)), testCase.mWithoutUnits);
		// The parsed text is compared with the rounded rate, so "47.952 kHz" must give 47952,
		// "-0.002 kHz" must give -2 and "unchanged sample rate" must give 0.
		EXPECT_EQ(CAudioTrackMediaInfo::getSampleRateFromString(CString(testCase.mWithUnits)),
		          std::round(testCase.mRate));
	}

	for (UInt8 bitDepth : {UInt8(0), UInt8(8), UInt8(24), UInt8(255)})
		EXPECT_EQ(CAudioTrackMediaInfo::getBitDepthFromString(CAudioTrackMediaInfo::getBitDepthString(bitDepth, true)),
		          bitDepth);
	// A depth above 255 is clamped to 255.
	EXPECT_EQ(CAudioTrackMediaInfo::getBitDepthFromString(CString("300 bits")), 255);
	EXPECT_EQ(CAudioTrackMediaInfo::getChannelsFromString(CString("unchanged channels")), 0);
	EXPECT_EQ(CAudioTrackMediaInfo::getChannelsFromString(CString("Stereo")), 2);
	// The short text of a layout, such as "5.1", parses to its full word, 0x0106.
	EXPECT_EQ(CAudioTrackMediaInfo::getChannelsFromString(CString("5.1")), 0x0106);
	EXPECT_EQ(CAudioTrackMediaInfo::getChannelsFromString(CString("12")), 12);
}

TEST(CAudioTrackMediaInfoText, FormatDescriptions) {
	struct SCase {
		const char* mName;
		std::function<void(CAudioTrackMediaInfo&)> mSetUp;
		bool mFlags[6];
		const char* mExpected;
	};
	// Each case sets up a track and passes its six flags, in order, to getFormatDescription. The
	// flags decide which parts appear and whether units are shown.
	const SCase kCases[] = {
	    {"default, all shown",
	     [](CAudioTrackMediaInfo&) {},
	     {true, true, true, true, true, true},
	     "'fPCM', 32 bits, 44.100 kHz, Stereo, little-endian"},
	    {"default, no units",
	     [](CAudioTrackMediaInfo&) {},
	     {false, false, false, false, false, false},
	     "'fPCM', 32, 44.100, Stereo"},
	    {"big-endian 24-bit 5.1 non-interleaved with settings",
	     [](CAudioTrackMediaInfo& t) {
		     t.setCodecTypeID(sFourCharCode("NONE"));
		     t.setBitDepth(24);
		     t.setSampleRate(48000.0f);
		     t.setChannels(0x0106);
		     t.setDataIsBigEndian(true);
		     t.setDataIsInterleaved(false);
		     t.setCodecSettings(CData("x", 1));
	     },
	     {true, true, true, true, true, true},
	     "'NONE', 24 bits, 48.000 kHz, 5.1, big-endian, non-interleaved, settings"},
	    {"the same without the optional parts",
	     [](CAudioTrackMediaInfo& t) {
		     t.setCodecTypeID(sFourCharCode("NONE"));
		     t.setBitDepth(24);
		     t.setDataIsBigEndian(true);
		     t.setDataIsInterleaved(false);
		     t.setCodecSettings(CData("x", 1));
	     },
	     {true, false, false, false, false, false},
	     "'NONE', 24 bits, 44.100, Stereo"},
	    {"8-bit offset binary shows no byte order",
	     [](CAudioTrackMediaInfo& t) {
		     // With 8 bits and offset binary, the description shows "offset binary" in place of a
		     // byte order.
		     t.setCodecTypeID(sFourCharCode("NONE"));
		     t.setBitDepth(8);
		     t.setChannels(1);
		     t.setDataIsOffsetBinary(true);
		     t.setDataIsInterleaved(false);
	     },
	     {true, true, true, true, true, true},
	     "'NONE', 8 bits, 44.100 kHz, Mono, offset binary"},
	    {"unchanged destination",
	     [](CAudioTrackMediaInfo& t) {
		     t.setCodecTypeID(sFourCharCode("alac"));
		     t.setBitDepth(0);
		     t.setSampleRate(0.0f);
		     t.setChannels(0);
	     },
	     {true, true, false, true, false, false},
	     "'alac', unchanged bits, unchanged sample rate, unchanged channels"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioTrackMediaInfo track(nullptr);
		testCase.mSetUp(track);
		const bool* f = testCase.mFlags;
		EXPECT_EQ(sUTF8(track.getFormatDescription(f[0], f[1], f[2], f[3], f[4], f[5])), testCase.mExpected);
	}
}

TEST(CAudioTrackMediaInfoLevels, TextsInPercentAndDecibels) {
	struct SCase {
		Float32 mLevel;
		Float32 mFullScale;
		const char* mPercent;
		const char* mDecibels;
	};
	// The percent text is level / full scale × 100 with one decimal. The decibel text is
	// 20·log10(level / full scale): 0.5 gives -6.0dB and 0.1 gives -20.0dB. 0 gives -∞dB and -1
	// gives "Unknown". 16384 over 32768 is again 0.5.
	static const SCase kCases[] = {
	    {-1.0f, 1.0f, "Unknown", "Unknown"}, {0.0f, 1.0f, "0.0%", "-∞dB"},     {0.5f, 1.0f, "50.0%", "-6.0dB"},
	    {1.0f, 1.0f, "100.0%", "0.0dB"},     {0.1f, 1.0f, "10.0%", "-20.0dB"}, {16384.0f, 32768.0f, "50.0%", "-6.0dB"},
	    {2.0f, 1.0f, "200.0%", "6.0dB"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mLevel);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getLevelPercentString(testCase.mLevel, testCase.mFullScale)),
		          testCase.mPercent);
		EXPECT_EQ(sUTF8(CAudioTrackMediaInfo::getLevelDecibelString(testCase.mLevel, testCase.mFullScale)),
		          testCase.mDecibels);
	}

	CAudioTrackMediaInfo track(nullptr);
	EXPECT_EQ(sUTF8(track.getPeakPercentString()), "Unknown");
	EXPECT_EQ(sUTF8(track.getRMSDecibelString()), "Unknown");
	track.setPeakValue(0.5f);
	track.setRMSValue(0.1f);
	EXPECT_EQ(sUTF8(track.getPeakPercentString()), "50.0%");
	EXPECT_EQ(sUTF8(track.getPeakDecibelString()), "-6.0dB");
	EXPECT_EQ(sUTF8(track.getRMSPercentString()), "10.0%");
	EXPECT_EQ(sUTF8(track.getRMSDecibelString()), "-20.0dB");
}

TEST(CAudioTrackMediaInfoLevels, TextsAreReadBack) {
	struct SCase {
		const char* mText;
		Float32 mFullScale;
		Float32 mExpected;
	};
	// A "%" text is a percent of full scale. A "dB" text or a bare number is decibels: "-6" at
	// 32768 is about 16423, inside the tolerance, and "20" at 1 is 10. Both "Unknown" and "unknown
	// level" give -1.
	static const SCase kCases[] = {
	    {"Unknown", 1.0f, -1.0f},
	    {"unknown level", 1.0f, -1.0f},
	    {"50%", 1.0f, 0.5f},
	    {"50.0%", 2.0f, 1.0f},
	    {"0dB", 1.0f, 1.0f},
	    {"-20.0dB", 1.0f, 0.1f},
	    {"-6", 32768.0f, 16422.0f},
	    {"20", 1.0f, 10.0f},
	    // The text of silence used to read as 0 dB (full scale), as it holds
	    // no number.
	    {"-∞dB", 1.0f, 0.0f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		// The tolerance is 0.1% of the expected value, so an expected 0 must be exact.
		EXPECT_NEAR(CAudioTrackMediaInfo::getLevelFromString(CString(testCase.mText), testCase.mFullScale),
		            testCase.mExpected, std::fabs(testCase.mExpected) * 1e-3);
	}
	// The silence text read back must give exactly 0.
	EXPECT_EQ(CAudioTrackMediaInfo::getLevelFromString(CAudioTrackMediaInfo::getLevelDecibelString(0.0f, 1.0f), 1.0f),
	          0.0f);

	// 20·log10(0.5) = -6.0206, and the inverse returns 0.5.
	EXPECT_FLOAT_EQ(CAudioTrackMediaInfo::amplitudeToDecibels(0.5f, 1.0f), -6.0206f);
	EXPECT_FLOAT_EQ(CAudioTrackMediaInfo::decibelsToAmplitude(-6.0206f, 1.0f), 0.5f);
	EXPECT_FLOAT_EQ(CAudioTrackMediaInfo::decibelsToAmplitude(0.0f, 32768.0f), 32768.0f);
	EXPECT_FLOAT_EQ(CAudioTrackMediaInfo::getLevelPercent(0.25f, 1.0f), 25.0f);
	EXPECT_FLOAT_EQ(CAudioTrackMediaInfo::getLevelFromPercent(25.0f, 2.0f), 0.5f);
}

TEST(CAudioTrackMediaInfoSampleRate, SettingsResolveAgainstTheSourceRate) {
	struct SCase {
		Float32 mSetting;
		Float32 mSource;
		Float64 mExpected;
	};
	// A setting of 0 takes the source rate. -1 gives source × 1000 / 1041.666, -2 gives 48000 ×
	// 1000 / 1001 = 47952.048, -3 gives 44100 × 1.041666 and -4 gives 44100 × 1.001. Positive
	// rates, -10 and -40 come back unchanged. Results are compared as Float32.
	static const SCase kCases[] = {
	    {0.0f, 48000.0f, 48000.0},
	    {-1.0f, 48000.0f, 48000.0 * 1000.0 / 1041.666},
	    {-2.0f, 48000.0f, 47952.047952},
	    {-3.0f, 44100.0f, 45937.47060},
	    {-4.0f, 44100.0f, 44144.1},
	    {96000.0f, 44100.0f, 96000.0},
	    {-40.0f, 44100.0f, -40.0},
	    {-10.0f, 44100.0f, -10.0},
	    {0.0f, 0.0f, 0.0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mSetting);
		Float32 rate = CAudioTrackMediaInfo::calculateSampleRate(testCase.mSetting, testCase.mSource);
		EXPECT_EQ(rate, Float32(testCase.mExpected));
	}
}

TEST(CAudioTrackMediaInfoPCMFormat, UncompressedFormatsMatchByTheirSampleLayout) {
	// Each case starts from two 'NONE' 16-bit stereo little-endian interleaved
	// tracks at 44100 Hz and changes them.
	struct SCase {
		const char* mName;
		std::function<void(CAudioTrackMediaInfo&, CAudioTrackMediaInfo&)> mChange;
		bool mExpected;
	};
	using T = CAudioTrackMediaInfo;
	// Channel words match by count, and 0xFFFF matches any count. Byte order is ignored only where
	// an 8-bit side makes it moot, while offset binary matters only at 8 bits. Depth 255 matches
	// any depth, and rates -10 and -11 match a 44100 track. Interleaving is ignored for mono or
	// any channels. Codec settings must match, and a compressed codec never matches.
	const SCase kCases[] = {
	    {"identical", [](T&, T&) {}, true},
	    {"layout variants of one count", [](T&, T& b) { b.setChannels(0x0202); }, true},
	    {"different channel counts", [](T&, T& b) { b.setChannels(1); }, false},
	    {"any channels", [](T& a, T&) { a.setChannels(0xFFFF); }, true},
	    {"byte order", [](T&, T& b) { b.setDataIsBigEndian(true); }, false},
	    {"8-bit byte order",
	     [](T& a, T& b) {
		     a.setBitDepth(8);
		     b.setBitDepth(8);
		     b.setDataIsBigEndian(true);
	     },
	     true},
	    {"8-bit offset binary",
	     [](T& a, T& b) {
		     a.setBitDepth(8);
		     b.setBitDepth(8);
		     b.setDataIsBigEndian(true);
		     b.setDataIsOffsetBinary(true);
	     },
	     false},
	    {"16-bit offset binary flag is no matter", [](T&, T& b) { b.setDataIsOffsetBinary(true); }, true},
	    {"bit depths", [](T&, T& b) { b.setBitDepth(24); }, false},
	    {"any bit depth", [](T&, T& b) { b.setBitDepth(255); }, true},
	    {"any bit depth against 8 bits ignores byte order",
	     [](T& a, T& b) {
		     a.setBitDepth(8);
		     b.setBitDepth(255);
		     b.setDataIsBigEndian(true);
	     },
	     true},
	    {"any bit depth against 16 bits keeps byte order",
	     [](T&, T& b) {
		     b.setBitDepth(255);
		     b.setDataIsBigEndian(true);
	     },
	     false},
	    {"sample rates", [](T&, T& b) { b.setSampleRate(48000.0f); }, false},
	    {"any rate -10", [](T&, T& b) { b.setSampleRate(-10.0f); }, true},
	    {"any rate -11", [](T& a, T&) { a.setSampleRate(-11.0f); }, true},
	    {"interleaving", [](T&, T& b) { b.setDataIsInterleaved(false); }, false},
	    {"interleaving of mono is no matter",
	     [](T& a, T& b) {
		     a.setChannels(1);
		     b.setChannels(1);
		     b.setDataIsInterleaved(false);
	     },
	     true},
	    {"interleaving with any channels is no matter",
	     [](T&, T& b) {
		     b.setChannels(0xFFFF);
		     b.setDataIsInterleaved(false);
	     },
	     true},
	    {"codec settings", [](T&, T& b) { b.setCodecSettings(CData("x", 1)); }, false},
	    {"float tracks",
	     [](T& a, T& b) {
		     a.setCodecTypeID(sFourCharCode("fPCM"));
		     b.setCodecTypeID(sFourCharCode("fPCM"));
		     b.setSampleRate(-10.0f);
	     },
	     true},
	    {"float against integer", [](T& a, T&) { a.setCodecTypeID(sFourCharCode("fPCM")); }, false},
	    {"compressed",
	     [](T& a, T& b) {
		     a.setCodecTypeID(sFourCharCode("alac"));
		     b.setCodecTypeID(sFourCharCode("alac"));
	     },
	     false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioTrackMediaInfo a(nullptr);
		CAudioTrackMediaInfo b(nullptr);
		for (CAudioTrackMediaInfo* track : {&a, &b}) {
			track->setCodecTypeID(sFourCharCode("NONE"));
			track->setBitDepth(16);
		}
		testCase.mChange(a, b);
		// Both directions are checked, so the comparison must be symmetric.
		EXPECT_EQ(a.hasSamePCMFormat(b), testCase.mExpected);
		EXPECT_EQ(b.hasSamePCMFormat(a), testCase.mExpected);
	}
}
} // namespace CAudioTrackMediaInfoTests
