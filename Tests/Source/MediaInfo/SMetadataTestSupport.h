// What the metadata model's tests share: the warnings and log lines written
// since a test began, UTF-8 texts for messages, and dictionaries parsed from
// XML property lists (the form of damaged or foreign documents).
#pragma once

#include "CData.h"
#include "CDictionaryX.h"
#include "CLogFile.h"
#include "CString.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SMetadataLog {
public:
	static SMetadataLog& shared() {
		static SMetadataLog* sLog = [] {
			SMetadataLog* log = new SMetadataLog;
			sAddWarningProc(&SMetadataLog::addWarning, log);
			sAddLogProc(&SMetadataLog::addMessage, log);
			return log;
		}();
		return *sLog;
	}

	void clear() {
		mWarnings.clear();
		mMessages.clear();
	}
	const std::vector<std::string>& getWarnings() const { return mWarnings; }
	const std::vector<std::string>& getMessages() const { return mMessages; }

private:
	static void addWarning(const CString& text, void* userData) {
		static_cast<SMetadataLog*>(userData)->mWarnings.push_back(text.getCString(CString::kEncodingUTF8).getChars());
	}
	static void addMessage(const CString& text, void* userData) {
		static_cast<SMetadataLog*>(userData)->mMessages.push_back(text.getCString(CString::kEncodingUTF8).getChars());
	}

	std::vector<std::string> mWarnings;
	std::vector<std::string> mMessages;
};

// A test that starts with an empty record of warnings and log lines.
class SMetadataTest : public testing::Test {
public:
	void SetUp() override { SMetadataLog::shared().clear(); }

	const std::vector<std::string>& warnings() const { return SMetadataLog::shared().getWarnings(); }
	const std::vector<std::string>& messages() const { return SMetadataLog::shared().getMessages(); }
	void clearLog() { SMetadataLog::shared().clear(); }
};

// A dictionary parsed from the body of an XML property list's top-level dict.
inline CDictionaryX sDictionaryFromPlistBody(const std::string& body) {
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	                  "<plist version=\"1.0\"><dict>" +
	                  body + "</dict></plist>\n";
	return CDictionaryX(CData(xml.data(), UInt32(xml.size())));
}
