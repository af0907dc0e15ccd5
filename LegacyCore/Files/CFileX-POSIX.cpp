#include "CFileX.h"

#include "CFileInternalsX.h"
#include "SFileReportingX.h"
#include "SPOSIXFilesystem.h"
#include "Workspace.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CStringBuffer sPath(const CFileX& file) {
	return file.getPath().getCString(CString::kEncodingUTF8);
}

bool sIsStreamMode(UInt32 mode) {
	return (mode == 1) || (mode == 3) || (mode == 5) || (mode == 7);
}

int sWhence(UInt32 origin) {
	switch (origin) {
	case 1:
		return SEEK_CUR;
	case 2:
		return SEEK_END;
	default:
		return SEEK_SET;
	}
}

} // namespace

UInt64 CFileX::open(UInt32 mode) {
	return open(mode, false);
}

UInt64 CFileX::openRegularFile(UInt32 mode) {
	return open(mode, true);
}

UInt64 CFileX::open(UInt32 mode, bool regularFileOnly) {
	CFileInternalsX& internals = *mInternals;
	// An unknown path is relative: a file opened for writing would appear in
	// the current folder.
	if (internals.mURL.isUnknownPath()) {
		sReportError(kURLNoURLError, CString("opening"), __FILE__, "open", __LINE__);
		return kURLNoURLError;
	}
	internals.mMode = mode;
	CStringBuffer path = sPath(*this);
	int error = 0;
	if (sIsStreamMode(mode)) {
		if (internals.mDescriptor != -1) {
			internals.mMappedBytes.reset();
			::close(internals.mDescriptor);
			internals.mDescriptor = -1;
		}
		if (internals.mStream != nullptr)
			return setPos(0, 0);
		if ((mode == 1) && regularFileOnly) {
			int descriptor = -1;
			error = Platform::Workspace::openFileForReading(std::string(path), descriptor);
			if (error == 0) {
				internals.mStream = ::fdopen(descriptor, "rb");
				if (internals.mStream == nullptr) {
					error = errno;
					::close(descriptor);
				}
			}
		} else {
			const char* modeString = (mode == 1) ? "rb" : ((mode == 7) ? "ab+" : "wb");
			internals.mStream = std::fopen(path, modeString);
			if (internals.mStream == nullptr)
				error = errno;
		}
	} else {
		if (internals.mStream != nullptr) {
			std::fclose(internals.mStream);
			internals.mStream = nullptr;
		}
		if (internals.mDescriptor != -1)
			return setPos(0, 0);
		int flags = O_RDONLY;
		bool lock = true;
		if ((mode == 2) || (mode == 4)) {
			flags = O_RDWR | O_CREAT | O_EXCL;
			lock = false;
		} else if (mode == 6)
			flags = O_RDWR | O_APPEND;
		int descriptor = -1;
		if ((flags == O_RDONLY) && regularFileOnly)
			error = Platform::Workspace::openFileForReading(std::string(path), descriptor);
		else {
			// Created with no permission bits: only this descriptor may use it.
			do
				descriptor = ::open(path, flags, 0);
			while ((descriptor == -1) && (errno == EINTR));
			if (descriptor == -1)
				error = errno;
		}
		// The exclusive lock never waits: a file another user holds fails
		// at once instead of hanging its caller.
		if ((error == 0) && lock && (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)) {
			error = errno;
			::close(descriptor);
		}
		if (error == 0)
			internals.mDescriptor = descriptor;
	}
	if (error == 0)
		return 0;
	// One line that names the file: callers only pass the value on, and a
	// report without the name left the user guessing which file failed.
	UInt64 result = sMakeOpenForReadingError(error);
	sReportError(result, CString("opening file \"") + getName() + CString("\""), __FILE__, "open", __LINE__);
	return result;
}

UInt64 CFileX::close() {
	CFileInternalsX& internals = *mInternals;
	UInt64 error = 0;
	if (internals.mStream != nullptr) {
		// fclose flushes: a failure here means written bytes were lost.
		if (std::fclose(internals.mStream) != 0)
			error = sMakePOSIXError(errno);
		internals.mStream = nullptr;
	}
	internals.mMappedBytes.reset();
	if (internals.mDescriptor != -1) {
		if ((::close(internals.mDescriptor) != 0) && (error == 0))
			error = sMakePOSIXError(errno);
		internals.mDescriptor = -1;
	}
	if (error != 0)
		sLogFileError(*this, error, "close", CString("closing"));
	return error;
}

