// Helpers shared by the POSIX pieces of files, folders, readers and writers.
#pragma once

#include "CData.h"
#include "CErrors.h"
#include "CFile.h"
#include "CFileReader.h"
#include "CFilesystemPath.h"
#include "CString.h"
#include "Workspace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unistd.h>

// The NUL-terminated UTF-8 form of the path's POSIX text, as the calls take it.
inline CStringBuffer sGetPOSIXPath(const CFilesystemPath& filesystemPath) {
	return filesystemPath.getString(CFilesystemPath::kStylePOSIX).getCString(CString::kEncodingUTF8);
}

// The error value of a failed Platform::Workspace::openFileForReading:
// 'FILE' 8 (kFileIsNotRegularError) for an item that is not a regular file,
// else 'Posx' + errno.
inline UInt64 sMakeOpenForReadingError(int error) {
	return (error == Platform::Workspace::kNotRegularFile) ? kFileIsNotRegularError : sMakePOSIXError(error);
}

// One of the platform's whole-file reads, straight into the memory of a
// CData (the file is held once, never copied), up to what a CData holds.
// Memory that cannot be had is an error value, not the end of the program:
// kMemFailedError for a larger file or for memory that cannot be had; else
// as sMakeOpenForReadingError. outData is empty on failure.
template <typename TRead>
UInt64 sReadWholeFileInto(CData& outData, const TRead& read) {
	outData = CData();
	CData bytes;
	int error = read([&bytes](std::size_t size) -> void* {
		// A file that changed is read again at its new size: the memory of
		// the last read goes before more is taken.
		if (bytes.getLength() != size) {
			bytes = CData();
			if (CData::makeZeroed(UInt32(size), bytes) != 0)
				return nullptr;
		}
		return bytes.getMutableBytes();
	});
	if (error != 0)
		return ((error == EFBIG) || (error == ENOMEM)) ? kMemFailedError : sMakeOpenForReadingError(error);
	outData = bytes;
	return 0;
}

// The whole contents of the regular file at the path, through the platform's
// one whole-file read (Platform::Workspace::readFile), up to what a CData
// holds. 0; kMemFailedError for a larger file or when its bytes cannot be
// held; 'Posx' EAGAIN for a file rewritten during every read; else as
// sMakeOpenForReadingError. Not reported: the caller names the file in its
// own report. outData is empty on failure.
inline UInt64 sReadWholeFile(const std::string& path, CData& outData) {
	return sReadWholeFileInto(outData, [&path](const Platform::Workspace::FileBytesDestination& destination) {
		return Platform::Workspace::readFile(path, std::size_t(UINT32_MAX), destination);
	});
}

// The whole contents of the regular file open at the descriptor, read into
// memory as Platform::Workspace::readOpenFile reads them (one whole version
// of a file rewritten in place meanwhile), up to what a CData holds. Errors
// as sReadWholeFile; not reported. outData is empty on failure.
inline UInt64 sReadOpenFile(int descriptor, CData& outData) {
	return sReadWholeFileInto(outData, [descriptor](const Platform::Workspace::FileBytesDestination& destination) {
		return Platform::Workspace::readOpenFile(descriptor, std::size_t(UINT32_MAX), destination);
	});
}

// Memory from posix_memalign, released with free.
using TAlignedBytes = std::unique_ptr<UInt8, void (*)(void*)>;

// A range of the open file read into memory of its own, where a read-only
// memory map of the range would have put it and what the map's readers
// expect: each byte at the place within a page that it has in the file (so
// page-aligned at a page-aligned offset). Unlike a map, nothing another
// program does to the file afterwards (cutting it short) can make the bytes
// fault. Reads up to count bytes from offset with pread (the descriptor's
// position does not move), stopping early only at the end of the file.
// outMemory owns the memory, outBytes points at the first byte read and
// outCount says how many were read. 0; 'Posx' EINVAL when nothing was read
// (the offset at or past the end, or count 0), as a map of nothing fails;
// 'Posx' ENOMEM when the memory cannot be had; else 'Posx' + errno. On
// failure nothing is held. The caller reports.
inline UInt64 sReadRangePOSIX(int descriptor, UInt64 offset, UInt64 count, TAlignedBytes& outMemory,
                              const UInt8*& outBytes, UInt64& outCount) {
	outMemory.reset();
	outBytes = nullptr;
	outCount = 0;
	long systemPageSize = ::sysconf(_SC_PAGESIZE);
	UInt64 pageSize = (systemPageSize > 0) ? UInt64(systemPageSize) : 4096;
	UInt64 delta = offset % pageSize;
	if (count == 0)
		return sMakePOSIXError(EINVAL);
	void* memory = nullptr;
	if ((count > UInt64(SIZE_MAX) - delta) ||
	    (::posix_memalign(&memory, std::size_t(pageSize), std::size_t(count + delta)) != 0))
		return sMakePOSIXError(ENOMEM);
	TAlignedBytes held(static_cast<UInt8*>(memory), &std::free);
	UInt8* bytes = held.get() + delta;
	UInt64 done = 0;
	while (done < count) {
		// One transfer is capped below what pread may take at once.
		std::size_t chunk = std::size_t(std::min<UInt64>(count - done, 0x40000000));
		ssize_t result = ::pread(descriptor, bytes + done, chunk, off_t(offset + done));
		if (result > 0)
			done += UInt64(result);
		else if (result == 0)
			break;
		else if (errno != EINTR)
			return sMakePOSIXError(errno);
	}
	if (done == 0)
		return sMakePOSIXError(EINVAL);
	outMemory = std::move(held);
	outBytes = bytes;
	outCount = done;
	return 0;
}

