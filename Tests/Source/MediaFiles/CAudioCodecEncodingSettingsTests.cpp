// Encoding settings: lists sorted on indexed reads with their default texts,
// the default legality procs and the set-up procs of the a-law, µ-law and IMA
// ADPCM codecs.
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioCodecEncodingSettingsTests {

namespace {

// Collects the bits list through the indexed reads, so a test sees the order getBitsAtIndex gives
// rather than the order of the adds.
std::vector<UInt32> sBits(const CAudioCodecEncodingSettings& settings) {
	std::vector<UInt32> bits;
	for (UInt32 i = 0; i < settings.getBitsCount(); i++)
		bits.push_back(settings.getBitsAtIndex(i));
	return bits;
}

// Collects the channel maps in the order getChannelMapAtIndex gives them, which is the order the
// tests compare against.
std::vector<UInt16> sChannelMaps(const CAudioCodecEncodingSettings& settings) {
	std::vector<UInt16> channelMaps;
	for (UInt32 i = 0; i < settings.getChannelMapCount(); i++)
		channelMaps.push_back(settings.getChannelMapAtIndex(i));
	return channelMaps;
}

// Collects the sample rates through the indexed reads; the Float32 values are compared exactly, so
// every expected rate is a whole number.
std::vector<Float32> sSampleRates(const CAudioCodecEncodingSettings& settings) {
	std::vector<Float32> sampleRates;
	for (UInt32 i = 0; i < settings.getSampleRateCount(); i++)
		sampleRates.push_back(settings.getSampleRateAtIndex(i));
	return sampleRates;
}

// The eight rates that addStandardSampleRates(false) lists, in the ascending order the indexed
// reads return.
const std::vector<Float32> kStandardRates = {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000};
// The same eight rates followed by the four above 64 kHz that addStandardSampleRates(true) adds.
const std::vector<Float32> kStandardAndHighRates = {8000,  11025, 16000, 22050, 24000,  32000,
                                                    44100, 48000, 88200, 96000, 176400, 192000};

} // namespace

using CAudioCodecEncodingSettingsTest = SCodecTest;

// A fresh object keeps its id and name, holds three empty lists and has all six support flags
// false. It has no UI proc but does have both default legality procs, which later tests exercise.
TEST_F(CAudioCodecEncodingSettingsTest, NewSettingsAreEmptyWithAllFlagsOff) {
	CAudioCodecEncodingSettings settings(sFourCharCode("NONE"), CString("None"));
	EXPECT_EQ(settings.getCodecID(), sFourCharCode("NONE"));
	EXPECT_EQ(settings.getName(), CString("None"));
	EXPECT_EQ(settings.getBitsCount(), 0u);
	EXPECT_EQ(settings.getChannelMapCount(), 0u);
	EXPECT_EQ(settings.getSampleRateCount(), 0u);
	EXPECT_FALSE(settings.mSupportsUnchangedSampleRate);
	EXPECT_FALSE(settings.mSupportsOtherSampleRate);
	EXPECT_FALSE(settings.mSupportsPullUpPullDownSampleRates);
	EXPECT_FALSE(settings.mSupportsSampleRatesAbove64k);
	EXPECT_FALSE(settings.mSupportsUnchangedBits);
	EXPECT_FALSE(settings.mSupportsUnchangedChannels);
	EXPECT_EQ(settings.mSettingsUIProc, nullptr);
	EXPECT_NE(settings.mIsLegalProc, nullptr);
	EXPECT_NE(settings.mMakeLegalProc, nullptr);
}

// Entries are added out of order, yet the indexed reads return them ascending. An entry added with
// a text reads back with that text; one added without a text reads back with the text the media
// info helpers make for its value.
TEST_F(CAudioCodecEncodingSettingsTest, ListsComeBackSortedWithTheirTexts) {
	CAudioCodecEncodingSettings settings(sFourCharCode("test"), CString("Test"));
	settings.addBits(32);
	settings.addBits(8);
	settings.addBits(24, CString("24 (packed)"));
	settings.addBits(16);
	EXPECT_EQ(sBits(settings), (std::vector<UInt32>{8, 16, 24, 32}));
	CString text;
	// Index 2 of {8, 16, 24, 32} is 24, the entry added with its own text.
	EXPECT_EQ(settings.getBitsAtIndex(2, &text), 24u);
	EXPECT_EQ(text, CString("24 (packed)"));
	EXPECT_EQ(settings.getBitsAtIndex(1, &text), 16u);
	// 16 was added without a text, so it reads back with CAudioTrackMediaInfo's bit depth string
	// for 16.
	EXPECT_EQ(text, CAudioTrackMediaInfo::getBitDepthString(16, false));

	// Sorted again after a later addition.
	settings.addBits(12);
	EXPECT_EQ(sBits(settings), (std::vector<UInt32>{8, 12, 16, 24, 32}));

	// By channel count first (the low byte), then by layout.
	settings.addChannelMap(0x0102);
	// 0x0201 has 1 in its low byte, so it sorts among the one-channel maps and ahead of 0x0002.
	settings.addChannelMap(0x0201);
	settings.addChannelMap(0x0002);
	settings.addChannelMap(0x0001, CString("One"));
	// Count 1 comes first: 0x0001, then 0x0201 (layout byte 0 before 2). Count 2 follows: 0x0002,
	// then 0x0102.
	EXPECT_EQ(sChannelMaps(settings), (std::vector<UInt16>{0x0001, 0x0201, 0x0002, 0x0102}));
	EXPECT_EQ(settings.getChannelMapAtIndex(0, &text), 0x0001);
	EXPECT_EQ(text, CString("One"));
	EXPECT_EQ(settings.getChannelMapAtIndex(2, &text), 0x0002);
	EXPECT_EQ(text, CAudioTrackMediaInfo::getChannelLayoutName(0x0002));

	// Rates added as 96000, 8000, 44100 read back as 8000, 44100, 96000.
	settings.addSampleRate(96000.0f);
	settings.addSampleRate(8000.0f);
	settings.addSampleRate(44100.0f, CString("CD"));
	EXPECT_EQ(sSampleRates(settings), (std::vector<Float32>{8000.0f, 44100.0f, 96000.0f}));
	EXPECT_EQ(settings.getSampleRateAtIndex(0, &text), 8000.0f);
	// 8000 was added without a text, so its text comes from getSampleRateString with the second
	// argument true.
	EXPECT_EQ(text, CAudioTrackMediaInfo::getSampleRateString(8000.0f, true));

	// The name lookups search the entries' texts, custom ones included. A text that no entry has
	// gives the class's sentinel constant for that list.
	EXPECT_EQ(settings.getBitsForName(CString("24 (packed)")), 24u);
	EXPECT_EQ(settings.getBitsForName(CString("none such")), CAudioCodecEncodingSettings::kNoBits);
	EXPECT_EQ(settings.getChannelMapForName(CString("One")), 0x0001);
	EXPECT_EQ(settings.getChannelMapForName(CString("none such")), CAudioCodecEncodingSettings::kNoChannelMap);
	EXPECT_EQ(settings.getSampleRateForName(CString("CD")), 44100.0f);
	EXPECT_EQ(settings.getSampleRateForName(CString("none such")), CAudioCodecEncodingSettings::kNoSampleRate);
}

// Covers standard bits, mono and stereo maps and standard rates. A second object then uses the
// high-rate variant and the multichannel maps, which add counts 3 to 10 but not 1 or 2.
TEST_F(CAudioCodecEncodingSettingsTest, StandardListsHoldTheCommonChoices) {
	CAudioCodecEncodingSettings settings(sFourCharCode("test"), CString("Test"));
	settings.addStandardBits();
	settings.addStandardChannelMaps();
	settings.addStandardSampleRates(false);
	EXPECT_EQ(sBits(settings), (std::vector<UInt32>{8, 16, 24, 32}));
	EXPECT_EQ(sChannelMaps(settings), (std::vector<UInt16>{1, 2}));
	EXPECT_EQ(sSampleRates(settings), kStandardRates);

	CAudioCodecEncodingSettings high(sFourCharCode("test"), CString("Test"));
	high.addStandardSampleRates(true);
	high.addMultichannelChannelMaps();
	EXPECT_EQ(sSampleRates(high), kStandardAndHighRates);
	// Each multichannel map is a bare count with a zero layout byte.
	EXPECT_EQ(sChannelMaps(high), (std::vector<UInt16>{3, 4, 5, 6, 7, 8, 9, 10}));
}

// What a refusal says a codec writes: its listed channel counts, each once,
// named by the short name its configurations share where that says more
// than the count. With mWritesListedChannelCountsOnly, writesChannelCount
// refuses every other count; without it, none.
TEST_F(CAudioCodecEncodingSettingsTest, ListedChannelCountsInWordsAndTheCountsWritten) {
	// One case: the maps to add, in the order given, and the text getListedChannelCountsText
	// should return.
	struct SCase {
		std::vector<UInt16> mChannelMaps;
		const char* mText;
	};
	// Add order does not change the text, which always runs in ascending count order (see the
	// first and third cases). An empty list gives an empty text.
	const SCase cases[] = {
	    {{0x0002, 0x0001}, "mono and stereo"},
	    {{0x0002}, "stereo"},
	    {{0x0208, 0x0406, 0x0001, 0x0002}, "1, 2, 6 (5.1) and 8 (7.1) channels"},
	    // Configurations of one count by several names: the bare count.
	    {{0x0001, 0x0406, 0x0606, 0x0303}, "1, 3 and 6 channels"},
	    {{}, ""},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mText);
		CAudioCodecEncodingSettings settings(sFourCharCode("NONE"), CString("None"));
		for (UInt16 channelMap : testCase.mChannelMaps)
			settings.addChannelMap(channelMap);
		EXPECT_EQ(settings.getListedChannelCountsText(), CString(testCase.mText));
		// Counts 1 to 10 cover every listed count and some unlisted ones. The expected answer
		// comes only from each listed map's low byte, so 0x0406 and 0x0606 both count as 6.
		for (UInt16 count = 1; count <= 10; count++) {
			bool listed = std::any_of(testCase.mChannelMaps.begin(), testCase.mChannelMaps.end(),
			                          [count](UInt16 channelMap) { return (channelMap & 0xFF) == count; });
			// The flag is still true from the previous count's iteration, so this checks
			// isListedChannelCount with the flag both off and on.
			EXPECT_EQ(settings.isListedChannelCount(count), listed) << count;
			// The flag is flipped on the same object between the two checks. Only
			// writesChannelCount's answer changes with it; the lists stay the same.
			settings.mWritesListedChannelCountsOnly = false;
			EXPECT_TRUE(settings.writesChannelCount(count)) << count;
			settings.mWritesListedChannelCountsOnly = true;
			EXPECT_EQ(settings.writesChannelCount(count), listed) << count;
		}
	}
}

