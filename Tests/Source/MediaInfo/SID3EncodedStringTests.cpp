/*
 * Checks how texts are encoded for ID3 tags and decoded from text frames. A text stays ISO-8859-1
 * when every character fits. Otherwise it becomes UTF-16 with a little-endian byte order mark in
 * versions 2.2 and 2.3, or UTF-8 in 2.4, and each result ends in a terminator of its encoding. A
 * pair of texts shares one encoding, chosen by whichever text needs more. Decoding takes the
 * leading encoding byte, then only the first terminated text.
 */
#include "SID3EncodedString.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SID3EncodedStringTests {

namespace {

using Bytes = std::vector<UInt8>;

CData sData(const Bytes& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

Bytes sBytes(const CData& data) {
	return Bytes(data.getBytes(), data.getBytes() + data.getLength());
}

// "Café ☕": Latin-1 letters and one character outside ISO-8859-1.
const char* const kWide = "Caf\xC3\xA9 \xE2\x98\x95";
// After the FF FE mark each unit is written low byte first: é is E9 00, the cup is 15 26, and two
// zero bytes end it.
const Bytes kWideUTF16 = {0xFF, 0xFE, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0, ' ', 0, 0x15, 0x26, 0, 0};
// UTF-8 keeps the input bytes and adds one zero byte.
const Bytes kWideUTF8 = {'C', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x98, 0x95, 0};

struct SEncodeCase {
	const char* mName;
	const char* mText;
	UInt32 mID3TagVersion;
	UInt32 mExpectedEncoding;
	Bytes mExpectedBytes;
};

// A character above U+00FF decides the encoding. "\xC3\xBF" is U+00FF and still fits ISO-8859-1 as
// byte 0xFF, even in 2.4. A four-byte UTF-8 character stays as it is in 2.4; in 2.3 it becomes two
// UTF-16 units, each written low byte first.
const SEncodeCase kEncodeCases[] = {
    {"EmptyIn22", "", kID3TagVersion2_2, CString::kEncodingISOLatin1, {0}},
    {"EmptyIn24", "", kID3TagVersion2_4, CString::kEncodingISOLatin1, {0}},
    {"ASCII", "Hi", kID3TagVersion2_3, CString::kEncodingISOLatin1, {'H', 'i', 0}},
    {"AccentedLatinStaysISOLatin1",
     "Caf\xC3\xA9",
     kID3TagVersion2_3,
     CString::kEncodingISOLatin1,
     {'C', 'a', 'f', 0xE9, 0}},
    {"AccentedLatinStaysISOLatin1In24", "\xC3\xBF", kID3TagVersion2_4, CString::kEncodingISOLatin1, {0xFF, 0}},
    {"WideIn22IsUTF16WithMark", kWide, kID3TagVersion2_2, CString::kEncodingUTF16, kWideUTF16},
    {"WideIn23IsUTF16WithMark", kWide, kID3TagVersion2_3, CString::kEncodingUTF16, kWideUTF16},
    {"WideIn24IsUTF8", kWide, kID3TagVersion2_4, CString::kEncodingUTF8, kWideUTF8},
    {"SurrogatePairIn24IsFourUTF8Bytes",
     "\xF0\x9F\x8E\xB5",
     kID3TagVersion2_4,
     CString::kEncodingUTF8,
     {0xF0, 0x9F, 0x8E, 0xB5, 0}},
    {"SurrogatePairIn23",
     "\xF0\x9F\x8E\xB5",
     kID3TagVersion2_3,
     CString::kEncodingUTF16,
     {0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF, 0, 0}},
};

class ID3StringEncoding : public testing::TestWithParam<SEncodeCase> {};

TEST_P(ID3StringEncoding, GivesTheEncodingAndTerminatedBytes) {
	const SEncodeCase& c = GetParam();
	SID3EncodedString encoded = sEncodeID3String(CString(c.mText), c.mID3TagVersion);
	EXPECT_EQ(encoded.mEncoding, c.mExpectedEncoding);
	EXPECT_EQ(sBytes(encoded.mBytes), c.mExpectedBytes);
}

// Each instance is named after mName, so the names must be unique and valid test names.
INSTANTIATE_TEST_SUITE_P(Cases, ID3StringEncoding, testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.mName); });

struct SPairCase {
	const char* mName;
	const char* mFirst;
	const char* mSecond;
	UInt32 mID3TagVersion;
	UInt32 mExpectedEncoding;
	Bytes mExpectedFirst;
	Bytes mExpectedSecond;
};

