// The descriptors that this process opened on one path, as the open of
// SOpenSwap tells them, for the test doubles of OrvalisOpenSwap that act on
// what is done through them (SInPlaceRewrite, SReadCounter). Kept in static
// storage by its user and looked at by calls on any thread. A descriptor is
// followed until the next reset or clear, also after it was closed and its
// number went to another file.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

struct SFollowedDescriptors {
	// A reader may open its file more than once.
	static constexpr int kMaxDescriptors = 16;
	std::atomic<int> mDescriptors[kMaxDescriptors];
	std::atomic<int> mCount = 0;
	char mPath[PATH_MAX] = {};

	// Follows the openings of exactly path (the absolute text the reader
	// opens) from now on, and none before.
	void reset(const std::string& path) {
		mCount = 0;
		for (std::atomic<int>& descriptor : mDescriptors)
			descriptor = -1;
		std::snprintf(mPath, sizeof(mPath), "%s", path.c_str());
	}
	void clear() { mCount = 0; }

	// Follows the descriptor when it was opened on the path. Which opening of
	// the path it was (0 for the first), or -1 for another path.
	int note(const char* path, int descriptor) {
		if ((descriptor < 0) || (path == nullptr) || (std::strcmp(path, mPath) != 0))
			return -1;
		int index = mCount++;
		if (index < kMaxDescriptors)
			mDescriptors[index] = descriptor;
		return index;
	}

	bool follows(int descriptor) const {
		if (descriptor < 0)
			return false;
		int count = std::min(mCount.load(), kMaxDescriptors);
		for (int i = 0; i < count; i++)
			if (mDescriptors[i].load() == descriptor)
				return true;
		return false;
	}
};
