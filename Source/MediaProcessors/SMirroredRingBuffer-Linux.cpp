// The double mapping on Linux: an anonymous memory file mapped twice into
// one reserved stretch of address space.
#include "SMirroredRingBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

void sReportFailure(const char* what) {
	std::fprintf(stderr, "Mirrored Ring Buffer - %s failed: %s; using a plain buffer\n", what, std::strerror(errno));
}

UInt64 sPageSize() {
	long pageSize = sysconf(_SC_PAGESIZE);
	return (pageSize > 0) ? UInt64(pageSize) : 4096;
}

// Maps a memory file of size bytes at base and again at base + size. Returns
// base, or null (after reporting) when any step fails.
UInt8* sMapTwice(UInt64 size) {
	int file = memfd_create("Orvalis Playback Ring", MFD_CLOEXEC | MFD_ALLOW_SEALING);
	if (file < 0) {
		sReportFailure("memfd_create");
		return nullptr;
	}
	if (ftruncate(file, off_t(size)) != 0) {
		sReportFailure("ftruncate");
		close(file);
		return nullptr;
	}
	// Sealed at its size: no one who gets hold of the memory file (through
	// /proc) can cut it short under the mappings, which would then fault.
	if (fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
		sReportFailure("sealing the memory file");
		close(file);
		return nullptr;
	}
	// Reserving both halves first leaves nothing else free to be mapped
	// into the second half between the two calls.
	void* reserved = mmap(nullptr, 2 * size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (reserved == MAP_FAILED) {
		sReportFailure("reserving address space");
		close(file);
		return nullptr;
	}
	auto* base = static_cast<UInt8*>(reserved);
	bool mapped = (mmap(base, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file, 0) != MAP_FAILED) &&
	              (mmap(base + size, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, file, 0) != MAP_FAILED);
	if (!mapped)
		sReportFailure("mapping the ring");
	// The mappings keep the memory alive; the descriptor is not needed.
	close(file);
	if (!mapped) {
		munmap(base, 2 * size);
		return nullptr;
	}
	// A child process does not inherit the ring.
	if (madvise(base, 2 * size, MADV_DONTFORK) != 0)
		std::fprintf(stderr, "Mirrored Ring Buffer - madvise failed: %s\n", std::strerror(errno));
	return base;
}

} // namespace

SMirroredRingBuffer* MirroredRingBufferCreate(UInt32 byteCount, bool mirror) {
	auto* ring = new SMirroredRingBuffer;
	if (byteCount == 0)
		byteCount = 1;
	if (mirror) {
		UInt64 pageSize = sPageSize();
		UInt64 size = ((UInt64(byteCount) + pageSize - 1) / pageSize) * pageSize;
		UInt8* base = (size <= 0xFFFFFFFFu) ? sMapTwice(size) : nullptr;
		if (base != nullptr) {
			ring->mMirrored = true;
			ring->mBase = base;
			ring->mSize = UInt32(size);
			ring->mEnd = base + size;
			return ring;
		}
	}
	ring->mMirrored = false;
	ring->mBase = new UInt8[byteCount]();
	ring->mSize = byteCount;
	ring->mEnd = ring->mBase + byteCount;
	return ring;
}

void MirroredRingBufferDispose(SMirroredRingBuffer* ring) {
	if (ring == nullptr)
		return;
	if (ring->mMirrored) {
		if (munmap(ring->mBase, 2 * UInt64(ring->mSize)) != 0)
			std::fprintf(stderr, "Mirrored Ring Buffer - munmap failed: %s\n", std::strerror(errno));
	} else
		delete[] ring->mBase;
	delete ring;
}
