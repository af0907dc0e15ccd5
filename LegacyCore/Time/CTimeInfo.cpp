#include "CTimeInfo.h"

#include "CDictionary.h"
#include "CErrors.h"
#include "CLogFile.h"

#include <atomic>
#include <cmath>

// The value's fields. Only the count of the current kind is the value; the
// other counts keep whatever they last held and are not read.
class CTimeInfoInternals {
public:
	UInt8 mKind = CTimeInfo::kKindSeconds;
	Float32 mSampleRate = 0.0f;
	UInt64 mSampleCount = 0;
	Float32 mFrameRate = 0.0f;
	UInt64 mFrameCount = 0;
	Float32 mSecondCount = 0.0f;
};

namespace {

// Conversions are single precision, as stored values and texts expect. From
// 2^24 on a Float32 can no longer hold every integer, so a count that large
// (a sample position a few minutes into a file) is converted in double
// precision instead, and does not move.
constexpr Float64 kFloat32IntegerLimit = 16777216.0;

// Toward zero into a 64-bit count; NaN and values beyond the signed range
// (damaged rates) give 0 rather than an undefined conversion.
UInt64 sTruncateToCount(Float64 value) {
	if (!(value > -9.2e18 && value < 9.2e18))
		return 0;
	return UInt64(SInt64(value));
}

// trunc() of a seconds value taken as an unsigned 32-bit number, as the text
// forms split it.
UInt32 sTruncateToUInt32(Float64 value) {
	return UInt32(sTruncateToCount(value));
}

Float32 sCountToFloat32(UInt64 count) {
	return Float32(SInt64(count));
}
Float64 sCountToFloat64(UInt64 count) {
	return Float64(SInt64(count));
}
bool sIsSmallCount(UInt64 count) {
	return std::fabs(sCountToFloat64(count)) < kFloat32IntegerLimit;
}

// numeratorRate × (count / denominatorRate)
UInt64 sConvertCount(Float32 numeratorRate, UInt64 count, Float32 denominatorRate) {
	Float32 single = numeratorRate * (sCountToFloat32(count) / denominatorRate);
	if (sIsSmallCount(count) && (std::fabs(single) < kFloat32IntegerLimit))
		return sTruncateToCount(single);
	return sTruncateToCount(Float64(numeratorRate) * (sCountToFloat64(count) / Float64(denominatorRate)));
}

// rate × seconds
UInt64 sConvertSeconds(Float32 rate, Float32 secondCount) {
	Float32 single = rate * secondCount;
	if (std::fabs(single) < kFloat32IntegerLimit)
		return sTruncateToCount(single);
	return sTruncateToCount(Float64(rate) * Float64(secondCount));
}

// count / rate; the one rounding to Float32 gives the single-precision
// quotient for small counts and the nearest value for large ones.
Float32 sCountToSeconds(UInt64 count, Float32 rate) {
	return Float32(sCountToFloat64(count) / Float64(rate));
}

// A count without its rate comes from damaged media files and documents: the
// conversion gives 0 and the program goes on. Logged once per conversion so a
// damaged document cannot flood the log.
void sReportZeroRate(std::atomic<bool>& reported, const char* conversion) {
	if (!reported.exchange(true))
		sLogWarning(CString("CTimeInfo - ") + CString(conversion) +
		            CString(": a count with a rate of 0 cannot be converted; giving 0"));
}
std::atomic<bool> sSecondCountZeroRateReported{false};
std::atomic<bool> sSampleCountZeroRateReported{false};
std::atomic<bool> sFrameCountZeroRateReported{false};

// A count at rate from a count at countRate; 0 for a count of 0, and 0 with
// the one warning of the conversion when a rate it needs is 0.
UInt64 sCountFromCount(UInt64 count, Float32 countRate, Float32 rate, std::atomic<bool>& reported,
                       const char* conversion) {
	if (count == 0)
		return 0;
	if ((countRate == 0.0f) || (rate == 0.0f)) {
		sReportZeroRate(reported, conversion);
		return 0;
	}
	return sConvertCount(rate, count, countRate);
}

// A count at rate from seconds, as sCountFromCount.
UInt64 sCountFromSeconds(Float32 secondCount, Float32 rate, std::atomic<bool>& reported, const char* conversion) {
	if (secondCount == 0.0f)
		return 0;
	if (rate == 0.0f) {
		sReportZeroRate(reported, conversion);
		return 0;
	}
	return sConvertSeconds(rate, secondCount);
}

// An integer field: "%u" as the first field, "%.2u" after a larger one.
CString sIntegerField(UInt32 value, bool afterLargerField) {
	return afterLargerField ? CString(value, 2, true) : CString(value);
}

// The seconds field: "%05.2f", or "%02.0f" in whole seconds.
CString sSecondsField(Float32 secondCount, bool wholeSeconds) {
	return wholeSeconds ? CString(secondCount, 2, 0, true) : CString(secondCount, 5, 2, true);
}

struct SClockFormat {
	bool mDays;
	bool mHours;
	bool mMinutes;
	bool mSeconds;
	// Added to the value in whole seconds, so the last field rounds.
	Float32 mRoundingOffset;
	const char* mUnitLetter;
};

// Formats 0 to 9, in order.
const SClockFormat kClockFormats[] = {
    {true, false, false, false, 43200.0f, "d"}, {true, true, false, false, 1800.0f, "h"},
    {true, true, true, false, 30.0f, "m"},      {true, true, true, true, 0.0f, "s"},
    {false, true, false, false, 1800.0f, "h"},  {false, true, true, false, 30.0f, "m"},
    {false, true, true, true, 0.0f, "s"},       {false, false, true, false, 30.0f, "m"},
    {false, false, true, true, 0.0f, "s"},      {false, false, false, true, 0.0f, "s"},
};
static_assert(sizeof(kClockFormats) / sizeof(kClockFormats[0]) == CTimeInfo::kFormatSeconds + 1);

// Takes whole units of unitSeconds out of the seconds.
UInt32 sTakeUnits(Float32& secondCount, UInt32 unitSeconds) {
	UInt32 units = sTruncateToUInt32(secondCount) / unitSeconds;
	secondCount -= Float32(units * unitSeconds);
	return units;
}

CString sClockText(Float32 secondCount, const SClockFormat& clockFormat, bool wholeSeconds, bool unitLetters) {
	if (wholeSeconds)
		secondCount += clockFormat.mRoundingOffset;

	CString text;
	bool afterLargerField = false;
	auto addIntegerField = [&](bool shown, UInt32 unitSeconds) {
		if (!shown)
			return;
		if (afterLargerField)
			text += CString(":");
		text += sIntegerField(sTakeUnits(secondCount, unitSeconds), afterLargerField);
		afterLargerField = true;
	};
	addIntegerField(clockFormat.mDays, 86400);
	addIntegerField(clockFormat.mHours, 3600);
	addIntegerField(clockFormat.mMinutes, 60);
	if (clockFormat.mSeconds) {
		if (afterLargerField)
			text += CString(":");
		text += sSecondsField(secondCount, wholeSeconds);
	}
	if (unitLetters)
		text += CString(clockFormat.mUnitLetter);

	return text;
}

// Formats 10 (hours always), 11 (minutes always) and 12: unit letters, no
// separators, leading zero fields left out.
CString sCompactText(Float32 secondCount, UInt32 format, bool wholeSeconds) {
	CString text;
	bool afterLargerField = false;
	if (sTruncateToUInt32(secondCount) >= 86400) {
		text += CString(sTakeUnits(secondCount, 86400)) + CString("d");
		afterLargerField = true;
	}
	if ((format == CTimeInfo::kFormatCompactHours) || (sTruncateToUInt32(secondCount) >= 3600) || afterLargerField) {
		text += sIntegerField(sTakeUnits(secondCount, 3600), afterLargerField) + CString("h");
		afterLargerField = true;
	}
	if ((format == CTimeInfo::kFormatCompactHours) || (format == CTimeInfo::kFormatCompactMinutes) ||
	    (sTruncateToUInt32(secondCount) >= 60) || afterLargerField) {
		text += sIntegerField(sTakeUnits(secondCount, 60), afterLargerField) + CString("m");
		afterLargerField = true;
	}
	text += sSecondsField(secondCount, wholeSeconds) + CString("s");

	return text;
}

struct STimecode {
	UInt32 mHours = 0;
	UInt32 mMinutes = 0;
	UInt32 mSeconds = 0;
	UInt32 mFrames = 0;
};

CString sTimecodeText(const STimecode& timecode, const char* separator) {
	CString sep(separator);

	return CString(timecode.mHours, 2, true) + sep + CString(timecode.mMinutes, 2, true) + sep +
	       CString(timecode.mSeconds, 2, true) + sep + CString(timecode.mFrames, 2, true);
}

// Formats 48, 49, 51: HH:MM:SS:FF at the rate; hours are not limited to 24.
CString sTimecodeText(Float32 secondCount, UInt32 rate) {
	STimecode timecode;
	timecode.mHours = sTakeUnits(secondCount, 3600);
	timecode.mMinutes = sTakeUnits(secondCount, 60);
	timecode.mSeconds = sTruncateToUInt32(secondCount);
	timecode.mFrames = sTruncateToUInt32(Float64(secondCount - Float32(timecode.mSeconds)) * Float64(rate));

	return sTimecodeText(timecode, ":");
}

// Format 50: HH;MM;SS;FF at 30 frames per second, with the frame correction
// of 2 frames per 10 minutes and 12 per hour.
CString sCorrectedTimecodeText(Float32 secondCount) {
	STimecode timecode;
	timecode.mHours = sTakeUnits(secondCount, 3600);
	UInt32 secondsInHour = sTruncateToUInt32(secondCount);
	timecode.mMinutes = sTakeUnits(secondCount, 60);
	timecode.mSeconds = sTruncateToUInt32(secondCount);
	UInt64 frames = UInt64(2 * (secondsInHour / 600)) + UInt64(12) * timecode.mHours +
	                sTruncateToUInt32(Float64(secondCount - Float32(timecode.mSeconds)) * 30.0);

	// Whole seconds of frames carry into seconds, minutes and hours, as
	// stepping 30 frames at a time would.
	UInt64 seconds = UInt64(timecode.mSeconds) + frames / 30;
	UInt64 minutes = UInt64(timecode.mMinutes) + seconds / 60;
	timecode.mFrames = UInt32(frames % 30);
	timecode.mSeconds = UInt32(seconds % 60);
	timecode.mMinutes = UInt32(minutes % 60);
	timecode.mHours += UInt32(minutes / 60);

	return sTimecodeText(timecode, ";");
}

// Bounds the integer fields of a corrected timecode text so that the frame
// correction cannot overflow; a time of 2^40 hours has no meaning anyway.
SInt64 sBoundedField(const CString& text) {
	constexpr SInt64 kLimit = SInt64(1) << 40;
	SInt64 value = text.getSInt64(10);

	return (value > kLimit) ? kLimit : (value < -kLimit) ? -kLimit : value;
}

// The field count of a text is 1 to 4.
bool sCheckFieldCount(UInt32 count) {
	if ((count >= 1) && (count <= 4))
		return true;
	CReportError(kParamError, CString("converting to seconds"));

	return false;
}

// Dictionary keys.
const CString kUsingTypeKey("usingType");
const CString kSecondCountKey("secondCount");
const CString kSampleRateKey("sampleRate");
const CString kSampleCountKey("sampleCount");
const CString kFrameRateKey("frameRate");
const CString kFrameCountKey("frameCount");

// Stored values come from documents and preferences: a value of another type
// than a number gives the default and a warning instead of failing the
// dictionary's internal type check.
bool sHasNumber(const CDictionary& dictionary, const CString& key, bool integerOnly) {
	const SDictionaryItem* item = dictionary.getItem(key);
	if (item == nullptr)
		return false;
	SDictionaryItem::Type lowest = integerOnly ? SDictionaryItem::kSInt8 : SDictionaryItem::kFloat32;
	if ((item->mType >= lowest) && (item->mType <= SDictionaryItem::kUInt64))
		return true;
	sLogWarning(CString("CTimeInfo - the value of \"") + key + CString("\" is not a number; using the default"));

	return false;
}

} // namespace

