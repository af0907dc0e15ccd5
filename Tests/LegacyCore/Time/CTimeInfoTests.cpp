// Time values: conversions between samples, frames and seconds, the text forms
// both ways, arithmetic and comparisons.
#include "CTimeInfo.h"

#include "CDictionary.h"
#include "CDictionaryX.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CTimeInfoTests {

namespace {

// A value for a table row: seconds, or a sample or frame count at a rate.
struct SValue {
	// Only the three codes shown are meaningful to make(): 0 takes the seconds constructor, and 16
	// or 32 go to the format constructor with a count and a rate.
	UInt32 mKindFormat; // 0 seconds, 16 samples, 32 frames
	Float64 mAmount;
	Float32 mRate;

	CTimeInfo make() const {
		// mAmount is narrowed here, to Float32 for seconds and to UInt64 for counts. So
		// sSeconds(0.7) stores 0.7f, and a fractional count is truncated toward zero.
		return (mKindFormat == 0) ? CTimeInfo(Float32(mAmount)) : CTimeInfo(mKindFormat, UInt64(mAmount), mRate);
	}
};

// The rate stays 0, so a seconds row has no sample or frame rate unless the test sets one
// afterwards.
SValue sSeconds(Float64 seconds) {
	return {0, seconds, 0.0f};
}

// These flags are ORed into a format code in the text table; kFormatMask strips them again when
// only the form is wanted.
constexpr UInt32 kWhole = CTimeInfo::kFormatFlagWholeSeconds;
constexpr UInt32 kLetters = CTimeInfo::kFormatFlagUnitLetters;

} // namespace

TEST(CTimeInfo, ConstructionByFormatChoosesTheKind) {
	// The getters show that format 0x30 builds a sample value. The frame rate stays 0 because only
	// one rate is passed, and 48000 samples at 48000 Hz is 1 s.
	CTimeInfo samples(0x30, 48000, 48000.0f);
	EXPECT_EQ(samples.getSampleCount(), 48000u);
	EXPECT_EQ(samples.getSampleRate(), 48000.0f);
	EXPECT_EQ(samples.getFrameRate(), 0.0f);
	EXPECT_EQ(samples.getSecondCount(), 1.0f);

	CTimeInfo frames(CTimeInfo::kFormatFrames, 50, 25.0f);
	EXPECT_EQ(frames.getFrameCount(), 50u);
	EXPECT_EQ(frames.getSecondCount(), 2.0f);

	// kFormatHoursMinutes is not a count kind, so nothing is kept: the seconds and both rates all
	// read as 0.
	CTimeInfo none(CTimeInfo::kFormatHoursMinutes, 50, 25.0f);
	EXPECT_EQ(none.getSecondCount(), 0.0f);
	EXPECT_EQ(none.getSampleRate(), 0.0f);
	EXPECT_EQ(none.getFrameRate(), 0.0f);

	EXPECT_EQ(CTimeInfo::kZero.getSecondCount(), 0.0f);
	EXPECT_EQ(CTimeInfo::kOneSecond.getSecondCount(), 1.0f);
	EXPECT_EQ(CTimeInfo::kOneMinute.getSecondCount(), 60.0f);
	EXPECT_EQ(CTimeInfo::kOneHour.getSecondCount(), 3600.0f);
}

