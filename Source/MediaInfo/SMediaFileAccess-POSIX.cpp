#include "SMediaFileAccess.h"

#include "Workspace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kKernelFolders[] = {"/proc", "/sys", "/dev", "/run"};

std::string sPath(const CString& path) {
	return std::string(path.getCString(CString::kEncodingUTF8).getChars());
}

bool sIsInFolder(const std::string& path, const std::string& folder) {
	return (path == folder) || ((path.size() > folder.size()) && (path.compare(0, folder.size(), folder) == 0) &&
	                            (path[folder.size()] == '/'));
}

CString sSystemReason(int error) {
	return CString(std::strerror(error));
}

// What an item that is not a regular file is, for the reason text.
const char* sKindOfItem(mode_t mode) {
	if (S_ISFIFO(mode))
		return "a FIFO";
	if (S_ISDIR(mode))
		return "a folder";
	if (S_ISCHR(mode) || S_ISBLK(mode))
		return "a device";
	if (S_ISSOCK(mode))
		return "a socket";
	return "no regular file";
}

} // namespace

bool SMediaFileAccess::isRegularFile(const CString& path) {
	struct stat status {};
	return (::lstat(sPath(path).c_str(), &status) == 0) && S_ISREG(status.st_mode);
}

bool SMediaFileAccess::isInKernelFolder(const CString& path) {
	std::string text = sPath(path);
	char resolved[PATH_MAX];
	if (::realpath(text.c_str(), resolved) != nullptr)
		text = resolved;
	while ((text.size() > 1) && (text.back() == '/'))
		text.pop_back();
	for (const char* folder : kKernelFolders)
		if (sIsInFolder(text, folder))
			return true;
	return false;
}

bool SMediaFileAccess::mayBeOpened(const CString& path) {
	return isRegularFile(path) && !isInKernelFolder(path);
}

CString SMediaFileAccess::getRefusal(const CString& path) {
	struct stat status {};
	if (::stat(sPath(path).c_str(), &status) != 0)
		return CString::mEmpty;
	if (!S_ISREG(status.st_mode))
		return CString("is not a regular file (a pipe, device, socket or folder)");
	if (isInKernelFolder(path))
		return CString("lies in a folder of the kernel");
	return CString::mEmpty;
}

CString SMediaFileAccess::getReasonNotReadable(const CString& path, bool followLinks) {
	std::string text = sPath(path);
	struct stat status {};
	if (::lstat(text.c_str(), &status) != 0)
		return sSystemReason(errno);
	if (S_ISLNK(status.st_mode)) {
		// stat follows the link: a missing target or a loop is the reason.
		if (::stat(text.c_str(), &status) != 0)
			return CString("symbolic link whose target cannot be reached: ") + sSystemReason(errno);
		if (!followLinks)
			return CString("symbolic link, not followed");
	}
	if (!S_ISREG(status.st_mode))
		return CString("not a regular file but ") + CString(sKindOfItem(status.st_mode));
	if (isInKernelFolder(path))
		return CString("a file of the kernel's folders");
	// Opened once here, so that a file nobody may read is told once, before
	// every format's identifier would try and fail in turn. Never waiting:
	// the item may have been replaced by a FIFO since it was looked at.
	int descriptor = -1;
	int error = Platform::Workspace::openFileForReading(text, descriptor);
	if (error == Platform::Workspace::kNotRegularFile)
		return CString("not a regular file");
	if (error != 0)
		return sSystemReason(error);
	::close(descriptor);
	if (status.st_size == 0)
		return CString("the file is empty");
	return CString();
}