const CTimeInfo CTimeInfo::kZero(0.0f);
const CTimeInfo CTimeInfo::kOneSecond(1.0f);
const CTimeInfo CTimeInfo::kOneMinute(60.0f);
const CTimeInfo CTimeInfo::kOneHour(3600.0f);

CTimeInfo::CTimeInfo(Float32 secondCount) : mInternals(std::make_unique<CTimeInfoInternals>()) {
	mInternals->mSecondCount = secondCount;
}

CTimeInfo::CTimeInfo(UInt32 format, UInt64 count, Float32 rate) : mInternals(std::make_unique<CTimeInfoInternals>()) {
	if ((format & kFormatSamples) != 0) {
		mInternals->mKind = kKindSamples;
		mInternals->mSampleCount = count;
		mInternals->mSampleRate = rate;
	} else if ((format & kFormatFrames) != 0) {
		mInternals->mKind = kKindFrames;
		mInternals->mFrameCount = count;
		mInternals->mFrameRate = rate;
	}
}

CTimeInfo::CTimeInfo(const CDictionary& dictionary) : mInternals(std::make_unique<CTimeInfoInternals>()) {
	CTimeInfoInternals& internals = *mInternals;
	if (sHasNumber(dictionary, kUsingTypeKey, true))
		internals.mKind = dictionary.getUInt8(kUsingTypeKey);
	if (sHasNumber(dictionary, kSampleRateKey, false))
		internals.mSampleRate = dictionary.getFloat32(kSampleRateKey);
	if (sHasNumber(dictionary, kFrameRateKey, false))
		internals.mFrameRate = dictionary.getFloat32(kFrameRateKey);
	switch (internals.mKind) {
	case kKindSamples:
		if (sHasNumber(dictionary, kSampleCountKey, true))
			internals.mSampleCount = dictionary.getUInt64(kSampleCountKey);
		break;
	case kKindFrames:
		if (sHasNumber(dictionary, kFrameCountKey, true))
			internals.mFrameCount = dictionary.getUInt64(kFrameCountKey);
		break;
	case kKindSeconds:
		if (sHasNumber(dictionary, kSecondCountKey, false))
			internals.mSecondCount = dictionary.getFloat32(kSecondCountKey);
		break;
	default:
		break;
	}
}

