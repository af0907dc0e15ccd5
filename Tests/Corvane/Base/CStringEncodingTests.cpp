// Text conversion in every encoding, judged by uconv and iconv.
#include "CData.h"
#include "CString.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CStringEncodingTests {

namespace {

std::string sBytes(const CString& text, CString::Encoding encoding) {
	CData data = text.getData(encoding);
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

CString sDecode(const std::string& bytes, CString::Encoding encoding) {
	return CString(CData(bytes.data(), UInt32(bytes.size())), encoding);
}

std::string sConvert(const std::vector<std::string>& command, const std::string& input) {
	std::string output;
	EXPECT_EQ(sRunTool(command, input, &output), 0) << "running " << command[0];
	return output;
}

} // namespace

TEST(CStringEncoding, MacRomanUpperHalfDecodesAsUconvDoes) {
	ASSERT_TRUE(sHasTool("uconv")) << "uconv (package icu-devtools) is needed";
	std::string bytes;
	for (int c = 0x80; c <= 0xFF; c++)
		bytes.push_back(char(c));
	std::string expected = sConvert({"uconv", "-f", "macintosh", "-t", "UTF-8"}, bytes);
	CString text = sDecode(bytes, CString::kEncodingMacRoman);
	EXPECT_EQ(sUTF8(text), expected);
	EXPECT_EQ(text.getLength(), 128u);
	// And back to the same bytes.
	EXPECT_EQ(sBytes(text, CString::kEncodingMacRoman), bytes);
}

TEST(CStringEncoding, TextsDecodeAndEncodeAsIconvDoes) {
	ASSERT_TRUE(sHasTool("iconv")) << "iconv is needed";
	// Latin letters, accents, a CJK character and one outside the BMP.
	const std::string sample = "Hello, W\xC3\xB6rld \xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8E\xB5";
	const std::string latin1Sample = "caf\xC3\xA9 na\xC3\xAFve \xC3\x85";
	struct SCase {
		const char* mName;
		const char* mIconvName;
		CString::Encoding mEncoding;
		const std::string& mText;
		bool mEncodesBack;
		// How iconv reads our own bytes (the unordered forms carry a mark).
		const char* mReadBackName;
	};
	const SCase kCases[] = {
	    {"Latin-1", "ISO-8859-1", CString::kEncodingISOLatin1, latin1Sample, true, "ISO-8859-1"},
	    {"UTF-8", "UTF-8", CString::kEncodingUTF8, sample, true, "UTF-8"},
	    {"UTF-16BE", "UTF-16BE", CString::kEncodingUTF16BE, sample, true, "UTF-16BE"},
	    {"UTF-16LE", "UTF-16LE", CString::kEncodingUTF16LE, sample, true, "UTF-16LE"},
	    {"UTF-32BE", "UTF-32BE", CString::kEncodingUTF32BE, sample, true, "UTF-32BE"},
	    {"UTF-32LE", "UTF-32LE", CString::kEncodingUTF32LE, sample, true, "UTF-32LE"},
	    // With a byte-order mark, whichever order iconv chooses.
	    {"UTF-16 with mark", "UTF-16", CString::kEncodingUTF16, sample, false, "UTF-16"},
	    {"UTF-32 with mark", "UTF-32", CString::kEncodingUTF32, sample, false, "UTF-32"},
	    // Without a mark the unordered forms take the host's order.
	    {"UTF-16 without mark", "UTF-16LE", CString::kEncodingUnicode, sample, false, "UTF-16"},
	    {"UTF-32 without mark", "UTF-32LE", CString::kEncodingUTF32, sample, false, "UTF-32"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		std::string bytes = sConvert({"iconv", "-f", "UTF-8", "-t", c.mIconvName}, c.mText);
		CString text = sDecode(bytes, c.mEncoding);
		EXPECT_EQ(sUTF8(text), c.mText);
		if (c.mEncodesBack) {
			EXPECT_EQ(sBytes(text, c.mEncoding), bytes);
		}
		// Our external representation reads back in iconv.
		std::string ours = sBytes(text, c.mEncoding);
		EXPECT_EQ(sConvert({"iconv", "-f", c.mReadBackName, "-t", "UTF-8"}, ours), c.mText);
	}
}

TEST(CStringEncoding, UnorderedFormsWriteAByteOrderMark) {
	CString text("ab");
	EXPECT_EQ(sBytes(text, CString::kEncodingUTF16), std::string("\xFF\xFE"
	                                                             "a\0b\0",
	                                                             6));
	EXPECT_EQ(sBytes(text, CString::kEncodingUTF16BE), std::string("\0a\0b", 4));
	EXPECT_EQ(sBytes(text, CString::kEncodingUTF32), std::string("\xFF\xFE\0\0"
	                                                             "a\0\0\0b\0\0\0",
	                                                             12));
}

TEST(CStringEncoding, BytesThatAreNotATextGiveTheFailureText) {
	struct SCase {
		const char* mName;
		std::string mBytes;
		CString::Encoding mEncoding;
	};
	const SCase kCases[] = {
	    {"ASCII above 0x7F", "ab\x80", CString::kEncodingASCII},
	    {"UTF-8 broken sequence", "a\xC3\x28", CString::kEncodingUTF8},
	    {"UTF-8 lone continuation", "\x80", CString::kEncodingUTF8},
	    {"UTF-16 odd length", std::string("a\0b", 3), CString::kEncodingUTF16LE},
	    {"UTF-16 unpaired surrogate", std::string("\x00\xD8\x41\x00", 4), CString::kEncodingUTF16LE},
	    {"UTF-32 beyond Unicode", std::string("\x00\x00\x11\x00", 4), CString::kEncodingUTF32LE},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CString text(c.mBytes.data(), SInt32(c.mBytes.size()), c.mEncoding);
		EXPECT_EQ(sUTF8(text), CString::kUnableToCreateText);
	}
}

TEST(CStringEncoding, DataThatIsNotATextIsReportedAndGivesTheEmptyText) {
	testing::internal::CaptureStdout();
	CString text(CData("\xC3\x28", 2), CString::kEncodingUTF8);
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_EQ(text.getLength(), 0u);
	EXPECT_NE(output.find("creating CFStringRef from external representation"), std::string::npos) << output;
}

TEST(CStringEncoding, UTF8SignatureOfDataIsNotPartOfTheText) {
	// The signature used to stay in the text as U+FEFF.
	CString text = sDecode("\xEF\xBB\xBF"
	                       "ab",
	                       CString::kEncodingUTF8);
	EXPECT_EQ(text.getLength(), 2u);
	EXPECT_EQ(sUTF8(text), "ab");
	EXPECT_EQ(sDecode("\xEF\xBB\xBF", CString::kEncodingUTF8).getLength(), 0u);
	// Only at the start.
	EXPECT_EQ(sDecode("a\xEF\xBB\xBF", CString::kEncodingUTF8).getLength(), 2u);
}

TEST(CStringEncoding, UnrepresentableCharactersTakeTheLossByteOrFail) {
	CString text("a\xE2\x82\xAC"
	             "b"); // a, euro sign, b
	EXPECT_EQ(sBytes(text, CString::kEncodingISOLatin1), std::string());
	CData lossy = text.getData(CString::kEncodingISOLatin1, '?');
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(lossy.getBytes()), lossy.getLength()), "a?b");
	EXPECT_EQ(text.getByteLength(CString::kEncodingASCII, '?'), 3u);
	EXPECT_EQ(text.getByteLength(CString::kEncodingUTF8), 5u);
	EXPECT_EQ(text.getByteLength(CString::kEncodingUTF16, 0, true), 8u);
	// getCString of a text that cannot be represented is empty.
	EXPECT_STREQ(text.getCString(CString::kEncodingASCII), "");
}

