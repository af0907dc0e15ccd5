/*
 * Reads a whole file into memory on first use and serves reads from that copy. It keeps its own
 * position within the copy. prepare opens the file unbuffered as a regular file and maps
 * everything up to the open file's size. The first failure of the open or the map is kept in
 * mError and returned by every later read or seek. close clears it all, so the next use opens the
 * file again.
 */
#include "CMappedFileDataSource.h"

#include "CFileReader.h"

#include <cstring>
#include <memory>

class CMappedFileDataSourceInternals {
public:
	explicit CMappedFileDataSourceInternals(const CFile& file) : mFile(file) {}

	CFile mFile;
	// Made on first use; the map only when the open succeeded.
	std::unique_ptr<CFileReader> mReader;
	std::unique_ptr<CFileMemoryMap> mMap;
	// The first error from the open or the map. It is returned by readData and setPos until close.
	UInt64 mError = 0;
	// setPos keeps this below the map's size, and readData may advance it up to the size.
	UInt64 mPosition = 0;
};

CMappedFileDataSource::CMappedFileDataSource(const CFile& file)
    : mInternals(new CMappedFileDataSourceInternals(file)) {}

// close first, so the map is released before the reader.
CMappedFileDataSource::~CMappedFileDataSource() {
	close();
	delete mInternals;
}

void CMappedFileDataSource::prepare() {
	if (mInternals->mReader)
		return;
	mInternals->mReader = std::make_unique<CFileReader>(mInternals->mFile);
	mInternals->mError = mInternals->mReader->openRegularFile(false);
	// After a failed open, mapping would only add a second report and hide the
	// open's error behind 'FILE' 3.
	if (mInternals->mError != 0)
		return;
	// The whole open file: the map ends where the file that was opened ends,
	// whatever the path names by now.
	mInternals->mMap = std::make_unique<CFileMemoryMap>(
	    mInternals->mReader->getFileMemoryMap(0, mInternals->mReader->getSize(), mInternals->mError));
}

// Gives 0 when the open or the map failed, even though getSize prepares first.
UInt64 CMappedFileDataSource::getSize() {
	prepare();
	return mInternals->mMap ? mInternals->mMap->getByteCount() : 0;
}

UInt64 CMappedFileDataSource::readData(void* buffer, UInt64 byteCount) {
	if (mInternals->mError != 0)
		return mInternals->mError;
	prepare();
	if (mInternals->mError != 0)
		return mInternals->mError;
	// The position never exceeds the size, so this subtraction cannot wrap. For example, with size
	// 10 and position 8, asking for 3 bytes is refused: nothing is copied and the position stays.
	UInt64 size = mInternals->mMap->getByteCount();
	if (byteCount > size - mInternals->mPosition)
		return kDataProviderReadBeyondEndError;
	// Nothing is copied for a zero-byte read.
	if (byteCount > 0)
		std::memcpy(buffer, static_cast<const UInt8*>(mInternals->mMap->getBytes()) + mInternals->mPosition,
		            std::size_t(byteCount));
	mInternals->mPosition += byteCount;
	return 0;
}

// Does not prepare, so it reads 0 before the first read or seek.
UInt64 CMappedFileDataSource::getPos() {
	return mInternals->mPosition;
}

UInt64 CMappedFileDataSource::setPos(SInt32 position, SInt64 offset) {
	if (mInternals->mError != 0)
		return mInternals->mError;
	prepare();
	if (mInternals->mError != 0)
		return mInternals->mError;
	SInt64 size = SInt64(mInternals->mMap->getByteCount());
	SInt64 newPosition = offset;
	bool overflow = false;
	// For example, with size 100, an offset of 10 from the end gives 90. Any other position value
	// counts from the start.
	if (position == kPositionFromEnd)
		overflow = __builtin_sub_overflow(size, offset, &newPosition);
	else if (position == kPositionFromCurrent)
		overflow = __builtin_add_overflow(SInt64(mInternals->mPosition), offset, &newPosition);
	// A very negative offset from the end, or a very positive one from the current position,
	// overflows upward, so either one means after the end.
	if (overflow)
		return (offset < 0) == (position == kPositionFromEnd) ? kDataProviderSetPosAfterEndError
		                                                      : kDataProviderSetPosBeforeStartError;
	if (newPosition < 0)
		return kDataProviderSetPosBeforeStartError;
	// A position equal to the size is refused too. For example, size 100 with an offset of 0 from
	// the end gives 100, which is an error.
	if (newPosition >= size)
		return kDataProviderSetPosAfterEndError;
	mInternals->mPosition = UInt64(newPosition);
	return 0;
}

// The map is dropped before the reader that it keeps open. Clearing the error lets the next call
// prepare afresh.
void CMappedFileDataSource::close() {
	mInternals->mMap.reset();
	mInternals->mReader.reset();
	mInternals->mError = 0;
	mInternals->mPosition = 0;
}
