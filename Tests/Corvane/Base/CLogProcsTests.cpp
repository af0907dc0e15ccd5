// The log's time stamp, its standard-output forms without a log file, and the
// proc lists (the log file itself is tested in CLogFileTests).
#include "CLogFile.h"
#include "CString.h"
#include "SDateTime.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CLogProcsTests {

namespace {

std::string sStampNow() {
	return sUTF8(SDateTime(sGetCurrentTime()).getString(2, 1));
}

std::vector<std::string> sLines(const std::string& text) {
	std::vector<std::string> lines;
	size_t start = 0;
	for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(text.substr(start, end - start));
	EXPECT_EQ(start, text.size()) << "the output ends with a line feed";

	return lines;
}

// The stamp of an entry made between two readings of the clock (a minute may
// turn in between).
struct SStampWindow {
	std::string mBefore;
	std::string mAfter;

	bool holds(const std::string& stamp) const { return (stamp == mBefore) || (stamp == mAfter); }
};

// What a proc received, in order, with the user data it came with.
struct SReceived {
	std::vector<std::pair<std::string, int>> mEntries;
};

struct SProcTag {
	SReceived* mReceived;
	int mNumber;
};

void sRecordingProc(const CString& text, void* userData) {
	SProcTag* tag = static_cast<SProcTag*>(userData);
	tag->mReceived->mEntries.emplace_back(sUTF8(text), tag->mNumber);
}

} // namespace

TEST(CLogStandardOutput, TimeStampIsMediumDateAndShortTime) {
	SStampWindow window;
	window.mBefore = sStampNow();
	std::string stamp = sUTF8(sGetLogTimeStamp());
	window.mAfter = sStampNow();
	EXPECT_TRUE(window.holds(stamp)) << stamp;
	// "Dec 3, 2026 9:05pm"
	EXPECT_TRUE(testing::internal::RE::FullMatch(stamp, "[A-Z][a-z][a-z] [0-9]+, [0-9]+ [0-9]+:[0-9][0-9][ap]m"))
	    << stamp;
}

TEST(CLogStandardOutput, MessageWithoutLogFileGoesToStandardOutput) {
	SStampWindow window;
	window.mBefore = sStampNow();
	testing::internal::CaptureStdout();
	sLogMessage(CString("hello"));
	std::string output = testing::internal::GetCapturedStdout();
	window.mAfter = sStampNow();

	std::vector<std::string> lines = sLines(output);
	ASSERT_EQ(lines.size(), 1u) << output;
	size_t separator = lines[0].find(": ");
	ASSERT_NE(separator, std::string::npos) << lines[0];
	EXPECT_TRUE(window.holds(lines[0].substr(0, separator))) << lines[0];
	EXPECT_EQ(lines[0].substr(separator), ": hello");
}

// A text with an unpaired surrogate used to print nothing at all, not even
// its time stamp.
TEST(CLogStandardOutput, MessageWithAnUnconvertibleCharacterIsPrintedUpToIt) {
	SStampWindow window;
	window.mBefore = sStampNow();
	const UInt16 kUnits[] = {'c', 'u', 't', ' ', 0xDC00, 'x'};
	testing::internal::CaptureStdout();
	sLogMessage(CString(kUnits, 6, CString::kEncodingUTF16));
	std::string output = testing::internal::GetCapturedStdout();
	window.mAfter = sStampNow();

	std::vector<std::string> lines = sLines(output);
	ASSERT_EQ(lines.size(), 1u) << output;
	size_t separator = lines[0].find(": ");
	ASSERT_NE(separator, std::string::npos) << lines[0];
	EXPECT_TRUE(window.holds(lines[0].substr(0, separator))) << lines[0];
	EXPECT_EQ(lines[0].substr(separator), ": cut ");
}

TEST(CLogStandardOutput, WarningsAndErrorsWithoutLogFileTakeFourLines) {
	const struct {
		void (*mLog)(const CString& text);
		const char* mFlag;
	} cases[] = {{sLogWarning, "*** WARNING ***"}, {sLogError, "*** ERROR ***"}};
	for (const auto& testCase : cases) {
		SCOPED_TRACE(testCase.mFlag);
		SStampWindow window;
		window.mBefore = sStampNow();
		testing::internal::CaptureStdout();
		testCase.mLog(CString("disk full \xC3\xA9t\xC3\xA9"));
		std::string output = testing::internal::GetCapturedStdout();
		window.mAfter = sStampNow();

		std::vector<std::string> lines = sLines(output);
		ASSERT_EQ(lines.size(), 4u) << output;
		EXPECT_EQ(lines[0], "");
		EXPECT_EQ(lines[3], "");
		std::string stamp = lines[1].substr(0, lines[1].find(": "));
		EXPECT_TRUE(window.holds(stamp)) << lines[1];
		EXPECT_EQ(lines[1], stamp + ": " + testCase.mFlag);
		EXPECT_EQ(lines[2], stamp + ": disk full \xC3\xA9t\xC3\xA9");
	}
}

TEST(CLogProcs, ReceiveStampSpaceAndTextInRegistrationOrder) {
	static SReceived sMessages, sWarnings, sErrors;
	static SProcTag sTags[] = {{&sMessages, 1}, {&sMessages, 2}, {&sWarnings, 3},
	                           {&sErrors, 4},   {&sErrors, 5},   {&sErrors, 6}};
	// Procs cannot be removed: register them once per process (the test may
	// be repeated) and start each run with empty records.
	static bool sRegistered = false;
	if (!sRegistered) {
		sAddLogProc(sRecordingProc, &sTags[0]);
		sAddLogProc(sRecordingProc, &sTags[1]);
		sAddWarningProc(sRecordingProc, &sTags[2]);
		sAddErrorProc(sRecordingProc, &sTags[3]);
		sAddErrorProc(sRecordingProc, &sTags[4]);
		sAddErrorProc(sRecordingProc, &sTags[5]);
		sRegistered = true;
	}
	for (SReceived* received : {&sMessages, &sWarnings, &sErrors})
		received->mEntries.clear();

	SStampWindow window;
	window.mBefore = sStampNow();
	testing::internal::CaptureStdout();
	sLogMessage(CString("message"));
	sLogWarning(CString("warning"));
	sLogError(CString("error"));
	testing::internal::GetCapturedStdout();
	window.mAfter = sStampNow();

	struct SExpected {
		SReceived* mReceived;
		const char* mText;
		std::vector<int> mNumbers;
	};
	const SExpected expectations[] = {
	    {&sMessages, "message", {1, 2}}, {&sWarnings, "warning", {3}}, {&sErrors, "error", {4, 5, 6}}};
	for (const SExpected& expected : expectations) {
		SCOPED_TRACE(expected.mText);
		ASSERT_EQ(expected.mReceived->mEntries.size(), expected.mNumbers.size());
		for (size_t i = 0; i < expected.mNumbers.size(); i++) {
			const auto& [text, number] = expected.mReceived->mEntries[i];
			EXPECT_EQ(number, expected.mNumbers[i]);
			size_t space = text.rfind(' ');
			ASSERT_NE(space, std::string::npos) << text;
			EXPECT_TRUE(window.holds(text.substr(0, space))) << text;
			EXPECT_EQ(text.substr(space + 1), expected.mText);
		}
	}
}
} // namespace CLogProcsTests
