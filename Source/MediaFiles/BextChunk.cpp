#include "BextChunk.h"

#include "CAudioTrackMediaInfo.h"
#include "CByteWriter.h"
#include "CMetadataValueStorage.h"
#include "ChunkTexts.h"
#include "EncoderNameAndVersion.h"
#include "SDateTime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace {

// Field offsets and sizes of the body.
constexpr UInt32 kDescriptionOffset = 0;
constexpr UInt32 kDescriptionSize = 256;
constexpr UInt32 kOriginatorOffset = 256;
constexpr UInt32 kOriginatorSize = 32;
constexpr UInt32 kOriginatorReferenceOffset = 288;
constexpr UInt32 kOriginatorReferenceSize = 32;
constexpr UInt32 kOriginationDateOffset = 320;
constexpr UInt32 kOriginationDateSize = 10;
constexpr UInt32 kOriginationTimeOffset = 330;
constexpr UInt32 kOriginationTimeSize = 8;
constexpr UInt32 kTimeReferenceOffset = 338;
constexpr UInt32 kVersionOffset = 346;
constexpr UInt32 kUMIDOffset = 348;
static_assert(kOriginatorOffset == kDescriptionOffset + kDescriptionSize);
static_assert(kOriginatorReferenceOffset == kOriginatorOffset + kOriginatorSize);
static_assert(kOriginationDateOffset == kOriginatorReferenceOffset + kOriginatorReferenceSize);
static_assert(kOriginationTimeOffset == kOriginationDateOffset + kOriginationDateSize);
static_assert(kTimeReferenceOffset == kOriginationTimeOffset + kOriginationTimeSize);
static_assert(kVersionOffset == kTimeReferenceOffset + 8);
static_assert(kUMIDOffset == kVersionOffset + 2);

// The description and the originator end with a NUL inside their field.
constexpr UInt32 kDescriptionTextSize = kDescriptionSize - 1;
constexpr UInt32 kOriginatorTextSize = kOriginatorSize - 1;

// OriginatorReference: a country code padded with blanks to 17 bytes, the
// local time as hhmmss, then nine serial digits.
constexpr char kOriginatorReferenceCountry[] = "US";
constexpr UInt32 kOriginatorReferenceCountrySize = 17;
constexpr UInt32 kOriginatorReferenceSerialDigits = 9;

// The sample-rate item of the source's audio track.
constexpr OSType kAudioSampleRateItemID = sFourCharCode("ARte");

std::atomic<UInt32>& sOriginatorReferenceCounter() {
	static std::atomic<UInt32> sCounter{UInt32(SInt64(sGetCurrentTime()))};
	return sCounter;
}

// A field of fixed size: the bytes, then zero bytes up to the size.
void sWriteField(CByteWriter& writer, const CData& bytes, UInt32 fieldSize) {
	UInt32 count = std::min(bytes.getLength(), fieldSize);
	writer.writeBytes(bytes.getBytes(), count);
	writer.writeZeros(fieldSize - count);
}

CString sTwoDigits(UInt32 value) {
	return CString(value, 2, true);
}

// A sample count from a value that should be one: negative and non-finite
// values give 0, values past the largest count the largest. A value that
// misses a whole number only by the rounding of the division that made it
// (a time in seconds computed from samples) counts as that number.
UInt64 sSampleCountFromFloat(long double value) {
	if (!std::isfinite(value) || (value <= 0.0L))
		return 0;
	if (value >= 18446744073709551615.0L)
		return std::numeric_limits<UInt64>::max();
	long double nearest = std::round(value);
	if (std::fabs(value - nearest) <= (value * 1.0e-12L))
		return UInt64(nearest);
	return UInt64(value);
}

bool sIsUsableRate(Float32 rate) {
	return std::isfinite(rate) && (rate > 0.0f);
}

} // namespace

