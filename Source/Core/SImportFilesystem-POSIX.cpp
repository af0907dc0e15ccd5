/*
 * Answers the importer's two file-system questions with POSIX calls: lstat for the kind of the
 * item itself, and realpath followed by a test on whole path components for the kernel folders.
 */
#include "SImportFilesystem.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

const char* const kKernelFolders[] = {"/proc", "/sys", "/dev", "/run"};

std::string sPath(const CString& path) {
	return std::string(path.getCString(CString::kEncodingUTF8).getChars());
}

// Matches whole components only: "/proc" holds "/proc/1" but not "/process", because the character
// right after the prefix must be '/'.
bool sIsInFolder(const std::string& path, const std::string& folder) {
	return (path == folder) || ((path.size() > folder.size()) && (path.compare(0, folder.size(), folder) == 0) &&
	                            (path[folder.size()] == '/'));
}

} // namespace

bool SImportFilesystem::isRegularFile(const CString& path) {
	struct stat status {};
	return (::lstat(sPath(path).c_str(), &status) == 0) && S_ISREG(status.st_mode);
}

bool SImportFilesystem::isInKernelFolder(const CString& path) {
	std::string text = sPath(path);
	char resolved[PATH_MAX];
	// When realpath fails, as for a path that does not exist, the path is tested as given.
	if (::realpath(text.c_str(), resolved) != nullptr)
		text = resolved;
	// Trailing slashes are cut but a lone "/" is kept, so "/dev/" matches "/dev".
	while ((text.size() > 1) && (text.back() == '/'))
		text.pop_back();
	for (const char* folder : kKernelFolders)
		if (sIsInFolder(text, folder))
			return true;
	return false;
}