CTimeInfo::CTimeInfo(const CTimeInfo& other) : mInternals(std::make_unique<CTimeInfoInternals>(*other.mInternals)) {}

CTimeInfo::~CTimeInfo() = default;

CTimeInfo& CTimeInfo::operator=(const CTimeInfo& other) {
	*mInternals = *other.mInternals;

	return *this;
}

void CTimeInfo::setSecondCount(Float32 secondCount) {
	mInternals->mKind = kKindSeconds;
	mInternals->mSecondCount = secondCount;
}

Float32 CTimeInfo::getSecondCount() const {
	const CTimeInfoInternals& internals = *mInternals;
	switch (internals.mKind) {
	case kKindSamples:
		if (internals.mSampleCount == 0)
			return 0.0f;
		if (internals.mSampleRate == 0.0f) {
			sReportZeroRate(sSecondCountZeroRateReported, "getSecondCount");
			return 0.0f;
		}
		return sCountToSeconds(internals.mSampleCount, internals.mSampleRate);

	case kKindFrames:
		if (internals.mFrameCount == 0)
			return 0.0f;
		if (internals.mFrameRate == 0.0f) {
			sReportZeroRate(sSecondCountZeroRateReported, "getSecondCount");
			return 0.0f;
		}
		return sCountToSeconds(internals.mFrameCount, internals.mFrameRate);

	case kKindSeconds:
		return internals.mSecondCount;

	default:
		return 0.0f;
	}
}

