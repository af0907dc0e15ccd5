#include "SOpenSwap.h"

#include "SInPlaceRewrite.h"
#include "SReadCounter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept in static storage: an opening on another thread may still be reading
// it while the arming object goes away.
struct SArmedSwap {
	std::atomic<bool> mArmed = false;
	std::atomic<bool> mSwapped = false;
	SOpenSwap::EStep mStep = SOpenSwap::EStep::kBeforeTheOpen;
	char mPath[PATH_MAX] = {};
	char mReplacementPath[PATH_MAX] = {};
};

SArmedSwap sArmedSwap;

void sSwap() {
	if (std::rename(sArmedSwap.mReplacementPath, sArmedSwap.mPath) == 0)
		sArmedSwap.mSwapped = true;
}

// The system's open itself: the C library's would come back here.
int sSystemOpen(const char* path, int flags, mode_t mode) {
	return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int sOpen(const char* path, int flags, mode_t mode) {
	// Only the first matching opening claims the swap.
	bool swap = sArmedSwap.mArmed.load() && (path != nullptr) && (std::strcmp(path, sArmedSwap.mPath) == 0) &&
	            sArmedSwap.mArmed.exchange(false);
	if (swap && (sArmedSwap.mStep == SOpenSwap::EStep::kBeforeTheOpen))
		sSwap();
	int descriptor = sSystemOpen(path, flags, mode);
	int savedErrno = errno;
	if (swap && (sArmedSwap.mStep == SOpenSwap::EStep::kAfterTheOpen))
		sSwap();
	SInPlaceRewrite::noteOpening(path, descriptor);
	SReadCounter::noteOpening(path, descriptor);
	errno = savedErrno;
	return descriptor;
}

// The mode argument is there only when the flags create something.
mode_t sMode(int flags, va_list arguments) {
	return ((flags & O_CREAT) != 0) || ((flags & O_TMPFILE) == O_TMPFILE) ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
	va_list arguments;
	va_start(arguments, flags);
	mode_t mode = sMode(flags, arguments);
	va_end(arguments);
	return sOpen(path, flags, mode);
}

// The same call on this system: the largefile name goes to the same place.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open"), nothrow));

SOpenSwap::SOpenSwap(const std::string& path, const std::string& replacementPath, EStep step) {
	sArmedSwap.mArmed = false;
	sArmedSwap.mSwapped = false;
	sArmedSwap.mStep = step;
	std::snprintf(sArmedSwap.mPath, sizeof(sArmedSwap.mPath), "%s", path.c_str());
	std::snprintf(sArmedSwap.mReplacementPath, sizeof(sArmedSwap.mReplacementPath), "%s", replacementPath.c_str());
	sArmedSwap.mArmed = true;
}

SOpenSwap::~SOpenSwap() {
	sArmedSwap.mArmed = false;
}

bool SOpenSwap::hasSwapped() const {
	return sArmedSwap.mSwapped;
}
