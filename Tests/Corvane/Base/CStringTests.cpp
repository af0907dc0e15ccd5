// Comparison, hashing, number forms and the derived-text operations of CString.
#include "CData.h"
#include "CString.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CStringTests {

namespace {

// The same letter in two canonically equivalent forms: 2 bytes precomposed and 3 bytes decomposed
// in UTF-8.
const char* const kPrecomposed = "\xC3\xA9"; // e with acute, one character
const char* const kDecomposed = "e\xCC\x81"; // e followed by the combining acute

// Turns a TArray of texts into UTF-8 strings so arrays compare whole against vectors.
std::vector<std::string> sStrings(const TArray<CString>& array) {
	std::vector<std::string> strings;
	for (const CString& text : array)
		strings.push_back(sUTF8(text));
	return strings;
}

} // namespace

TEST(CString, HashFollowsTheUTF8Bytes) {
	// The hash starts at 37, and for each UTF-8 byte c it becomes (hash * 54059) ^ (c * 76963).
	// The empty text keeps 37, and "a" takes one step with c = 97.
	EXPECT_EQ(CString().getHash(), 37u);
	EXPECT_EQ(CString("a").getHash(), (37u * 54059u) ^ (97u * 76963u));
	// Bytes above 0x7F count as negative numbers.
	UInt32 expected = 37u;
	for (unsigned char c : std::string(kPrecomposed))
		expected = (expected * 54059u) ^ (UInt32(SInt32(SInt8(c))) * 76963u);
	EXPECT_EQ(CString(kPrecomposed).getHash(), expected);
	// Canonically equivalent texts are equal but hash differently.
	EXPECT_TRUE(CString(kPrecomposed).equals(CString(kDecomposed)));
	// The two forms hash over 2 and 3 different bytes respectively.
	EXPECT_NE(CString(kPrecomposed).getHash(), CString(kDecomposed).getHash());
}

TEST(CString, CompareOptions) {
	struct SCase {
		const char* mName;
		const char* mA;
		const char* mB;
		UInt32 mFlags;
		SInt32 mExpected;
	};
	// Each case gives the sign of compare(mA, mB). The loop also checks the reverse order and
	// equals, so each expected value is -1, 0 or 1.
	const SCase kCases[] = {
	    {"literal digits", "2", "10", 0, 1},
	    {"numeric digits", "2", "10", CString::kCompareNumerically, -1},
	    {"numeric inside text", "track 9", "track 10", CString::kCompareNumerically, -1},
	    {"localized alone is not numeric", "2", "10", CString::kCompareLocalized, 1},
	    {"case matters", "abc", "ABC", 0, 1},
	    {"case ignored", "abc", "ABC", CString::kCompareCaseInsensitive, 0},
	    {"accents literal", kPrecomposed, kDecomposed, 0, 1},
	    {"accents localized only", kPrecomposed, kDecomposed, CString::kCompareLocalized, 1},
	    {"accents non-literal", kPrecomposed, kDecomposed, CString::kCompareNonLiteral, 0},
	    {"equal", "same", "same", 0, 0},
	    {"prefix sorts first", "ab", "abc", 0, -1},
	    {"non-literal still sees case", "abc", "ABC", CString::kCompareNonLiteral | CString::kCompareLocalized, -1},
	    // Numeric alone follows no locale: only digit runs leave the literal
	    // order (a collator used to put a before B here).
	    {"numeric keeps literal letters", "a", "B", CString::kCompareNumerically, 1},
	    {"numeric keeps literal case", "Zebra 10", "apple 2", CString::kCompareNumerically, -1},
	    {"numeric runs then letters", "file10b", "file010a", CString::kCompareNumerically, 1},
	    {"numeric equal values stay unequal", "007", "7", CString::kCompareNumerically, -1},
	    {"numeric and case-insensitive", "Track 9", "track 10",
	     CString::kCompareNumerically | CString::kCompareCaseInsensitive, -1},
	};
	// In "file10b" against "file010a", the runs 10 and 010 have equal values, so b against a
	// decides and gives 1. "Zebra 10" sorts before "apple 2" because Z comes before a in the
	// literal order.
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(CString(c.mA).compare(CString(c.mB), c.mFlags), c.mExpected);
		EXPECT_EQ(CString(c.mB).compare(CString(c.mA), c.mFlags), -c.mExpected);
		EXPECT_EQ(CString(c.mA).equals(CString(c.mB), c.mFlags), c.mExpected == 0);
	}
	EXPECT_FALSE(CString("abc").equals(CString("ABC")));
	EXPECT_TRUE(CString("abc").equals(CString("ABC"), CString::kCompareCaseInsensitive));
	UInt32 flags = CString::kCompareNumerically;
	// sCompareStrings takes the flags through a pointer; here they are numeric, so 2 sorts before
	// 10.
	EXPECT_EQ(sCompareStrings(CString("2"), CString("10"), &flags), -1);
}

