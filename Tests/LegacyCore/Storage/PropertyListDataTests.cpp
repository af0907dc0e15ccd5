// Property list data read into a CDictionaryX, judged against Python's
// plistlib as the writer.
#include "CDictionaryX.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PropertyListDataTests {

namespace {

// Writes one dictionary with plistlib in the format and prints it as Base64.
CData sWriteWithPlistlib(const char* format) {
	// plistlib.dumps returns bytes, which sys.stdout.write does not take, so the output is
	// Base64-encoded and decoded to str. The format name is spliced in as a plistlib attribute, so
	// "FMT_XML" gives plistlib.FMT_XML. sort_keys=False keeps the keys in the order written here.
	const std::string script = std::string(R"(
import base64, datetime, plistlib, sys
value = {
    "text": "plain",
    "unicode": "Gr\u00fc\u00dfe \u266b \U0001F3B5",
    "empty": "",
    "int": 42,
    "negative": -7,
    "big": 9223372036854775807,
    "real": 2.5,
    "yes": True,
    "no": False,
    "bytes": b"\x00\x01\xfe\xff",
    "when": datetime.datetime(2020, 1, 2, 3, 4, 5),
    "strings": ["B", "a", "c"],
    "dictionaries": [{"name": "x"}, {"name": "y", "n": 1}],
    "nested": {"inner": {"deep": 1.25}},
    "emptyList": [],
}
sys.stdout.write(base64.b64encode(plistlib.dumps(value, fmt=plistlib.)") +
	                           format + ", sort_keys=False)).decode())\n";
	std::string output;
	int status = sRunTool({"python3", "-c", script}, "", &output);
	// A failing status only records a failure; when nothing was printed, the callers' ASSERT_GT on
	// the data length stops the test.
	EXPECT_EQ(status, 0) << "python3 with plistlib is needed";
	return CData(CString(output.c_str()));
}

// Checks every key the script writes, so the XML and binary forms must read back the same values.
void sExpectValues(const CDictionaryX& dictionary) {
	// Fifteen is the number of top-level keys in the script, so an extra or dropped key fails
	// here.
	EXPECT_EQ(dictionary.getCount(), 15u);
	EXPECT_EQ(dictionary.getString(CString("text")), CString("plain"));
	EXPECT_EQ(dictionary.getString(CString("unicode")), CString("Gr\xC3\xBC\xC3\x9F"
	                                                            "e \xE2\x99\xAB \xF0\x9F\x8E\xB5"));
	EXPECT_EQ(dictionary.getValueType(CString("empty")), CDictionaryX::kValueTypeString);
	// The default "d" is passed so that an empty stored string is told apart from a missing key.
	EXPECT_EQ(dictionary.getString(CString("empty"), CString("d")), CString());
	EXPECT_EQ(dictionary.getSInt32(CString("int")), 42);
	EXPECT_EQ(dictionary.getSInt64(CString("negative")), -7);
	// Reading -7 as an 8-bit unsigned value keeps its low eight bits: 256 - 7 = 249.
	EXPECT_EQ(dictionary.getUInt8(CString("negative")), 249);
	// The largest SInt64; a reader that narrowed to 32 bits or went through a double could not
	// return it exactly.
	EXPECT_EQ(dictionary.getSInt64(CString("big")), 9223372036854775807);
	EXPECT_EQ(dictionary.getFloat64(CString("real")), 2.5);
	EXPECT_TRUE(dictionary.getBool(CString("yes")));
	// The default true means a false result came from the stored value and not from a failed
	// lookup.
	EXPECT_FALSE(dictionary.getBool(CString("no"), true));
	EXPECT_EQ(dictionary.getData(CString("bytes")), CData("\x00\x01\xfe\xff", 4));
	// The datetime is expected to come back as a string-typed value, not as a type of its own.
	EXPECT_EQ(dictionary.getValueType(CString("when")), CDictionaryX::kValueTypeString);

	CArrayX strings = dictionary.getArray(CString("strings"));
	ASSERT_EQ(strings.getElementType(), CArrayX::kElementTypeString);
	ASSERT_EQ(strings.getCount(), 3u);
	// The array is written as B, a, c. Index 0 being "B" rules out a case-insensitive reordering,
	// which would put "a" first.
	EXPECT_EQ(strings.getStringAtIndex(0), CString("B"));
	EXPECT_EQ(strings.getStringAtIndex(2), CString("c"));

	CArrayX dictionaries = dictionary.getArray(CString("dictionaries"));
	ASSERT_EQ(dictionaries.getElementType(), CArrayX::kElementTypeDictionary);
	// Only the second dictionary has "n", so index 1 also shows the elements kept their order.
	EXPECT_EQ(dictionaries.getDictionaryAtIndex(1).getSInt32(CString("n")), 1);

	EXPECT_EQ(dictionary.getDictionary(CString("nested")).getDictionary(CString("inner")).getFloat64(CString("deep")),
	          1.25);
	CArrayX empty = dictionary.getArray(CString("emptyList"));
	EXPECT_EQ(empty.getCount(), 0u);
	// With no elements there is nothing to take a type from, so the element type stays none.
	EXPECT_EQ(empty.getElementType(), CArrayX::kElementTypeNone);

	// Parsed containers are mutable: changes work at every level.
	CDictionaryX copy(dictionary);
	// Setting a value on the copy shows the parsed store accepts changes after reading.
	copy.set(CString("text"), "changed");
	EXPECT_EQ(copy.getString(CString("text")), CString("changed"));
}

} // namespace

// The catcher exists before the parse, so any error report made while reading is counted against
// the expected zero.
TEST(PropertyListData, XMLFromPlistlib) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	CCheckCatcher catcher;
	CData data = sWriteWithPlistlib("FMT_XML");
	ASSERT_GT(data.getLength(), 0u);
	CDictionaryX dictionary(data);
	sExpectValues(dictionary);
	EXPECT_EQ(catcher.getErrorCount(), 0);
}

TEST(PropertyListData, BinaryFromPlistlib) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	CCheckCatcher catcher;
	CData data = sWriteWithPlistlib("FMT_BINARY");
	// The binary form must be longer than its 8-byte header, which is checked next so a wrong
	// format fails before parsing.
	ASSERT_GT(data.getLength(), 8u);
	ASSERT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), 8), "bplist00");
	CDictionaryX dictionary(data);
	sExpectValues(dictionary);
	EXPECT_EQ(catcher.getErrorCount(), 0);
}

