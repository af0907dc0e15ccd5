/*
 * Exercises CNumber: every reader against a table of stored types, Float32 precision, ordering
 * across integer and real types, how copies share their platform number, and reading an empty
 * number. In the table, each row gives what each reader should return and the byte size and float
 * flag the number reports; the narrow signed reads are checked against the SInt64 read converted
 * by C++. Comparison cases are checked in both directions and through every relational operator,
 * so a table entry fixes all six operators at once.
 */
#include "CNumber.h"
#include "StorageTestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CNumberTests {

namespace {

// One row of expected reads for a single stored number; mByteSize and mIsFloat are what
// getByteSizeAndIsFloat reports.
struct SReadCase {
	const char* mName;
	CNumber mNumber;
	SInt64 mSInt64;
	UInt8 mUInt8;
	UInt16 mUInt16;
	UInt32 mUInt32;
	UInt64 mUInt64;
	Float64 mFloat64;
	UInt8 mByteSize;
	bool mIsFloat;
};

} // namespace

TEST(CNumber, ReadersAndStoredTypes) {
	const SReadCase cases[] = {
	    {"UInt64 max", CNumber(std::numeric_limits<UInt64>::max()), -1, 0xFF, 0xFFFF, 0xFFFFFFFFu,
	     0xFFFFFFFFFFFFFFFFull, -1.0, 8, false},
	    {"SInt32 -1", CNumber(SInt32(-1)), -1, 255, 65535, 4294967295u, 0xFFFFFFFFFFFFFFFFull, -1.0, 4, false},
	    {"UInt8 200", CNumber(UInt8(200)), 200, 200, 200, 200, 200, 200.0, 8, false},
	    {"UInt32 max", CNumber(UInt32(0xFFFFFFFFu)), 4294967295, 0xFF, 0xFFFF, 0xFFFFFFFFu, 4294967295u, 4294967295.0,
	     8, false},
	    {"UInt16 40000", CNumber(UInt16(40000)), 40000, UInt8(40000 & 0xFF), 40000, 40000, 40000, 40000.0, 8, false},
	    {"SInt8 -128", CNumber(SInt8(-128)), -128, 128, 65408, 4294967168u, UInt64(-128), -128.0, 1, false},
	    {"SInt16 -2", CNumber(SInt16(-2)), -2, 254, 65534, 4294967294u, UInt64(-2), -2.0, 2, false},
	    {"SInt64 2^40", CNumber(SInt64(1) << 40), SInt64(1) << 40, 0, 0, 0, UInt64(1) << 40, 1099511627776.0, 8, false},
	    {"Float32 2.5", CNumber(Float32(2.5f)), 2, 2, 2, 2, 2, 2.5, 4, true},
	    {"Float64 -7.75", CNumber(Float64(-7.75)), -7, UInt8(-7), UInt16(-7), UInt32(-7), UInt64(-7), -7.75, 8, true},
	    {"shared zero", CNumber::mZero, 0, 0, 0, 0, 0, 0.0, 8, false},
	};
	for (const SReadCase& c : cases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(c.mNumber.getSInt64(), c.mSInt64);
		EXPECT_EQ(c.mNumber.getUInt8(), c.mUInt8);
		EXPECT_EQ(c.mNumber.getUInt16(), c.mUInt16);
		EXPECT_EQ(c.mNumber.getUInt32(), c.mUInt32);
		EXPECT_EQ(c.mNumber.getUInt64(), c.mUInt64);
		EXPECT_DOUBLE_EQ(c.mNumber.getFloat64(), c.mFloat64);
		// The narrow signed readers match a C++ conversion of the SInt64 read: 2^40 has no bits in
		// its low 32, so it gives 0.
		EXPECT_EQ(c.mNumber.getSInt32(), SInt32(c.mSInt64));
		EXPECT_EQ(c.mNumber.getSInt16(), SInt16(c.mSInt64));
		EXPECT_EQ(c.mNumber.getSInt8(), SInt8(c.mSInt64));
		UInt8 byteSize = 0;
		// The return value is the float flag; the byte size comes back through the reference.
		EXPECT_EQ(c.mNumber.getByteSizeAndIsFloat(byteSize), c.mIsFloat);
		EXPECT_EQ(byteSize, c.mByteSize);
	}
}

TEST(CNumber, Float32KeepsSinglePrecision) {
	// Stored as single precision, 0.1f reads back exactly as a Float32.
	CNumber number(0.1f);
	EXPECT_EQ(number.getFloat32(), 0.1f);
	// getFloat64 widens the single-precision value, which differs from the double 0.1.
	EXPECT_EQ(number.getFloat64(), Float64(0.1f));
	EXPECT_NE(number.getFloat64(), 0.1);
}

