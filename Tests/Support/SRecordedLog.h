// The log lines, warnings and errors written since the last clear (without
// time stamps), recorded once per test process; a catcher under which a
// failed internal check returns instead of stopping the process, so that a
// test can see its fallback; and a test that starts with an empty record.
#pragma once

#include "CLogFile.h"
#include "CString.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

class SRecordedLog {
public:
	static SRecordedLog& shared() {
		static SRecordedLog* sLog = [] {
			auto* log = new SRecordedLog;
			sAddLogProc(&SRecordedLog::sAdd, &log->mMessages);
			sAddWarningProc(&SRecordedLog::sAdd, &log->mWarnings);
			sAddErrorProc(&SRecordedLog::sAdd, &log->mErrors);
			return log;
		}();
		return *sLog;
	}

	void clear() {
		mMessages.clear();
		mWarnings.clear();
		mErrors.clear();
	}

	std::vector<std::string> mMessages;
	std::vector<std::string> mWarnings;
	std::vector<std::string> mErrors;

private:
	static void sAdd(const CString& text, void* userData) {
		static_cast<std::vector<std::string>*>(userData)->push_back(
		    sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars()));
	}
};

// While alive, a failed internal check returns (its fallback runs) and is
// counted.
class SCheckCatcher {
public:
	SCheckCatcher() : mPreviousHandler(std::signal(SIGABRT, sCount)) { sCheckCount() = 0; }
	~SCheckCatcher() { std::signal(SIGABRT, mPreviousHandler); }
	SCheckCatcher(const SCheckCatcher&) = delete;
	SCheckCatcher& operator=(const SCheckCatcher&) = delete;

	int getCheckCount() const { return sCheckCount(); }

private:
	static std::atomic<int>& sCheckCount() {
		static std::atomic<int> sTheCount{0};
		return sTheCount;
	}
	static void sCount(int) { sCheckCount()++; }

	void (*mPreviousHandler)(int);
};

// A test that starts with an empty log record.
class SRecordedLogTest : public testing::Test {
public:
	void SetUp() override { SRecordedLog::shared().clear(); }

	const std::vector<std::string>& messages() const { return SRecordedLog::shared().mMessages; }
	const std::vector<std::string>& warnings() const { return SRecordedLog::shared().mWarnings; }
	const std::vector<std::string>& errors() const { return SRecordedLog::shared().mErrors; }
	void clearLog() { SRecordedLog::shared().clear(); }
	// Whether a line, warning or error holds the text.
	bool logHas(const std::string& text) const {
		for (const std::vector<std::string>* lines : {&messages(), &warnings(), &errors()})
			for (const std::string& line : *lines)
				if (line.find(text) != std::string::npos)
					return true;
		return false;
	}
};
