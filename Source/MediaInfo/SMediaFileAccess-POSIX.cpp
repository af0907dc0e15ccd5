#include "SMediaFileAccess.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

const char* const kKernelFolders[] = {"/proc", "/sys", "/dev", "/run"};

std::string sPath(const CString& path) {
	return std::string(path.getCString(CString::kEncodingUTF8).getChars());
}

bool sIsInFolder(const std::string& path, const std::string& folder) {
	return (path == folder) || ((path.size() > folder.size()) && (path.compare(0, folder.size(), folder) == 0) &&
	                            (path[folder.size()] == '/'));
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