// An indexed read past the end aborts instead of returning a value. Index 1 is past a one-entry
// bits list, and index 0 is past the empty map and rate lists. The empty pattern accepts any death
// message.
TEST_F(CAudioCodecEncodingSettingsTest, IndexPastTheEndIsAProgrammingError) {
	CAudioCodecEncodingSettings settings(sFourCharCode("test"), CString("Test"));
	settings.addBits(16);
	EXPECT_DEATH((void)settings.getBitsAtIndex(1), "");
	EXPECT_DEATH((void)settings.getChannelMapAtIndex(0), "");
	EXPECT_DEATH((void)settings.getSampleRateAtIndex(0), "");
	// With the proc cleared, isLegal dies rather than giving an answer.
	settings.mIsLegalProc = nullptr;
	EXPECT_DEATH((void)settings.isLegal(CAudioTrackMediaInfo(nullptr)), "");
}

namespace {

// One row: a track's bit depth and rate, and what isLegal should say under the standard bits and
// the standard low rates.
struct SIsLegalCase {
	const char* mName;
	UInt8 mBits;
	Float32 mSampleRate;
	bool mIsLegal;
};

// 12000 and 20 are not listed. Zero bits and zero rate are not list entries either and are
// refused, since the unchanged flags stay off. 96000 is only in the high-rate list.
const SIsLegalCase kIsLegalCases[] = {
    {"ListedBitsAndRate", 16, 44100.0f, true},
    {"ListedBitsAndOtherRate", 16, 12000.0f, false},
    {"OtherBitsAndListedRate", 20, 48000.0f, false},
    {"UnchangedBits", 0, 44100.0f, false},
    {"UnchangedRate", 24, 0.0f, false},
    {"HighRateNotListed", 32, 96000.0f, false},
};

} // namespace

