#include "CMP4MediaFilePacketFile.h"

#include "CErrors.h"
#include "CFolderX.h"
#include "CLogFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Owner read and write only.
constexpr mode_t kFilePermissions = 0600;

const char* const kFallbackNamePrefix = ".Orvalis-MP4-";

std::string sTemporaryFolderPath() {
	std::string path = CFolderX::getTemporaryFolder().getPath().getCString(CString::kEncodingUTF8).getChars();
	if (path.empty())
		path = "/tmp";
	return path;
}

UInt64 sReportPOSIXError(int error, const char* what) {
	UInt64 value = sMakePOSIXError(error);
	CReportError(value, CString(what));
	return value;
}

} // namespace

UInt64 CMP4MediaFilePacketFile::sCreateUnnamedFile(int& outDescriptor) {
	outDescriptor = -1;
	std::string folder = sTemporaryFolderPath();
	// An unnamed file: a process that is killed (or a machine that loses its
	// power) while writing leaves nothing that a later run must find.
	int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, kFilePermissions);
	if ((descriptor < 0) && ((errno == EOPNOTSUPP) || (errno == EISDIR) || (errno == EINVAL))) {
		// A file system without unnamed files: a new file under a unique
		// hidden name (mode 0600, never an existing file or link), whose
		// name goes at once.
		std::string path = folder;
		if (path.back() != '/')
			path += '/';
		path += kFallbackNamePrefix;
		path += "XXXXXX";
		descriptor = ::mkostemp(path.data(), O_CLOEXEC);
		if ((descriptor >= 0) && (::unlink(path.c_str()) != 0)) {
			int error = errno;
			::close(descriptor);
			(void)::unlink(path.c_str());
			return sReportPOSIXError(error, "removing the name of the MPEG 4 packets' temporary file");
		}
	}
	if (descriptor < 0)
		return sReportPOSIXError(errno, "creating the temporary file of the MPEG 4 packets");
	outDescriptor = descriptor;
	return 0;
}

UInt64 CMP4MediaFilePacketFile::sWriteBytes(int descriptor, const UInt8* bytes, UInt64 byteCount) {
	while (byteCount > 0) {
		ssize_t written = ::write(descriptor, bytes, byteCount);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return sReportPOSIXError(errno, "writing the MPEG 4 packets' temporary file");
		}
		if (written == 0)
			return sReportPOSIXError(ENOSPC, "writing the MPEG 4 packets' temporary file");
		bytes += written;
		byteCount -= UInt64(written);
	}
	return 0;
}

UInt64 CMP4MediaFilePacketFile::sReadBytes(int descriptor, UInt64 offset, UInt8* bytes, UInt64 byteCount) {
	while (byteCount > 0) {
		ssize_t count = ::pread(descriptor, bytes, byteCount, off_t(offset));
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return sReportPOSIXError(errno, "reading the MPEG 4 packets' temporary file");
		}
		if (count == 0)
			// Fewer bytes than were written: the file was cut behind us.
			return sReportPOSIXError(EIO, "reading the MPEG 4 packets' temporary file");
		bytes += count;
		offset += UInt64(count);
		byteCount -= UInt64(count);
	}
	return 0;
}

void CMP4MediaFilePacketFile::sClose(int descriptor) {
	// The file has no name: closing it frees it.
	::close(descriptor);
}
