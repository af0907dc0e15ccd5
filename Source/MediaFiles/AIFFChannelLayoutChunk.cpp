#include "AIFFChannelLayoutChunk.h"

#include "CByteCursor.h"
#include "CByteWriter.h"

#include <array>
#include <bit>

namespace {

constexpr UInt32 kHeaderSize = 12;
constexpr UInt32 kDescriptionSize = 20;
static_assert(kAIFFChannelLayoutChunkMinimumBodySize == kHeaderSize);
static_assert(kAIFFChannelLayoutChunkTagBodySize == kHeaderSize + kDescriptionSize);

// The layout tag: N in the high 16 bits, the channel count in the low ones.
constexpr UInt32 kTagShift = 16;
constexpr UInt32 kCountMask = 0xFFFF;
constexpr UInt32 kTagUseDescriptions = 0;
constexpr UInt32 kTagUseBitmap = 1u << kTagShift;
// Channels in their order, and an unknown layout: the plain count.
constexpr UInt32 kLayoutInOrder = 147;
constexpr UInt32 kLayoutUnknown = 65535;

constexpr UInt32 kMaximumLabelCount = 8;

// One row: a word and its layout, N or (for N = 0) the description labels.
struct SLayoutRow {
	UInt16 mChannels;
	UInt32 mLayout;
	UInt32 mLabelCount;
	std::array<UInt32, kMaximumLabelCount> mLabels;
};

constexpr SLayoutRow kLayoutRows[] = {
    {0x001, 100, 0, {}}, {0x002, 101, 0, {}},
    {0x102, 149, 0, {}}, {0x103, 133, 0, {}},
    {0x104, 134, 0, {}}, {0x105, 135, 0, {}},
    {0x106, 121, 0, {}}, {0x107, 125, 0, {}},
    {0x108, 126, 0, {}}, {0x202, 0, 2, {5, 6}},
    {0x203, 113, 0, {}}, {0x204, 136, 0, {}},
    {0x205, 137, 0, {}}, {0x206, 122, 0, {}},
    {0x207, 142, 0, {}}, {0x208, 127, 0, {}},
    {0x302, 103, 0, {}}, {0x303, 114, 0, {}},
    {0x304, 152, 0, {}}, {0x305, 138, 0, {}},
    {0x306, 123, 0, {}}, {0x307, 0, 7, {1, 3, 2, 5, 9, 6, 4}},
    {0x308, 128, 0, {}}, {0x403, 131, 0, {}},
    {0x404, 153, 0, {}}, {0x405, 154, 0, {}},
    {0x406, 124, 0, {}}, {0x407, 140, 0, {}},
    {0x408, 129, 0, {}}, {0x503, 150, 0, {}},
    {0x504, 108, 0, {}}, {0x505, 117, 0, {}},
    {0x506, 110, 0, {}}, {0x507, 143, 0, {}},
    {0x508, 130, 0, {}}, {0x604, 115, 0, {}},
    {0x605, 109, 0, {}}, {0x606, 141, 0, {}},
    {0x607, 148, 0, {}}, {0x608, 0, 8, {1, 7, 3, 8, 2, 5, 6, 4}},
    {0x704, 116, 0, {}}, {0x705, 119, 0, {}},
    {0x708, 111, 0, {}}, {0x804, 151, 0, {}},
    {0x805, 120, 0, {}}, {0x808, 144, 0, {}},
};

// Layouts read as the word of another layout of the same channels.
struct SReadOnlyRow {
	UInt32 mLayout;
	UInt16 mChannels;
};
constexpr SReadOnlyRow kReadOnlyRows[] = {{102, 0x002}, {132, 0x504}, {118, 0x605}, {139, 0x506}};

constexpr bool sRowsAreConsistent() {
	for (const SLayoutRow& row : kLayoutRows)
		if ((row.mLayout == 0) != (row.mLabelCount != 0) || (row.mLabelCount > kMaximumLabelCount) ||
		    ((row.mLabelCount != 0) && (row.mLabelCount != (row.mChannels & 0xFFu))))
			return false;
	return true;
}
static_assert(sRowsAreConsistent(), "a description layout must list one label per channel");

const SLayoutRow* sFindRow(UInt16 channels) {
	for (const SLayoutRow& row : kLayoutRows)
		if (row.mChannels == channels)
			return &row;
	return nullptr;
}

UInt16 sChannelsOfTag(UInt32 layout, UInt32 count) {
	if ((layout == kLayoutInOrder) || (layout == kLayoutUnknown))
		return (count <= 0xFF) ? UInt16(count) : 0;
	for (const SLayoutRow& row : kLayoutRows)
		if ((row.mLabelCount == 0) && (row.mLayout == layout) && ((row.mChannels & 0xFFu) == count))
			return row.mChannels;
	for (const SReadOnlyRow& row : kReadOnlyRows)
		if ((row.mLayout == layout) && ((row.mChannels & 0xFFu) == count))
			return row.mChannels;
	return 0;
}

// The place of a channel label; false for a label of no place. Labels 1 to
// 18 are the speakers of WAVE's mask bits 0 to 17: the surround pair (5, 6)
// is the back pair and the surround direct pair (10, 11) the side pair.
// With the rear surround pair (33, 34) behind them, the surround pair plays
// at the sides. The wide pair (35, 36) stands at the sides, as the
// octagon's does.
bool sGetLabelRole(UInt32 label, bool hasRearSurround, EChannelRole& outRole) {
	struct SLabelRow {
		UInt32 mLabel;
		EChannelRole mRole;
	};
	using enum EChannelRole;
	constexpr UInt32 kFirstMaskLabel = 1;
	constexpr UInt32 kLastMaskLabel = 18;
	constexpr UInt32 kLeftSurround = 5;
	constexpr UInt32 kRightSurround = 6;
	constexpr SLabelRow kLabelRows[] = {
	    {33, kBackLeft}, {34, kBackRight}, {35, kSideLeft}, {36, kSideRight}, {38, kMatrixLeft}, {39, kMatrixRight},
	};
	if (hasRearSurround && ((label == kLeftSurround) || (label == kRightSurround))) {
		outRole = (label == kLeftSurround) ? kSideLeft : kSideRight;
		return true;
	}
	if ((label >= kFirstMaskLabel) && (label <= kLastMaskLabel)) {
		outRole = EChannelRole(label - kFirstMaskLabel);
		return true;
	}
	for (const SLabelRow& row : kLabelRows)
		if (row.mLabel == label) {
			outRole = row.mRole;
			return true;
		}
	return false;
}

// The roles of a description list's labels; unknown when a label has no
// place, two name one place, or the list is too long.
SChannelRoles sReadDescriptionRoles(CByteCursor cursor, UInt32 descriptionCount) {
	constexpr UInt32 kLeftRearSurround = 33;
	constexpr UInt32 kRightRearSurround = 34;
	if ((descriptionCount == 0) || (descriptionCount > SChannelRoles::kMaximumCount))
		return SChannelRoles();
	std::array<UInt32, SChannelRoles::kMaximumCount> labels{};
	bool hasRearSurround = false;
	for (UInt32 i = 0; i < descriptionCount; i++) {
		CByteCursor description = cursor.readSubCursor(kDescriptionSize);
		labels[i] = description.readUInt32();
		hasRearSurround = hasRearSurround || (labels[i] == kLeftRearSurround) || (labels[i] == kRightRearSurround);
	}
	// A place named twice leaves the channels' places unstated too.
	SChannelRoles roles;
	for (UInt32 i = 0; i < descriptionCount; i++) {
		if (!sGetLabelRole(labels[i], hasRearSurround, roles.mRoles[i]))
			return SChannelRoles();
		for (UInt32 before = 0; before < i; before++)
			if (roles.mRoles[before] == roles.mRoles[i])
				return SChannelRoles();
	}
	roles.mCount = UInt8(descriptionCount);
	return roles;
}

} // namespace

