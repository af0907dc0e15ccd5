/*
 * Creates, renames, removes and tests folders through POSIX calls on the folder's path. Each
 * failure is turned from errno into an error code, reported and logged with the folder.
 */
#include "CFolder.h"

#include "SPOSIXFilesystem.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

UInt64 CFolder::create() const {
	// The process umask narrows mode 0777.
	if (::mkdir(sGetPOSIXPath(getFilesystemPath()), 0777) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	CReportError(error, CString("creating"));
	logInstance(CString::mSpaceX4);
	return error;
}

UInt64 CFolder::rename(const CString& name) {
	UInt64 error = sCheckNewName(name);
	if (error == 0) {
		// The rename stays within the same parent folder, and the stored path changes only on
		// success.
		CFilesystemPath newPath = getFilesystemPath().getByDeletingLastComponent().getByAppendingComponent(name);
		if (std::rename(sGetPOSIXPath(getFilesystemPath()), sGetPOSIXPath(newPath)) == 0) {
			setFilesystemPath(newPath);
			return 0;
		}
		error = sMakePOSIXError(errno);
	}
	CReportError(error, CString("renaming"));
	logInstance(CString::mSpaceX4);
	return error;
}

UInt64 CFolder::remove() const {
	// rmdir removes only an empty folder.
	if (::rmdir(sGetPOSIXPath(getFilesystemPath())) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	CReportError(error, CString("removing"));
	logInstance(CString::mSpaceX4);
	return error;
}

bool CFolder::doesExist() const {
	struct stat status {};
	// True only for a directory; a file at the path gives false.
	return (::stat(sGetPOSIXPath(getFilesystemPath()), &status) == 0) && S_ISDIR(status.st_mode);
}
