// The production chunks and region records shared by WAVE and AIFF: the
// identifier generator, the umid, minf, ovwf, omfi and anno bodies, region
// records written at the destination rate and read back with their limits,
// and region lists in either byte order with the whole-file record.
#include "BextChunk.h"
#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CFileMediaInfo.h"
#include "CMediaFileMetadata.h"
#include "ProductionChunks.h"
#include "SDateTime.h"
#include "SWAVETestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ProductionChunksTests {

namespace {

// Region times in these tests are built as sample counts, so the checks read them back through
// getSampleCount and compare exact frames.
CTimeInfo sSamples(UInt64 count, Float32 rate) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, rate);
}

// A track of the rate lasting count samples.
CAudioTrackMediaInfo& sTrack(CFileMediaInfo& fileMediaInfo, Float32 sampleRate, UInt64 count) {
	// The duration set here is the limit that sRecordToRegion reads records against: in
	// kRecordCases a 1000-frame track cuts an end of 5000 down to a duration of 100.
	CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
	track.setSampleRate(sampleRate);
	track.getDuration() = sSamples(count, sampleRate);
	return track;
}

// An 88-byte record as a writer of the byte order makes it.
std::string sRecord(SInt64 start, SInt64 end, UInt64 synch, UInt64 user, UInt64 original, const std::string& name,
                    bool bigEndian = false) {
	// Only the five 64-bit time fields follow the writer's byte order; the name length and the
	// name are single bytes and read the same either way.
	auto number = [bigEndian](UInt64 value) { return bigEndian ? sBE(value, 8) : sLE(value, 8); };
	// Sixteen filler bytes come before the times, so the start field is at offset 16, the name
	// length at 16 + 5 × 8 = 56, and the name ends at 57 + 31 = 88.
	std::string record(16, '\x55');
	// Start and end are signed but written through UInt64, so a start of -50 goes out as its
	// two's-complement pattern; the reader has to treat that as negative, as
	// NegativeStartReadsAsZero checks.
	record += number(UInt64(start)) + number(UInt64(end)) + number(synch) + number(user) + number(original);
	record += char(name.size());
	// Pads the name field to 31 bytes: "R" is followed by 30 zero bytes.
	record += name + std::string(31 - std::min<size_t>(31, name.size()), '\0');
	return record;
}

TEST(ProductionChunks, UniqueIDTakesSixteenFromTheCounter) {
	sSetUniqueIDCounter(0x01020304);
	SUniqueID identifier = sMakeUniqueID();
	const UInt8 expected[] = {0x04, 0x03, 0x02, 0x01, 0x08, 0x03, 0x02, 0x01,
	                          0x0C, 0x03, 0x02, 0x01, 0x10, 0x03, 0x02, 0x01};
	EXPECT_TRUE(std::equal(identifier.begin(), identifier.end(), std::begin(expected)));
	// One identifier moves the counter on by 16: 0x01020304 becomes 0x01020314.
	EXPECT_EQ(sGetUniqueIDCounter(), 0x01020314u);
}

