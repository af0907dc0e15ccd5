// Calendar fields, composition, arithmetic, parsing and the style texts of
// SDateTime, checked against date(1) in several time zones.
#include "CString.h"
#include "SDateTime.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SDateTimeTests {

namespace {

// Seconds from 1970 to 2001.
constexpr SInt64 kUnixTimeOf2001 = 978307200;

// Sets TZ for one test and puts the previous value back.
class CTimeZoneScope {
public:
	// tzset makes the C library read TZ again; without it, local-time conversions could keep using
	// the old zone.
	explicit CTimeZoneScope(const char* zone) {
		const char* previous = std::getenv("TZ");
		mHadPrevious = previous != nullptr;
		if (mHadPrevious)
			mPrevious = previous;
		setenv("TZ", zone, 1);
		tzset();
	}
	// Restores TZ exactly, removing it if it was unset before, and calls tzset again so the
	// restored zone takes effect.
	~CTimeZoneScope() {
		if (mHadPrevious)
			setenv("TZ", mPrevious.c_str(), 1);
		else
			unsetenv("TZ");
		tzset();
	}

private:
	bool mHadPrevious = false;
	std::string mPrevious;
};

// date(1)'s rendering of a Unix time in a zone, in the C locale; the parts
// are separated by "|".
std::vector<std::string> sDateParts(const char* zone, SInt64 unixTime, const std::string& format) {
	// The time goes to date as "@<unixTime>" and the format as "+<format>"; LC_ALL=C keeps the
	// month and day names in English.
	std::string output;
	int status = sRunTool(
	    {"env", std::string("TZ=") + zone, "LC_ALL=C", "date", "-d", "@" + std::to_string(unixTime), "+" + format}, "",
	    &output);
	EXPECT_EQ(status, 0) << "date(1) is needed for this test";
	while (!output.empty() && (output.back() == '\n'))
		output.pop_back();

	// Each "|"-separated field becomes one element, so a format with n fields gives n parts, which
	// the callers check before indexing.
	std::vector<std::string> parts;
	std::stringstream stream(output);
	for (std::string part; std::getline(stream, part, '|');)
		parts.push_back(part);

	return parts;
}

struct SZoneCase {
	const char* mName;
	const char* mZone;
	// Unix time: the instants around a daylight-saving change, midnight and noon.
	SInt64 mUnixTime;
};

// Each mName becomes the test-name suffix, so names must be unique identifiers;
// ComposingGivesTheTimeBack also checks them for "FallBack" to allow an hour's slack.
const SZoneCase kZoneCases[] = {
    {"UTCEvening", "UTC", 1796331907},                              // 2026-12-03 21:05:07Z
    {"NewYorkBeforeSpringForward", "America/New_York", 1772953199}, // 2026-03-08 01:59:59 EST
    {"NewYorkAfterSpringForward", "America/New_York", 1772953200},  // 03:00:00 EDT
    {"NewYorkFallBackFirst", "America/New_York", 1793511000},       // 2026-11-01 01:30 EDT
    {"NewYorkFallBackSecond", "America/New_York", 1793514600},      // 01:30 EST
    {"BerlinBeforeSpringForward", "Europe/Berlin", 1774745999},     // 2026-03-29 01:59:59 CET
    {"BerlinAfterSpringForward", "Europe/Berlin", 1774746000},      // 03:00:00 CEST
    {"BerlinMidnight", "Europe/Berlin", 1796252400},                // 2026-12-03 00:00:00
    {"BerlinBeforeMidnight", "Europe/Berlin", 1796252399},          // 2026-12-02 23:59:59
    {"KolkataNoon", "Asia/Kolkata", 1796279400},                    // 2026-12-03 12:00:00
    {"KolkataBeforeNoon", "Asia/Kolkata", 1796279399},              // 11:59:59
    {"TokyoHalfPastMidnight", "Asia/Tokyo", 1796225400},            // 2026-12-03 00:30:00
    {"LordHoweHalfHourShift", "Australia/Lord_Howe", 1775314800},   // 2026-04-05 01:40 +11 to +10:30
    {"ChathamEndOfYear", "Pacific/Chatham", 1798632000},            // 2027-01-01 (+13:45)
    {"LosAngelesLeapDay", "America/Los_Angeles", 1709236800},       // 2024-02-29 12:00
    {"UTCBefore2001", "UTC", 946684799},                            // 1999-12-31 23:59:59
};

class SDateTimeZoneTest : public testing::TestWithParam<SZoneCase> {};

} // namespace