TEST(CTimeInfo, ConversionsBetweenKinds) {
	struct SCase {
		const char* mName;
		SValue mValue;
		Float32 mSampleRate; // set after construction (0: not set)
		Float32 mFrameRate;
		Float32 mSeconds;
		UInt64 mSamples;
		UInt64 mFrames;
	};
	// Worked rows: 22050 / 44100 is 0.5 s, which is 15 frames at 30 fps. 36 frames / 24 fps is 1.5
	// s, which is 72000 samples at 48 kHz. 1.5 s × 25 fps is 37.5, read as 37, so frame counts
	// truncate.
	const SCase kCases[] = {
	    {"samples", {16, 48000, 48000.0f}, 0.0f, 25.0f, 1.0f, 48000, 25},
	    {"samples half", {16, 22050, 44100.0f}, 0.0f, 30.0f, 0.5f, 22050, 15},
	    {"frames", {32, 36, 24.0f}, 48000.0f, 0.0f, 1.5f, 72000, 36},
	    {"seconds", sSeconds(1.5), 44100.0f, 25.0f, 1.5f, 66150, 37},
	    {"zero samples need no rate", {16, 0, 0.0f}, 0.0f, 0.0f, 0.0f, 0, 0},
	    {"zero seconds need no rate", sSeconds(0), 0.0f, 0.0f, 0.0f, 0, 0},
	    // A count without its rate (damaged documents) converts to 0.
	    {"samples without rate", {16, 100, 0.0f}, 0.0f, 25.0f, 0.0f, 100, 0},
	    {"frames without rate", {32, 100, 0.0f}, 48000.0f, 0.0f, 0.0f, 0, 100},
	    {"seconds without rates", sSeconds(2), 0.0f, 0.0f, 2.0f, 0, 0},
	    // Single precision as stored values expect: 0.7f × 44100 is
	    // 30869.9995 exactly, 30870 in Float32.
	    {"single precision product", sSeconds(0.7), 44100.0f, 0.0f, 0.7f, 30870, 0},
	};
	// A zero rate in a row means the rate from construction is kept, since setters are only called
	// for nonzero table rates.
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CTimeInfo value = c.mValue.make();
		if (c.mSampleRate != 0.0f)
			value.setSampleRate(c.mSampleRate);
		if (c.mFrameRate != 0.0f)
			value.setFrameRate(c.mFrameRate);
		EXPECT_EQ(value.getSecondCount(), c.mSeconds);
		EXPECT_EQ(value.getSampleCount(), c.mSamples);
		EXPECT_EQ(value.getFrameCount(), c.mFrames);
	}
}

TEST(CTimeInfo, NewSampleRateKeepsTheDurationOfSamples) {
	CTimeInfo value(CTimeInfo::kFormatSamples, 48000, 48000.0f);
	// Sample values are rescaled to keep their duration: 48000 samples at 48 kHz is 1 s, which
	// becomes 44100 samples at 44.1 kHz.
	value.setSampleRate(44100.0f);
	EXPECT_EQ(value.getSampleCount(), 44100u);
	EXPECT_EQ(value.getSecondCount(), 1.0f);

	// Without an old rate there is no duration to keep.
	CTimeInfo unrated(CTimeInfo::kFormatSamples, 1000, 0.0f);
	unrated.setSampleRate(1000.0f);
	// With no old rate the count stays as it is, and 1000 samples at the new 1000 Hz is 1 s.
	EXPECT_EQ(unrated.getSampleCount(), 1000u);
	EXPECT_EQ(unrated.getSecondCount(), 1.0f);

	// A new frame rate is only stored: the frame value's duration changes.
	CTimeInfo frames(CTimeInfo::kFormatFrames, 25, 25.0f);
	frames.setFrameRate(50.0f);
	EXPECT_EQ(frames.getFrameCount(), 25u);
	// 25 frames at 50 fps is 0.5 s.
	EXPECT_EQ(frames.getSecondCount(), 0.5f);
}

// Sample positions past 2^24 (about six minutes at 44.1 kHz) do not fit a
// Float32; they used to be rounded to a multiple of up to 64 samples.
TEST(CTimeInfo, LongFilePositionsKeepEverySample) {
	// Doubling the rate must give exactly 2 × 518400001. The odd last digit only survives if the
	// scaling is done on integers.
	CTimeInfo samples(CTimeInfo::kFormatSamples, 518400001, 48000.0f);
	samples.setSampleRate(96000.0f);
	EXPECT_EQ(samples.getSampleCount(), 1036800002u);

	// 30 fps to 48 kHz is 1600 samples per frame, so the result is 30000001 × 1600 = 48000001600,
	// which is past 32 bits.
	CTimeInfo frames(CTimeInfo::kFormatFrames, 30000001, 30.0f);
	frames.setSampleRate(48000.0f);
	EXPECT_EQ(frames.getSampleCount(), 48000001600u);

	// 10800.5 fits a Float32 exactly, and 10800.5 × 44100 = 476280000 + 22050 = 476302050.
	CTimeInfo seconds(10800.5f);
	seconds.setSampleRate(44100.0f);
	EXPECT_EQ(seconds.getSampleCount(), 476302050u);

	// 2^25 + 1 cannot be held by a Float32. With equal sample and frame rates the frame count must
	// still match it exactly, while the seconds are only checked within EXPECT_FLOAT_EQ's few-ulp
	// tolerance.
	CTimeInfo position(CTimeInfo::kFormatSamples, (UInt64(1) << 25) + 1, 44100.0f);
	position.setFrameRate(44100.0f);
	EXPECT_EQ(position.getFrameCount(), (UInt64(1) << 25) + 1);
	EXPECT_FLOAT_EQ(position.getSecondCount(), Float32(33554433.0 / 44100.0));
}

