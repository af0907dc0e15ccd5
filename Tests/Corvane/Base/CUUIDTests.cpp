// UUID text forms checked against Python's uuid module, parsing rules, the
// null UUID and hashing.
#include "CData.h"
#include "CString.h"
#include "CURL.h"
#include "CUUID.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CUUIDTests {

namespace {

std::string sHex(const CUUID::SBytes& bytes) {
	std::string hex;
	char pair[3];
	for (UInt8 byte : bytes.mBytes) {
		snprintf(pair, sizeof(pair), "%02x", byte);
		hex += pair;
	}
	return hex;
}

// What Python prints for uuid.UUID(bytes=...) of the same bytes.
std::string sPythonText(const CUUID::SBytes& bytes) {
	std::string output;
	int status =
	    sRunTool({"python3", "-c", "import sys, uuid; print(uuid.UUID(bytes=bytes.fromhex(sys.argv[1])))", sHex(bytes)},
	             "", &output);
	EXPECT_EQ(status, 0);
	while (!output.empty() && (output.back() == '\n'))
		output.pop_back();
	return output;
}

} // namespace

TEST(CUUID, TextMatchesPythonAndParsesBack) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to check UUID texts";
	CUUID::SBytes ascending;
	CUUID::SBytes high;
	for (UInt8 i = 0; i < 16; i++) {
		ascending.mBytes[i] = UInt8(i * 17);
		high.mBytes[i] = UInt8(0xF0 | i);
	}
	for (const CUUID& uuid : {CUUID(ascending), CUUID(high), CUUID(), CUUID(), CUUID::mNull}) {
		std::string text = sUTF8(uuid.getString());
		EXPECT_EQ(text, sPythonText(uuid.getBytes()));
		EXPECT_EQ(text.size(), 36u);
		CUUID parsed{CString(text.c_str())};
		EXPECT_TRUE(parsed == uuid) << text;
		EXPECT_EQ(parsed.getHash(), uuid.getHash());
	}
}

TEST(CUUID, RandomUUIDsAreVersion4) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to check UUID versions";
	CUUID uuid;
	std::string output;
	ASSERT_EQ(sRunTool({"python3", "-c",
	                    "import sys, uuid; u = uuid.UUID(sys.argv[1]); print(u.version, u.variant == uuid.RFC_4122)",
	                    sUTF8(uuid.getString())},
	                   "", &output),
	          0);
	EXPECT_EQ(output, "4 True\n");
	EXPECT_FALSE(CUUID() == CUUID());
}

TEST(CUUID, ParsingRules) {
	CUUID lower(CString("0123abcd-ef45-6789-abcd-ef0123456789"));
	CUUID upper(CString("0123ABCD-EF45-6789-ABCD-EF0123456789"));
	EXPECT_TRUE(lower == upper);
	EXPECT_EQ(sUTF8(upper.getString()), "0123abcd-ef45-6789-abcd-ef0123456789");

	// The separators are not examined.
	CUUID plus(CString("0123abcd+ef45+6789+abcd+ef0123456789"));
	EXPECT_TRUE(plus == lower);

	CUUID zero(CString("00000000-0000-0000-0000-000000000000"));
	EXPECT_TRUE(zero == CUUID::mNull);
	EXPECT_EQ(sHex(zero.getBytes()), std::string(32, '0'));

	// A pair stops at its first non-digit, as strtoul does.
	CUUID partial(CString("0g000000-0000-0000-0000-0000000000zz"));
	EXPECT_EQ(partial.getBytes().mBytes[0], 0);
	EXPECT_EQ(partial.getBytes().mBytes[15], 0);
	// The digits before the stop still count.
	CUUID stopped(CString("7g000000-0000-0000-0000-0000000000f_"));
	EXPECT_EQ(stopped.getBytes().mBytes[0], 7);
	EXPECT_EQ(stopped.getBytes().mBytes[15], 0x0F);

	// Any other length gives a new random UUID.
	CUUID unparsed(CString("0123abcdef456789abcdef0123456789"));
	EXPECT_FALSE(unparsed == lower);
	EXPECT_FALSE(unparsed == CUUID(CString("0123abcdef456789abcdef0123456789")));
}

TEST(CUUID, DataAndCopies) {
	CUUID::SBytes bytes;
	for (UInt8 i = 0; i < 16; i++)
		bytes.mBytes[i] = UInt8(200 + i);
	CUUID uuid(bytes);
	CData data = uuid.getData();
	ASSERT_EQ(data.getLength(), 16u);
	CUUID fromData(data);
	EXPECT_TRUE(fromData == uuid);
	EXPECT_EQ(fromData.getHash(), uuid.getHash());
	CUUID copy(uuid);
	EXPECT_TRUE(copy == uuid);
	EXPECT_INTERNAL_CHECK("ASRT", "CUUIDInternals", CUUID(CData(UInt32(15))));
}

TEST(CURL, KeepsItsText) {
	CURL url(CString("https://example.org/a b"));
	CURL copy(url);
	EXPECT_EQ(sUTF8(copy.getString()), "https://example.org/a b");
}
} // namespace CUUIDTests
