#include "Dates.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace Platform {

namespace {

// Seconds from 1970 (the system's epoch) to 2001.

// ICU counts milliseconds from 1970.
double sToICUDate(double time) {
	return (time + kSecondsFrom1970To2001) * 1000.0;
}
double sFromICUDate(UDate date) {
	return (date / 1000.0) - kSecondsFrom1970To2001;
}

// The zone of the environment: TZ, else the host's setting. ICU's detection
// is not thread-safe (and reads files), so it runs under a lock and only when
// TZ has changed since the last call; ICU's own default zone would never see
// such a change.
icu::TimeZone* sCopyHostTimeZone() {
	struct SHostZone {
		std::mutex mLock;
		bool mHasVariable = false;
		std::string mVariable;
		std::unique_ptr<icu::TimeZone> mZone;
	};
	static SHostZone* sHostZone = new SHostZone;

	std::lock_guard<std::mutex> lock(sHostZone->mLock);
	const char* variable = std::getenv("TZ");
	bool hasVariable = variable != nullptr;
	if (!sHostZone->mZone || (hasVariable != sHostZone->mHasVariable) ||
	    (hasVariable && (sHostZone->mVariable != variable))) {
		sHostZone->mZone.reset(icu::TimeZone::detectHostTimeZone());
		sHostZone->mHasVariable = hasVariable;
		sHostZone->mVariable = hasVariable ? variable : "";
	}

	return sHostZone->mZone->clone();
}

// A lenient Gregorian calendar in the zone of the environment.
std::unique_ptr<icu::Calendar> sMakeCalendar() {
	UErrorCode status = U_ZERO_ERROR;
	std::unique_ptr<icu::Calendar> calendar(
	    new icu::GregorianCalendar(sCopyHostTimeZone(), icu::Locale::getDefault(), status));
	if (U_FAILURE(status))
		return nullptr;
	calendar->setLenient(true);

	return calendar;
}

icu::DateFormat::EStyle sICUStyle(DateStyle style) {
	switch (style) {
	case DateStyle::kShort:
		return icu::DateFormat::kShort;
	case DateStyle::kMedium:
		return icu::DateFormat::kMedium;
	case DateStyle::kLong:
		return icu::DateFormat::kLong;
	case DateStyle::kFull:
		return icu::DateFormat::kFull;
	case DateStyle::kNone:
		break;
	}

	return icu::DateFormat::kNone;
}

// Recent locale data puts a narrow no-break space before "PM"; people type a
// plain space. Both the pattern and the text get plain spaces.
void sPlainSpaces(icu::UnicodeString& text) {
	text.findAndReplace(icu::UnicodeString(char16_t(0x202F)), icu::UnicodeString(u' '));
	text.findAndReplace(icu::UnicodeString(char16_t(0x00A0)), icu::UnicodeString(u' '));
}

} // namespace

double currentAbsoluteTime() {
	timespec now{};
	clock_gettime(CLOCK_REALTIME, &now);

	return absoluteTimeFromPOSIXTime(now.tv_sec, now.tv_nsec);
}

CalendarFields decomposeAbsoluteTime(double time) {
	CalendarFields fields;
	std::unique_ptr<icu::Calendar> calendar = sMakeCalendar();
	if (!calendar)
		return fields;

	UErrorCode status = U_ZERO_ERROR;
	// Whole seconds only, so that a fraction never rounds the fields up.
	calendar->setTime(sToICUDate(std::floor(time)), status);
	fields.year = calendar->get(UCAL_EXTENDED_YEAR, status);
	fields.month = calendar->get(UCAL_MONTH, status) + 1;
	fields.day = calendar->get(UCAL_DAY_OF_MONTH, status);
	fields.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
	fields.minute = calendar->get(UCAL_MINUTE, status);
	fields.second = calendar->get(UCAL_SECOND, status);
	fields.dayOfWeek = calendar->get(UCAL_DAY_OF_WEEK, status);

	return fields;
}

double composeAbsoluteTime(const CalendarFields& fields) {
	std::unique_ptr<icu::Calendar> calendar = sMakeCalendar();
	if (!calendar)
		return 0.0;

	calendar->clear();
	calendar->set(UCAL_EXTENDED_YEAR, fields.year);
	calendar->set(UCAL_MONTH, fields.month - 1);
	calendar->set(UCAL_DAY_OF_MONTH, fields.day);
	calendar->set(UCAL_HOUR_OF_DAY, fields.hour);
	calendar->set(UCAL_MINUTE, fields.minute);
	calendar->set(UCAL_SECOND, fields.second);
	UErrorCode status = U_ZERO_ERROR;
	UDate date = calendar->getTime(status);

	return U_SUCCESS(status) ? sFromICUDate(date) : 0.0;
}

std::optional<double> parseLocalDate(const std::u16string& text, DateStyle dateStyle, DateStyle timeStyle,
                                     double defaultTime) {
	if ((dateStyle == DateStyle::kNone) && (timeStyle == DateStyle::kNone))
		return std::nullopt;

	std::unique_ptr<icu::DateFormat> format(
	    icu::DateFormat::createDateTimeInstance(sICUStyle(dateStyle), sICUStyle(timeStyle), icu::Locale::getDefault()));
	std::unique_ptr<icu::Calendar> calendar = sMakeCalendar();
	if (!format || !calendar)
		return std::nullopt;
	// Strict, so that a month 31 is an error rather than a date years away.
	format->setLenient(false);
	format->setTimeZone(calendar->getTimeZone());
	if (auto* simpleFormat = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
		icu::UnicodeString pattern;
		simpleFormat->toPattern(pattern);
		sPlainSpaces(pattern);
		simpleFormat->applyPattern(pattern);
	}

	UErrorCode status = U_ZERO_ERROR;
	calendar->setTime(sToICUDate(defaultTime), status);
	icu::UnicodeString units(reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
	sPlainSpaces(units);
	icu::ParsePosition position(0);
	format->parse(units, *calendar, position);
	if ((position.getIndex() == 0) || (position.getErrorIndex() >= 0))
		return std::nullopt;

	UDate date = calendar->getTime(status);
	if (U_FAILURE(status))
		return std::nullopt;

	return sFromICUDate(date);
}

} // namespace Platform