TEST(CTimeInfo, AdditionKeepsTheKindOfTheLeftValue) {
	// Seconds added to samples: the value becomes seconds.
	CTimeInfo value(CTimeInfo::kFormatSamples, 48000, 48000.0f);
	// 1 s of samples plus 0.5 s gives 1.5 s, and the value is now a seconds value.
	value.addSeconds(0.5f);
	EXPECT_EQ(value.getSecondCount(), 1.5f);
	// On a seconds value the new rate is only stored. 1.5 s + 0.5 s = 2 s, which is 192000 samples
	// at 96 kHz.
	value.setSampleRate(96000.0f);
	value.addSeconds(0.5f);
	EXPECT_EQ(value.getSampleCount(), 192000u);

	// A seconds value added to samples: the other's samples at its own rate.
	CTimeInfo samples(CTimeInfo::kFormatSamples, 48000, 48000.0f);
	CTimeInfo oneSecond(1.0f);
	oneSecond.setSampleRate(44100.0f);
	// The rates are not reconciled: 48000 + 44100 = 92100 samples, and the left value keeps its 48
	// kHz rate.
	samples += oneSecond;
	EXPECT_EQ(samples.getSampleCount(), 92100u);
	EXPECT_EQ(samples.getSampleRate(), 48000.0f);

	CTimeInfo sum = CTimeInfo(CTimeInfo::kFormatFrames, 10, 25.0f) + CTimeInfo(1.0f);
	// 1 s has no frame rate of its own: it adds 0 frames.
	EXPECT_EQ(sum.getFrameCount(), 10u);

	// Seconds values subtract as floats, so 1 − 2.5 gives −1.5.
	CTimeInfo difference = CTimeInfo(1.0f) - CTimeInfo(2.5f);
	EXPECT_EQ(difference.getSecondCount(), -1.5f);

	// Counts subtract as two's complement.
	CTimeInfo negative =
	    CTimeInfo(CTimeInfo::kFormatSamples, 10, 10.0f) - CTimeInfo(CTimeInfo::kFormatSamples, 20, 10.0f);
	// 10 − 20 wraps to 2^64 − 10 as an unsigned count, yet the seconds read back signed: −10
	// samples at 10 Hz is −1 s.
	EXPECT_EQ(negative.getSampleCount(), UInt64(0) - 10);
	EXPECT_EQ(negative.getSecondCount(), -1.0f);

	CTimeInfo self(CTimeInfo::kFormatSamples, 7, 1.0f);
	// Adding a value to itself doubles it, 7 + 7 = 14, so the right operand is read before the
	// left one changes.
	self += self;
	EXPECT_EQ(self.getSampleCount(), 14u);
}

TEST(CTimeInfo, CopiesAreIndependent) {
	CTimeInfo original(CTimeInfo::kFormatSamples, 100, 10.0f);
	CTimeInfo copy(original);
	// Changing the copy must not reach the original.
	copy.setSampleCount(5);
	EXPECT_EQ(original.getSampleCount(), 100u);

	CTimeInfo assigned(3.0f);
	assigned = original;
	// Changing the source after assignment must leave the target's 100 samples at 10 Hz.
	original.setSecondCount(1.0f);
	EXPECT_EQ(assigned.getSampleCount(), 100u);
	EXPECT_EQ(assigned.getSampleRate(), 10.0f);

	// Self-assignment goes through *& so that it is written as an assignment of the same object,
	// and it must leave 100 samples at 10 Hz, which is 10 s.
	assigned = *&assigned;
	EXPECT_EQ(assigned.getSecondCount(), 10.0f);
}

TEST(CTimeInfo, ComparisonsAreBySeconds) {
	// 44100 samples at 44.1 kHz, 25 frames at 25 fps and 1.0 s are all exactly 1 s, so they
	// compare equal across kinds.
	CTimeInfo samples(CTimeInfo::kFormatSamples, 44100, 44100.0f);
	CTimeInfo frames(CTimeInfo::kFormatFrames, 25, 25.0f);
	CTimeInfo seconds(1.0f);
	EXPECT_TRUE(samples == frames);
	EXPECT_TRUE(frames == seconds);
	EXPECT_FALSE(samples != seconds);
	EXPECT_TRUE(samples <= seconds);
	EXPECT_TRUE(samples >= seconds);

	CTimeInfo later(1.5f);
	EXPECT_TRUE(samples < later);
	EXPECT_TRUE(later > frames);
	EXPECT_FALSE(later <= seconds);
	EXPECT_TRUE(later != samples);
}