TEST(ProductionChunks, UMIDIsReusedOnlyWhenWhole) {
	sSetUniqueIDCounter(0);
	CMetadataObject metadata;
	// Twenty-three bytes is one short of the 24-byte body checked below, so the stored value
	// counts as not whole and a fresh identifier is made from counter 0.
	metadata.setData(kProductionUMIDItemID, sWAVEData(std::string(23, 'u')));
	std::string body = sWAVEBytes(sMakeUMIDChunkBody(metadata, CByteCursor::kLittleEndian));
	ASSERT_EQ(body.size(), 24u);
	// From counter 0: bytes 0, 4, 8 and 12 are 0, 4, 8 and 12; the others
	// take higher bytes of small numbers.
	EXPECT_EQ(body.substr(0, 16), std::string("\0\0\0\0\x04\0\0\0\x08\0\0\0\x0c\0\0\0", 16));
	// The last eight bytes of a freshly made body are all zero.
	EXPECT_EQ(body.substr(16), std::string(8, '\0'));

	// Stored with its number big-endian; written in the container's order.
	std::string stored = std::string(16, 'i') + sBE(0x0102030405060708ull, 8);
	// The stored form is 16 identifier bytes and then a 64-bit number kept big-endian; only the
	// number is reordered for a little-endian container, while the 16 bytes are copied as they
	// are.
	metadata.setData(kProductionUMIDItemID, sWAVEData(stored));
	EXPECT_EQ(sWAVEBytes(sMakeUMIDChunkBody(metadata, CByteCursor::kLittleEndian)),
	          std::string(16, 'i') + sLE(0x0102030405060708ull, 8));
	EXPECT_EQ(sWAVEBytes(sMakeUMIDChunkBody(metadata, CByteCursor::kBigEndian)), stored);

	CFileMediaInfo fileMediaInfo(nullptr);
	// Reading turns the little-endian number back into the big-endian stored form, so reading and
	// writing give back the same item.
	ASSERT_TRUE(sReadUMIDChunkBody(fileMediaInfo, sWAVEData(std::string(16, 'i') + sLE(0x0102030405060708ull, 8)),
	                               CByteCursor::kLittleEndian));
	EXPECT_EQ(sWAVEBytes(fileMediaInfo.getData(kProductionUMIDItemID)), stored);
	// A body shorter than 24 bytes is refused on reading.
	EXPECT_FALSE(sReadUMIDChunkBody(fileMediaInfo, sWAVEData(std::string(23, 'x')), CByteCursor::kLittleEndian));
}

TEST(ProductionChunks, MINFHoldsTheTimeSince1601) {
	sSetCurrentTime(0.0);
	CData body = sMakeMINFChunkBody(CByteCursor::kLittleEndian);
	ASSERT_EQ(body.getLength(), 16u);
	// 1 January 2001 is 12622780800 s after 1 January 1601; the clock has
	// gone on a little since it was set.
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	UInt64 creationTime = cursor.readUInt64();
	// The time is counted in 100-nanosecond ticks: 12622780800 s × 10^7 = 126227808000000000.
	EXPECT_GE(creationTime, 126227808000000000ull);
	// Allows 60 seconds of clock drift, that is 60 × 10^7 ticks.
	EXPECT_LT(creationTime, 126227808000000000ull + 60 * 10000000ull);
	EXPECT_EQ(cursor.readUInt64(), 0u);

	CFileMediaInfo fileMediaInfo(nullptr);
	ASSERT_TRUE(sReadMINFChunkBody(fileMediaInfo, body, CByteCursor::kLittleEndian));
	// Whatever the container's order, the item is kept with the time big-endian, followed by the
	// eight zero bytes.
	EXPECT_EQ(sWAVEBytes(fileMediaInfo.getData(kProductionMINFItemID)), sBE(creationTime, 8) + std::string(8, '\0'));
	// Fifteen bytes is one short of the 16-byte body, so the read fails.
	EXPECT_FALSE(sReadMINFChunkBody(fileMediaInfo, sWAVEData(std::string(15, 'x')), CByteCursor::kLittleEndian));
}

TEST(ProductionChunks, OVWFHoldsTheOverview) {
	CAudioWaveformOverview overview;
	// An overview with no samples gives an empty body.
	EXPECT_EQ(sMakeOVWFChunkBody(overview, CByteCursor::kLittleEndian).getLength(), 0u);

	// 512 mono 16-bit frames: two blocks of 256.
	std::vector<SInt16> samples(512, 16384);
	// Both byte sizes are 512 frames × 2 bytes = 1024.
	CAudioData audioData(samples.data(), UInt32(samples.size() * 2), UInt32(samples.size() * 2), 512, 512);
	overview.addIntegerSamples(audioData, 16, 1, false);
	std::string body = sWAVEBytes(sMakeOVWFChunkBody(overview, CByteCursor::kLittleEndian));
	CData data = overview.getData();
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, blockCount = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, blockCount);
	ASSERT_EQ(blockCount, 2u);
	EXPECT_EQ(body, sLE(1, 4) + sLE(data.getLength() + 24, 4) + sLE(1, 4) + sLE(samplesPerBlock, 4) +
	                    sLE(bitsPerBlock, 4) + sLE(channelsPerBlock, 4) + sLE(2, 4) + sWAVEBytes(data));
}