TEST(CStringEncoding, ByteLengthsAndNulHandlingOfCharConstructor) {
	EXPECT_EQ(sUTF8(CString("abcdef", 3, CString::kEncodingUTF8)), "abc");
	EXPECT_EQ(sUTF8(CString(std::string("a\0b", 3).data(), 3, CString::kEncodingUTF8)), "a");
	EXPECT_EQ(sUTF8(CString(std::string("a\0b\0", 4).data(), 4, CString::kEncodingUTF16LE)), "ab");
	// Encodings above 10 are UTF-8.
	EXPECT_EQ(sUTF8(CString("\xC3\xA9", -1, CString::Encoding(99))), "\xC3\xA9");
}

TEST(CStringEncoding, UnitAndCharacterConstructors) {
	const UInt16 units[] = {'h', 0xE9, 0xD83C, 0xDFB5};
	CString fromUnits(units, 4, CString::kEncodingUTF16);
	EXPECT_EQ(fromUnits.getLength(), 4u);
	EXPECT_EQ(sUTF8(fromUnits), "h\xC3\xA9\xF0\x9F\x8E\xB5");
	const UInt32 characters[] = {'h', 0xE9, 0x1F3B5};
	EXPECT_EQ(CString(characters, 3, CString::kEncodingUTF32LE), fromUnits);

	UInt16 big[4];
	EXPECT_EQ(fromUnits.get(big, 10, CString::kEncodingUTF16BE), 4u);
	EXPECT_EQ(big[0], 0x6800);
	UInt16 little[2];
	EXPECT_EQ(fromUnits.get(little, 2, CString::kEncodingUTF16LE), 2u);
	EXPECT_EQ(little[1], 0xE9);
}

