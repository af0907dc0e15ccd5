/*
 * Builds and parses the bodies of the production chunks and region records for WAVE, AIFF and
 * Sound Designer II containers. Each writer takes the container's byte order and builds its body
 * with a CByteWriter. Each reader parses with a cursor in that order, then stores a copy with its
 * numbers big-endian in a private item, so a writer of any container can restate the item in its
 * own order. Region times pass through sample counts at the track's rate. Identifiers come from
 * one shared atomic counter, and each identifier takes 16 consecutive counter values.
 */
#include "ProductionChunks.h"

#include "BextChunk.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CByteWriter.h"
#include "CMediaFileMetadata.h"
#include "CMetadataValueStorage.h"
#include "CRegion.h"
#include "ChunkTexts.h"
#include "SDateTime.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// 'umid': the identifier, then a UInt64.
constexpr UInt32 kUMIDNumberOffset = kUniqueIDSize;
// The body is the identifier followed by one UInt64, so a change to kUniqueIDSize fails here at
// compile time instead of moving the number.
static_assert(kUMIDChunkBodySize == kUMIDNumberOffset + 8);

// 'minf': two UInt64. The creation time counts 100 ns units from 1 January
// 1601, 400 Gregorian years (146097 days) before the clock's epoch of 1
// January 2001.
constexpr UInt32 kMINFNumberCount = 2;
static_assert(kMINFChunkBodySize == kMINFNumberCount * 8);
// 146097 × 86400 = 12,622,780,800 seconds, added to the clock's seconds before scaling to 100 ns
// units.
constexpr Float64 kSecondsFrom1601To2001 = 146097.0 * 86400.0;
constexpr Float64 kMINFUnitsPerSecond = 10000000.0;

// 'ovwf': the format version, then six UInt32 before the overview's bytes.
constexpr UInt32 kOVWFVersion = 1;
// The six UInt32 after the version, the size field included: 4 × 6 = 24 bytes.
constexpr UInt32 kOVWFFormatSize = 24;
constexpr UInt32 kOVWFFormatKind = 1;

// 'regn': the record count, then the records.
constexpr UInt32 kREGNCountSize = 4;

// Region record fields.
constexpr UInt32 kRecordStartOffset = 16;
constexpr UInt32 kRecordEndOffset = 24;
constexpr UInt32 kRecordSynchPointOffset = 32;
constexpr UInt32 kRecordUserTimeStampOffset = 40;
constexpr UInt32 kRecordOriginalTimeStampOffset = 48;
constexpr UInt32 kRecordNameLengthOffset = 56;
constexpr UInt32 kRecordNameOffset = 57;
// Each offset is the previous one plus its field's width, and the name ends the 88-byte record: 57
// + 31 = 88.
static_assert(kRecordStartOffset == kUniqueIDSize);
static_assert(kRecordEndOffset == kRecordStartOffset + 8);
static_assert(kRecordSynchPointOffset == kRecordEndOffset + 8);
static_assert(kRecordUserTimeStampOffset == kRecordSynchPointOffset + 8);
static_assert(kRecordOriginalTimeStampOffset == kRecordUserTimeStampOffset + 8);
static_assert(kRecordNameLengthOffset == kRecordOriginalTimeStampOffset + 8);
static_assert(kRecordNameOffset == kRecordNameLengthOffset + 1);
static_assert(kRegionRecordSize == kRecordNameOffset + kRegionRecordNameMaxLength);

// Written for name characters Mac Roman cannot hold.
constexpr UInt8 kMacRomanLossByte = '?';

// A function-local static, so the counter is seeded once on first use; the conversion to UInt32
// keeps the low 32 bits of the whole seconds.
std::atomic<UInt32>& sUniqueIDCounter() {
	static std::atomic<UInt32> sCounter{UInt32(SInt64(sGetCurrentTime()))};
	return sCounter;
}

// The time in samples at the rate. A count held in samples is rescaled by
// CTimeInfo itself (no detour through single-precision seconds), so a
// region read at a rate and written at the same rate keeps its exact frames.
UInt64 sSampleCountAtRate(const CTimeInfo& time, Float32 sampleRate) {
	// The conversion works on a copy, so the region's own time keeps its format and rate.
	CTimeInfo converted(time);
	converted.setSampleRate(sampleRate);
	return converted.getSampleCount();
}

