// The crash reporter: a child process sets it up with its own log file and
// then dies of a fatal signal. The report must appear beside the log, name
// the signal and the log file, and keep the log's contents out; the child
// must still end by that signal.
#include "CString.h"
#include "CrashReporterSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CrashReporterSupportTests {

namespace {

struct SCrashCase {
	const char* mName;
	int mSignal;
	const char* mSignalLine;
	void (*mCrash)();
};

void PrintTo(const SCrashCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// A store into a page that may not be written: a real fault, which the
// undefined-behaviour checks (that catch a null pointer) let through.
void sWriteToAProtectedPage() {
	void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (page == MAP_FAILED)
		_exit(3);
	*static_cast<volatile int*>(page) = 1;
}

const SCrashCase kCrashCases[] = {
    {"WriteToAProtectedPage", SIGSEGV, "Signal: 11 (SIGSEGV)", sWriteToAProtectedPage},
    {"Abort", SIGABRT, "Signal: 6 (SIGABRT)", []() { std::abort(); }},
    {"BusError", SIGBUS, "Signal: 7 (SIGBUS)", []() { raise(SIGBUS); }},
    {"IllegalInstruction", SIGILL, "Signal: 4 (SIGILL)", []() { raise(SIGILL); }},
};

class CrashReporter : public testing::TestWithParam<SCrashCase> {};

TEST_P(CrashReporter, ACrashWritesAReportBesideTheLogNamingIt) {
	const SCrashCase& testCase = GetParam();
	std::string folder = sFreshTestFolder();
	std::string logPath = folder + "/Orvalis 0.1.0.txt";
	sWriteFile(logPath, "Product: Orvalis 0.1.0\nprivate line of the log\n");
	std::string endpoint = "https://reports.orvalis.test/project";

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		CrashReporterSupport::setupWithDSN(CString(endpoint.c_str()), CString(logPath.c_str()));
		testCase.mCrash();
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << status;
	EXPECT_EQ(WTERMSIG(status), testCase.mSignal);

	CString expectedPath = CrashReporterSupport::reportPathForLogFile(CString(logPath.c_str()), child);
	std::string reportPath = expectedPath.getCString(CString::kEncodingUTF8).getChars();
	EXPECT_EQ(reportPath, folder + "/Orvalis 0.1.0 Crash " + std::to_string(child) + ".txt");
	ASSERT_EQ(access(reportPath.c_str(), R_OK), 0) << "no report at " << reportPath;
	std::string report = sReadFile(reportPath);
	EXPECT_NE(report.find("Log file: " + logPath + "\n"), std::string::npos) << report;
	EXPECT_NE(report.find(std::string(testCase.mSignalLine) + "\n"), std::string::npos) << report;
	EXPECT_NE(report.find("Process: " + std::to_string(child) + "\n"), std::string::npos) << report;
	EXPECT_NE(report.find("Backtrace:\n"), std::string::npos) << report;
	EXPECT_NE(report.find("Report address: " + endpoint + " (nothing was sent)"), std::string::npos) << report;
	// The log is named, not copied.
	EXPECT_EQ(report.find("private line of the log"), std::string::npos) << report;
	// The log itself is untouched.
	EXPECT_EQ(sReadFile(logPath), "Product: Orvalis 0.1.0\nprivate line of the log\n");
	struct stat info {};
	ASSERT_EQ(stat(reportPath.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReporter, testing::ValuesIn(kCrashCases),
                         [](const testing::TestParamInfo<SCrashCase>& info) { return info.param.mName; });

struct SAddressCase {
	const char* mName;
	const char* mConfigured;
	const char* mWritten;
};

void PrintTo(const SAddressCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

const SAddressCase kAddressCases[] = {
    {"UserAndToken", "https://user:token@reports.orvalis.test/project", "https://reports.orvalis.test/project"},
    {"KeyOnly", "https://secretkey@reports.orvalis.test:8443/1?x=1", "https://reports.orvalis.test:8443/1"},
    {"AtSignInThePathStays", "https://reports.orvalis.test/a@b", "https://reports.orvalis.test/a@b"},
    {"AtSignsInTheUserInformation", "https://a@b:c@reports.orvalis.test", "https://reports.orvalis.test"},
    {"NoScheme", "user:token@reports.orvalis.test/p", "reports.orvalis.test/p"},
    {"QueryKey", "https://reports.orvalis.test/api/1/?key=secretkey&v=7", "https://reports.orvalis.test/api/1/"},
    {"Fragment", "https://reports.orvalis.test/p#token", "https://reports.orvalis.test/p"},
    {"QueryAndFragmentWithoutPath", "https://reports.orvalis.test?key=token#x", "https://reports.orvalis.test"},
    {"AtSignInTheQuery", "https://reports.orvalis.test/p?mail=a@b:c", "https://reports.orvalis.test/p"},
    {"EverythingAtOnce", "https://user:token@reports.orvalis.test:8443/p?key=secretkey#a@b:c",
     "https://reports.orvalis.test:8443/p"},
    {"PlainAddressStays", "https://reports.orvalis.test:8443/project/7", "https://reports.orvalis.test:8443/project/7"},
};

class CrashReporterAddress : public testing::TestWithParam<SAddressCase> {};

// The report used to carry the configured address as it was, a credential
// in its user information included, and later still its query string
// ("?key=…") and fragment; a report is a plain file a user may hand on, and
// was left with the process's default mode even when a file of its name was
// already there.
TEST_P(CrashReporterAddress, TheReportNeverCarriesTheAddresssCredentialsAndOnlyItsUserReadsIt) {
	const SAddressCase& testCase = GetParam();
	std::string folder = sFreshTestFolder();
	std::string logPath = folder + "/Orvalis 0.1.0.txt";
	sWriteFile(logPath, "Product: Orvalis 0.1.0\n");

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// An earlier file of the report's name, open to everybody.
		CString stale = CrashReporterSupport::reportPathForLogFile(CString(logPath.c_str()), getpid());
		std::string stalePath = stale.getCString(CString::kEncodingUTF8).getChars();
		sWriteFile(stalePath, "an older report\n");
		chmod(stalePath.c_str(), 0644);
		CrashReporterSupport::setupWithDSN(CString(testCase.mConfigured), CString(logPath.c_str()));
		std::abort();
	}
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << status;
	std::string reportPath = CrashReporterSupport::reportPathForLogFile(CString(logPath.c_str()), child)
	                             .getCString(CString::kEncodingUTF8)
	                             .getChars();
	std::string report = sReadFile(reportPath);
	EXPECT_NE(report.find(std::string("Report address: ") + testCase.mWritten + " (nothing was sent)\n"),
	          std::string::npos)
	    << report;
	for (const char* secret : {"token", "secretkey", "a@b:c"})
		EXPECT_EQ(report.find(secret), std::string::npos) << report;
	struct stat info {};
	ASSERT_EQ(stat(reportPath.c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, CrashReporterAddress, testing::ValuesIn(kAddressCases),
                         [](const testing::TestParamInfo<SAddressCase>& info) { return info.param.mName; });

TEST(CrashReporterPaths, TheReportIsNamedAfterTheLogWithoutItsExtension) {
	EXPECT_EQ(CrashReporterSupport::reportPathForLogFile(CString("/a/b/Orvalis 0.1.txt"), 42),
	          CString("/a/b/Orvalis 0.1 Crash 42.txt"));
	EXPECT_EQ(CrashReporterSupport::reportPathForLogFile(CString("/a/log"), 7), CString("/a/log Crash 7.txt"));
	EXPECT_EQ(CrashReporterSupport::reportPathForLogFile(CString("/a/.hidden"), 7), CString("/a/.hidden Crash 7.txt"));
}

} // namespace
} // namespace CrashReporterSupportTests