UInt16 sReadAIFFChannelLayoutChunkBody(const CData& body, SChannelRoles* outRoles) {
	if (body.getLength() < kAIFFChannelLayoutChunkMinimumBodySize)
		return 0;
	CByteCursor cursor(body, CByteCursor::kBigEndian);
	UInt32 tag = cursor.readUInt32();
	UInt32 bitmap = cursor.readUInt32();
	UInt32 descriptionCount = cursor.readUInt32();
	if (tag == kTagUseBitmap) {
		// The bitmap's bits are the places of WAVE's channel mask, the
		// channels in the order of their bits.
		SChannelRoles roles = sGetChannelRolesForWAVEMask(bitmap, UInt32(std::popcount(bitmap)));
		if (!roles.isKnown())
			return 0;
		if (outRoles != nullptr)
			*outRoles = roles;
		UInt16 named = sGetLayoutForChannelRoles(roles);
		return (named != 0) ? named : UInt16(roles.mCount);
	}
	if (tag != kTagUseDescriptions)
		return sChannelsOfTag(tag >> kTagShift, tag & kCountMask);

	// A description list: its labels, when the body holds them all.
	if (descriptionCount > cursor.remaining() / kDescriptionSize)
		return 0;
	SChannelRoles roles = sReadDescriptionRoles(cursor, descriptionCount);
	for (const SLayoutRow& row : kLayoutRows) {
		if ((row.mLabelCount == 0) || (row.mLabelCount != descriptionCount))
			continue;
		CByteCursor descriptions(cursor);
		bool matches = true;
		for (UInt32 i = 0; matches && (i < descriptionCount); i++) {
			CByteCursor description = descriptions.readSubCursor(kDescriptionSize);
			matches = (description.readUInt32() == row.mLabels[i]);
		}
		if (matches)
			return row.mChannels;
	}
	// Labels in an order no named layout has: their roles.
	if (!roles.isKnown())
		return 0;
	if (outRoles != nullptr)
		*outRoles = roles;
	UInt16 named = sGetLayoutForChannelRoles(roles);
	return (named != 0) ? named : UInt16(roles.mCount);
}

bool sHasAIFFChannelLayout(UInt16 channels) {
	return sFindRow(channels) != nullptr;
}

CData sMakeAIFFChannelBitmapChunkBody(UInt32 channelMask) {
	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt32(kTagUseBitmap);
	writer.writeUInt32(channelMask);
	writer.writeUInt32(0);
	writer.writeZeros(kDescriptionSize);
	return writer.getData();
}

CData sMakeAIFFChannelLayoutChunkBody(UInt16 channels) {
	const SLayoutRow* row = sFindRow(channels);
	if (row == nullptr)
		return CData();
	CByteWriter writer(CByteCursor::kBigEndian);
	if (row->mLabelCount == 0) {
		writer.writeUInt32((row->mLayout << kTagShift) | (channels & 0xFFu));
		writer.writeUInt32(0);
		writer.writeUInt32(0);
		writer.writeZeros(kDescriptionSize);
	} else {
		writer.writeUInt32(kTagUseDescriptions);
		writer.writeUInt32(0);
		writer.writeUInt32(row->mLabelCount);
		for (UInt32 i = 0; i < row->mLabelCount; i++) {
			writer.writeUInt32(row->mLabels[i]);
			writer.writeUInt32(0);
			writer.writeZeros(3 * sizeof(Float32));
		}
	}
	return writer.getData();
}
