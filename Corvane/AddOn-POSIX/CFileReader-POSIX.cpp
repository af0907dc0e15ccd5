/*
 * Reads files on POSIX through either a buffered stdio stream or an unbuffered descriptor that
 * holds an exclusive flock. A CFileReader and its copies share one reference-counted
 * CFileReaderInternals holding the CFile, the stream and the descriptor. open() leaves at most one
 * of the two set, and reads, seeks and size queries try the stream first, then the descriptor. A
 * CFileMemoryMap keeps a reference to those internals plus its own copy of a byte range read from
 * the descriptor, so mapping works only after an unbuffered open.
 */
#include "CFileReader.h"

#include "SPOSIXFilesystem.h"
#include "TReferenceCountable.h"
#include "Workspace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

class CFileReaderInternals : public TCopyOnWriteReferenceCountable<CFileReaderInternals> {
public:
	explicit CFileReaderInternals(const CFile& file) : mFile(file) {}
	// A detached copy names the same file with nothing open.
	CFileReaderInternals(const CFileReaderInternals& other)
	    : TCopyOnWriteReferenceCountable<CFileReaderInternals>(other), mFile(other.mFile) {}
	~CFileReaderInternals() override { close(); }

	void close() {
		if (mStream != nullptr) {
			std::fclose(mStream);
			mStream = nullptr;
		}
		if (mDescriptor != -1) {
			::close(mDescriptor);
			mDescriptor = -1;
		}
	}

	// CReportReaderError passes in the caller's function and line. The error comes back unchanged,
	// so a caller can report and return it in one expression.
	UInt64 report(UInt64 error, const char* what, const char* function, UInt32 line) const {
		sReportError(error, CString(what), __FILE__, function, line);
		mFile.logInstance(CString::mSpaceX4);
		return error;
	}

	CFile mFile;
	FILE* mStream = nullptr;
	// -1 and null mean closed. close() resets both, so running it again, as the destructor does
	// after an explicit close, does nothing.
	int mDescriptor = -1;
};

class CFileMemoryMapInternals : public TReferenceCountable<CFileMemoryMapInternals> {
public:
	explicit CFileMemoryMapInternals(CFileReaderInternals* readerInternals)
	    : mReaderInternals(readerInternals->addReference()) {}
	~CFileMemoryMapInternals() override { mReaderInternals->removeReference(); }

	CFileReaderInternals* mReaderInternals;
	// The range's bytes, read into memory of the map's own: a memory map of
	// the file would fault once another program cut the file short.
	TAlignedBytes mMemory{nullptr, &std::free};
	// mBytes stays null and mByteCount 0 when getFileMemoryMap fails before reading, which is how
	// sMap callers learn of the failure.
	const UInt8* mBytes = nullptr;
	UInt64 mByteCount = 0;
};

#define CReportReaderError(error, what) mInternals->report((error), (what), __func__, __LINE__)

namespace {

// Any value other than the two relative modes, kPositionFromBeginning included, seeks from the
// start.
int sGetWhence(SInt32 position) {
	switch (position) {
	case CFileReader::kPositionFromCurrent:
		return SEEK_CUR;
	case CFileReader::kPositionFromEnd:
		return SEEK_END;
	default:
		return SEEK_SET;
	}
}

// The size of the file open at the descriptor, even when its path names
// another file by now. 0 or 'Posx' + errno.
UInt64 sGetOpenFileSize(int descriptor, UInt64& outSize) {
	struct stat status {};
	if (::fstat(descriptor, &status) != 0)
		return sMakePOSIXError(errno);
	outSize = UInt64(status.st_size);
	return 0;
}

// For a caller that learns of a failed mapping from the map's missing bytes;
// the failure is reported where it happens.
CFileMemoryMap sMap(const CFileReader& reader, UInt64 offset, UInt64 byteCount) {
	UInt64 error = 0;
	return reader.getFileMemoryMap(offset, byteCount, error);
}

} // namespace

// MARK: CFileMemoryMap

CFileMemoryMap::CFileMemoryMap(CFileMemoryMapInternals* internals) : mInternals(internals) {}

CFileMemoryMap::CFileMemoryMap(const CFileReader& reader, UInt64 offset, UInt64 byteCount)
    : CFileMemoryMap(sMap(reader, offset, byteCount)) {}

CFileMemoryMap::CFileMemoryMap(const CFileMemoryMap& other) : mInternals(other.mInternals->addReference()) {}

