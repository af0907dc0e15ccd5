#include "SInPlaceRewrite.h"

#include "SFollowedDescriptors.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Kept in static storage, never destroyed: a call on another thread may still
// look at it while the arming object goes away.
struct SArmedRewrite {
	std::atomic<bool> mArmed = false;
	// The descriptors opened on the path while armed.
	SFollowedDescriptors mFollowed;
	std::atomic<int> mMeasures = 0;
	std::atomic<int> mRewrites = 0;
	SInPlaceRewrite::EStep mStep = SInPlaceRewrite::EStep::kAfterTheOpen;
	int mMeasure = 1;
	std::string mBytes[2];
	std::mutex mRewriting;
};

SArmedRewrite& sArmedRewrite() {
	static SArmedRewrite* armed = new SArmedRewrite;
	return *armed;
}

// The system's calls themselves: the C library's would come back here.
int sSystemOpen(const char* path, int flags, mode_t mode) {
	return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int sSystemMeasure(int descriptor, struct stat* status) {
	return int(::syscall(SYS_fstat, descriptor, status));
}

// Truncates the file and writes the next bytes into it, as cp does; errno
// stays as the reader's call left it.
void sRewrite() {
	SArmedRewrite& armed = sArmedRewrite();
	int savedErrno = errno;
	{
		std::lock_guard<std::mutex> lock(armed.mRewriting);
		const std::string& bytes = armed.mBytes[(armed.mRewrites.load() % 2 == 0) ? 1 : 0];
		int descriptor = sSystemOpen(armed.mFollowed.mPath, O_WRONLY | O_TRUNC | O_CLOEXEC, 0);
		if (descriptor >= 0) {
			std::size_t done = 0;
			while (done < bytes.size()) {
				ssize_t count = ::syscall(SYS_write, descriptor, bytes.data() + done, bytes.size() - done);
				if (count <= 0)
					break;
				done += std::size_t(count);
			}
			::syscall(SYS_close, descriptor);
			armed.mRewrites++;
		}
	}
	errno = savedErrno;
}

int sMeasure(int descriptor, struct stat* status) {
	int result = sSystemMeasure(descriptor, status);
	SArmedRewrite& armed = sArmedRewrite();
	if (!armed.mArmed.load() || !armed.mFollowed.follows(descriptor))
		return result;
	int measure = ++armed.mMeasures;
	if ((armed.mStep == SInPlaceRewrite::EStep::kAfterEveryMeasure) ||
	    ((armed.mStep == SInPlaceRewrite::EStep::kAfterAMeasure) && (measure == armed.mMeasure)))
		sRewrite();
	return result;
}

std::string sReadWhole(const std::string& path) {
	std::string bytes;
	int descriptor = sSystemOpen(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
	if (descriptor < 0)
		return bytes;
	char buffer[65536];
	for (;;) {
		ssize_t count = ::syscall(SYS_read, descriptor, buffer, sizeof(buffer));
		if (count <= 0)
			break;
		bytes.append(buffer, std::size_t(count));
	}
	::syscall(SYS_close, descriptor);
	return bytes;
}

} // namespace

extern "C" int fstat(int descriptor, struct stat* status) {
	return sMeasure(descriptor, status);
}

// The same call on this system, with the same record.
static_assert(sizeof(struct stat) == sizeof(struct stat64));
extern "C" int fstat64(int descriptor, struct stat64* status) {
	return sMeasure(descriptor, reinterpret_cast<struct stat*>(status));
}

SInPlaceRewrite::SInPlaceRewrite(const std::string& path, const std::string& replacementBytes, EStep step,
                                 int measure) {
	SArmedRewrite& armed = sArmedRewrite();
	armed.mArmed = false;
	std::lock_guard<std::mutex> lock(armed.mRewriting);
	armed.mFollowed.reset(path);
	armed.mMeasures = 0;
	armed.mRewrites = 0;
	armed.mStep = step;
	armed.mMeasure = measure;
	armed.mBytes[0] = sReadWhole(path);
	armed.mBytes[1] = replacementBytes;
	armed.mArmed = true;
}

SInPlaceRewrite::~SInPlaceRewrite() {
	SArmedRewrite& armed = sArmedRewrite();
	armed.mArmed = false;
	armed.mFollowed.clear();
}

int SInPlaceRewrite::getRewriteCount() const {
	return sArmedRewrite().mRewrites.load();
}

void SInPlaceRewrite::noteOpening(const char* path, int descriptor) {
	SArmedRewrite& armed = sArmedRewrite();
	if (!armed.mArmed.load())
		return;
	int index = armed.mFollowed.note(path, descriptor);
	// Only the first opening is followed by a rewrite.
	if ((index == 0) && (armed.mStep == EStep::kAfterTheOpen))
		sRewrite();
}
