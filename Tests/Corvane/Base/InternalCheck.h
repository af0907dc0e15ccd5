// Death tests of the internal check: its report reaches the error procs, so a
// proc that echoes it on standard error lets EXPECT_EXIT match the error code
// and the function the report names.
#pragma once

#include "CLogFile.h"
#include "CString.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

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