TEST(CStringEncoding, OrderedUnitsAndCharactersAreReadInTheirByteOrder) {
	// The ordered forms used to be taken in host order, so units that get()
	// wrote big-endian did not read back on a little-endian host.
	CString text("h\xC3\xA9\xF0\x9F\x8E\xB5"); // h, e acute, a character outside the BMP
	for (CString::Encoding encoding : {CString::kEncodingUTF16BE, CString::kEncodingUTF16LE}) {
		SCOPED_TRACE(encoding);
		UInt16 units[4];
		ASSERT_EQ(text.get(units, 4, encoding), 4u);
		EXPECT_EQ(sUTF8(CString(units, 4, encoding)), sUTF8(text));
	}
	const UInt8 bigEndianUnits[] = {0x00, 'h', 0x00, 0xE9};
	UInt16 units[2];
	std::memcpy(units, bigEndianUnits, sizeof(units));
	EXPECT_EQ(sUTF8(CString(units, 2, CString::kEncodingUTF16BE)), "h\xC3\xA9");
	const UInt8 characterBytes[] = {0x00, 0x01, 0xF3, 0xB5, 0xB5, 0xF3, 0x01, 0x00};
	UInt32 characters[2];
	std::memcpy(characters, characterBytes, sizeof(characters));
	EXPECT_EQ(sUTF8(CString(characters, 1, CString::kEncodingUTF32BE)), "\xF0\x9F\x8E\xB5");
	EXPECT_EQ(sUTF8(CString(characters + 1, 1, CString::kEncodingUTF32LE)), "\xF0\x9F\x8E\xB5");
}

TEST(CStringEncoding, CopyIntoByteBufferNeverCutsACharacter) {
	CString text("abc\xC3\xA9"); // abc and an accented letter: 5 bytes in UTF-8
	char buffer[16];
	EXPECT_EQ(text.get(buffer, 4, false), 3u);
	EXPECT_EQ(std::string(buffer, 3), "abc");
	EXPECT_EQ(text.get(buffer, 5, true), 4u);
	EXPECT_STREQ(buffer, "abc");
	EXPECT_EQ(text.get(buffer, 6, true), 6u);
	EXPECT_STREQ(buffer, "abc\xC3\xA9");
	// A one-byte buffer with the NUL holds only the NUL.
	buffer[0] = 'x';
	EXPECT_EQ(text.get(buffer, 1, true), 1u);
	EXPECT_EQ(buffer[0], 0);
	// A character outside the BMP is never split into one surrogate.
	CString note("a\xF0\x9F\x8E\xB5");
	EXPECT_EQ(note.get(buffer, 4, false), 1u);
}
} // namespace CStringEncodingTests
