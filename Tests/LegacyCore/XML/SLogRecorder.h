// The log, warning and error entries written since the recorder was made.
#pragma once

#include "CLogFile.h"
#include "CString.h"

#include <mutex>
#include <string>
#include <vector>

// All recorders share one list for the whole process. Each recorder sees only the entries added
// after it was made.
class SLogRecorder {
public:
	SLogRecorder() {
		// The procedures are added once and never removed, so the list grows for the whole run.
		sInstall();
		std::lock_guard<std::mutex> lock(sMutex());
		// This is taken under the lock, so an entry recorded at the same moment falls clearly
		// before or after the start.
		mFirst = sEntries().size();
	}

	std::vector<std::string> getEntries() const {
		std::lock_guard<std::mutex> lock(sMutex());
		return std::vector<std::string>(sEntries().begin() + long(mFirst), sEntries().end());
	}
	// Each entry containing the text counts once, however often the text appears in it.
	int count(const std::string& text) const {
		int count = 0;
		for (const std::string& entry : getEntries())
			if (entry.find(text) != std::string::npos)
				count++;
		return count;
	}
	std::string getAll() const {
		std::string all;
		for (const std::string& entry : getEntries())
			all += entry + "\n";
		return all;
	}

private:
	static std::mutex& sMutex() {
		static std::mutex sTheMutex;
		return sTheMutex;
	}
	static std::vector<std::string>& sEntries() {
		static std::vector<std::string> sTheEntries;
		return sTheEntries;
	}
	static void sRecord(const CString& text, void*) {
		std::lock_guard<std::mutex> lock(sMutex());
		// Entries are stored as UTF-8 so they can be matched with std::string::find.
		sEntries().push_back(text.getCString(CString::kEncodingUTF8).getChars());
	}
	static void sInstall() {
		static std::once_flag sOnce;
		std::call_once(sOnce, [] {
			sAddLogProc(sRecord, nullptr);
			sAddWarningProc(sRecord, nullptr);
			sAddErrorProc(sRecord, nullptr);
		});
	}

	std::size_t mFirst = 0;
};