TEST_P(SDateTimeZoneTest, FieldsMatchDate) {
	const SZoneCase& testCase = GetParam();
	CTimeZoneScope zone(testCase.mZone);
	// CFAbsoluteTime counts from 2001: for example 1796331907 − 978307200 = 818024707. The extra
	// 0.25 checks that the fraction of a second reaches mSecond, since date prints only whole
	// seconds.
	CFAbsoluteTime time = Float64(testCase.mUnixTime - kUnixTimeOf2001) + 0.25;
	SDateTime dateTime(time);

	std::vector<std::string> parts = sDateParts(testCase.mZone, testCase.mUnixTime, "%Y|%-m|%-d|%-H|%-M|%-S|%w");
	ASSERT_EQ(parts.size(), 7u);
	EXPECT_EQ(dateTime.mYear, std::stoi(parts[0]));
	EXPECT_EQ(dateTime.mMonth, std::stoi(parts[1]));
	EXPECT_EQ(dateTime.mDay, std::stoi(parts[2]));
	EXPECT_EQ(dateTime.mHour, std::stoi(parts[3]));
	EXPECT_EQ(dateTime.mMinute, std::stoi(parts[4]));
	EXPECT_FLOAT_EQ(dateTime.mSecond, Float32(std::stoi(parts[5])) + 0.25f);
	// date counts Sunday as 0, the record as 1.
	EXPECT_EQ(dateTime.mDayOfWeek, std::stoi(parts[6]) + 1);
}

TEST_P(SDateTimeZoneTest, EveryStyleMatchesDate) {
	const SZoneCase& testCase = GetParam();
	CTimeZoneScope zone(testCase.mZone);
	SDateTime dateTime(Float64(testCase.mUnixTime - kUnixTimeOf2001) + 0.75);

	std::vector<std::string> parts = sDateParts(testCase.mZone, testCase.mUnixTime,
	                                            "%-m/%-d/%Y|%b %-d, %Y|%B %-d, %Y|%A, %B %-d, %Y|%-I:%M%P|%-I:%M:%S%P");
	ASSERT_EQ(parts.size(), 6u);
	// Index 0 is style 0, which gives nothing; dates[2] is "%b %-d, %Y", so style 2 of the UTC
	// case reads "Dec 3, 2026".
	const std::string dates[] = {"", parts[0], parts[1], parts[2], parts[3]};
	// Time styles 1 and 2 both give hour and minute. Styles 3 and 4 add seconds, and 4 appends "
	// GMT" without any zone conversion.
	const std::string times[] = {"", parts[4], parts[4], parts[5], parts[5] + " GMT"};
	for (UInt32 dateStyle = 0; dateStyle <= 5; dateStyle++)
		for (UInt32 timeStyle = 0; timeStyle <= 5; timeStyle++) {
			SCOPED_TRACE(testing::Message() << "date style " << dateStyle << ", time style " << timeStyle);
			// Style 5 counts as none.
			std::string datePart = (dateStyle <= 4) ? dates[dateStyle] : "";
			std::string timePart = (timeStyle <= 4) ? times[timeStyle] : "";
			// Only when both parts are present are they joined with a space; date style 2 with
			// time style 1 gives "Dec 3, 2026 9:05pm", and date style 0 with time style 1 gives
			// "9:05pm".
			std::string expected =
			    (!datePart.empty() && !timePart.empty()) ? (datePart + " " + timePart) : (datePart + timePart);
			EXPECT_EQ(sUTF8(dateTime.getString(dateStyle, timeStyle)), expected);
		}
}