TEST(ProductionChunks, AnnotationAndOpaqueData) {
	CFileMediaInfo fileMediaInfo(nullptr);
	// An empty annotation body sets no value at all.
	sReadANNOChunkBody(fileMediaInfo, CData());
	EXPECT_FALSE(fileMediaInfo.hasValue(kProductionAnnotationItemID));
	// The annotation round trip keeps the non-ASCII character.
	sReadANNOChunkBody(fileMediaInfo, sMakeANNOChunkBody(CString("Take \u266b")));
	EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kProductionAnnotationItemID)), "Take \u266b");

	// The OMFI body is kept as opaque bytes and written back byte for byte, including its leading
	// zero.
	sReadOMFIChunkBody(fileMediaInfo, sWAVEData(std::string("\0\1omfi", 6)));
	EXPECT_EQ(sWAVEBytes(sMakeOMFIChunkBody(fileMediaInfo)), std::string("\0\1omfi", 6));
}

TEST(ProductionChunks, RegionRecordsAreWrittenAtTheTrackRate) {
	CRegion region;
	region.mName = CString("Region");
	region.mStartTime = CTimeInfo(1.0f);
	region.mDuration = CTimeInfo(2.0f);
	// At 48000 Hz the region from 1 s to 3 s is written with start 48000 and end 144000; at 44100
	// Hz it becomes 44100 and 132300.
	for (Float32 rate : {48000.0f, 44100.0f}) {
		SCOPED_TRACE(rate);
		CFileMediaInfo fileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, rate, UInt64(rate) * 10);
		std::string record = sWAVEBytes(sRegionToRecord(region, track, CByteCursor::kLittleEndian));
		ASSERT_EQ(record.size(), size_t(kRegionRecordSize));
		// The record holds the end (start plus duration), not the duration, converted to frames at
		// the track's rate.
		EXPECT_EQ(record.substr(16, 16), sLE(UInt64(rate), 8) + sLE(UInt64(rate) * 3, 8));
		// The name is one length byte, here 6, followed by the name padded with zeros to 31 bytes.
		EXPECT_EQ(record.substr(56), std::string("\x06Region") + std::string(25, '\0'));
	}
}

// A region held in samples keeps its exact frames: it is not taken through
// single-precision seconds, which cannot hold every count.
TEST(ProductionChunks, RegionRecordKeepsExactFrames) {
	CRegion region;
	region.mStartTime = sSamples(123456789, 48000.0f);
	region.mDuration = sSamples(987654321, 48000.0f);
	CFileMediaInfo fileMediaInfo(nullptr);
	// A track of 2,000,000,000 frames is long enough that the end of 1111111110 is not cut.
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 48000.0f, 2000000000);
	std::string record = sWAVEBytes(sRegionToRecord(region, track, CByteCursor::kBigEndian));
	// 123456789 + 987654321 = 1111111110, far above 2^24, the point past which single precision
	// can no longer hold every whole number.
	EXPECT_EQ(record.substr(16, 16), sBE(123456789, 8) + sBE(123456789 + 987654321ull, 8));
}

TEST(ProductionChunks, LongNamesAreCutToThirtyOneMacRomanBytes) {
	CRegion region;
	region.mName = CString("\u00c9tude number one, with forty chars!");
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 48000.0f, 480000);
	std::string record = sWAVEBytes(sRegionToRecord(region, track, CByteCursor::kLittleEndian));
	// The length byte says 31, the most the name field holds, although the name is longer.
	EXPECT_EQ(UInt8(record[56]), 31);
	// Mac Roman É is 0x83.
	EXPECT_EQ(record.substr(57, 31), std::string("\x83tude number one, with forty ch"));

	CByteCursor cursor(sWAVEData(record), CByteCursor::kLittleEndian);
	CRegion read;
	// Reading turns the Mac Roman bytes back into a string, so the cut name comes back with its É.
	ASSERT_TRUE(sRecordToRegion(cursor, read, track));
	EXPECT_EQ(sWAVEUTF8(read.mName), "\u00c9tude number one, with forty ch");
}

