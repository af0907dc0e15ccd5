// Time texts typed by a user or read from a document: the first byte chooses
// the format, the second the rate, the rest is the UTF-8 text. The value read
// is then shown in every format.
#include "CTimeInfo.h"
#include "FuzzSupport.h"

namespace {

const UInt32 kFormats[] = {
    CTimeInfo::kFormatDaysHoursMinutesSeconds,
    CTimeInfo::kFormatHoursMinutesSeconds,
    CTimeInfo::kFormatMinutesSeconds,
    CTimeInfo::kFormatSeconds,
    CTimeInfo::kFormatCompactHours,
    CTimeInfo::kFormatCompactMinutes,
    CTimeInfo::kFormatCompact,
    CTimeInfo::kFormatSamples,
    CTimeInfo::kFormatFrames,
    CTimeInfo::kFormatTimecode24,
    CTimeInfo::kFormatTimecode25,
    CTimeInfo::kFormatTimecode30Corrected,
    CTimeInfo::kFormatTimecode30,
    CTimeInfo::kFormatDays,
};
const Float32 kRates[] = {44100.0f, 48000.0f, 8000.0f, 29.97f, 25.0f, 1.0f, 0.0f, -1.0f};
const UInt32 kFlags[] = {0, CTimeInfo::kFormatFlagWholeSeconds, CTimeInfo::kFormatFlagUnitLetters};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	if (size < 2)
		return 0;
	UInt32 format = kFormats[bytes[0] % std::size(kFormats)];
	Float32 rate = kRates[bytes[1] % std::size(kRates)];
	CString text(reinterpret_cast<const char*>(bytes + 2), SInt32(size - 2), CString::kEncodingUTF8);
	CTimeInfo time(format, 0, rate);
	time.setTimeFromString(text, format);
	(void)time.getSecondCount();
	(void)time.getSampleCount();
	(void)time.getFrameCount();
	for (UInt32 shown : kFormats)
		for (UInt32 flags : kFlags)
			(void)time.getTimeAsString(shown | flags).getLength();
	CTimeInfo dictionaryTime(time.getAsDictionaryX());
	(void)(dictionaryTime == time);
	return 0;
}