TEST(CTimeInfo, RangesOverlap) {
	struct SCase {
		Float32 mStart1, mDuration1, mStart2, mDuration2;
		bool mOverlap;
	};
	// Each row is a start and a duration for two ranges. The ends are exclusive, so [0, 1) and [1,
	// 2) only touch and do not overlap.
	const SCase kCases[] = {
	    {0.0f, 1.0f, 1.0f, 1.0f, false}, // touching
	    {0.0f, 1.5f, 1.0f, 1.0f, true},  {1.0f, 1.0f, 0.0f, 1.5f, true},
	    {2.0f, 1.0f, 0.0f, 1.0f, false}, {0.0f, 10.0f, 2.0f, 1.0f, true}, // contained
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(testing::Message() << c.mStart1 << "+" << c.mDuration1 << " " << c.mStart2 << "+" << c.mDuration2);
		EXPECT_EQ(CTimeInfo::doRangesOverlap(CTimeInfo(c.mStart1), CTimeInfo(c.mDuration1), CTimeInfo(c.mStart2),
		                                     CTimeInfo(c.mDuration2)),
		          c.mOverlap);
	}
	// Mixed kinds compare in seconds.
	EXPECT_TRUE(CTimeInfo::doRangesOverlap(CTimeInfo(CTimeInfo::kFormatSamples, 0, 48000.0f),
	                                       CTimeInfo(CTimeInfo::kFormatSamples, 48001, 48000.0f), CTimeInfo(1.0f),
	                                       CTimeInfo(1.0f)));
}

namespace {

// mValue is built and printed in form mFormat, and mExpected is the whole text wanted; an empty
// text means the code has no text form.
struct STextCase {
	const char* mName;
	SValue mValue;
	UInt32 mFormat;
	const char* mExpected;
};

const STextCase kTextCases[] = {
    // Clock forms: the first field carries all larger units.
    {"days", sSeconds(207360), 0 | kLetters, "2d"},
    {"days rounded down", sSeconds(207360), 0 | kLetters | kWhole, "2d"},
    {"days rounded up", sSeconds(216000), 0 | kLetters | kWhole, "3d"},
    {"days hours", sSeconds(90000), 1, "1:01"},
    {"days hours minutes", sSeconds(90000), 2 | kLetters, "1:01:00m"},
    {"days to seconds", sSeconds(90061.5), 3, "1:01:01:01.50"},
    {"days to seconds letter", sSeconds(90061.5), 3 | kLetters, "1:01:01:01.50s"},
    {"days to whole seconds", sSeconds(90061.75), 3 | kWhole, "1:01:01:02"},
    {"hours", sSeconds(7199), 4, "1"},
    {"hours rounded", sSeconds(7199), 4 | kWhole | kLetters, "2h"},
    {"hours minutes 89 s", sSeconds(89), 5 | kWhole, "0:01"},
    {"hours minutes 90 s", sSeconds(90), 5 | kWhole, "0:02"},
    {"hours minutes truncated", sSeconds(90), 5, "0:01"},
    {"hours past a day", sSeconds(90000), 6, "25:00:00.00"},
    {"hours minutes seconds", sSeconds(3725.25), 6 | kLetters, "1:02:05.25s"},
    {"minutes", sSeconds(3725), 7 | kLetters, "62m"},
    {"minutes seconds", sSeconds(125.25), 8, "2:05.25"},
    {"minutes whole seconds", sSeconds(125.75), 8 | kWhole, "2:06"},
    {"seconds", sSeconds(5.25), 9, "05.25"},
    {"seconds past a minute", sSeconds(125.25), 9 | kLetters, "125.25s"},
    {"seconds of samples", {16, 66150, 44100.0f}, 9, "01.50"},
    // Compact forms.
    {"compact", sSeconds(5.25), 12, "05.25s"},
    {"compact minutes", sSeconds(5.25), 11, "0m05.25s"},
    {"compact hours", sSeconds(5.25), 10, "0h00m05.25s"},
    {"compact past an hour", sSeconds(3725.5), 12, "1h02m05.50s"},
    {"compact past a minute", sSeconds(65), 12, "1m05.00s"},
    {"compact past a day", sSeconds(90061.5), 12, "1d01h01m01.50s"},
    {"compact whole seconds", sSeconds(5.25), 12 | kWhole, "05s"},
    // Counts.
    {"samples", {16, 48000, 48000.0f}, 16, "48000"},
    {"samples letters", {16, 48000, 48000.0f}, 16 | kLetters, "48000 samples"},
    {"samples of seconds", {0, 0.5, 0.0f}, 16, "0"},
    {"frames letters", {32, 25, 25.0f}, 32 | kLetters, "25 frames"},
    // Timecodes.
    {"timecode 24", sSeconds(1.5), 48, "00:00:01:12"},
    {"timecode 25", sSeconds(1.5), 49, "00:00:01:12"},
    {"timecode 30", sSeconds(1.5), 51, "00:00:01:15"},
    {"timecode past a day", sSeconds(90000.25), 48, "25:00:00:06"},
    {"timecode 30 corrected 10 minutes", sSeconds(600), 50, "00;10;00;02"},
    {"timecode 30 corrected hours", sSeconds(18000), 50, "05;00;02;00"},
    {"timecode 30 corrected", sSeconds(599.5), 50, "00;09;59;15"},
    // Codes without a text form.
    {"code 13", sSeconds(1), 13, ""},
    {"code 17", sSeconds(1), 17, ""},
    {"code 33", sSeconds(1), 33, ""},
    {"code 52", sSeconds(1), 52, ""},
    {"code 255", sSeconds(1), 255, ""},
};

} // namespace

