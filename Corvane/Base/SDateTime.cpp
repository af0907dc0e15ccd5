/*
 * Converts between calendar fields and absolute time through the platform calendar, and formats
 * fields as English text. sCompose takes fields to absolute time and the CFAbsoluteTime
 * constructor takes them back, filling the day of the week. Arithmetic adds deltas field by field
 * and lets the calendar normalise the sums. A process-wide offset lets sSetCurrentTime shift what
 * sGetCurrentTime reports.
 */
#include "SDateTime.h"

#include "CString.h"

#include "Dates.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Added to the platform's time by sGetCurrentTime; set only before threads
// start.
CFAbsoluteTime sClockOffset = 0.0;

// Seconds from 1 January 1904 (the classic UTC epoch) to 1 January 2001.
constexpr Float64 kSecondsFrom1904To2001 = 3061152000.0;

const char* const kAbbreviatedMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayOfWeekNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Empty outside 1 to 12 (or 1 to 7).
const char* sGetName(const char* const names[], UInt32 count, UInt32 number) {
	// For example, number 0 or 13 with count 12 gives the empty text, so an out-of-range field
	// prints nothing.
	return ((number >= 1) && (number <= count)) ? names[number - 1] : "";
}

Platform::DateStyle sGetPlatformStyle(UInt32 style) {
	switch (style) {
	case kDateTimeStyleShort:
		return Platform::DateStyle::kShort;
	case kDateTimeStyleMedium:
		return Platform::DateStyle::kMedium;
	case kDateTimeStyleLong:
		return Platform::DateStyle::kLong;
	case kDateTimeStyleFull:
		return Platform::DateStyle::kFull;
	default:
		return Platform::DateStyle::kNone;
	}
}

// Whole seconds that fit the calendar's 32-bit field.
SInt32 sClampSeconds(Float64 seconds) {
	constexpr Float64 kLimit = Float64(std::numeric_limits<SInt32>::max());

	// Out-of-range seconds are cut to plus or minus the SInt32 maximum first, because converting
	// an out-of-range double to SInt32 is undefined. For example, 3e10 becomes 2147483647.
	return SInt32(std::fmax(-kLimit, std::fmin(kLimit, seconds)));
}

// The absolute time of fields given as 32-bit sums, normalised by the
// calendar, plus the fraction of the seconds.
CFAbsoluteTime sCompose(SInt32 year, SInt32 month, SInt32 day, SInt32 hour, SInt32 minute, Float64 second) {
	// Example: second 75.25 gives whole 75 for the calendar and adds 0.25 back afterwards. floor
	// keeps the fraction non-negative, so -0.5 splits into -1 and 0.5.
	Float64 wholeSeconds = std::floor(second);
	Platform::CalendarFields fields;
	fields.year = year;
	fields.month = month;
	fields.day = day;
	fields.hour = hour;
	fields.minute = minute;
	fields.second = sClampSeconds(wholeSeconds);

	return Platform::composeAbsoluteTime(fields) + (second - wholeSeconds);
}

// Sums in 64 bits, clamped to 32: the calendar carries over any value.
SInt32 sAdd(SInt32 a, SInt32 b) {
	// Widening to 64 bits keeps the sum from wrapping; for example, 2147483647 + 1 gives
	// 2147483647.
	SInt64 sum = SInt64(a) + SInt64(b);
	if (sum > std::numeric_limits<SInt32>::max())
		return std::numeric_limits<SInt32>::max();
	if (sum < std::numeric_limits<SInt32>::min())
		return std::numeric_limits<SInt32>::min();

	return SInt32(sum);
}

// The parsed time, or the current time when the text does not parse; fields
// the text leaves out come from the current time.
CFAbsoluteTime sParse(const CString& text, UInt32 dateStyle, UInt32 timeStyle) {
	CFAbsoluteTime now = sGetCurrentTime();
	std::optional<Float64> parsed =
	    Platform::parseLocalDate(text.getUnits(), sGetPlatformStyle(dateStyle), sGetPlatformStyle(timeStyle), now);

	return parsed.value_or(now);
}

} // namespace

SDateTime::SDateTime(SInt32 year, UInt8 month, UInt8 day, UInt8 hour, UInt8 minute, Float32 second)
    : mYear(year), mMonth(month), mDay(day), mHour(hour), mMinute(minute), mSecond(second) {}