TEST_P(SDateTimeZoneTest, ComposingGivesTheTimeBack) {
	const SZoneCase& testCase = GetParam();
	CTimeZoneScope zone(testCase.mZone);
	CFAbsoluteTime time = Float64(testCase.mUnixTime - kUnixTimeOf2001) + 0.5;
	SDateTime dateTime(time);
	CFAbsoluteTime composed = dateTime.getAbsoluteTime();
	// The repeated hour of a fall-back day names two instants an hour apart;
	// either is a faithful composition of the fields.
	if (std::string(testCase.mName).find("FallBack") != std::string::npos)
		EXPECT_TRUE((std::fabs(composed - time) < 1.0e-3) || (std::fabs(std::fabs(composed - time) - 3600.0) < 1.0e-3))
		    << composed - time;
	else
		EXPECT_NEAR(composed, time, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P(Zones, SDateTimeZoneTest, testing::ValuesIn(kZoneCases),
                         [](const testing::TestParamInfo<SZoneCase>& info) { return std::string(info.param.mName); });

namespace {

struct SStyleCase {
	const char* mName;
	SDateTime mDateTime;
	UInt32 mDateStyle;
	UInt32 mTimeStyle;
	const char* mExpected;
};

// Sets the day of the week by hand after the field constructor, so a case can choose any value,
// including the out-of-range 0 and 8.
SDateTime sDateTime(SInt32 year, UInt8 month, UInt8 day, UInt8 hour, UInt8 minute, Float32 second, UInt8 dayOfWeek) {
	SDateTime dateTime(year, month, day, hour, minute, second);
	dateTime.mDayOfWeek = dayOfWeek;

	return dateTime;
}

// Seconds are cut, not rounded: 7.9 prints as 07, and 59.99 as 59. A month outside 1 to 12 or an
// unknown day of the week leaves its name empty but keeps the punctuation.
const SStyleCase kStyleCases[] = {
    {"LogStamp", sDateTime(2026, 12, 3, 21, 5, 7.9f, 5), 2, 1, "Dec 3, 2026 9:05pm"},
    {"HalfPastMidnight", sDateTime(2026, 12, 3, 0, 30, 0, 5), 2, 1, "Dec 3, 2026 12:30am"},
    {"Noon", sDateTime(2026, 12, 3, 12, 0, 0, 5), 2, 1, "Dec 3, 2026 12:00pm"},
    {"OneAfterNoon", sDateTime(2026, 12, 3, 13, 5, 0, 5), 0, 1, "1:05pm"},
    {"ElevenAtNight", sDateTime(2026, 12, 3, 23, 59, 59.99f, 5), 0, 3, "11:59:59pm"},
    {"ShortDate", sDateTime(2026, 12, 3, 21, 5, 7, 5), 1, 0, "12/3/2026"},
    {"SecondsWithoutDate", sDateTime(2026, 12, 3, 21, 5, 7.9f, 5), 0, 3, "9:05:07pm"},
    {"FullDate", sDateTime(2026, 12, 3, 21, 5, 7, 5), 4, 0, "Thursday, December 3, 2026"},
    {"FullTimeIsNotConverted", sDateTime(2026, 12, 3, 21, 5, 7, 5), 0, 4, "9:05:07pm GMT"},
    {"NothingAtAll", sDateTime(2026, 12, 3, 21, 5, 7, 5), 0, 0, ""},
    {"MonthOutOfRange", sDateTime(2026, 13, 3, 9, 5, 0, 5), 3, 0, " 3, 2026"},
    {"DayOfWeekUnknown", sDateTime(2026, 12, 3, 9, 5, 0, 0), 4, 0, ", December 3, 2026"},
    {"DayOfWeekOutOfRange", sDateTime(2026, 12, 3, 9, 5, 0, 8), 4, 1, ", December 3, 2026 9:05am"},
    {"SundayIsOne", sDateTime(2026, 12, 6, 9, 5, 0, 1), 4, 0, "Sunday, December 6, 2026"},
    {"UnknownStylesAreNone", sDateTime(2026, 12, 3, 9, 5, 0, 5), 9, 7, ""},
};

class SDateTimeStyleTest : public testing::TestWithParam<SStyleCase> {};

} // namespace

TEST_P(SDateTimeStyleTest, FormatsTheFields) {
	const SStyleCase& testCase = GetParam();
	EXPECT_EQ(sUTF8(testCase.mDateTime.getString(testCase.mDateStyle, testCase.mTimeStyle)), testCase.mExpected);
}

INSTANTIATE_TEST_SUITE_P(Styles, SDateTimeStyleTest, testing::ValuesIn(kStyleCases),
                         [](const testing::TestParamInfo<SStyleCase>& info) { return std::string(info.param.mName); });

namespace {

struct SDeltaCase {
	const char* mName;
	SDateTime mStart;
	SDateTimeDelta mDelta;
	// year, month, day, hour, minute, second, day of the week
	SInt32 mExpected[6];
	// The day of the week in mExpected is not compared; the test only checks that it lies from 1
	// to 7.
	Float32 mExpectedSecond;
};

SDateTimeDelta sDelta(SInt32 years, SInt32 months, SInt32 days, SInt32 hours, SInt32 minutes, Float32 seconds) {
	SDateTimeDelta delta;
	delta.mYears = years;
	delta.mMonths = months;
	delta.mDays = days;
	delta.mHours = hours;
	delta.mMinutes = minutes;
	delta.mSeconds = seconds;

	return delta;
}

// ThousandMinutes: 1000 minutes is 16h40m, so 21:05 becomes 13:45 the next day.
const SDeltaCase kDeltaCases[] = {
    {"FourHundredYears", SDateTime(2026, 12, 3, 21, 5, 7), sDelta(400, 0, 0, 0, 0, 0), {2426, 12, 3, 21, 5}, 7},
    {"NinetyMinutesPastMidnight", SDateTime(2026, 12, 3, 23, 0, 0), sDelta(0, 0, 0, 0, 90, 0), {2026, 12, 4, 0, 30}, 0},
    {"MonthFourteen", SDateTime(2026, 12, 3, 9, 0, 0), sDelta(0, 2, 0, 0, 0, 0), {2027, 2, 3, 9, 0}, 0},
    // These used to wrap in the 8-bit fields: 1 + 300 became day 45.
    {"ThreeHundredDays", SDateTime(2026, 1, 1, 9, 0, 0), sDelta(0, 0, 300, 0, 0, 0), {2026, 10, 28, 9, 0}, 0},
    {"ThousandMinutes", SDateTime(2026, 12, 3, 21, 5, 0), sDelta(0, 0, 0, 0, 1000, 0), {2026, 12, 4, 13, 45}, 0},
    {"OneDayBack", SDateTime(2026, 3, 1, 9, 0, 0), sDelta(0, 0, -1, 0, 0, 0), {2026, 2, 28, 9, 0}, 0},
    {"OneDayBackInALeapYear", SDateTime(2024, 3, 1, 9, 0, 0), sDelta(0, 0, -1, 0, 0, 0), {2024, 2, 29, 9, 0}, 0},
    {"ThirteenMonthsBack", SDateTime(2026, 1, 15, 9, 0, 0), sDelta(0, -13, 0, 0, 0, 0), {2024, 12, 15, 9, 0}, 0},
    {"MinutesBackPastMidnight", SDateTime(2026, 1, 1, 0, 10, 0), sDelta(0, 0, 0, 0, -20, 0), {2025, 12, 31, 23, 50}, 0},
    {"SecondsCarry", SDateTime(2026, 12, 31, 23, 59, 59.5f), sDelta(0, 0, 0, 0, 0, 1.0f), {2027, 1, 1, 0, 0}, 0.5f},
    {"SecondsBack", SDateTime(2026, 1, 1, 0, 0, 0.25f), sDelta(0, 0, 0, 0, 0, -0.5f), {2025, 12, 31, 23, 59}, 59.75f},
    {"ManyHours", SDateTime(2026, 1, 1, 0, 0, 0), sDelta(0, 0, 0, 24 * 365, 0, 0), {2027, 1, 1, 0, 0}, 0},
    {"HugeDeltaDoesNotOverflow",
     SDateTime(2026, 1, 1, 0, 0, 0),
     sDelta(0, 0, 0, 0, 0x7FFFFFFF, 0),
     {6109, 1, 24, 2, 7},
     0},
};

class SDateTimeDeltaTest : public testing::TestWithParam<SDeltaCase> {};

} // namespace

TEST_P(SDateTimeDeltaTest, AddsThroughTheCalendar) {
	const SDeltaCase& testCase = GetParam();
	CTimeZoneScope zone("UTC");
	// Run in UTC, so no daylight-saving shift changes the expected wall clock.
	SDateTime result = testCase.mStart + testCase.mDelta;
	EXPECT_EQ(result.mYear, testCase.mExpected[0]);
	EXPECT_EQ(result.mMonth, testCase.mExpected[1]);
	EXPECT_EQ(result.mDay, testCase.mExpected[2]);
	EXPECT_EQ(result.mHour, testCase.mExpected[3]);
	EXPECT_EQ(result.mMinute, testCase.mExpected[4]);
	EXPECT_NEAR(result.mSecond, testCase.mExpectedSecond, 1.0e-3);
	EXPECT_GE(result.mDayOfWeek, 1);
	EXPECT_LE(result.mDayOfWeek, 7);

	SDateTime accumulated = testCase.mStart;
	accumulated += testCase.mDelta;
	// Comparing the full date-and-seconds texts shows that += reaches the same fields as +.
	EXPECT_EQ(sUTF8(accumulated.getString(4, 3)), sUTF8(result.getString(4, 3)));
}

INSTANTIATE_TEST_SUITE_P(Deltas, SDateTimeDeltaTest, testing::ValuesIn(kDeltaCases),
                         [](const testing::TestParamInfo<SDeltaCase>& info) { return std::string(info.param.mName); });

TEST(SDateTime, AddingAcrossADaylightSavingChangeKeepsTheWallClock) {
	CTimeZoneScope zone("America/New_York");
	// 2026-03-08: 02:00 EST becomes 03:00 EDT; one day later is 09:00 again,
	// 23 hours of real time.
	SDateTime start(2026, 3, 7, 9, 0, 0);
	SDateTime next = start + sDelta(0, 0, 1, 0, 0, 0);
	EXPECT_EQ(sUTF8(next.getString(2, 1)), "Mar 8, 2026 9:00am");
	// One calendar day across the spring-forward is only 23 hours of absolute time, because the
	// wall clock is kept.
	EXPECT_NEAR(next.getAbsoluteTime() - start.getAbsoluteTime(), 23.0 * 3600.0, 1.0e-3);
}

TEST(SDateTime, ComposesInTheCurrentZone) {
	struct SCase {
		const char* mZone;
		SInt64 mUnixTime;
	};
	// 2026-12-03 21:05:07 in each zone.
	const SCase cases[] = {
	    {"UTC", 1796331907},
	    {"America/New_York", 1796349907},
	    {"Asia/Kolkata", 1796312107},
	    {"Pacific/Chatham", 1796282407},
	};
	// The same wall clock is a different instant in each zone: New York (UTC−5 in December) is
	// 1796349907 − 1796331907 = 18000s, five hours, after UTC.
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mZone);
		CTimeZoneScope zone(testCase.mZone);
		// 7.5 seconds of the wall clock should give the whole-second Unix time plus 0.5.
		EXPECT_NEAR(SDateTime(2026, 12, 3, 21, 5, 7.5f).getAbsoluteTime(),
		            Float64(testCase.mUnixTime - kUnixTimeOf2001) + 0.5, 1.0e-3);
	}
}