CTimeInfo sSamples(UInt64 count, Float32 sampleRate) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, sampleRate);
}

// Reads count UInt64 at the cursor and writes them big-endian.
void sCopyNumbersBigEndian(CByteCursor& cursor, CByteWriter& writer, UInt32 count) {
	for (UInt32 i = 0; i < count; i++)
		writer.writeUInt64(cursor.readUInt64());
}

} // namespace

SUniqueID sMakeUniqueID() {
	// fetch_add returns the old value atomically, so concurrent callers get disjoint runs of 16
	// values. The counter wraps modulo 2^32. Example: for c = 0x01020304, bytes 0..4 are 0x04,
	// 0x03, 0x02, 0x01, 0x08, since byte 4 is (c + 4) & 0xFF.
	UInt32 counter = sUniqueIDCounter().fetch_add(kUniqueIDSize);
	SUniqueID identifier{};
	for (UInt32 i = 0; i < kUniqueIDSize; i++)
		identifier[i] = UInt8(((counter + i) >> (8 * (i % 4))) & 0xFF);
	return identifier;
}

UInt32 sGetUniqueIDCounter() {
	return sUniqueIDCounter().load();
}

void sSetUniqueIDCounter(UInt32 value) {
	sUniqueIDCounter().store(value);
}

CData sMakeUMIDChunkBody(const CMetadataValueProvider& metadata, CByteCursor::ByteOrder byteOrder) {
	CByteWriter writer(byteOrder);
	CData stored = metadata.getData(kProductionUMIDItemID);
	// Stored items are big-endian, because the readers convert them, so the number is read
	// big-endian and written in the container's order. Bytes after the first 24 are dropped.
	if (stored.getLength() >= kUMIDChunkBodySize) {
		CByteCursor cursor(stored, CByteCursor::kBigEndian);
		writer.writeData(cursor.readData(kUniqueIDSize));
		writer.writeUInt64(cursor.readUInt64());
	} else {
		// Without a usable stored body, the chunk gets a fresh identifier and the number 0.
		SUniqueID identifier = sMakeUniqueID();
		writer.writeBytes(identifier.data(), identifier.size());
		writer.writeUInt64(0);
	}
	return writer.getData();
}

bool sReadUMIDChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body, CByteCursor::ByteOrder byteOrder) {
	if (body.getLength() < kUMIDChunkBodySize)
		return false;
	CByteCursor cursor(body, byteOrder);
	CByteWriter writer(CByteCursor::kBigEndian);
	// The identifier is copied byte for byte, only the UInt64 is reordered, and any trailing bytes
	// are kept as they are in the stored item.
	writer.writeData(cursor.readData(kUniqueIDSize));
	sCopyNumbersBigEndian(cursor, writer, 1);
	writer.writeData(cursor.readData(cursor.remaining()));
	fileMediaInfo.setData(kProductionUMIDItemID, writer.getData());
	return true;
}

CData sMakeMINFChunkBody(CByteCursor::ByteOrder byteOrder) {
	CByteWriter writer(byteOrder);
	// At time 0, the start of 2001, this gives 12,622,780,800 × 10^7 ≈ 1.262 × 10^17 units. The
	// guard keeps a negative double from being converted to an unsigned integer.
	Float64 units = (sGetCurrentTime() + kSecondsFrom1601To2001) * kMINFUnitsPerSecond;
	writer.writeUInt64((units > 0.0) ? UInt64(units) : 0);
	writer.writeUInt64(0);
	return writer.getData();
}

bool sReadMINFChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body, CByteCursor::ByteOrder byteOrder) {
	if (body.getLength() < kMINFChunkBodySize)
		return false;
	CByteCursor cursor(body, byteOrder);
	CByteWriter writer(CByteCursor::kBigEndian);
	sCopyNumbersBigEndian(cursor, writer, kMINFNumberCount);
	writer.writeData(cursor.readData(cursor.remaining()));
	fileMediaInfo.setData(kProductionMINFItemID, writer.getData());
	return true;
}

