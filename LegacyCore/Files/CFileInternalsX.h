// The private state of CFileX, shared by its portable and platform files.
#pragma once

#include "CFileX.h"

#include <cstdio>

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
	// The mapping as made: its start is page-aligned, so it may begin before
	// the offset the caller asked for.
	void* mMapping = nullptr;
	UInt64 mMappingLength = 0;
};