TEST(CString, SearchOperations) {
	CString text("Hello World");
	EXPECT_TRUE(text.hasPrefix(CString("Hello")));
	EXPECT_FALSE(text.hasPrefix(CString("hello")));
	EXPECT_TRUE(text.hasSuffix(CString("World")));
	EXPECT_TRUE(text.contains(CString("o W")));
	EXPECT_FALSE(text.contains(CString("WORLD")));
	EXPECT_TRUE(text.contains(CString("WORLD"), CString::kCompareCaseInsensitive));
	EXPECT_TRUE(CString((std::string("caf") + kDecomposed).c_str())
	                .contains(CString(kPrecomposed), CString::kCompareNonLiteral));
	// find gives the start and length of the match. The second argument starts the search at 5,
	// past the first o at 4, so it finds the one at 7.
	EXPECT_EQ(text.find(CString("o")), (SRange32{4, 1}));
	EXPECT_EQ(text.find(CString("o"), 5), (SRange32{7, 1}));
	// With 0 and 8 as the further arguments, the search misses "World", which ends at 11. A miss
	// gives {0, 0}, the same as for xyz.
	EXPECT_EQ(text.find(CString("World"), 0, 8), (SRange32{0, 0}));
	EXPECT_EQ(text.find(CString("xyz")), (SRange32{0, 0}));
}

TEST(CString, CharacterSets) {
	struct SCase {
		UInt32 mCharacter;
		UInt32 mSet;
		bool mExpected;
	};
	const SCase kCases[] = {
	    {0x07, 0, true},   {'a', 0, false},  {' ', 1, true},    {'\t', 1, true}, {'\n', 1, false}, {'\n', 2, true},
	    {'7', 3, true},    {'a', 3, false},  {0xE9, 4, true},   {'1', 4, false}, {'a', 5, true},   {'A', 5, false},
	    {'A', 6, true},    {0x301, 7, true}, {0xE9, 8, true},   {'e', 8, false}, {'5', 9, true},   {'!', 10, true},
	    {0x378, 11, true}, {'a', 11, false}, {0x1C5, 12, true}, {'+', 13, true}, {'a', 14, false},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(testing::Message() << "character " << c.mCharacter << " set " << c.mSet);
		EXPECT_EQ(CString::isCharacterInSet(c.mCharacter, c.mSet), c.mExpected);
	}
}

