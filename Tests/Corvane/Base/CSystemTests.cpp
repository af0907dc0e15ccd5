#include "CSystem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSystemTests {

namespace {

volatile sig_atomic_t sTrapCount = 0;

void sCountTrap(int) {
	sTrapCount = sTrapCount + 1;
}

std::string sRunningExecutable() {
	char buffer[4096];
	ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
	return (length > 0) ? std::string(buffer, size_t(length)) : std::string();
}

} // namespace

TEST(CSystem, ProcessorCountIsWhatNprocSays) {
	ASSERT_TRUE(sHasTool("nproc")) << "needs nproc (coreutils)";
	std::string output;
	ASSERT_EQ(sRunTool({"nproc"}, "", &output), 0);
	EXPECT_EQ(sGetProcessorCount(), UInt32(std::stoul(output)));
}

TEST(CSystem, InterruptSelfDoesNothingWithoutADebugger) {
	ASSERT_FALSE(sIsDebuggerAttached());
	struct sigaction counting = {};
	struct sigaction previous = {};
	counting.sa_handler = sCountTrap;
	sigemptyset(&counting.sa_mask);
	sigaction(SIGTRAP, &counting, &previous);
	sTrapCount = 0;
	sInterruptSelf();
	sigaction(SIGTRAP, &previous, nullptr);
	EXPECT_EQ(sTrapCount, 0);
}

// Guards a mended fault: the interrupt used to be raised whatever was
// attached, and a tracer that passes the signal on ended the process.
TEST(CSystem, InterruptSelfUnderATracerStopsThereAndContinues) {
	if (std::getenv("ORVALIS_TEST_TRACED") != nullptr) {
		ASSERT_TRUE(sIsDebuggerAttached());
		sInterruptSelf();
		SUCCEED();
		return;
	}
	ASSERT_TRUE(sHasTool("strace")) << "needs strace";
	setenv("ORVALIS_TEST_TRACED", "1", 1);
	// The leak checker cannot run under a tracer; the traced child skips it.
	const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
	bool hadOptions = sanitizerOptions != nullptr;
	std::string savedOptions = hadOptions ? sanitizerOptions : "";
	setenv("ASAN_OPTIONS", (savedOptions.empty() ? "detect_leaks=0" : savedOptions + ":detect_leaks=0").c_str(), 1);
	std::string trace = sTestTemporaryFolder() + "/interrupt.trace";
	std::string output;
	int status = sRunTool({"strace", "-f", "-e", "trace=none", "-o", trace, sRunningExecutable(),
	                       "--gtest_filter=CSystem.InterruptSelfUnderATracerStopsThereAndContinues"},
	                      "", &output);
	unsetenv("ORVALIS_TEST_TRACED");
	if (hadOptions)
		setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
	else
		unsetenv("ASAN_OPTIONS");
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
	// strace saw the signal, that is, a debugger would have stopped there.
	EXPECT_NE(sReadFile(trace).find("SIGTRAP"), std::string::npos);
}
} // namespace CSystemTests