TEST(CTimeInfo, TextForms) {
	for (const STextCase& c : kTextCases) {
		SCOPED_TRACE(c.mName);
		// The expected texts are UTF-8, so the CString is converted with sUTF8 before comparing.
		EXPECT_EQ(sUTF8(c.mValue.make().getTimeAsString(c.mFormat)), c.mExpected);
	}
}

// Every text form that can be read gives back a value whose text is the same.
// Days used to be no separator, so "1d01h01m01.50s" read back as 1 hour.
TEST(CTimeInfo, TextFormsReadBack) {
	for (const STextCase& c : kTextCases) {
		// The flags are masked off so that only the form code decides whether it can be read. The
		// forms left out are the ones FormsWithoutReadingChangeNothing shows to ignore input.
		UInt32 form = c.mFormat & CTimeInfo::kFormatMask;
		bool readable = ((form == 3) || (form == 6) || (form >= 8 && form <= 12) || (form == 16) || (form == 32) ||
		                 (form >= 48 && form <= 51));
		if (!readable)
			continue;
		SCOPED_TRACE(c.mName);
		CTimeInfo original = c.mValue.make();
		CString text = original.getTimeAsString(c.mFormat);
		// The target starts as 0 samples with the original's rates, so count and timecode texts
		// are read at the same rates they were written with.
		CTimeInfo value(CTimeInfo::kFormatSamples, 0, original.getSampleRate());
		value.setFrameRate(original.getFrameRate());
		value.setTimeFromString(text, c.mFormat);
		// The texts are compared rather than the values, because forms that truncate or round
		// cannot give back the exact seconds.
		EXPECT_EQ(sUTF8(value.getTimeAsString(c.mFormat)), sUTF8(text));
	}
}

TEST(CTimeInfo, ReadingTexts) {
	struct SCase {
		const char* mText;
		UInt32 mFormat;
		Float32 mSeconds;
	};
	// Worked rows: in "1::5" the empty field reads as 0, giving 3600 + 5 = 3605. "x:30" reads its
	// bad field as 0. Twelve frames at 25 fps add 0.48 s. Short timecodes fill from the right, so
	// "1:12" is 1 s + 12/24. The letter form "1d01h01m01.50s" also reads in clock form 3.
	const SCase kCases[] = {
	    {"1:01:01:01.50", 3, 90061.5f},
	    {"1d01h01m01.50s", 12, 90061.5f},
	    {"1d01h01m01.50s", 3, 90061.5f},
	    {"25:00:00.00", 6, 90000.0f},
	    {"1h02m05.50s", 10, 3725.5f},
	    {"0m05.25s", 11, 5.25f},
	    {"2:05.25", 8, 125.25f},
	    {"125.25s", 9, 125.25f},
	    {"1::5", 6, 3605.0f},
	    {"abc", 9, 0.0f},
	    {"x:30", 8, 30.0f},
	    {"00:00:01:12", 48, 1.5f},
	    {"00:00:01:12", 49, 1.48f},
	    {"01:01:15", 51, 61.5f},
	    {"1:12", 48, 1.5f},
	    {"12", 48, 0.5f},
	    {"00;10;00;02", 50, 600.0f},
	    {"05;00;02;00", 50, 18000.0f},
	    {"00;09;59;15", 50, 599.5f},
	    {"15", 50, 0.5f},
	    {"01;00", 50, 1.0f},
	    // Too many or no fields: reported, 0 s.
	    {"1:2:3:4:5", 6, 0.0f},
	    {"", 9, 0.0f},
	    {"1;2;3;4;5", 50, 0.0f},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(testing::Message() << '"' << c.mText << "\" format " << c.mFormat);
		// The value starts at 99 s, so a read that left it unchanged would not pass for a result
		// of 0 s.
		CTimeInfo value(CTimeInfo::kFormatSamples, 99, 1.0f);
		value.setTimeFromString(CString(c.mText), c.mFormat);
		EXPECT_FLOAT_EQ(value.getSecondCount(), c.mSeconds);
	}
}

