// Audio display settings: defaults, the dictionary form, the process-wide
// units with their preferences, and the time-info flag table.
//
// The units are read from the preferences once per process, so the tests that
// depend on that first read run their body in a child process of their own
// (with a fresh temporary HOME), where nothing has read them yet.
#include "CAudioDisplaySettings.h"

#include "CTimeInfo.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioDisplaySettingsTests {

namespace {

// Runs the body in a fresh process; it passes when the body returns true.
#define EXPECT_IN_FRESH_PROCESS(body) EXPECT_EXIT(std::exit((body) ? 0 : 1), testing::ExitedWithCode(0), "")

// Checks the state of fresh settings. Every display and snap flag is on, no channel is selected,
// each bitmap is zero and each time is zero seconds. The units are compared with the process-wide
// values rather than a fixed number, because other tests in the same process may have set them.
void sExpectDefaults(const CAudioDisplaySettings& settings) {
	EXPECT_TRUE(settings.mDisplayFades);
	EXPECT_TRUE(settings.mDisplayLoops);
	EXPECT_TRUE(settings.mDisplayMarkers);
	EXPECT_TRUE(settings.mDisplayRegions);
	EXPECT_TRUE(settings.mSnapToGridEnabled);
	EXPECT_TRUE(settings.mSnapToZeroCrossingEnabled);
	EXPECT_EQ(settings.mSelectionChannelCount, 0u);
	EXPECT_EQ(settings.mSelectionChannelBitmap, 0u);
	EXPECT_EQ(settings.mMuteChannelBitmap, 0u);
	EXPECT_EQ(settings.mSoloChannelBitmap, 0u);
	// Loops over pointers to the five CTimeInfo members, so each one is checked in place.
	for (const CTimeInfo* time :
	     {&settings.mSelectionStartTime, &settings.mSelectionDuration, &settings.mViewWindowStartTime,
	      &settings.mViewWindowDuration, &settings.mPlayHeadCurrentTime})
		EXPECT_EQ(time->getSecondCount(), 0.0f);
	EXPECT_EQ(settings.mHUnits, SInt32(CAudioDisplaySettings::getTimeReferenceUnits()));
	EXPECT_EQ(settings.mVUnits, SInt32(CAudioDisplaySettings::getAudioVerticalUnits()));
}

} // namespace

// Units 0 and 2 are the only ones whose flags change when names are asked for, gaining 0x1000.
// Values past the table (9, 100 and 0xFFFFFFFF) give 0x6 either way.
TEST(CAudioDisplaySettings, TimeInfoFlagsFollowTheUnitsTable) {
	struct SCase {
		UInt32 mUnits;
		UInt16 mWithoutNames;
		UInt16 mWithNames;
	};
	const SCase kCases[] = {
	    {0, 0x106, 0x1106}, {1, 0x10A, 0x10A}, {2, 0x6, 0x1006}, {3, 0xA, 0xA}, {4, 0x10, 0x10}, {5, 0x30, 0x30},
	    {6, 0x31, 0x31},    {7, 0x32, 0x32},   {8, 0x33, 0x33},  {9, 0x6, 0x6}, {100, 0x6, 0x6}, {0xFFFFFFFF, 0x6, 0x6},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mUnits);
		EXPECT_EQ(CAudioDisplaySettings::getTimeInfoFlags(testCase.mUnits, false), testCase.mWithoutNames);
		EXPECT_EQ(CAudioDisplaySettings::getTimeInfoFlags(testCase.mUnits, true), testCase.mWithNames);
	}
}

TEST(CAudioDisplaySettings, FlagsWriteTimesInTheChosenForm) {
	// 132300 samples at 44100 Hz is exactly 3 seconds, so each form below shows 3 s. Unit 4 shows
	// the raw sample count, and units 6 and 7 differ only in their separator, ':' against ';'.
	CTimeInfo time(CTimeInfo::kFormatSamples, 132300, 44100.0f);
	struct SCase {
		UInt32 mUnits;
		const char* mText;
	};
	const SCase kCases[] = {
	    {0, "0:00:03"}, {2, "0:00:03.00"}, {4, "132300"}, {6, "00:00:03:00"}, {7, "00;00;03;00"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mUnits);
		EXPECT_EQ(sUTF8(time.getTimeAsString(CAudioDisplaySettings::getTimeInfoFlags(testCase.mUnits, false))),
		          testCase.mText);
	}
}

TEST(CAudioDisplaySettings, FreshSettingsShowEverythingAndSelectNothing) {
	sExpectDefaults(CAudioDisplaySettings());
}

TEST(CAudioDisplaySettings, UnitsDefaultToZeroWithoutPreferences) {
	// The child has a fresh HOME with no preferences, so both units read as 0.
	EXPECT_IN_FRESH_PROCESS((CAudioDisplaySettings().mHUnits == 0) && (CAudioDisplaySettings().mVUnits == 0) &&
	                        (CAudioDisplaySettings::getTimeReferenceUnits() == 0));
}

