// The broadcast-wave description: the body written for the metadata (texts,
// cuts, generated originator reference, date and time, time reference in
// either byte order) and read back into the file information.
#include "BextChunk.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "SDateTime.h"
#include "SWAVETestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace BextChunkTests {

namespace {

// Item read for the source rate: sample counts are only turned into a reference when this item is
// present, so SamplesNeedTheSampleRateItem gives 0 without it.
constexpr OSType kSampleRateItemID = sFourCharCode("ARte");

// Field offsets of the body, restated here so that the test checks the
// layout rather than reading it back through the code under test.
constexpr size_t kDescription = 0;
// Each field starts where the one before ends: 256 bytes of description put the originator at 256,
// 32 bytes of it put the reference at 288, 32 more put the date at 320, 10 bytes of date put the
// time at 330, and 8 bytes of time put the 8-byte time reference at 338.
constexpr size_t kOriginator = 256;
constexpr size_t kReference = 288;
constexpr size_t kDate = 320;
constexpr size_t kTime = 330;
constexpr size_t kTimeReference = 338;
// From here the body is checked as 2 + 64 + 190 = 256 bytes that the writer leaves all zero.
constexpr size_t kVersion = 346;

// std::string::substr clips the size at the end of the body but throws if the offset lies past it,
// so callers first assert the body's full size.
std::string sField(const std::string& body, size_t offset, size_t size) {
	return body.substr(offset, size);
}

// Pads with NUL bytes up to size; text must not be longer than size, since the subtraction is
// unsigned.
std::string sPadded(const std::string& text, size_t size) {
	return text + std::string(size - text.size(), '\0');
}

// Gives the read-back calls the track they need next to the file information, with the rate they
// rescale by already set.
CAudioTrackMediaInfo& sTrack(CFileMediaInfo& fileMediaInfo, Float32 sampleRate) {
	CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
	track.setSampleRate(sampleRate);
	return track;
}

// Fixes the clock before every test, so the date and time fields that fall back to "now" and the
// time digits of the originator reference are known values.
class BextChunk : public testing::Test {
public:
	void SetUp() override { sSetCurrentTime(SDateTime(2024, 5, 6, 7, 8, 9.0f).getAbsoluteTime()); }
};

// Each mHas flag decides whether the item after it is put into the metadata at all; mSourceRate is
// both the rate item's value and the source rate argument.
struct STimeReferenceCase {
	const char* mName;
	bool mHasSeconds;
	Float64 mSeconds;
	bool mHasSamples;
	UInt64 mSamples;
	bool mHasSampleRate;
	Float32 mSourceRate;
	Float32 mDestinationRate;
	UInt64 mExpected;
};

// Worked rows: 2.5 s at 48000 Hz gives 120000; 441000 samples at 44100 Hz are 10 s, so 480000 at
// 48000 Hz; with both items, 1.0 s wins and gives 48000; 10000000000001 samples from 8000 to
// 192000 Hz are times 24, so 240000000000024.
const STimeReferenceCase kTimeReferenceCases[] = {
    {"SecondsAtTheDestinationRate", true, 2.5, false, 0, false, 44100.0f, 48000.0f, 120000},
    {"SamplesRescaledToTheDestinationRate", false, 0.0, true, 441000, true, 44100.0f, 48000.0f, 480000},
    {"SecondsWinOverSamples", true, 1.0, true, 441000, true, 44100.0f, 48000.0f, 48000},
    {"SamplesNeedTheSampleRateItem", false, 0.0, true, 441000, false, 44100.0f, 48000.0f, 0},
    {"NothingGivesZero", false, 0.0, false, 0, false, 44100.0f, 48000.0f, 0},
    {"NegativeSecondsGiveZero", true, -3.0, false, 0, false, 44100.0f, 48000.0f, 0},
    // Used to go through single precision, which cannot hold this count:
    // the reference came out as 1234567936.
    {"LargeCountSameRateIsExact", false, 0.0, true, 1234567891, true, 48000.0f, 48000.0f, 1234567891},
    {"LargeCountRescaledIsExact", false, 0.0, true, 10000000000001ull, true, 8000.0f, 192000.0f, 240000000000024ull},
    // Seconds made from a count by a division read back as that count, not
    // one less.
    {"SecondsFromSamplesRoundTrip", true, 1234567891.0 / 48000.0, false, 0, false, 48000.0f, 48000.0f, 1234567891},
    {"NoSourceRateKeepsTheCount", false, 0.0, true, 1000, true, 0.0f, 48000.0f, 1000},
};

// gtest finds this overload by argument lookup in the row's namespace and prints the case name
// instead of the row's raw bytes.
void PrintTo(const STimeReferenceCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class BextTimeReference : public testing::TestWithParam<STimeReferenceCase> {};

// Only the flagged items are set, so each row tests which item the reference is taken from as well
// as the arithmetic.
TEST_P(BextTimeReference, IsComputedInDoublePrecisionAndIntegers) {
	const STimeReferenceCase& row = GetParam();
	CMetadataObject metadata;
	if (row.mHasSeconds)
		metadata.setFloat64(kBextTimeReferenceSecondsItemID, row.mSeconds);
	if (row.mHasSamples)
		metadata.setUInt64(kBextTimeReferenceSamplesItemID, row.mSamples);
	if (row.mHasSampleRate)
		metadata.setFloat32(kSampleRateItemID, row.mSourceRate);
	EXPECT_EQ(sGetBextTimeReference(metadata, row.mSourceRate, row.mDestinationRate), row.mExpected);
}

// The generator names each instance after mName, so names must be unique and valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, BextTimeReference, testing::ValuesIn(kTimeReferenceCases),
                         [](const testing::TestParamInfo<STimeReferenceCase>& info) { return info.param.mName; });

TEST_F(BextChunk, BodyHoldsTheMetadataInItsFields) {
	CMetadataObject metadata;
	metadata.setString(kBextDescriptionItemID, CString("A description"));
	metadata.setString(kBextOriginatorItemID, CString("Originator"));
	metadata.setString(kBextOriginationDateItemID, CString("2020-01-02"));
	metadata.setString(kBextOriginationTimeItemID, CString("03:04:05"));
	metadata.setFloat64(kBextTimeReferenceSecondsItemID, 2.5);
	// The fallback text is passed but the description item is set, so the item's text is what must
	// appear.
	std::string body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString("unused"), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	// Asserted, not expected: every field read below assumes the full body.
	ASSERT_EQ(body.size(), kBextChunkBodySize);
	EXPECT_EQ(sField(body, kDescription, 256), sPadded("A description", 256));
	EXPECT_EQ(sField(body, kOriginator, 32), sPadded("Originator", 32));
	EXPECT_EQ(sField(body, kDate, 10), "2020-01-02");
	EXPECT_EQ(sField(body, kTime, 8), "03:04:05");
	EXPECT_EQ(sField(body, kTimeReference, 8), sLE(120000, 8));
	EXPECT_EQ(sField(body, kVersion, 2 + 64 + 190), std::string(256, '\0'));

	// Only the time reference is compared in big-endian order; the text fields are bytes and do
	// not depend on it.
	std::string bigEndian =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString("unused"), 48000.0f, 48000.0f, CByteCursor::kBigEndian));
	EXPECT_EQ(sField(bigEndian, kTimeReference, 8), sBE(120000, 8));
}