CData sMakeBextChunkBody(const CMetadataValueProvider& metadata, const CString& description, Float32 sourceSampleRate,
                         Float32 destinationSampleRate, CByteCursor::ByteOrder byteOrder) {
	CByteWriter writer(byteOrder);

	CString descriptionText;
	if (metadata.isValueIncluded(kBextDescriptionItemID)) {
		descriptionText = metadata.getString(kBextDescriptionItemID);
		if (descriptionText.getLength() == 0)
			descriptionText = description;
	}
	sWriteField(writer, sGetChunkTextBytes(descriptionText, kDescriptionTextSize), kDescriptionSize);

	CString originator = metadata.getString(kBextOriginatorItemID);
	if (originator.getLength() == 0)
		originator = getEncoderNameAndVersion();
	sWriteField(writer, sGetChunkTextBytes(originator, kOriginatorTextSize), kOriginatorSize);

	// One moment for the reference, the date and the time.
	SDateTime now(sGetCurrentTime());
	UInt32 hour = now.mHour;
	UInt32 minute = now.mMinute;
	UInt32 second = UInt32(now.mSecond);
	CString clock = sTwoDigits(hour) + sTwoDigits(minute) + sTwoDigits(second);
	CString reference = CString(kOriginatorReferenceCountry);
	while (reference.getLength() < kOriginatorReferenceCountrySize)
		reference += CString::mSpace;
	reference += clock;
	// Digit k is ((c + k) / 10^k) mod 10 of the counter's value c.
	UInt32 counter = sOriginatorReferenceCounter().fetch_add(kOriginatorReferenceSerialDigits);
	UInt32 power = 1;
	for (UInt32 k = 0; k < kOriginatorReferenceSerialDigits; k++, power *= 10) {
		char digit[2] = {char('0' + (((counter + k) / power) % 10)), 0};
		reference += CString(digit);
	}
	sWriteField(writer, reference.getData(CString::kEncodingASCII), kOriginatorReferenceSize);

	CString date = metadata.getString(kBextOriginationDateItemID);
	if (date.getLength() == 0)
		date = CString(UInt32(std::max<SInt32>(now.mYear, 0)), 4, true) + CString("-") + sTwoDigits(now.mMonth) +
		       CString("-") + sTwoDigits(now.mDay);
	sWriteField(writer, date.getData(CString::kEncodingUTF8), kOriginationDateSize);

	CString time = metadata.getString(kBextOriginationTimeItemID);
	if (time.getLength() == 0)
		time = sTwoDigits(hour) + CString(":") + sTwoDigits(minute) + CString(":") + sTwoDigits(second);
	sWriteField(writer, time.getData(CString::kEncodingUTF8), kOriginationTimeSize);

	writer.writeUInt64(sGetBextTimeReference(metadata, sourceSampleRate, destinationSampleRate));
	writer.writeUInt16(0);
	writer.writeZeros(kBextChunkBodySize - kUMIDOffset);
	return writer.getData();
}

UInt64 sGetBextTimeReference(const CMetadataValueProvider& metadata, Float32 sourceSampleRate,
                             Float32 destinationSampleRate) {
	if (!sIsUsableRate(destinationSampleRate))
		return 0;
	if (metadata.hasValue(kBextTimeReferenceSecondsItemID))
		return sSampleCountFromFloat(static_cast<long double>(metadata.getFloat64(kBextTimeReferenceSecondsItemID)) *
		                             destinationSampleRate);
	if (!metadata.hasValue(kBextTimeReferenceSamplesItemID) || !metadata.hasValue(kAudioSampleRateItemID))
		return 0;

	UInt64 samples = metadata.getUInt64(kBextTimeReferenceSamplesItemID);
	// Without a source rate there is nothing to convert from: the count
	// stands as it is.
	if (!sIsUsableRate(sourceSampleRate) || (sourceSampleRate == destinationSampleRate))
		return samples;
	if ((std::floor(sourceSampleRate) == sourceSampleRate) &&
	    (std::floor(destinationSampleRate) == destinationSampleRate)) {
		// Whole rates (all common ones): exact in 128-bit integers.
		unsigned __int128 scaled =
		    (static_cast<unsigned __int128>(samples) * UInt64(destinationSampleRate)) / UInt64(sourceSampleRate);
		return (scaled > std::numeric_limits<UInt64>::max()) ? std::numeric_limits<UInt64>::max() : UInt64(scaled);
	}
	return sSampleCountFromFloat(static_cast<long double>(samples) * destinationSampleRate / sourceSampleRate);
}

bool sReadBextChunkBody(CMetadataValueStorage& fileMediaInfo, const CAudioTrackMediaInfo& audioTrackMediaInfo,
                        const CData& body, CByteCursor::ByteOrder byteOrder) {
	if (body.getLength() < kBextChunkBodySize)
		return false;

	CByteCursor cursor(body, byteOrder);
	CString description = sReadChunkText(cursor, kDescriptionSize);
	CString originator = sReadChunkText(cursor, kOriginatorSize);
	cursor.skip(kOriginatorReferenceSize);
	CString date = sReadChunkText(cursor, kOriginationDateSize);
	CString time = sReadChunkText(cursor, kOriginationTimeSize);
	UInt64 timeReference = cursor.readUInt64();

	if (description.getLength() != 0)
		fileMediaInfo.setString(kBextDescriptionItemID, description);
	if (originator.getLength() != 0)
		fileMediaInfo.setString(kBextOriginatorItemID, originator);
	if (date.getLength() != 0)
		fileMediaInfo.setString(kBextOriginationDateItemID, date);
	if (time.getLength() != 0)
		fileMediaInfo.setString(kBextOriginationTimeItemID, time);
	if (timeReference != 0)
		sSetBextTimeReference(fileMediaInfo, timeReference, audioTrackMediaInfo);
	return true;
}

void sSetBextTimeReference(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                           const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	Float64 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	fileMediaInfo.setFloat64(kBextTimeReferenceSecondsItemID, Float64(samples) / sampleRate);
	fileMediaInfo.setUInt64(kBextTimeReferenceSamplesItemID, samples);
}

UInt32 sGetBextOriginatorReferenceCounter() {
	return sOriginatorReferenceCounter().load();
}

void sSetBextOriginatorReferenceCounter(UInt32 value) {
	sOriginatorReferenceCounter().store(value);
}