namespace {

// Parsing follows the locale; the tests fix it to U.S. English and restore it.
class SDateTimeParseTest : public testing::Test {
protected:
	// The default ICU locale is saved first so TearDown can restore it; a failed setDefault stops
	// the test before any parsing.
	void SetUp() override {
		mPreviousLocale = icu::Locale::getDefault();
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(icu::Locale("en_US"), status);
		ASSERT_TRUE(U_SUCCESS(status));
	}
	void TearDown() override {
		UErrorCode status = U_ZERO_ERROR;
		icu::Locale::setDefault(mPreviousLocale, status);
	}

	// As a member, the zone scope is set before SetUp and restored only when the fixture is
	// destroyed, after TearDown.
	CTimeZoneScope mZone{"Europe/Berlin"};
	icu::Locale mPreviousLocale;
};

} // namespace

TEST_F(SDateTimeParseTest, ParsesTheLocaleStyles) {
	struct SCase {
		const char* mText;
		UInt32 mDateStyle;
		UInt32 mTimeStyle;
		const char* mExpected;
	};
	const SCase cases[] = {
	    {"12/3/26", 1, 0, "Dec 3, 2026"},
	    {"Dec 3, 2026", 2, 0, "Dec 3, 2026"},
	    {"December 3, 2026", 3, 0, "Dec 3, 2026"},
	    {"Thursday, December 3, 2026", 4, 0, "Dec 3, 2026"},
	    {"12/3/26, 9:05 PM", 1, 1, "Dec 3, 2026 9:05pm"},
	    {"Dec 3, 2026, 9:05:07 PM", 2, 2, "Dec 3, 2026 9:05pm"},
	    // The narrow no-break space that the locale data itself writes.
	    {"Dec 3, 2026, 9:05:07\xE2\x80\xAFPM", 2, 2, "Dec 3, 2026 9:05pm"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mText);
		SDateTime dateTime(CString(testCase.mText), testCase.mDateStyle, testCase.mTimeStyle);
		UInt32 timeStyle = (testCase.mTimeStyle != 0) ? 1 : 0;
		// The result is shown in style 2, with time style 1 when the input had a time, so seconds
		// are dropped: "9:05:07 PM" gives "9:05pm". The two-digit year 26 gives 2026.
		EXPECT_EQ(sUTF8(dateTime.getString(2, timeStyle)), testCase.mExpected);
	}
}

