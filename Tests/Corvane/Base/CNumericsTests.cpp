// The next power of two, the random-number helpers and compareUInt32.
#include "CNumerics.h"

#include <gtest/gtest.h>

#include <set>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CNumericsTests {

TEST(CNumerics, NextPowerOfTwo) {
	const struct {
		UInt16 mValue;
		UInt16 mExpected;
	} cases[] = {{0, 0},     {1, 1},       {2, 2},       {3, 4},         {5, 8},         {255, 256}, {256, 256},
	             {257, 512}, {1024, 1024}, {1025, 2048}, {32767, 32768}, {32768, 32768}, {32769, 0}, {65535, 0}};
	for (const auto& testCase : cases)
		EXPECT_EQ(sGetNextPowerOfTwo(testCase.mValue), testCase.mExpected) << "of " << testCase.mValue;
}

TEST(CNumerics, RandomUInt32StaysBelowTheMaximum) {
	EXPECT_EQ(sGetRandomUInt32(3, 3), 3u);
	std::set<UInt32> seen;
	for (int i = 0; i < 1000; i++) {
		UInt32 value = sGetRandomUInt32(3, 5);
		EXPECT_TRUE((value == 3) || (value == 4)) << value;
		seen.insert(value);
	}
	EXPECT_EQ(seen.size(), 2u);
}

TEST(CNumerics, RandomFloat32MovesInWholeSteps) {
	EXPECT_EQ(sGetRandomFloat32(2.0f, 2.0f), 2.0f);
	std::set<Float32> seen;
	for (int i = 0; i < 1000; i++) {
		Float32 value = sGetRandomFloat32(2.0f, 5.0f);
		EXPECT_TRUE((value == 2.0f) || (value == 3.0f) || (value == 4.0f)) << value;
		seen.insert(value);
	}
	EXPECT_EQ(seen.size(), 3u);
}

TEST(CNumerics, RandomFloat32BelowOneStepGivesTheMinimum) {
	// These used to divide by zero: the width truncates to 0.
	const struct {
		Float32 mMinimum;
		Float32 mMaximum;
	} cases[] = {{2.0f, 2.5f}, {-0.25f, 0.5f}, {5.0f, 2.0f}, {1.0f, 0.5f}};
	for (const auto& testCase : cases)
		for (int i = 0; i < 20; i++)
			EXPECT_EQ(sGetRandomFloat32(testCase.mMinimum, testCase.mMaximum), testCase.mMinimum);
}

TEST(CNumerics, RandomBoolGivesBoth) {
	int trues = 0;
	for (int i = 0; i < 1000; i++)
		trues += sGetRandomBool() ? 1 : 0;
	EXPECT_GT(trues, 0);
	EXPECT_LT(trues, 1000);
}

TEST(CNumerics, CompareUInt32) {
	EXPECT_EQ(compareUInt32(1, 2), -1);
	EXPECT_EQ(compareUInt32(2, 1), 1);
	EXPECT_EQ(compareUInt32(7, 7), 0);
	// Unsigned: no wrap through a subtraction.
	EXPECT_EQ(compareUInt32(0, 0xFFFFFFFFu), -1);
	EXPECT_EQ(compareUInt32(0xFFFFFFFFu, 0), 1);
}
} // namespace CNumericsTests