CFileMemoryMap::~CFileMemoryMap() {
	mInternals->removeReference();
}

CFileMemoryMap& CFileMemoryMap::operator=(const CFileMemoryMap& other) {
	if (this != &other) {
		// The new reference is taken before the old one is dropped, so the internals survive when
		// both maps already share them.
		CFileMemoryMapInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

const void* CFileMemoryMap::getBytes() const {
	return mInternals->mBytes;
}

UInt64 CFileMemoryMap::getByteCount() const {
	return mInternals->mByteCount;
}

// MARK: CFileReader

CFileReader::CFileReader(const CFile& file) : mInternals(new CFileReaderInternals(file)) {}

CFileReader::CFileReader(const CFileReader& other) : mInternals(other.mInternals->addReference()) {}

CFileReader::~CFileReader() {
	mInternals->removeReference();
}

CFileReader& CFileReader::operator=(const CFileReader& other) {
	if (this != &other) {
		CFileReaderInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

const CFile& CFileReader::getFile() const {
	return mInternals->mFile;
}

UInt64 CFileReader::open(bool buffered) {
	return open(buffered, false);
}

UInt64 CFileReader::openRegularFile(bool buffered) {
	return open(buffered, true);
}

UInt64 CFileReader::open(bool buffered, bool regularFileOnly) {
	// Everything below works on the internals that prepareForWrite returns. A copy made by the
	// copy constructor starts with nothing open and opens afresh.
	mInternals = mInternals->prepareForWrite();
	CStringBuffer path = sGetPOSIXPath(mInternals->mFile.getFilesystemPath());

	if (buffered) {
		// A buffered open drops any descriptor, and with it the flock, so reads go only through
		// the stream.
		if (mInternals->mDescriptor != -1) {
			::close(mInternals->mDescriptor);
			mInternals->mDescriptor = -1;
		}
		// Opening again in the same mode keeps the stream and only rewinds it to the start.
		if (mInternals->mStream != nullptr)
			return setPos(kPositionFromBeginning, 0);
		if (regularFileOnly) {
			int descriptor = -1;
			// The regular-file path opens through Workspace::openFileForReading and wraps the
			// descriptor in a stream. If fdopen fails, errno is saved before close can change it.
			int error = Platform::Workspace::openFileForReading(std::string(path), descriptor);
			if (error != 0)
				return CReportReaderError(sMakeOpenForReadingError(error), "opening buffered");
			mInternals->mStream = ::fdopen(descriptor, "rb");
			if (mInternals->mStream == nullptr) {
				error = errno;
				::close(descriptor);
				return CReportReaderError(sMakePOSIXError(error), "opening buffered");
			}
			return 0;
		}
		// The "e" mode flag asks for close-on-exec, as O_CLOEXEC does on the unbuffered path.
		mInternals->mStream = std::fopen(path, "rbe");
		if (mInternals->mStream == nullptr)
			return CReportReaderError(sMakePOSIXError(errno), "opening buffered");
		return 0;
	}

	// An unbuffered open likewise closes any stream first.
	if (mInternals->mStream != nullptr) {
		std::fclose(mInternals->mStream);
		mInternals->mStream = nullptr;
	}
	if (mInternals->mDescriptor != -1)
		return setPos(kPositionFromBeginning, 0);
	int descriptor = -1;
	if (regularFileOnly) {
		int error = Platform::Workspace::openFileForReading(std::string(path), descriptor);
		if (error != 0)
			return CReportReaderError(sMakeOpenForReadingError(error), "opening unbuffered");
	} else if ((descriptor = ::open(path, O_RDONLY | O_CLOEXEC)) == -1)
		return CReportReaderError(sMakePOSIXError(errno), "opening unbuffered");
	// Linux has no open flag for the lock. Waiting for another holder could
	// hang forever, so a held lock fails at once.
	if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
		UInt64 error = sMakePOSIXError(errno);
		::close(descriptor);
		return CReportReaderError(error, "locking when opening unbuffered");
	}
	mInternals->mDescriptor = descriptor;
	return 0;
}

UInt64 CFileReader::setPos(SInt32 position, SInt64 offset) const {
	UInt64 error = sSetPOSIXPosition(mInternals->mStream, mInternals->mDescriptor, sGetWhence(position), offset);
	return (error != 0) ? CReportReaderError(error, "setting position") : 0;
}

SInt64 CFileReader::getPos() const {
	SInt64 position = 0;
	UInt64 error = sGetPOSIXPosition(mInternals->mStream, mInternals->mDescriptor, position);
	if (error != 0) {
		CReportReaderError(error, "getting position");
		return 0;
	}
	return position;
}

UInt64 CFileReader::readData(void* buffer, UInt64 byteCount) const {
	UInt8* bytes = static_cast<UInt8*>(buffer);
	UInt64 done = 0;

	if (mInternals->mStream != nullptr) {
		while (done < byteCount) {
			errno = 0;
			// errno is cleared so that an EINTR seen after a short read comes from this fread.
			// Example: asking for 100 bytes with 60 left, fread gives 60 and feof is set.
			// kFileEndOfDataError then returns unreported, with the 60 bytes already in the
			// buffer.
			std::size_t count = std::fread(bytes + done, 1, std::size_t(byteCount - done), mInternals->mStream);
			done += count;
			if (done == byteCount)
				break;
			if (std::feof(mInternals->mStream))
				return kFileEndOfDataError;
			if (std::ferror(mInternals->mStream) && (errno == EINTR)) {
				std::clearerr(mInternals->mStream);
				continue;
			}
			return CReportReaderError(kFileUnableToReadError, "reading data");
		}
		return 0;
	}

	if (mInternals->mDescriptor != -1) {
		UInt64 error = sReadAllPOSIX(mInternals->mDescriptor, bytes, byteCount);
		// The end of the data is the readers' normal end signal, not reported.
		return ((error != 0) && (error != kFileEndOfDataError)) ? CReportReaderError(error, "reading data") : error;
	}

	// Neither a stream nor a descriptor is set, because the reader was never opened or was closed.
	return CReportReaderError(kFileIsNotOpenError, "reading data");
}

CFileMemoryMap CFileReader::getFileMemoryMap(UInt64 offset, UInt64 byteCount, UInt64& error) const {
	// The map is made before any check, so every path returns a map tied to this reader. A failure
	// sets error and leaves the map's bytes missing.
	CFileMemoryMapInternals* mapInternals = new CFileMemoryMapInternals(mInternals);
	CFileMemoryMap map(mapInternals);

	if (mInternals->mDescriptor == -1) {
		error = CReportReaderError(kFileIsNotOpenError, "mapping data");
		return map;
	}

	UInt64 size = 0;
	error = sGetOpenFileSize(mInternals->mDescriptor, size);
	if (error != 0) {
		CReportReaderError(error, "mapping data");
		return map;
	}
	// Example: size 1000, offset 0 and byteCount 5000 give length 1000; an offset of 1000 or more
	// gives 0.
	UInt64 length = (offset < size) ? std::min(byteCount, size - offset) : 0;

	// An offset that mmap would not take (not a multiple of the page size)
	// fails as it did when the range was mapped.
	long pageSize = ::sysconf(_SC_PAGESIZE);
	error = ((pageSize > 0) && ((offset % UInt64(pageSize)) != 0))
	            ? sMakePOSIXError(EINVAL)
	            : sReadRangePOSIX(mInternals->mDescriptor, offset, length, mapInternals->mMemory, mapInternals->mBytes,
	                              mapInternals->mByteCount);
	if (error != 0)
		CReportReaderError(error, "mapping data");
	return map;
}

UInt64 CFileReader::getSize() const {
	// A buffered reader uses the stream's descriptor, so fstat measures the file already open.
	int descriptor = (mInternals->mStream != nullptr) ? ::fileno(mInternals->mStream) : mInternals->mDescriptor;
	UInt64 size = 0;
	UInt64 error = (descriptor != -1) ? sGetOpenFileSize(descriptor, size) : kFileIsNotOpenError;
	if (error != 0) {
		CReportReaderError(error, "getting size");
		return 0;
	}
	return size;
}

UInt64 CFileReader::close() const {
	mInternals->close();
	// Always returns 0; results of fclose and ::close are not checked.
	return 0;
}

UInt64 CFileReader::readContents(const CFile& file, CData& outData) {
	// Reads the whole file by path without opening a reader. It reports through CReportError
	// because there are no internals to report through.
	UInt64 error = sReadWholeFile(std::string(sGetPOSIXPath(file.getFilesystemPath())), outData);
	if (error != 0) {
		CReportError(error, CString("opening and reading file"));
		file.logInstance(CString::mSpaceX4);
	}
	return error;
}
