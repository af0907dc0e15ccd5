// Counts the writes of a preferences file: each one is written beside it
// and renamed over it, so every rename onto its name (inotify's IN_MOVED_TO
// on its folder) is one write of the whole file.
#pragma once

#include <filesystem>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

class SPreferencesFileWriteCounter {
public:
	// Counts from now on; the folder is made when it is not there yet.
	explicit SPreferencesFileWriteCounter(const std::string& filePath) {
		std::filesystem::path path(filePath);
		mFileName = path.filename().string();
		std::filesystem::create_directories(path.parent_path());
		mDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
		if ((mDescriptor >= 0) && (inotify_add_watch(mDescriptor, path.parent_path().c_str(), IN_MOVED_TO) < 0)) {
			close(mDescriptor);
			mDescriptor = -1;
		}
	}
	SPreferencesFileWriteCounter(const SPreferencesFileWriteCounter&) = delete;
	SPreferencesFileWriteCounter& operator=(const SPreferencesFileWriteCounter&) = delete;
	~SPreferencesFileWriteCounter() {
		if (mDescriptor >= 0)
			close(mDescriptor);
	}

	bool isWatching() const { return mDescriptor >= 0; }
	// The writes since construction, as far as they have happened now.
	int count() {
		alignas(inotify_event) char buffer[4096];
		for (;;) {
			ssize_t length = read(mDescriptor, buffer, sizeof(buffer));
			if (length <= 0)
				break;
			for (ssize_t offset = 0; offset < length;) {
				const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
				if ((event->len > 0) && (std::string(event->name) == mFileName))
					mCount++;
				offset += ssize_t(sizeof(inotify_event) + event->len);
			}
		}
		return mCount;
	}

private:
	std::string mFileName;
	int mDescriptor = -1;
	int mCount = 0;
};