// When one text needs more than ISO-8859-1, both are encoded that way. In UTF-16 each text gets
// its own mark and two-byte terminator, so an empty text becomes FF FE 00 00.
const SPairCase kPairCases[] = {
    {"BothEmpty", "", "", kID3TagVersion2_3, CString::kEncodingISOLatin1, {0}, {0}},
    {"BothFit", "D", "T", kID3TagVersion2_3, CString::kEncodingISOLatin1, {'D', 0}, {'T', 0}},
    {"EmptyAndFitting",
     "",
     "Caf\xC3\xA9",
     kID3TagVersion2_4,
     CString::kEncodingISOLatin1,
     {0},
     {'C', 'a', 'f', 0xE9, 0}},
    {"OneWideMakesBothUTF16In23",
     "D",
     "\xE2\x98\x95",
     kID3TagVersion2_3,
     CString::kEncodingUTF16,
     {0xFF, 0xFE, 'D', 0, 0, 0},
     {0xFF, 0xFE, 0x15, 0x26, 0, 0}},
    {"OneWideMakesBothUTF16In22",
     "\xE2\x98\x95",
     "",
     kID3TagVersion2_2,
     CString::kEncodingUTF16,
     {0xFF, 0xFE, 0x15, 0x26, 0, 0},
     {0xFF, 0xFE, 0, 0}},
    {"OneWideMakesBothUTF8In24",
     "\xC3\xA9",
     "\xE2\x98\x95",
     kID3TagVersion2_4,
     CString::kEncodingUTF8,
     {0xC3, 0xA9, 0},
     {0xE2, 0x98, 0x95, 0}},
};

class ID3StringPairEncoding : public testing::TestWithParam<SPairCase> {};

TEST_P(ID3StringPairEncoding, EncodesBothTextsInOneEncoding) {
	const SPairCase& c = GetParam();
	SID3EncodedStringPair encoded = sEncodeID3StringPair(CString(c.mFirst), CString(c.mSecond), c.mID3TagVersion);
	EXPECT_EQ(encoded.mEncoding, c.mExpectedEncoding);
	EXPECT_EQ(sBytes(encoded.mFirst), c.mExpectedFirst);
	EXPECT_EQ(sBytes(encoded.mSecond), c.mExpectedSecond);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3StringPairEncoding, testing::ValuesIn(kPairCases),
                         [](const auto& info) { return std::string(info.param.mName); });

struct SDecodeCase {
	const char* mName;
	Bytes mBody;
	const char* mExpectedText;
};

// Encoding byte 0 is ISO-8859-1; 1 is UTF-16 with an optional mark, big-endian without one; 2 is
// UTF-16BE; 3 is UTF-8; any other byte is ISO-8859-1. In UTF-16 only a zero unit on an even offset
// ends the text. In the terminator case the units 41 00, 00 41 and 00 00 give "A", then U+4100,
// then the end.
const SDecodeCase kDecodeCases[] = {
    {"ISOLatin1", {0x00, 'R', 'o', 'c', 'k'}, "Rock"},
    {"ISOLatin1HighBytes", {0x00, 0xC5, 0xE9}, "\xC3\x85\xC3\xA9"},
    {"OnlyTheFirstTextCounts", {0x00, 'R', 'o', 'c', 'k', 0, 'P', 'o', 'p'}, "Rock"},
    {"UTF16BigEndianWithoutMark", {0x02, 0x00, 0x41, 0x00, 0x42}, "AB"},
    {"UTF16WithLittleEndianMark", {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00}, "AB"},
    {"UTF16WithBigEndianMark", {0x01, 0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}, "AB"},
    // Without a mark UTF-16 used to be read in the host's order, so this gave
    // U+4100 U+4200 on little-endian machines.
    {"UTF16WithoutMarkIsBigEndian", {0x01, 0x00, 0x41, 0x00, 0x42}, "AB"},
    {"UTF16OddByteIgnored", {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x42}, "A"},
    {"UTF16TerminatorOnlyAtEvenDistance", {0x01, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x41, 0x00, 0x00}, "A\xE4\x84\x80"},
    {"UTF16UnpairedSurrogateReplaced",
     {0x01, 0xFF, 0xFE, 0x00, 0xD8, 0x41, 0x00},
     "\xEF\xBF\xBD"
     "A"},
    {"UTF8", {0x03, 'C', 'a', 'f', 0xC3, 0xA9}, "Caf\xC3\xA9"},
    {"UTF8SignatureSkipped", {0x03, 0xEF, 0xBB, 0xBF, 'A'}, "A"},
    // Bytes that are not UTF-8 used to become the failure text of CString;
    // they are read as ISO-8859-1 now.
    {"InvalidUTF8ReadAsISOLatin1", {0x03, 'C', 'a', 'f', 0xE9}, "Caf\xC3\xA9"},
    {"UnknownEncodingByteIsISOLatin1", {0x07, 'A', 0xE9}, "A\xC3\xA9"},
    {"Empty", {}, ""},
    {"EncodingByteAlone", {0x01}, ""},
    {"MarkAlone", {0x01, 0xFF, 0xFE}, ""},
};