TEST_F(SDateTimeParseTest, TimeOnlyKeepsTodaysDate) {
	SDateTime now(sGetCurrentTime());
	SDateTime dateTime(CString("9:05 PM"), 0, 1);
	EXPECT_EQ(dateTime.mHour, 21);
	EXPECT_EQ(dateTime.mMinute, 5);
	// The date is compared in style 2 with no time, so only the date must match today's.
	EXPECT_EQ(sUTF8(dateTime.getString(2, 0)), sUTF8(now.getString(2, 0)));
}

TEST_F(SDateTimeParseTest, UnparsableTextGivesTheCurrentTime) {
	const struct {
		const char* mText;
		UInt32 mDateStyle;
		UInt32 mTimeStyle;
	} cases[] = {{"not a date", 2, 0}, {"", 1, 1}, {"Dec 3, 2026", 0, 0}, {"31/31/31", 1, 0}};
	for (const auto& testCase : cases) {
		SCOPED_TRACE(testCase.mText);
		CFAbsoluteTime before = sGetCurrentTime();
		SDateTime dateTime(CString(testCase.mText), testCase.mDateStyle, testCase.mTimeStyle);
		CFAbsoluteTime after = sGetCurrentTime();
		// The 1ms margins allow for rounding between the clock reads and the composed time.
		EXPECT_GE(dateTime.getAbsoluteTime(), before - 1.0e-3);
		EXPECT_LE(dateTime.getAbsoluteTime(), after + 1.0e-3);
	}
}