// The default proc wants both the bit depth and the rate to be list entries; only the first row
// has both.
TEST_F(CAudioCodecEncodingSettingsTest, DefaultIsLegalWantsListedBitsAndRate) {
	CAudioCodecEncodingSettings settings(sFourCharCode("test"), CString("Test"));
	settings.addStandardBits();
	settings.addStandardSampleRates(false);
	for (const SIsLegalCase& testCase : kIsLegalCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioTrackMediaInfo track(nullptr);
		track.setBitDepth(testCase.mBits);
		track.setSampleRate(testCase.mSampleRate);
		// Channels are not looked at.
		track.setChannels(0x0006);
		EXPECT_EQ(settings.isLegal(track), testCase.mIsLegal);
	}

	// An empty list allows nothing.
	CAudioCodecEncodingSettings noRates(sFourCharCode("test"), CString("Test"));
	// 16 is a listed bit depth, so the refusal comes from the empty rate list, whatever rate the
	// track carries.
	noRates.addStandardBits();
	CAudioTrackMediaInfo track(nullptr);
	track.setBitDepth(16);
	EXPECT_FALSE(noRates.isLegal(track));
}

namespace {

// One row: the above-64k flag, the track's input bits and rate, and what makeLegal should leave in
// them.
struct SMakeLegalCase {
	const char* mName;
	bool mSupportsSampleRatesAbove64k;
	UInt8 mBits;
	Float32 mSampleRate;
	UInt8 mLegalBits;
	Float32 mLegalSampleRate;
};

// Bits {16, 24}.
const SMakeLegalCase kMakeLegalCases[] = {
    {"HighRateComesDown", false, 16, 96000.0f, 16, 48000.0f},
    {"HighRateStaysWhenSupported", true, 16, 96000.0f, 16, 96000.0f},
    {"RateUnder64kStays", false, 16, 64000.0f, 16, 64000.0f},
    {"PulledRateStays", false, 16, -2.0f, 16, -2.0f},
    {"UnchangedRateStays", false, 16, 0.0f, 16, 0.0f},
    {"BitsBelowTheListComeUp", false, 8, 44100.0f, 16, 44100.0f},
    {"BitsAboveTheListComeDown", false, 32, 44100.0f, 24, 44100.0f},
    {"BitsBetweenListedOnesStay", false, 20, 44100.0f, 20, 44100.0f},
    {"UnchangedBitsStay", false, 0, 44100.0f, 0, 44100.0f},
};

} // namespace

