/*
 * Carries out CFile's file operations through POSIX calls on the path that sGetPOSIXPath gives.
 * Each method returning UInt64 gives 0 on success, or an error that sMakePOSIXError makes from
 * errno. Before returning that error it reports it and logs the file instance. The bool and
 * permission queries report nothing and fall back to false or 0 when their call fails.
 */
#include "CFile.h"

#include "SPOSIXFilesystem.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

UInt64 CFile::rename(const CString& name) {
	// A name that sCheckNewName rejects skips the rename and ends in the same report as a failed
	// std::rename.
	UInt64 error = sCheckNewName(name);
	if (error == 0) {
		// The new path keeps the parent folder and swaps only the last component, so this renames
		// in place. The stored path changes only after std::rename succeeds.
		CFilesystemPath newPath = getFilesystemPath().getByDeletingLastComponent().getByAppendingComponent(name);
		if (std::rename(sGetPOSIXPath(getFilesystemPath()), sGetPOSIXPath(newPath)) == 0) {
			setFilesystemPath(newPath);
			return 0;
		}
		error = sMakePOSIXError(errno);
	}
	CReportError(error, CString("renaming file"));
	logInstance(CString::mSpaceX4);
	return error;
}

UInt64 CFile::getSize() const {
	struct stat status {};
	if (::stat(sGetPOSIXPath(getFilesystemPath()), &status) != 0) {
		CReportError(sMakePOSIXError(errno), CString("getting size"));
		logInstance(CString::mSpaceX4);
		return 0;
	}
	return UInt64(status.st_size);
}

UInt64 CFile::remove() const {
	if (::unlink(sGetPOSIXPath(getFilesystemPath())) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	CReportError(error, CString("removing file"));
	logInstance(CString::mSpaceX4);
	return error;
}

bool CFile::doesExist() const {
	return ::access(sGetPOSIXPath(getFilesystemPath()), F_OK) == 0;
}

bool CFile::isLocked() const {
	struct stat status {};
	// A file that cannot be stat'ed counts as unlocked.
	return (::stat(sGetPOSIXPath(getFilesystemPath()), &status) == 0) && ((status.st_mode & S_IWUSR) == 0);
}

UInt64 CFile::setLocked(bool locked) const {
	CStringBuffer path = sGetPOSIXPath(getFilesystemPath());
	struct stat status {};
	if (::stat(path, &status) != 0) {
		UInt64 error = sMakePOSIXError(errno);
		CReportError(error, CString("getting flags when setting locked"));
		logInstance(CString::mSpaceX4);
		return error;
	}
	// Only the owner's write bit carries the lock; the other bits stay.
	mode_t mode = status.st_mode & 07777;
	// Example: mode 0644 becomes 0444 when locked, and 0444 becomes 0644 when unlocked.
	mode = locked ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
	if (::chmod(path, mode) != 0) {
		UInt64 error = sMakePOSIXError(errno);
		CReportError(error, CString("setting locked"));
		logInstance(CString::mSpaceX4);
		return error;
	}
	return 0;
}

UInt16 CFile::getPermissions() const {
	struct stat status {};
	// The result is the low 16 bits of st_mode, file type bits included, or 0 when stat fails.
	return (::stat(sGetPOSIXPath(getFilesystemPath()), &status) == 0) ? UInt16(status.st_mode) : 0;
}

UInt64 CFile::setPermissions(UInt16 permissions) const {
	if (::chmod(sGetPOSIXPath(getFilesystemPath()), mode_t(permissions)) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	CReportError(error, CString("setting permissions"));
	logInstance(CString::mSpaceX4);
	return error;
}

bool CFile::isHidden() const {
	struct stat status {};
	return getName().hasPrefix(CString(".")) && (::lstat(sGetPOSIXPath(getFilesystemPath()), &status) == 0);
}

bool CFile::isAlias() const {
	struct stat status {};
	// lstat examines the link itself rather than its target, so a symbolic link gives true even
	// when its target is gone.
	return (::lstat(sGetPOSIXPath(getFilesystemPath()), &status) == 0) && S_ISLNK(status.st_mode);
}
