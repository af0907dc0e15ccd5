// Strings tables: the "key" = "value"; form with comments and escapes, a
// missing key showing the key, and a table read from the resources.
#include "CView.h"
#include "HVStringsTable.h"

#include <gtest/gtest.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace StringsTableTests {

namespace {

TEST(StringsTableTests, EntriesCommentsAndEscapesAreRead) {
	qsizetype errorOffset = 0;
	HVStringsTable table = HVStringsTable::parse(QString::fromUtf8("/* The alert's texts. */\n"
	                                                               "\"title\" = \"Convert\";\n"
	                                                               "// a line comment\n"
	                                                               "\"quote\"=\"say \\\"hi\\\"\\n\\\\ \";\n"
	                                                               "  \"µLaw\" = \"µ-law 2:1\" ; \n"),
	                                             &errorOffset);
	EXPECT_EQ(errorOffset, -1);
	EXPECT_EQ(table.count(), 3);
	EXPECT_EQ(table.localizedString("title"), "Convert");
	EXPECT_EQ(table.localizedString("quote"), "say \"hi\"\n\\ ");
	EXPECT_EQ(table.localizedString(QString::fromUtf8("µLaw")), QString::fromUtf8("µ-law 2:1"));
}

TEST(StringsTableTests, AMissingKeyShowsTheKey) {
	HVStringsTable table = HVStringsTable::parse("\"a\" = \"b\";");
	EXPECT_EQ(table.localizedString("missingKey"), "missingKey");
	EXPECT_FALSE(table.contains("missingKey"));
}

TEST(StringsTableTests, AMalformedEntryStopsTheReadingAndIsLocated) {
	struct SCase {
		const char* mText;
		qsizetype mErrorOffset;
		qsizetype mCount;
	};
	static const SCase kCases[] = {
	    {"\"a\" = \"b\"; \"c\" = \"d\"", 11, 1},   {"\"a\" = \"b\"; \"c\" \"d\";", 11, 1},
	    {"\"a\" = \"unterminated;", 0, 0},         {"key = \"value\";", 0, 0},
	    {"\"a\" = \"b\"; /* open comment", 11, 1}, {"", -1, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		qsizetype errorOffset = 0;
		HVStringsTable table = HVStringsTable::parse(QString::fromUtf8(testCase.mText), &errorOffset);
		EXPECT_EQ(errorOffset, testCase.mErrorOffset);
		EXPECT_EQ(table.count(), testCase.mCount);
	}
}

TEST(StringsTableTests, ATableIsReadFromTheResourcesByClassName) {
	// The toolkit's own resources join the test program's.
	sRegisterView();
	const HVStringsTable& table = HVStringsTable::get("SampleWindow");
	EXPECT_EQ(table.localizedString("windowTitle"), "Sample Window");
	const HVStringsTable& missing = HVStringsTable::get("NoSuchClass");
	EXPECT_EQ(missing.count(), 0);
	EXPECT_EQ(missing.localizedString("windowTitle"), "windowTitle");
}

} // namespace
} // namespace StringsTableTests