// makeLegal clamps bits into the range from the smallest to the largest listed value, so 20 stays.
// It brings rates above 64000 down to 48000 unless the above-64k flag is set. 64000 itself, zero
// and negative rates stay, and the channels are left alone.
TEST_F(CAudioCodecEncodingSettingsTest, DefaultMakeLegalPullsBitsAndHighRatesIn) {
	for (const SMakeLegalCase& testCase : kMakeLegalCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioCodecEncodingSettings settings(sFourCharCode("test"), CString("Test"));
		settings.addBits(24);
		settings.addBits(16);
		// No rates are listed here, yet 44100 and 64000 stay. The rate step therefore looks only
		// at the 64k limit and the flag, not at a rate list.
		settings.mSupportsSampleRatesAbove64k = testCase.mSupportsSampleRatesAbove64k;
		CAudioTrackMediaInfo track(nullptr);
		track.setBitDepth(testCase.mBits);
		track.setSampleRate(testCase.mSampleRate);
		track.setChannels(0x0008);
		settings.makeLegal(track);
		EXPECT_EQ(track.getBitDepth(), testCase.mLegalBits);
		EXPECT_EQ(track.getSampleRate(false), testCase.mLegalSampleRate);
		// Channels go in as 0x0008 and must come back unchanged.
		EXPECT_EQ(track.getChannels(), 0x0008);
	}

	// With bits {16}, 8 and 24 both become 16.
	CAudioCodecEncodingSettings sixteen(sFourCharCode("test"), CString("Test"));
	sixteen.addBits(16);
	// The int literals convert to UInt8 in the loop variable. With one entry the smallest and
	// largest listed values are both 16, so 8 is raised and 24 lowered to it.
	for (UInt8 bits : {8, 24}) {
		CAudioTrackMediaInfo track(nullptr);
		track.setBitDepth(bits);
		sixteen.makeLegal(track);
		EXPECT_EQ(track.getBitDepth(), 16u);
	}
}