// Without the item the fallback fills the description; once the item is excluded, even a set value
// and the fallback both give way to an empty field.
TEST_F(BextChunk, DescriptionFallsBackOnlyWhenIncluded) {
	CExcludingMetadata metadata;
	std::string body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString("Handed in"), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sField(body, kDescription, 256), sPadded("Handed in", 256));

	// The exclusion is added before the value is set, which shows that exclusion outweighs a
	// present value.
	metadata.mExcluded.insert(kBextDescriptionItemID);
	metadata.setString(kBextDescriptionItemID, CString("Excluded"));
	body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString("Handed in"), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sField(body, kDescription, 256), std::string(256, '\0'));
}

TEST_F(BextChunk, LongTextsAreCutToTheirFieldWithATerminator) {
	CMetadataObject metadata;
	metadata.setString(kBextDescriptionItemID, CString(std::string(300, 'd').c_str()));
	// 16 two-byte characters: the 31 bytes of the field end inside the last
	// one, which is left out whole.
	metadata.setString(kBextOriginatorItemID, CString("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
	                                                  "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"));
	// An empty fallback, so only the items' texts can reach the fields.
	std::string body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	// 300 characters keep 255 of them; the last of the 256 bytes is the NUL terminator.
	EXPECT_EQ(sField(body, kDescription, 256), std::string(255, 'd') + std::string(1, '\0'));
	std::string fifteen;
	for (int i = 0; i < 15; i++)
		fifteen += "\u00e9";
	// 15 characters of 2 bytes are 30 bytes, followed by 2 NUL bytes.
	EXPECT_EQ(sField(body, kOriginator, 32), sPadded(fifteen, 32));
}