void CTimeInfo::addSeconds(Float32 secondCount) {
	if (mInternals->mKind == kKindSeconds)
		mInternals->mSecondCount += secondCount;
	else
		setSecondCount(getSecondCount() + secondCount);
}

void CTimeInfo::setSampleRate(Float32 sampleRate) {
	CTimeInfoInternals& internals = *mInternals;
	switch (internals.mKind) {
	case kKindSamples: {
		if (sampleRate == internals.mSampleRate)
			return;
		if (internals.mSampleRate != 0.0f) {
			// The duration is kept: count × new / old.
			UInt64 count = internals.mSampleCount;
			Float32 single = sCountToFloat32(count) * sampleRate / internals.mSampleRate;
			internals.mSampleCount =
			    (sIsSmallCount(count) && (std::fabs(single) < kFloat32IntegerLimit))
			        ? sTruncateToCount(single)
			        : sTruncateToCount(sCountToFloat64(count) * Float64(sampleRate) / Float64(internals.mSampleRate));
		}
		internals.mSampleRate = sampleRate;
		break;
	}

	case kKindFrames:
	case kKindSeconds:
		internals.mSampleRate = sampleRate;
		break;

	default:
		break;
	}
}

Float32 CTimeInfo::getSampleRate() const {
	return mInternals->mSampleRate;
}

