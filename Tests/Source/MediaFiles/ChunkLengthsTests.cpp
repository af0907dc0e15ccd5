#include "ChunkLengths.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ChunkLengthsTests {

namespace {

constexpr UInt64 kMax = 0xFFFFFFFF;

struct SGrowCase {
	const char* mName;
	UInt64 mLength;
	UInt64 mAdded;
	bool mFits;
};

class ChunkLengthGrowth : public testing::TestWithParam<SGrowCase> {};

// Writers used to add the new bytes to the count before comparing, which
// wrapped for a count near 2^64 and let a 32-bit length wrap silently.
TEST_P(ChunkLengthGrowth, FitsOnlyWhileTheHeaderCanCountIt) {
	const SGrowCase& row = GetParam();
	EXPECT_EQ(sChunkLengthCanGrow(row.mLength, row.mAdded), row.mFits);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ChunkLengthGrowth,
    testing::Values(SGrowCase{"Empty", 0, 0, true}, SGrowCase{"ReachesTheLimit", kMax - 4, 4, true},
                    SGrowCase{"OneByteOver", kMax - 4, 5, false}, SGrowCase{"WholeLimitAtOnce", 0, kMax, true},
                    SGrowCase{"BufferPastTheLimit", 0, kMax + 1, false}, SGrowCase{"AlreadyOver", kMax + 1, 0, false},
                    SGrowCase{"SumWouldWrap", 16, ~UInt64(0) - 8, false}),
    [](const testing::TestParamInfo<SGrowCase>& info) { return std::string(info.param.mName); });

struct SOuterCase {
	const char* mName;
	UInt64 mFileByteCount;
	bool mFits;
};

class OuterChunkLength : public testing::TestWithParam<SOuterCase> {};

// A file of 4 GiB + a few bytes used to be completed with an outer length
// that wrapped to a few bytes.
TEST_P(OuterChunkLength, CountsEverythingAfterTheOuterHeader) {
	const SOuterCase& row = GetParam();
	EXPECT_EQ(sOuterChunkLengthFits(row.mFileByteCount, 8), row.mFits);
}

INSTANTIATE_TEST_SUITE_P(Edges, OuterChunkLength,
                         testing::Values(SOuterCase{"HeaderOnly", 8, true},
                                         SOuterCase{"ShorterThanTheHeader", 4, false},
                                         SOuterCase{"LargestDescribed", kMax + 8, true},
                                         SOuterCase{"OneByteOver", kMax + 9, false}),
                         [](const testing::TestParamInfo<SOuterCase>& info) { return std::string(info.param.mName); });

} // namespace
} // namespace ChunkLengthsTests
