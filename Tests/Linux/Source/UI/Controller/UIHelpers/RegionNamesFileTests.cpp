// Region names files: lines (whatever their line ends, blank lines left out)
// split at tabs into fields, and the names at a field position.
#include "CFileX.h"
#include "CURLX.h"
#include "OptionWindowTestSupport.h"
#include "RegionNamesFile.h"

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace RegionNamesFileTests {

namespace {

// One case of the parameterized test: mName becomes the test's name, mBytes the file's contents,
// mFieldPosition the tab-separated field asked for (0 is the first, -1 none), mLineCount the
// non-blank lines expected, and mNames the expected names in line order.
struct SRegionNamesCase {
	const char* mName;
	std::string mBytes;
	SInt32 mFieldPosition;
	UInt32 mLineCount;
	std::vector<std::string> mNames;
};

// Builds "Name 1\n" through "Name 30\n". It pairs with sThirtyNames, which lists the same names
// without line ends, so the two loops must keep the same bounds.
std::string sThirtyLines() {
	std::string bytes;
	for (int i = 1; i <= 30; i++)
		bytes += "Name " + std::to_string(i) + "\n";
	return bytes;
}

std::vector<std::string> sThirtyNames() {
	std::vector<std::string> names;
	for (int i = 1; i <= 30; i++)
		names.push_back("Name " + std::to_string(i));
	return names;
}

// Worked example for the first case: the CRLF, CR and LF ends cut the bytes into nine lines, five
// of them empty, which leaves four. The two "a\t\tb" cases show that field 1 of the first line is
// empty and gives no name, while field 2 of that line is still "b".
const SRegionNamesCase kCases[] = {
    {"MixedLineEndsAndBlankLines",
     "Intro\r\n\r\nVerse\rChorus\n\n\nBridge\r\n\r\n",
     0,
     4,
     {"Intro", "Verse", "Chorus", "Bridge"}},
    {"LineEndsBeforeTheFirstLine", "\r\n\nA\nB", 0, 2, {"A", "B"}},
    {"LinesOfSpacesAndTabsAreBlank", "A\n  \t \nB\n", 0, 2, {"A", "B"}},
    {"TheLastLineNeedsNoLineEnd", "x\ny", 0, 2, {"x", "y"}},
    {"EmptyFieldsKeepTheirPositions", "a\t\tb\nc\td\te\n", 2, 2, {"b", "e"}},
    {"AnEmptyFieldGivesNoName", "a\t\tb\nc\td\te\n", 1, 2, {"d"}},
    {"ALineWithoutTheFieldGivesNoName", "Intro\tA\nVerse\n", 1, 2, {"A"}},
    {"NamesAreNotTrimmed", " Intro \t x\n", 0, 1, {" Intro "}},
    {"UTF8Names",
     "\xC3\x89t\xC3\xA9\t\xC3\x9C"
     "ber\n",
     1,
     1,
     {"\xC3\x9C"
      "ber"}},
    {"AnEmptyFileHasNoLines", "", 0, 0, {}},
    {"NoRowChosenGivesNoNames", "A\nB\n", -1, 2, {}},
    {"ThirtyLinesGiveThirtyNames", sThirtyLines(), 0, 30, sThirtyNames()},
};

class RegionNamesFileTest : public SOptionWindowTest, public testing::WithParamInterface<SRegionNamesCase> {};

TEST_P(RegionNamesFileTest, ReadsTheLinesAndTakesTheNamesOfTheField) {
	const SRegionNamesCase& testCase = GetParam();
	std::string path = sWriteFile("names.txt", testCase.mBytes);
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX), false);
	// open must answer 0 before anything is read; ASSERT ends the case here, so no line count or
	// name is checked against a file that never opened.
	ASSERT_EQ(file.open(1), 0u);
	TRegionNamesLines lines;
	EXPECT_EQ(sReadRegionNamesLines(file, lines), 0u);
	(void)file.close();
	EXPECT_EQ(lines.getCount(), testCase.mLineCount);

	// The names come back as CString. Converting each one to UTF-8 lets the comparison of
	// std::string vectors report differences byte for byte, which the UTF8Names case depends on.
	TNArray<CString> names = sGetRegionNamesAtFieldPosition(lines, testCase.mFieldPosition);
	std::vector<std::string> got;
	for (const CString& name : names)
		got.push_back(static_cast<const char*>(name.getCString(CString::kEncodingUTF8)));
	EXPECT_EQ(got, testCase.mNames);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionNamesFileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SRegionNamesCase>& info) { return info.param.mName; });

using RegionNamesFileLines = SOptionWindowTest;

// Unlike the lookup by field position, which drops empty fields, the stored line keeps all of
// them: "a", "", "b" and the field after the last tab make four.
TEST_F(RegionNamesFileLines, KeepEveryFieldOfALine) {
	std::string path = sWriteFile("fields.txt", "a\t\tb\t\n");
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX), false);
	ASSERT_EQ(file.open(1), 0u);
	TRegionNamesLines lines;
	EXPECT_EQ(sReadRegionNamesLines(file, lines), 0u);
	ASSERT_EQ(lines.getCount(), 1u);
	// A trailing tab ends with one more, empty, field.
	EXPECT_EQ(lines[0].getCount(), 4u);
}

} // namespace
} // namespace RegionNamesFileTests