namespace {

// One comparison: mCompare is -1, 0 or 1 for mA against mB, and mEqual the expected equality.
struct SCompareCase {
	const char* mName;
	CNumber mA;
	CNumber mB;
	SInt32 mCompare;
	bool mEqual;
};

} // namespace

TEST(CNumber, ComparisonAcrossTypes) {
	// The UInt64 maximum orders below zero, as it reads as SInt64 -1 in the table above; NaN
	// orders below 0.
	const SCompareCase cases[] = {
	    {"SInt32 5 vs Float64 5.0", CNumber(SInt32(5)), CNumber(5.0), 0, true},
	    {"UInt8 7 vs SInt16 7", CNumber(UInt8(7)), CNumber(SInt16(7)), 0, true},
	    {"UInt64 max vs zero", CNumber(std::numeric_limits<UInt64>::max()), CNumber::mZero, -1, false},
	    {"Float32 2.5 vs SInt64 2", CNumber(2.5f), CNumber(SInt64(2)), 1, false},
	    {"SInt64 2 vs Float64 2.5", CNumber(SInt64(2)), CNumber(2.5), -1, false},
	    {"Float64 -0.5 vs SInt8 0", CNumber(-0.5), CNumber(SInt8(0)), -1, false},
	    // 2^53 + 1 has no double; the comparison stays exact.
	    {"SInt64 2^53+1 vs Float64 2^53", CNumber(SInt64(9007199254740993)), CNumber(9007199254740992.0), 1, false},
	    {"Float64 1e30 vs SInt64 max", CNumber(1e30), CNumber(std::numeric_limits<SInt64>::max()), 1, false},
	    {"Float64 NaN vs SInt32 0", CNumber(std::nan("")), CNumber(SInt32(0)), -1, false},
	    {"Float32 0.5 vs Float64 0.5", CNumber(0.5f), CNumber(0.5), 0, true},
	};
	for (const SCompareCase& c : cases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(c.mA.compare(c.mB), c.mCompare);
		// Swapping the operands must negate the result, which also covers NaN and the 2^53 + 1
		// case.
		EXPECT_EQ(c.mB.compare(c.mA), -c.mCompare);
		EXPECT_EQ(c.mA == c.mB, c.mEqual);
		EXPECT_EQ(c.mA != c.mB, !c.mEqual);
		EXPECT_EQ(c.mA < c.mB, c.mCompare == -1);
		EXPECT_EQ(c.mA <= c.mB, c.mCompare != 1);
		EXPECT_EQ(c.mA > c.mB, c.mCompare == 1);
		EXPECT_EQ(c.mA >= c.mB, c.mCompare != -1);
	}
}

TEST(CNumber, CopiesShareAndPlatformConstructionCopies) {
	CNumber a(SInt32(42));
	// Copy construction shares the platform number: the same pointer comes back.
	CNumber b(a);
	EXPECT_EQ(b.getCFNumberRef(), a.getCFNumberRef());

	CNumber c(Float32(1.0f));
	c = a;
	EXPECT_EQ(c.getCFNumberRef(), a.getCFNumberRef());
	// Self-assignment keeps the value 42.
	c = c;
	EXPECT_EQ(c.getSInt32(), 42);

	// Construction from a platform number makes a new platform object of the same type and value.
	CNumber fromPlatform(a.getCFNumberRef());
	EXPECT_NE(fromPlatform.getCFNumberRef(), a.getCFNumberRef());
	EXPECT_EQ(fromPlatform.getCFNumberRef()->getType(), a.getCFNumberRef()->getType());
	EXPECT_EQ(fromPlatform.getSInt32(), 42);
	EXPECT_TRUE(fromPlatform == a);

	Platform::Ref<const Platform::Number> real = Platform::Number::makeFloat32(1.5f);
	CNumber fromReal(real.get());
	UInt8 byteSize = 0;
	EXPECT_TRUE(fromReal.getByteSizeAndIsFloat(byteSize));
	EXPECT_EQ(byteSize, 4);
	EXPECT_EQ(fromReal.getFloat32(), 1.5f);
}

TEST(CNumber, EmptyNumberFailsTheCheckAndReadsZero) {
	CCheckCatcher catcher;
	// A number with no platform object: each reader raises an internal check and returns zero.
	CNumber empty(static_cast<const Platform::Number*>(nullptr));
	EXPECT_EQ(empty.getCFNumberRef(), nullptr);
	EXPECT_EQ(empty.getSInt64(), 0);
	EXPECT_EQ(empty.getFloat64(), 0.0);
	EXPECT_EQ(empty.getUInt32(), 0u);
	// Three reads, three checks; getCFNumberRef raises none.
	EXPECT_EQ(catcher.getCheckCount(), 3);
}
} // namespace CNumberTests