TEST(CString, NumberForms) {
	struct SCase {
		const char* mName;
		CString mText;
		const char* mExpected;
	};
	// Zero padding fills the digits to the width and then adds the sign, so -5 at width 3 becomes
	// the four characters -005, while space padding gives three. With hex and zero padding the
	// width counts digits only, so 10 at width 2 gives 0x0a; at width 0, hex is not applied and 10
	// comes out decimal.
	const SCase kCases[] = {
	    {"Float32 plain", CString(Float32(1.5), 0, 2), "1.50"},
	    {"Float64 width", CString(3.14159, 8, 3), "   3.142"},
	    {"Float64 zero pad", CString(3.14159, 8, 3, true), "0003.142"},
	    {"Float64 zero pad without width", CString(2.5, 0, 1, true), "2.5"},
	    {"SInt8", CString(SInt8(-7)), "-7"},
	    {"SInt16 zero pad", CString(SInt16(42), 5, true), "00042"},
	    {"SInt32 zero pad", CString(SInt32(-5), 3, true), "-005"},
	    {"SInt32 space pad", CString(SInt32(-5), 3, false), " -5"},
	    {"SInt64", CString(SInt64(-9000000000LL)), "-9000000000"},
	    {"SInt64 zero pad", CString(SInt64(12), 4, true), "0012"},
	    {"UInt8 hex", CString(UInt8(10), 2, true, true), "0x0a"},
	    {"UInt8 width 0 ignores hex", CString(UInt8(10), 0, true, true), "10"},
	    {"UInt16 space pad", CString(UInt16(7), 3), "  7"},
	    {"UInt16 hex space pad", CString(UInt16(255), 6, false, true), "  0xff"},
	    {"UInt32", CString(UInt32(4000000000u)), "4000000000"},
	    {"UInt32 zero pad", CString(UInt32(9), 3, true), "009"},
	    {"UInt32 hex", CString(UInt32(0xBEEF), 8, true, true), "0x0000beef"},
	    {"UInt64", CString(UInt64(18446744073709551615ULL)), "18446744073709551615"},
	    {"UInt64 hex", CString(UInt64(0x1234), 6, true, true), "0x001234"},
	    {"OSType quoted", CString(sFourCharCode("CEvt"), true, CString::kOSType), "'CEvt'"},
	    {"OSType with NULs", CString(OSType(0x41000000), false, CString::kOSType), "   A"},
	    {"OSType errno-like", CString(OSType(2), true, CString::kOSType), "'    '"},
	    {"format", CString::format("%d-%s-%qu", 7, "x", 10ULL), "7-x-10"},
	    {"format object", CString::format("<%@>", CString("obj").getPlatformText()), "<obj>"},
	    {"format null object", CString::format("%@", static_cast<const Platform::Object*>(nullptr)), "(null)"},
	    {"format Mac Roman", CString::format("\xA5 %%"), "\xE2\x80\xA2 %"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(sUTF8(c.mText), c.mExpected);
	}
	// A pointer is written in hexadecimal with a 0x prefix and no padding.
	EXPECT_EQ(sUTF8(CString(reinterpret_cast<const void*>(0x1234))), "0x1234");
}

TEST(CString, DerivedTexts) {
	CString abcde("abcde");
	// A length past the end is cut to the end, and a start equal to the length gives the empty
	// text.
	EXPECT_EQ(sUTF8(abcde.getSubstring(2, 100)), "cde");
	EXPECT_EQ(sUTF8(abcde.getSubstring(1, 2)), "bc");
	EXPECT_EQ(sUTF8(abcde.getSubstring(5)), "");
	// The replaced range is clamped the same way, and a zero-length range at 0 inserts at the
	// front.
	EXPECT_EQ(sUTF8(abcde.getByReplacingRange(3, 100, CString("X"))), "abcX");
	EXPECT_EQ(sUTF8(abcde.getByReplacingRange(0, 0, CString(">"))), ">abcde");
	EXPECT_EQ(sUTF8(CString("a-b-c").getByReplacing(CString("-"), CString("+-"))), "a+-b+-c");
	// Case changes follow Unicode: the accented capital lowers to its lowercase form, and the
	// sharp s uppercases to two letters, so the text grows by one.
	EXPECT_EQ(sUTF8(CString("\xC3\x89t\xC3\xA9").getLowercase()), "\xC3\xA9t\xC3\xA9");
	EXPECT_EQ(sUTF8(CString("stra\xC3\x9F"
	                        "e")
	                    .getUppercase()),
	          "STRASSE");
	EXPECT_EQ(sUTF8(CString(" \t\r\nab c\n ").getTrimmed()), "ab c");
	EXPECT_EQ(sUTF8(CString(" a\tb\nc\r ").getWithoutWhitespace()), "abc");
	// A lone quote unquotes to nothing, and an unmatched opening quote is still dropped.
	EXPECT_EQ(sUTF8(CString("\"").getUnquoted()), "");
	EXPECT_EQ(sUTF8(CString("\"in\"").getUnquoted()), "in");
	EXPECT_EQ(sUTF8(CString("\"in").getUnquoted()), "in");
	EXPECT_EQ(sUTF8(CString("abc").getCommonPrefix(CString("abd"))), "ab");
	EXPECT_EQ(sUTF8(CString("ab").getCommonPrefix(CString("abc"))), "ab");
	// Empty pieces between separators are dropped unless the second argument is true.
	EXPECT_EQ(sStrings(CString("a,,b").getComponents(CString::mComma)), (std::vector<std::string>{"a", "b"}));
	EXPECT_EQ(sStrings(CString("a,,b").getComponents(CString::mComma, true)), (std::vector<std::string>{"a", "", "b"}));
	EXPECT_EQ(sStrings(CString("a::b").getComponents(CString("::"))), (std::vector<std::string>{"a", "b"}));
	EXPECT_EQ(sUTF8(CString("ab") + CString("cd")), "abcd");
	CString appended("ab");
	CString shared(appended);
	// Appending to one copy leaves the other unchanged.
	appended += CString("c");
	EXPECT_EQ(sUTF8(appended), "abc");
	EXPECT_EQ(sUTF8(shared), "ab");
	EXPECT_EQ(sUTF8(CString(CString("abcdef"), TOptional<UInt32>(3))), "abc");
	// The index counts characters, not bytes: index 1 is the accented e that takes bytes 1 and 2.
	EXPECT_EQ(CString("x\xC3\xA9").getCharacterAtIndex(1), 0xE9u);
	// Leading spaces are skipped, and reading stops at the first character that cannot continue a
	// number; text with no number gives 0.
	EXPECT_FLOAT_EQ(CString(" 2.5kg").getFloat32(), 2.5f);
	EXPECT_DOUBLE_EQ(CString("abc").getFloat64(), 0.0);
}

TEST(CString, FloatValuesReadOnlyDecimalNumbers) {
	struct SCase {
		const char* mText;
		Float64 mExpected;
	};
	// Hexadecimal, "inf" and "nan" used to be read as numbers.
	const SCase kCases[] = {
	    {"0x10", 0.0}, {"inf", 0.0},   {"nan", 0.0},         {"  -.5x", -0.5}, {"+3", 3.0}, {"1e3", 1000.0},
	    {"2.5e", 2.5}, {"2.5e+", 2.5}, {"1.5E+2 KB", 150.0}, {".", 0.0},       {"7.", 7.0}, {"\n\t42", 42.0},
	    {"- 1", 0.0},  {"", 0.0},
	};
	// Only decimal forms are read: text that does not start a decimal number gives 0. An exponent
	// marker with no digits after it is ignored, so 2.5e reads as 2.5.
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mText);
		EXPECT_DOUBLE_EQ(CString(c.mText).getFloat64(), c.mExpected);
	}
	// getByteCount reads numbers the same way, so a hexadecimal float with a unit gives 0.
	EXPECT_EQ(CString("0x1p3 KB").getByteCount(), 0ULL);
}

