/*
 * Writes files on POSIX through either a buffered stdio stream or an unbuffered descriptor. Copies
 * of a CFileWriter share one reference-counted CFileWriterInternals, and open() leaves at most one
 * of stream and descriptor set. Write, seek, size and flush calls go to the stream first, then the
 * descriptor. When the last reference goes with the file still open, the internals close it as
 * close() does. If open() was given removeIfNotClosed, they instead close without syncing and
 * delete the file.
 */
#include "CFileWriter.h"

#include "SPOSIXFilesystem.h"
#include "TReferenceCountable.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class CFileWriterInternals : public TReferenceCountable<CFileWriterInternals> {
public:
	explicit CFileWriterInternals(const CFile& file) : mFile(file) {}
	~CFileWriterInternals() override {
		if (mRemoveIfNotClosed && ((mStream != nullptr) || (mDescriptor != -1))) {
			// Unfinished: its content must not pass for a complete file.
			closeWithoutSync();
			(void)mFile.remove();
		} else
			(void)close(__func__);
	}

	bool isOpen() const { return (mStream != nullptr) || (mDescriptor != -1); }

	UInt64 report(UInt64 error, const char* what, const char* function, UInt32 line) const {
		sReportError(error, CString(what), __FILE__, function, line);
		mFile.logInstance(CString::mSpaceX4);
		return error;
	}

	void closeWithoutSync() {
		if (mStream != nullptr) {
			std::fclose(mStream);
			mStream = nullptr;
		}
		if (mDescriptor != -1) {
			::close(mDescriptor);
			mDescriptor = -1;
		}
	}

	// Flushes, syncs and closes; the first error of these is reported and
	// returned. Closed afterwards in every case.
	UInt64 close(const char* function) {
		UInt64 error = 0;
		if (mStream != nullptr) {
			if (std::fflush(mStream) != 0)
				error = sMakePOSIXError(errno);
			// fsync runs after fflush so the flushed bytes reach storage. An EINVAL result is not
			// counted as an error.
			if ((::fsync(::fileno(mStream)) != 0) && (error == 0) && (errno != EINVAL))
				error = sMakePOSIXError(errno);
			// fclose runs even after an earlier failure and only the first error is kept, so the
			// stream is released either way.
			if ((std::fclose(mStream) != 0) && (error == 0))
				error = sMakePOSIXError(errno);
			mStream = nullptr;
		}
		if (mDescriptor != -1) {
			// EINVAL: the descriptor is of a kind that cannot be synced (a pipe).
			if ((::fsync(mDescriptor) != 0) && (errno != EINVAL))
				error = sMakePOSIXError(errno);
			if ((::close(mDescriptor) != 0) && (error == 0))
				error = sMakePOSIXError(errno);
			mDescriptor = -1;
		}
		if (error != 0)
			report(error, "closing", function, __LINE__);
		return error;
	}

	CFile mFile;
	// Every open sets this from its argument, so the latest open decides whether an unclosed file
	// is deleted.
	bool mRemoveIfNotClosed = false;
	FILE* mStream = nullptr;
	int mDescriptor = -1;
};

#define CReportWriterError(error, what) mInternals->report((error), (what), __func__, __LINE__)

namespace {

int sGetWhence(SInt32 position) {
	switch (position) {
	case CFileWriter::kPositionFromCurrent:
		return SEEK_CUR;
	case CFileWriter::kPositionFromEnd:
		return SEEK_END;
	default:
		return SEEK_SET;
	}
}

} // namespace

CFileWriter::CFileWriter(const CFile& file) : mInternals(new CFileWriterInternals(file)) {}

CFileWriter::CFileWriter(const CFileWriter& other) : mInternals(other.mInternals->addReference()) {}

CFileWriter::~CFileWriter() {
	mInternals->removeReference();
}