// The inputs are: empty, not a property list, a truncated binary header, unterminated XML, and a
// valid list whose top level is an array. Each must give exactly one error report, no internal
// check, and a dictionary that still takes values.
TEST(PropertyListData, UnreadableDataGivesAnEmptyDictionaryAndOneReport) {
	const char* const inputs[] = {
	    "",
	    "not a property list",
	    "bplist00\x01\x02",
	    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>",
	    // A top level that is not a dictionary.
	    "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
	};
	for (const char* input : inputs) {
		SCOPED_TRACE(input);
		CCheckCatcher catcher;
		// The length comes from std::string, which stops at the first zero byte; none of these
		// inputs holds one.
		CDictionaryX dictionary(CData(input, UInt32(std::string(input).size())));
		EXPECT_EQ(dictionary.getCount(), 0u);
		EXPECT_EQ(catcher.getErrorCount(), 1);
		// Zero checks means the failure went through the error report alone and never raised
		// SIGABRT.
		EXPECT_EQ(catcher.getCheckCount(), 0);
		// Setting after the failed parse shows the empty result is a working, writable dictionary.
		dictionary.set(CString("after"), SInt32(1));
		EXPECT_EQ(dictionary.getSInt32(CString("after")), 1);
	}
}

// The three documents declare an internal entity, an external entity naming the file written here,
// or an external DTD naming it. The value for "k" may hold neither the entity text nor the file's
// contents, and no internal check may fire.
TEST(PropertyListData, XMLEntitiesAndExternalReferencesAreNotExpanded) {
	const std::string secretPath = sTestTemporaryFolder() + "/secret.txt";
	sWriteFile(secretPath, "SECRET-CONTENTS");
	const std::string inputs[] = {
	    "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x \"EXPANDED\">]>\n"
	    "<plist version=\"1.0\"><dict><key>k</key><string>&x;</string></dict></plist>",
	    "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" + secretPath +
	        "\">]>\n<plist version=\"1.0\"><dict><key>k</key><string>&x;</string></dict></plist>",
	    "<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"file://" + secretPath +
	        "\">\n<plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>",
	};
	for (const std::string& input : inputs) {
		SCOPED_TRACE(input);
		CCheckCatcher catcher;
		CDictionaryX dictionary(CData(input.data(), UInt32(input.size())));
		CString value = dictionary.getString(CString("k"));
		EXPECT_FALSE(value.contains(CString("EXPANDED")));
		EXPECT_FALSE(value.contains(CString("SECRET")));
		EXPECT_EQ(catcher.getCheckCount(), 0);
	}
	// Predefined entities and character references are plain XML.
	const std::string plain = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>"
	                          "<string>a &amp; b &#x263A;</string></dict></plist>";
	CDictionaryX dictionary(CData(plain.data(), UInt32(plain.size())));
	// The predefined entity becomes "&" and the character reference becomes its UTF-8 bytes, so
	// ordinary XML decoding still runs.
	EXPECT_EQ(dictionary.getString(CString("k")), CString("a & b \xE2\x98\xBA"));
}
} // namespace PropertyListDataTests
