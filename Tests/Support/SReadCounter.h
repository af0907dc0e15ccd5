// Counts the bytes read from one file, for tests of readers that must look at
// no more of a file than its header (a large file of another kind is refused
// from its first bytes, not read whole first).
//
// Part of the object library OrvalisOpenSwap: the open of SOpenSwap tells it
// which descriptors were opened on the path, and its read, pread and pread64
// take the place of the C library's for the whole process, counting what
// those descriptors give. Every call goes on to the C library's own (through
// the sanitizers' checks where a test build has them), counted or not.
#pragma once

#include <cstdint>
#include <string>

class SReadCounter {
public:
	// Counts from now on (one counter at a time) the bytes read through every
	// descriptor opened on exactly path (the absolute text the reader opens).
	explicit SReadCounter(const std::string& path);
	// Stops counting.
	~SReadCounter();
	SReadCounter(const SReadCounter&) = delete;
	SReadCounter& operator=(const SReadCounter&) = delete;

	// The bytes read so far.
	std::uint64_t getByteCount() const;
	// How often the path was opened.
	int getOpeningCount() const;

	// Called by the open of SOpenSwap with each descriptor it opened.
	static void noteOpening(const char* path, int descriptor);
};
