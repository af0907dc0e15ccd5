/*
 * Checks a bounded reader over bytes and a writer that produces the same encodings. Both handle
 * integers of 1 to 8 bytes, floats, the 80-bit extended type, four-character codes and text, in a
 * chosen byte order. Table cases feed parameterised suites: each gives bytes, a lambda doing the
 * reads, the expected value, the position afterwards and whether the cursor failed. A read past
 * the end returns zero, moves the position to the end and sets a flag that stays set until it is
 * cleared. Sub-cursors confine reads to a slice, and written output is read back to show the two
 * directions agree.
 */
#include "CByteCursor.h"
#include "CByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CByteCursorTests {

namespace {

using Bytes = std::vector<UInt8>;

// Copies the bits out with memcpy, so a float read compares exactly, bit for bit, in the UInt64
// value field.
UInt64 sBits(Float32 value) {
	UInt32 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

UInt64 sBits(Float64 value) {
	UInt64 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

// mRead returns its result as UInt64, with signed values sign-extended first, so one expected
// field covers every type.
struct SReadCase {
	const char* mName;
	Bytes mBytes;
	CByteCursor::ByteOrder mByteOrder;
	std::function<UInt64(CByteCursor&)> mRead;
	UInt64 mExpectedValue;
	UInt64 mExpectedPosition;
	bool mExpectedFailed;
};

constexpr auto kBE = CByteCursor::kBigEndian;
constexpr auto kLE = CByteCursor::kLittleEndian;

// SInt24SignExtended reads 00 00 80 little-endian as 0x800000, and the set top bit makes it
// -8388608. A readUInt of 0 or 9 bytes fails without moving, and the OSType cases read the code in
// stored order whichever byte order is set.
const SReadCase kReadCases[] = {
    {"UInt8", {0xFE, 0x01}, kBE, [](CByteCursor& c) { return UInt64(c.readUInt8()); }, 0xFE, 1, false},
    {"SInt8Negative", {0xFE}, kBE, [](CByteCursor& c) { return UInt64(SInt64(c.readSInt8())); }, UInt64(-2), 1, false},
    {"UInt16BigEndian", {0x12, 0x34}, kBE, [](CByteCursor& c) { return UInt64(c.readUInt16()); }, 0x1234, 2, false},
    {"UInt16LittleEndian", {0x12, 0x34}, kLE, [](CByteCursor& c) { return UInt64(c.readUInt16()); }, 0x3412, 2, false},
    {"SInt16Negative",
     {0xFF, 0xFE},
     kBE,
     [](CByteCursor& c) { return UInt64(SInt64(c.readSInt16())); },
     UInt64(-2),
     2,
     false},
    {"UInt24BigEndian",
     {0x12, 0x34, 0x56},
     kBE,
     [](CByteCursor& c) { return UInt64(c.readUInt24()); },
     0x123456,
     3,
     false},
    {"UInt24LittleEndian",
     {0x12, 0x34, 0x56},
     kLE,
     [](CByteCursor& c) { return UInt64(c.readUInt24()); },
     0x563412,
     3,
     false},
    {"SInt24SignExtended",
     {0x00, 0x00, 0x80},
     kLE,
     [](CByteCursor& c) { return UInt64(SInt64(c.readSInt24())); },
     UInt64(-8388608),
     3,
     false},
    {"SInt24Positive",
     {0x7F, 0xFF, 0xFF},
     kBE,
     [](CByteCursor& c) { return UInt64(SInt64(c.readSInt24())); },
     0x7FFFFF,
     3,
     false},
    {"UInt32BigEndian",
     {0xDE, 0xAD, 0xBE, 0xEF},
     kBE,
     [](CByteCursor& c) { return UInt64(c.readUInt32()); },
     0xDEADBEEF,
     4,
     false},
    {"UInt32LittleEndian",
     {0xDE, 0xAD, 0xBE, 0xEF},
     kLE,
     [](CByteCursor& c) { return UInt64(c.readUInt32()); },
     0xEFBEADDE,
     4,
     false},
    {"SInt32Negative",
     {0xFF, 0xFF, 0xFF, 0x85},
     kLE,
     [](CByteCursor& c) { return UInt64(SInt64(c.readSInt32())); },
     UInt64(SInt64(SInt32(0x85FFFFFF))),
     4,
     false},
    {"UInt64BigEndian",
     {1, 2, 3, 4, 5, 6, 7, 8},
     kBE,
     [](CByteCursor& c) { return c.readUInt64(); },
     0x0102030405060708ull,
     8,
     false},
    {"UInt64LittleEndian",
     {1, 2, 3, 4, 5, 6, 7, 8},
     kLE,
     [](CByteCursor& c) { return c.readUInt64(); },
     0x0807060504030201ull,
     8,
     false},
    {"SInt64MinusOne", Bytes(8, 0xFF), kBE, [](CByteCursor& c) { return UInt64(c.readSInt64()); }, UInt64(-1), 8,
     false},
    {"UIntOfFiveBytesZeroExtended",
     {0xFF, 0, 0, 0, 1},
     kBE,
     [](CByteCursor& c) { return c.readUInt(5); },
     0xFF00000001ull,
     5,
     false},
    {"UIntOfZeroBytesFails", {1, 2}, kBE, [](CByteCursor& c) { return c.readUInt(0); }, 0, 0, true},
    {"UIntOfNineBytesFails", Bytes(9, 1), kBE, [](CByteCursor& c) { return c.readUInt(9); }, 0, 0, true},
    {"Float32",
     {0x3F, 0xC0, 0x00, 0x00},
     kBE,
     [](CByteCursor& c) { return sBits(c.readFloat32()); },
     sBits(1.5f),
     4,
     false},
    {"Float64LittleEndian",
     {0, 0, 0, 0, 0, 0, 0xF8, 0xBF},
     kLE,
     [](CByteCursor& c) { return sBits(c.readFloat64()); },
     sBits(-1.5),
     8,
     false},
    {"OSTypeIgnoresLittleEndian",
     {'m', 'o', 'o', 'v'},
     kLE,
     [](CByteCursor& c) { return UInt64(c.readOSType()); },
     sFourCharCode("moov"),
     4,
     false},
    // Short reads: zero, failure, position at the end.
    {"ShortUInt32", {1, 2, 3}, kBE, [](CByteCursor& c) { return UInt64(c.readUInt32()); }, 0, 3, true},
    {"ShortUInt16OnEmpty", {}, kBE, [](CByteCursor& c) { return UInt64(c.readUInt16()); }, 0, 0, true},
    {"ShortFloat80", Bytes(9, 0x40), kBE, [](CByteCursor& c) { return sBits(c.readFloat80()); }, sBits(0.0), 9, true},
    {"ShortOSType", {'m', 'o'}, kBE, [](CByteCursor& c) { return UInt64(c.readOSType()); }, 0, 2, true},
    {"SecondReadPastEnd",
     {1, 2, 3, 4, 5},
     kBE,
     [](CByteCursor& c) {
	     // Four of the 5 bytes are read; the 2-byte read then finds only 1 left, fails and leaves
	     // the position at 5.
	     c.readUInt32();
	     return UInt64(c.readUInt16());
     },
     0,
     5,
     true},
    {"SkipPastEnd",
     {1, 2, 3},
     kBE,
     [](CByteCursor& c) {
	     // A skip past the end stops at the length, 3, and fails, so the read that follows returns
	     // 0.
	     c.skip(4);
	     return UInt64(c.readUInt8());
     },
     0,
     3,
     true},
    {"SetPositionPastEnd",
     {1, 2, 3},
     kBE,
     [](CByteCursor& c) {
	     // A position past the end is clamped to 3 and fails the cursor.
	     c.setPosition(4);
	     return UInt64(c.readUInt8());
     },
     0,
     3,
     true},
    {"SetPositionBack",
     {1, 2, 3},
     kBE,
     [](CByteCursor& c) {
	     // Moving back after reaching the end works: position 1 reads the byte 2 and leaves the
	     // position at 2 without failure.
	     c.skip(3);
	     c.setPosition(1);
	     return UInt64(c.readUInt8());
     },
     2,
     2,
     false},
};

class CByteCursorReadTests : public testing::TestWithParam<SReadCase> {};

} // namespace

TEST_P(CByteCursorReadTests, ReadsTypedValuesWithinBounds) {
	const SReadCase& testCase = GetParam();
	// The bytes go through a CData of exactly their length, so ASan catches any
	// read past the end.
	CData data(testCase.mBytes.data(), UInt32(testCase.mBytes.size()));
	// Each case gets a fresh cursor in the case's byte order.
	CByteCursor cursor(data, testCase.mByteOrder);
	EXPECT_EQ(testCase.mRead(cursor), testCase.mExpectedValue);
	EXPECT_EQ(cursor.getPosition(), testCase.mExpectedPosition);
	EXPECT_EQ(cursor.hasFailed(), testCase.mExpectedFailed);
}

// Each case name becomes the test name, so every name must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CByteCursorReadTests, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<SReadCase>& info) { return info.param.mName; });

namespace {

// The 10 bytes hold sign and 15-bit exponent, then a 64-bit mantissa with an explicit integer bit.
// 44100 is exponent 0x400E, that is 16398 - 16383 = 15, with mantissa AC 44 00 ..., and 0xAC44 =
// 44100.
struct SFloat80Case {
	const char* mName;
	Float64 mValue;
	Bytes mBigEndianBytes;
};

// The sample-rate field of AIFF files as sox writes it.
const SFloat80Case kFloat80Cases[] = {
    {"Rate44100", 44100.0, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
    {"Rate48000", 48000.0, {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}},
    {"Rate8000", 8000.0, {0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}},
    {"One", 1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"MinusTwoAndAHalf", -2.5, {0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
    {"Zero", 0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Third", 1.0 / 3.0, {0x3F, 0xFD, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xA8, 0x00}},
    {"Infinity", HUGE_VAL, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
};

class CByteCursorFloat80Tests : public testing::TestWithParam<SFloat80Case> {};

} // namespace

TEST_P(CByteCursorFloat80Tests, ReadsAndWritesExtendedInBothOrders) {
	const SFloat80Case& testCase = GetParam();
	// Reversing the big-endian bytes gives the little-endian form of the same value.
	Bytes littleEndianBytes(testCase.mBigEndianBytes.rbegin(), testCase.mBigEndianBytes.rend());
	for (auto [order, bytes] : {std::pair(kBE, testCase.mBigEndianBytes), std::pair(kLE, littleEndianBytes)}) {
		SCOPED_TRACE(order == kBE ? "big-endian" : "little-endian");
		CByteCursor cursor(bytes.data(), bytes.size(), order);
		EXPECT_EQ(cursor.readFloat80(), testCase.mValue);
		EXPECT_FALSE(cursor.hasFailed());

		CByteWriter writer(order);
		writer.writeFloat80(testCase.mValue);
		CData written = writer.getData();
		// Writing the value back must give the same bytes. For Third a double carries 53 mantissa
		// bits, which end in A8, so the last mantissa byte is 00.
		EXPECT_EQ(Bytes(written.getBytes(), written.getBytes() + written.getLength()), bytes);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, CByteCursorFloat80Tests, testing::ValuesIn(kFloat80Cases),
                         [](const testing::TestParamInfo<SFloat80Case>& info) { return info.param.mName; });

TEST(CByteCursorTests, NaNExtendedReadsAsNaN) {
	// Maximum exponent with fraction bits set past the integer bit; Infinity differs by having
	// only the integer bit set.
	Bytes bytes = {0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0};
	CByteCursor cursor(bytes.data(), bytes.size());
	EXPECT_TRUE(std::isnan(cursor.readFloat80()));
}

TEST(CByteCursorTests, FailureIsStickyUntilCleared) {
	Bytes bytes = {1, 2};
	CByteCursor cursor(bytes.data(), bytes.size());
	// Only 2 bytes exist, so this read fails; the later reads show that positioning does not clear
	// the flag.
	cursor.readUInt32();
	EXPECT_TRUE(cursor.hasFailed());
	cursor.setPosition(0);
	EXPECT_EQ(cursor.readUInt8(), 1u);
	EXPECT_TRUE(cursor.hasFailed());
	cursor.clearFailure();
	EXPECT_EQ(cursor.readUInt8(), 2u);
	EXPECT_FALSE(cursor.hasFailed());
	EXPECT_TRUE(cursor.isAtEnd());
}

TEST(CByteCursorTests, SubCursorIsBoundedToItsLength) {
	// Laid out like a box: size 12 covers the 4-byte size and 4-byte type, so the body is 12 - 8 =
	// 4 bytes, followed by another code.
	Bytes bytes = {0, 0, 0, 12, 'f', 'r', 'e', 'e', 0xAA, 0xBB, 0xCC, 0xDD, 'n', 'e', 'x', 't'};
	CByteCursor cursor(bytes.data(), bytes.size());
	UInt32 size = cursor.readUInt32();
	EXPECT_EQ(cursor.readOSType(), sFourCharCode("free"));
	CByteCursor body = cursor.readSubCursor(size - 8);
	EXPECT_EQ(body.getLength(), 4u);
	EXPECT_EQ(body.readUInt16(), 0xAABBu);
	// Asking for more than the body holds never reaches the next atom's bytes.
	EXPECT_EQ(body.readUInt32(), 0u);
	EXPECT_TRUE(body.hasFailed());
	// A failure inside the body does not fail the parent, which is already past the body.
	EXPECT_FALSE(cursor.hasFailed());
	EXPECT_EQ(cursor.readOSType(), sFourCharCode("next"));
}

TEST(CByteCursorTests, SubCursorLongerThanTheRestIsClampedAndFailsTheParent) {
	Bytes bytes = {1, 2, 3, 4, 5};
	CByteCursor cursor(bytes.data(), bytes.size(), kLE);
	cursor.skip(2);
	// Only 3 bytes are left after skipping 2, so the body is cut to 3, keeps the parent's order
	// and fails the parent.
	CByteCursor body = cursor.readSubCursor(100);
	EXPECT_EQ(body.getLength(), 3u);
	EXPECT_EQ(body.getByteOrder(), kLE);
	// Little-endian bytes 03 04 05 give 0x050403.
	EXPECT_EQ(body.readUInt24(), 0x050403u);
	EXPECT_FALSE(body.hasFailed());
	EXPECT_TRUE(cursor.hasFailed());
	EXPECT_TRUE(cursor.isAtEnd());
}

TEST(CByteCursorTests, SubCursorOutlivesTheDataItCameFrom) {
	// Starts over the empty data and is then assigned a sub-cursor of a temporary CData.
	CByteCursor body(CData::mEmpty);
	{
		Bytes bytes = {9, 8, 7};
		CByteCursor cursor{CData(bytes.data(), UInt32(bytes.size()))};
		cursor.skip(1);
		body = cursor.readSubCursor(2);
	}
	// Bytes 8 and 7 in the default big-endian order read as 0x0807 after the source data is gone.
	EXPECT_EQ(body.readUInt16(), 0x0807u);
}

namespace {

struct STextCase {
	const char* mName;
	Bytes mBytes;
	std::function<CString(CByteCursor&)> mRead;
	const char* mExpectedText;
	UInt64 mExpectedPosition;
	bool mExpectedFailed;
};

// readText moves past the whole width but ends the text at the first NUL. readCountedText reads a
// 1- or 2-byte count and then that many bytes. With the pad flag, an odd count-plus-text length
// gets one more byte: 2, 'a', 'b' is 3 bytes, so it ends at 4. Failed reads give empty text at the
// end.
const STextCase kTextCases[] = {
    {"FixedWidthEndsAtNul",
     {'a', 'b', 0, 'x', 'y'},
     [](CByteCursor& c) { return c.readText(5, CString::kEncodingASCII); },
     "ab",
     5,
     false},
    {"FixedWidthUTF16BigEndian",
     {0, 'h', 0, 'i', 0, 0},
     [](CByteCursor& c) { return c.readText(6, CString::kEncodingUTF16BE); },
     "hi",
     6,
     false},
    {"FixedWidthUTF8",
     {0xC3, 0xA9, 't', 0xC3, 0xA9},
     [](CByteCursor& c) { return c.readText(5, CString::kEncodingUTF8); },
     "\xC3\xA9t\xC3\xA9",
     5,
     false},
    {"FixedWidthPastEnd",
     {'a', 'b'},
     [](CByteCursor& c) { return c.readText(3, CString::kEncodingASCII); },
     "",
     2,
     true},
    {"CountedOddLengthPadded",
     {3, 'a', 'b', 'c', 'z'},
     [](CByteCursor& c) { return c.readCountedText(1, CString::kEncodingMacRoman, true); },
     "abc",
     4,
     false},
    {"CountedEvenLengthStepsOverPad",
     {2, 'a', 'b', 0, 'z'},
     [](CByteCursor& c) { return c.readCountedText(1, CString::kEncodingMacRoman, true); },
     "ab",
     4,
     false},
    {"CountedWithoutPad",
     {0, 2, 'a', 'b', 'z'},
     [](CByteCursor& c) { return c.readCountedText(2, CString::kEncodingASCII); },
     "ab",
     4,
     false},
    {"CountedPastEnd",
     {9, 'a', 'b'},
     [](CByteCursor& c) { return c.readCountedText(1, CString::kEncodingASCII); },
     "",
     3,
     true},
    {"CountedEmpty",
     {0, 'z'},
     [](CByteCursor& c) { return c.readCountedText(1, CString::kEncodingASCII, true); },
     "",
     2,
     false},
};

class CByteCursorTextTests : public testing::TestWithParam<STextCase> {};

} // namespace

TEST_P(CByteCursorTextTests, ReadsFixedAndCountedText) {
	const STextCase& testCase = GetParam();
	CData data(testCase.mBytes.data(), UInt32(testCase.mBytes.size()));
	CByteCursor cursor(data);
	EXPECT_EQ(testCase.mRead(cursor), CString(testCase.mExpectedText));
	EXPECT_EQ(cursor.getPosition(), testCase.mExpectedPosition);
	EXPECT_EQ(cursor.hasFailed(), testCase.mExpectedFailed);
}

INSTANTIATE_TEST_SUITE_P(Cases, CByteCursorTextTests, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<STextCase>& info) { return info.param.mName; });

// readData copies 3 bytes; asking for 2 with 1 left returns empty data, fails and moves to the
// end.
TEST(CByteCursorTests, ReadDataCopiesOrFailsWhole) {
	Bytes bytes = {1, 2, 3, 4};
	CByteCursor cursor(bytes.data(), bytes.size());
	CData first = cursor.readData(3);
	EXPECT_EQ(first, CData(bytes.data(), 3));
	EXPECT_EQ(cursor.readData(2), CData::mEmpty);
	EXPECT_TRUE(cursor.hasFailed());
	EXPECT_TRUE(cursor.isAtEnd());

	// Reading 3 bytes from position 2 with 2 left returns false and zeroes the whole buffer
	// instead of copying the 2.
	UInt8 buffer[3] = {7, 7, 7};
	cursor.setPosition(2);
	EXPECT_FALSE(cursor.readBytes(buffer, 3));
	EXPECT_EQ(buffer[0] | buffer[1] | buffer[2], 0);
}

TEST(CByteCursorTests, NullSpanIsEmpty) {
	// A null pointer gives an empty cursor, whatever length is passed.
	CByteCursor cursor(nullptr, 100);
	EXPECT_EQ(cursor.getLength(), 0u);
	EXPECT_EQ(cursor.readUInt8(), 0u);
	EXPECT_TRUE(cursor.hasFailed());
}

namespace {

struct SWriteCase {
	const char* mName;
	CByteCursor::ByteOrder mByteOrder;
	std::function<void(CByteWriter&)> mWrite;
	Bytes mExpectedBytes;
};

// writeUInt with 5 keeps the low 5 bytes. writeText pads with zeros up to the width or cuts the
// text to it. writeCountedText pads the count and text to an even length, as the reader expects.
const SWriteCase kWriteCases[] = {
    {"IntegersBigEndian",
     kBE,
     [](CByteWriter& w) {
	     w.writeUInt8(0xAB);
	     w.writeUInt16(0x1234);
	     w.writeUInt24(0x56789A);
	     w.writeUInt32(0xDEADBEEF);
     },
     {0xAB, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xDE, 0xAD, 0xBE, 0xEF}},
    {"IntegersLittleEndian",
     kLE,
     [](CByteWriter& w) {
	     w.writeSInt16(-2);
	     w.writeSInt24(-8388608);
	     w.writeUInt64(0x0102030405060708ull);
     },
     {0xFE, 0xFF, 0x00, 0x00, 0x80, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"VariableWidth", kBE, [](CByteWriter& w) { w.writeUInt(0x0102030405ull, 5); }, {1, 2, 3, 4, 5}},
    {"FloatsLittleEndian",
     kLE,
     [](CByteWriter& w) {
	     w.writeFloat32(1.5f);
	     w.writeFloat64(-1.5);
     },
     {0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF8, 0xBF}},
    {"OSTypeIgnoresLittleEndian",
     kLE,
     [](CByteWriter& w) { w.writeOSType(sFourCharCode("ftyp")); },
     {'f', 't', 'y', 'p'}},
    {"TextPaddedAndCut",
     kBE,
     [](CByteWriter& w) {
	     w.writeText(CString("ab"), 4, CString::kEncodingASCII);
	     w.writeText(CString("abcdef"), 3, CString::kEncodingASCII);
     },
     {'a', 'b', 0, 0, 'a', 'b', 'c'}},
    {"CountedTextPadded",
     kBE,
     [](CByteWriter& w) {
	     w.writeCountedText(CString("abc"), 1, CString::kEncodingMacRoman, true);
	     w.writeCountedText(CString("ab"), 1, CString::kEncodingMacRoman, true);
     },
     {3, 'a', 'b', 'c', 2, 'a', 'b', 0}},
    {"PatchedSize",
     kBE,
     [](CByteWriter& w) {
	     // The zero reserves the size field; the patch overwrites it with the final length 10 (4 +
	     // 4 + 2) and does not change the length.
	     w.writeUInt32(0);
	     w.writeOSType(sFourCharCode("free"));
	     w.writeZeros(2);
	     w.patchUInt32(0, UInt32(w.getLength()));
     },
     {0, 0, 0, 10, 'f', 'r', 'e', 'e', 0, 0}},
};

class CByteWriterTests : public testing::TestWithParam<SWriteCase> {};

} // namespace

TEST_P(CByteWriterTests, WritesInTheChosenOrder) {
	const SWriteCase& testCase = GetParam();
	CByteWriter writer(testCase.mByteOrder);
	testCase.mWrite(writer);
	EXPECT_FALSE(writer.hasFailed());
	CData data = writer.getData();
	EXPECT_EQ(Bytes(data.getBytes(), data.getBytes() + data.getLength()), testCase.mExpectedBytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CByteWriterTests, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<SWriteCase>& info) { return info.param.mName; });

TEST(CByteWriterFailureTests, PatchOutsideWrittenBytesFailsAndChangesNothing) {
	CByteWriter writer;
	writer.writeUInt16(0x0102);
	// Four bytes at offset 0 would run past the 2 written, so the writer fails and leaves its
	// output as it was instead of growing it.
	writer.patchUInt32(0, 0xFFFFFFFF);
	EXPECT_TRUE(writer.hasFailed());
	EXPECT_EQ(writer.getData(), CData(Bytes({1, 2}).data(), 2));
}

TEST(CByteWriterFailureTests, RoundTripsThroughTheCursor) {
	CByteWriter writer(kLE);
	writer.writeSInt32(-5);
	writer.writeFloat80(22050.0);
	// A 4-byte count with no pad, so the 22 written bytes (4 + 10 + 4 + 4) read back to the exact
	// end.
	writer.writeCountedText(CString("name"), 4, CString::kEncodingUTF8);
	CByteCursor cursor(writer.getData(), kLE);
	EXPECT_EQ(cursor.readSInt32(), -5);
	EXPECT_EQ(cursor.readFloat80(), 22050.0);
	EXPECT_EQ(cursor.readCountedText(4, CString::kEncodingUTF8), CString("name"));
	EXPECT_TRUE(cursor.isAtEnd());
	EXPECT_FALSE(cursor.hasFailed());
}
} // namespace CByteCursorTests