namespace {

// One row: a set-up proc, the id given to the constructor, whether the proc should fill anything,
// and, if it does, the expected above-64k flag, rate list and text of the single bits entry.
struct SSetupCase {
	const char* mName;
	void (*mSetupProc)(CAudioCodecEncodingSettings&);
	OSType mCodecID;
	bool mSetsUp;
	bool mSupportsSampleRatesAbove64k;
	const std::vector<Float32>* mSampleRates;
	const char* mBitsText;
};

// Each proc is tried on its own ids and on an id of the other codec. The WAVE-format IMA id gets
// only the standard rates and no above-64k support, while ima4 gets the high list.
const SSetupCase kSetupCases[] = {
    {"ULaw", sSetupULawALawEncodingSettings, sFourCharCode("ulaw"), true, true, &kStandardAndHighRates, "8"},
    {"ALaw", sSetupULawALawEncodingSettings, sFourCharCode("alaw"), true, true, &kStandardAndHighRates, "8"},
    {"ULawProcForOtherCodec", sSetupULawALawEncodingSettings, sFourCharCode("ima4"), false, false, nullptr, ""},
    {"AppleIMA", sSetupIMAADPCMEncodingSettings, sFourCharCode("ima4"), true, true, &kStandardAndHighRates, "16"},
    {"WAVEIMA", sSetupIMAADPCMEncodingSettings, CAudioCodecRegistry::getWAVEFormatCodecID(0x0011), true, false,
     &kStandardRates, "16"},
    {"IMAProcForOtherCodec", sSetupIMAADPCMEncodingSettings, sFourCharCode("ulaw"), false, false, nullptr, ""},
};

} // namespace

// Each proc reads the id given at construction. For an id that is not its own, it leaves the lists
// empty and the flags off.
TEST_F(CAudioCodecEncodingSettingsTest, SetupProcsFillTheirCodecsOnly) {
	for (const SSetupCase& testCase : kSetupCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioCodecEncodingSettings settings(testCase.mCodecID, CString("Codec"));
		testCase.mSetupProc(settings);
		if (!testCase.mSetsUp) {
			// The counts are unsigned, so a zero sum means all three lists are empty.
			EXPECT_EQ(settings.getBitsCount() + settings.getChannelMapCount() + settings.getSampleRateCount(), 0u);
			EXPECT_FALSE(settings.mSupportsUnchangedSampleRate);
			EXPECT_FALSE(settings.mSupportsUnchangedChannels);
			continue;
		}
		// Filled settings accept unchanged, other and pulled rates and unchanged channels, but not
		// unchanged bits.
		EXPECT_TRUE(settings.mSupportsUnchangedSampleRate);
		EXPECT_TRUE(settings.mSupportsOtherSampleRate);
		EXPECT_TRUE(settings.mSupportsPullUpPullDownSampleRates);
		EXPECT_EQ(settings.mSupportsSampleRatesAbove64k, testCase.mSupportsSampleRatesAbove64k);
		EXPECT_FALSE(settings.mSupportsUnchangedBits);
		EXPECT_TRUE(settings.mSupportsUnchangedChannels);
		EXPECT_EQ(sSampleRates(settings), *testCase.mSampleRates);
		EXPECT_EQ(sChannelMaps(settings), (std::vector<UInt16>{1, 2}));
		// One bit depth: the 16-bit input, with the text of what is stored.
		CString text;
		// The ASSERT ends the case when the count is wrong, so the read at index 0 below never
		// runs past the end (which would abort, as the death test shows).
		ASSERT_EQ(settings.getBitsCount(), 1u);
		EXPECT_EQ(settings.getBitsAtIndex(0, &text), 16u);
		// The stored value is 16 in every case, but the text differs: "8" for the µ-law and a-law
		// codecs, "16" for IMA.
		EXPECT_EQ(text, CString(testCase.mBitsText));
	}
}
} // namespace CAudioCodecEncodingSettingsTests