class ID3TextFrameDecoding : public testing::TestWithParam<SDecodeCase> {};

TEST_P(ID3TextFrameDecoding, GivesTheFirstText) {
	const SDecodeCase& c = GetParam();
	EXPECT_EQ(sUTF8(sDecodeID3TextFrame(sData(c.mBody))), c.mExpectedText);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3TextFrameDecoding, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// The frame body is built as the encoding byte of the chosen encoding followed by the encoded
// bytes, so each text must decode back unchanged in all three versions.
TEST(ID3TextEncoding, EncodedTextsDecodeBackInEveryVersion) {
	const char* texts[] = {"", "Plain", "Caf\xC3\xA9", kWide, "\xD0\x9E\xD0\xBF\xD0\xB8\xD1\x81", "\xF0\x9F\x8E\xB5 x"};
	for (UInt32 version : {kID3TagVersion2_2, kID3TagVersion2_3, kID3TagVersion2_4})
		for (const char* text : texts) {
			SCOPED_TRACE(std::string(text) + " in version " + std::to_string(version));
			SID3EncodedString encoded = sEncodeID3String(CString(text), version);
			CData body(sGetID3TextEncodingByte(encoded.mEncoding));
			body.append(encoded.mBytes);
			EXPECT_EQ(sUTF8(sDecodeID3TextFrame(body)), text);
		}
}

TEST(ID3TextEncoding, EncodingBytesAndIndexesMapBothWays) {
	EXPECT_EQ(sGetID3TextEncodingForByte(0), CString::kEncodingISOLatin1);
	EXPECT_EQ(sGetID3TextEncodingForByte(1), CString::kEncodingUTF16);
	EXPECT_EQ(sGetID3TextEncodingForByte(2), CString::kEncodingUTF16BE);
	EXPECT_EQ(sGetID3TextEncodingForByte(3), CString::kEncodingUTF8);
	EXPECT_EQ(sGetID3TextEncodingForByte(4), CString::kEncodingISOLatin1);
	EXPECT_EQ(sGetID3TextEncodingForByte(255), CString::kEncodingISOLatin1);
	// Bytes 0 to 3 map to an encoding and back to the same byte. An encoding without a byte of its
	// own, such as MacRoman, gives 0.
	for (UInt8 byte = 0; byte <= 3; byte++)
		EXPECT_EQ(sGetID3TextEncodingByte(sGetID3TextEncodingForByte(byte)), byte);
	EXPECT_EQ(sGetID3TextEncodingByte(CString::kEncodingMacRoman), 0);
}

TEST(ID3TextEncoding, ReadingATextStepsOverItsTerminatorOnly) {
	// Trace: "ab" ends at the zero byte, leaving the cursor at 3. From 3, ISO-8859-1 reads c, FF,
	// FE and d up to the zero byte at 7, leaving it at 8. The UTF-16 zero unit at 8 gives an empty
	// text and moves to 10.
	CData body = sData({'a', 'b', 0, 'c', 0xFF, 0xFE, 'd', 0, 0, 0, 'e'});
	CByteCursor cursor(body);
	EXPECT_EQ(sUTF8(sReadID3Text(cursor, CString::kEncodingISOLatin1)), "ab");
	EXPECT_EQ(cursor.getPosition(), 3u);
	EXPECT_EQ(sUTF8(sReadID3Text(cursor, CString::kEncodingISOLatin1)), "c\xC3\xBF\xC3\xBE"
	                                                                    "d");
	EXPECT_EQ(cursor.getPosition(), 8u);
	EXPECT_EQ(sUTF8(sReadID3Text(cursor, CString::kEncodingUTF16)), "");
	EXPECT_EQ(cursor.getPosition(), 10u);
	// No terminator in UTF-16: every whole unit, the odd byte left.
	EXPECT_EQ(sUTF8(sReadID3Text(cursor, CString::kEncodingUTF16)), "");
	// The one byte left is no whole UTF-16 unit, so it is neither read nor counted as a failure.
	EXPECT_EQ(cursor.remaining(), 1u);
	EXPECT_FALSE(cursor.hasFailed());
}

} // namespace
} // namespace SID3EncodedStringTests
