// CTimeInfo: the time value of the media side (durations, positions, fades,
// markers, loops, latencies). A value is held as samples at a sample rate,
// frames at a frame rate or seconds, and converted on demand into the other
// two. Copies copy the fields; nothing is shared.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <memory>

class CDictionary;
class CDictionaryX;
class CTimeInfoInternals;

class CTimeInfo {
public:
	// The kinds of value.
	enum : UInt8 {
		kKindSamples = 0,
		kKindFrames = 1,
		kKindSeconds = 2,
	};

	// Time formats of getTimeAsString and setTimeFromString: the low byte
	// selects the form, the flags modify it.
	enum : UInt32 {
		kFormatDays = 0,
		kFormatDaysHours = 1,
		kFormatDaysHoursMinutes = 2,
		kFormatDaysHoursMinutesSeconds = 3,
		kFormatHours = 4,
		kFormatHoursMinutes = 5,
		kFormatHoursMinutesSeconds = 6,
		kFormatMinutes = 7,
		kFormatMinutesSeconds = 8,
		kFormatSeconds = 9,
		kFormatCompactHours = 10,
		kFormatCompactMinutes = 11,
		kFormatCompact = 12,
		kFormatSamples = 16,
		kFormatFrames = 32,
		kFormatTimecode24 = 48,
		kFormatTimecode25 = 49,
		kFormatTimecode30Corrected = 50,
		kFormatTimecode30 = 51,

		kFormatMask = 0xFF,
		kFormatFlagWholeSeconds = 0x100,
		kFormatFlagUnitLetters = 0x1000,
	};

	// Seconds; rates and counts 0.
	explicit CTimeInfo(Float32 secondCount);
	// kFormatSamples (bit 0x10): samples at the rate; else kFormatFrames (bit
	// 0x20): frames at the rate; else 0 seconds.
	CTimeInfo(UInt32 format, UInt64 count, Float32 rate);
	// From the keys of getAsDictionary; missing keys read as 0 (kind: seconds).
	explicit CTimeInfo(const CDictionary& dictionary);
	explicit CTimeInfo(const CDictionaryX& dictionary);
	CTimeInfo(const CTimeInfo& other);
	~CTimeInfo();

	CTimeInfo& operator=(const CTimeInfo& other);

	void setSecondCount(Float32 secondCount);
	Float32 getSecondCount() const;
	void addSeconds(Float32 secondCount);

	// For a sample value, a new rate keeps the duration (the count is
	// rescaled); for frames and seconds only the rate is stored.
	void setSampleRate(Float32 sampleRate);
	Float32 getSampleRate() const;
	void setSampleCount(UInt64 sampleCount);
	void addSamples(SInt64 sampleCount);
	UInt64 getSampleCount() const;

	// The rate is stored; a frame count is not rescaled.
	void setFrameRate(Float32 frameRate);
	Float32 getFrameRate() const;
	void setFrameCount(UInt64 frameCount);
	void addFrames(SInt64 frameCount);
	UInt64 getFrameCount() const;

	// An empty text for a format that has no text form.
	CString getTimeAsString(UInt32 format) const;
	// Formats without a reading (0, 1, 2, 4, 5, 7 and the unused codes) leave
	// the value unchanged; a text with more than four fields reports
	// kParamError and gives 0 seconds.
	void setTimeFromString(const CString& text, UInt32 format);

	// "usingType" (UInt8), "sampleRate" and "frameRate" (Float32), and the
	// count of the kind: "sampleCount", "frameCount" (64-bit integers) or
	// "secondCount" (Float32).
	CDictionary getAsDictionary() const;
	// The same keys; counts as signed 64-bit numbers.
	CDictionaryX getAsDictionaryX() const;

	// Comparisons are by seconds, whatever the kinds.
	bool operator==(const CTimeInfo& other) const;
	bool operator!=(const CTimeInfo& other) const;
	bool operator<(const CTimeInfo& other) const;
	bool operator<=(const CTimeInfo& other) const;
	bool operator>(const CTimeInfo& other) const;
	bool operator>=(const CTimeInfo& other) const;

	// The other value's amount, computed at its own rates, is added in this
	// value's kind.
	CTimeInfo& operator+=(const CTimeInfo& other);
	CTimeInfo& operator-=(const CTimeInfo& other);
	CTimeInfo operator+(const CTimeInfo& other) const;
	CTimeInfo operator-(const CTimeInfo& other) const;

	// Ranges that only touch do not overlap.
	static bool doRangesOverlap(const CTimeInfo& start1, const CTimeInfo& duration1, const CTimeInfo& start2,
	                            const CTimeInfo& duration2);

	static const CTimeInfo kZero;
	static const CTimeInfo kOneSecond;
	static const CTimeInfo kOneMinute;
	static const CTimeInfo kOneHour;

private:
	std::unique_ptr<CTimeInfoInternals> mInternals;
};
