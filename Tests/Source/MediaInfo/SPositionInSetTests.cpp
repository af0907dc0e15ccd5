// Track and disc numbers as the families' texts hold them: taken apart into
// number and total, and joined from fields read apart.
#include "SPositionInSet.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SPositionInSetTests {

namespace {

struct SParseCase {
	const char* mName;
	const char* mText;
	// Null when the text holds no position.
	const char* mSlashText;
	UInt32 mNumber;
	UInt32 mTotal;
};

const SParseCase kParseCases[] = {
    {"NumberAlone", "3", "3", 3, 0},
    {"Slash", "3/8", "3/8", 3, 8},
    {"SlashWithBlanks", " 3 / 8 ", "3/8", 3, 8},
    {"Of", "3 of 8", "3/8", 3, 8},
    {"OfWithoutBlanks", "3of8", "3/8", 3, 8},
    {"TotalAlone", "/8", "/8", 0, 8},
    {"OfTotalAlone", "of 8", "/8", 0, 8},
    {"NumberWithEmptyTotal", "3/", "3", 3, 0},
    {"LeadingZeros", "03/08", "3/8", 3, 8},
    {"Zero", "0", "", 0, 0},
    {"PastUInt32", "99999999999/2", "4294967295/2", 0xFFFFFFFF, 2},
    {"Empty", "", nullptr, 0, 0},
    {"Blanks", "  ", nullptr, 0, 0},
    {"LoneSlash", "/", nullptr, 0, 0},
    {"NoNumber", "A1", nullptr, 0, 0},
    {"ThreeParts", "3/8/9", nullptr, 0, 0},
    {"ThreePartsOf", "2 of 3 of 4", nullptr, 0, 0},
    {"Negative", "-3", nullptr, 0, 0},
    {"TextAround", "track 3", nullptr, 0, 0},
};

class SPositionInSetParsing : public testing::TestWithParam<SParseCase> {};

TEST_P(SPositionInSetParsing, TakesTheTextApart) {
	const SParseCase& testCase = GetParam();
	std::optional<SPositionInSet> position = SPositionInSet::parse(CString(testCase.mText));
	ASSERT_EQ(position.has_value(), testCase.mSlashText != nullptr);
	if (!position)
		return;
	EXPECT_EQ(position->mNumber, testCase.mNumber);
	EXPECT_EQ(position->mTotal, testCase.mTotal);
	EXPECT_EQ(sUTF8(position->getText()), testCase.mSlashText);
}

INSTANTIATE_TEST_SUITE_P(Texts, SPositionInSetParsing, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<SParseCase>& info) { return info.param.mName; });

struct SCombineCase {
	const char* mName;
	const char* mNumberText;
	const char* mTotalText;
	const char* mCombined;
};

// TRACKNUMBER and TRACKTOTAL of a comment block as the item's one text.
const SCombineCase kCombineCases[] = {
    {"NumberAndTotal", "3", "8", "3/8"},
    {"BlanksAround", " 3 ", " 8 ", "3/8"},
    {"NoTotal", "3", "", "3"},
    {"NoNumber", "", "8", "/8"},
    // A number that already holds a total keeps its own.
    {"NumberWithItsTotal", "3/8", "9", "3/8"},
    // Texts that are no numbers are kept whole.
    {"NumberThatIsNoNumber", "A1", "8", "A1/8"},
    {"TotalThatIsNoNumber", "3", "eight", "3/eight"},
    {"NoNumberAndATotalThatIsNoNumber", "", "eight", "/eight"},
};

class SPositionInSetCombining : public testing::TestWithParam<SCombineCase> {};

TEST_P(SPositionInSetCombining, JoinsTheFieldsReadApart) {
	const SCombineCase& testCase = GetParam();
	EXPECT_EQ(sUTF8(sCombinePositionInSetTexts(CString(testCase.mNumberText), CString(testCase.mTotalText))),
	          testCase.mCombined);
}

INSTANTIATE_TEST_SUITE_P(Fields, SPositionInSetCombining, testing::ValuesIn(kCombineCases),
                         [](const testing::TestParamInfo<SCombineCase>& info) { return info.param.mName; });

} // namespace
} // namespace SPositionInSetTests
