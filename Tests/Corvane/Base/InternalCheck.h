// Death tests of the internal check: its report reaches the error procs, so a
// proc that echoes it on standard error lets EXPECT_EXIT match the error code
// and the function the report names.
#pragma once

#include "CLogFile.h"
#include "CString.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

inline void sEchoErrorsToStandardError() {
	sAddErrorProc([](const CString& text, void*) { std::fprintf(stderr, "%s\n", text.getCString().getChars()); },
	              nullptr);
}

// EXPECT_INTERNAL_CHECK("ASRT", "getItemAt", array.getItemAt(5));
#define EXPECT_INTERNAL_CHECK(code, function, ...)                                                                     \
	EXPECT_EXIT(                                                                                                       \
	    {                                                                                                              \
		    sEchoErrorsToStandardError();                                                                              \
		    __VA_ARGS__;                                                                                               \
	    },                                                                                                             \
	    testing::KilledBySignal(SIGABRT), "Error: '" code "'.*, in " function "\\(\\)")

// Runs the call under a SIGABRT handler that returns, so a failing check goes
// on to its fallback; gives what the call wrote to standard output (the report
// and the backtrace, while no log file is set) and sets *signalCount to the
// number of checks that failed.
template <typename Call>
std::string sRunPastInternalCheck(Call call, int* signalCount) {
	static int sSignalCount;
	sSignalCount = 0;
	struct sigaction returning = {};
	struct sigaction previous = {};
	returning.sa_handler = [](int) { sSignalCount++; };
	sigemptyset(&returning.sa_mask);
	sigaction(SIGABRT, &returning, &previous);
	testing::internal::CaptureStdout();
	call();
	std::string output = testing::internal::GetCapturedStdout();
	sigaction(SIGABRT, &previous, nullptr);
	*signalCount = sSignalCount;
	return output;
}