// The date text is copied as it is, not reformatted: its 8 bytes are followed by 2 NULs in the
// 10-byte field.
TEST_F(BextChunk, ShortDateIsPaddedWithZeros) {
	CMetadataObject metadata;
	metadata.setString(kBextOriginationDateItemID, CString("2024-5-6"));
	std::string body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sField(body, kDate, 10), std::string("2024-5-6") + std::string(2, '\0'));
}

// With no items at all, date and time come from the fixed clock and the time reference is eight
// zero bytes.
TEST_F(BextChunk, MissingDateAndTimeAreTheCurrentOnes) {
	CMetadataObject metadata;
	std::string body =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sField(body, kDate, 10), "2024-05-06");
	EXPECT_EQ(sField(body, kTime, 8), "07:08:09");
	EXPECT_EQ(sField(body, kTimeReference, 8), std::string(8, '\0'));
}

// Each body takes 9 from the counter: 123456789 becomes 123456798, then 123456807, so two bodies
// never share digits.
TEST_F(BextChunk, OriginatorReferenceTakesNineFromTheCounter) {
	CMetadataObject metadata;
	sSetBextOriginatorReferenceCounter(123456789);
	std::string first =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sGetBextOriginatorReferenceCounter(), 123456798u);
	std::string second =
	    sWAVEBytes(sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, CByteCursor::kLittleEndian));
	EXPECT_EQ(sGetBextOriginatorReferenceCounter(), 123456807u);

	// Digit k is ((c + k) / 10^k) mod 10.
	auto digits = [](UInt32 counter) {
		// For 123456789 the first digits are 123456789 mod 10 = 9, then 123456790 / 10 mod 10 = 9,
		// then 123456791 / 100 mod 10 = 7.
		std::string text;
		UInt32 power = 1;
		// power reaches 10^8 in the last pass and 10^9 after it, which still fits a UInt32.
		for (UInt32 k = 0; k < 9; k++, power *= 10)
			text += char('0' + ((counter + k) / power) % 10);
		return text;
	};
	// 2 + 15 + 6 + 9 = 32 bytes fill the field exactly; the six digits are the clock's hour,
	// minute and second.
	EXPECT_EQ(sField(first, kReference, 32), "US" + std::string(15, ' ') + "070809" + digits(123456789));
	EXPECT_EQ(sField(second, kReference, 32), "US" + std::string(15, ' ') + "070809" + digits(123456798));
}

