// Error descriptions, composed reports and the internal check.
#include "CErrors.h"
#include "CLogFile.h"
#include "CString.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CErrorsTests {

namespace {} // namespace

// Each case pairs an error with the text sGetErrorDescription gives when no description is
// registered for it, and SCOPED_TRACE labels any failure with the case's name. As the expected
// strings show, a positive POSIX-domain code gets the system's message followed by its errno. A
// negative code is printed as a number after the domain. Other codes are printed as four
// characters in quotes, so code 1 of 'CEvt' comes out as spaces.
TEST(CErrors, FallbackDescriptions) {
	struct SCase {
		const char* mName;
		UInt64 mError;
		const char* mExpected;
	};
	const SCase kCases[] = {
	    {"success", 0, "Domain: '    ', Error: '    '"},
	    {"negative code", sMakeOSStatusError(-39), "Domain: 'OSSt', Error: -39"},
	    {"four-character code", kAssertFailedError, "Domain: 'Core', Error: 'ASRT'"},
	    // An errno value used to read "Domain: 'Posx', Error: '    '", which
	    // told the user nothing: it carries the system's text now.
	    {"errno value", sMakePOSIXError(2), "No such file or directory (errno 2)"},
	    {"permission errno", sMakePOSIXError(EACCES), "Permission denied (errno 13)"},
	    {"full disk errno", sMakePOSIXError(ENOSPC), "No space left on device (errno 28)"},
	    {"POSIX domain, negative code", sMakeError(kPOSIXErrorDomain, SInt32(-5)), "Domain: 'Posx', Error: -5"},
	    {"short code", sMakeError(sFourCharCode("CEvt"), SInt32(1)), "Domain: 'CEvt', Error: '    '"},
	    {"domain cut at NUL", sMakeError(OSType(0x41420000), SInt32(-1)), "Domain: '  AB', Error: -1"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(sUTF8(sGetErrorDescription(c.mError)), c.mExpected);
	}
}

// A second registration for the same error replaces the first text rather than keeping it. Code 1
// of 'TsEr' differs from the code 2 that the report test below registers.
TEST(CErrors, RegisteredDescriptionsAndReplacement) {
	const UInt64 error = sMakeError(sFourCharCode("TsEr"), SInt32(1));
	sRegisterErrorDescription(error, CString("First text"));
	EXPECT_EQ(sUTF8(sGetErrorDescription(error)), "First text");
	sRegisterErrorDescription(error, CString("Second text"));
	EXPECT_EQ(sUTF8(sGetErrorDescription(error)), "Second text");
}

TEST(CErrors, ComposedReportText) {
	struct SCase {
		const char* mName;
		bool mWarning;
		const char* mWhat;
		const char* mFile;
		UInt32 mLine;
		const char* mExpected;
	};
	const SCase kCases[] = {
	    {"full", false, "opening buffered", "/src/Corvane/Files/CFileReader.cpp", 42,
	     "CFileReader.cpp - error \"Broken\" when opening buffered, in open(), line: 42"},
	    {"no what, no line", false, "", "/src/a.cpp", 0, "a.cpp - error \"Broken\", in open()"},
	    {"warning", true, "", "x.cpp", 3, "x.cpp - warning \"Broken\", in open(), line: 3"},
	    {"folders with spaces", false, "", "/my folder/sub dir/file name.cpp", 1,
	     "file name.cpp - error \"Broken\", in open(), line: 1"},
	    {"empty path", false, "", "", 1, " - error \"Broken\", in open(), line: 1"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(sUTF8(sComposeReportText(c.mWarning, CString("Broken"), CString(c.mWhat), c.mFile, "open", c.mLine)),
		          c.mExpected);
	}
}

// With no default log file set in this process, sReportError prints four lines on standard output:
// a blank line, the stamped flag, the stamped composed text, and another blank line.
TEST(CErrors, ReportWithoutLogFileGoesToStandardOutputInFourLines) {
	const UInt64 error = sMakeError(sFourCharCode("TsEr"), SInt32(2));
	sRegisterErrorDescription(error, CString("Test failure"));
	testing::internal::CaptureStdout();
	sReportError(error, CString("testing"), "/a/b/test.cpp", "run", 7);
	std::string output = testing::internal::GetCapturedStdout();
	std::string stamp = sUTF8(sGetLogTimeStamp());
	// The minute may turn between the two stamps; compare without them.
	std::vector<std::string> lines;
	// Splits at each line feed; any text after the last line feed is dropped, so output without a
	// final line feed yields fewer than four lines.
	for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(output.substr(start, end - start));
	ASSERT_EQ(lines.size(), 4u) << output;
	EXPECT_EQ(lines[0], "");
	EXPECT_TRUE(lines[1].ends_with(": *** ERROR ***")) << lines[1];
	EXPECT_TRUE(lines[2].ends_with(": test.cpp - error \"Test failure\" when testing, in run(), line: 7")) << lines[2];
	EXPECT_EQ(lines[3], "");
	// The text before the first ": " must be as long as a fresh stamp, which checks that the line
	// begins with a stamp without comparing its text.
	EXPECT_EQ(lines[1].substr(0, lines[1].find(": ")).size(), stamp.size());
}

namespace {

// Counts the SIGABRT deliveries that reach the returning handler; it is never reset within the
// process.
int sAbortCount = 0;

// Returns instead of ending the process, so a raised abort comes back to the code that raised it.
void sReturningAbortHandler(int) {
	sAbortCount++;
}

// Yields -1 when AssertFailIf(fail) is true and 1 otherwise. The reports name this function as "in
// sCheckedValue()", which the tests match.
SInt32 sCheckedValue(bool fail) {
	if (AssertFailIf(fail))
		return -1;
	return 1;
}

} // namespace

// The procs are added inside the death-test child, so the parent's proc lists stay as they were.
// The pattern is a regular expression, hence the escaped parentheses. It needs the error entry
// with its function and line, followed somewhere by "test_Corvane_Base" from a frame.
TEST(CErrors, InternalCheckLogsBacktraceThenRaisesAbort) {
	// The procs echo the entries on standard error, where the death test reads
	// them: the error entry first, then the frames.
	EXPECT_EXIT(
	    {
		    sAddErrorProc(
		        [](const CString& text, void*) { std::fprintf(stderr, "%s\n", text.getCString().getChars()); },
		        nullptr);
		    sAddLogProc([](const CString& text, void*) { std::fprintf(stderr, "%s\n", text.getCString().getChars()); },
		                nullptr);
		    sCheckedValue(true);
	    },
	    testing::KilledBySignal(SIGABRT), "Error: 'ASRT'\", in sCheckedValue\\(\\), line: [0-9]+.*test_Corvane_Base");
}

// Installs a returning SIGABRT handler through sigaction and keeps the previous action. Standard
// output is captured because, without a log file, the error entry and the frames go there.
TEST(CErrors, InternalCheckReturnsToTheFallbackWhenTheHandlerReturns) {
	struct sigaction action = {};
	struct sigaction previous = {};
	action.sa_handler = sReturningAbortHandler;
	sigemptyset(&action.sa_mask);
	ASSERT_EQ(sigaction(SIGABRT, &action, &previous), 0);

	testing::internal::CaptureStdout();
	SInt32 value = sCheckedValue(true);
	std::string output = testing::internal::GetCapturedStdout();
	// The previous action is restored before any expectation, so an ASSERT that returns early
	// cannot leave the returning handler installed.
	sigaction(SIGABRT, &previous, nullptr);

	EXPECT_EQ(value, -1);
	EXPECT_EQ(sAbortCount, 1);
	EXPECT_EQ(sCheckedValue(false), 1);
	// The error entry comes first, then one line per frame.
	std::size_t entry = output.find("error \"Domain: 'Core', Error: 'ASRT'\", in sCheckedValue(), line: ");
	ASSERT_NE(entry, std::string::npos) << output;
	// The search starts at the entry, so it only matches a frame printed after it.
	std::size_t frame = output.find("test_Corvane_Base", entry);
	EXPECT_NE(frame, std::string::npos) << output;
}
} // namespace CErrorsTests