CFileWriter& CFileWriter::operator=(const CFileWriter& other) {
	if (this != &other) {
		CFileWriterInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

const CFile& CFileWriter::getFile() const {
	return mInternals->mFile;
}

UInt64 CFileWriter::open(bool append, bool buffered, bool removeIfNotClosed, UInt16 newFilePermissions) {
	mInternals->mRemoveIfNotClosed = removeIfNotClosed;
	CStringBuffer path = sGetPOSIXPath(mInternals->mFile.getFilesystemPath());

	if (buffered) {
		if (mInternals->mDescriptor != -1) {
			::close(mInternals->mDescriptor);
			mInternals->mDescriptor = -1;
		}
		if (mInternals->mStream != nullptr)
			return setPos(kPositionFromBeginning, 0);
		// "ab+e" creates a missing file and appends, "wbe" creates or truncates, and both set
		// close-on-exec.
		mInternals->mStream = std::fopen(path, append ? "ab+e" : "wbe");
		if (mInternals->mStream == nullptr)
			return CReportWriterError(sMakePOSIXError(errno), "opening buffered");
		return 0;
	}

	if (mInternals->mStream != nullptr) {
		std::fclose(mInternals->mStream);
		mInternals->mStream = nullptr;
	}
	if (mInternals->mDescriptor != -1)
		return setPos(kPositionFromBeginning, 0);
	// Without append the file must not exist yet: O_CREAT with O_EXCL fails on an existing file,
	// and a new file gets only the permission bits of newFilePermissions. With append the file
	// must already exist, since O_CREAT is absent.
	int descriptor = append ? ::open(path, O_RDWR | O_APPEND | O_CLOEXEC)
	                        : ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(newFilePermissions & 07777));
	if (descriptor == -1)
		return CReportWriterError(sMakePOSIXError(errno), "opening unbuffered");
	// Appending shares the file with other writers: take its lock, failing at
	// once when another holder has it rather than waiting without end.
	if (append && (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)) {
		UInt64 error = sMakePOSIXError(errno);
		::close(descriptor);
		return CReportWriterError(error, "locking when opening unbuffered");
	}
	mInternals->mDescriptor = descriptor;
	return 0;
}

UInt64 CFileWriter::setPos(SInt32 position, SInt64 offset) const {
	UInt64 error = sSetPOSIXPosition(mInternals->mStream, mInternals->mDescriptor, sGetWhence(position), offset);
	return (error != 0) ? CReportWriterError(error, "setting position") : 0;
}

SInt64 CFileWriter::getPos() const {
	SInt64 position = 0;
	UInt64 error = sGetPOSIXPosition(mInternals->mStream, mInternals->mDescriptor, position);
	if (error != 0) {
		CReportWriterError(error, "getting position");
		return 0;
	}
	return position;
}

UInt64 CFileWriter::write(const void* bytes, UInt64 byteCount) const {
	const UInt8* next = static_cast<const UInt8*>(bytes);
	UInt64 done = 0;

	if (mInternals->mStream != nullptr) {
		while (done < byteCount) {
			// errno is cleared so that the code reported below comes from this fwrite, or is
			// kFileUnableToWriteError when fwrite set none.
			errno = 0;
			std::size_t count = std::fwrite(next + done, 1, std::size_t(byteCount - done), mInternals->mStream);
			done += count;
			if (done == byteCount)
				break;
			if (std::ferror(mInternals->mStream) && (errno == EINTR)) {
				std::clearerr(mInternals->mStream);
				continue;
			}
			// The system's reason (a full disk) says more than a short write.
			return CReportWriterError((errno != 0) ? sMakePOSIXError(errno) : kFileUnableToWriteError, "writing");
		}
		return 0;
	}

	if (mInternals->mDescriptor != -1) {
		UInt64 error = sWriteAllPOSIX(mInternals->mDescriptor, next, byteCount);
		return (error != 0) ? CReportWriterError(error, "writing") : 0;
	}

	return CReportWriterError(kFileIsNotOpenError, "writing");
}

UInt64 CFileWriter::setSize(UInt64 size) const {
	int descriptor = mInternals->mDescriptor;
	if (mInternals->mStream != nullptr) {
		// Buffered bytes written after the truncation would grow the file again.
		if (std::fflush(mInternals->mStream) != 0)
			return CReportWriterError(sMakePOSIXError(errno), "setting size");
		descriptor = ::fileno(mInternals->mStream);
	}
	if (descriptor == -1)
		return CReportWriterError(kFileIsNotOpenError, "setting size");
	// ftruncate also extends: a size past the end fills the gap with zero bytes.
	if (::ftruncate(descriptor, off_t(size)) != 0)
		return CReportWriterError(sMakePOSIXError(errno), "setting size");
	return 0;
}

UInt64 CFileWriter::flush() const {
	// For a stream this only hands buffered bytes to the system with fflush. A descriptor has no
	// user-space buffer, so it is synced to storage with fsync.
	if (mInternals->mStream != nullptr) {
		if (std::fflush(mInternals->mStream) != 0)
			return CReportWriterError(sMakePOSIXError(errno), "flushing");
		return 0;
	}
	if (mInternals->mDescriptor != -1) {
		if (::fsync(mInternals->mDescriptor) != 0)
			return CReportWriterError(sMakePOSIXError(errno), "flushing");
		return 0;
	}
	return CReportWriterError(kFileIsNotOpenError, "flushing");
}

UInt64 CFileWriter::close() const {
	// The internals report any error themselves, under this method's name.
	return mInternals->close(__func__);
}