CData sMakeOVWFChunkBody(CAudioWaveformOverview& audioWaveformOverview, CByteCursor::ByteOrder byteOrder) {
	UInt32 samplesPerBlock = 0;
	UInt32 bitsPerBlock = 0;
	UInt32 channelsPerBlock = 0;
	UInt32 blockCount = 0;
	audioWaveformOverview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, blockCount);
	// An overview without blocks yields empty data, not a header with a zero count.
	if (blockCount == 0)
		return CData();
	const CData& overview = audioWaveformOverview.getData();
	CByteWriter writer(byteOrder);
	writer.writeUInt32(kOVWFVersion);
	// The size field counts itself, the five format fields and the overview. Example: a 100-byte
	// overview writes 124, and the body is 128 bytes.
	writer.writeUInt32(overview.getLength() + kOVWFFormatSize);
	writer.writeUInt32(kOVWFFormatKind);
	writer.writeUInt32(samplesPerBlock);
	writer.writeUInt32(bitsPerBlock);
	writer.writeUInt32(channelsPerBlock);
	writer.writeUInt32(blockCount);
	writer.writeData(overview);
	return writer.getData();
}

CData sMakeOMFIChunkBody(const CMetadataValueProvider& metadata) {
	return metadata.getData(kProductionOMFIItemID);
}

void sReadOMFIChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body) {
	fileMediaInfo.setData(kProductionOMFIItemID, body);
}

CData sMakeANNOChunkBody(const CString& annotation) {
	return annotation.getData(CString::kEncodingUTF8);
}

void sReadANNOChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body) {
	CByteCursor cursor(body);
	CString annotation = sReadChunkText(cursor, body.getLength());
	// An empty annotation stores nothing, so any value already held for 'FlPT' stays.
	if (annotation.getLength() != 0)
		fileMediaInfo.setString(kProductionAnnotationItemID, annotation);
}

CData sRegionToRecord(const CRegion& region, CAudioTrackMediaInfo& audioTrackMediaInfo,
                      CByteCursor::ByteOrder byteOrder) {
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	// All five times are rescaled to the one rate. The end is written as start + duration, so a
	// duration is never stored on its own.
	UInt64 start = sSampleCountAtRate(region.mStartTime, sampleRate);
	UInt64 duration = sSampleCountAtRate(region.mDuration, sampleRate);

	CByteWriter writer(byteOrder);
	SUniqueID identifier = sMakeUniqueID();
	writer.writeBytes(identifier.data(), identifier.size());
	writer.writeUInt64(start);
	writer.writeUInt64(start + duration);
	writer.writeUInt64(sSampleCountAtRate(region.mSynchPoint, sampleRate));
	writer.writeUInt64(sSampleCountAtRate(region.mUserTimeStamp, sampleRate));
	writer.writeUInt64(sSampleCountAtRate(region.mOrigTimeStamp, sampleRate));
	CData name = region.mName.getData(CString::kEncodingMacRoman, kMacRomanLossByte);
	// Names longer than 31 bytes are cut at 31. Example: a 5-byte name writes length 5, its bytes
	// and 26 zeros, which keeps every record at 88 bytes.
	UInt32 nameLength = std::min(name.getLength(), kRegionRecordNameMaxLength);
	writer.writeUInt8(UInt8(nameLength));
	writer.writeBytes(name.getBytes(), nameLength);
	writer.writeZeros(kRegionRecordNameMaxLength - nameLength);
	return writer.getData();
}

bool sRecordToRegion(CByteCursor& cursor, CRegion& region, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	CByteCursor record = cursor.readSubCursor(kRegionRecordSize);
	// A record cut short at the body's end fails here, before any field is read.
	if (record.getLength() < kRegionRecordSize)
		return false;
	record.skip(kUniqueIDSize);
	// Start and end are read signed, so a negative start clamps to 0 instead of becoming a huge
	// count.
	SInt64 recordStart = record.readSInt64();
	SInt64 recordEnd = record.readSInt64();
	UInt64 synchPoint = record.readUInt64();
	UInt64 userTimeStamp = record.readUInt64();
	UInt64 originalTimeStamp = record.readUInt64();
	UInt32 nameLength = std::min<UInt32>(record.readUInt8(), kRegionRecordNameMaxLength);
	CString name = record.readText(nameLength, CString::kEncodingMacRoman);
	if (record.hasFailed() || (recordEnd < recordStart))
		return false;

	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	UInt64 trackLength = audioTrackMediaInfo.getDuration().getSampleCount();
	// Caps the track length at INT64_MAX so the signed limit cannot turn negative.
	SInt64 limit = SInt64(std::min<UInt64>(trackLength, UInt64(INT64_MAX)));
	SInt64 start = std::clamp<SInt64>(recordStart, 0, limit);
	SInt64 end = std::min(recordEnd, limit);
	region.mStartTime = sSamples(UInt64(start), sampleRate);
	// Example with a 400-sample track: start 100 and end 500 give a duration of 300. Start 600 and
	// end 700 clamp to 400 and 400, which gives a duration of 0.
	region.mDuration = sSamples((end > start) ? UInt64(end - start) : 0, sampleRate);
	region.mSynchPoint = sSamples(synchPoint, sampleRate);
	region.mUserTimeStamp = sSamples(userTimeStamp, sampleRate);
	region.mOrigTimeStamp = sSamples(originalTimeStamp, sampleRate);
	region.mName = name;
	return true;
}

