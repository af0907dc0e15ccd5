// Rewrites a file in place at an exact step of its reading, as `cp new file`,
// an editor or a sync client saving in place do: the file keeps its inode, so
// a reader's descriptor still holds it, and is truncated, then written with
// other bytes. For tests of what a reader does when the file it has open
// changes under it between two of its steps: after its opening, or after it
// measured the file (fstat) and so holds a size and a time that the file no
// longer has.
//
// Part of the object library OrvalisOpenSwap: the open of SOpenSwap tells it
// which descriptors the reader got, and its fstat and fstat64 take the place
// of the C library's for the whole process, counting those descriptors'
// measures.
// While no rewrite is armed every call goes to the system unchanged.
#pragma once

#include <string>

class SInPlaceRewrite {
public:
	enum class EStep {
		// Just after the first opening of the path returns its descriptor.
		kAfterTheOpen,
		// Just after the given measure (fstat, counted from 1 over every
		// descriptor opened on the path) returns.
		kAfterAMeasure,
		// After every measure of those descriptors, with the replacement's
		// and the original's bytes in turn: a file that never stays the same.
		kAfterEveryMeasure,
	};

	// Arms one rewrite (one at a time) for the openings of exactly path (the
	// absolute text the reader opens) from now on, and the measures of their
	// descriptors. The original bytes are what path holds now.
	SInPlaceRewrite(const std::string& path, const std::string& replacementBytes, EStep step, int measure = 1);
	// Disarms it.
	~SInPlaceRewrite();
	SInPlaceRewrite(const SInPlaceRewrite&) = delete;
	SInPlaceRewrite& operator=(const SInPlaceRewrite&) = delete;

	// How often the file was rewritten.
	int getRewriteCount() const;

	// Called by the open of SOpenSwap with each descriptor it opened.
	static void noteOpening(const char* path, int descriptor);
};
