// What the tests of the legacy file and folder objects share: a fresh folder
// per test and the log entries (errors and plain messages, in order).
#pragma once

#include "CErrors.h"
#include "CLogFile.h"
#include "CString.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class SLogEntries {
public:
	static SLogEntries& shared() {
		static SLogEntries* sEntries = [] {
			SLogEntries* entries = new SLogEntries;
			sAddErrorProc(&SLogEntries::addError, entries);
			sAddLogProc(&SLogEntries::addMessage, entries);
			return entries;
		}();
		return *sEntries;
	}

	void clear() { mEntries.clear(); }
	// "E: <text>" for error entries, "M: <text>" for messages.
	const std::vector<std::string>& get() const { return mEntries; }

private:
	static std::string sText(const CString& text) {
		return sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars());
	}
	static void addError(const CString& text, void* userData) {
		static_cast<SLogEntries*>(userData)->mEntries.push_back("E: " + sText(text));
	}
	static void addMessage(const CString& text, void* userData) {
		static_cast<SLogEntries*>(userData)->mEntries.push_back("M: " + sText(text));
	}

	std::vector<std::string> mEntries;
};

// Makes the folder the current one for its lifetime: a relative path a test
// lets slip through then lands in the test's folder, not in the source tree.
class SCurrentFolder {
public:
	explicit SCurrentFolder(const std::string& folder) : mPrevious(std::filesystem::current_path()) {
		std::filesystem::create_directories(folder);
		std::filesystem::current_path(folder);
	}
	~SCurrentFolder() { std::filesystem::current_path(mPrevious); }

private:
	std::filesystem::path mPrevious;
};

class SLegacyFileTest : public testing::Test {
public:
	void SetUp() override {
		mFolder = sFreshTestFolder();
		SLogEntries::shared().clear();
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	const std::vector<std::string>& entries() const { return SLogEntries::shared().get(); }
	void clearEntries() { SLogEntries::shared().clear(); }

	// The two entries of a failed operation: the error report with the step
	// and the object, then the plain instance line.
	void expectReport(UInt64 error, const std::string& what, const std::string& instanceLine) {
		ASSERT_EQ(entries().size(), 2u) << (entries().empty() ? std::string() : entries()[0]);
		std::string description = sUTF8(sGetErrorDescription(error));
		EXPECT_EQ(entries()[0].rfind("E: ", 0), 0u) << entries()[0];
		EXPECT_NE(entries()[0].find("\"" + description + "\" when " + what + ","), std::string::npos) << entries()[0];
		EXPECT_EQ(entries()[1], "M:     " + instanceLine);
	}

	std::string mFolder;
};
