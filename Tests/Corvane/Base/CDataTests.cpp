// Byte data: copy on write, borrowed bytes, replacing, and Base64 judged by
// the base64 tool.
#include "CData.h"
#include "CString.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CDataTests {

namespace {

// Copies the data's bytes into a std::string, with the length taken from getLength() so that zero
// bytes inside the data are kept; the tests compare this string with plain literals.
std::string sString(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// Builds a CData from a string's bytes, with the size narrowed to UInt32; it is the inverse of
// sString.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

} // namespace

TEST(CData, CopiesShareUntilOneChanges) {
	CData original = sData("abc");
	CData copy(original);
	// Equal pointers show that the copy shares the original's storage instead of duplicating it.
	EXPECT_EQ(copy.getBytes(), original.getBytes());
	// Appending to the copy has to detach it first, which is why the original still reads "abc"
	// and the two pointers then differ.
	copy.appendBytes("d", 1);
	EXPECT_EQ(sString(original), "abc");
	EXPECT_EQ(sString(copy), "abcd");
	EXPECT_NE(copy.getBytes(), original.getBytes());
	CData assigned;
	assigned = original;
	// Self-assignment must keep the contents and must not release the storage it is about to read.
	assigned = assigned;
	EXPECT_EQ(sString(assigned), "abc");
}

TEST(CData, BorrowedBytesAreNeverWritten) {
	char buffer[] = "xyz";
	// With false as the third argument, the data points at the caller's buffer, as the next line
	// checks.
	CData borrowed(buffer, 3, false);
	EXPECT_EQ(static_cast<const void*>(borrowed.getBytes()), static_cast<const void*>(buffer));
	// Asking for writable bytes gives the borrowed data a private copy, so the write lands there
	// and the buffer keeps "xyz".
	borrowed.getMutableBytes()[0] = 'X';
	EXPECT_STREQ(buffer, "xyz");
	EXPECT_EQ(sString(borrowed), "Xyz");
	EXPECT_EQ(sString(CData::mZeroByte), std::string(1, '\0'));
}

TEST(CData, ConstructionAndComparison) {
	EXPECT_EQ(CData(UInt32(4)), sData(std::string(4, '\0')));
	// Zero length means no storage at all, so getBytes() is null rather than an empty buffer.
	EXPECT_EQ(CData(UInt32(0)).getBytes(), nullptr);
	// A null source with a length gives that many zero bytes instead of reading from the pointer.
	EXPECT_EQ(CData(nullptr, 3), sData(std::string(3, '\0')));
	EXPECT_EQ(sString(CData(UInt8(0x41))), "A");
	// Zero bytes whose memory may be refused: on success they are the
	// data's own, filled in place without a copy.
	CData zeroed = sData("left over");
	// A result of 0 means success: the nine bytes of "left over" are replaced by four zero bytes.
	ASSERT_EQ(CData::makeZeroed(4, zeroed), 0u);
	EXPECT_EQ(zeroed, sData(std::string(4, '\0')));
	const UInt8* bytes = zeroed.getBytes();
	EXPECT_EQ(zeroed.getMutableBytes(), bytes);
	ASSERT_EQ(CData::makeZeroed(0, zeroed), 0u);
	EXPECT_EQ(zeroed.getLength(), 0u);
	EXPECT_TRUE(CData() == CData::mEmpty);
	// Equality also compares the length, so "a" differs from "ab" even though it is a prefix of
	// it.
	EXPECT_FALSE(sData("a") == sData("ab"));
	EXPECT_EQ(sString(sData("ab") + sData("cd")), "abcd");
	CData appended = sData("ab");
	// Appending data to itself must read the source as it was before it grew: "ab" becomes "abab".
	appended.append(appended);
	EXPECT_EQ(sString(appended), "abab");
	CData grown = sData("ab");
	// The pointer returned by increaseLength is the start of the whole buffer: growing "ab" by 2
	// gives length 4, and index 3 is the last new byte.
	grown.increaseLength(2)[3] = 'z';
	EXPECT_EQ(grown.getLength(), 4u);
	EXPECT_EQ(grown.getBytes()[3], 'z');
	grown.setLength(1);
	EXPECT_EQ(sString(grown), "a");
	char out[4] = {};
	// Start 1 and count 3 take "ell" from "hello"; the fourth zero in out stays as the terminator.
	sData("hello").copyBytes(out, 1, TOptional<UInt32>(3));
	EXPECT_STREQ(out, "ell");
}

// Each case replaces mCount bytes at mStart with the replacement; for example "shrinks" turns the
// two bytes "ab" at 0 into "Z", giving "Zc".
TEST(CData, ReplaceBytes) {
	struct SCase {
		const char* mName;
		UInt32 mStart, mCount;
		const char* mReplacement;
		const char* mExpected;
	};
	const SCase kCases[] = {
	    {"same length", 1, 1, "X", "aXc"}, {"grows", 1, 1, "XY", "aXYc"}, {"shrinks", 0, 2, "Z", "Zc"},
	    {"insert", 3, 0, "de", "abcde"},   {"delete", 0, 3, "", ""},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CData data = sData("abc");
		// untouched shares storage with data, so replaceBytes must detach before it writes.
		CData untouched(data);
		data.replaceBytes(c.mStart, c.mCount, c.mReplacement, UInt32(std::strlen(c.mReplacement)));
		EXPECT_EQ(sString(data), c.mExpected);
		EXPECT_EQ(sString(untouched), "abc");
	}
}

// Each bad call has to raise exactly one signal, print its code and function, and change neither
// the data nor out.
TEST(CData, FailedChecksReportAndLeaveTheDataUnchanged) {
	struct SCase {
		const char* mName;
		const char* mCode;
		const char* mFunction;
		std::function<void(CData&, char*)> mCall;
	};
	// "nil!" marks a null pointer and "ASRT" a range past the end: start 2 with count 2 on three
	// bytes would reach a fourth byte.
	const SCase kCases[] = {
	    {"append null bytes", "nil!", "appendBytes", [](CData& d, char*) { d.appendBytes(nullptr, 2); }},
	    {"replace with null bytes", "nil!", "replaceBytes", [](CData& d, char*) { d.replaceBytes(0, 1, nullptr, 1); }},
	    {"replace beyond the end", "ASRT", "replaceBytes", [](CData& d, char*) { d.replaceBytes(2, 2, "XY", 2); }},
	    {"copy to null", "nil!", "copyBytes", [](CData& d, char*) { d.copyBytes(nullptr); }},
	    {"copy beyond the end", "ASRT", "copyBytes",
	     [](CData& d, char* out) { d.copyBytes(out, 2, TOptional<UInt32>(2)); }},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		CData data = sData("abc");
		char out[4] = {};
		int signalCount = 0;
		std::string output = sRunPastInternalCheck([&] { c.mCall(data, out); }, &signalCount);
		EXPECT_EQ(signalCount, 1);
		EXPECT_NE(output.find(std::string("Error: '") + c.mCode + "'\", in " + c.mFunction + "()"), std::string::npos)
		    << output;
		EXPECT_EQ(sString(data), "abc");
		// out stays empty, so a failed copy writes nothing at all.
		EXPECT_STREQ(out, "");
	}
}

TEST(CData, Base64MatchesTheBase64Tool) {
	ASSERT_TRUE(sHasTool("base64")) << "base64 (coreutils) is needed";
	// The lengths sit around whole lines: 54 bytes encode to exactly 72 characters (54 / 3 * 4),
	// so 53 to 56 and 107 to 109 cross the end of one and of two lines under -w72.
	for (UInt32 length : {0u, 1u, 2u, 3u, 4u, 53u, 54u, 55u, 56u, 107u, 108u, 109u, 200u, 1000u}) {
		SCOPED_TRACE(testing::Message() << length << " bytes");
		std::string bytes;
		for (UInt32 i = 0; i < length; i++)
			bytes.push_back(char((i * 37 + 11) & 0xFF));
		CData data = sData(bytes);
		for (bool lineBreaks : {false, true}) {
			std::string expected;
			// -w0 asks the tool for no line breaks and -w72 for a break every 72 characters,
			// matching getBase64String(false) and getBase64String(true).
			ASSERT_EQ(sRunTool({"base64", lineBreaks ? "-w72" : "-w0"}, bytes, &expected), 0);
			CString encoded = data.getBase64String(lineBreaks);
			EXPECT_EQ(sUTF8(encoded), expected);
			// Both the tool's text and ours decode back to the bytes.
			EXPECT_EQ(sString(CData(CString(expected.c_str()))), bytes);
			EXPECT_EQ(sString(CData(encoded)), bytes);
		}
	}
}

TEST(CData, Base64Decoding) {
	struct SCase {
		const char* mName;
		const char* mText;
		std::string mExpected;
	};
	// '-' and '+' both stand for 62 and '_' and '/' for 63, so the bits 111110 111111 111110
	// 111111 regroup into the bytes fb ff bf; in "YWJjZ" the fifth character gives only 6 bits,
	// too few for a byte, so it is dropped.
	const SCase kCases[] = {
	    {"full group", "YWJj", "abc"},
	    {"one byte padded", "YQ==", "a"},
	    {"two bytes padded", "YWI=", "ab"},
	    {"two bytes unpadded", "YWI", "ab"},
	    {"one byte unpadded", "YQ", "a"},
	    {"url-safe alphabet", "-_-_", "\xfb\xff\xbf"},
	    {"standard alphabet", "+/+/", "\xfb\xff\xbf"},
	    {"line breaks are skipped", "YW\nJj\r\nZA==\n", "abcd"},
	    {"spaces are skipped", " Y W J j ", "abc"},
	    {"lone trailing character ignored", "YWJjZ", "abc"},
	    {"empty", "", ""},
	    {"only padding", "==", ""},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(sString(CData(CString(c.mText))), c.mExpected);
	}
	EXPECT_EQ(sUTF8(sData("abc").getBase64String()), "YWJj");
	// Encoding pads the text to a multiple of four characters: one byte gives two characters plus
	// "==".
	EXPECT_EQ(sUTF8(sData("a").getBase64String()), "YQ==");
	EXPECT_EQ(sUTF8(sData("ab").getBase64String()), "YWI=");
	EXPECT_EQ(sUTF8(CData().getBase64String()), "");
}
} // namespace CDataTests
