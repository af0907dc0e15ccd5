/*
 * Converts the FLAC encoding settings to and from a big-endian record of kDataSize bytes and fills
 * them from a preset table. A record is read only when it is long enough and its first byte is
 * kVersion; otherwise every field keeps its default. getData writes the fields in the order the
 * constructor reads them, so the two must change together.
 */
#include "CFLACAudioCodecEncodingSettings.h"

#include "CByteCursor.h"
#include "CByteWriter.h"

#include <iterator>

namespace {

// Offsets of the version 1 record.
constexpr UInt32 kPresetOffset = 4;
constexpr UInt32 kPresetPaddingSize = 3;
constexpr UInt32 kBlockSizeOffset = 8;
// The preset byte plus its padding must end where the block size begins: 4 + 1 + 3 = 8.
static_assert(kPresetOffset + 1 + kPresetPaddingSize == kBlockSizeOffset);
// Four UInt32 fields after offset 8 fill the record: 8 + 16 = 24 bytes.
static_assert(kBlockSizeOffset + (4 * 4) == CFLACAudioCodecEncodingSettings::kDataSize);

// On reading, only a flag byte of exactly 1 counts as true; 2 or 255 read as false.
constexpr UInt8 kTrue = 1;

struct SFLACPreset {
	bool mDoAdaptiveMidSide;
	bool mDoExhaustiveModelSearch;
	bool mDoMidSide;
	UInt32 mBlockSize;
	UInt32 mMaxLPCOrder;
	UInt32 mMaxResidualPartitionOrder;
	UInt32 mMinResidualPartitionOrder;
};

// By preset, 0 to 8.
constexpr SFLACPreset kPresets[] = {
    {false, false, false, 1152, 0, 2, 2}, {true, false, false, 1152, 0, 2, 2}, {false, false, true, 1152, 0, 3, 0},
    {false, false, false, 4608, 6, 3, 3}, {true, false, false, 4608, 8, 3, 3}, {false, false, true, 4608, 8, 3, 3},
    {false, false, true, 4608, 8, 4, 0},  {false, true, true, 4608, 8, 6, 0},  {false, true, true, 4608, 12, 6, 0},
};
// One entry per preset, so the index bounded in setCompressionLevel never passes the table's end.
static_assert(std::size(kPresets) == CFLACAudioCodecEncodingSettings::kMaximumPreset + 1);

} // namespace

CFLACAudioCodecEncodingSettings::CFLACAudioCodecEncodingSettings() = default;

CFLACAudioCodecEncodingSettings::CFLACAudioCodecEncodingSettings(const CData& data) {
	if (data.getLength() < kDataSize)
		return;
	CByteCursor cursor(data, CByteCursor::kBigEndian);
	if (cursor.readUInt8() != kVersion)
		return;
	mDoAdaptiveMidSide = (cursor.readUInt8() == kTrue);
	mDoExhaustiveModelSearch = (cursor.readUInt8() == kTrue);
	mDoMidSide = (cursor.readUInt8() == kTrue);
	// The low byte of a signed number.
	mPreset = cursor.readSInt8();
	// Skipping the padding puts the cursor at offset 8 for the block size.
	cursor.skip(kPresetPaddingSize);
	mBlockSize = cursor.readUInt32();
	mMaxLPCOrder = cursor.readUInt32();
	mMaxResidualPartitionOrder = cursor.readUInt32();
	mMinResidualPartitionOrder = cursor.readUInt32();
}

CData CFLACAudioCodecEncodingSettings::getData() const {
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt8(kVersion);
	writer.writeUInt8(mDoAdaptiveMidSide ? kTrue : 0);
	writer.writeUInt8(mDoExhaustiveModelSearch ? kTrue : 0);
	writer.writeUInt8(mDoMidSide ? kTrue : 0);
	// Only the low byte is kept: a preset of -1 is written as 255 and read back as -1.
	writer.writeUInt8(UInt8(mPreset));
	writer.writeZeros(kPresetPaddingSize);
	writer.writeUInt32(mBlockSize);
	writer.writeUInt32(mMaxLPCOrder);
	writer.writeUInt32(mMaxResidualPartitionOrder);
	writer.writeUInt32(mMinResidualPartitionOrder);
	return writer.getData();
}

void CFLACAudioCodecEncodingSettings::setCompressionLevel(SInt32 preset) {
	// A preset outside 0 to kMaximumPreset leaves every field unchanged rather than picking a
	// nearby preset.
	if ((preset < 0) || (preset > kMaximumPreset))
		return;
	const SFLACPreset& values = kPresets[preset];
	mPreset = preset;
	mDoAdaptiveMidSide = values.mDoAdaptiveMidSide;
	mDoExhaustiveModelSearch = values.mDoExhaustiveModelSearch;
	mDoMidSide = values.mDoMidSide;
	mBlockSize = values.mBlockSize;
	mMaxLPCOrder = values.mMaxLPCOrder;
	mMaxResidualPartitionOrder = values.mMaxResidualPartitionOrder;
	mMinResidualPartitionOrder = values.mMinResidualPartitionOrder;
}