// Writes and reads back in both byte orders; the reader must be given the same order the writer
// used.
TEST_F(BextChunk, ReadBackGivesTheItems) {
	for (CByteCursor::ByteOrder byteOrder : {CByteCursor::kLittleEndian, CByteCursor::kBigEndian}) {
		SCOPED_TRACE(byteOrder);
		CMetadataObject metadata;
		metadata.setString(kBextDescriptionItemID, CString("Descr\u00edption"));
		metadata.setString(kBextOriginatorItemID, CString("Origin"));
		// 96000 samples at the 48000 Hz rate item give the 2.0 seconds read back below.
		metadata.setUInt64(kBextTimeReferenceSamplesItemID, 96000);
		metadata.setFloat32(kSampleRateItemID, 48000.0f);
		CData body = sMakeBextChunkBody(metadata, CString(), 48000.0f, 48000.0f, byteOrder);

		CFileMediaInfo fileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 48000.0f);
		// The read reports success for a full-size body.
		ASSERT_TRUE(sReadBextChunkBody(fileMediaInfo, track, body, byteOrder));
		EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextDescriptionItemID)), "Descr\u00edption");
		EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextOriginatorItemID)), "Origin");
		// Date and time were not set, so they read back as the fixed clock's values written into
		// the body.
		EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextOriginationDateItemID)), "2024-05-06");
		EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextOriginationTimeItemID)), "07:08:09");
		EXPECT_EQ(fileMediaInfo.getUInt64(kBextTimeReferenceSamplesItemID), 96000u);
		EXPECT_DOUBLE_EQ(fileMediaInfo.getFloat64(kBextTimeReferenceSecondsItemID), 2.0);
	}
}

// An all-zero body: empty texts, an empty date and time, and a zero reference leave every item
// unset rather than set to empty or zero.
TEST_F(BextChunk, ZeroTimeReferenceAndEmptyTextsStoreNothing) {
	std::string body(kBextChunkBodySize, '\0');
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 44100.0f);
	ASSERT_TRUE(sReadBextChunkBody(fileMediaInfo, track, sWAVEData(body), CByteCursor::kLittleEndian));
	for (OSType itemID : {kBextDescriptionItemID, kBextOriginatorItemID, kBextOriginationDateItemID,
	                      kBextOriginationTimeItemID, kBextTimeReferenceSecondsItemID, kBextTimeReferenceSamplesItemID})
		EXPECT_FALSE(fileMediaInfo.hasValue(itemID));
}

// One byte short of the full size: the read fails and stores nothing, although every byte is
// non-zero.
TEST_F(BextChunk, ShortBodyIsIgnored) {
	std::string body(kBextChunkBodySize - 1, 'x');
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 44100.0f);
	EXPECT_FALSE(sReadBextChunkBody(fileMediaInfo, track, sWAVEData(body), CByteCursor::kLittleEndian));
	EXPECT_FALSE(fileMediaInfo.hasValue(kBextDescriptionItemID));
}

// Texts that are not valid UTF-8 used to become the string library's failure
// text, which a later write then carried into the next file.
TEST_F(BextChunk, LatinOneTextsReadAsLatinOne) {
	// Bytes 0xE9 and 0xC5 standing alone are not valid UTF-8, so the texts are decoded as Latin-1
	// instead.
	std::string body(kBextChunkBodySize, '\0');
	// Replaces 5 of the zero bytes at the start of the description; the NUL bytes after the text
	// end it.
	body.replace(kDescription, 5, "Caf\xe9!");
	body.replace(kOriginator, 3, "\xc5ke");
	CFileMediaInfo fileMediaInfo(nullptr);
	CAudioTrackMediaInfo& track = sTrack(fileMediaInfo, 44100.0f);
	ASSERT_TRUE(sReadBextChunkBody(fileMediaInfo, track, sWAVEData(body), CByteCursor::kLittleEndian));
	EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextDescriptionItemID)), "Caf\u00e9!");
	EXPECT_EQ(sWAVEUTF8(fileMediaInfo.getString(kBextOriginatorItemID)), "\u00c5ke");
}

} // namespace
} // namespace BextChunkTests
