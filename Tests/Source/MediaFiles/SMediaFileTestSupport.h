// What the media file, media file registry and split-set tests share: the log
// lines, warnings and errors written since a test began (without time
// stamps), and a catcher under which the internal check returns instead of
// stopping the process, so that a test can see its fallback.
#pragma once

#include "CLogFile.h"
#include "CString.h"
#include "SRecordedLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

using SMediaFileLog = SRecordedLog;
using SMediaFileCheckCatcher = SCheckCatcher;
using SMediaFileTest = SRecordedLogTest;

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