namespace {

// The error entries logged since the last clear; a proc cannot be removed, so
// it is installed once for the process.
std::vector<std::string>& sErrors() {
	// Entries pile up from every error reported in the process once the proc is in place, so each
	// check clears the list first.
	static std::vector<std::string> sEntries;
	static bool sInstalled = false;
	if (!sInstalled) {
		// The proc is added on the first call, so only errors reported after a test first touches
		// sErrors() are seen.
		sAddErrorProc([](const CString& text, void*) { sErrors().push_back(sUTF8(text)); }, nullptr);
		sInstalled = true;
	}
	return sEntries;
}

} // namespace

// A wrong number of fields is reported as a parameter error while converting,
// and gives 0 s; a good text reports nothing.
TEST(CTimeInfo, WrongFieldCountsAreReported) {
	struct SCase {
		const char* mText;
		UInt32 mFormat;
		bool mReported;
	};
	// Five fields are one too many for the clock form 6 and for timecodes 48 and 50; four fields
	// are within range and report nothing.
	const SCase kCases[] = {
	    {"1:2:3:4:5", 6, true}, {"1;2;3;4;5", 50, true}, {"1:2:3:4:5", 48, true},
	    {"1:2:3:4", 6, false},  {"1;2;3;4", 50, false},  {"1:2:3:4", 51, false},
	};
	// Only this fragment is matched, because the rest of the entry's text is not fixed here.
	const std::string expected = "\"" + sUTF8(sGetErrorDescription(kParamError)) + "\" when converting to seconds";
	for (const SCase& c : kCases) {
		SCOPED_TRACE(testing::Message() << '"' << c.mText << "\" format " << c.mFormat);
		sErrors().clear();
		CTimeInfo value(CTimeInfo::kFormatSamples, 99, 1.0f);
		value.setTimeFromString(CString(c.mText), c.mFormat);
		if (c.mReported) {
			ASSERT_EQ(sErrors().size(), 1u);
			EXPECT_NE(sErrors()[0].find(expected), std::string::npos) << sErrors()[0];
			// A rejected text still overwrites the value: the starting 99 s becomes 0 s.
			EXPECT_EQ(value.getSecondCount(), 0.0f);
		} else
			EXPECT_TRUE(sErrors().empty());
	}
}

TEST(CTimeInfo, ReadingCounts) {
	CTimeInfo value(2.0f);
	value.setSampleRate(48000.0f);
	// The " samples" suffix is accepted, and the rate set earlier stays: 96000 at 48 kHz is 2 s.
	value.setTimeFromString(CString("96000 samples"), CTimeInfo::kFormatSamples | kLetters);
	EXPECT_EQ(value.getSampleCount(), 96000u);
	EXPECT_EQ(value.getSecondCount(), 2.0f);

	// A minus sign wraps the count to 2^64 − 5.
	value.setTimeFromString(CString("-5"), CTimeInfo::kFormatSamples);
	EXPECT_EQ(value.getSampleCount(), UInt64(0) - 5);

	value.setFrameRate(25.0f);
	// A " frames" suffix is accepted even though the format carries no letters flag. 50 frames at
	// 25 fps is 2 s.
	value.setTimeFromString(CString("50 frames"), CTimeInfo::kFormatFrames);
	EXPECT_EQ(value.getFrameCount(), 50u);
	EXPECT_EQ(value.getSecondCount(), 2.0f);
}

