// Helpers of the graphics tests: watching the internal check and the error
// log from inside the test process.
#pragma once

#include "CLogFile.h"
#include "CString.h"

#include <atomic>
#include <csignal>
#include <string>

// While alive, a failed internal check returns to its caller (which then takes
// its fallback) instead of ending the process, and error and warning entries
// are collected.
class SInternalCheckCatcher {
public:
	SInternalCheckCatcher() {
		sFailureCount() = 0;
		sErrors().clear();
		sWarnings().clear();
		sInstallProcs();
		struct sigaction action = {};
		action.sa_handler = [](int) { sFailureCount()++; };
		sigemptyset(&action.sa_mask);
		sigaction(SIGABRT, &action, &mPrevious);
	}
	~SInternalCheckCatcher() { sigaction(SIGABRT, &mPrevious, nullptr); }
	SInternalCheckCatcher(const SInternalCheckCatcher&) = delete;
	SInternalCheckCatcher& operator=(const SInternalCheckCatcher&) = delete;

	// Failed internal checks since the catcher was made.
	int getFailureCount() const { return sFailureCount(); }
	// Every error entry (report texts included) since the catcher was made.
	const std::string& getErrors() const { return sErrors(); }
	// Every warning entry since the catcher was made.
	const std::string& getWarnings() const { return sWarnings(); }

private:
	static std::atomic<int>& sFailureCount() {
		static std::atomic<int> sCount = 0;
		return sCount;
	}
	static std::string& sErrors() {
		static std::string sText;
		return sText;
	}
	static std::string& sWarnings() {
		static std::string sText;
		return sText;
	}
	static void sInstallProcs() {
		static bool sInstalled = false;
		if (sInstalled)
			return;
		sInstalled = true;
		sAddErrorProc([](const CString& text, void*) { sErrors() += std::string(text.getCString()) + "\n"; }, nullptr);
		sAddWarningProc([](const CString& text, void*) { sWarnings() += std::string(text.getCString()) + "\n"; },
		                nullptr);
	}

	struct sigaction mPrevious = {};
};
