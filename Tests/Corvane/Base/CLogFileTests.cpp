#include "CErrors.h"
#include "CFile.h"
#include "CLogFile.h"
#include "CString.h"
#include "SDateTime.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Counts the program's calls of fsync, which the log's writer makes through
// the C library's function: this definition in the test program takes its
// place and passes each call on to the kernel. While the flag is set, each
// call also says so on standard error (read by the death tests below).
std::atomic<int> gLogTestSyncCount{0};
std::atomic<bool> gLogTestSyncsToStandardError{false};

extern "C" int fsync(int descriptor) {
	gLogTestSyncCount++;
	if (gLogTestSyncsToStandardError) {
		char path[512] = {};
		std::string link = "/proc/self/fd/" + std::to_string(descriptor);
		ssize_t length = ::readlink(link.c_str(), path, sizeof(path) - 1);
		std::string text = "fsync of " + std::string(path, size_t(std::max<ssize_t>(length, 0))) + "\n";
		(void)!::write(2, text.data(), text.size());
	}
	return int(::syscall(SYS_fsync, descriptor));
}

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CLogFileTests {

namespace {

std::string sLogUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

CFile sLogTestFile(const std::string& path) {
	return CFile(CFilesystemPath(CString(path.c_str())));
}

std::string sLogTestPath(const std::string& name) {
	std::string folder = sTestTemporaryFolder() + "/logs";
	std::filesystem::create_directories(folder);
	return folder + "/" + name;
}

std::vector<std::string> sLines(const std::string& text) {
	std::vector<std::string> lines;
	for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		lines.push_back(text.substr(start, end - start));
	return lines;
}

// A line is the time stamp, a space and the text. The minute may turn between
// writing and checking, so either stamp will do.
bool sIsLogLine(const std::string& line, const std::string& stampBefore, const std::string& text) {
	std::string stampAfter = sLogUTF8(sGetLogTimeStamp());
	return (line == stampBefore + " " + text) || (line == stampAfter + " " + text);
}

void sCollect(const CString& text, void* userData) {
	static_cast<std::vector<std::string>*>(userData)->push_back(sLogUTF8(text));
}

// Checks in a child process (the default log cannot be unset): prints what
// differs and exits 1, or exits 0.
[[noreturn]] void sExitWith(const std::vector<std::string>& problems) {
	for (const std::string& problem : problems)
		std::fprintf(stderr, "PROBLEM: %s\n", problem.c_str());
	std::exit(problems.empty() ? 0 : 1);
}

void sDefaultLogTakesEntries(const std::string& path) {
	std::vector<std::string> problems;
	static std::vector<std::string> sWarnings;
	static std::vector<std::string> sMessages;
	sAddWarningProc(sCollect, &sWarnings);
	sAddLogProc(sCollect, &sMessages);
	std::string stamp = sLogUTF8(sGetLogTimeStamp());

	sSetDefaultLogFile(CLogFile(sLogTestFile(path)));
	testing::internal::CaptureStdout();
	sLogMessage(CString("hello"));
	sLogWarning(CString("careful"));
	sLogMessageToDefaultLogFile(CString("quiet"));
	std::string output = testing::internal::GetCapturedStdout();

	if (!output.empty())
		problems.push_back("standard output got: " + output);
	std::vector<std::string> lines = sLines(sReadFile(path));
	const char* const kExpected[] = {"hello", "*** WARNING ***", "careful", "quiet"};
	if (lines.size() != 4)
		problems.push_back("lines in the log: " + std::to_string(lines.size()));
	else
		for (int i = 0; i < 4; i++)
			if (!sIsLogLine(lines[i], stamp, kExpected[i]))
				problems.push_back("line: " + lines[i]);
	if ((sWarnings.size() != 1) || !sIsLogLine(sWarnings[0], stamp, "careful"))
		problems.push_back("warning procs got " + std::to_string(sWarnings.size()));
	if (sMessages.size() != 1) // the quiet line reaches no proc
		problems.push_back("log procs got " + std::to_string(sMessages.size()));
	if (!sGetDefaultLogFile() || (sGetDefaultLogFile()->getFile() != sLogTestFile(path)))
		problems.push_back("default log file not kept");
	sExitWith(problems);
}

void sUnusableDefaultLogStillCallsProcs(const std::string& path) {
	std::vector<std::string> problems;
	static std::vector<std::string> sErrors;
	sSetDefaultLogFile(CLogFile(sLogTestFile(path)));
	sAddErrorProc(sCollect, &sErrors);
	testing::internal::CaptureStdout();
	sLogError(CString("boom"));
	std::string output = testing::internal::GetCapturedStdout();
	if (!output.empty())
		problems.push_back("standard output got: " + output);
	if ((sErrors.size() != 1) || !sErrors[0].ends_with(" boom"))
		problems.push_back("error procs got " + std::to_string(sErrors.size()));
	if (std::filesystem::exists(path))
		problems.push_back("a file was made");
	sExitWith(problems);
}

// The writer reports its own failure; that entry used to come back into the
// log whose lock the thread held.
void sFailingLogWriteGoesToStandardError(const std::string& path) {
	struct rlimit limit = {100, 100};
	std::signal(SIGXFSZ, SIG_IGN);
	if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
		std::exit(2);
	// Standard error into a pipe: a file would fall under the same limit.
	int pipeEnds[2];
	if ((pipe(pipeEnds) != 0) || (dup2(pipeEnds[1], STDERR_FILENO) == -1))
		std::exit(3);
	sSetDefaultLogFile(CLogFile(sLogTestFile(path)));
	for (int i = 0; i < 5; i++)
		sLogMessage(CString("a line of some forty characters or so"));
	std::fflush(stderr);
	close(STDERR_FILENO);
	close(pipeEnds[1]);
	std::string output;
	char buffer[4096];
	for (ssize_t count; (count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
		output.append(buffer, std::size_t(count));
	std::fprintf(stdout, "%s", output.c_str());
	std::exit(
	    ((output.find("*** ERROR ***") != std::string::npos) && (output.find("when writing") != std::string::npos))
	        ? 0
	        : 1);
}

} // namespace

TEST(CLogFile, ReplacesAnOlderFileAndPutsEachLineInTheFileAtOnce) {
	const std::string path = sLogTestPath("replace.log");
	sWriteFile(path, "an older log\n");
	std::string stamp = sLogUTF8(sGetLogTimeStamp());

	CLogFile log(sLogTestFile(path));
	EXPECT_EQ(sReadFile(path), ""); // replaced, not appended to
	EXPECT_EQ(log.getFile(), sLogTestFile(path));

	log.logMessage(CString("first"));
	std::vector<std::string> lines = sLines(sReadFile(path));
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_TRUE(sIsLogLine(lines[0], stamp, "first")) << lines[0];

	CLogFile copy = log; // copies share the file
	copy.logWarning(CString("careful"));
	log.logError(CString("Broken"), CString("testing"), "/src/x.cpp", "run", 9);
	lines = sLines(sReadFile(path));
	const std::string kExpected[] = {"first", "*** WARNING ***", "careful", "*** ERROR ***",
	                                 "x.cpp - error \"Broken\" when testing, in run(), line: 9"};
	ASSERT_EQ(lines.size(), 5u);
	for (std::size_t i = 0; i < 5; i++)
		EXPECT_TRUE(sIsLogLine(lines[i], stamp, kExpected[i])) << lines[i];
}

// A text with an unpaired surrogate cannot be UTF-8. Such a line used to be
// dropped whole, time stamp included; it is written up to that character.
TEST(CLogFile, LineWithAnUnconvertibleCharacterIsWrittenUpToIt) {
	const std::string path = sLogTestPath("unpaired.log");
	std::string stamp = sLogUTF8(sGetLogTimeStamp());
	CLogFile log(sLogTestFile(path));
	const UInt16 kUnits[] = {'c', 'u', 't', ' ', 0xD800, 'x'};
	log.logMessage(CString(kUnits, 6, CString::kEncodingUTF16));
	log.logMessage(CString("next"));

	std::vector<std::string> lines = sLines(sReadFile(path));
	ASSERT_EQ(lines.size(), 2u) << sReadFile(path);
	EXPECT_TRUE(sIsLogLine(lines[0], stamp, "cut ")) << lines[0];
	EXPECT_TRUE(sIsLogLine(lines[1], stamp, "next")) << lines[1];
}

// One line is written under the log's lock: lines of several threads never
// mix within a line.
TEST(CLogFile, LinesOfSeveralThreadsStayWhole) {
	const std::string path = sLogTestPath("threads.log");
	CLogFile log(sLogTestFile(path));
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++)
		threads.emplace_back([&log, t] {
			for (int i = 0; i < 50; i++)
				log.logMessage(CString(("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str()));
		});
	for (std::thread& thread : threads)
		thread.join();

	std::vector<std::string> lines = sLines(sReadFile(path));
	ASSERT_EQ(lines.size(), 200u);
	int counts[4] = {};
	for (const std::string& line : lines) {
		std::size_t at = line.find(" thread ");
		ASSERT_NE(at, std::string::npos) << line;
		int t = line[at + 8] - '0';
		ASSERT_TRUE(t >= 0 && t < 4) << line;
		// Each thread's lines come in its own order.
		EXPECT_EQ(line.substr(at + 1), "thread " + std::to_string(t) + " line " + std::to_string(counts[t]));
		counts[t]++;
	}
}

TEST(CLogFile, UnopenableLogSaysSoOnStandardErrorAndWritesNothing) {
	const std::string path = sLogTestPath("no such folder/x.log");
	testing::internal::CaptureStderr();
	CLogFile log(sLogTestFile(path));
	std::string output = testing::internal::GetCapturedStderr();
	EXPECT_NE(output.find("Unable to open log file at " + path + "\n"), std::string::npos) << output;
	log.logMessage(CString("lost"));
	EXPECT_FALSE(std::filesystem::exists(path));

	EXPECT_EXIT(sUnusableDefaultLogStillCallsProcs(path), testing::ExitedWithCode(0), "");
}

// Each line used to be forced to the disk before the call returned: an import
// of a few thousand files, a few lines each, spent most of its time waiting
// for the disk. Lines now go to the file at once (a crash loses none) and to
// the disk after an error and at the program's end.
TEST(CLogFile, ForcesLinesToTheDiskAfterAnErrorNotAfterEachLine) {
	const std::string path = sLogTestPath("synchronized.log");
	CLogFile log(sLogTestFile(path));
	int before = gLogTestSyncCount;
	for (int i = 0; i < 100; i++)
		log.logMessage(CString(("line " + std::to_string(i)).c_str()));
	log.logWarning(CString("careful"));
	EXPECT_EQ(gLogTestSyncCount - before, 0) << "plain lines and warnings are not forced to the disk";
	EXPECT_EQ(sLines(sReadFile(path)).size(), 102u) << "yet every line is in the file";

	log.logError(CString("broken"));
	EXPECT_EQ(gLogTestSyncCount - before, 1) << "an error forces the log to the disk once";
	before = gLogTestSyncCount;
	log.synchronize();
	EXPECT_EQ(gLogTestSyncCount - before, 1);
}

// The default log is forced to the disk when the program ends, by exit or by
// returning from main; a program that only ever set it, and one that never
// did, end without a word.
void sLogLinesThenExit(const std::string& path) {
	sSetDefaultLogFile(CLogFile(sLogTestFile(path)));
	sLogMessage(CString("last words"));
	gLogTestSyncsToStandardError = true;
	std::exit(0);
}

TEST(CLogFile, DefaultLogIsForcedToTheDiskWhenTheProgramEnds) {
	EXPECT_EXIT(sLogLinesThenExit(sLogTestPath("at-exit.log")), testing::ExitedWithCode(0), "fsync of .*/at-exit\\.log");
}

// The time stamp is made once a minute, not for every line: it still turns
// with the minute, also when the clock is moved back, and is the date's own
// text for the time.
TEST(CLogFile, TheTimeStampFollowsTheClockFromMinuteToMinute) {
	CFAbsoluteTime real = sGetCurrentTime();
	struct SMomentCase {
		const char* mName;
		CFAbsoluteTime mTime;
	};
	// A minute's last seconds, the next minute, a day later, and back.
	const SMomentCase moments[] = {
	    {"last second of a minute", 60.0 * 12345678.0 + 59.5}, {"next minute", 60.0 * 12345679.0 + 0.5},
	    {"a day later", 60.0 * 12347119.0 + 30.0},            {"back again", 60.0 * 12345678.0 + 10.0},
	};
	for (const SMomentCase& moment : moments) {
		SCOPED_TRACE(moment.mName);
		sSetCurrentTime(moment.mTime);
		CFAbsoluteTime now = sGetCurrentTime();
		std::string expected =
		    sLogUTF8(SDateTime(now).getString(kDateTimeStyleMedium, kDateTimeStyleShort));
		std::string stamp = sLogUTF8(sGetLogTimeStamp());
		// The minute may turn between the two readings of the clock.
		std::string after = sLogUTF8(SDateTime(sGetCurrentTime()).getString(kDateTimeStyleMedium, kDateTimeStyleShort));
		EXPECT_TRUE((stamp == expected) || (stamp == after)) << stamp << " instead of " << expected;
	}
	sSetCurrentTime(real + (sGetCurrentTime() - moments[3].mTime));
	EXPECT_NEAR(sGetCurrentTime(), real, 5.0);
}

TEST(CLogFile, DefaultLogTakesEntriesInsteadOfStandardOutput) {
	EXPECT_EXIT(sDefaultLogTakesEntries(sLogTestPath("default.log")), testing::ExitedWithCode(0), "");
}

TEST(CLogFile, FailingLogWriteIsReportedOnStandardError) {
	EXPECT_EXIT(sFailingLogWriteGoesToStandardError(sLogTestPath("full.log")), testing::ExitedWithCode(0), "");
}
} // namespace CLogFileTests