SDateTime::SDateTime(CFAbsoluteTime time) {
	Platform::CalendarFields fields = Platform::decomposeAbsoluteTime(time);
	mYear = fields.year;
	mMonth = UInt8(fields.month);
	mDay = UInt8(fields.day);
	mHour = UInt8(fields.hour);
	mMinute = UInt8(fields.minute);
	// Adds the fraction of time to the calendar's whole seconds; for example, time 10.75 gives 10
	// plus 0.75. floor keeps this right for negative times too: -0.25 has floor -1 and fraction
	// 0.75.
	mSecond = Float32(Float64(fields.second) + (time - std::floor(time)));
	mDayOfWeek = UInt8(fields.dayOfWeek);
}

SDateTime::SDateTime(const CString& text, UInt32 dateStyle, UInt32 timeStyle)
    : SDateTime(sParse(text, dateStyle, timeStyle)) {}

CFAbsoluteTime SDateTime::getAbsoluteTime() const {
	return sCompose(mYear, mMonth, mDay, mHour, mMinute, mSecond);
}

SDateTime SDateTime::operator+(const SDateTimeDelta& delta) const {
	// Each field is summed separately, then composed and decomposed again, so overflowing fields
	// are normalised and the day of the week is recomputed.
	return SDateTime(sCompose(sAdd(mYear, delta.mYears), sAdd(mMonth, delta.mMonths), sAdd(mDay, delta.mDays),
	                          sAdd(mHour, delta.mHours), sAdd(mMinute, delta.mMinutes),
	                          Float64(mSecond) + Float64(delta.mSeconds)));
}

SDateTime& SDateTime::operator+=(const SDateTimeDelta& delta) {
	*this = *this + delta;

	return *this;
}

CString SDateTime::getString(UInt32 dateStyle, UInt32 timeStyle) const {
	CString text;
	switch (dateStyle) {
	case kDateTimeStyleShort:
		text = CString::format("%u/%u/%d", UInt32(mMonth), UInt32(mDay), mYear);
		break;
	case kDateTimeStyleMedium:
		text = CString::format("%s %u, %d", sGetName(kAbbreviatedMonthNames, 12, mMonth), UInt32(mDay), mYear);
		break;
	case kDateTimeStyleLong:
		text = CString::format("%s %u, %d", sGetName(kMonthNames, 12, mMonth), UInt32(mDay), mYear);
		break;
	case kDateTimeStyleFull:
		text = CString::format("%s, %s %u, %d", sGetName(kDayOfWeekNames, 7, mDayOfWeek),
		                       sGetName(kMonthNames, 12, mMonth), UInt32(mDay), mYear);
		break;
	default:
		break;
	}

	// Any time style outside short to full returns the date text alone, which may be empty.
	if ((timeStyle < kDateTimeStyleShort) || (timeStyle > kDateTimeStyleFull))
		return text;

	// Hour 0 shows as 12 am, 12 as 12 pm, and 13 to 23 drop by 12; for example, 13 gives 1 pm.
	UInt32 hour12 = (mHour == 0) ? 12 : ((mHour > 12) ? (mHour - 12) : mHour);
	const char* meridiem = (mHour >= 12) ? "pm" : "am";
	CString time;
	// Short and medium omit seconds. Long and full print whole seconds, truncated by the cast so
	// that 59.9 prints 59, and full also appends GMT.
	if (timeStyle <= kDateTimeStyleMedium)
		time = CString::format("%u:%02u%s", hour12, UInt32(mMinute), meridiem);
	else
		time = CString::format("%u:%02u:%02u%s%s", hour12, UInt32(mMinute), UInt32(mSecond), meridiem,
		                       (timeStyle == kDateTimeStyleFull) ? " GMT" : "");

	// An empty date part drops the separating space, so only the time is returned.
	return (text.getLength() > 0) ? (text + CString::mSpace + time) : time;
}

CFAbsoluteTime sGetCurrentTime() {
	return Platform::currentAbsoluteTime() + sClockOffset;
}

void sSetCurrentTime(CFAbsoluteTime time) {
	// Stores the difference from the platform clock, so later sGetCurrentTime calls advance from
	// time at the platform's rate.
	sClockOffset = time - Platform::currentAbsoluteTime();
}

CFAbsoluteTime sConvertUTCDateTime(const UTCDateTime& dateTime) {
	// highSeconds fills bits 63 to 32 and lowSeconds bits 31 to 0 of the seconds since 1904. The
	// fraction counts 1/65536 of a second, so 32768 adds 0.5.
	UInt64 seconds = (UInt64(dateTime.highSeconds) << 32) | UInt64(dateTime.lowSeconds);

	return (Float64(seconds) - kSecondsFrom1904To2001) + (Float64(dateTime.fraction) / 65536.0);
}