TEST(SDateTime, SetCurrentTimeMovesTheClock) {
	CFAbsoluteTime real = sGetCurrentTime();
	// Moves the clock to 1e6 seconds before 2001, then checks that it reads within 5s of that.
	sSetCurrentTime(-1.0e6);
	CFAbsoluteTime moved = sGetCurrentTime();
	EXPECT_GE(moved, -1.0e6);
	EXPECT_LT(moved, -1.0e6 + 5.0);
	// moved + 1e6 is the time that passed since the move, so adding it to the real time puts the
	// clock back where it would have been.
	sSetCurrentTime(real + (moved + 1.0e6));
	EXPECT_NEAR(sGetCurrentTime(), real, 5.0);
}

TEST(SDateTime, CurrentTimeFollowsTheSystemClock) {
	std::string output;
	ASSERT_EQ(sRunTool({"date", "+%s"}, "", &output), 0) << "date(1) is needed for this test";
	// date +%s gives Unix seconds; subtracting kUnixTimeOf2001 counts them from 2001 as
	// sGetCurrentTime does.
	EXPECT_NEAR(sGetCurrentTime(), Float64(std::stoll(output) - kUnixTimeOf2001), 5.0);
}

TEST(SDateTime, ConvertsClassicUTCDateTimes) {
	UTCDateTime at2001;
	// 3061152000 is the count of seconds from the 1904 epoch to 2001, so it converts to 0.
	at2001.lowSeconds = 3061152000u;
	EXPECT_DOUBLE_EQ(sConvertUTCDateTime(at2001), 0.0);

	UTCDateTime withFraction = at2001;
	// The fraction counts 1/65536ths of a second: 0x8000 / 65536 = 0.5.
	withFraction.fraction = 0x8000;
	EXPECT_DOUBLE_EQ(sConvertUTCDateTime(withFraction), 0.5);

	UTCDateTime at1904;
	EXPECT_DOUBLE_EQ(sConvertUTCDateTime(at1904), -3061152000.0);

	// Past 2040 the seconds need the high 16 bits.
	UTCDateTime high;
	// highSeconds 1 stands for 2^32 seconds after 1904, which is 4294967296 − 3061152000 =
	// 1233815296 seconds after 2001; adding kUnixTimeOf2001 gives the Unix time handed to date.
	high.highSeconds = 1;
	high.lowSeconds = 0;
	CTimeZoneScope zone("UTC");
	std::vector<std::string> parts =
	    sDateParts("UTC", SInt64(4294967296.0 - 3061152000.0) + kUnixTimeOf2001, "%b %-d, %Y %-I:%M%P");
	ASSERT_EQ(parts.size(), 1u);
	EXPECT_EQ(sUTF8(SDateTime(sConvertUTCDateTime(high)).getString(2, 1)), parts[0]);
}

