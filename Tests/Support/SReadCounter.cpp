#include "SReadCounter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept in static storage, never destroyed: a read on another thread may still
// look at it while the counting object goes away.
struct SArmedCounter {
	std::atomic<bool> mArmed = false;
	// The descriptors opened on the path while armed. A descriptor stays
	// followed until the counter goes, also after the file is closed and its
	// number taken by another file: read the count while the reader still
	// holds its file.
	static constexpr int kMaxDescriptors = 16;
	std::atomic<int> mDescriptors[kMaxDescriptors];
	std::atomic<int> mDescriptorCount = 0;
	std::atomic<std::uint64_t> mBytes = 0;
	char mPath[PATH_MAX] = {};
};

SArmedCounter& sArmedCounter() {
	static SArmedCounter* armed = new SArmedCounter;
	return *armed;
}

void sCount(int descriptor, ssize_t result) {
	SArmedCounter& armed = sArmedCounter();
	if (!armed.mArmed.load() || (result <= 0))
		return;
	int count = std::min(armed.mDescriptorCount.load(), SArmedCounter::kMaxDescriptors);
	for (int i = 0; i < count; i++)
		if (armed.mDescriptors[i].load() == descriptor) {
			armed.mBytes += std::uint64_t(result);
			return;
		}
}

// The next definition of the call after this program's: the sanitizers'
// check where the program has them, else the C library's.
template <typename TCall>
TCall sNext(const char* name) {
	return reinterpret_cast<TCall>(::dlsym(RTLD_NEXT, name));
}

using TRead = ssize_t (*)(int, void*, size_t);
using TPositionedRead = ssize_t (*)(int, void*, size_t, off_t);

} // namespace

extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
	static const TRead sRead = sNext<TRead>("read");
	ssize_t result = (sRead != nullptr) ? sRead(descriptor, buffer, count)
	                                    : ssize_t(::syscall(SYS_read, descriptor, buffer, count));
	sCount(descriptor, result);
	return result;
}

extern "C" ssize_t pread(int descriptor, void* buffer, size_t count, off_t offset) {
	static const TPositionedRead sRead = sNext<TPositionedRead>("pread");
	ssize_t result = (sRead != nullptr) ? sRead(descriptor, buffer, count, offset)
	                                    : ssize_t(::syscall(SYS_pread64, descriptor, buffer, count, offset));
	sCount(descriptor, result);
	return result;
}

// The same call on this system, under its largefile name.
extern "C" ssize_t pread64(int descriptor, void* buffer, size_t count, off_t offset) {
	static const TPositionedRead sRead = sNext<TPositionedRead>("pread64");
	ssize_t result = (sRead != nullptr) ? sRead(descriptor, buffer, count, offset)
	                                    : ssize_t(::syscall(SYS_pread64, descriptor, buffer, count, offset));
	sCount(descriptor, result);
	return result;
}

SReadCounter::SReadCounter(const std::string& path) {
	SArmedCounter& armed = sArmedCounter();
	armed.mArmed = false;
	for (std::atomic<int>& descriptor : armed.mDescriptors)
		descriptor = -1;
	armed.mDescriptorCount = 0;
	armed.mBytes = 0;
	std::snprintf(armed.mPath, sizeof(armed.mPath), "%s", path.c_str());
	armed.mArmed = true;
}

SReadCounter::~SReadCounter() {
	SArmedCounter& armed = sArmedCounter();
	armed.mArmed = false;
	armed.mDescriptorCount = 0;
}

std::uint64_t SReadCounter::getByteCount() const {
	return sArmedCounter().mBytes.load();
}

int SReadCounter::getOpeningCount() const {
	return sArmedCounter().mDescriptorCount.load();
}

void SReadCounter::noteOpening(const char* path, int descriptor) {
	SArmedCounter& armed = sArmedCounter();
	if (!armed.mArmed.load() || (descriptor < 0) || (path == nullptr) || (std::strcmp(path, armed.mPath) != 0))
		return;
	int index = armed.mDescriptorCount++;
	if (index < SArmedCounter::kMaxDescriptors)
		armed.mDescriptors[index] = descriptor;
}
