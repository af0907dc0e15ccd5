// Puts another item in a file's place at the exact step of its opening, for
// tests of what a reader does when its file is renamed over between two of
// its steps: before the opening (the opening meets the new item, where a look
// at the path a moment before saw the old one), or just after it (the
// descriptor holds the old file, the path names the new one).
//
// A test program that uses it links the object library OrvalisOpenSwap. Its
// open and open64 take the place of the C library's for the whole process, so
// the program's own openings and every library's (GIO's among them) pass
// through it; nothing else changes, and while no swap is armed every call goes
// to the system unchanged. It also tells SInPlaceRewrite and SReadCounter (the
// same library) of every descriptor it opened.
#pragma once

#include <string>

class SOpenSwap {
public:
	enum class EStep { kBeforeTheOpen, kAfterTheOpen };

	// Arms one swap (one at a time): the next opening of exactly path (the
	// absolute text the reader opens) renames replacementPath over it at the
	// step. Later openings are left alone.
	SOpenSwap(const std::string& path, const std::string& replacementPath, EStep step);
	// Disarms a swap that has not happened.
	~SOpenSwap();
	SOpenSwap(const SOpenSwap&) = delete;
	SOpenSwap& operator=(const SOpenSwap&) = delete;

	// Whether the opening came and the rename succeeded.
	bool hasSwapped() const;
};