TEST(CTimeInfo, FormsWithoutReadingChangeNothing) {
	// For each of these forms the read is ignored, and the value stays at 99 samples at 3 Hz,
	// which is 33 s.
	for (UInt32 format : {0u, 1u, 2u, 4u, 5u, 7u, 13u, 17u, 33u, 47u, 52u}) {
		SCOPED_TRACE(format);
		CTimeInfo value(CTimeInfo::kFormatSamples, 99, 3.0f);
		value.setTimeFromString(CString("1:00:00"), format);
		EXPECT_EQ(value.getSampleCount(), 99u);
		EXPECT_EQ(value.getSecondCount(), 33.0f);
	}
}

TEST(CTimeInfo, DictionaryForm) {
	struct SCase {
		const char* mName;
		CTimeInfo mValue;
		UInt8 mKind;
		const char* mCountKey;
	};
	CTimeInfo seconds(2.5f);
	seconds.setSampleRate(44100.0f);
	// 2^40 + 3 samples checks that a count past 32 bits survives the dictionary, and 29.97 checks
	// that a fractional frame rate survives it too.
	const SCase kCases[] = {
	    {"samples", CTimeInfo(CTimeInfo::kFormatSamples, (UInt64(1) << 40) + 3, 96000.0f), 0, "sampleCount"},
	    {"frames", CTimeInfo(CTimeInfo::kFormatFrames, 77, 29.97f), 1, "frameCount"},
	    {"seconds", seconds, 2, "secondCount"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CDictionary dictionary = c.mValue.getAsDictionary();
		// The four keys are usingType, sampleRate, frameRate and the count of the stored kind;
		// counts of the other kinds are not written.
		EXPECT_EQ(dictionary.getCount(), 4u);
		EXPECT_EQ(dictionary.getItem(CString("usingType"))->mType, SDictionaryItem::kUInt8);
		EXPECT_EQ(dictionary.getUInt8(CString("usingType")), c.mKind);
		EXPECT_EQ(dictionary.getItem(CString("sampleRate"))->mType, SDictionaryItem::kFloat32);
		EXPECT_EQ(dictionary.getItem(CString("frameRate"))->mType, SDictionaryItem::kFloat32);
		ASSERT_TRUE(dictionary.containsKey(CString(c.mCountKey)));

		CTimeInfo read(dictionary);
		EXPECT_EQ(read.getSampleRate(), c.mValue.getSampleRate());
		EXPECT_EQ(read.getFrameRate(), c.mValue.getFrameRate());
		EXPECT_EQ(read.getSecondCount(), c.mValue.getSecondCount());
		EXPECT_EQ(read.getSampleCount(), c.mValue.getSampleCount());
		EXPECT_EQ(read.getFrameCount(), c.mValue.getFrameCount());
		// Writing the read value again must give an equal dictionary, so a round trip adds and
		// loses nothing.
		EXPECT_TRUE(read.getAsDictionary() == dictionary);
	}
}

TEST(CTimeInfo, DictionaryReadingDefaults) {
	// No keys: 0 seconds.
	CTimeInfo empty((CDictionary()));
	// An empty dictionary gives kind 2, the seconds kind.
	EXPECT_EQ(empty.getAsDictionary().getUInt8(CString("usingType")), 2);
	EXPECT_EQ(empty.getSecondCount(), 0.0f);

	// Only the count of the stored kind is read; stored numbers of other
	// widths are accepted.
	CDictionary stored;
	// usingType is given as SInt64 and sampleRate as Float64, and both widths are accepted. Since
	// the kind is 0, only sampleCount is read: 16000 / 8000 = 2 s, and the 9 s in secondCount is
	// ignored.
	stored.set(CString("usingType"), SInt64(0));
	stored.set(CString("sampleRate"), Float64(8000.0));
	stored.set(CString("sampleCount"), SInt64(16000));
	stored.set(CString("secondCount"), Float32(9.0f));
	CTimeInfo samples(stored);
	EXPECT_EQ(samples.getSecondCount(), 2.0f);
	EXPECT_FALSE(samples.getAsDictionary().containsKey(CString("secondCount")));

	// An unknown kind has no value and writes no count.
	CDictionary unknown;
	// Kind 7 matches no count key, so only the kind and the two rates are written: 3 keys.
	unknown.set(CString("usingType"), UInt8(7));
	unknown.set(CString("secondCount"), Float32(9.0f));
	CTimeInfo odd(unknown);
	EXPECT_EQ(odd.getSecondCount(), 0.0f);
	EXPECT_EQ(odd.getSampleCount(), 0u);
	EXPECT_EQ(odd.getAsDictionary().getCount(), 3u);

	// Values of the wrong type in a damaged document read as defaults.
	CDictionary damaged;
	// A string kind, a string count and a bool rate all fall back to the defaults of kind 2, 0 s
	// and rate 0.
	damaged.set(CString("usingType"), CString("2"));
	damaged.set(CString("secondCount"), CString("nine"));
	damaged.set(CString("sampleRate"), true);
	CTimeInfo repaired(damaged);
	EXPECT_EQ(repaired.getSecondCount(), 0.0f);
	EXPECT_EQ(repaired.getSampleRate(), 0.0f);
}

// The kind that results from the arithmetic and readings, as stored.
TEST(CTimeInfo, KindsAfterChanges) {
	// The kind is read from the stored dictionary's usingType, because that is where a test can
	// see it.
	auto kindOf = [](const CTimeInfo& value) { return value.getAsDictionary().getUInt8(CString("usingType")); };

	CTimeInfo value(CTimeInfo::kFormatSamples, 48000, 48000.0f);
	// Each add turns the value into the kind of the amount added: seconds give 2, frames give 1
	// and samples give 0.
	value.addSeconds(1.0f);
	EXPECT_EQ(kindOf(value), 2);
	value.addFrames(3);
	EXPECT_EQ(kindOf(value), 1);
	value.addSamples(3);
	EXPECT_EQ(kindOf(value), 0);
	// Adding a seconds value with += keeps the kind of the left value.
	value += CTimeInfo(1.0f);
	EXPECT_EQ(kindOf(value), 0);
	// A timecode read leaves a seconds value, while a frames read leaves a frames value.
	value.setTimeFromString(CString("00:00:01:12"), CTimeInfo::kFormatTimecode24);
	EXPECT_EQ(kindOf(value), 2);
	value.setTimeFromString(CString("12"), CTimeInfo::kFormatFrames);
	EXPECT_EQ(kindOf(value), 1);
	EXPECT_EQ(kindOf(CTimeInfo(1.0f) + CTimeInfo(CTimeInfo::kFormatSamples, 1, 1.0f)), 2);
}

TEST(CTimeInfo, OlderDictionaryForm) {
	CTimeInfo seconds(2.5f);
	seconds.setFrameRate(25.0f);
	// 2^63 + 5 sets the top bit, which checks that the signed 64-bit storage of the older form
	// gives the same unsigned count back.
	const CTimeInfo kValues[] = {
	    CTimeInfo(CTimeInfo::kFormatSamples, (UInt64(1) << 63) + 5, 96000.0f),
	    CTimeInfo(CTimeInfo::kFormatFrames, 77, 29.97f),
	    seconds,
	};
	const char* kCountKeys[] = {"sampleCount", "frameCount", "secondCount"};
	for (UInt8 kind = 0; kind < 3; kind++) {
		SCOPED_TRACE(kCountKeys[kind]);
		const CTimeInfo& value = kValues[kind];
		CDictionaryX dictionary = value.getAsDictionaryX();
		EXPECT_EQ(dictionary.getCount(), 4u);
		// The default 9 is not one of the kinds, so a missing usingType could not pass for kind 0.
		EXPECT_EQ(dictionary.getUInt8(CString("usingType"), 9), kind);
		EXPECT_EQ(dictionary.getValueType(CString(kCountKeys[kind])), CDictionaryX::kValueTypeNumber);

		CTimeInfo read(dictionary);
		EXPECT_EQ(read.getSampleRate(), value.getSampleRate());
		EXPECT_EQ(read.getFrameRate(), value.getFrameRate());
		EXPECT_EQ(read.getSampleCount(), value.getSampleCount());
		EXPECT_EQ(read.getFrameCount(), value.getFrameCount());
		EXPECT_EQ(read.getSecondCount(), value.getSecondCount());
		EXPECT_TRUE(read.getAsDictionary() == value.getAsDictionary());
	}
	// Counts are stored as signed 64-bit numbers.
	EXPECT_EQ(kValues[0].getAsDictionaryX().getSInt64(CString("sampleCount")), SInt64((UInt64(1) << 63) + 5));

	// An empty older dictionary also gives kind 2 and 0 s.
	CTimeInfo empty((CDictionaryX()));
	EXPECT_EQ(empty.getSecondCount(), 0.0f);
	EXPECT_EQ(empty.getAsDictionaryX().getUInt8(CString("usingType")), 2);
}
} // namespace CTimeInfoTests
