// The FLAC encoder's settings record: its 24-byte form, the records that
// fall back to the defaults, and the presets.
#include "CFLACAudioCodecEncodingSettings.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFLACAudioCodecEncodingSettingsTests {

namespace {

// Wraps the string's bytes, embedded zeros included, as CData; the length comes from size(), not
// from a terminator.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// Turns CData back into a string of exactly getLength() bytes, so a written record compares byte
// for byte with kRecord.
std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// These are the field values a default-constructed settings object holds, and every record that
// cannot be read must fall back to them.
void sExpectDefaults(const CFLACAudioCodecEncodingSettings& settings) {
	EXPECT_EQ(settings.mPreset, 5);
	EXPECT_FALSE(settings.mDoAdaptiveMidSide);
	EXPECT_FALSE(settings.mDoExhaustiveModelSearch);
	EXPECT_TRUE(settings.mDoMidSide);
	EXPECT_EQ(settings.mBlockSize, 4608u);
	EXPECT_EQ(settings.mMaxLPCOrder, 8u);
	EXPECT_EQ(settings.mMaxResidualPartitionOrder, 3u);
	EXPECT_EQ(settings.mMinResidualPartitionOrder, 3u);
}

// Two pieces of 8 and 16 bytes, each given an explicit length because both contain zero bytes that
// would end a C string; most of its fields differ from the defaults, so a record that was read
// cannot pass for one that fell back.
const std::string kRecord = std::string("\x01\x01\x00\x01\x07\x00\x00\x00", 8) +
                            std::string("\x00\x00\x04\x80\x00\x00\x00\x0C\x00\x00\x00\x06\x00\x00\x00\x01", 16);

TEST(CFLACAudioCodecEncodingSettings, ReadsAndWritesTheTwentyFourByteRecord) {
	CFLACAudioCodecEncodingSettings settings(sData(kRecord));
	EXPECT_TRUE(settings.mDoAdaptiveMidSide);
	EXPECT_FALSE(settings.mDoExhaustiveModelSearch);
	EXPECT_TRUE(settings.mDoMidSide);
	EXPECT_EQ(settings.mPreset, 7);
	EXPECT_EQ(settings.mBlockSize, 1152u);
	EXPECT_EQ(settings.mMaxLPCOrder, 12u);
	EXPECT_EQ(settings.mMaxResidualPartitionOrder, 6u);
	EXPECT_EQ(settings.mMinResidualPartitionOrder, 1u);
	// getData() gives back the same 24 bytes, so reading this record and writing it again lose
	// nothing.
	EXPECT_EQ(sBytes(settings.getData()), kRecord);
}

TEST(CFLACAudioCodecEncodingSettings, DefaultsAreTheRecordOfPresetFive) {
	CFLACAudioCodecEncodingSettings settings;
	sExpectDefaults(settings);
	EXPECT_EQ(sBytes(settings.getData()), std::string("\x01\x00\x00\x01\x05\x00\x00\x00\x00\x00\x12\x00\x00\x00\x00\x08"
	                                                  "\x00\x00\x00\x03\x00\x00\x00\x03",
	                                                  24));
}

TEST(CFLACAudioCodecEncodingSettings, RecordsItCannotReadGiveTheDefaults) {
	// The cases are no bytes, one byte short of 24, and the full record with its first byte set to
	// 2; each must give the defaults.
	std::string version2 = kRecord;
	version2[0] = 2;
	for (const std::string& record : {std::string(), kRecord.substr(0, 23), version2}) {
		// The sizes 0, 23 and 24 tell the three cases apart in a failure message.
		SCOPED_TRACE(record.size());
		sExpectDefaults(CFLACAudioCodecEncodingSettings(sData(record)));
	}
	// Extra bytes after the record are not read.
	EXPECT_EQ(CFLACAudioCodecEncodingSettings(sData(kRecord + "xyz")), CFLACAudioCodecEncodingSettings(sData(kRecord)));
}

TEST(CFLACAudioCodecEncodingSettings, FlagBytesOtherThanOneAreFalse) {
	std::string record = kRecord;
	// The three flags come from these bytes; 2, 0xFF and 0 all read as false, so only a byte of
	// exactly 1 gives true.
	record[1] = 2;
	record[2] = char(0xFF);
	record[3] = 0;
	CFLACAudioCodecEncodingSettings settings(sData(record));
	EXPECT_FALSE(settings.mDoAdaptiveMidSide);
	EXPECT_FALSE(settings.mDoExhaustiveModelSearch);
	EXPECT_FALSE(settings.mDoMidSide);
}

// One row of the preset table: the preset number and the seven fields setCompressionLevel must set
// for it.
struct SPresetCase {
	SInt32 mPreset;
	bool mDoAdaptiveMidSide;
	bool mDoExhaustiveModelSearch;
	bool mDoMidSide;
	UInt32 mBlockSize;
	UInt32 mMaxLPCOrder;
	UInt32 mMaxResidualPartitionOrder;
	UInt32 mMinResidualPartitionOrder;
};

TEST(CFLACAudioCodecEncodingSettings, PresetsSetEveryOtherField) {
	const SPresetCase kCases[] = {
	    {0, false, false, false, 1152, 0, 2, 2}, {1, true, false, false, 1152, 0, 2, 2},
	    {2, false, false, true, 1152, 0, 3, 0},  {3, false, false, false, 4608, 6, 3, 3},
	    {4, true, false, false, 4608, 8, 3, 3},  {5, false, false, true, 4608, 8, 3, 3},
	    {6, false, false, true, 4608, 8, 4, 0},  {7, false, true, true, 4608, 8, 6, 0},
	    {8, false, true, true, 4608, 12, 6, 0},
	};
	for (const SPresetCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mPreset);
		// From a record far from every preset.
		CFLACAudioCodecEncodingSettings settings(sData(kRecord));
		// Sets the flag to the opposite of the expected value, so the check below proves
		// setCompressionLevel writes it rather than leaving the value from the record.
		settings.mDoExhaustiveModelSearch = !testCase.mDoExhaustiveModelSearch;
		settings.setCompressionLevel(testCase.mPreset);
		EXPECT_EQ(settings.mPreset, testCase.mPreset);
		EXPECT_EQ(settings.mDoAdaptiveMidSide, testCase.mDoAdaptiveMidSide);
		EXPECT_EQ(settings.mDoExhaustiveModelSearch, testCase.mDoExhaustiveModelSearch);
		EXPECT_EQ(settings.mDoMidSide, testCase.mDoMidSide);
		EXPECT_EQ(settings.mBlockSize, testCase.mBlockSize);
		EXPECT_EQ(settings.mMaxLPCOrder, testCase.mMaxLPCOrder);
		EXPECT_EQ(settings.mMaxResidualPartitionOrder, testCase.mMaxResidualPartitionOrder);
		EXPECT_EQ(settings.mMinResidualPartitionOrder, testCase.mMinResidualPartitionOrder);
	}
}

TEST(CFLACAudioCodecEncodingSettings, PresetsOutsideTheRangeChangeNothing) {
	// 9, 100 and -1 lie outside presets 0 to 8.
	for (SInt32 preset : {9, 100, -1}) {
		SCOPED_TRACE(preset);
		CFLACAudioCodecEncodingSettings settings(sData(kRecord));
		settings.setCompressionLevel(preset);
		// The whole record must still equal a fresh read of kRecord, preset included.
		EXPECT_EQ(settings, CFLACAudioCodecEncodingSettings(sData(kRecord)));
	}
}

} // namespace
} // namespace CFLACAudioCodecEncodingSettingsTests
