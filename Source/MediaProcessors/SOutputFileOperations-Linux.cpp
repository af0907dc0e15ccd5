#include "SOutputFileOperations.h"

#include "CErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CStringBuffer sPathBytes(const CString& path) {
	return path.getCString(CString::kEncodingUTF8);
}

// A link that is removed again: for file systems without RENAME_NOREPLACE.
// link fails with EEXIST when the target exists, so nothing is replaced.
int sLinkAndUnlink(const char* fromPath, const char* toPath) {
	if (::link(fromPath, toPath) != 0)
		return errno;
	if (::unlink(fromPath) != 0) {
		int error = errno;
		// Leave one name only: the old one, as before the attempt.
		::unlink(toPath);
		return error;
	}
	return 0;
}

} // namespace

bool sIsSameExistingFile(const CString& path1, const CString& path2) {
	struct stat status1 {};
	struct stat status2 {};
	if ((::stat(sPathBytes(path1).getChars(), &status1) != 0) || (::stat(sPathBytes(path2).getChars(), &status2) != 0))
		return false;
	return (status1.st_dev == status2.st_dev) && (status1.st_ino == status2.st_ino);
}

UInt64 sRenameWithoutReplacing(const CString& fromPath, const CString& toPath) {
	CStringBuffer from = sPathBytes(fromPath);
	CStringBuffer to = sPathBytes(toPath);
	if (::renameat2(AT_FDCWD, from.getChars(), AT_FDCWD, to.getChars(), RENAME_NOREPLACE) == 0)
		return 0;
	int error = errno;
	// Some file systems do not know the flag; hard links give the same
	// guarantee where they exist.
	if ((error == EINVAL) || (error == ENOSYS) || (error == ENOTSUP))
		error = sLinkAndUnlink(from.getChars(), to.getChars());
	return (error == 0) ? 0 : sMakePOSIXError(error);
}