// A name given to rename must stay one component of the same folder: "/"
// would move the object, NUL would cut the path, and "", "." and ".." name
// the folder itself or its parent. 0 when acceptable, else 'Posx' EINVAL.
inline UInt64 sCheckNewName(const CString& name) {
	const std::u16string& units = name.getUnits();
	if (units.empty() || (units == u".") || (units == u"..") || (units.find(u'/') != std::u16string::npos) ||
	    (units.find(u'\0') != std::u16string::npos))
		return sMakePOSIXError(EINVAL);
	return 0;
}

// Moves a reader's or writer's position, on its stream when buffered, else on
// its descriptor. 'FILE' 3 when neither is open, 'Posx' + errno on failure;
// the caller reports.
inline UInt64 sSetPOSIXPosition(FILE* stream, int descriptor, int whence, SInt64 offset) {
	if (stream != nullptr)
		return (::fseeko(stream, off_t(offset), whence) != 0) ? sMakePOSIXError(errno) : 0;
	if (descriptor != -1)
		return (::lseek(descriptor, off_t(offset), whence) == -1) ? sMakePOSIXError(errno) : 0;
	return kFileIsNotOpenError;
}

// The position of a reader or writer, as sSetPOSIXPosition.
inline UInt64 sGetPOSIXPosition(FILE* stream, int descriptor, SInt64& position) {
	off_t offset = -1;
	if (stream != nullptr)
		offset = ::ftello(stream);
	else if (descriptor != -1)
		offset = ::lseek(descriptor, 0, SEEK_CUR);
	else
		return kFileIsNotOpenError;
	if (offset == -1)
		return sMakePOSIXError(errno);
	position = SInt64(offset);
	return 0;
}

// Reads exactly count bytes from a descriptor. A read may return fewer bytes
// than asked (signals, pipes, network file systems); only the end of the file
// stops short, with 'OSSt' -39. Otherwise 'Posx' + errno; the caller reports.
inline UInt64 sReadAllPOSIX(int descriptor, void* buffer, UInt64 count) {
	UInt8* bytes = static_cast<UInt8*>(buffer);
	UInt64 done = 0;
	while (done < count) {
		// One transfer is capped below what read() may take at once.
		std::size_t chunk = std::size_t(std::min<UInt64>(count - done, 0x40000000));
		ssize_t result = ::read(descriptor, bytes + done, chunk);
		if (result > 0)
			done += UInt64(result);
		else if (result == 0)
			return kFileEndOfDataError;
		else if (errno != EINTR)
			return sMakePOSIXError(errno);
	}
	return 0;
}

// Writes every byte to a descriptor: a partial write is continued and an
// interrupted one retried; a write that takes nothing is 'FILE' 7, a failure
// 'Posx' + errno. The caller reports.
inline UInt64 sWriteAllPOSIX(int descriptor, const void* buffer, UInt64 count) {
	const UInt8* bytes = static_cast<const UInt8*>(buffer);
	UInt64 done = 0;
	while (done < count) {
		std::size_t chunk = std::size_t(std::min<UInt64>(count - done, 0x40000000));
		ssize_t result = ::write(descriptor, bytes + done, chunk);
		if (result > 0)
			done += UInt64(result);
		else if (result == 0)
			return kFileUnableToWriteError;
		else if (errno != EINTR)
			return sMakePOSIXError(errno);
	}
	return 0;
}