void CTimeInfo::setSampleCount(UInt64 sampleCount) {
	mInternals->mKind = kKindSamples;
	mInternals->mSampleCount = sampleCount;
}

void CTimeInfo::addSamples(SInt64 sampleCount) {
	// Counts wrap modulo 2^64.
	if (mInternals->mKind == kKindSamples)
		mInternals->mSampleCount += UInt64(sampleCount);
	else
		setSampleCount(getSampleCount() + UInt64(sampleCount));
}

UInt64 CTimeInfo::getSampleCount() const {
	const CTimeInfoInternals& internals = *mInternals;
	switch (internals.mKind) {
	case kKindSamples:
		return internals.mSampleCount;
	case kKindFrames:
		return sCountFromCount(internals.mFrameCount, internals.mFrameRate, internals.mSampleRate,
		                       sSampleCountZeroRateReported, "getSampleCount");
	case kKindSeconds:
		return sCountFromSeconds(internals.mSecondCount, internals.mSampleRate, sSampleCountZeroRateReported,
		                         "getSampleCount");
	default:
		return 0;
	}
}

void CTimeInfo::setFrameRate(Float32 frameRate) {
	mInternals->mFrameRate = frameRate;
}

Float32 CTimeInfo::getFrameRate() const {
	return mInternals->mFrameRate;
}

void CTimeInfo::setFrameCount(UInt64 frameCount) {
	mInternals->mKind = kKindFrames;
	mInternals->mFrameCount = frameCount;
}

void CTimeInfo::addFrames(SInt64 frameCount) {
	if (mInternals->mKind == kKindFrames)
		mInternals->mFrameCount += UInt64(frameCount);
	else
		setFrameCount(getFrameCount() + UInt64(frameCount));
}

UInt64 CTimeInfo::getFrameCount() const {
	const CTimeInfoInternals& internals = *mInternals;
	switch (internals.mKind) {
	case kKindSamples:
		return sCountFromCount(internals.mSampleCount, internals.mSampleRate, internals.mFrameRate,
		                       sFrameCountZeroRateReported, "getFrameCount");
	case kKindFrames:
		return internals.mFrameCount;
	case kKindSeconds:
		return sCountFromSeconds(internals.mSecondCount, internals.mFrameRate, sFrameCountZeroRateReported,
		                         "getFrameCount");
	default:
		return 0;
	}
}