TEST(SDateTime, StampsFromManyThreadsAtOnce) {
	// Every thread that logs stamps its lines; the zone detection below them
	// is not thread-safe by itself.
	CTimeZoneScope zone("Europe/Berlin");
	// 21:05:07Z is 22:05 in Berlin in December (UTC+1), hence "10:05pm" and the 22:05:07
	// composition below.
	CFAbsoluteTime time = Float64(1796331907 - kUnixTimeOf2001);
	// Atomic because all eight threads count their mismatches into it at the same time.
	std::atomic<int> wrong{0};
	std::vector<std::thread> threads;
	for (int i = 0; i < 8; i++)
		threads.emplace_back([&] {
			// Each thread makes 300 round trips, both formatting an instant and composing fields,
			// to exercise the zone lookup concurrently.
			for (int j = 0; j < 300; j++) {
				if (sUTF8(SDateTime(time).getString(2, 1)) != "Dec 3, 2026 10:05pm")
					wrong++;
				if (std::fabs(SDateTime(2026, 12, 3, 22, 5, 7).getAbsoluteTime() - time) > 1.0e-3)
					wrong++;
			}
		});
	for (std::thread& thread : threads)
		thread.join();
	EXPECT_EQ(wrong, 0);
}
} // namespace SDateTimeTests