UInt64 CFileX::readData(void* buffer, UInt64 count) {
	CFileInternalsX& internals = *mInternals;
	UInt64 error = 0;
	if (internals.mStream != nullptr) {
		if (std::fread(buffer, 1, count, internals.mStream) < count)
			error = std::feof(internals.mStream) ? kFileEndOfFileError : kFileUnableToReadError;
	} else if (internals.mDescriptor != -1) {
		// Callers get exactly what they asked for, or the end of the file.
		error = sReadAllPOSIX(internals.mDescriptor, buffer, count);
	} else
		error = kFileIsNotOpenError;
	// The end of the data is the readers' normal end signal.
	if ((error != 0) && (error != kFileEndOfFileError))
		sLogFileError(*this, error, "readData", CString("reading data"));
	return error;
}

UInt64 CFileX::write(const void* bytes, UInt64 count) {
	CFileInternalsX& internals = *mInternals;
	UInt64 error = 0;
	int systemError = 0;
	if (internals.mStream != nullptr) {
		// Nothing to write is success; an empty buffer may come with no bytes at all.
		errno = 0;
		if ((count > 0) && (std::fwrite(bytes, 1, count, internals.mStream) < count)) {
			// The stream keeps the system's reason (a full disk) in errno.
			error = kFileUnableToWriteError;
			systemError = errno;
		}
	} else if (internals.mDescriptor != -1) {
		// A partial write is not the end: write on until all is out.
		error = sWriteAllPOSIX(internals.mDescriptor, bytes, count);
	} else
		error = kFileIsNotOpenError;
	if (error != 0)
		sLogFileError(*this, error, systemError, "write", CString("writing data"));
	return error;
}

UInt64 CFileX::setPos(UInt32 origin, SInt64 offset) {
	CFileInternalsX& internals = *mInternals;
	UInt64 error = 0;
	if (internals.mStream != nullptr) {
		if (::fseeko(internals.mStream, off_t(offset), sWhence(origin)) != 0)
			error = sMakePOSIXError(errno);
	} else if (internals.mDescriptor != -1) {
		if (::lseek(internals.mDescriptor, off_t(offset), sWhence(origin)) == -1)
			error = sMakePOSIXError(errno);
	} else
		error = kFileIsNotOpenError;
	if (error != 0)
		sLogFileError(*this, error, "setPos", CString("setting position"));
	return error;
}

UInt64 CFileX::getPos() const {
	const CFileInternalsX& internals = *mInternals;
	if ((internals.mStream == nullptr) && (internals.mDescriptor == -1)) {
		sLogFileError(*this, kFileIsNotOpenError, "getPos", CString("getting position"));
		return 0;
	}
	off_t position =
	    (internals.mStream != nullptr) ? ::ftello(internals.mStream) : ::lseek(internals.mDescriptor, 0, SEEK_CUR);
	if (position == -1) {
		sLogFileError(*this, sMakePOSIXError(errno), "getPos", CString("getting file position"));
		return 0;
	}
	return UInt64(position);
}

UInt64 CFileX::getSize() const {
	const CFileInternalsX& internals = *mInternals;
	// An open file is measured through what holds it open: its path may name
	// another file by now, and a reader bounded by that one's size would read
	// past the end of its own.
	int descriptor = (internals.mStream != nullptr) ? ::fileno(internals.mStream) : internals.mDescriptor;
	struct stat status {};
	if (((descriptor != -1) ? ::fstat(descriptor, &status) : ::stat(sPath(*this), &status)) != 0) {
		sLogFileError(*this, sMakePOSIXError(errno), "getSize", CString("getting size"));
		return 0;
	}
	return UInt64(status.st_size);
}

UInt64 CFileX::setSize(UInt64 size) {
	CFileInternalsX& internals = *mInternals;
	UInt64 error = 0;
	int descriptor = internals.mDescriptor;
	if (internals.mStream != nullptr) {
		// Bytes still buffered would land after the cut and undo it.
		if (std::fflush(internals.mStream) != 0)
			error = sMakePOSIXError(errno);
		descriptor = ::fileno(internals.mStream);
	}
	if (descriptor == -1)
		error = kFileIsNotOpenError;
	else if ((error == 0) && (::ftruncate(descriptor, off_t(size)) != 0))
		error = sMakePOSIXError(errno);
	if (error != 0)
		sLogFileError(*this, error, "setSize", CString("setting size"));
	return error;
}

UInt64 CFileX::readContents(CData& outData) const {
	outData = CData();
	// An unknown path is relative: it would name a file in the current folder.
	UInt64 error =
	    mInternals->mURL.isUnknownPath() ? kURLNoURLError : sReadWholeFile(std::string(sPath(*this)), outData);
	if (error != 0)
		sLogFileError(*this, error, "readContents", CString("opening and reading file"));
	return error;
}