struct SRecordCase {
	const char* mName;
	SInt64 mStart;
	SInt64 mEnd;
	// Whether sRecordToRegion accepts the record; when it is false, the expected times are not
	// checked.
	bool mRead;
	UInt64 mExpectedStart;
	UInt64 mExpectedDuration;
};

// On a track of 1000 frames.
const SRecordCase kRecordCases[] = {
    {"Inside", 100, 400, true, 100, 300},
    {"NegativeStartReadsAsZero", -50, 50, true, 0, 50},
    {"EndPastTheTrackIsCut", 900, 5000, true, 900, 100},
    {"StartPastTheTrackIsEmptyAtTheEnd", 2000, 3000, true, 1000, 0},
    {"EndBeforeStartIsDropped", 600, 500, false, 0, 0},
    {"BothNegativeIsEmpty", -10, -5, true, 0, 0},
};

// gtest prints each case by its name, not as raw bytes.
void PrintTo(const SRecordCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class ProductionRegionRecord : public testing::TestWithParam<SRecordCase> {};

TEST_P(ProductionRegionRecord, ReadsWithinTheTrack) {
	const SRecordCase& row = GetParam();
	CFileMediaInfo fileMediaInfo(nullptr);
	// A track of 8000 Hz and 1000 frames sets the limit that every case is clipped to.
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 8000.0f, 1000);
	// The synch point, user stamp and original stamp (7, 8, 9) are expected back unchanged as
	// sample counts, with no clipping.
	CByteCursor cursor(sWAVEData(sRecord(row.mStart, row.mEnd, 7, 8, 9, "R")), CByteCursor::kLittleEndian);
	CRegion region;
	ASSERT_EQ(sRecordToRegion(cursor, region, track), row.mRead);
	if (!row.mRead)
		return;
	EXPECT_EQ(region.mStartTime.getSampleCount(), row.mExpectedStart);
	EXPECT_EQ(region.mDuration.getSampleCount(), row.mExpectedDuration);
	// The region's times take the track's rate.
	EXPECT_EQ(region.mStartTime.getSampleRate(), 8000.0f);
	EXPECT_EQ(region.mSynchPoint.getSampleCount(), 7u);
	EXPECT_EQ(region.mUserTimeStamp.getSampleCount(), 8u);
	EXPECT_EQ(region.mOrigTimeStamp.getSampleCount(), 9u);
	EXPECT_EQ(sWAVEUTF8(region.mName), "R");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProductionRegionRecord, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<SRecordCase>& info) { return info.param.mName; });

TEST(ProductionChunks, ShortRecordIsNotRead) {
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 8000.0f, 1000);
	// Eighty-seven bytes is one byte short of a full record.
	CByteCursor cursor(sWAVEData(sRecord(1, 2, 0, 0, 0, "R").substr(0, 87)), CByteCursor::kLittleEndian);
	CRegion region;
	EXPECT_FALSE(sRecordToRegion(cursor, region, track));
}

