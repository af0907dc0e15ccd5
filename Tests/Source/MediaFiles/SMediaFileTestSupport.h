// What the media file, media file registry and split-set tests share: the log
// lines, warnings and errors written since a test began (without time
// stamps), and a catcher under which the internal check returns instead of
// stopping the process, so that a test can see its fallback.
#pragma once

#include "CLogFile.h"
#include "CString.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

class SMediaFileLog {
public:
	static SMediaFileLog& shared() {
		static SMediaFileLog* sLog = [] {
			auto* log = new SMediaFileLog;
			sAddLogProc(&SMediaFileLog::sAddMessage, log);
			sAddWarningProc(&SMediaFileLog::sAddWarning, log);
			sAddErrorProc(&SMediaFileLog::sAddError, log);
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
	static std::string sText(const CString& text) {
		return sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars());
	}
	static void sAddMessage(const CString& text, void* userData) {
		static_cast<SMediaFileLog*>(userData)->mMessages.push_back(sText(text));
	}
	static void sAddWarning(const CString& text, void* userData) {
		static_cast<SMediaFileLog*>(userData)->mWarnings.push_back(sText(text));
	}
	static void sAddError(const CString& text, void* userData) {
		static_cast<SMediaFileLog*>(userData)->mErrors.push_back(sText(text));
	}
};

// While alive, a failed internal check returns (its fallback runs) and is
// counted.
class SMediaFileCheckCatcher {
public:
	SMediaFileCheckCatcher() : mPreviousHandler(std::signal(SIGABRT, sCount)) { sCheckCount() = 0; }
	~SMediaFileCheckCatcher() { std::signal(SIGABRT, mPreviousHandler); }
	SMediaFileCheckCatcher(const SMediaFileCheckCatcher&) = delete;
	SMediaFileCheckCatcher& operator=(const SMediaFileCheckCatcher&) = delete;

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
class SMediaFileTest : public testing::Test {
public:
	void SetUp() override { SMediaFileLog::shared().clear(); }

	const std::vector<std::string>& messages() const { return SMediaFileLog::shared().mMessages; }
	const std::vector<std::string>& warnings() const { return SMediaFileLog::shared().mWarnings; }
	const std::vector<std::string>& errors() const { return SMediaFileLog::shared().mErrors; }
	void clearLog() { SMediaFileLog::shared().clear(); }
	// Whether a line, warning or error holds the text.
	bool logHas(const std::string& text) const {
		for (const std::vector<std::string>* lines : {&messages(), &warnings(), &errors()})
			for (const std::string& line : *lines)
				if (line.find(text) != std::string::npos)
					return true;
		return false;
	}
};

// A test with an empty log record and a fresh folder for its files.
class SMediaFileFolderTest : public SMediaFileTest {
public:
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

inline std::string sMediaFileUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}
