// The 32-bit hash accumulator of hashable values.
#pragma once

#include "PlatformDefinitions.h"

class CHasher {
public:
	CHasher();
	CHasher(const CHasher&) = delete;
	CHasher& operator=(const CHasher&) = delete;
	~CHasher();

	// Adds each byte of the NUL-terminated text, taken as a signed 8-bit number.
	void add(const char* text);
	UInt32 getValue() const;

private:
	struct SInternals;
	SInternals* mInternals;
};
