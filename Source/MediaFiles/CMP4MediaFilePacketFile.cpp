/*
 * Gathers appended packet bytes in a 64 KiB block in memory and writes each full block to the
 * unnamed temporary file. copyTo first writes the partial block, then reads the file back at
 * rising offsets and appends it to the destination, either in one call or in parts bounded by a
 * byte limit. write and copyTo give kFileIsNotOpenError until create has run. remove, which create
 * and the destructor also run, closes the descriptor and zeroes every counter.
 */
#include "CMP4MediaFilePacketFile.h"

#include "CErrors.h"
#include "CFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// Packets arrive a few hundred bytes at a time; they are gathered into
// blocks of this size before they reach the file, and copied in such blocks.
constexpr UInt32 kBlockSize = 65536;
constexpr int kNoDescriptor = -1;

} // namespace

class CMP4MediaFilePacketFileInternals {
public:
	bool isCreated() const { return mDescriptor != kNoDescriptor; }

	int mDescriptor = kNoDescriptor;
	// The bytes not yet written; write flushes them as soon as they reach kBlockSize, so between
	// calls the block holds fewer.
	std::vector<UInt8> mBlock;
	// Bytes appended, and of them those already in the file.
	UInt64 mLength = 0;
	UInt64 mFileLength = 0;
	// A copy in parts is under way, and how far it has come.
	bool mCopying = false;
	UInt64 mCopiedLength = 0;
};

CMP4MediaFilePacketFile::CMP4MediaFilePacketFile() : mInternals(new CMP4MediaFilePacketFileInternals) {}

CMP4MediaFilePacketFile::~CMP4MediaFilePacketFile() {
	remove();
	delete mInternals;
}

UInt64 CMP4MediaFilePacketFile::create() {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	remove();
	UInt64 error = sCreateUnnamedFile(internals.mDescriptor);
	if (error != 0) {
		internals.mDescriptor = kNoDescriptor;
		return error;
	}
	internals.mBlock.reserve(kBlockSize);
	return 0;
}

UInt64 CMP4MediaFilePacketFile::write(const void* bytes, UInt32 byteCount) {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	if (!internals.isCreated())
		return kFileIsNotOpenError;
	const UInt8* next = static_cast<const UInt8*>(bytes);
	UInt64 left = byteCount;
	while (left > 0) {
		// Fills only the room left: with 65,000 bytes held and 1,000 arriving, 536 complete the
		// block, which is written, and the other 464 start the next block.
		UInt64 count = std::min<UInt64>(left, kBlockSize - internals.mBlock.size());
		internals.mBlock.insert(internals.mBlock.end(), next, next + count);
		next += count;
		left -= count;
		if (internals.mBlock.size() == kBlockSize) {
			UInt64 error = sWriteBytes(internals.mDescriptor, internals.mBlock.data(), internals.mBlock.size());
			if (error != 0)
				return error;
			internals.mFileLength += internals.mBlock.size();
			internals.mBlock.clear();
		}
	}
	// Counted only once every full block has reached the file; a failed write leaves the length
	// unchanged.
	internals.mLength += byteCount;
	return 0;
}

UInt64 CMP4MediaFilePacketFile::getLength() const {
	return mInternals->mLength;
}

UInt64 CMP4MediaFilePacketFile::copyTo(CFileX& destination) {
	bool done = false;
	return copyTo(destination, std::numeric_limits<UInt64>::max(), done);
}

UInt64 CMP4MediaFilePacketFile::copyTo(CFileX& destination, UInt64 byteLimit, bool& outDone) {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	outDone = false;
	if (!internals.isCreated())
		return kFileIsNotOpenError;
	// Only the first call of a copy writes the partial block, so the file holds every byte before
	// it is read back.
	if (!internals.mCopying) {
		if (!internals.mBlock.empty()) {
			UInt64 error = sWriteBytes(internals.mDescriptor, internals.mBlock.data(), internals.mBlock.size());
			if (error != 0)
				return error;
			internals.mFileLength += internals.mBlock.size();
			internals.mBlock.clear();
		}
		internals.mCopying = true;
		internals.mCopiedLength = 0;
	}
	std::vector<UInt8> block(kBlockSize);
	// With 2.5 MiB in the file and a limit of 1 MiB, three calls copy 1, 1 and 0.5 MiB, and only
	// the third sets outDone; an empty file is done at once.
	UInt64 left = std::min(internals.mFileLength - internals.mCopiedLength, byteLimit);
	UInt64 error = 0;
	while ((error == 0) && (left > 0)) {
		UInt64 count = std::min<UInt64>(left, kBlockSize);
		error = sReadBytes(internals.mDescriptor, internals.mCopiedLength, block.data(), count);
		if (error == 0)
			error = destination.write(block.data(), count);
		left -= count;
		internals.mCopiedLength += count;
	}
	// An error ends the copy, so the next call starts again from offset 0.
	if (error != 0) {
		internals.mCopying = false;
		return error;
	}
	if (internals.mCopiedLength == internals.mFileLength) {
		internals.mCopying = false;
		outDone = true;
	}
	return 0;
}

void CMP4MediaFilePacketFile::remove() {
	CMP4MediaFilePacketFileInternals& internals = *mInternals;
	if (internals.isCreated())
		sClose(internals.mDescriptor);
	internals.mDescriptor = kNoDescriptor;
	internals.mBlock.clear();
	internals.mLength = 0;
	internals.mFileLength = 0;
	internals.mCopying = false;
	internals.mCopiedLength = 0;
}