const void* CFileX::map(UInt64 offset, UInt64 length, UInt64& outLength, UInt64& outError) {
	CFileInternalsX& internals = *mInternals;
	outLength = 0;
	outError = 0;
	internals.mMappedBytes.reset();
	struct stat status {};
	if (internals.mDescriptor == -1)
		outError = kFileIsNotOpenError;
	else if (::fstat(internals.mDescriptor, &status) != 0)
		outError = sMakePOSIXError(errno);
	else if (offset >= UInt64(status.st_size))
		outError = sMakePOSIXError(EINVAL);
	else {
		// Read into memory, not mapped: a map of a file that another program
		// cuts short (cp over it, an editor saving in place) faults at the
		// first read past its new end.
		const UInt8* bytes = nullptr;
		outError = sReadRangePOSIX(internals.mDescriptor, offset, std::min(UInt64(status.st_size) - offset, length),
		                           internals.mMappedBytes, bytes, outLength);
		if (outError == 0)
			return bytes;
	}
	sLogFileError(*this, outError, "map", CString("mapping data"));
	return nullptr;
}

UInt64 CFileX::readOpenContents(CData& outData) const {
	const CFileInternalsX& internals = *mInternals;
	outData = CData();
	int descriptor = (internals.mStream != nullptr) ? ::fileno(internals.mStream) : internals.mDescriptor;
	UInt64 error = (descriptor != -1) ? sReadOpenFile(descriptor, outData) : kFileIsNotOpenError;
	if (error != 0)
		sLogFileError(*this, error, "readOpenContents", CString("reading contents"));
	return error;
}

bool CFileX::exists() const {
	return ::access(sPath(*this), F_OK) == 0;
}

UInt64 CFileX::remove() const {
	if (mInternals->mURL.isUnknownPath()) {
		sLogFileError(*this, kURLNoURLError, "remove", CString("removing file"));
		return kURLNoURLError;
	}
	if (::unlink(sPath(*this)) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	sLogFileError(*this, error, "remove", CString("removing file"));
	return error;
}

UInt64 CFileX::rename(const CString& name) {
	UInt64 error = sCheckNewName(name);
	if (error == 0) {
		CURLX folderURL = mInternals->mURL.getFilesystemURLByDeletingLastPathComponent();
		// An item directly under the root has an empty parent URL, whose
		// fallback ("unknown path") would move the file out of its folder.
		if (folderURL.isUnknownPath())
			error = kURLNoURLError;
		else {
			CURLX newURL = folderURL.getFilesystemURLByAppendingPathComponent(name, false);
			if (std::rename(sPath(*this), newURL.getFilesystemPath().getCString(CString::kEncodingUTF8)) == 0) {
				mInternals->mURL = newURL;
				return 0;
			}
			error = sMakePOSIXError(errno);
		}
	}
	sLogFileError(*this, error, "rename", CString("renaming file"));
	return error;
}

bool CFileX::isLocked() const {
	struct stat status {};
	return (::stat(sPath(*this), &status) == 0) && ((status.st_mode & S_IWUSR) == 0);
}

UInt64 CFileX::setLocked(bool locked) const {
	CStringBuffer path = sPath(*this);
	struct stat status {};
	// Without the current mode there is nothing to change the bit in.
	if (::stat(path, &status) != 0) {
		UInt64 error = sMakePOSIXError(errno);
		sLogFileError(*this, error, "setLocked", CString("getting flags when setting file locked"));
		return error;
	}
	mode_t mode = status.st_mode & 07777;
	mode = locked ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
	if (::chmod(path, mode) != 0) {
		UInt64 error = sMakePOSIXError(errno);
		sLogFileError(*this, error, "setLocked", CString("setting file locked"));
		return error;
	}
	return 0;
}

UInt32 CFileX::getPermissions() const {
	struct stat status {};
	return (::stat(sPath(*this), &status) == 0) ? UInt32(status.st_mode) : 0;
}

UInt64 CFileX::setPermissions(UInt32 permissions) const {
	if (::chmod(sPath(*this), mode_t(permissions)) == 0)
		return 0;
	UInt64 error = sMakePOSIXError(errno);
	sLogFileError(*this, error, "setPermissions", CString("setting permissions"));
	return error;
}

bool CFileX::isVisible() const {
	struct stat status {};
	return (::lstat(sPath(*this), &status) == 0) && !getName().hasPrefix(CString("."));
}

bool CFileX::isAlias() const {
	struct stat status {};
	return (::lstat(sPath(*this), &status) == 0) && S_ISLNK(status.st_mode);
}