CString CTimeInfo::getTimeAsString(UInt32 format) const {
	UInt32 form = format & kFormatMask;
	bool wholeSeconds = (format & kFormatFlagWholeSeconds) != 0;
	bool unitLetters = (format & kFormatFlagUnitLetters) != 0;
	switch (form) {
	case kFormatDays:
	case kFormatDaysHours:
	case kFormatDaysHoursMinutes:
	case kFormatDaysHoursMinutesSeconds:
	case kFormatHours:
	case kFormatHoursMinutes:
	case kFormatHoursMinutesSeconds:
	case kFormatMinutes:
	case kFormatMinutesSeconds:
	case kFormatSeconds:
		return sClockText(getSecondCount(), kClockFormats[form], wholeSeconds, unitLetters);

	case kFormatCompactHours:
	case kFormatCompactMinutes:
	case kFormatCompact:
		return sCompactText(getSecondCount(), form, wholeSeconds);

	case kFormatSamples:
		return CString(SInt64(getSampleCount())) + (unitLetters ? CString(" samples") : CString::mEmpty);

	case kFormatFrames:
		return CString(SInt64(getFrameCount())) + (unitLetters ? CString(" frames") : CString::mEmpty);

	case kFormatTimecode24:
		return sTimecodeText(getSecondCount(), 24);

	case kFormatTimecode25:
		return sTimecodeText(getSecondCount(), 25);

	case kFormatTimecode30:
		return sTimecodeText(getSecondCount(), 30);

	case kFormatTimecode30Corrected:
		return sCorrectedTimecodeText(getSecondCount());

	default:
		return CString::mEmpty;
	}
}

void CTimeInfo::setTimeFromString(const CString& text, UInt32 format) {
	switch (format & kFormatMask) {
	case kFormatDaysHoursMinutesSeconds:
	case kFormatHoursMinutesSeconds:
	case kFormatMinutesSeconds:
	case kFormatSeconds:
	case kFormatCompactHours:
	case kFormatCompactMinutes:
	case kFormatCompact: {
		// The unit letters of the compact forms, days among them, separate
		// fields like ":" does; a trailing "s" ends the number reading.
		CString clockText = text.getByReplacing(CString("d"), CString(":"))
		                        .getByReplacing(CString("h"), CString(":"))
		                        .getByReplacing(CString("m"), CString(":"));
		TArray<CString> parts = clockText.getComponents(CString(":"), true);
		if (!sCheckFieldCount(parts.getCount())) {
			setSecondCount(0.0f);
			return;
		}
		Float32 secondCount = 0.0f;
		switch (parts.getCount()) {
		case 1:
			secondCount = parts[0].getFloat32();
			break;
		case 2:
			secondCount = 60.0f * parts[0].getFloat32() + parts[1].getFloat32();
			break;
		case 3:
			secondCount = 3600.0f * parts[0].getFloat32() + 60.0f * parts[1].getFloat32() + parts[2].getFloat32();
			break;
		default:
			secondCount = 86400.0f * parts[0].getFloat32() + 3600.0f * parts[1].getFloat32() +
			              60.0f * parts[2].getFloat32() + parts[3].getFloat32();
			break;
		}
		setSecondCount(secondCount);
		break;
	}

	case kFormatSamples:
		setSampleCount(UInt64(text.getSInt64(10)));
		break;

	case kFormatFrames:
		setFrameCount(UInt64(text.getSInt64(10)));
		break;

	case kFormatTimecode24:
	case kFormatTimecode25:
	case kFormatTimecode30: {
		UInt32 form = format & kFormatMask;
		Float32 rate = (form == kFormatTimecode24) ? 24.0f : (form == kFormatTimecode25) ? 25.0f : 30.0f;
		TArray<CString> parts = text.getComponents(CString(":"), true);
		if (!sCheckFieldCount(parts.getCount())) {
			setSecondCount(0.0f);
			return;
		}
		Float32 secondCount = 0.0f;
		switch (parts.getCount()) {
		case 1:
			secondCount = parts[0].getFloat32() / rate;
			break;
		case 2:
			secondCount = parts[0].getFloat32() + parts[1].getFloat32() / rate;
			break;
		case 3:
			secondCount = 60.0f * parts[0].getFloat32() + parts[1].getFloat32() + parts[2].getFloat32() / rate;
			break;
		default:
			secondCount = 3600.0f * parts[0].getFloat32() + 60.0f * parts[1].getFloat32() + parts[2].getFloat32() +
			              parts[3].getFloat32() / rate;
			break;
		}
		setSecondCount(secondCount);
		break;
	}

	case kFormatTimecode30Corrected: {
		TArray<CString> parts = text.getComponents(CString(";"), true);
		UInt32 count = parts.getCount();
		if (!sCheckFieldCount(count)) {
			setSecondCount(0.0f);
			return;
		}
		// Missing leading fields are 0.
		SInt64 fields[4] = {0, 0, 0, 0};
		for (UInt32 i = 0; i < count; i++)
			fields[4 - count + i] = sBoundedField(parts[i]);
		SInt64 hours = fields[0];
		SInt64 minutes = fields[1];
		SInt64 seconds = fields[2];
		SInt64 frames = fields[3] - 12 * hours - 2 * (minutes / 10);

		// Each 30 frames borrowed take one second back, through the
		// minutes and hours as needed: one second less in all.
		SInt64 borrowedSeconds = (frames < 0) ? (29 - frames) / 30 : 0;
		frames += 30 * borrowedSeconds;
		SInt64 totalSeconds = 3600 * hours + 60 * minutes + seconds - borrowedSeconds;
		setSecondCount(Float32(frames) / 30.0f + Float32(totalSeconds));
		break;
	}

	default:
		break;
	}
}

