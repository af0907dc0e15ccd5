// XML property lists converted through CXMLNode, judged by Python's plistlib
// and by the platform's own property list reader.
#include "CXMLNode.h"
#include "CXMLPropertyList.h"
#include "PropertyList.h"
#include "SLogRecorder.h"
#include "TestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <ostream>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CXMLPropertyListTests {

namespace {

CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

std::string sPlist(const std::string& body) {
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
	       "</dict>\n</plist>\n";
}

// The dictionary written as an XML property list by the platform writer.
std::string sXML(const CDictionaryX& dictionary) {
	std::string bytes;
	std::string error;
	EXPECT_NE(dictionary.getCFDictionaryRef(), nullptr);
	// EXPECT_NE does not stop the function, so this early return keeps a missing platform
	// dictionary from being dereferenced below; callers then search an empty string and find
	// nothing.
	if (dictionary.getCFDictionaryRef() == nullptr)
		return bytes;
	// The dictionary is written in the XML format. On failure the writer's message is attached to
	// the test output, and whatever bytes were written are still returned.
	EXPECT_TRUE(Platform::writePropertyList(*dictionary.getCFDictionaryRef(), Platform::PropertyListFormat::kXML, bytes,
	                                        &error))
	    << error;
	return bytes;
}

struct SPlistCase {
	const char* mName;
	// A Python expression of a dictionary of the kinds the conversion keeps.
	const char* mPython;
};

// Test output names the case rather than dumping its bytes.
void PrintTo(const SPlistCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

const SPlistCase kPlistCases[] = {
    {"Scalars", "{'name': 'Orvalis', 'count': 5, 'negative': -3, 'large': 2**63 - 1, 'yes': True, 'no': False}"},
    {"Nested", "{'outer': {'inner': {'deepest': 'x', 'n': 0}}, 'empty': {}}"},
    {"Arrays", "{'words': ['a', 'b', 'c'], 'numbers': [1, 2, 3], 'dicts': [{'a': '1'}, {'b': 2}], "
               "'arrays': [[1, 2], [3]], 'none': []}"},
    {"Texts", "{'unicode': 'caf\\u00e9 \\u2603 \\U0001F600', 'markup': 'a < b & c > \"d\"', "
              "'spaces': '  padded  ', 'lines': 'one\\ntwo'}"},
};

// An empty fixture that exists only so the test below can run once per SPlistCase.
class CXMLPropertyListPython : public testing::TestWithParam<SPlistCase> {};

TEST_P(CXMLPropertyListPython, ConvertsToWhatPlistlibWrote) {
	// Without python3 the assertion stops the test instead of comparing against nothing.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	const SPlistCase& testCase = GetParam();
	std::string xml;
	// sort_keys=False keeps the keys in the order of the Python literal. plistlib's bytes are
	// captured from stdout, and a nonzero exit fails the test here.
	ASSERT_EQ(sRunTool({"python3", "-c",
	                    std::string("import plistlib, sys; sys.stdout.buffer.write(plistlib.dumps(") +
	                        testCase.mPython + ", fmt=plistlib.FMT_XML, sort_keys=False))"},
	                   "", &xml),
	          0);

	CDictionaryX converted = sDictionaryFromXMLPropertyList(sData(xml));
	EXPECT_GT(converted.getCount(), 0u);
	// The platform reader reads the same values (CDictionaryX's own equality
	// compares arrays by identity).
	CDictionaryX platformRead(sData(xml));
	// The converted dictionary is compared, through the platform's value equality, with the
	// platform reader's result for the same XML.
	EXPECT_TRUE(Platform::areValuesEqual(converted.getCFDictionaryRef(), platformRead.getCFDictionaryRef()));

	// plistlib judges what we converted, written back by the platform writer.
	std::string output;
	// The converted dictionary is written back by the platform writer and fed to Python on stdin.
	// Python compares it with the original literal and exits 0 only if they are equal; it prints
	// the repr first so a failure shows what was read.
	int status = sRunTool({"python3", "-c",
	                       std::string("import plistlib, sys; d = plistlib.loads(sys.stdin.buffer.read()); "
	                                   "print(repr(d)); sys.exit(0 if d == ") +
	                           testCase.mPython + " else 1)"},
	                      sXML(converted), &output);
	EXPECT_EQ(status, 0) << output;
}

// Cases are named after mName, for example
// Cases/CXMLPropertyListPython.ConvertsToWhatPlistlibWrote/Scalars. This only works because every
// mName is made of letters.
INSTANTIATE_TEST_SUITE_P(Cases, CXMLPropertyListPython, testing::ValuesIn(kPlistCases),
                         [](const testing::TestParamInfo<SPlistCase>& info) { return std::string(info.param.mName); });

TEST(CXMLPropertyList, EmptyStringsAreLeftOut) {
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(
	    sData(sPlist("<key>text</key><string>value</string>\n<key>number</key><integer>5</integer>\n"
	                 "<key>flag</key><true/>\n<key>empty</key><string></string>\n")));
	// There are four entries in the body. The empty string is dropped, which leaves three.
	EXPECT_EQ(dictionary.getCount(), 3u);
	EXPECT_EQ(dictionary.getString(CString("text")), CString("value"));
	EXPECT_EQ(dictionary.getUInt64(CString("number")), 5u);
	EXPECT_TRUE(dictionary.getBool(CString("flag")));
	EXPECT_FALSE(dictionary.containsKey(CString("empty")));
}

TEST(CXMLPropertyList, UnknownKindsAreLoggedAndLeftOut) {
	SLogRecorder log;
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(
	    sData(sPlist("<key>real</key><real>1.5</real>\n<key>data</key><data>AAE=</data>\n"
	                 "<key>flags</key><array><true/><false/><true/></array>\n<key>kept</key><string>k</string>\n")));
	// Of the six keys, real and data are dropped. flags is kept even though it ends up empty, and
	// kept remains, so the count is 2.
	EXPECT_EQ(dictionary.getCount(), 2u);
	EXPECT_FALSE(dictionary.containsKey(CString("real")));
	EXPECT_TRUE(dictionary.containsKey(CString("kept")));
	EXPECT_EQ(dictionary.getArray(CString("flags")).getCount(), 0u);
	// The messages are matched as substrings of each entry. Each dropped value logs one line: the
	// array holds true twice and false once.
	EXPECT_EQ(log.count("converting dict node to dict: unknown value type: real"), 1) << log.getAll();
	EXPECT_EQ(log.count("converting dict node to dict: unknown value type: data"), 1) << log.getAll();
	EXPECT_EQ(log.count("converting array node to array: nknown value type: true"), 2) << log.getAll();
	EXPECT_EQ(log.count("converting array node to array: nknown value type: false"), 1) << log.getAll();
}

TEST(CXMLPropertyList, DamagedListsGiveWarningsNotChecks) {
	// A mixed array and empty integer or date elements used to reach the
	// internal checks of the array and of getChildAtIndex.
	SLogRecorder log;
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(
	    sData(sPlist("<key>mixed</key><array><string>a</string><integer>1</integer><string>b</string></array>\n"
	                 "<key>number</key><integer/>\n<key>when</key><date></date>\n"
	                 "<key>list</key><array><integer/></array>\n<key/><string>no key</string>\n<key>odd</key>")));
	CArrayX mixed = dictionary.getArray(CString("mixed"));
	// The array keeps the strings and drops the integer, so "b" moves from index 2 to index 1.
	ASSERT_EQ(mixed.getCount(), 2u);
	EXPECT_EQ(mixed.getStringAtIndex(1), CString("b"));
	EXPECT_FALSE(dictionary.containsKey(CString("number")));
	EXPECT_FALSE(dictionary.containsKey(CString("when")));
	// The empty integer inside the array logs too. Together with the one in the dictionary, that
	// makes at least two "empty value: integer" lines.
	EXPECT_EQ(dictionary.getArray(CString("list")).getCount(), 0u);
	// <key/> gives the empty key. The final "odd" key has no value after it and is left out.
	EXPECT_EQ(dictionary.getString(CString("")), CString("no key"));
	EXPECT_FALSE(dictionary.containsKey(CString("odd")));
	EXPECT_GE(log.count("value of another kind"), 1) << log.getAll();
	EXPECT_GE(log.count("empty value: integer"), 2) << log.getAll();
}

TEST(CXMLPropertyList, DataThatIsNoPropertyListGivesAnEmptyDictionary) {
	// Each input either fails to parse or parses without a plist element holding a dict. Exactly
	// one of the two messages is expected for each.
	static const char* const kCases[] = {"",
	                                     "<plist><dict><key>a</key>",
	                                     "<other><dict><key>a</key><string>x</string></dict></other>",
	                                     "<plist><array/></plist>",
	                                     "not xml at all",
	                                     "<plist version=\"1.0\"><dict>\x01</dict></plist>"};
	for (const char* text : kCases) {
		SCOPED_TRACE(text);
		// The recorder is made inside the loop, so it sees only the entries from this case.
		SLogRecorder log;
		CDictionaryX dictionary = sDictionaryFromXMLPropertyList(sData(text));
		EXPECT_EQ(dictionary.getCount(), 0u);
		EXPECT_EQ(log.count("XML data does not parse") + log.count("no plist element holding a dict"), 1)
		    << log.getAll();
	}
}

TEST(CXMLPropertyList, ExternalEntityDoesNotBringAFileIntoAnyValue) {
	std::string secretPath = sTestTemporaryFolder() + "/secret.txt";
	sWriteFile(secretPath, "TOP-SECRET-CONTENT");
	// The entity's text never appears in any value. A string holding only the entity becomes empty
	// and is left out, like any empty string.
	std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY secret SYSTEM \"file://" + secretPath +
	                  "\">]>\n<plist version=\"1.0\"><dict>\n<key>value</key><string>&secret;</string>\n"
	                  "<key>mixed</key><string>before &secret; after</string>\n"
	                  "<key>list</key><array><string>&secret;</string><string>plain</string></array>\n"
	                  "</dict></plist>\n";
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(sData(xml));
	EXPECT_FALSE(dictionary.containsKey(CString("value")));
	// The entity adds nothing, so the spaces on both sides of it remain: two spaces.
	EXPECT_EQ(dictionary.getString(CString("mixed")), CString("before  after"));
	CArrayX list = dictionary.getArray(CString("list"));
	ASSERT_EQ(list.getCount(), 1u);
	// The array drops the entity-only string, so "plain" moves to index 0.
	EXPECT_EQ(list.getStringAtIndex(0), CString("plain"));
	// The check also covers the written-out form, not just the values read back.
	EXPECT_EQ(sXML(dictionary).find("TOP-SECRET"), std::string::npos);
}

struct SEscapeCase {
	const char* mText;
	const char* mEscaped;
};

// Reserved characters such as % # ? & / : = stay as they are. The two UTF-8 bytes of é are escaped
// one at a time as %C3%A9.
const SEscapeCase kEscapeCases[] = {
    {"plain", "plain"},
    {"a b", "a%20b"},
    {"user@host;x", "user%40host%3Bx"},
    {"caf\xC3\xA9", "caf%C3%A9"},
    {"<\"{|}\\^`>", "%3C%22%7B%7C%7D%5C%5E%60%3E"},
    {"100%#frag?a=b&c/d:e", "100%#frag?a=b&c/d:e"},
    {"", ""},
};

// A dictionary of 8000 entries took 8 s, and twice as many 4 to 5 times as
// long: every entry's key and value were counted and walked to from the first
// child. (The replay of the fuzz inputs fails an input that runs 10 s.)
TEST(CXMLPropertyList, LargeDictionariesAreReadInOnePass) {
	// The regression input is found under the directory named by ORVALIS_SOURCE_DIR.
	std::string bytes = sReadFile(std::string(std::getenv("ORVALIS_SOURCE_DIR")) +
	                              "/Fuzz/Regressions/XMLPropertyList/xml-dict-8000-entries.plist");
	// The exact size confirms that the file was found and read whole before the timing-sensitive
	// read.
	ASSERT_EQ(bytes.size(), 182953u) << "regression input not found";
	CDictionaryX dictionary = sDictionaryFromXMLPropertyList(CData(bytes.data(), UInt32(bytes.size())));
	EXPECT_EQ(dictionary.getCount(), 8000u);
	EXPECT_TRUE(dictionary.getBool(CString("k0")));
	// The keys run from k0 to k7999. Checking both ends shows that the pass reached the last
	// entry.
	EXPECT_TRUE(dictionary.getBool(CString("k7999")));
}

TEST(CXMLPropertyList, PercentEscapesRoundTrip) {
	for (const SEscapeCase& testCase : kEscapeCases) {
		SCOPED_TRACE(testCase.mText);
		CString escaped = sPercentEscape(CString(testCase.mText));
		EXPECT_STREQ(escaped.getCString().getChars(), testCase.mEscaped);
		// A text with a % in it is left as is by escaping, so unescaping it again would read that
		// % as the start of an escape. Such texts skip the round trip.
		if (std::string(testCase.mText).find('%') == std::string::npos) {
			EXPECT_TRUE(sPercentUnescape(escaped) == CString(testCase.mText));
		}
	}
	// Unescaping also decodes characters that sPercentEscape leaves alone, like / here.
	EXPECT_TRUE(sPercentUnescape(CString("a%3Bb%40c%2F")) == CString("a;b@c/"));
	// Escapes that make no UTF-8 leave the text as it was.
	EXPECT_TRUE(sPercentUnescape(CString("bad%FFbyte")) == CString("bad%FFbyte"));
	// "%4" lacks its second hex digit, so the text is kept unchanged.
	EXPECT_TRUE(sPercentUnescape(CString("cut%4")) == CString("cut%4"));
	// The bytes "%00" would decode to NUL, and this text too is kept as escaped.
	EXPECT_TRUE(sPercentUnescape(CString("nul%00")) == CString("nul%00"));
}

} // namespace
} // namespace CXMLPropertyListTests
