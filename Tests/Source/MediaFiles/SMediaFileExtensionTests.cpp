// The check of file-name parts that come from settings records and
// preferences.
#include "SMediaFileExtension.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SMediaFileExtensionTests {

namespace {

struct SExtensionCase {
	const char* mName;
	std::u16string mExtension;
	bool mUsable;
};

const SExtensionCase kExtensionCases[] = {
    {"Plain", u"wav", true},        {"UpperCase", u"AIFF", true},
    {"InnerDot", u"tar.gz", true},  {"NonASCII", u"\u00e9t\u00e9", true},
    {"Spaces", u"my ext", true},    {"LongestLength", std::u16string(32, u'x'), true},
    {"Empty", u"", false},          {"TooLong", std::u16string(33, u'x'), false},
    {"Dot", u".", false},           {"DotDot", u"..", false},
    {"LeadingDot", u".wav", false}, {"ParentPath", u"../../etc", false},
    {"Slash", u"a/b", false},       {"Nul", std::u16string(u"w\0v", 3), false},
    {"Tab", u"w\tv", false},        {"LineFeed", u"wav\n", false},
    {"Delete", u"w\u007fv", false}, {"C1Control", u"w\u0085v", false},
};

// Test names carry the case's name; parameters print as it too.
void PrintTo(const SExtensionCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class SMediaFileExtensionTest : public SMediaFileTest, public testing::WithParamInterface<SExtensionCase> {};

CString sText(const std::u16string& units) {
	return CString(reinterpret_cast<const UInt16*>(units.data()), UInt32(units.size()), CString::kEncodingUTF16);
}

} // namespace

TEST_P(SMediaFileExtensionTest, OnlyOneHarmlessNamePartIsUsable) {
	const SExtensionCase& testCase = GetParam();
	CString extension = sText(testCase.mExtension);
	ASSERT_EQ(extension.getLength(), testCase.mExtension.size());
	EXPECT_EQ(SMediaFileExtension::isUsable(extension), testCase.mUsable);

	CString usable = SMediaFileExtension::getUsable(extension, CString("dflt"), CString("a test extension"));
	EXPECT_EQ(sMediaFileUTF8(usable), testCase.mUsable ? sMediaFileUTF8(extension) : "dflt");
	EXPECT_EQ(warnings().size(), testCase.mUsable ? 0u : 1u);
	if (!testCase.mUsable) {
		EXPECT_NE(warnings()[0].find("Media File Extension - "), std::string::npos) << warnings()[0];
		EXPECT_NE(warnings()[0].find("a test extension"), std::string::npos) << warnings()[0];
		EXPECT_NE(warnings()[0].find("using \"dflt\""), std::string::npos) << warnings()[0];
		// Control characters are shown escaped, never written into the log.
		for (char c : warnings()[0])
			EXPECT_FALSE((UInt8(c) < 0x20) && (c != '\n')) << warnings()[0];
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, SMediaFileExtensionTest, testing::ValuesIn(kExtensionCases),
                         [](const testing::TestParamInfo<SExtensionCase>& info) {
	                         return std::string(info.param.mName);
                         });
} // namespace SMediaFileExtensionTests
