// Platform::Text dates: the system clock, and calendar fields, composition
// and locale parsing in the user's Gregorian calendar and time zone (TZ, else
// the host's zone, read anew on every call). Absolute times count seconds
// from 1 January 2001 00:00:00 GMT.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

// Seconds between 1 January 1970 and 1 January 2001, both UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// The absolute time of a POSIX time (seconds and nanoseconds since 1970).
constexpr double absoluteTimeFromPOSIXTime(std::int64_t seconds, std::int64_t nanoseconds) {
	return (double(seconds) - kSecondsFrom1970To2001) + (double(nanoseconds) / 1.0e9);
}

// The system's current time.
double currentAbsoluteTime();

// Calendar fields in the local time zone. month 1 to 12, dayOfWeek 1 (Sunday)
// to 7.
struct CalendarFields {
	std::int32_t year = 2001;
	std::int32_t month = 1;
	std::int32_t day = 1;
	std::int32_t hour = 0;
	std::int32_t minute = 0;
	std::int32_t second = 0;
	std::int32_t dayOfWeek = 0;
};

// The fields of the time (whole seconds; the fraction is dropped).
CalendarFields decomposeAbsoluteTime(double time);
// The time of the fields (dayOfWeek ignored); fields outside their range,
// negative ones included, carry over into the larger ones.
double composeAbsoluteTime(const CalendarFields& fields);

// Date and time styles of the user's locale.
enum class DateStyle { kNone, kShort, kMedium, kLong, kFull };

// Parses the text with the locale's date and time formats in the styles.
// Fields the text does not give keep those of defaultTime. Nothing when the
// text does not parse or both styles are none.
std::optional<double> parseLocalDate(const std::u16string& text, DateStyle dateStyle, DateStyle timeStyle,
                                     double defaultTime);

} // namespace Platform
