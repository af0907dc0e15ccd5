/*
 * These are the document-file steps in POSIX calls, with paths passed as UTF-8. A new file is
 * written whole, flushed and closed before replaceFile renames it over the document, and the
 * folder is then flushed so that the rename persists.
 */
#include "SSessionDocumentFile.h"

#include "CErrors.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string sNativePath(const CString& path) {
	return path.getCString(CString::kEncodingUTF8).getChars();
}

// Gives the folder part of a path for opening: "a/b.x" gives "a", "/b.x" gives "/", and "b.x"
// gives ".".
std::string sFolderOf(const std::string& path) {
	std::string::size_type slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

} // namespace

UInt64 SSessionDocumentFile::writeNewFile(const CString& path, const CData& bytes, bool keepPermissions,
                                          UInt32 permissions) {
	std::string nativePath = sNativePath(path);
	// O_EXCL with O_CREAT fails when anything, even a dangling link, is at the path; the mode 0666
	// is narrowed by the umask.
	int descriptor = ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
	if (descriptor < 0)
		return sMakePOSIXError(errno);

	int error = 0;
	const UInt8* next = bytes.getBytes();
	size_t left = bytes.getLength();
	while ((left > 0) && (error == 0)) {
		// A partial write advances next and left; EINTR retries the call, and any other error ends
		// the loop.
		ssize_t written = ::write(descriptor, next, left);
		if (written < 0) {
			if (errno != EINTR)
				error = errno;
			continue;
		}
		next += written;
		left -= size_t(written);
	}
	if ((error == 0) && keepPermissions && (::fchmod(descriptor, mode_t(permissions & 07777)) != 0))
		error = errno;
	if ((error == 0) && (::fsync(descriptor) != 0))
		error = errno;
	// Close runs on every path, but its error counts only when nothing failed earlier.
	if ((::close(descriptor) != 0) && (error == 0))
		error = errno;
	// On any failure the partial file is unlinked, and the unlink's own result is ignored.
	if (error != 0) {
		::unlink(nativePath.c_str());
		return sMakePOSIXError(error);
	}
	return 0;
}

bool SSessionDocumentFile::getPermissions(const CString& path, UInt32& permissions) {
	struct stat status;
	if (::stat(sNativePath(path).c_str(), &status) != 0)
		return false;
	permissions = UInt32(status.st_mode & 07777);
	return true;
}

bool SSessionDocumentFile::isRegularFile(const CString& path) {
	struct stat status;
	return (::stat(sNativePath(path).c_str(), &status) == 0) && S_ISREG(status.st_mode);
}

UInt64 SSessionDocumentFile::replaceFile(const CString& newFilePath, const CString& documentPath) {
	if (::rename(sNativePath(newFilePath).c_str(), sNativePath(documentPath).c_str()) != 0)
		return sMakePOSIXError(errno);
	return syncFolderOf(documentPath);
}

UInt64 SSessionDocumentFile::syncFolderOf(const CString& path) {
	int descriptor = ::open(sFolderOf(sNativePath(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (descriptor < 0)
		return sMakePOSIXError(errno);
	int error = 0;
	// Some file systems cannot flush a folder; the rename is done anyway.
	if ((::fsync(descriptor) != 0) && (errno != EINVAL) && (errno != EROFS))
		error = errno;
	::close(descriptor);
	return (error != 0) ? sMakePOSIXError(error) : 0;
}
