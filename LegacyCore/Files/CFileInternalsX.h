// The private state of CFileX, shared by its portable and platform files.
#pragma once

#include "CFileX.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

class CFileInternalsX {
public:
	CFileInternalsX(const CURLX& url, bool isProtected) : mURL(url), mIsProtected(isProtected) {}

	CURLX mURL;
	bool mIsProtected = false;
	// The mode of the last open.
	UInt32 mMode = 1;
	// At most one of the stream and the descriptor is open.
	std::FILE* mStream = nullptr;
	int mDescriptor = -1;
	// The memory holding the bytes of the last map, read into it: nothing
	// done to the file can take them away. From posix_memalign, as
	// sReadRangePOSIX allocates it.
	std::unique_ptr<UInt8, void (*)(void*)> mMappedBytes{nullptr, &std::free};
};