TEST(CString, FailedChecksReportAndFallBack) {
	struct SCase {
		const char* mName;
		const char* mCode;
		const char* mFunction;
		std::function<UInt32()> mCall;
	};
	// These are static so that the captureless lambdas in the table can use them.
	static char sBytes[4];
	static UInt16 sUnits[4];
	static const UInt32 kCharacters[] = {'a'};
	// Captured by reference in the lambdas; it lives through the whole loop.
	const CString abc("abc");
	const SCase kCases[] = {
	    {"null chars", "nil!", "CString", [] { return CString(nullptr, -1, CString::kEncodingUTF8).getLength(); }},
	    {"units in UTF-8", "ASRT", "CString", [] { return CString(sUnits, 1, CString::kEncodingUTF8).getLength(); }},
	    {"characters in unordered UTF-32", "ASRT", "CString",
	     [] { return CString(kCharacters, 1, CString::kEncodingUTF32).getLength(); }},
	    {"null byte buffer", "nil!", "get", [&] { return abc.get(static_cast<char*>(nullptr), 4); }},
	    {"empty byte buffer", "ASRT", "get", [&] { return abc.get(sBytes, 0); }},
	    {"null unit buffer", "nil!", "get",
	     [&] { return abc.get(static_cast<UInt16*>(nullptr), 4, CString::kEncodingUTF16BE); }},
	    {"unit buffer in UTF-8", "ASRT", "get", [&] { return abc.get(sUnits, 4, CString::kEncodingUTF8); }},
	    {"index at the length", "ASRT", "getCharacterAtIndex", [&] { return abc.getCharacterAtIndex(3); }},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		// Starting at 1 shows that the call really returned its fallback of 0.
		UInt32 result = 1;
		int signalCount = 0;
		// Runs the call past the internal check, counting the signals raised and returning the
		// printed output; each call must raise exactly one check.
		std::string output = sRunPastInternalCheck([&] { result = c.mCall(); }, &signalCount);
		EXPECT_EQ(signalCount, 1);
		// The report names the check code and the function that raised it, such as nil! in get()
		// for a null buffer.
		EXPECT_NE(output.find(std::string("Error: '") + c.mCode + "'\", in " + c.mFunction + "()"), std::string::npos)
		    << output;
		EXPECT_EQ(result, 0u);
	}
}

TEST(CString, SharedConstants) {
	// The shared constants are compared through UTF-8, so their exact characters are fixed here.
	EXPECT_EQ(CString::mEmpty.getLength(), 0u);
	EXPECT_EQ(sUTF8(CString::mSpaceX4), "    ");
	EXPECT_EQ(sUTF8(CString::mNewlineCarriageReturn), "\n\r");
	EXPECT_EQ(sUTF8(CString::mPlatformNewline), "\n");
	EXPECT_EQ(sUTF8(CString::mPeriod), ".");
}
} // namespace CStringTests