CData sMakeREGNChunkBody(const TPtrArray<CRegion*>& regions, CAudioTrackMediaInfo& audioTrackMediaInfo,
                         CByteCursor::ByteOrder byteOrder) {
	CByteWriter writer(byteOrder);
	writer.writeUInt32(regions.getCount());
	for (const CRegion* region : regions)
		writer.writeData(sRegionToRecord(*region, audioTrackMediaInfo, byteOrder));
	return writer.getData();
}

void sReadREGNChunkBody(CMetadataValueStorage& fileMediaInfo, CAudioTrackMediaInfo& audioTrackMediaInfo,
                        CMediaFileMetadata& metadata, const CData& body) {
	if (body.getLength() < kREGNCountSize)
		return;
	// Trailing bytes short of a whole record are ignored. Example: a 183-byte body gives (183 − 4)
	// / 88 = 2.
	UInt64 expected = (body.getLength() - kREGNCountSize) / kRegionRecordSize;
	// The count tells the byte order: writers of both containers exist that
	// used the other container's order.
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	// A little-endian count of 2 is the bytes 02 00 00 00. Read big-endian, those bytes give
	// 0x02000000, which cannot match, so the order that matches decides how the records are read.
	UInt32 count = cursor.readUInt32();
	if (count != expected) {
		cursor.setByteOrder(CByteCursor::kBigEndian);
		cursor.setPosition(0);
		count = cursor.readUInt32();
		if (count != expected)
			return;
	}

	UInt64 trackLength = audioTrackMediaInfo.getDuration().getSampleCount();
	for (UInt32 index = 0; index < count; index++) {
		CRegion region;
		if (!sRecordToRegion(cursor, region, audioTrackMediaInfo))
			continue;
		// Uses the clamped times, so a record that starts at or before 0 and reaches or passes the
		// track's end also counts as the whole-file record.
		if ((region.mStartTime.getSampleCount() == 0) && (region.mDuration.getSampleCount() == trackLength)) {
			// The whole-file record: the file's time stamps.
			UInt64 userTimeStamp = region.mUserTimeStamp.getSampleCount();
			// A time reference already stored by another chunk wins; both time stamps are stored
			// either way.
			if (!fileMediaInfo.hasValue(kBextTimeReferenceSecondsItemID))
				sSetBextTimeReference(fileMediaInfo, userTimeStamp, audioTrackMediaInfo);
			sSetOriginalTimeStamp(fileMediaInfo, region.mOrigTimeStamp.getSampleCount(), audioTrackMediaInfo);
			sSetUserTimeStamp(fileMediaInfo, userTimeStamp, audioTrackMediaInfo);
			continue;
		}
		metadata.mRegions.add(new CRegion(region));
	}
}

void sSetOriginalTimeStamp(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                           const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	Float64 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	// Example: 96000 samples at 48000 Hz store 2.0 seconds beside the exact 96000.
	fileMediaInfo.setFloat64(kProductionOriginalTimeStampSecondsItemID, Float64(samples) / sampleRate);
	fileMediaInfo.setUInt64(kProductionOriginalTimeStampSamplesItemID, samples);
}

void sSetUserTimeStamp(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                       const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	// Single precision here, unlike the original time stamp; the sample count keeps the exact
	// value.
	fileMediaInfo.setFloat32(kProductionUserTimeStampSecondsItemID, Float32(samples) / sampleRate);
	fileMediaInfo.setUInt64(kProductionUserTimeStampSamplesItemID, samples);
}