TEST(ProductionChunks, RegionListRoundTripsInBothOrders) {
	for (CByteCursor::ByteOrder byteOrder : {CByteCursor::kLittleEndian, CByteCursor::kBigEndian}) {
		SCOPED_TRACE(byteOrder);
		CFileMediaInfo fileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 48000.0f, 480000);
		CRegion whole;
		// A record named " " that spans the whole file is the whole-file record: it gives the time
		// stamps and is not added as a region.
		whole.mName = CString(" ");
		whole.mDuration = sSamples(480000, 48000.0f);
		whole.mUserTimeStamp = sSamples(96000, 48000.0f);
		whole.mOrigTimeStamp = sSamples(144000, 48000.0f);
		CRegion first;
		first.mName = CString("First");
		first.mStartTime = sSamples(1000, 48000.0f);
		first.mDuration = sSamples(2000, 48000.0f);
		first.mSynchPoint = sSamples(1500, 48000.0f);
		TPtrArray<CRegion*> regions;
		regions.add(&whole);
		regions.add(&first);
		CData body = sMakeREGNChunkBody(regions, track, byteOrder);
		// The body is a 4-byte count followed by two 88-byte records: 4 + 176 = 180 bytes.
		ASSERT_EQ(body.getLength(), 4 + 2 * kRegionRecordSize);

		CMediaFileMetadata metadata;
		sReadREGNChunkBody(fileMediaInfo, track, metadata, body);
		ASSERT_EQ(metadata.mRegions.getCount(), 1u);
		const CRegion& read = *metadata.mRegions.getAt(0);
		EXPECT_EQ(sWAVEUTF8(read.mName), "First");
		EXPECT_EQ(read.mStartTime.getSampleCount(), 1000u);
		EXPECT_EQ(read.mDuration.getSampleCount(), 2000u);
		EXPECT_EQ(read.mSynchPoint.getSampleCount(), 1500u);
		// The whole-file record gives the time stamps.
		EXPECT_EQ(fileMediaInfo.getUInt64(kBextTimeReferenceSamplesItemID), 96000u);
		// The broadcast time reference is taken from the user time stamp: 96000 / 48000 = 2.0 s.
		EXPECT_DOUBLE_EQ(fileMediaInfo.getFloat64(kBextTimeReferenceSecondsItemID), 2.0);
		EXPECT_EQ(fileMediaInfo.getUInt64(kProductionUserTimeStampSamplesItemID), 96000u);
		EXPECT_FLOAT_EQ(fileMediaInfo.getFloat32(kProductionUserTimeStampSecondsItemID), 2.0f);
		EXPECT_EQ(fileMediaInfo.getUInt64(kProductionOriginalTimeStampSamplesItemID), 144000u);
		// The original time stamp is 144000 / 48000 = 3.0 s.
		EXPECT_DOUBLE_EQ(fileMediaInfo.getFloat64(kProductionOriginalTimeStampSecondsItemID), 3.0);
	}
}

TEST(ProductionChunks, BroadcastTimeReferenceIsKeptOverTheRegionList) {
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 8000.0f, 1000);
	// A broadcast time reference that is already set wins over the whole-file record, but the user
	// time stamp of 500 is still taken from that record.
	sSetBextTimeReference(fileMediaInfo, 77, track);
	CMediaFileMetadata metadata;
	sReadREGNChunkBody(fileMediaInfo, track, metadata, sWAVEData(sLE(1, 4) + sRecord(0, 1000, 0, 500, 600, " ")));
	EXPECT_EQ(fileMediaInfo.getUInt64(kBextTimeReferenceSamplesItemID), 77u);
	EXPECT_EQ(fileMediaInfo.getUInt64(kProductionUserTimeStampSamplesItemID), 500u);
	EXPECT_EQ(metadata.mRegions.getCount(), 0u);
}

TEST(ProductionChunks, RegionListWithAWrongCountIsNotRead) {
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 8000.0f, 1000);
	// The four bodies are: a count of 2 with one record, a count of 1 with no record, two bytes
	// that are too short for the count, and a count of 0 with one record.
	for (const std::string& body : {sLE(2, 4) + sRecord(10, 20, 0, 0, 0, "A"), sLE(1, 4), std::string("\1\0", 2),
	                                sLE(0, 4) + sRecord(10, 20, 0, 0, 0, "A")}) {
		CMediaFileMetadata metadata;
		sReadREGNChunkBody(fileMediaInfo, track, metadata, sWAVEData(body));
		EXPECT_EQ(metadata.mRegions.getCount(), 0u);
	}
	// A refused list leaves no time stamps behind either.
	EXPECT_FALSE(fileMediaInfo.hasValue(kProductionUserTimeStampSamplesItemID));
}

} // namespace
} // namespace ProductionChunksTests
