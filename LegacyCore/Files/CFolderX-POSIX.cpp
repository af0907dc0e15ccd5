#include "CFolderX.h"

#include "SFileReportingX.h"
#include "SPOSIXFilesystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string sPath(const CFolderX& folder) {
	return std::string(folder.getPath().getCString(CString::kEncodingUTF8).getChars());
}

// The canonical form of a path when it exists, else the path as given.
std::string sCanonicalPath(const std::string& path) {
	char buffer[PATH_MAX];
	if (::realpath(path.c_str(), buffer) != nullptr)
		return buffer;
	return path;
}

// Folders a removal must never reach: the root, the home folder and the
// special folders. A stored reference that fails to resolve gives "/", and
// an item directly under the root has an empty parent: neither may ever
// become the target of a recursive removal.
bool sIsProtectedFolder(const std::string& path) {
	if (path.empty())
		return true;
	std::string target = sCanonicalPath(path);
	if (target == "/")
		return true;
	const CFolderX* const kProtected[] = {
	    &CFolderX::getHomeFolder(),
	    &CFolderX::getDesktopFolder(),
	    &CFolderX::getTemporaryFolder(),
	    &CFolderX::getUserLibraryFolder(),
	    &CFolderX::getUserApplicationSupportFolder(),
	    &CFolderX::getUserAudioPlugInsFolder(),
	    &CFolderX::getUserAudioPresetsFolder(),
	    &CFolderX::getUserMusicFolder(),
	    &CFolderX::getLocalLibraryFolder(),
	    &CFolderX::getLocalApplicationSupportFolder(),
	    &CFolderX::getLocalAudioPlugInsFolder(),
	    &CFolderX::getLocalAudioPresetsFolder(),
	    &CFolderX::getSystemFrameworksFolder(),
	};
	for (const CFolderX* folder : kProtected) {
		std::string protectedPath = sCanonicalPath(sPath(*folder));
		// The folder itself, or one that holds it.
		if ((protectedPath == target) || (protectedPath.rfind(target + "/", 0) == 0))
			return true;
	}
	return false;
}

// Removes the folder named name inside the open folder parent, with all it
// holds. Links are removed as entries, never followed (O_NOFOLLOW and
// AT_SYMLINK_NOFOLLOW), so nothing outside the tree is touched. Returns errno.
int sRemoveTree(int parent, const char* name) {
	int descriptor = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
	if (descriptor == -1)
		return errno;
	DIR* directory = ::fdopendir(descriptor);
	if (directory == nullptr) {
		int error = errno;
		::close(descriptor);
		return error;
	}
	int error = 0;
	while (error == 0) {
		errno = 0;
		struct dirent* entry = ::readdir(directory);
		if (entry == nullptr) {
			error = errno;
			break;
		}
		if ((std::strcmp(entry->d_name, ".") == 0) || (std::strcmp(entry->d_name, "..") == 0))
			continue;
		struct stat status {};
		if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
			error = errno;
		else if (S_ISDIR(status.st_mode))
			error = sRemoveTree(descriptor, entry->d_name);
		else if (::unlinkat(descriptor, entry->d_name, 0) != 0)
			error = errno;
	}
	::closedir(directory);
	if ((error == 0) && (::unlinkat(parent, name, AT_REMOVEDIR) != 0))
		error = errno;
	return error;
}

int sRemoveFolder(const std::string& path) {
	if (sIsProtectedFolder(path))
		return EPERM;
	struct stat status {};
	if (::lstat(path.c_str(), &status) != 0)
		return errno;
	// A link is not the folder it points to: removing "its" contents would
	// reach outside the tree.
	if (!S_ISDIR(status.st_mode))
		return ENOTDIR;

	std::size_t slash = path.rfind('/');
	std::string parentPath =
	    (slash == std::string::npos) ? std::string(".") : ((slash == 0) ? std::string("/") : path.substr(0, slash));
	std::string name = (slash == std::string::npos) ? path : path.substr(slash + 1);
	int parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (parent == -1)
		return errno;
	int error = sRemoveTree(parent, name.c_str());
	::close(parent);
	return error;
}

} // namespace

bool CFolderX::exists() const {
	struct stat status {};
	return (::stat(sPath(*this).c_str(), &status) == 0) && S_ISDIR(status.st_mode);
}

UInt64 CFolderX::create() const {
	// An unknown path is relative: the folder would appear in the current
	// folder.
	if (getURL().isUnknownPath()) {
		sLogFolderError(*this, kURLNoURLError, "create", CString("creating folder"));
		return kURLNoURLError;
	}
	if (::mkdir(sPath(*this).c_str(), 0777) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	sLogFolderError(*this, error, "create", CString("creating folder"));
	return error;
}

UInt64 CFolderX::remove() const {
	// An empty URL would name the fallback text "unknown path", which names
	// no item of ours.
	if (getURL().isUnknownPath()) {
		sLogFolderError(*this, kURLNoURLError, "remove", CString("removing folder"));
		return kURLNoURLError;
	}
	int result = sRemoveFolder(sPath(*this));
	if (result == 0)
		return 0;
	UInt64 error = sMakePOSIXError(result);
	sLogFolderError(*this, error, "remove", CString("removing folder"));
	return error;
}

UInt64 CFolderX::rename(const CString& name) {
	UInt64 error = sCheckNewName(name);
	if (error == 0) {
		CURLX parentURL = getURL().getFilesystemURLByDeletingLastPathComponent();
		// A folder directly under the root has an empty parent URL, whose
		// fallback ("unknown path") would move the folder out of its parent.
		if (parentURL.isUnknownPath())
			error = kURLNoURLError;
		else {
			CURLX newURL = parentURL.getFilesystemURLByAppendingPathComponent(name, true);
			if (std::rename(sPath(*this).c_str(), newURL.getFilesystemPath().getCString(CString::kEncodingUTF8)) == 0) {
				*this = CFolderX(newURL);
				return 0;
			}
			error = sMakePOSIXError(errno);
		}
	}
	sLogFolderError(*this, error, "rename", CString("renaming folder"));
	return error;
}