CDictionary CTimeInfo::getAsDictionary() const {
	const CTimeInfoInternals& internals = *mInternals;
	CDictionary dictionary;
	dictionary.set(kUsingTypeKey, internals.mKind);
	dictionary.set(kSampleRateKey, internals.mSampleRate);
	dictionary.set(kFrameRateKey, internals.mFrameRate);
	switch (internals.mKind) {
	case kKindSamples:
		dictionary.set(kSampleCountKey, internals.mSampleCount);
		break;
	case kKindFrames:
		dictionary.set(kFrameCountKey, internals.mFrameCount);
		break;
	case kKindSeconds:
		dictionary.set(kSecondCountKey, internals.mSecondCount);
		break;
	default:
		break;
	}

	return dictionary;
}

bool CTimeInfo::operator==(const CTimeInfo& other) const {
	return getSecondCount() == other.getSecondCount();
}
bool CTimeInfo::operator!=(const CTimeInfo& other) const {
	return getSecondCount() != other.getSecondCount();
}
bool CTimeInfo::operator<(const CTimeInfo& other) const {
	return getSecondCount() < other.getSecondCount();
}
bool CTimeInfo::operator<=(const CTimeInfo& other) const {
	return getSecondCount() <= other.getSecondCount();
}
bool CTimeInfo::operator>(const CTimeInfo& other) const {
	return getSecondCount() > other.getSecondCount();
}
bool CTimeInfo::operator>=(const CTimeInfo& other) const {
	return getSecondCount() >= other.getSecondCount();
}

CTimeInfo& CTimeInfo::operator+=(const CTimeInfo& other) {
	switch (mInternals->mKind) {
	case kKindSamples:
		addSamples(SInt64(other.getSampleCount()));
		break;
	case kKindFrames:
		addFrames(SInt64(other.getFrameCount()));
		break;
	case kKindSeconds:
		addSeconds(other.getSecondCount());
		break;
	default:
		break;
	}

	return *this;
}

CTimeInfo& CTimeInfo::operator-=(const CTimeInfo& other) {
	// Counts are negated as two's complement.
	switch (mInternals->mKind) {
	case kKindSamples:
		addSamples(SInt64(UInt64(0) - other.getSampleCount()));
		break;
	case kKindFrames:
		addFrames(SInt64(UInt64(0) - other.getFrameCount()));
		break;
	case kKindSeconds:
		addSeconds(-other.getSecondCount());
		break;
	default:
		break;
	}

	return *this;
}

CTimeInfo CTimeInfo::operator+(const CTimeInfo& other) const {
	CTimeInfo result(*this);
	result += other;

	return result;
}

CTimeInfo CTimeInfo::operator-(const CTimeInfo& other) const {
	CTimeInfo result(*this);
	result -= other;

	return result;
}

bool CTimeInfo::doRangesOverlap(const CTimeInfo& start1, const CTimeInfo& duration1, const CTimeInfo& start2,
                                const CTimeInfo& duration2) {
	return ((start2 + duration2) > start1) && ((start1 + duration1) > start2);
}
