// Byte-count and currency texts, parsing, e-mail plausibility and splitting.
#include "CString.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CStringExtrasTests {

namespace {} // namespace

// The table fixes the exact counts where the text moves from bytes to a unit, such as 3997 and
// 3998 with flags 0x3, or 4097 and 4098 with flags 0x60. It also fixes where the text moves on to
// the next unit: 1000000 still shows as 1000.00KB, while 1000001 shows as 1.00MB.
TEST(CStringExtras, ByteCountTexts) {
	struct SCase {
		UInt64 mCount;
		UInt32 mFlags;
		const char* mExpected;
	};
	const SCase kCases[] = {
	    {3997, 0x3, "3997 bytes"},
	    {3998, 0x3, "4.00KB"},
	    {123456, 0x3, "123.46KB"},
	    {1000000, 0x3, "1000.00KB"},
	    {1000001, 0x3, "1.00MB"},
	    {1000000001, 0x3, "1.00GB"},
	    {123456, 0x1F, "123.46KB (123,456 bytes)"},
	    {100, 0x1F, "100 bytes"},
	    {4097, 0x60, "4097 bytes"},
	    {4098, 0x60, "4.00KiB"},
	    {1024001, 0x60, "0.98MiB"},
	    {1073741825, 0x60, "1.00GiB"},
	    {17179869184ULL, 0x360, "16.00GiB"},
	    {5000, 0x3E0, "4.88KiB (5,000 bytes)"},
	    {1000, 0x0D, "1,000"},
	    {1000000, 0x0D, "1,000,000"},
	    {1001, 0x0D, "1,001"},
	    {999, 0x0D, "999"},
	    {1000500, 0x0D, "1,000,500"},
	    {1000500, 0x05, "1000500"},
	    {2000000000000ULL, 0x0D, "  2,000,000,000,000"},
	    {123456, 0x3C00, "$1,234.56"},
	    {123456789, 0x1400, "1,234,567"},
	    {5, 0x2400, "0.05"},
	    {7, 0, ""},
	    {7, 0x1, ""},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(testing::Message() << c.mCount << " flags " << c.mFlags);
		// With flags 0x3C00 the count 123456 comes out as 1,234.56, that is, divided by 100. With
		// 0x60, 1024001 / 1048576 is about 0.977, shown as 0.98MiB.
		EXPECT_EQ(sUTF8(CString(c.mCount, c.mFlags, CString::kByteCount)), c.mExpected);
	}
}

TEST(CStringExtras, NumberParsing) {
	// 300 does not fit an SInt8 and comes back as 44, which is 300 - 256.
	EXPECT_EQ(CString("300").getSInt8(10), 44);
	// Leading spaces are skipped, and parsing stops at the first character that is not a digit.
	EXPECT_EQ(CString("-12abc").getSInt16(10), -12);
	EXPECT_EQ(CString("  42").getSInt32(10), 42);
	EXPECT_EQ(CString("-9000000000").getSInt64(10), -9000000000LL);
	EXPECT_EQ(CString("0x1F").getUInt32(16), 31u);
	EXPECT_EQ(CString("1F").getUInt32(16), 31u);
	EXPECT_EQ(CString("zz").getUInt32(16), 0u);
	// With base 0 the prefix picks the base: 0x10 is read as hexadecimal 16 and 010 as octal 8.
	EXPECT_EQ(CString("0x10").getUInt16(0), 16u);
	EXPECT_EQ(CString("010").getUInt8(0), 8u);
	EXPECT_EQ(CString("18446744073709551615").getUInt64(10), 18446744073709551615ULL);
	EXPECT_EQ(CString("WAVE").getOSType(), sFourCharCode("WAVE"));
	// A text shorter than four characters fills the code from the high byte and leaves the rest
	// zero.
	EXPECT_EQ(CString("ab").getOSType(), OSType(0x61620000));
}

TEST(CStringExtras, ByteCountsWithUnits) {
	// KB, MB and GB count in powers of 1000, and KiB, MiB and GiB in powers of 1024. The unit
	// letters may be in any case, with or without a space: 1.5 GB is 1.5 × 1000000000, and 3 GiB
	// is 3 × 1073741824.
	EXPECT_EQ(CString("1.5 GB").getByteCount(), 1500000000ULL);
	EXPECT_EQ(CString("2KiB").getByteCount(), 2048ULL);
	EXPECT_EQ(CString("10 mb").getByteCount(), 10000000ULL);
	EXPECT_EQ(CString("3 GiB").getByteCount(), 3221225472ULL);
	EXPECT_EQ(CString("1 MiB").getByteCount(), 1048576ULL);
	EXPECT_EQ(CString("12").getByteCount(), 12ULL);
	// A negative amount gives 0.
	EXPECT_EQ(CString("-4 KB").getByteCount(), 0ULL);
}

TEST(CStringExtras, EmailAddresses) {
	struct SCase {
		const char* mText;
		bool mValid;
	};
	// The cases pin what isValidEmailAddress accepts. An empty part before the @ and a second @
	// both pass. An uppercase or one-letter ending, a doubled dot, or no dot after the @ all fail.
	const SCase kCases[] = {
	    {"someone@example.com", true}, {"someone@example.de", true},    {"someone@example.COM", false},
	    {"someone@localhost", false},  {"someone@example..com", false}, {"no-at-sign.com", false},
	    {"@example.org", true},        {"a@b@example.net", true},       {"x@example.info", true},
	    {"x@example.c", false},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mText);
		EXPECT_EQ(CString(c.mText).isValidEmailAddress(), c.mValid);
	}
}

TEST(CStringExtras, ComponentsOutsideQuotes) {
	// Collects the pieces as UTF-8 strings so whole results compare against vectors.
	auto split = [](const char* text, const char* separator) {
		std::vector<std::string> pieces;
		for (const CString& piece : CString(text).getComponentsOutsideQuotes(CString(separator)))
			pieces.push_back(sUTF8(piece));
		return pieces;
	};
	EXPECT_EQ(split("a,\"b,c\",d", ","), (std::vector<std::string>{"a", "b,c", "d"}));
	// A leading separator gives an empty first piece, but a trailing one adds no empty last piece;
	// quotes around a piece are removed.
	EXPECT_EQ(split(",a", ","), (std::vector<std::string>{"", "a"}));
	EXPECT_EQ(split("a,", ","), (std::vector<std::string>{"a"}));
	// With an empty separator the whole text is one piece, still unquoted.
	EXPECT_EQ(split("\"a,b\"", ""), (std::vector<std::string>{"a,b"}));
	EXPECT_EQ(split("a<>b<>", "<>"), (std::vector<std::string>{"a", "b"}));
}
} // namespace CStringExtrasTests
