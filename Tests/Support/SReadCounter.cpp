#include "SReadCounter.h"

#include "SFollowedDescriptors.h"

#include <atomic>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept in static storage, never destroyed: a read on another thread may still
// look at it while the counting object goes away. Read the count while the
// reader still holds its file: a descriptor number it closed may go to
// another file.
struct SArmedCounter {
	std::atomic<bool> mArmed = false;
	SFollowedDescriptors mFollowed;
	std::atomic<std::uint64_t> mBytes = 0;
};

SArmedCounter& sArmedCounter() {
	static SArmedCounter* armed = new SArmedCounter;
	return *armed;
}

void sCount(int descriptor, ssize_t result) {
	SArmedCounter& armed = sArmedCounter();
	if (armed.mArmed.load() && (result > 0) && armed.mFollowed.follows(descriptor))
		armed.mBytes += std::uint64_t(result);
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

// The same call on this system: the largefile name goes to the same place.
extern "C" ssize_t pread64(int descriptor, void* buffer, size_t count, off_t offset) __attribute__((alias("pread")));

SReadCounter::SReadCounter(const std::string& path) {
	SArmedCounter& armed = sArmedCounter();
	armed.mArmed = false;
	armed.mFollowed.reset(path);
	armed.mBytes = 0;
	armed.mArmed = true;
}

SReadCounter::~SReadCounter() {
	SArmedCounter& armed = sArmedCounter();
	armed.mArmed = false;
	armed.mFollowed.clear();
}

std::uint64_t SReadCounter::getByteCount() const {
	return sArmedCounter().mBytes.load();
}

int SReadCounter::getOpeningCount() const {
	return sArmedCounter().mFollowed.mCount.load();
}

void SReadCounter::noteOpening(const char* path, int descriptor) {
	SArmedCounter& armed = sArmedCounter();
	if (armed.mArmed.load())
		armed.mFollowed.note(path, descriptor);
}
