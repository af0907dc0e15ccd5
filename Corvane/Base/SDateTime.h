// Dates and times: the process clock, calendar fields in the user's calendar
// and time zone, calendar arithmetic, parsing in the user's locale and the
// English texts of the four date and four time styles.
#pragma once

#include "PlatformDefinitions.h"

class CString;

// Seconds from 1 January 2001 00:00:00 GMT.
using CFAbsoluteTime = Float64;

// The classic UTC date-time record: seconds from 1 January 1904 00:00:00 GMT
// in 48 bits (highSeconds above lowSeconds) and a fraction in 1/65536 s.
struct UTCDateTime {
	UInt16 highSeconds = 0;
	UInt32 lowSeconds = 0;
	UInt16 fraction = 0;
};

// Style numbers of formatting and parsing; any other value counts as none.
enum : UInt32 {
	kDateTimeStyleNone = 0,
	kDateTimeStyleShort = 1,
	kDateTimeStyleMedium = 2,
	kDateTimeStyleLong = 3,
	kDateTimeStyleFull = 4,
};

// An offset to add to an SDateTime; each field may be negative or exceed its
// calendar range (the calendar carries over).
struct SDateTimeDelta {
	SInt32 mYears = 0;
	SInt32 mMonths = 0;
	SInt32 mDays = 0;
	SInt32 mHours = 0;
	SInt32 mMinutes = 0;
	Float32 mSeconds = 0.0f;
};

struct SDateTime {
	// The fields as given; the day of the week is 0 (unknown) until the record
	// comes from a decomposition.
	SDateTime(SInt32 year, UInt8 month, UInt8 day, UInt8 hour = 0, UInt8 minute = 0, Float32 second = 0.0f);
	// The calendar fields of the time in the current time zone; the second
	// holds the fraction of the time.
	explicit SDateTime(CFAbsoluteTime time);
	// Parses the text in the user's locale with the platform's short, medium,
	// long or full styles (1 to 4; other values: none). Fields the text does
	// not give, and the whole result when it does not parse, are those of the
	// current time.
	SDateTime(const CString& text, UInt32 dateStyle, UInt32 timeStyle);

	// Composes the fields in the current calendar and time zone (out-of-range
	// fields carry over), then adds the fraction of the second.
	CFAbsoluteTime getAbsoluteTime() const;

	// The fields plus the delta, summed without overflow and normalised by the
	// calendar: adding 90 minutes to 23:00 gives 00:30 of the next day.
	SDateTime operator+(const SDateTimeDelta& delta) const;
	SDateTime& operator+=(const SDateTimeDelta& delta);

	// English text in the date style, then (after a space when both are given)
	// the time style. Dates: 1 "12/3/2026", 2 "Dec 3, 2026", 3 "December 3,
	// 2026", 4 "Thursday, December 3, 2026". Times: 1 and 2 "9:05pm", 3
	// "9:05:07pm", 4 "9:05:07pm GMT" (the time is not converted).
	CString getString(UInt32 dateStyle, UInt32 timeStyle) const;

	SInt32 mYear = 2001;
	UInt8 mMonth = 1;       // 1 to 12
	UInt8 mDay = 1;         // 1 to 31
	UInt8 mHour = 0;        // 0 to 23
	UInt8 mMinute = 0;      // 0 to 59
	Float32 mSecond = 0.0f; // whole seconds plus fraction
	UInt8 mDayOfWeek = 0;   // 1 = Sunday to 7 = Saturday; 0 when not known
};

// The platform's current time plus the process's clock offset (0 at start).
CFAbsoluteTime sGetCurrentTime();
// Sets the clock offset so that sGetCurrentTime continues from the time. Call
// before other threads start.
void sSetCurrentTime(CFAbsoluteTime time);
// The absolute time of a classic UTC date-time record.
CFAbsoluteTime sConvertUTCDateTime(const UTCDateTime& dateTime);
