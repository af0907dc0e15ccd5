// What the tests of files, folders, readers and writers share: a fresh folder
// per test and the error entries written to the log.
#pragma once

#include "CErrors.h"
#include "CFile.h"
#include "CFolder.h"
#include "CLogFile.h"
#include "CString.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// Every error entry since the last clear, without its time stamp.
class SErrorEntries {
public:
	static SErrorEntries& shared() {
		static SErrorEntries* sEntries = [] {
			SErrorEntries* entries = new SErrorEntries;
			sAddErrorProc(&SErrorEntries::add, entries);
			return entries;
		}();
		return *sEntries;
	}

	void clear() { mEntries.clear(); }
	const std::vector<std::string>& get() const { return mEntries; }

private:
	static void add(const CString& text, void* userData) {
		static_cast<SErrorEntries*>(userData)->mEntries.push_back(
		    sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars()));
	}

	std::vector<std::string> mEntries;
};

inline std::string sUTF8Text(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// A fixture with an empty folder of its own and a clear list of entries.
class CFileTestFolder : public testing::Test {
public:
	void SetUp() override {
		mFolder = sFreshTestFolder();
		SErrorEntries::shared().clear();
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	CFile file(const std::string& name) const { return CFile(CFilesystemPath(CString(path(name).c_str()))); }
	CFolder folder(const std::string& name) const { return CFolder(CFilesystemPath(CString(path(name).c_str()))); }
	const std::vector<std::string>& errorEntries() const { return SErrorEntries::shared().get(); }

	// The two entries of a failed operation: the report naming the step and
	// the error's text, then the indented object line.
	void expectReport(UInt64 error, const std::string& what, const std::string& objectLine) {
		const std::vector<std::string>& entries = errorEntries();
		ASSERT_EQ(entries.size(), 2u) << (entries.empty() ? std::string() : entries[0]);
		std::string description = sUTF8Text(sGetErrorDescription(error));
		EXPECT_NE(entries[0].find("\"" + description + "\" when " + what + ","), std::string::npos) << entries[0];
		EXPECT_EQ(entries[1], objectLine);
	}

	std::string mFolder;
};