TEST(CAudioDisplaySettings, StoredUnitsAreTakenByNewSettings) {
	// The preferences are written before anything in this process has read the units. The first
	// read, made by constructing the settings, therefore takes 4 and 2. Under unit 4, 96000
	// samples at 48000 Hz are shown as the count 96000.
	EXPECT_IN_FRESH_PROCESS([] {
		(void)CPreferences::set(CAudioDisplaySettings::kTimeReferenceUnitsPref, 4);
		(void)CPreferences::set(CAudioDisplaySettings::kAudioVerticalUnitsPref, 2);
		CAudioDisplaySettings settings;
		CTimeInfo time(CTimeInfo::kFormatSamples, 96000, 48000.0f);
		CString text = time.getTimeAsString(
		    CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false));
		return (settings.mHUnits == 4) && (settings.mVUnits == 2) && (sUTF8(text) == "96000");
	}());
}

TEST(CAudioDisplaySettings, SetUnitsAreCachedAndStored) {
	EXPECT_IN_FRESH_PROCESS([] {
		// The setters update both the process-wide value and the stored preference.
		CAudioDisplaySettings::setTimeReferenceUnits(5);
		CAudioDisplaySettings::setAudioVerticalUnits(1);
		bool stored = (CPreferences::getUInt32(CAudioDisplaySettings::kTimeReferenceUnitsPref) == 5) &&
		              (CPreferences::getUInt32(CAudioDisplaySettings::kAudioVerticalUnitsPref) == 1);
		// Changes of the preferences by other means are not seen.
		(void)CPreferences::set(CAudioDisplaySettings::kTimeReferenceUnitsPref, 7);
		// Writing 7 to the preference after the units are cached has no effect: the settings still
		// take 5.
		CAudioDisplaySettings settings;
		return stored && (CAudioDisplaySettings::getTimeReferenceUnits() == 5) &&
		       (CAudioDisplaySettings::getAudioVerticalUnits() == 1) && (settings.mHUnits == 5) &&
		       (settings.mVUnits == 1);
	}());
}

TEST(CAudioDisplaySettings, ExistingSettingsKeepTheirUnits) {
	// Runs in this process, so the old value is saved here and restored at the end for the tests
	// that follow.
	UInt32 previous = CAudioDisplaySettings::getTimeReferenceUnits();
	CAudioDisplaySettings::setTimeReferenceUnits(3);
	CAudioDisplaySettings before;
	CAudioDisplaySettings::setTimeReferenceUnits(8);
	// Settings copy the units when they are built, so a later setter call leaves an existing
	// object unchanged.
	EXPECT_EQ(before.mHUnits, 3);
	EXPECT_EQ(CAudioDisplaySettings().mHUnits, 8);
	CAudioDisplaySettings::setTimeReferenceUnits(previous);
}

TEST(CAudioDisplaySettings, DictionaryFormRoundTrips) {
	// An empty dictionary leaves every field at its default.
	CAudioDisplaySettings fromEmpty(CDictionaryX::mEmpty);
	sExpectDefaults(fromEmpty);

	CAudioDisplaySettings settings;
	settings.mDisplayFades = false;
	settings.mDisplayRegions = false;
	settings.mSnapToZeroCrossingEnabled = false;
	settings.mSelectionStartTime = CTimeInfo(CTimeInfo::kFormatSamples, 4800, 48000.0f);
	settings.mSelectionDuration = CTimeInfo(2.5f);
	settings.mSelectionChannelCount = 6;
	settings.mSelectionChannelBitmap = 0x21;
	settings.mViewWindowStartTime = CTimeInfo(1.0f);
	settings.mViewWindowDuration = CTimeInfo(10.0f);
	settings.mPlayHeadCurrentTime = CTimeInfo(CTimeInfo::kFormatFrames, 50, 25.0f);
	settings.mMuteChannelBitmap = 0x8000000000000000ULL;
	settings.mSoloChannelBitmap = 0x2;
	settings.mHUnits = 7;
	settings.mVUnits = 1;

	CDictionaryX info = settings.getDictionary();
	// There are 17 fields: six display and snap flags, five times, the channel count, three
	// bitmaps and two units. All of them are written, defaults included.
	EXPECT_EQ(info.getCount(), 17u);
	CAudioDisplaySettings reread(info);
	// Writing the reread settings again gives the same dictionary, so no field changes on the way
	// through.
	EXPECT_EQ(reread.getDictionary(), info);
	EXPECT_FALSE(reread.mDisplayFades);
	EXPECT_TRUE(reread.mDisplayLoops);
	EXPECT_FALSE(reread.mSnapToZeroCrossingEnabled);
	EXPECT_EQ(reread.mSelectionStartTime.getSampleCount(), 4800u);
	// 50 frames at 25 frames per second reads back as 2 seconds.
	EXPECT_EQ(reread.mPlayHeadCurrentTime.getSecondCount(), 2.0f);
	// Only the top bit of the 64-bit mute bitmap is set, so a value cut to 32 bits or stored
	// signed would fail here.
	EXPECT_EQ(reread.mMuteChannelBitmap, 0x8000000000000000ULL);
	EXPECT_EQ(reread.mHUnits, 7);
	EXPECT_EQ(reread.mVUnits, 1);

	CAudioDisplaySettings assigned;
	// Assignment must carry every field, because the dictionary has to match in full.
	assigned = reread;
	EXPECT_EQ(assigned.getDictionary(), info);
}
} // namespace CAudioDisplaySettingsTests
